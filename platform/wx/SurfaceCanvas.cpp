/*
 * Shows 8-bit pictures through one 32-bit backing image that a cairo RGB24 surface views in place.
 * Blit converts the visible part of a picture row by row through a 256-entry lookup built from its
 * colour table, marks that rectangle dirty and asks for a repaint. OnPaint copies only the update
 * region from the surface. The backing follows ShownSize, which OnSize and OnDisplayChanged
 * recompute, and owners learn of changes through the handler callbacks. Scroll events only move
 * the bar positions and report them.
 */
#include "platform/wx/SurfaceCanvas.h"

#include <algorithm>
#include <cstdlib>
#include <new>

#include <cairo.h>
#include <wx/dcclient.h>
#include <wx/display.h>
#include <wx/graphics.h>
#include <wx/region.h>

namespace platform {

namespace {

// The screens together: no larger part of a window is ever seen at once.
// Empty when the toolkit knows no screen.
wxSize ScreensSize()
{
    wxRect all;
    // The union of all display rectangles. With no display the loop is skipped and the size stays
    // empty.
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) all.Union(wxDisplay(i).GetGeometry());
    return all.GetSize();
}

}  // namespace

wxImage SurfaceToImage(const Surface8& src, int sx, int sy, int w, int h)
{
    // Never smaller than 1x1. When w or h is not positive, the loops do not run and the image
    // stays black.
    wxImage img(std::max(w, 1), std::max(h, 1), true);  // black
    const ColorTable* table = src.Table();
    if (!src.IsValid() || table == nullptr) return img;
    unsigned char* rgb = img.GetData();
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = src.Row(sy + y);
        if (row == nullptr) continue;
        for (int x = 0; x < w; ++x) {
            int px = sx + x;
            if (px < 0 || px >= src.Width()) continue;
            const RgbQuad& q = (*table)[row[px]];
            unsigned char* p = rgb + (size_t(y) * size_t(w) + size_t(x)) * 3;
            p[0] = q.rgbRed;
            p[1] = q.rgbGreen;
            p[2] = q.rgbBlue;
        }
    }
    return img;
}

SurfaceCanvas::SurfaceCanvas(wxWindow* parent, wxWindowID id, long style)
    : wxWindow(parent, id, wxDefaultPosition, wxDefaultSize, style | wxFULL_REPAINT_ON_RESIZE)
{
    // The paint handler covers the whole area itself, so no background is erased first.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &SurfaceCanvas::OnPaint, this);
    Bind(wxEVT_SIZE, &SurfaceCanvas::OnSize, this);
    Bind(wxEVT_DISPLAY_CHANGED, &SurfaceCanvas::OnDisplayChanged, this);
    m_screens = ScreensSize();
    for (auto type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP, wxEVT_SCROLLWIN_LINEDOWN,
                      wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN, wxEVT_SCROLLWIN_THUMBTRACK,
                      wxEVT_SCROLLWIN_THUMBRELEASE})
        Bind(type, &SurfaceCanvas::OnScroll, this);
}

SurfaceCanvas::~SurfaceCanvas()
{
    // The surface views m_pixels, so it is destroyed here, before the member that owns the pixels
    // is freed.
    if (m_surface) cairo_surface_destroy(static_cast<cairo_surface_t*>(m_surface));
}

wxSize SurfaceCanvas::ShownSize() const
{
    wxSize shown = GetClientSize();
    // DecTo clamps each dimension separately. A client of 3000x1000 on screens of 1920x1080 gives
    // 1920x1000.
    if (m_screens.x > 0 && m_screens.y > 0) shown.DecTo(m_screens);
    return shown;
}

