#include "platform/wx/play/ClickArrival.h"
#include "platform/wx/play/X11Connection.h"

#include <dlfcn.h>
#include <wx/utils.h>

// After the toolkit's headers: these define words such as None and Success.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {
namespace {

// The toolkit's (GTK 3) calls: a filter that sees every event it reads off
// its connection before it turns it into one of its own, and its record of
// the windows it made. Its headers are not part of the build, so the calls
// are looked up in the running program; without them (another port) no
// click is awaited.
using FilterCall = int (*)(void* xevent, void* event, void* data);
constexpr int kFilterContinue = 0;
// Its kinds of window that are not its own making.
constexpr int kRootWindow = 0;
constexpr int kForeignWindow = 4;

struct ToolkitCalls {
    void (*addFilter)(void* window, FilterCall filter, void* data) = nullptr;
    void* (*displayOf)(Display* display) = nullptr;
    void* (*windowOf)(void* display, unsigned long xid) = nullptr;
    int (*kindOf)(void* window) = nullptr;
    bool ok = false;
};

const ToolkitCalls& Calls()
{
    static const ToolkitCalls calls = [] {
        ToolkitCalls c;
        auto find = [](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(RTLD_DEFAULT, name));
            return f != nullptr;
        };
        c.ok = find(c.addFilter, "gdk_window_add_filter") & find(c.displayOf, "gdk_x11_lookup_xdisplay") &
               find(c.windowOf, "gdk_x11_window_lookup_for_display") &
               find(c.kindOf, "gdk_window_get_window_type");
        if (!c.ok) std::fprintf(stderr, "the test player cannot see its clicks arrive: no GTK 3 calls\n");
        return c;
    }();
    return calls;
}

// The presses and releases of the pointer's buttons the program has read:
// left, middle and right (the wheel's steps come as buttons too, and are
// left out).
unsigned long g_presses = 0;
unsigned long g_releases = 0;
int g_inputExtension = -1;  // the input extension's major opcode

bool IsClickButton(int button)
{
    return button >= Button1 && button <= Button3;
}

int CountButtons(void* xevent, void*, void*)
{
    const auto* e = static_cast<const XEvent*>(xevent);
    if (e->type == ButtonPress || e->type == ButtonRelease) {
        if (!IsClickButton(static_cast<int>(e->xbutton.button))) return kFilterContinue;
        ++(e->type == ButtonPress ? g_presses : g_releases);
    } else if (e->type == GenericEvent && e->xcookie.extension == g_inputExtension &&
               e->xcookie.data != nullptr &&
               (e->xcookie.evtype == XI_ButtonPress || e->xcookie.evtype == XI_ButtonRelease)) {
        // The toolkit takes the pointer's events through the input
        // extension, from the pointer every device drives; a window that
        // asked for one device's own events besides would see each click
        // twice, so those are left out.
        const auto* d = static_cast<const XIDeviceEvent*>(e->xcookie.data);
        if (d->deviceid == d->sourceid || !IsClickButton(d->detail) || (d->flags & XIPointerEmulated) != 0)
            return kFilterContinue;
        ++(e->xcookie.evtype == XI_ButtonPress ? g_presses : g_releases);
    }
    return kFilterContinue;
}

// Starts counting (once); false when the toolkit's calls are missing.
bool Counting(Display* d)
{
    static bool started = false;
    if (started) return true;
    const ToolkitCalls& gtk = Calls();
    if (!gtk.ok) return false;
    int event = 0, error = 0;
    if (!XQueryExtension(d, "XInputExtension", &g_inputExtension, &event, &error)) g_inputExtension = -1;
    gtk.addFilter(nullptr, CountButtons, nullptr);
    started = true;
    return true;
}

// The innermost window at the pointer (the one a press goes to, unless
// somebody holds the pointer), and where the pointer stands; None when it
// stands on the bare screen. A window may go while it is looked for: the
// toolkit's own handler would end the program on that error.
Window WindowAtPointer(Display* d, int& x, int& y)
{
    XSync(d, False);
    XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window at = DefaultRootWindow(d), innermost = None;
    for (;;) {
        Window root = None, child = None;
        int inX = 0, inY = 0;
        unsigned buttons = 0;
        if (!XQueryPointer(d, at, &root, &child, &x, &y, &inX, &inY, &buttons) || child == None) break;
        innermost = at = child;
    }
    XSync(d, False);
    XSetErrorHandler(before);
    return innermost;
}

// Whether the toolkit made w (not merely knows it as another's).
bool OwnWindow(Display* d, Window w)
{
    const ToolkitCalls& gtk = Calls();
    void* display = gtk.displayOf(d);
    void* own = display != nullptr ? gtk.windowOf(display, w) : nullptr;
    if (own == nullptr) return false;
    const int kind = gtk.kindOf(own);
    return kind != kRootWindow && kind != kForeignWindow;
}

// What is awaited: the counts it started from and how many clicks since.
struct Awaited {
    bool active = false;
    unsigned long presses = 0;
    unsigned long releases = 0;
    int clicks = 0;
    int x = 0;  // where the last one went on the screen
    int y = 0;
};
Awaited g_awaited;

std::function<void()> g_awaitedHook;

unsigned long Came(unsigned long now, unsigned long from, int wanted)
{
    return std::min(now - from, static_cast<unsigned long>(wanted));
}

}  // namespace

void ExpectClicksAtPointer(int count)
{
    Display* d = ToolkitX11Connection();
    if (d == nullptr || count <= 0 || !Counting(d)) return;
    int x = 0, y = 0;
    const Window at = WindowAtPointer(d, x, y);
    if (at == None || !OwnWindow(d, at)) return;
    if (!g_awaited.active) g_awaited = Awaited{true, g_presses, g_releases, 0, 0, 0};
    g_awaited.clicks += count;
    g_awaited.x = x;
    g_awaited.y = y;
}

bool ClicksArrived()
{
    if (!g_awaited.active) return true;
    const auto wanted = static_cast<unsigned long>(g_awaited.clicks);
    if (g_presses - g_awaited.presses >= wanted && g_releases - g_awaited.releases >= wanted) {
        g_awaited.active = false;
        return true;
    }
    if (g_awaitedHook) g_awaitedHook();
    return false;
}

std::string ClicksMissing()
{
    if (!g_awaited.active) return {};
    const int n = g_awaited.clicks;
    const std::string of = " of " + std::to_string(n);
    return std::string(n == 1 ? "the click" : "the clicks") + " at " + std::to_string(g_awaited.x) + "," +
           std::to_string(g_awaited.y) + " never reached the window under the pointer: " +
           std::to_string(Came(g_presses, g_awaited.presses, n)) + of + " presses and " +
           std::to_string(Came(g_releases, g_awaited.releases, n)) + of + " releases came";
}

void ForgetClicks()
{
    g_awaited.active = false;
}

void SetClickAwaitedForTest(std::function<void()> awaited)
{
    g_awaitedHook = std::move(awaited);
}

}  // namespace platform
