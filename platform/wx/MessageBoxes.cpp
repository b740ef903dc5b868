#include "platform/wx/MessageBoxes.h"

#include <dlfcn.h>

// The generic box's header wants the common one first.
#include <wx/msgdlg.h>
#include <wx/generic/msgdlgg.h>
#include <wx/app.h>
#include <wx/dirdlg.h>
#include <wx/display.h>
#include <wx/eventfilter.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "platform/wx/DisplayKind.h"
#include "platform/wx/ModalDialogs.h"

namespace platform {
namespace {

// The window the player acted in last, so that a question goes with the
// command that asked it: the top-level window the player clicked, typed
// into or chose a menu item of, or the one that came to the front with the
// keyboard (opened by the player, or clicked). A command key pressed in a
// tool window and run by its owner stays the tool window's: the player is
// there. A command the program sends itself is nobody's. A window only
// shown (the reduced map the game opens by itself) is never the player's.
// Every event passes here, so the filter sees the windows from the first one
// on, whichever application object runs.
class WindowRecency final : public wxEventFilter {
public:
    WindowRecency() { wxEvtHandler::AddFilter(this); }

    int FilterEvent(wxEvent& e) override
    {
        const wxEventType type = e.GetEventType();
        if (type == wxEVT_ACTIVATE) {
            if (static_cast<wxActivateEvent&>(e).GetActive()) Note(e.GetEventObject());
        } else if (type == wxEVT_LEFT_DOWN || type == wxEVT_RIGHT_DOWN || type == wxEVT_MIDDLE_DOWN ||
                   type == wxEVT_LEFT_DCLICK || type == wxEVT_RIGHT_DCLICK || type == wxEVT_MENU_OPEN) {
            Note(e.GetEventObject());
        } else if (type == wxEVT_KEY_DOWN) {
            // Where the keyboard is: a key a tool window hands on to its
            // owner reaches the owner too.
            wxWindow* focus = wxWindow::FindFocus();
            auto* w = dynamic_cast<wxWindow*>(e.GetEventObject());
            if (w != nullptr && (focus == nullptr || wxGetTopLevelParent(focus) == wxGetTopLevelParent(w)))
                Note(w);
        } else if (type == wxEVT_MENU) {
            // Chosen from a menu bar or a popup; a command sent as a window's
            // follows the key that sent it, or no act of the player's.
            if (auto* menu = dynamic_cast<wxMenu*>(e.GetEventObject())) Note(menu);
        } else if (type == wxEVT_DESTROY) {
            m_when.erase(e.GetEventObject());
        }
        return Event_Skip;
    }

    unsigned long When(const wxWindow* w) const
    {
        const auto it = m_when.find(w);
        return it != m_when.end() ? it->second : 0;
    }

private:
    void Note(wxObject* o)
    {
        // A menu's command or popup belongs to the window the menu is of.
        wxWindow* w = dynamic_cast<wxWindow*>(o);
        if (auto* menu = dynamic_cast<wxMenu*>(o)) w = menu->GetWindow();
        if (auto* top = w != nullptr ? wxGetTopLevelParent(w) : nullptr) m_when[top] = ++m_clock;
    }

