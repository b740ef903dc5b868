// Drives the running battle program's main window the way a player does,
// with real pointer and key events of the X server (XTest), and checks what
// the window then shows: its own report (VELMORATH_FRAME_STATE), the
// caption of its X window, and pictures of the whole screen kept as PNGs.
//
// Usage: main_window_driver REPORT_FILE OUT_DIR
// Exit 0 when every step held; each failed step is printed.

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <wx/image.h>
#include <wx/init.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "battle/engine/BattleCommandIds.h"
#include "battle/view/BattleMenu.h"
#include "XDriver.h"
#include "platform/core/Text.h"

using namespace xdriver;

namespace {

struct UnitAt {
    int hex, x, y, moves;
};

std::vector<UnitAt> Units(const Report& r)
{
    std::vector<UnitAt> out;
    for (const std::string& l : r.All("unit")) {
        UnitAt u{};
        std::istringstream in(l);
        if (in >> u.hex >> u.x >> u.y >> u.moves) out.push_back(u);
    }
    return out;
}

std::vector<int> Bars(const Report& r)
{
    return r.Ints("bars");
}

bool Contains(const std::vector<int>& v, int x)
{
    for (int i : v)
        if (i == x) return true;
    return false;
}

// The main bar floats right of the pointer (56, -10), moved left or up
// only as far as it must to fit the screen.
void CheckBarBesidePointer(const Report& r, int px, int py)
{
    int bx = 0, by = 0, bw = 0, bh = 0, id = 0;
    for (const std::string& l : r.All("bar")) {
        std::istringstream in(l);
        in >> id >> bx >> by >> bw >> bh;
        if (id == 59394) break;
    }
    XWindowAttributes a;
    XGetWindowAttributes(g_display, DefaultRootWindow(g_display), &a);
    const int wantX = std::min(px + 56, a.width - bw), wantY = std::min(py - 10, a.height - bh);
    // The window's frame may sit a few pixels off where it was asked to go.
    if (std::abs(bx - wantX) > 12 || std::abs(by - wantY) > 40)
        Fail("the main bar is at (" + std::to_string(bx) + ", " + std::to_string(by) + "), not near (" +
             std::to_string(wantX) + ", " + std::to_string(wantY) + ")");
    std::printf("main bar at (%d, %d) %d x %d, pointer at (%d, %d)\n", bx, by, bw, bh, px, py);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s REPORT_FILE OUT_DIR\n", argv[0]);
        return 2;
    }
    g_report = argv[1];
    g_outDir = argv[2];
    wxInitializer wx;
    wxInitAllImageHandlers();
    if (!Start()) return 2;

    // 1. The information screen shows the turn's text; a click takes it away.
    Report r = WaitFor([](const Report& r) { return r.Int("map") == 0 && r.Int("phase") == 16; },
                       "the information screen waiting for its click");
    if (r.Get("banner").empty()) Fail("the information screen has no turn text");
    std::printf("turn text: %s\n", r.Get("banner").c_str());
    Sleep(300);
    SaveScreen("1-information-screen.png");
    Canvas c = CanvasOf(r);
    Click(c.x + c.w / 2, c.y + c.h / 2);
    r = WaitFor([](const Report& r) { return r.Int("map") == 1 && r.Int("mode") == 1; },
                "the map after the click");
    c = CanvasOf(r);

    // 2. The caption names the scenario, on the X window itself.
    const std::string caption = r.Get("caption");
    if (caption.rfind("Velmorath  [ ", 0) != 0 || caption.back() != ']')
        Fail("the caption does not name the scenario: " + caption);
    Window frame = 0;
    for (const auto& [w, name] : TopLevelNames())
        if (name == caption) frame = w;
    if (frame == 0) Fail("no top-level X window carries the caption " + caption);