void SurfaceCanvas::EnsureBacking()
{
    const wxSize shown = ShownSize();
    const int w = std::max(shown.x, 1), h = std::max(shown.y, 1);
    if (m_pixels && w == m_w && h == m_h) return;
    // Keeps what is shown of the old image; new parts are black. A smaller
    // window gives the rest back.
    std::unique_ptr<uint32_t[], FreePixels> made(
        static_cast<uint32_t*>(std::calloc(size_t(w) * size_t(h), 4)));
    if (!made) throw std::bad_alloc();
    // On the first call m_h is 0, so nothing is copied from the null old buffer.
    for (int y = 0; y < std::min(m_h, h); ++y)
        std::copy_n(m_pixels.get() + size_t(y) * m_w, std::min(m_w, w), made.get() + size_t(y) * w);
    // The old surface views the old pixels. It goes before the swap frees them, and a new one is
    // made over the new block.
    if (m_surface) cairo_surface_destroy(static_cast<cairo_surface_t*>(m_surface));
    m_pixels.swap(made);
    m_w = w;
    m_h = h;
    // 0x00RRGGBB in native order is cairo's RGB24 layout; its stride for
    // 32-bit pixels is the row's bytes.
    m_surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_pixels.get()),
                                                    CAIRO_FORMAT_RGB24, w, h, w * 4);
}

void SurfaceCanvas::Blit(const Surface8& src, const Rect& dst, int sx, int sy)
{
    if (dst.IsEmpty()) return;
    EnsureBacking();
    const int left = std::max(dst.left, 0), top = std::max(dst.top, 0);
    const int right = std::min(dst.left + dst.Width(), m_w), bottom = std::min(dst.top + dst.Height(), m_h);
    // Clipping to the backing: a dst from x -10 to 50 on a backing 40 wide is written only from 0
    // to 40.
    if (left >= right || top >= bottom) return;
    uint32_t lut[256] = {};
    const ColorTable* table = src.Table();
    const bool valid = src.IsValid() && table != nullptr;
    if (valid) {
        for (int i = 0; i < 256; ++i) {
            const RgbQuad& q = (*table)[i];
            lut[i] = uint32_t(q.rgbRed) << 16 | uint32_t(q.rgbGreen) << 8 | q.rgbBlue;
        }
    }
    auto* surface = static_cast<cairo_surface_t*>(m_surface);
    // Cairo must flush before its pixels are written directly, and must be told afterwards which
    // rectangle changed.
    cairo_surface_flush(surface);
    for (int y = top; y < bottom; ++y) {
        uint32_t* out = m_pixels.get() + size_t(y) * m_w;
        const uint8_t* row = valid ? src.Row(sy + (y - dst.top)) : nullptr;
        // Columns of the picture that exist; the rest of the row is black.
        const int px0 = sx + (left - dst.left);
        // Example: px0 -5 makes the first 5 columns black. If the source is invalid, row is null
        // and from and to both reach the end, so the whole row is black.
        const int from = row ? std::clamp(-px0, 0, right - left) : right - left;
        const int to = row ? std::clamp(src.Width() - px0, from, right - left) : right - left;
        std::fill(out + left, out + left + from, 0u);
        for (int x = from; x < to; ++x) out[left + x] = lut[row[px0 + x]];
        std::fill(out + left + to, out + right, 0u);
    }
    cairo_surface_mark_dirty_rectangle(surface, left, top, right - left, bottom - top);
    // False: the rectangle is repainted without erasing, since the backing already holds every
    // pixel.
    RefreshRect(wxRect(left, top, right - left, bottom - top), false);
}

wxBitmap SurfaceCanvas::Backing() const
{
    if (!m_pixels) return wxBitmap();
    // Converted on each call from 0x00RRGGBB into three RGB bytes per pixel.
    wxImage img(m_w, m_h, false);
    unsigned char* rgb = img.GetData();
    for (size_t i = 0; i < size_t(m_w) * size_t(m_h); ++i) {
        rgb[i * 3] = uint8_t(m_pixels[i] >> 16);
        rgb[i * 3 + 1] = uint8_t(m_pixels[i] >> 8);
        rgb[i * 3 + 2] = uint8_t(m_pixels[i]);
    }
    return wxBitmap(img, 24);
}

void SurfaceCanvas::ColorsChanged()
{
    // Without a handler, only what the backing already holds is repainted. Those pixels were
    // converted with the colours in place at their blit.
    if (m_repaint) m_repaint();
    else Refresh(false);
}

