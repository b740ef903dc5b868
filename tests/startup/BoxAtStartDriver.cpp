// Finds the box the battle program shows before any window of its own, once
// the window manager has framed it, and says where it stands on the screen:
// its frame's centre in the middle of the screen's usable part, to half a
// title bar (the box is placed before the window manager frames it), never
// in the screen's corner. Keeps a picture of the screen.
//
// Usage: box_at_start_driver OUT_DIR
// Exit 0 when the box stands there; what failed is printed.

#include <wx/init.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "view/driver/XDriver.h"

using namespace xdriver;

namespace {

constexpr int kSlack = 12;

// A property of 32-bit values (CARDINAL or WINDOW) of w; empty when it has
// none.
std::vector<long> Longs(Window w, const char* name, Atom type)
{
    std::vector<long> out;
    Atom got;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(g_display, w, XInternAtom(g_display, name, False), 0, 1024, False, type, &got, &format,
                           &items, &after, &data) == Success &&
        data != nullptr && format == 32) {
        const long* values = reinterpret_cast<const long*>(data);
        out.assign(values, values + items);
    }
    if (data != nullptr) XFree(data);
    return out;
}

std::string Name(Window w)
{
    Atom got;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(g_display, w, XInternAtom(g_display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(g_display, "UTF8_STRING", False), &got, &format, &items, &after,
                           &data) == Success &&
        data != nullptr)
        out.assign(reinterpret_cast<char*>(data), items);
    if (data != nullptr) XFree(data);
    return out;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// The framed window of the program named name, as the window manager
// shows it (frame included); false while there is none.
bool FramedWindow(const std::string& name, Rect& frame)
{
    const Window root = DefaultRootWindow(g_display);
    for (long client : Longs(root, "_NET_CLIENT_LIST", XA_WINDOW)) {
        const Window w = static_cast<Window>(client);
        if (Name(w) != name) continue;
        const std::vector<long> extents = Longs(w, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        XWindowAttributes a;
        if (extents.size() != 4 || extents[2] <= 0 || !XGetWindowAttributes(g_display, w, &a) ||
            a.map_state != IsViewable)
            continue;
        int x = 0, y = 0;
        Window child;
        XTranslateCoordinates(g_display, w, root, 0, 0, &x, &y, &child);
        frame = {x - static_cast<int>(extents[0]), y - static_cast<int>(extents[2]),
                 a.width + static_cast<int>(extents[0] + extents[1]),
                 a.height + static_cast<int>(extents[2] + extents[3])};
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    g_outDir = argv[1];
    wxInitializer wx;
    wxInitAllImageHandlers();
    if (!Start()) return 2;
    std::printf("waiting for the box framed on the screen\n");
    Rect box;
    for (;;) {
        const bool running = ProgramRunning();
        XSync(g_display, False);
        if (FramedWindow("Velmorath", box)) break;
        if (!running) {
            Fail("the program ended before its box stood on the screen");
            return 1;
        }
        Sleep(20);
    }
    const Window root = DefaultRootWindow(g_display);
    std::vector<long> area = Longs(root, "_NET_WORKAREA", XA_CARDINAL);
    if (area.size() < 4) {
        XWindowAttributes a;
        XGetWindowAttributes(g_display, root, &a);
        area = {0, 0, a.width, a.height};
    }
    SaveScreen("box_at_start.png");
    const int cx = box.x + box.w / 2, cy = box.y + box.h / 2;
    const int mx = static_cast<int>(area[0] + area[2] / 2), my = static_cast<int>(area[1] + area[3] / 2);
    std::printf("box at %d %d %dx%d, its centre %d %d; the screen's middle %d %d\n", box.x, box.y, box.w, box.h,
                cx, cy, mx, my);
    if (std::abs(cx - mx) > kSlack || std::abs(cy - my) > kSlack) Fail("the box stands away from the middle");
    return g_failures == 0 ? 0 : 1;
}