    std::unordered_map<const wxObject*, unsigned long> m_when;
    unsigned long m_clock = 0;
};

// Made before the toolkit starts and kept to the end: the toolkit holds it in
// its list of filters past every window.
WindowRecency& Recency()
{
    static WindowRecency* recency = new WindowRecency;
    return *recency;
}
[[maybe_unused]] const WindowRecency& g_recency = Recency();

// A window a box may stand over: shown, and not on its way out (a window
// closed is hidden at once and deleted later).
bool Usable(const wxWindow* w)
{
    return w != nullptr && w->IsShown() && !w->IsBeingDeleted() &&
           !(wxTheApp != nullptr && wxTheApp->IsScheduledForDestruction(const_cast<wxWindow*>(w)));
}

// Whether top stands over owner as its owned window, or one of those's.
bool OwnedBy(const wxWindow* top, const wxWindow* owner)
{
    for (const wxWindow* p = top->GetParent(); p != nullptr;) {
        const wxWindow* o = wxGetTopLevelParent(const_cast<wxWindow*>(p));
        if (o == owner) return true;
        p = o != nullptr ? o->GetParent() : nullptr;
    }
    return false;
}

// The usable window the player acted in last; null when none of them has
// been.
wxWindow* Newest()
{
    wxWindow* newest = nullptr;
    unsigned long when = 0;
    for (wxWindow* w : wxTopLevelWindows) {
        if (Usable(w) && Recency().When(w) > when) newest = w, when = Recency().When(w);
    }
    return newest;
}

}  // namespace

wxWindow* DialogParent(wxWindow* fallback)
{
    wxWindow* chosen = Newest();
    // A modal dialog takes every command while it stands: what is asked
    // meanwhile goes over it (or over what stands over it), though the
    // player has not acted in it yet, or it is the toolkit's own file
    // chooser, which tells nothing of the player's clicks.
    wxDialog* modal = ModalDialogs::Newest();
    if (Usable(modal) && chosen != modal && (chosen == nullptr || !OwnedBy(chosen, modal))) chosen = modal;
    if (chosen != nullptr) return chosen;
    // Before the player has acted: the window the question is about, or
    // the program's main window; none while those are hidden (the main
    // window before the game stands), and the box takes the middle of the
    // screen.
    if (Usable(fallback)) return fallback;
    wxWindow* main = MainWindowOf(fallback);
    return Usable(main) ? main : nullptr;
}

wxWindow* MainWindowOf(wxWindow* w)
{
    // Owned windows lead to their owner, and so on to the window that has
    // none; a box about nothing in particular goes with the program's first.
    wxWindow* top = w != nullptr ? wxGetTopLevelParent(w) : nullptr;
    while (top != nullptr && top->GetParent() != nullptr) top = wxGetTopLevelParent(top->GetParent());
    if (top == nullptr && wxTheApp != nullptr) top = wxTheApp->GetTopWindow();
    return top;
}

wxPoint BoxPosition(const wxSize& box, const wxRect& owner, const wxRect& main, const wxRect& screen)
{
    const auto centredOver = [&box](const wxRect& r) {
        return wxPoint(r.x + (r.width - box.x) / 2, r.y + (r.height - box.y) / 2);
    };
    const auto fits = [&](const wxRect& r) {
        return !r.IsEmpty() && screen.Contains(wxRect(centredOver(r), box));
    };
    if (fits(owner)) return centredOver(owner);
    if (fits(main)) return centredOver(main);
    // Neither leaves the whole box on the screen: the middle of the screen,
    // its top-left corner on it when the box is larger.
    const wxPoint at = centredOver(screen);
    return wxPoint(std::max(at.x, screen.x), std::max(at.y, screen.y));
}

namespace {

// The few calls of the toolkit under wx (GTK 3) that tell where a window
// stands on the screen: its headers are not part of the build, so they are
// looked up in the running program; without them (another port) wx's own
// idea of the window serves.
struct FrameCalls {
    struct Rectangle {
        int x, y, width, height;
    };
    void* (*window)(void*) = nullptr;
    int (*viewable)(void*) = nullptr;
    void (*frame)(void*, Rectangle*) = nullptr;
    int (*width)(void*) = nullptr;
    int (*height)(void*) = nullptr;
    void* (*screen)(void*) = nullptr;
    void* (*atom)(const char*, int) = nullptr;
    int (*supports)(void*, void*) = nullptr;
    void (*move)(void*, int, int) = nullptr;
    bool ok = false;
};

const FrameCalls& Frames()
{
    static const FrameCalls calls = [] {
        FrameCalls c;
        c.window = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
        c.viewable = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_window_is_viewable"));
        c.frame = reinterpret_cast<void (*)(void*, FrameCalls::Rectangle*)>(
            dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
        c.width = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_window_get_width"));
        c.height = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_window_get_height"));
        c.screen = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_window_get_screen"));
        c.atom = reinterpret_cast<void* (*)(const char*, int)>(dlsym(RTLD_DEFAULT, "gdk_atom_intern"));
        // The X11 backend's own: called only on an X server's display.
        c.supports =
            reinterpret_cast<int (*)(void*, void*)>(dlsym(RTLD_DEFAULT, "gdk_x11_screen_supports_net_wm_hint"));
        c.move = reinterpret_cast<void (*)(void*, int, int)>(dlsym(RTLD_DEFAULT, "gtk_window_move"));
        c.ok = c.window != nullptr && c.viewable != nullptr && c.frame != nullptr && c.width != nullptr &&
               c.height != nullptr && c.screen != nullptr && c.atom != nullptr;
        return c;
    }();
    return calls;
}

}  // namespace

wxRect ShownFrame(const wxWindow* w)
{
    if (w == nullptr || !w->IsShownOnScreen() || w->IsBeingDeleted()) return wxRect();
    const auto* top = dynamic_cast<const wxTopLevelWindow*>(w);
    if (top != nullptr && top->IsIconized()) return wxRect();
    const FrameCalls& gtk = Frames();
    if (!gtk.ok) return w->GetScreenRect();
    void* shown = w->GetHandle() != nullptr ? gtk.window(w->GetHandle()) : nullptr;
    if (shown == nullptr || !gtk.viewable(shown)) return wxRect();
    FrameCalls::Rectangle r{};
    gtk.frame(shown, &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

namespace {

#ifdef __WXGTK__
// wx on GTK holds back the first showing of a window whose frame it does
// not know the size of yet (the first of its kind, or one made after the
// window manager took a closed window's frame away, which leaves the toolkit
// with a frame of no size) until the window manager has told it, and GTK
// then maps the window where it was made, in the screen's corner, whatever
// place was asked for. Shown at once, the window is mapped at its place,
// given as a position of the program's own that the window manager keeps;
// the frame's size is taken in when it comes, as for any window, and the
// window keeps the inside it was given.
struct ShownAtOnce : wxTopLevelWindow {
    static void For(wxTopLevelWindow& w) { w.*(&ShownAtOnce::m_deferShow) = false; }
};
#endif

void ShowAtItsPlace(wxTopLevelWindow& window)
{
#ifdef __WXGTK__
    if (!window.IsShown()) ShownAtOnce::For(window);
#else
    (void)window;
#endif
}

}  // namespace

namespace {
// The windows whose whole size waits for their frame.
std::unordered_set<const wxTopLevelWindow*>& FramesAwaited()
{
    static std::unordered_set<const wxTopLevelWindow*> awaited;
    return awaited;
}
}  // namespace

bool PlaceAwaitsFrame(const wxTopLevelWindow& window)
{
    return FramesAwaited().count(&window) != 0;
}

void PlaceBeforeShow(wxTopLevelWindow& window, const wxRect& outer)
{
    window.SetSize(outer);
#ifdef __WXGTK__
    if (window.IsShown()) return;
    ShownAtOnce::For(window);
    // A compositor (a Wayland desktop) places the window itself and reports
    // no frame to wait for: the size asked is all there is to give.
    if (!OnX11Display()) return;
    // wx hands a place on to the toolkit only when it differs from the one
    // it has for the window already, and a window made with no place of its
    // own has the screen's corner there: a window kept in that corner would
    // be mapped with no place asked for, and the window manager would put
    // it where it likes (in the middle of the screen). So the place goes to
    // the toolkit itself, whatever wx has for it.
    if (const FrameCalls& gtk = Frames(); gtk.move != nullptr && window.GetHandle() != nullptr)
        gtk.move(window.GetHandle(), outer.x, outer.y);
    FramesAwaited().insert(&window);
    window.Bind(wxEVT_DESTROY, [&window](wxWindowDestroyEvent& e) {
        e.Skip();
        if (e.GetEventObject() == &window) FramesAwaited().erase(&window);
    });
    // The toolkit keeps the inside a window was given and, once the window
    // manager says how large its frame is, counts the frame to the whole
    // size: the window comes out larger than asked by its frame. So once it
    // stands in its frame and the toolkit has taken the frame in, its whole
    // size is asked again, now with the frame known.
    auto fit = std::make_shared<std::function<void(wxIdleEvent&)>>();
    *fit = [&window, outer, fit](wxIdleEvent& e) {
        e.Skip();
        const FrameCalls& gtk = Frames();
        if (gtk.ok && !window.IsMaximized() && !window.IsIconized()) {
            // Not on the screen yet (not made, or asked to be shown and not
            // yet mapped): the events of its mapping bring another pass.
            void* shown = window.GetHandle() != nullptr ? gtk.window(window.GetHandle()) : nullptr;
            if (shown == nullptr || !gtk.viewable(shown)) return;
            FrameCalls::Rectangle r{};
            gtk.frame(shown, &r);
            const wxSize frame(r.width, r.height), inside(gtk.width(shown), gtk.height(shown));
            // A window manager that tells frame sizes puts the window into
            // its frame after the window asked to be shown.
            const bool framer =
                gtk.supports != nullptr && gtk.supports(gtk.screen(shown), gtk.atom("_NET_FRAME_EXTENTS", 0)) != 0;
            if (framer && frame == inside) return;
            if (window.GetSize() != frame) return;
            if (frame != outer.GetSize()) window.SetSize(outer.GetSize());
        }
        FramesAwaited().erase(&window);
        // Taken off after this call, not from within it.
        window.CallAfter([&window, fit] { window.Unbind(wxEVT_IDLE, *fit); });
        *fit = [](wxIdleEvent& e) { e.Skip(); };
    };
    window.Bind(wxEVT_IDLE, *fit);
#endif
}

namespace {

// Every dialog of the program (a box, a dialog, a tool window) is placed or
// sized before it is shown, and stands where that put it. The main window
// keeps the toolkit's way: the size the menu program asked for is its whole
// size with the frame.
class PlaceKeeper final : public wxEventFilter {
public:
    PlaceKeeper() { wxEvtHandler::AddFilter(this); }

    int FilterEvent(wxEvent& e) override
    {
        const wxEventType type = e.GetEventType();
        if (type == wxEVT_MOVE || type == wxEVT_SIZE) {
            if (auto* dialog = dynamic_cast<wxDialog*>(e.GetEventObject())) ShowAtItsPlace(*dialog);
        }
        return Event_Skip;
    }
};

// Made before the toolkit starts and kept to the end, as the recency filter.
[[maybe_unused]] const PlaceKeeper& g_keeper = *new PlaceKeeper;

}  // namespace

void CentreOverOwner(wxTopLevelWindow& window, wxWindow* main)
{
    wxWindow* owner = window.GetParent();
    const wxRect screen = ScreenAreaOf(owner != nullptr ? owner : main);
    window.Move(BoxPosition(window.GetSize(), ShownFrame(owner), ShownFrame(main), screen));
    ShowAtItsPlace(window);
}

wxRect ScreenAreaOf(const wxWindow* near)
{
    const int display = near != nullptr ? wxDisplay::GetFromWindow(near) : wxNOT_FOUND;
    return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

std::vector<platform::Rect> WholeScreens()
{
    std::vector<platform::Rect> screens;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) {
        const wxRect r = wxDisplay(i).GetGeometry();
        screens.push_back({r.x, r.y, r.x + r.width, r.y + r.height});
    }
    return screens;
}

wxPoint BesideRightEdge(const wxSize& window, const wxRect& main, const wxRect& screen, int insideTop,
                        const std::vector<wxRect>& over)
{
    // at, moved back as far as the window would stick out past the screen's
    // far edge, and then as far as it would past the near one.
    const auto onScreen = [](int at, int size, int from, int length) {
        return std::max(from, std::min(at, from + length - size));
    };
    if (main.IsEmpty()) {
        return wxPoint(
            onScreen(screen.x + (screen.width - window.x) / 2, window.x, screen.x, screen.width),
            onScreen(screen.y + (screen.height - window.y) / 2, window.y, screen.y, screen.height));
    }
    const wxPoint beside(onScreen(main.x + main.width, window.x, screen.x, screen.width),
                         onScreen(main.y, window.y, screen.y, screen.height));
    if (!wxRect(beside, window).Intersects(main)) return beside;
    // Over the main window: below its title bar and bars, whose buttons the
    // player could no longer reach.
    const wxPoint belowBars(beside.x, onScreen(std::max(beside.y, insideTop), window.y, screen.y, screen.height));
    const auto covered = [&over, &window](const wxPoint& at) {
        const wxRect r(at, window);
        return std::find_if(over.begin(), over.end(), [&r](const wxRect& o) { return r.Intersects(o); });
    };
    // Down past each window it would cover, until it covers none.
    wxPoint at = belowBars;
    for (size_t moves = 0; moves <= over.size(); ++moves) {
        const auto hit = covered(at);
        if (hit == over.end()) {
            if (at.y + window.y <= screen.y + screen.height) return at;
            break;
        }
        at.y = hit->GetBottom() + 1;
    }
    // No room below them: left of those it covers where it stands below the
    // bars, at that height.
    int left = belowBars.x;
    for (const wxRect& o : over)
        if (wxRect(belowBars, window).Intersects(o)) left = std::min(left, o.x - window.x);
    const wxPoint leftOf(left, belowBars.y);
    if (left >= screen.x && covered(leftOf) == over.end()) return leftOf;
    return belowBars;
}

wxPoint BesideMainWindow(const wxTopLevelWindow& window)
{
    wxWindow* main = MainWindowOf(const_cast<wxTopLevelWindow*>(&window));
    const wxRect frame = ShownFrame(main);
    if (main == nullptr || frame.IsEmpty()) return BesideRightEdge(window.GetSize(), frame, ScreenAreaOf(main));
    std::vector<wxRect> over;
    for (wxWindow* w : wxTopLevelWindows) {
        if (w == &window || w == main || !OwnedBy(w, main)) continue;
        if (const wxRect r = ShownFrame(w); !r.IsEmpty()) over.push_back(r);
    }
    return BesideRightEdge(window.GetSize(), frame, ScreenAreaOf(main), main->ClientToScreen(wxPoint(0, 0)).y,
                           over);
}

namespace {

// Every modal dialog of the program, a box or a dialog of the game, opens
// centred over the window it belongs to as a box does, whatever its own
// code asked for: one rule for all of them. The toolkit's file and folder
// choosers place themselves (only the toolkit knows their size).
class ModalPlacement final : public wxModalDialogHook {
public:
    ModalPlacement() { Register(); }

protected:
    int Enter(wxDialog* dialog) override
    {
        // A box the toolkit makes only once it is asked to show it comes
        // here before it is made too: it centres itself when it is made.
        if (dialog != nullptr && dialog->GetHandle() != nullptr && wxDynamicCast(dialog, wxFileDialog) == nullptr &&
            wxDynamicCast(dialog, wxDirDialog) == nullptr)
            CentreOverOwner(*dialog, MainWindowOf(dialog));
        return wxID_NONE;
    }
    void Exit(wxDialog*) override {}
};

// Made before the toolkit starts and kept to the end, as the filters.
[[maybe_unused]] const ModalPlacement& g_placement = *new ModalPlacement;

}  // namespace

// The window manager writes the caption in a bar of its own, beside the
// window's icon and its three boxes, each about as wide as the bar is tall,
// and cuts (or drops) a caption that does not fit between them. The bar's
// face is the system's font in bold on most of them. The bar's height is
// the window's own once the window manager has framed it; before, an owner's
// that has a bar has the same; else the bar holds the caption's text with
// half its height to spare (a borderless owner, as the menu program's
// screen, has no bar to go by).
int CaptionBarWidth(const wxTopLevelWindow& window)
{
    const wxFont face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    int textW = 0, textH = 0;
    window.GetTextExtent(window.GetTitle(), &textW, &textH, nullptr, nullptr, &face);
    int bar = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, &window);
    for (wxWindow* owner = window.GetParent(); bar <= 0 && owner != nullptr; owner = owner->GetParent()) {
        wxWindow* top = wxGetTopLevelParent(owner);
        if (top == nullptr) break;
        bar = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, top);
        owner = top;
    }
    if (bar <= 0) bar = textH + textH / 2;
    bar = std::max(bar, textH);
    constexpr int kIconAndBoxes = 4;
    // Two bars' height more spread over the gaps between them and the
    // caption's own margins: with one, a short box under a common window
    // manager still lost a few letters of its caption.
    return textW + (kIconAndBoxes + 2) * bar;
}

void KeepCaptionWhenFramed(wxDialog& dialog, wxWindow* main)
{
    // A guess made before the box is framed cannot know the bar the window
    // manager gives it; by the time the box is shown it has one.
    dialog.Bind(wxEVT_INIT_DIALOG, [&dialog, main](wxInitDialogEvent& e) {
        e.Skip();
        const int wanted = CaptionBarWidth(dialog);
        if (dialog.GetClientSize().x >= wanted || dialog.GetSizer() == nullptr) return;
        dialog.GetSizer()->SetMinSize(wxSize(wanted, -1));
        dialog.Fit();
        CentreOverOwner(dialog, main);
    });
}

namespace {

// The game's box, centred over the window it belongs to, and wide enough
// for the window manager to write the game's title over it whole (a short
// message would make it narrower than its caption).
class GameBox final : public wxGenericMessageDialog {
public:
    GameBox(wxWindow* owner, wxWindow* main, const wxString& text, const wxString& caption, long flags)
        : wxGenericMessageDialog(owner, text, caption, flags), m_main(main)
    {
        KeepCaptionWhenFramed(*this, m_main);
    }

protected:
    // The toolkit centres the box once it has laid it out.
    void DoCentre(int) override
    {
        if (wxSizer* sizer = GetSizer(); sizer != nullptr) {
            sizer->SetMinSize(wxSize(CaptionBarWidth(*this), -1));
            Fit();
        }
        CentreOverOwner(*this, m_main);
    }

private:
    wxWindow* m_main;
};

wxString Label(const char* utf8)
{
    return wxString::FromUTF8(utf8);
}

}  // namespace

int ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, unsigned style)
{
    long flags = wxCENTRE;
    const unsigned buttons = style & 0xF;
    switch (buttons) {
        case 0x1:
        case 0x5:
            flags |= wxOK | wxCANCEL;
            break;
        case 0x4:
            flags |= wxYES_NO;
            break;
        case 0x3:
            flags |= wxYES_NO | wxCANCEL;
            break;
        default:
            flags |= wxOK;
            break;
    }
    switch (style & 0xF0) {
        case 0x10:
            flags |= wxICON_ERROR;
            break;
        case 0x20:
            flags |= wxICON_QUESTION;
            break;
        case 0x30:
            flags |= wxICON_WARNING;
            break;
        case 0x40:
            flags |= wxICON_INFORMATION;
            break;
        default:
            break;
    }
    // The second button is the default: No where the box has one, else
    // Cancel; a box with one button has no second and keeps its first.
    if (style & 0x100) {
        if (flags & wxNO)
            flags |= wxNO_DEFAULT;
        else if (flags & wxCANCEL)
            flags |= wxCANCEL_DEFAULT;
    }
    // The toolkit draws the box, with the game's labels: its own would
    // follow the desktop's language.
    GameBox box(DialogParent(parent), MainWindowOf(parent), text, caption, flags);
    const wxString ok = Label("OK"), cancel = Label(u8"キャンセル"), yes = Label(u8"はい"), no = Label(u8"いいえ");
    switch (buttons) {
        case 0x1:
            box.SetOKCancelLabels(ok, cancel);
            break;
        case 0x5:
            box.SetOKCancelLabels(Label(u8"再試行"), cancel);
            break;
        case 0x4:
            box.SetYesNoLabels(yes, no);
            break;
        case 0x3:
            box.SetYesNoCancelLabels(yes, no, cancel);
            break;
        default:
            box.SetOKLabel(ok);
            break;
    }
    switch (box.ShowModal()) {
        case wxID_OK:
            return buttons == 0x5 ? 4 : 1;
        case wxID_YES:
            return 6;
        case wxID_NO:
            return 7;
        default:
            return 2;
    }
}

}  // namespace platform
