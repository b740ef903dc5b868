#include "platform/wx/play/WindowStacking.h"
#include "platform/wx/play/X11Connection.h"

#include <dlfcn.h>
#include <wx/utils.h>
#include <wx/window.h>

// After the toolkit's headers: these define words such as None and Success.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace platform {
namespace {

// One property of w as bytes of the given type; false when w has none.
bool ReadProperty(Display* d, Window w, Atom property, Atom type, std::string& bytes, int& format)
{
    Atom actual = None;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, w, property, 0, 1L << 16, False, type, &actual, &format, &count, &after,
                           &data) != Success ||
        data == nullptr)
        return false;
    const bool ok = actual == type && count > 0;
    // Items of format 32 come as longs, whatever their size.
    const size_t item = format == 32 ? sizeof(long) : format == 16 ? sizeof(short) : 1;
    if (ok) bytes.assign(reinterpret_cast<const char*>(data), count * item);
    XFree(data);
    return ok;
}

std::string WindowTitle(Display* d, Window w)
{
    std::string title;
    int format = 0;
    const Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
    if (ReadProperty(d, w, XInternAtom(d, "_NET_WM_NAME", False), utf8, title, format) && format == 8)
        return title;
    // The older name, in Latin-1; the toolkit writes both.
    if (ReadProperty(d, w, XA_WM_NAME, XA_STRING, title, format) && format == 8) return title;
    return {};
}

}  // namespace

std::vector<std::string> StackedWindowTitles()
{
    std::vector<std::string> titles;
    Display* d = ToolkitX11Connection();
    if (d == nullptr) return titles;
    // What the toolkit asked of the server first (a window just raised).
    XSync(d, False);
    const Atom stacking = XInternAtom(d, "_NET_CLIENT_LIST_STACKING", True);
    if (stacking == None) return titles;
    std::string list;
    int format = 0;
    if (!ReadProperty(d, DefaultRootWindow(d), stacking, XA_WINDOW, list, format) || format != 32)
        return titles;
    const size_t count = list.size() / sizeof(long);
    const auto* windows = reinterpret_cast<const unsigned long*>(list.data());
    // A window may go between the list and its title; the toolkit's own
    // handler would end the program on that error.
    XErrorHandler before = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (size_t i = 0; i < count; ++i) titles.push_back(WindowTitle(d, static_cast<Window>(windows[i])));
    XSync(d, False);
    XSetErrorHandler(before);
    return titles;
}

bool WindowManagerActivated(const wxWindow& window)
{
    Display* d = ToolkitX11Connection();
    if (d == nullptr) return true;
    // The window system's window of a toolkit widget: the toolkit's headers
    // are not part of the build, so the calls are looked up in the program.
    static const auto shown = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto xid = reinterpret_cast<unsigned long (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_x11_window_get_xid"));
    void* own = shown != nullptr && xid != nullptr && window.GetHandle() != nullptr ? shown(window.GetHandle()) : nullptr;
    if (own == nullptr) return false;
    // What the toolkit asked of the server first (a window just raised).
    XSync(d, False);
    const Atom activeAtom = XInternAtom(d, "_NET_ACTIVE_WINDOW", True);
    std::string active;
    int format = 0;
    if (activeAtom == None || !ReadProperty(d, DefaultRootWindow(d), activeAtom, XA_WINDOW, active, format) ||
        format != 32 || active.size() < sizeof(long))
        return true;
    return *reinterpret_cast<const unsigned long*>(active.data()) == xid(own);
}

namespace {

// The window the marks ask about, made once per display.
Window MarkWindow(Display* d)
{
    static Display* made = nullptr;
    static Window window = None;
    if (made != d) {
        made = d;
        XSetWindowAttributes a{};
        window = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, CopyFromParent, InputOutput,
                               CopyFromParent, 0, &a);
    }
    return window;
}

bool g_markAnswered = true;

}  // namespace

bool PutWindowManagerMark()
{
    g_markAnswered = true;
    Display* d = ToolkitX11Connection();
    if (d == nullptr || StackedWindowTitles().empty()) return false;
    const Window w = MarkWindow(d);
    const Atom extents = XInternAtom(d, "_NET_FRAME_EXTENTS", False);
    XDeleteProperty(d, w, extents);
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(d, "_NET_REQUEST_FRAME_EXTENTS", False);
    e.xclient.format = 32;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    XSync(d, False);
    g_markAnswered = false;
    return true;
}

bool WindowManagerMarkTaken()
{
    if (g_markAnswered) return true;
    Display* d = ToolkitX11Connection();
    if (d == nullptr) return true;
    std::string bytes;
    int format = 0;
    g_markAnswered = ReadProperty(d, MarkWindow(d), XInternAtom(d, "_NET_FRAME_EXTENTS", False), XA_CARDINAL,
                                  bytes, format);
    return g_markAnswered;
}

}  // namespace platform
