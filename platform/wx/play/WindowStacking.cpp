#include "platform/wx/play/WindowStacking.h"

#include <wx/utils.h>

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
    Display* d = wxGetX11Display();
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

}  // namespace platform
