// Where a box goes: centred over the window it belongs to while a box so
// placed lies wholly on the screen, else over the main window, else in the
// middle of the screen. Where a tool window first opens beside the main
// window, and where it first opens over it when there is no room beside.
#include <gtest/gtest.h>

#include <vector>

#include "platform/wx/MessageBoxes.h"

namespace {

TEST(BoxPlacement, OverItsOwnerOverTheMainWindowOrInTheMiddleOfTheScreen)
{
    const wxRect screen(0, 0, 1280, 1024);
    const wxRect main(128, 150, 1024, 720);  // centre (640, 510)
    const wxSize box(336, 146);
    const wxPoint overMain(640 - 168, 510 - 73);
    const struct {
        const char* name;
        wxRect owner, main, screen;
        wxSize box;
        wxPoint at;
    } cases[] = {
        {"a tool window on the screen", {384, 351, 520, 340}, main, screen, box, {644 - 168, 521 - 73}},
        {"the main window itself", main, main, screen, box, overMain},
        {"a tool window dragged mostly off to the top-left", {-350, -150, 520, 340}, main, screen, box, overMain},
        {"a tool window dragged mostly off to the bottom-right", {1100, 900, 520, 340}, main, screen, box, overMain},
        {"a box centred on the tool window would stick out", {-100, 100, 520, 340}, main, screen, box, overMain},
        {"a tool window hidden or not laid out", {}, main, screen, box, overMain},
        {"a tool window near the corner that still holds the box", {0, 0, 520, 340}, main, screen, box,
         {260 - 168, 170 - 73}},
        {"no main window either", {}, {}, screen, box, {640 - 168, 512 - 73}},
        {"a main window off the screen too", {-900, 0, 520, 340}, {-1000, -800, 900, 700}, screen, box,
         {640 - 168, 512 - 73}},
        {"the screen's usable part below a panel", {0, 0, 520, 340}, main, {0, 40, 1280, 984}, box,
         {260 - 168, 170 - 73}},
        {"a panel the box centred on the tool window would cover", {0, 0, 520, 200}, main, {0, 40, 1280, 984},
         box, overMain},
        {"a box larger than the screen", {0, 0, 520, 340}, main, screen, {1400, 1100}, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxPoint at = platform::BoxPosition(c.box, c.owner, c.main, c.screen);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

// A tool window's first place beside the main window: against its right
// edge and level with its top, brought back onto the screen's usable part as
// far as it would stick out.
TEST(BoxPlacement, BesideTheMainWindowsRightEdgeAndOnTheScreen)
{
    const wxRect screen(0, 0, 1280, 1024);
    const wxSize list(518, 350);
    const struct {
        const char* name;
        wxRect main, screen;
        wxSize window;
        wxPoint at;
    } cases[] = {
        {"room beside the main window", {0, 0, 640, 569}, screen, list, {640, 0}},
        {"room for a part of it: over the main window's right part",
         {0, 0, 1100, 700},
         screen,
         list,
         {762, 0}},
        {"a main window as large as the screen", screen, screen, list, {762, 0}},
        {"a main window low on the screen: the bottom stays on it",
         {100, 800, 400, 300},
         screen,
         list,
         {500, 674}},
        {"a main window dragged off to the left", {-600, 100, 500, 400}, screen, list, {0, 100}},
        {"a main window over a panel at the top", {0, 0, 640, 569}, {0, 40, 1280, 984}, list, {640, 40}},
        {"the second of two screens", {1300, 50, 640, 480}, {1280, 0, 1280, 1024}, list, {1940, 50}},
        {"a window larger than the screen", {0, 0, 640, 569}, screen, {1400, 1100}, {0, 0}},
        {"no main window: the middle of the screen", {}, screen, list, {381, 337}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxPoint at = platform::BesideRightEdge(c.window, c.main, c.screen);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

// With no room beside the main window the tool window stands over it: below
// its title bar and bars (their buttons stay in reach) and clear of the
// windows over it (the reduced map at the map's top-right corner), below
// them where the screen has room, else left of them.
TEST(BoxPlacement, OverTheMainWindowBelowItsBarsAndClearOfTheWindowsOverIt)
{
    const wxRect screen(0, 0, 1280, 1024), low(0, 0, 1280, 720);
    const wxSize list(518, 350);
    const int inside = 89;  // the main window's inside, below its title bar and bars
    const wxRect reduced(1140, 89, 140, 160);
    const struct {
        const char* name;
        wxRect main, screen;
        std::vector<wxRect> over;
        wxPoint at;
    } cases[] = {
        {"maximised, nothing over it", screen, screen, {}, {762, 89}},
        {"maximised, the reduced map at the map's top-right corner", screen, screen, {reduced}, {762, 249}},
        {"partly beside: over the main window's right part",
         {0, 0, 1100, 700},
         screen,
         {{960, 89, 140, 160}},
         {762, 249}},
        {"a window under the reduced map too", screen, screen, {reduced, {800, 249, 300, 100}}, {762, 349}},
        {"a window elsewhere on the main window", screen, screen, {{0, 89, 200, 200}}, {762, 89}},
        {"no room below the reduced map: left of it", low, low, {{1140, 89, 140, 400}}, {622, 89}},
        {"no room below or left of it: below the bars all the same",
         low,
         low,
         {{100, 89, 1180, 400}},
         {762, 89}},
        {"room beside the main window: beside it, level with its top",
         {0, 0, 640, 569},
         screen,
         {{500, 89, 140, 160}},
         {640, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxPoint at = platform::BesideRightEdge(list, c.main, c.screen, inside, c.over);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
    }
}

}  // namespace
