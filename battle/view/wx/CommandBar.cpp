#include "battle/view/wx/CommandBar.h"

#include <wx/dcclient.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <algorithm>

#include "platform/wx/CommandIds.h"
#include "platform/wx/OwnerKeys.h"
#include "platform/wx/ToolkitText.h"

namespace zrv {
namespace {

// One button of a bar, drawn by itself so that it keeps the bar's exact
// size: a raised face with the image, sunk while pressed, greyed while its
// command cannot run.
class BarButtonWindow : public wxWindow {
public:
    BarButtonWindow(wxWindow* parent, int id, const wxBitmap& image, const wxString& tip,
                    std::function<void(int)> run)
        : wxWindow(parent, id, wxDefaultPosition, wxSize(kBarButtonWidth, kBarButtonHeight), wxBORDER_NONE),
          m_image(image),
          m_run(std::move(run))
    {
        if (m_image.IsOk()) m_disabled = m_image.ConvertToDisabled();
        SetMinSize(wxSize(kBarButtonWidth, kBarButtonHeight));
        SetToolTip(tip);
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, &BarButtonWindow::OnPaint, this);
        Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) {
            if (!IsEnabled()) return;
            m_pressed = true;
            CaptureMouse();
            Refresh(false);
        });
        Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            if (!m_pressed) return;
            m_pressed = false;
            if (HasCapture()) ReleaseMouse();
            Refresh(false);
            if (IsEnabled() && GetClientRect().Contains(e.GetPosition()) && m_run) m_run(GetId());
        });
        Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
            m_pressed = false;
            Refresh(false);
        });
    }
    bool Enable(bool enable = true) override
    {
        const bool changed = wxWindow::Enable(enable);
        if (changed) Refresh(false);
        return changed;
    }

private:
    void OnPaint(wxPaintEvent&)
    {
        wxPaintDC dc(this);
        const wxSize size = GetClientSize();
        const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
        dc.SetPen(*wxTRANSPARENT_PEN);
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(0, 0, size.x, size.y);
        const wxColour light = m_pressed ? *wxBLACK : *wxWHITE,
                       dark = m_pressed ? *wxWHITE : wxColour(96, 96, 96);
        dc.SetPen(wxPen(light));
        dc.DrawLine(0, 0, size.x - 1, 0);
        dc.DrawLine(0, 0, 0, size.y - 1);
        dc.SetPen(wxPen(dark));
        dc.DrawLine(0, size.y - 1, size.x, size.y - 1);
        dc.DrawLine(size.x - 1, 0, size.x - 1, size.y);
        const wxBitmap& shown = IsEnabled() ? m_image : m_disabled;
        if (!shown.IsOk()) return;
        const int shift = m_pressed ? 1 : 0;
        dc.DrawBitmap(shown, (size.x - shown.GetWidth()) / 2 + shift,
                      (size.y - shown.GetHeight()) / 2 + shift, true);
    }

    wxBitmap m_image, m_disabled;
    std::function<void(int)> m_run;
    bool m_pressed = false;
};

// The buttons two a row.
wxSize BarClientSize(const CommandBarSpec& spec)
{
    const int rows = static_cast<int>((spec.buttons.size() + kBarButtonsPerRow - 1) / kBarButtonsPerRow);
    return wxSize(kBarButtonsPerRow * kBarButtonWidth, rows * kBarButtonHeight);
}

}  // namespace

CommandBar::CommandBar(wxWindow* parent, const CommandBarSpec& spec, const std::vector<wxBitmap>& images,
                       Hooks hooks)
    : wxMiniFrame(parent, platform::ToolkitCommandId(spec.controlId),
                  platform::SjisToWx(CommandBarCaption(spec)), wxDefaultPosition,
                  BarClientSize(spec),
                  wxCAPTION | wxCLOSE_BOX | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT | wxSTAY_ON_TOP |
                      wxFRAME_NO_TASKBAR),
      m_spec(spec),
      m_hooks(std::move(hooks))
{
    auto* grid = new wxGridSizer(kBarButtonsPerRow, 0, 0);
    for (size_t i = 0; i < spec.buttons.size(); ++i) {
        const BarButton& b = spec.buttons[i];
        const wxBitmap image = i < images.size() ? images[i] : wxBitmap();
        grid->Add(new BarButtonWindow(this, platform::ToolkitCommandId(b.id), image,
                                      platform::SjisToWx(b.tip), [this](int id) {
                                          if (m_hooks.run) m_hooks.run(platform::GameCommandId(id));
                                      }));
    }
    // Each button is enabled as its command can run now. The bar itself
    // gets the same event under its own id, which is no command; it must
    // not go on to the main frame either, whose router would grey that id
    // and so disable the bar and every button in it.
    Bind(wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& e) {
        const int id = platform::GameCommandId(e.GetId());
        if (IsButtonId(id) && m_hooks.state) e.Enable(m_hooks.state(id).enabled);
    });
    Bind(wxEVT_CLOSE_WINDOW, &CommandBar::OnClose, this);
    // The bar takes the keyboard when clicked, but its buttons take no keys:
    // they are the main window's, as if the map had the keyboard.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
        if (!platform::ForwardKeyToOwner(*this, e)) e.Skip();
    });
    // A caption wider than the buttons widens the bar: they stay in its middle.
    auto* centre = new wxBoxSizer(wxHORIZONTAL);
    centre->AddStretchSpacer();
    centre->Add(grid);
    centre->AddStretchSpacer();
    SetSizer(centre);
    // Exactly the buttons, two a row, unless the caption needs more: the bar
    // never grows otherwise. The toolkit's default size of a new window would
    // otherwise stay.
    m_client = BarClientSize(spec);
    m_client.x = std::max(m_client.x, CaptionClientWidth());
    SetClientSize(m_client);
}

// The toolkit paints a bar's caption itself, in its small face, two frame
// edges in from the left, and its close box, as wide as the caption band is
// tall, an edge in from the right. The client is made wide enough for the
// whole caption with as much room before the close box as before the text.
int CommandBar::CaptionClientWidth() const
{
    const wxSize outer = GetSize(), client = GetClientSize();
    const int edge = (outer.x - client.x) / 2;
    const int band = outer.y - client.y - 2 * edge;
    int text = 0;
    GetTextExtent(GetTitle(), &text, nullptr, nullptr, nullptr, wxSMALL_FONT);
    const int inset = 2 * edge;
    const int outerWidth = inset + text + inset + band + edge;
    return outerWidth - (outer.x - client.x);
}

bool CommandBar::IsButtonId(int id) const
{
    for (const BarButton& b : m_spec.buttons)
        if (b.id == id) return true;
    return false;
}

void CommandBar::ShowAt(const wxPoint& p)
{
    Move(p);
    Show();
    // Some toolkits give a new top-level window their own default size when
    // it is first shown.
    if (GetClientSize() != m_client) SetClientSize(m_client);
    Raise();
}

void CommandBar::HideBar()
{
    if (!IsShown()) return;
    Hide();
    if (m_hooks.closed) m_hooks.closed(m_spec);
}

void CommandBar::OnClose(wxCloseEvent& e)
{
    // The close box only hides the bar; the frame destroys it with itself.
    if (e.CanVeto()) {
        e.Veto();
        HideBar();
        return;
    }
    e.Skip();
}

}  // namespace zrv
