/*
 * Shows the overview map's picture in a small floating tool frame and turns the frame's mouse, key
 * and close events into calls on its CSMapDlg. OverviewFrame holds a SurfaceCanvas as its whole
 * client area, blits the picture that the dialog's Paint returns, and defers repaints and cancels
 * with CallAfter. OverviewWindowWx is what the view gets from OverviewFrameMaker::Make: it holds
 * the frame through a weak reference, so every call made after wx destroyed the frame does
 * nothing. Destroy goes through Leave, which sets m_leaving first, so later repaints and close
 * requests let the frame go. The maker's MainBars, MapArea and ScreenSize give the screen geometry
 * used to place the frame.
 */
#include "battle/view/wx/OverviewFrame.h"

#include <wx/display.h>
#include <wx/frame.h>
#include <wx/weakref.h>

#include "platform/wx/OwnerKeys.h"
#include "platform/wx/SurfaceCanvas.h"
#include "platform/wx/ToolkitText.h"

namespace zrv {

namespace {

class OverviewFrame final : public wxFrame {
public:
    OverviewFrame(wxWindow* parent, CSMapDlg& dlg, int client)
        : wxFrame(parent, wxID_ANY, platform::SjisToWx(kOverviewCaption), wxDefaultPosition, wxDefaultSize,
                  wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT),
          m_dlg(dlg)
    {
        m_canvas = new platform::SurfaceCanvas(this, wxID_ANY, 0);
        // The minimum client size keeps the canvas, and so the frame's client area, at least
        // client by client pixels.
        m_canvas->SetMinClientSize(wxSize(client, client));
        SetClientSize(client, client);
        m_canvas->SetRepaintHandler([this] { Repaint(); });
        // The new width and height are ignored: each resize just blits the picture again at the
        // top left.
        m_canvas->SetSizeHandler([this](int, int) { Repaint(); });
        m_canvas->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            // Skip lets the canvas's own handling of the press run as well.
            e.Skip();
            m_dlg.OnLButtonDown({e.GetX(), e.GetY()});
        });
        m_canvas->Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
            e.Skip();
            m_dlg.OnMouseMove({e.GetX(), e.GetY()}, e.LeftIsDown());
        });
        // Esc and the close box: the view closes the window. It has no other
        // key of its own: the main window takes them, as if the map had the
        // keyboard.
        m_canvas->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            // Esc is deferred with CallAfter, so the dialog's cancel runs after this key handler
            // has returned.
            if (e.GetKeyCode() == WXK_ESCAPE)
                CallAfter([this] { m_dlg.OnCancel(); });
            else if (!platform::ForwardKeyToOwner(*this, e))
                e.Skip();
        });
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& e) {
            if (m_leaving) {
                e.Skip();
                return;
            }
            // A user close is vetoed and handed to the dialog. Only after Leave has set m_leaving
            // does the close go through.
            e.Veto();
            CallAfter([this] { m_dlg.OnCancel(); });
        });
    }

    // The picture with its frame, painted again as the main map moves.
    void Repaint()
    {
        if (m_leaving) return;
        const platform::Surface8* pic = m_dlg.Paint();
        // When the dialog has no picture, the canvas keeps what it last showed.
        if (pic == nullptr) return;
        m_canvas->Blit(*pic, {0, 0, pic->Width(), pic->Height()}, 0, 0);
    }
    void QueueRepaint()
    {
        // m_queued merges repaints: any number of Invalidate calls made before the event loop runs
        // give one repaint.
        if (m_queued || m_leaving) return;
        m_queued = true;
        CallAfter([this] {
            m_queued = false;
            Repaint();
        });
    }
    void Leave()
    {
        // The flag is set before Destroy, so repaints still queued and any close event let the
        // frame go.
        m_leaving = true;
        Destroy();
    }

private:
    CSMapDlg& m_dlg;
    platform::SurfaceCanvas* m_canvas = nullptr;
    bool m_queued = false;
    bool m_leaving = false;
};

class OverviewWindowWx final : public OverviewWindow {
public:
    explicit OverviewWindowWx(OverviewFrame* frame) : m_frame(frame) {}
    SizeI FrameSize(SizeI client) const override
    {
        // With no frame there is no border to add, so the client size is returned unchanged.
        if (!m_frame) return client;
        const wxSize outer = m_frame->GetSize(), inner = m_frame->GetClientSize();
        // The border is the outer size minus the client size, added to the client wanted. For
        // example, outer 220x240, inner 200x200 and client 128x128 give 148x168.
        return {outer.x - inner.x + client.cx, outer.y - inner.y + client.cy};
    }
    void Place(PointI topLeft, SizeI size) override
    {
        if (!m_frame) return;
        m_frame->SetSize(topLeft.x, topLeft.y, size.cx, size.cy);
        // The position is kept so TopLeft can still answer once the frame is gone.
        m_last = topLeft;
    }
    void ShowWithoutActivating() override
    {
        if (!m_frame) return;
        m_frame->ShowWithoutActivating();
        m_frame->QueueRepaint();
    }
    PointI TopLeft() const override
    {
        if (m_frame) {
            const wxPoint p = m_frame->GetPosition();
            // This is refreshed from the live frame. m_last is mutable so the const getter can
            // store it.
            m_last = {p.x, p.y};
        }
        return m_last;
    }
    void Invalidate() override
    {
        if (m_frame) m_frame->QueueRepaint();
    }
    void Destroy() override
    {
        if (m_frame) m_frame->Leave();
        // From here on every method of this wrapper does nothing.
        m_frame = nullptr;
    }

private:
    // The weak reference becomes null when wx destroys the frame, for example together with its
    // parent.
    wxWeakRef<OverviewFrame> m_frame;
    mutable PointI m_last;
};

}  // namespace

std::unique_ptr<OverviewWindow> OverviewFrameMaker::Make(CSMapDlg& dlg, int client)
{
    // The frame belongs to wx as a window. The returned wrapper only points at it and never
    // deletes it.
    auto* frame = new OverviewFrame(m_parent, dlg, client);
    return std::make_unique<OverviewWindowWx>(frame);
}

platform::Rect OverviewFrameMaker::MainBars() const
{
    // Everything of the main window above its client area: the caption, the
    // menu bar and the tool bar.
    if (m_parent == nullptr) return {};
    const wxRect outer = m_parent->GetScreenRect();
    const wxPoint client = m_parent->ClientToScreen(wxPoint(0, 0));
    // The band runs from the top of the window's outer rectangle down to the top of its client
    // area. For example, a window at y 100 whose client starts at y 160 gives the band 100 to 160.
    return {outer.x, outer.y, outer.x + outer.width, client.y};
}

platform::Rect OverviewFrameMaker::MapArea() const
{
    // Without a separate map window, the parent's client area stands for the map.
    wxWindow* map = m_map != nullptr ? m_map : m_parent;
    if (map == nullptr) return {};
    const wxPoint at = map->ClientToScreen(wxPoint(0, 0));
    const wxSize size = map->GetClientSize();
    return {at.x, at.y, at.x + size.x, at.y + size.y};
}

SizeI OverviewFrameMaker::ScreenSize() const
{
    // The full geometry of display 0 is used, not its work area.
    const wxRect r = wxDisplay(0u).GetGeometry();
    return {r.width, r.height};
}

}  // namespace zrv
