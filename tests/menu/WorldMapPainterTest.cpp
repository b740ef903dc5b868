// The world map painter on the generated map and sprite sheet: each pixel it
// draws is compared with the sheet pixel that should have landed there, so
// the tests follow the art whatever it looks like.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataLibrary.h"
#include "menu/MenuView.h"
#include "menu/WorldMapPainter.h"
#include "support/FixtureLibrary.h"

namespace menutest {
namespace {

using namespace zrv;

// A pixel as the pictures' copies address it.
uint8_t Px(CDib& d, int x, int y)
{
    const int v = d.Surface().GetPixel(x, y);
    return v < 0 ? 0 : static_cast<uint8_t>(v);
}

class WorldMapPainterTest : public testing::Test {
protected:
    void SetUp() override
    {
        lib = zrvtest::FixtureLibrary();
        // Cities 0 and 1 lie within 2 pixels of each other; city 2 is far.
        cities = {{{400, 300, 0, 3, ""}, {401, 302, 1, 4, ""}, {900, 600, 2, 5, ""}}};
        lib.IWCityData = cities;
        lib.g_nMaxIWCity = 3;
        SetLib(&lib);
        const std::string stage = STAGE_DIR;
        ASSERT_TRUE(map.CreateFromPXS(nullptr, stage + "/Euromap2.PXS"));
        ASSERT_TRUE(sheet.CreateFromPXS(nullptr, stage + "/Eurofla2.PXS"));
        ASSERT_TRUE(target.Create(map.GetWidth(), map.GetHeight(), nullptr));
        ASSERT_TRUE(work.Create(map.GetWidth(), map.GetHeight(), nullptr));
        record = std::make_unique<CAMPAIGNSTRUCT>();
        std::memset(record.get(), 0, sizeof *record);
        record->dwWorldCity[0] = 3;
        record->dwWorldCity[1] = 4;
        record->dwWorldCity[2] = 5;
        record->dwWorldNation[3] = 1;  // dot row 1
        record->dwWorldNation[4] = 0;
        record->dwWorldNation[5] = 2;  // no dot
        painter.SetPictures(&target, &map, &work, &sheet);
        painter.SetCampaign(record.get());
        WorldMapPainter::ViewLink link;
        link.scroll = [this] { return scroll; };
        link.setScroll = [this](int x, int y) { scroll = {x, y}; };
        link.client = [] { return SizeI{640, 480}; };
        link.showCityPopup = [this](int city, int x, int y) {
            popups.push_back("show " + std::to_string(city) + " " + std::to_string(x) + " " + std::to_string(y));
        };
        link.hideCityPopup = [this] { popups.push_back("hide"); };
        link.closeCityPopup = [this] { popups.push_back("close"); };
        painter.SetView(std::move(link));
    }
    void TearDown() override { SetLib(nullptr); }

    // Whether the sheet rectangle (sx, sy, w, h) shows at (x, y) of the
    // target, its index 0 letting the map through.
    void ExpectSprite(int x, int y, int w, int h, int sx, int sy, const char* what)
    {
        int drawn = 0;
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                const uint8_t s = Px(sheet, sx + i, sy + j);
                const uint8_t want = s != 0 ? s : Px(map, x + i, y + j);
                ASSERT_EQ(Px(target, x + i, y + j), want) << what << " at " << i << "," << j;
                drawn += s != 0;
            }
        EXPECT_GT(drawn, 0) << what << ": the sheet's part is not empty";
    }
    // Whether the target shows the plain map in a rectangle.
    void ExpectMap(int x, int y, int w, int h, const char* what)
    {
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                ASSERT_EQ(Px(target, x + i, y + j), Px(map, x + i, y + j)) << what << " at " << i << "," << j;
    }
    // Whether rect of the target is shaded: the shade tile in phase with the
    // map's 16-pixel grid over the map.
    void ExpectShaded(int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const uint8_t s = Px(sheet, 4 + x % 16, 16 + y % 16);
                ASSERT_EQ(Px(target, x, y), s != 0 ? s : Px(map, x, y)) << x << "," << y;
            }
    }