void SurfaceCanvas::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    EnsureBacking();
    wxGraphicsContext* gc = dc.GetGraphicsContext();
    auto* cr = gc ? static_cast<cairo_t*>(gc->GetNativeContext()) : nullptr;
    // Without a cairo context the whole backing is drawn as a bitmap.
    if (cr == nullptr) {
        dc.DrawBitmap(Backing(), 0, 0);
        return;
    }
    // Only the parts to be redrawn, straight from the backing image.
    cairo_save(cr);
    for (wxRegionIterator it(GetUpdateRegion()); it; ++it) {
        const wxRect r = it.GetRect();
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    }
    cairo_set_source_surface(cr, static_cast<cairo_surface_t*>(m_surface), 0, 0);
    // SOURCE copies the backing's pixels over the window instead of blending with what is there.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_fill(cr);
    cairo_restore(cr);
}

void SurfaceCanvas::OnSize(wxSizeEvent& e)
{
    e.Skip();
    // Asked again here too: not every window system reports a change of
    // the screens.
    m_screens = ScreensSize();
    // The backing is resized before the owner hears the new size, so its next blits land in an
    // image of that size.
    EnsureBacking();
    const wxSize shown = ShownSize();
    if (m_sized) m_sized(shown.x, shown.y);
}

void SurfaceCanvas::OnDisplayChanged(wxDisplayChangedEvent& e)
{
    e.Skip();
    const wxSize before = ShownSize();
    m_screens = ScreensSize();
    if (m_displayChanged) m_displayChanged();
    // A larger screen shows more of a window larger than the old one.
    const wxSize shown = ShownSize();
    if (shown != before) {
        EnsureBacking();
        if (m_sized) m_sized(shown.x, shown.y);
    }
}

void SurfaceCanvas::SetScrollGeometry(int totalW, int totalH, int pageW, int pageH, int lineW, int lineH)
{
    // Steps are at least 1 so a line or page scroll always moves.
    m_pageW = std::max(pageW, 1);
    m_pageH = std::max(pageH, 1);
    m_lineW = std::max(lineW, 1);
    m_lineH = std::max(lineH, 1);
    // The thumb is the part that can be seen.
    const wxSize sz = ShownSize();
    if (HasScrollbar(wxHORIZONTAL))
        SetScrollbar(wxHORIZONTAL, std::min(GetScrollPos(wxHORIZONTAL), std::max(0, totalW - sz.x)), sz.x, totalW);
    if (HasScrollbar(wxVERTICAL))
        SetScrollbar(wxVERTICAL, std::min(GetScrollPos(wxVERTICAL), std::max(0, totalH - sz.y)), sz.y, totalH);
}

void SurfaceCanvas::OnScroll(wxScrollWinEvent& e)
{
    int orient = e.GetOrientation();
    int pos = GetScrollPos(orient);
    // Range minus thumb is the largest position the top of the thumb can take.
    int range = GetScrollRange(orient) - GetScrollThumb(orient);
    bool h = orient == wxHORIZONTAL;
    wxEventType t = e.GetEventType();
    if (t == wxEVT_SCROLLWIN_TOP) pos = 0;
    else if (t == wxEVT_SCROLLWIN_BOTTOM) pos = range;
    else if (t == wxEVT_SCROLLWIN_LINEUP) pos -= h ? m_lineW : m_lineH;
    else if (t == wxEVT_SCROLLWIN_LINEDOWN) pos += h ? m_lineW : m_lineH;
    else if (t == wxEVT_SCROLLWIN_PAGEUP) pos -= h ? m_pageW : m_pageH;
    else if (t == wxEVT_SCROLLWIN_PAGEDOWN) pos += h ? m_pageW : m_pageH;
    else pos = e.GetPosition();
    pos = std::clamp(pos, 0, std::max(range, 0));
    SetScrollPos(orient, pos);
    // Both positions are read back after setting, so the owner gets what the bars now hold.
    if (m_scrolled) m_scrolled(GetScrollPos(wxHORIZONTAL), GetScrollPos(wxVERTICAL));
}

}  // namespace platform
