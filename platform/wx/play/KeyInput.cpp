#include "platform/wx/play/KeyInput.h"
#include "platform/wx/play/WaylandKeys.h"
#include "platform/wx/play/X11Connection.h"

#include <dlfcn.h>
#include <unistd.h>

#include <wx/defs.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Modules.h"

namespace platform {
namespace {

KeySym ToKeySym(int key)
{
    switch (key) {
        case WXK_ESCAPE:
            return XK_Escape;
        case WXK_RETURN:
            return XK_Return;
        case WXK_TAB:
            return XK_Tab;
        case WXK_SPACE:
            return XK_space;
        case WXK_LEFT:
            return XK_Left;
        case WXK_RIGHT:
            return XK_Right;
        case WXK_UP:
            return XK_Up;
        case WXK_DOWN:
            return XK_Down;
        case WXK_F1:
            return XK_F1;
        default:
            break;
    }
    if (key >= 'A' && key <= 'Z') return XK_a + (key - 'A');
    if (key >= 'a' && key <= 'z') return XK_a + (key - 'a');
    if (key >= '0' && key <= '9') return XK_0 + (key - '0');
    return NoSymbol;
}

// The process that made window w, as the toolkit writes it on its windows.
long WindowProcess(Display* d, Window w)
{
    const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", True);
    if (pidAtom == None) return -1;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) !=
            Success ||
        data == nullptr)
        return -1;
    const long pid = format == 32 && count == 1 ? static_cast<long>(*reinterpret_cast<unsigned long*>(data)) : -1;
    XFree(data);
    return pid;
}

// The program's topmost shown window; the screen's windows come bottom first.
Window TopWindow(Display* d)
{
    Window root = DefaultRootWindow(d), parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(d, root, &root, &parent, &children, &count)) return None;
    Window top = None;
    const long self = static_cast<long>(getpid());
    for (unsigned i = count; i-- > 0 && top == None;) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
            WindowProcess(d, children[i]) == self)
            top = children[i];
    }
    if (children != nullptr) XFree(children);
    return top;
}

// The window the marks are sent to: one of the program's own that the
// toolkit does not know, never shown, so that a mark goes to this program's
// connection and nowhere else, and the toolkit drops it unseen.
struct MarkTarget {
    Window window = None;
    Atom type = None;
};

const MarkTarget& MarkTargetOf(Display* d)
{
    static Display* made = nullptr;
    static MarkTarget target;
    if (made != d) {
        made = d;
        XSetWindowAttributes a{};
        target.window = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, InputOnly, CopyFromParent, 0, &a);
        target.type = XInternAtom(d, "_VELMORATH_INPUT_MARK", False);
    }
    return target;
}

struct MarkLook {
    const MarkTarget* target;
    unsigned long mark;
    bool found;
};

Bool FindMark(Display*, XEvent* e, XPointer arg)
{
    auto* look = reinterpret_cast<MarkLook*>(arg);
    if (e->type == ClientMessage && e->xclient.window == look->target->window &&
        e->xclient.message_type == look->target->type &&
        static_cast<unsigned long>(e->xclient.data.l[0]) <= look->mark)
        look->found = true;
    return False;  // looks only: the toolkit takes its events itself
}

unsigned long g_lastMark = 0;

std::function<void()> g_keyHeld;

void KeyHeld()
{
    if (g_keyHeld) g_keyHeld();
}

// The server's key repetition off while it lives, given back as it was. The
// change is synced on the toolkit's own connection, so the server has made
// it before it takes a press sent on another (the simulator's) after it; the
// way back goes only after the release has been synced the same way.
class NoKeyRepeat {
public:
    NoKeyRepeat() : m_display(ToolkitX11Connection())
    {
        if (m_display == nullptr) return;
        XKeyboardState state;
        XGetKeyboardControl(m_display, &state);
        m_restore = state.global_auto_repeat == AutoRepeatModeOn;
        if (!m_restore) return;
        XAutoRepeatOff(m_display);
        XSync(m_display, False);
    }
    ~NoKeyRepeat()
    {
        if (!m_restore) return;
        XAutoRepeatOn(m_display);
        XFlush(m_display);
    }
    NoKeyRepeat(const NoKeyRepeat&) = delete;
    NoKeyRepeat& operator=(const NoKeyRepeat&) = delete;

private:
    Display* m_display;
    bool m_restore = false;
};