    DataLibrary lib;
    std::array<IWCITYSTRUCT, 3> cities{};
    CDib map, sheet, target, work;
    std::unique_ptr<CAMPAIGNSTRUCT> record;
    WorldMapPainter painter;
    PointI scroll{0, 0};
    std::vector<std::string> popups;
};

TEST_F(WorldMapPainterTest, CitiesGetPoleFlagAndDotOnlyWhileTheirFlagsAreShown)
{
    painter.SetFlags(kSceneCityFlags);
    painter.Paint(false);
    // City 2 (owner 5, value 2): pole (its right column lies under the
    // flag), flag, no dot.
    ExpectSprite(900 - 2, 600 - 31, 3, 32, 0, 0, "pole");
    ExpectSprite(900 + 1, 600 - 30, 20, 17, 0, 32 + 17 * 5, "flag 5");
    ExpectMap(900 + 2, 600 + 1, 2, 3, "no dot");

    painter.SetFlags(0);
    painter.Paint(false);
    ExpectMap(900 - 2, 600 - 31, 24, 31, "no pole or flag");
    // City 0 (owner 3, value 1, kind 0) keeps its dot of row 1.
    // (its lower rows lie under city 1's dot)
    ExpectSprite(400, 300, 4, 2, sheet.GetWidth() - 4, 4 * 1 + 8 * 0, "dot");

    // A set bit of the flag-display mask hides that owner's flags.
    record->byReserved4C[0] = 1u << 5;
    painter.SetFlags(kSceneCityFlags);
    painter.Paint(false);
    ExpectMap(900 - 2, 600 - 31, 24, 31, "hidden flag");
}

TEST_F(WorldMapPainterTest, AnOwnerOf58OrMoreDrawsNothingAtThatCity)
{
    record->dwWorldCity[2] = 58;
    painter.SetFlags(kSceneCityFlags);
    painter.Paint(false);
    ExpectMap(900 - 2, 600 - 31, 24, 36, "city 2");
}

TEST_F(WorldMapPainterTest, TheSouthernAndWesternCityIsDrawnLast)
{
    // City 1 lies 2 rows lower: its pole stands over city 0's flag.
    painter.SetFlags(kSceneCityFlags);
    painter.Paint(false);
    int over = 0;
    for (int j = 0; j < 17; ++j)
        for (int i = 0; i < 4; ++i)
            if (const uint8_t s = Px(sheet, i, 1 + j); s != 0) {
                EXPECT_EQ(Px(target, 399 + i, 272 + j), s);
                ++over;
            }
    EXPECT_GT(over, 0);
}

TEST_F(WorldMapPainterTest, AFrameWithoutLeftShadesTheWholeMapAndStripsKeepOnePhase)
{
    const int32_t whole[4] = {-1, 0, 0, 0};
    painter.SetFlags(0);
    painter.ShowFrame(whole);
    painter.Paint(false);
    ExpectShaded(0, 0, 200, 100);
    ExpectShaded(map.GetWidth() - 40, map.GetHeight() - 40, map.GetWidth(), map.GetHeight());

    // A frame at odd coordinates: the four strips around it line up.
    const int32_t rect[4] = {37, 21, 301, 203};
    painter.ShowFrame(rect);
    painter.Paint(false);
    ExpectShaded(0, 0, 400, 21);
    ExpectShaded(0, 21, 37, 203);
    ExpectShaded(301, 21, 400, 203);
    ExpectShaded(0, 203, 400, 260);
    ExpectMap(37, 21, 264, 182, "inside the frame");
}

