/*
 * Shows movies in a borderless frame of their own that floats over the program's windows. The sink
 * places that frame over a rectangle of its parent's client area, or over a whole display, and
 * turns each RGB frame into a bitmap that it paints at once, stretched when the target size
 * differs. A global count of painted pictures, with an optional callback, lets callers learn when
 * a picture has actually been drawn. The host turns a parent handle into a wx window, drives
 * playback with a 10 ms timer, and runs a nested event loop until a condition holds.
 */
#include "platform/wx/MovieWindow.h"

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <cstring>

namespace platform {
namespace {

// The window: black, borderless, above the program's own windows, the
// pointer hidden over it. The picture is painted on a child that fills it and
// takes the keyboard, so keys pressed over the movie reach the program.
unsigned long g_picturesPainted = 0;
// Called with the new count after a picture is painted within Present; a later picture painted by
// an ordinary paint event only raises the count.
std::function<void(unsigned long)> g_pictureShown;

class MovieFrame : public wxFrame {
public:
    MovieFrame()
        : wxFrame(nullptr, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(320, 240),
                  wxFRAME_NO_TASKBAR | wxBORDER_NONE | wxSTAY_ON_TOP)
    {
        SetBackgroundColour(*wxBLACK);
        SetCursor(wxCursor(wxCURSOR_BLANK));
        // The surface is the frame's only child, so wx sizes it to fill the client area without a
        // sizer.
        surface = new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS | wxBORDER_NONE);
        // Required by wxAutoBufferedPaintDC; it also stops wx erasing the background before each
        // paint.
        surface->SetBackgroundStyle(wxBG_STYLE_PAINT);
        surface->SetCursor(wxCursor(wxCURSOR_BLANK));
        surface->Bind(wxEVT_PAINT, &MovieFrame::OnPaint, this);
    }

    // Where the picture goes inside the client area.
    wxRect target;
    wxBitmap picture;
    wxWindow* surface;

private:
    void OnPaint(wxPaintEvent&)
    {
        wxAutoBufferedPaintDC dc(surface);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        // Nothing is drawn before the first frame arrives or while Layout has left the target
        // empty; the black fill still covers the window, and the count stays unchanged.
        if (!picture.IsOk() || target.IsEmpty()) return;
        ++g_picturesPainted;
        // At the target's size the picture is drawn one to one; otherwise, for example, a 320×240
        // picture in a 640×480 target is stretched by StretchBlit.
        if (picture.GetWidth() == target.width && picture.GetHeight() == target.height) {
            dc.DrawBitmap(picture, target.x, target.y);
            return;
        }
        wxMemoryDC mem(picture);
        dc.StretchBlit(target.x, target.y, target.width, target.height, &mem, 0, 0, picture.GetWidth(),
                       picture.GetHeight());
    }
};

class WxMovieSink : public MovieSink {
public:
    explicit WxMovieSink(wxWindow* parent) : m_parent(parent), m_frame(new MovieFrame) {}
    ~WxMovieSink() override
    {
        // wx deletes a top-level window only later, when idle, so hiding it first takes it off the
        // screen at once.
        m_frame->Hide();
        m_frame->Destroy();
    }

    media::PixelFormat Format() const override { return media::PixelFormat::Rgb24; }

    void Place(const MovieRect& rect) override
    {
        m_rect = rect;
        // While full screen the frame keeps the display's geometry; the stored rectangle is
        // applied when full screen ends.
        if (!m_fullScreen) Layout();
    }

    void SetFullScreen(bool fullScreen) override
    {
        m_fullScreen = fullScreen;
        Layout();
    }

    void TargetSize(int& width, int& height) const override
    {
        width = m_frame->target.width;
        height = m_frame->target.height;
    }

    void Show(bool shown) override
    {
        m_frame->Show(shown);
        if (shown) {
            m_frame->Raise();
            m_frame->surface->SetFocus();
        }
    }