// The X test extension is opened when the first key is pressed rather than
// linked: the player travels inside the programs, which a player starts on a
// machine that need not have the extension's library. The header gives the
// call's type only. Null, said once on stderr, when it cannot be opened.
using FakeKeyEventCall = decltype(&XTestFakeKeyEvent);

FakeKeyEventCall FakeKeyEvent()
{
    static const FakeKeyEventCall call = []() -> FakeKeyEventCall {
        constexpr const char* kLibrary = "libXtst.so.6";
        std::string why;
        void* lib = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (lib == nullptr) {
            const char* e = dlerror();
            why = e != nullptr ? e : "cannot be loaded";
        }
        void* entry = lib != nullptr ? ModuleExport(lib, "XTestFakeKeyEvent", &why) : nullptr;
        if (entry == nullptr)
            std::fprintf(stderr, "the test player presses no keys: the X test extension (%s) is missing: %s\n",
                         kLibrary, why.c_str());
        return reinterpret_cast<FakeKeyEventCall>(entry);
    }();
    return call;
}

}  // namespace

unsigned long PutInputMark()
{
    Display* d = ToolkitX11Connection();
    if (d == nullptr) {
        // A compositor's events: after a round trip every one it sent is
        // in the toolkit's queue, and the toolkit empties that before it
        // runs the calls posted after the step.
        if (!OnX11Display()) SyncWithCompositor();
        return 0;
    }
    const MarkTarget& target = MarkTargetOf(d);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = target.window;
    e.xclient.message_type = target.type;
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(++g_lastMark);
    // With no event mask the server sends it to the window's maker only.
    XSendEvent(d, target.window, False, NoEventMask, &e);
    // The round trip brings the mark into the toolkit's queue: from then on,
    // a mark no longer there has been taken, not merely not come yet.
    XSync(d, False);
    return g_lastMark;
}

bool InputMarkTaken(unsigned long mark)
{
    Display* d = ToolkitX11Connection();
    if (mark == 0 || d == nullptr) return true;
    MarkLook look{&MarkTargetOf(d), mark, false};
    XEvent unused;
    XCheckIfEvent(d, &unused, FindMark, reinterpret_cast<XPointer>(&look));
    return !look.found;
}

bool StrikeKey(int key, int modifiers)
{
    if (!OnX11Display()) return StrikeWaylandKey(key, modifiers);
    wxUIActionSimulator sim;
    const NoKeyRepeat once;
    if (!sim.KeyDown(key, modifiers)) return false;
    KeyHeld();
    return sim.KeyUp(key, modifiers);
}

bool TypeText(const std::string& text)
{
    if (!OnX11Display()) return TypeWaylandText(text);
    wxUIActionSimulator sim;
    const NoKeyRepeat once;
    return sim.Text(text.c_str());
}

void SetKeyHeldForTest(std::function<void()> held)
{
    g_keyHeld = std::move(held);
}

bool PressKeyInTopWindow(int key, int modifiers)
{
    // The compositor gives the keyboard to the newest window itself.
    if (!OnX11Display()) return StrikeWaylandKey(key, modifiers);
    Display* d = ToolkitX11Connection();
    if (d == nullptr) return false;
    const FakeKeyEventCall fakeKey = FakeKeyEvent();
    if (fakeKey == nullptr) return false;
    const KeySym sym = ToKeySym(key);
    const KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(d, sym);
    if (code == 0) return false;
    // What the toolkit has asked of the server (a window just shown) first.
    XSync(d, False);
    const Window top = TopWindow(d);
    if (top == None) return false;
    XSetInputFocus(d, top, RevertToParent, CurrentTime);
    std::vector<KeyCode> held;
    if (modifiers & wxMOD_CONTROL) held.push_back(XKeysymToKeycode(d, XK_Control_L));
    if (modifiers & wxMOD_ALT) held.push_back(XKeysymToKeycode(d, XK_Alt_L));
    if (modifiers & wxMOD_SHIFT) held.push_back(XKeysymToKeycode(d, XK_Shift_L));
    // Sent together, yet the server may still be kept from the release past
    // its repeat delay.
    const NoKeyRepeat once;
    for (KeyCode m : held) fakeKey(d, m, True, CurrentTime);
    fakeKey(d, code, True, CurrentTime);
    if (g_keyHeld) {
        XSync(d, False);
        KeyHeld();
    }
    fakeKey(d, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it) fakeKey(d, *it, False, CurrentTime);
    XSync(d, False);
    return true;
}

}  // namespace platform