TEST_F(WorldMapPainterTest, RisingFlagsStandAfter28PaintingsAndSinkingOnesGoAfterPassing27)
{
    painter.SetFlags(0);
    painter.RaiseFlag(0, 500, 400, 7);
    int paintings = 0;
    while (painter.SlotAt(0).kind == WorldMapPainter::kRising && paintings < 100) {
        painter.Paint(false);
        ++paintings;
    }
    EXPECT_EQ(paintings, 28);
    EXPECT_EQ(painter.SlotAt(0).kind, WorldMapPainter::kStanding);
    EXPECT_FALSE(painter.Paint(false));
    ExpectSprite(500 + 1, 400 - 30, 20, 17, 0, 32 + 17 * 7, "standing flag");

    painter.SinkFlag(0);
    paintings = 0;
    while (painter.SlotAt(0).kind == WorldMapPainter::kSinking && paintings < 100) {
        EXPECT_TRUE(painter.Paint(false));
        ++paintings;
    }
    EXPECT_EQ(paintings, 27);
    EXPECT_EQ(painter.SlotAt(0).kind, WorldMapPainter::kEmpty);
    painter.Paint(false);
    ExpectMap(500 - 2, 400 - 31, 24, 32, "sunk flag");
}

TEST_F(WorldMapPainterTest, ASkipCompletesEveryAnimation)
{
    painter.SetFlags(0);
    painter.StandFlag(0, 300, 300, 1);
    painter.SinkFlag(0);
    painter.RaiseFlag(1, 600, 500, 2);
    EXPECT_FALSE(painter.Paint(true));
    EXPECT_EQ(painter.SlotAt(0).kind, WorldMapPainter::kEmpty);
    EXPECT_EQ(painter.SlotAt(1).kind, WorldMapPainter::kStanding);
    ExpectSprite(600 + 1, 500 - 30, 20, 17, 0, 32 + 17 * 2, "raised flag");
}

TEST_F(WorldMapPainterTest, MarkersAndTheDotTrailGoIntoTheWorkPicture)
{
    painter.SetFlags(0);
    painter.Paint(false);
    painter.Prerender();
    painter.MarkScenario(700, 500, 1);
    ASSERT_TRUE(painter.StartDot(100, 100, 130, 100));
    int ticks = 0;
    while (!painter.DotStep(false) && ticks < 10) ++ticks;
    EXPECT_EQ(ticks, 2);  // 10 pixels a tick: arrives on the third
    painter.Paint(false);
    ExpectSprite(700 - 3, 500 - 3, 6, 6, 10, 0, "marker of result 1");
    for (int x : {110, 120, 130}) ExpectSprite(x - 1, 99, 3, 3, 10, 6, "dot");
    // Hiding the summary's frame keeps them; going back to the live map does not.
    painter.HideFrame(false);
    painter.Paint(false);
    ExpectSprite(700 - 3, 500 - 3, 6, 6, 10, 0, "marker after the frame");
    painter.HideFrame(true);
    painter.Paint(false);
    ExpectMap(700 - 3, 500 - 3, 6, 6, "live map");
}

TEST_F(WorldMapPainterTest, SmoothScrollsMoveTenPixelsATickAndSnapAndCentresStayOnTheMap)
{
    // From (0, 0) to the scroll position (35, 0): 10, 20, 30, then 35.
    ASSERT_TRUE(painter.StartScroll(35 + 320, 240));
    std::vector<int> xs;
    for (bool done = false; !done && xs.size() < 10;) {
        done = painter.ScrollStep(false);
        xs.push_back(scroll.x);
        EXPECT_EQ(scroll.y, 0);
    }
    EXPECT_EQ(xs, (std::vector<int>{10, 20, 30, 35}));
    EXPECT_FALSE(painter.StartScroll(35 + 320, 240)) << "already there";

    // A diagonal move goes along the angle: both axes arrive together.
    scroll = {0, 0};
    ASSERT_TRUE(painter.StartScroll(30 + 320, 40 + 240));
    EXPECT_FALSE(painter.ScrollStep(false));
    EXPECT_EQ(scroll, (PointI{6, 8}));
    int ticks = 1;
    while (!painter.ScrollStep(false) && ticks < 10) ++ticks;
    EXPECT_EQ(ticks + 1, 5);
    EXPECT_EQ(scroll, (PointI{30, 40}));

    // A skip arrives at once.
    ASSERT_TRUE(painter.StartScroll(1000, 700));
    EXPECT_TRUE(painter.ScrollStep(true));
    EXPECT_EQ(scroll, (PointI{1000 - 320, 700 - 240}));

    // Centring keeps the view on the map, targets of a scroll as well.
    const int maxX = map.GetWidth() - 640, maxY = map.GetHeight() - 480;
    struct Case {
        int x, y;
        bool convert;
        PointI expected;
    };
    const Case cases[] = {
        {0, 0, true, {0, 0}},
        {100000, 100000, true, {maxX, maxY}},
        {1000, 500, true, {680, 260}},
        {-5, 7, false, {0, 7}},
        {maxX + 1, maxY, false, {maxX, maxY}},
    };
    for (const Case& c : cases) {
        painter.Centre(c.x, c.y, c.convert);
        EXPECT_EQ(scroll, c.expected) << c.x << "," << c.y;
    }
    scroll = {0, 0};
    ASSERT_TRUE(painter.StartScroll(100000, -100));
    EXPECT_TRUE(painter.ScrollStep(true));
    EXPECT_EQ(scroll, (PointI{maxX, 0}));
}