    void Present(std::shared_ptr<const media::VideoFrame> frame) override
    {
        // Frames in any other format are dropped, since Format asks the decoder for Rgb24.
        if (frame->format != media::PixelFormat::Rgb24) return;
        wxImage image(frame->width, frame->height, false);
        unsigned char* dst = image.GetData();
        // Rows are copied one at a time because the source stride may be wider than width times
        // three, while wxImage data is packed.
        for (int y = 0; y < frame->height; ++y)
            std::memcpy(dst + static_cast<size_t>(y) * frame->width * 3,
                        frame->pixels.data() + static_cast<size_t>(y) * frame->stride,
                        static_cast<size_t>(frame->width) * 3);
        m_frame->picture = wxBitmap(image);
        const unsigned long before = g_picturesPainted;
        m_frame->surface->Refresh(false);
        // Update forces the paint now, so the counter check below tells whether this picture
        // reached the window.
        m_frame->surface->Update();
        // Painted now (a window not yet on the screen paints later, and its
        // next picture comes here again).
        if (g_picturesPainted != before && g_pictureShown) {
            const auto shown = g_pictureShown;  // it may replace itself
            shown(g_picturesPainted);
        }
    }

private:
    void Layout()
    {
        if (m_fullScreen) {
            int n = wxDisplay::GetFromWindow(m_parent ? m_parent : m_frame);
            // Display 0 is used when the window lies on no display.
            wxRect screen = wxDisplay(n == wxNOT_FOUND ? 0u : static_cast<unsigned>(n)).GetGeometry();
            m_frame->SetSize(screen);
            MovieRect r = FullScreenMovieRect({screen.width, screen.height});
            m_frame->target = wxRect(r.x, r.y, r.width, r.height);
        } else {
            wxPoint at(m_rect.x, m_rect.y);
            // m_rect is in the parent's client coordinates, and the top-level frame needs screen
            // coordinates.
            if (m_parent) at = m_parent->ClientToScreen(at);
            // The frame is kept at least 1×1, while the target keeps the real size; an empty
            // target makes OnPaint draw nothing.
            m_frame->SetSize(at.x, at.y, std::max(1, m_rect.width), std::max(1, m_rect.height));
            m_frame->target = wxRect(0, 0, m_rect.width, m_rect.height);
        }
        m_frame->surface->Refresh(false);
    }

    wxWindow* m_parent;
    MovieFrame* m_frame;
    MovieRect m_rect{0, 0, 320, 240};
    bool m_fullScreen = false;
};

}  // namespace

WxMovieHost::WxMovieHost(std::function<wxWindow*(void*)> resolve) : m_resolve(std::move(resolve)) {}

WxMovieHost::~WxMovieHost()
{
    StopTicks();
}

std::unique_ptr<MovieSink> WxMovieHost::MakeSink(void* parent)
{
    // Without a resolver or a parent handle, the sink has no parent: its rectangle is taken as
    // screen coordinates.
    wxWindow* window = m_resolve && parent ? m_resolve(parent) : nullptr;
    return std::make_unique<WxMovieSink>(window);
}

void WxMovieHost::StartTicks(std::function<void()> tick)
{
    m_tick = std::move(tick);
    if (!m_timer) {
        m_timer = std::make_unique<wxTimer>();
        m_timer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (m_tick) m_tick();
        });
    }
    // Start restarts a running timer, so a second call only swaps the tick.
    m_timer->Start(10);
}

void WxMovieHost::StopTicks()
{
    if (m_timer) m_timer->Stop();
    m_tick = nullptr;
}

void WxMovieHost::RunUntil(const std::function<bool()>& done)
{
    // The window keeps painting and the timers keep running meanwhile.
    wxGUIEventLoop loop;
    // Makes this nested loop the active one, so Pending and Dispatch serve it.
    wxEventLoopActivator active(&loop);
    while (!done()) {
        while (!done() && loop.Pending()) loop.Dispatch();
        if (done()) break;
        // Runs queued CallAfter work, such as Post's, which Dispatch alone does not; the 2 ms
        // sleep keeps the loop from spinning when idle.
        if (wxTheApp) wxTheApp->ProcessPendingEvents();
        if (!done()) wxMilliSleep(2);
    }
}

void WxMovieHost::Post(std::function<void()> fn)
{
    if (wxTheApp) wxTheApp->CallAfter(std::move(fn));
}

WxMovies::WxMovies(std::function<wxWindow*(void*)> resolve)
    : m_host(std::move(resolve)), m_movies(std::make_unique<MediaMovies>(m_host))
{
}

unsigned long MoviePicturesPainted()
{
    return g_picturesPainted;
}

void SetMoviePictureShown(std::function<void(unsigned long)> shown)
{
    g_pictureShown = std::move(shown);
}

}  // namespace platform
