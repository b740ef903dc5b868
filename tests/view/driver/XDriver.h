#pragma once
// What the drivers of the battle program's window share: the program's
// report (VELMORATH_FRAME_STATE), real pointer and key events through XTest,
// the top-level X windows by name, and pictures of the whole screen.
//
// Every wait ends on what the program reports, or on the program's end
// (VELMORATH_DRIVEN_PID names it): none has a time limit of its own, so a
// busy machine only makes a run slower. The test's time limit (ctest's) is
// the one clock; the last "waiting for" line says where such a run stood.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <wx/image.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace xdriver {

inline Display* g_display = nullptr;
inline std::string g_report;
inline std::string g_outDir;
inline int g_failures = 0;
inline long g_program = 0;  // the driven program's process; 0: not known

inline void Fail(const std::string& what)
{
    std::printf("FAILED: %s\n", what.c_str());
    ++g_failures;
}

inline void Sleep(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The window's report, line by line: the first word is the key.
struct Report {
    std::multimap<std::string, std::string> lines;
    std::string Get(const std::string& key) const
    {
        auto it = lines.find(key);
        return it != lines.end() ? it->second : std::string();
    }
    int Int(const std::string& key, int fallback = -999) const
    {
        const std::string v = Get(key);
        return v.empty() ? fallback : std::atoi(v.c_str());
    }
    std::vector<int> Ints(const std::string& key) const
    {
        std::vector<int> out;
        std::istringstream in(Get(key));
        for (int v; in >> v;) out.push_back(v);
        return out;
    }
    std::vector<std::string> All(const std::string& key) const
    {
        std::vector<std::string> out;
        auto [a, b] = lines.equal_range(key);
        for (auto it = a; it != b; ++it) out.push_back(it->second);
        return out;
    }
};

inline Report ReadReport()
{
    Report r;
    std::ifstream f(g_report);
    for (std::string line; std::getline(f, line);) {
        const size_t sp = line.find(' ');
        r.lines.emplace(line.substr(0, sp), sp == std::string::npos ? std::string() : line.substr(sp + 1));
    }
    return r;
}

// True while the driven program runs (one that has ended but is not yet
// reaped counts as ended).
inline bool ProgramRunning()
{
    if (g_program <= 0) return true;
    std::ifstream f("/proc/" + std::to_string(g_program) + "/stat");
    std::string stat;
    if (!std::getline(f, stat)) return false;
    const size_t paren = stat.rfind(')');
    const char state = paren != std::string::npos && paren + 2 < stat.size() ? stat[paren + 2] : 'X';
    return state != 'Z' && state != 'X' && state != 'x';
}

// Waits for the report to satisfy test; the last report read. Fails when
// the program ends first.
inline Report WaitFor(const std::function<bool(const Report&)>& test, const std::string& what)
{
    Report r = ReadReport();
    if (test(r)) return r;
    std::printf("waiting for %s\n", what.c_str());
    for (;;) {
        const bool running = ProgramRunning();
        r = ReadReport();
        if (test(r)) return r;
        if (!running) break;
        Sleep(20);
    }
    Fail("the program ended before " + what);
    for (const auto& [k, v] : r.lines)
        if (k != "item" && k != "popup") std::printf("  | %s %s\n", k.c_str(), v.c_str());
    return r;
}

// Opens the display and learns of the driven program; false (said why) when
// the X server cannot be driven.
inline bool Start()
{
    // Line by line: a run that ctest ends at its limit keeps what it said.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (const char* pid = std::getenv("VELMORATH_DRIVEN_PID")) g_program = std::atol(pid);
    g_display = XOpenDisplay(nullptr);
    if (g_display == nullptr) {
        std::printf("no display\n");
        return false;
    }
    int ev, err, major, minor;
    if (!XTestQueryExtension(g_display, &ev, &err, &major, &minor)) {
        std::printf("the X server has no XTest\n");
        return false;
    }
    return true;
}

// --- input through XTest ------------------------------------------------------------
// Each input returns once the X server has taken it: the server then hands
// the events to the program in order, and the driver's next wait is on what
// the program reports.

inline void MoveTo(int x, int y)
{
    XTestFakeMotionEvent(g_display, -1, x, y, CurrentTime);
    XSync(g_display, False);
}

inline void Click(int x, int y, unsigned button = 1)
{
    // Two clicks near one place within the toolkit's double-click time make
    // a double click, whatever the program did in between: only then does
    // the second wait for that time to pass.
    static auto lastAt = std::chrono::steady_clock::time_point();
    static int lastX = -1000, lastY = -1000;
    constexpr auto kDoubleClick = std::chrono::milliseconds(500);
    if (std::abs(x - lastX) < 8 && std::abs(y - lastY) < 8) {
        const auto since = std::chrono::steady_clock::now() - lastAt;
        if (since < kDoubleClick) std::this_thread::sleep_for(kDoubleClick - since);
    }
    MoveTo(x, y);
    XTestFakeButtonEvent(g_display, button, True, CurrentTime);
    XTestFakeButtonEvent(g_display, button, False, CurrentTime);
    XSync(g_display, False);
    lastAt = std::chrono::steady_clock::now();
    lastX = x;
    lastY = y;
}

inline void Key(KeySym sym)
{
    const KeyCode code = XKeysymToKeycode(g_display, sym);
    XTestFakeKeyEvent(g_display, code, True, CurrentTime);
    XTestFakeKeyEvent(g_display, code, False, CurrentTime);
    XSync(g_display, False);
}

inline void CtrlKey(KeySym sym)
{
    const KeyCode ctrl = XKeysymToKeycode(g_display, XK_Control_L);
    XTestFakeKeyEvent(g_display, ctrl, True, CurrentTime);
    Key(sym);
    XTestFakeKeyEvent(g_display, ctrl, False, CurrentTime);
    XSync(g_display, False);
}

// The open menu of the bar (-1: none) and its chosen item (-1: none).
inline std::pair<int, int> MenuState(const Report& r)
{
    const std::vector<int> m = r.Ints("menu");
    return m.size() == 2 ? std::make_pair(m[0], m[1]) : std::make_pair(-2, -2);
}

// The id of the menu bar's item with the UTF-8 label (-1: none).
inline int MenuItemId(const Report& r, const std::string& label)
{
    for (const std::string& l : r.All("item")) {
        const size_t sp = l.find(' ');
        if (sp != std::string::npos && l.substr(sp + 1) == label) return std::atoi(l.c_str());
    }
    return -1;
}

// Walks the menu bar with the keys to the item: F10 opens the first menu,
// Right moves to the next menu, Down to the next item (separators skipped).
// Each key is sent once the report shows the last one taken: the menu that
// opened, the item chosen. Leaves the menu open at the item.
inline Report ChooseMenuItem(int menu, int item)
{
    Key(XK_F10);
    Report r = WaitFor([](const Report& r) { return MenuState(r).first == 0; }, "F10 to open the first menu");
    for (int i = 1; i <= menu; ++i) {
        Key(XK_Right);
        r = WaitFor([i](const Report& r) { return MenuState(r).first == i; },
                    "Right to open menu " + std::to_string(i));
    }
    // A menu opened with Right has its first item chosen, F10's none.
    while (MenuState(r).second != item) {
        const int was = MenuState(r).second;
        Key(XK_Down);
        r = WaitFor([was](const Report& r) { return MenuState(r).second != was && MenuState(r).second != -1; },
                    "Down to choose the next item, on the way to " + std::to_string(item));
    }
    return r;
}

// --- the screen ---------------------------------------------------------------------

inline void SaveScreen(const std::string& name)
{
    const Window root = DefaultRootWindow(g_display);
    XWindowAttributes a;
    XGetWindowAttributes(g_display, root, &a);
    XImage* img = XGetImage(g_display, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (img == nullptr) {
        Fail("no picture of the screen for " + name);
        return;
    }
    wxImage out(a.width, a.height);
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned long p = XGetPixel(img, x, y);
            out.SetRGB(x, y, (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
        }
    XDestroyImage(img);
    const std::string path = g_outDir + "/" + name;
    if (!out.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) Fail("could not write " + path);
}

// The UTF-8 names of the top-level windows.
inline std::vector<std::pair<Window, std::string>> TopLevelNames()
{
    std::vector<std::pair<Window, std::string>> out;
    const Atom netName = XInternAtom(g_display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(g_display, "UTF8_STRING", False);
    Window rootRet, parent, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(g_display, DefaultRootWindow(g_display), &rootRet, &parent, &children, &count)) return out;
    for (unsigned i = 0; i < count; ++i) {
        Atom type;
        int format;
        unsigned long items, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(g_display, children[i], netName, 0, 1024, False, utf8, &type, &format, &items,
                               &after, &data) == Success &&
            data != nullptr) {
            out.emplace_back(children[i], std::string(reinterpret_cast<char*>(data), items));
            XFree(data);
        }
    }
    if (children != nullptr) XFree(children);
    return out;
}

// Asks a top-level window to close, as a window manager does.
inline void SendDeleteWindow(Window w)
{
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = w;
    e.xclient.message_type = XInternAtom(g_display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(g_display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(g_display, w, False, NoEventMask, &e);
    XFlush(g_display);
}

struct Canvas {
    int x = 0, y = 0, w = 0, h = 0;        // client area on the screen
    int wx = 0, wy = 0, ww = 0, wh = 0;    // the whole window, scroll bars included
};

inline Canvas CanvasOf(const Report& r)
{
    Canvas c;
    std::istringstream in(r.Get("canvas"));
    in >> c.x >> c.y >> c.w >> c.h >> c.wx >> c.wy >> c.ww >> c.wh;
    return c;
}

}  // namespace xdriver