    // 3. A click on an own unit that can move selects it with its move range.
    r = WaitFor([](const Report& r) {
        for (const UnitAt& u : Units(r))
            if (u.moves) return true;
        return false;
    }, "an own unit that can move");
    const Report before = r;
    for (const UnitAt& u : Units(r)) {
        if (!u.moves) continue;
        Click(c.x + u.x, c.y + u.y);
        r = WaitFor([&](const Report& r) { return r.Int("selected") == u.hex && r.Int("mode") == 4; },
                    "the selection of the unit at hex " + std::to_string(u.hex));
        if (r.Int("marked") < 2) Fail("the selected unit's move range is not marked");
        std::printf("selected hex %d, %d hexes marked\n", u.hex, r.Int("marked"));
        Sleep(300);
        SaveScreen("2-selection.png");
        break;
    }

    // 4. A right click clears the selection and the marks.
    Click(c.x + 20, c.y + 20, 3);
    r = WaitFor([](const Report& r) { return r.Int("selected") == -1 && r.Int("marked") == 0; },
                "the right click to clear the selection");
    if (r.Int("mode") != 1) Fail("after the right click the mode is " + r.Get("mode"));

    // 5. A unit that cannot move opens the main command bar near the pointer.
    bool sawBar = false;
    for (const UnitAt& u : Units(r)) {
        if (u.moves) continue;
        Click(c.x + u.x, c.y + u.y);
        r = WaitFor([](const Report& r) { return Contains(Bars(r), 59394); }, "the main command bar");
        CheckBarBesidePointer(r, c.x + u.x, c.y + u.y);
        Sleep(300);
        SaveScreen("3-command-bar.png");
        sawBar = true;
        // The right button steps back: the bar closes with the selection.
        Click(c.x + 20, c.y + 20, 3);
        r = WaitFor([](const Report& r) { return Bars(r).empty() && r.Int("selected") == -1; },
                    "the bar to close on the right click");
        break;
    }
    if (!sawBar) {
        // Every unit on the screen can move: the unit choosing its
        // destination gets its command window by a click on its own hex.
        std::printf("no own unit on the screen cannot move: the bar opens from the move entry instead\n");
        for (const UnitAt& u : Units(r)) {
            Click(c.x + u.x, c.y + u.y);
            r = WaitFor([&](const Report& r) { return r.Int("mode") == 4; }, "the move entry");
            Click(c.x + u.x, c.y + u.y);
            r = WaitFor([](const Report& r) { return Contains(Bars(r), 59394); }, "the main command bar");
            CheckBarBesidePointer(r, c.x + u.x, c.y + u.y);
            Sleep(300);
            SaveScreen("3-command-bar.png");
            Click(c.x + 20, c.y + 20, 3);
            r = WaitFor([](const Report& r) { return Bars(r).empty() && r.Int("selected") == -1; },
                        "the bar to close on the right click");
            break;
        }
    }

    // The clock shows the time in its pane.
    {
        std::istringstream in(r.Get("clock"));
        int width = 0;
        std::string text;
        in >> width >> text;
        if (text.size() < 4 || text.find(':') == std::string::npos) Fail("the clock shows " + r.Get("clock"));
        std::printf("clock pane %d pixels: %s\n", width, text.c_str());
    }

    // 6. A right click in mode 1 with nothing selected opens the context menu.
    Click(c.x + c.w / 3, c.y + c.h / 3, 3);
    r = WaitFor([](const Report& r) { return r.Int("contextmenu") == 1; }, "the context menu");
    Sleep(400);
    SaveScreen("4-context-menu.png");
    std::printf("context menu greyed: %s\n", r.Get("contextmenu").c_str());
    Key(XK_Escape);
    r = WaitFor([](const Report& r) { return r.Int("contextmenu") == 0; }, "the context menu to close");

    // 7. The keys move the map.
    MoveTo(c.x + c.w / 2, c.y + c.h / 2);
    const std::vector<int> s0 = r.Ints("scroll");
    Key(XK_Right);
    Key(XK_Down);
    r = WaitFor([&](const Report& r) {
        const auto s = r.Ints("scroll");
        return s.size() == 2 && s0.size() == 2 && s[0] > s0[0] && s[1] > s0[1];
    }, "the arrow keys to scroll the map");