TEST_F(WorldMapPainterTest, TheFlagsPictureGivesEachFlagIdItsBand)
{
    CDib flags;
    ASSERT_TRUE(flags.CreateFromPXS(nullptr, std::string(STAGE_DIR) + "/flags.pxs"));
    CDib dst;
    ASSERT_TRUE(dst.Create(64, 32, nullptr));
    dst.ClearBits(0);
    WorldMapPainter::DrawFlag(&flags, &dst, 5, 6, 3);
    int same = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 21; ++x) {
            const uint8_t s = Px(flags, x, (3 + 8) * 16 + y);
            if (s != 0) {
                EXPECT_EQ(Px(dst, 5 + x, 6 + y), s);
                ++same;
            }
        }
    EXPECT_GT(same, 0);
    // A band beyond the sheet is not copied.
    dst.ClearBits(0);
    WorldMapPainter::DrawFlag(&flags, &dst, 0, 0, flags.GetHeight() / 16);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(Px(dst, x, y), 0);
}

TEST_F(WorldMapPainterTest, HoverTakesTheEarlierOfTwoNearCitiesAndTellsThePopupOfChanges)
{
    scroll = {100, 50};
    painter.Hover(402, 301);  // within 2 of cities 0 and 1
    painter.Hover(401, 302);  // still city 0: no change
    painter.Hover(403, 304);  // city 1 only
    painter.Hover(800, 800);  // none
    painter.Hover(801, 801);
    EXPECT_EQ(popups, (std::vector<std::string>{"show 0 300 250", "show 1 301 252", "hide"}));
    EXPECT_EQ(painter.HoveredCity(), -1);

    painter.Hover(900, 602);
    popups.clear();
    painter.SetupForScenario(-1);
    EXPECT_EQ(painter.HoveredCity(), -1);
    painter.ShowPicture("", "");
    EXPECT_EQ(popups, (std::vector<std::string>{"hide", "close"}));
}

TEST(PopupForUnit, ThePopupShowingTheUnitWinsOverAnEarlierFreeOne)
{
    int a = 0, b = 0, c = 0;
    struct Case {
        std::array<const void*, 4> shown;
        const void* unit;
        int expected;
    };
    const Case cases[] = {
        {{nullptr, &a, &b, nullptr}, &b, -4},   // popup 2 shows it
        {{nullptr, &a, &b, nullptr}, &c, 0},    // first free
        {{&a, &b, nullptr, nullptr}, &c, 2},
        {{&a, &b, &c, &a}, &c, -4},
        {{&a, &b, &a, &b}, &c, -1},             // none free
    };
    for (const Case& k : cases) EXPECT_EQ(PopupForUnit(k.shown, k.unit), k.expected);
}

}  // namespace
}  // namespace menutest
