// Whether a window may stand again at the place kept for it from an earlier
// run: its corner on a screen, smaller than that screen, at least its own
// minimum size.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "foundation/KeptPlace.h"

namespace {

using zrv::KeptPlace;
using zrv::KeptPlaceFits;
using zrv::KeptPlaceFromEdges;

TEST(KeptPlace, OnlyAPlaceTheWindowCanTakeOnTheseScreens)
{
    const std::vector<platform::Rect> one = {{0, 0, 1280, 1024}};
    // A larger screen to the right of the first; a smaller one below it.
    const std::vector<platform::Rect> two = {{0, 0, 1280, 1024}, {1280, 0, 3200, 1080}};
    const std::vector<platform::Rect> stacked = {{0, 0, 1280, 1024}, {0, 1024, 800, 1624}};
    const struct {
        const char* name;
        KeptPlace kept;
        std::vector<platform::Rect> screens;
        bool fits;
    } cases[] = {
        {"inside the screen", {100, 80, 860, 700}, one, true},
        {"the screen's top-left corner", {0, 0, 942, 705}, one, true},
        {"the bottom-right corner, running over the edges", {1279, 1023, 518, 350}, one, true},
        {"as wide as the screen", {0, 0, 1280, 700}, one, false},
        {"larger than the screen", KeptPlaceFromEdges(100, 100, 100000, 100000), one, false},
        {"left of every screen", {-10, 100, 518, 350}, one, false},
        {"above every screen", {100, -1, 518, 350}, one, false},
        {"from a wider screen: beyond this one's right edge", KeptPlaceFromEdges(1400, 100, 1918, 450), one, false},
        {"the same on a desktop of two screens side by side", KeptPlaceFromEdges(1400, 100, 1918, 450), two,
         true},
        {"wider than the first screen, on the larger second", {1300, 0, 1500, 700}, two, true},
        {"in the gap beside the smaller screen", {900, 1100, 300, 300}, stacked, false},
        {"larger than the smaller screen it starts on", {0, 1100, 900, 400}, stacked, false},
        {"no screen at all", {100, 80, 860, 700}, {}, false},
        {"zero size", KeptPlaceFromEdges(100, 100, 100, 100), one, false},
        {"1 x 1", KeptPlaceFromEdges(100, 100, 101, 101), one, false},
        {"edges the wrong way round", KeptPlaceFromEdges(600, 400, 100, 100), one, false},
        {"below the minimum width", {100, 100, 55, 400}, one, false},
        {"below the minimum height", {100, 100, 400, 216}, one, false},
        {"the minimum size itself", {100, 100, 56, 217}, one, true},
        // Edges saturated by a damaged file: their differences do not wrap.
        {"edges at the ends of the numbers", KeptPlaceFromEdges(INT_MIN, INT_MIN, INT_MAX, INT_MAX), one, false},
        {"a corner at the largest number", KeptPlaceFromEdges(INT_MAX, 0, INT_MIN, 100), one, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeptPlaceFits(c.kept, 56, 217, c.screens), c.fits);
    }
}

// A window with no minimum of its own is still no window at 0 x 0.
TEST(KeptPlace, NeverAnEmptyWindow)
{
    const std::vector<platform::Rect> one = {{0, 0, 1024, 768}};
    EXPECT_FALSE(KeptPlaceFits({10, 20, 0, 600}, 0, 0, one));
    EXPECT_FALSE(KeptPlaceFits({10, 20, 800, -600}, 0, 0, one));
    EXPECT_TRUE(KeptPlaceFits({10, 20, 1, 1}, 0, 0, one));
}

}  // namespace
