// Where a box goes: centred over the window it belongs to while a box so
// placed lies wholly on the screen, else over the main window, else in the
// middle of the screen.
#include <gtest/gtest.h>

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

}  // namespace