    // 8. So does the vertical scroll bar: a click in its trough, at the end
    // away from the thumb (a click on the thumb itself moves nothing).
    const std::vector<int> s1 = r.Ints("scroll");
    const std::vector<int> most = r.Ints("scrollmax");
    const bool lowerHalf = s1.size() == 2 && most.size() == 2 && s1[1] * 2 > most[1];
    std::printf("vertical scroll %d of %d: the trough clicked at its %s\n", s1.size() == 2 ? s1[1] : -1,
                most.size() == 2 ? most[1] : -1, lowerHalf ? "top" : "bottom");
    Click(c.wx + c.ww - 4, lowerHalf ? c.y + 30 : c.y + c.h - 30);
    r = WaitFor([&](const Report& r) {
        const auto s = r.Ints("scroll");
        return s.size() == 2 && s1.size() == 2 && s[1] != s1[1];
    }, "the scroll bar to move the map");

    // 9. The menu bar holds every item of the table and none of the trimmed ones.
    std::set<int> shown;
    std::set<std::string> labels;
    for (const std::string& l : r.All("item")) {
        shown.insert(std::atoi(l.c_str()));
        labels.insert(l.substr(l.find(' ') + 1));
    }
    for (const std::string& l : r.All("popup")) labels.insert(l);
    for (int id : zrv::MenuCommandIds(zrv::BattleMenuBar()))
        if (id != zrv::kCmdBigVictoryTurns && shown.count(id) == 0)
            Fail("the menu bar lacks command " + std::to_string(id));
    for (const char* trimmed : {"チェック保存許可", "ﾃﾞﾊﾞｯｸﾞ(D)"}) {
        const std::string utf8 = platform::SjisToUtf8(trimmed);
        if (labels.count(utf8) != 0) Fail("the menu bar carries " + utf8);
    }
    std::printf("menu bar: %zu commands\n", shown.size());

    // 10. The File menu lists the recent files after the save item, newest
    // first. Choosing one that is gone says so and drops it from the list.
    auto recent = [](const Report& r) {
        std::vector<std::pair<int, std::string>> out;
        for (const std::string& l : r.All("item")) {
            const int id = std::atoi(l.c_str());
            if (id >= 57616 && id <= 57619) out.emplace_back(id, l.substr(l.find(' ') + 1));
        }
        return out;
    };
    const auto seeded = recent(r);
    if (seeded.size() != 2 || seeded[0].first != 57616 || seeded[1].first != 57617 ||
        seeded[0].second.rfind("1 ", 0) != 0 || seeded[1].second.rfind("2 ", 0) != 0) {
        Fail("the File menu does not list the two recent files");
        for (const auto& [id, label] : seeded) std::printf("  | %d %s\n", id, label.c_str());
    } else {
        MoveTo(c.x + c.w / 2, c.y + c.h / 2);
        // The newest recent file is the first of the list.
        r = ChooseMenuItem(0, 57616);
        Sleep(300);
        SaveScreen("5-file-menu-recent.png");
        // The run is unattended: the message box goes to the program's
        // error output with its default answer, which the script reads.
        Key(XK_Return);
        const std::string kept = seeded[1].second.substr(2);
        r = WaitFor([&](const Report& r) {
            const auto now = recent(r);
            return now.size() == 1 && now[0].first == 57616 && now[0].second == "1 " + kept;
        }, "the missing recent file to leave the File menu");
        std::printf("recent files now: %s\n", kept.c_str());
    }

    // 11. Closing as a window manager does: the frame goes once no step runs.
    if (frame != 0) SendDeleteWindow(frame);
    XCloseDisplay(g_display);
    std::printf(g_failures == 0 ? "all steps held\n" : "%d steps failed\n", g_failures);
    return g_failures == 0 ? 0 : 1;
}
