// The view's layout, marks, geometry helpers, scrolling, profile values and
// terrain sets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "view/ViewFixture.h"

namespace viewtest {
namespace {

// A window that records what the view asks of it.
struct FakeWindow : ViewWindow {
    // Posted callbacks are only stored; a test runs them by hand, as a message loop would.
    std::vector<std::function<void()>> posted;
    // Every requested pointer position is recorded, and the warp always reports success.
    std::vector<PointI> warps;
    int invalidated = 0;
    // Only the number of invalidations is counted; the rectangle is ignored.
    void Invalidate(const platform::Rect*) override { ++invalidated; }
    bool WarpPointer(PointI p) override
    {
        warps.push_back(p);
        return true;
    }
    void Post(std::function<void()> f) override { posted.push_back(std::move(f)); }
};

// Records the id of each command the view sends to the frame, in order.
struct FakeFrame : ViewFrameSink {
    std::vector<int> commands;
    void SendCommand(int id) override { commands.push_back(id); }
};

using ViewStateTest = ViewTest;

// The library stores k + 1 in every entry of colour set k, so a palette entry shows which set was
// chosen. Snow (+4) needs both weather and snow season. Dusk, dark night and moonlit night give 1,
// 2 and 3 only when day/night is on. A time of day outside 0–2 counts as day. Snow with a moonlit
// night gives 4 + 3 = 7.
TEST_F(ViewStateTest, TerrainPaletteBySnowAndTimeOfDay)
{
    struct Case {
        const char* name;
        uint32_t flags;
        int dayNight, light, k;
    };
    const uint32_t snow = kStateWeather | kStateSnowSeason;
    const Case cases[] = {
        {"plain day", 0, 0, 0, 0},
        {"day/night off ignores the night", kStateWeather, 2, 1, 0},
        {"snow without day/night", snow, 2, 1, 4},
        {"snow season without weather", kStateSnowSeason, 0, 0, 0},
        {"dusk", kStateDayNight, 1, 0, 1},
        {"dark night", kStateDayNight, 2, 0, 2},
        {"moonlit night", kStateDayNight, 2, 1, 3},
        {"snow and moonlit night", snow | kStateDayNight, 2, 1, 7},
        {"moon by day changes nothing", snow | kStateDayNight, 0, 1, 4},
        {"damaged time of day counts as day", snow | kStateDayNight, 9, 1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GAMEDATASTRUCT& g = doc->m_GameData;
        g.dwStateFlag = c.flags;
        g.nDayNight = c.dayNight;
        g.nLight = c.light;
        view->SelectTerrainColours();
        const RgbQuad* pal = view->GetPalette()->GetColorTable();
        const RgbQuad* buf = view->GetDib()->GetColorTable();
        // Both the palette and the buffer's colour table take the set at entries 98, 140 and 179.
        // Entry 97 must not take it, so the terrain colours start above 97.
        for (int e : {98, 140, 179}) {
            EXPECT_EQ(pal[e].rgbRed, c.k + 1) << e;
            EXPECT_EQ(buf[e].rgbGreen, c.k + 1) << e;
        }
        EXPECT_NE(pal[97].rgbRed, c.k + 1);
    }
}

// The season file is `terrain0.pxs` with the 32-bit field at byte 4 raised by 42 and 56×42 bytes
// of value 7 appended, so its size no longer matches the lower part.
class TerrainSetTest : public ViewTest {
protected:
    void SetUp() override
    {
        // A program folder of its own: the stage's pictures and a season
        // file of the wrong size.
        dir = std::filesystem::temp_directory_path() / ("velmorath-view-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        for (auto& e : std::filesystem::directory_iterator(StageFolder()))
            if (e.path().extension() == ".pxs" || e.path().extension() == ".PLB")
                std::filesystem::create_symlink(e.path(), dir / e.path().filename());
        // The symlink is removed before writing; writing through it would overwrite the shared
        // stage file.
        std::filesystem::remove(dir / "terrain3.pxs");
        std::ifstream in(StageFolder() + "/terrain0.pxs", std::ios::binary);
        std::vector<char> data((std::istreambuf_iterator<char>(in)), {});
        uint32_t h = 0;
        std::memcpy(&h, data.data() + 4, 4);
        h += 42;
        std::memcpy(data.data() + 4, &h, 4);
        data.resize(data.size() + 56 * 42, 7);
        std::ofstream(dir / "terrain3.pxs", std::ios::binary)
            .write(data.data(), std::streamsize(data.size()));
        ViewTest::SetUp();
        // This comes after the base `SetUp`, which points the program folder at the stage folder.
        platform::SetProgramFolder(dir.string());
    }
    void TearDown() override
    {
        ViewTest::TearDown();
        // `remove_all` deletes the symlinks themselves, not the stage files they point at.
        std::filesystem::remove_all(dir);
    }
    std::filesystem::path dir;
};

// Bits are stored bottom-up: surface row 10 is byte row bottom − 10. A failed load (set 3, wrong
// size) shows a box and leaves both the set number and every byte unchanged. Set 0 restores the
// original bits exactly.
TEST_F(TerrainSetTest, SeasonSetReplacesTheLowerPartOnlyWhenItHasItsSize)
{
    ASSERT_GT(view->TerrainPartHeight(), 0);
    CDib* store = view->m_pTerrainDib.get();
    const int bottom = store->GetHeight() - 1;
    std::vector<uint8_t> before(store->GetBits(), store->GetBits() + store->GetStride() * store->GetHeight());

    EXPECT_TRUE(view->LoadTerrainSet(1));
    EXPECT_EQ(view->m_nTerrainSet, 1);
    // The upper part ("terrain.pxs") is untouched.
    EXPECT_EQ(store->Surface().GetPixel(10, 10), before[size_t(bottom - 10) * store->GetStride() + 10]);

    std::vector<uint8_t> set1(store->GetBits(), store->GetBits() + store->GetStride() * store->GetHeight());
    dialogs.Clear();
    EXPECT_FALSE(view->LoadTerrainSet(3));
    EXPECT_EQ(view->m_nTerrainSet, 1);
    EXPECT_FALSE(dialogs.Boxes().empty());
    EXPECT_TRUE(std::equal(set1.begin(), set1.end(), store->GetBits()));
    EXPECT_FALSE(view->LoadTerrainSet(4));
    EXPECT_TRUE(view->LoadTerrainSet(0));
    EXPECT_TRUE(std::equal(before.begin(), before.end(), store->GetBits()));
}

TEST_F(ViewStateTest, PixelToCellShiftsOddRowsHalfACell)
{
    // As the expectations read it, the rectangle is first row 35, first column 40. Odd rows are
    // shifted 28 pixels right, so pixel (0, 0) falls in column 39's right half at offset (28, 0).
    view->m_rcMapHexes = {35, 40, 96, 96};  // odd first row
    PointI off;
    EXPECT_EQ(view->PixelToCell(0, 0, &off), MakeHex(35, 39));
    EXPECT_EQ(off, (PointI{28, 0}));
    EXPECT_EQ(view->PixelToCell(30, 5, &off), MakeHex(35, 40));
    EXPECT_EQ(off, (PointI{2, 5}));
    // Pixel y 45 is in row 36, an even and unshifted row, at offset 45 − 42 = 3.
    EXPECT_EQ(view->PixelToCell(30, 45, &off), MakeHex(36, 40));  // even row below
    EXPECT_EQ(off, (PointI{30, 3}));
}

TEST_F(ViewStateTest, CentringClampsAndKeepsANarrowMapAtZero)
{
    ShowMap(560, 420, {0, 0}, {36, 35, 96, 96});
    const MapHexRect& m = view->m_rcMapHexes;
    // The largest scroll is the map size less the client: the rectangle is 61×61 hexes, so maxX =
    // 61×56+28−560 = 2884.
    const int maxX = m.Columns() * 56 + 28 - 560, maxY = m.Rows() * 42 + 14 - 420;
    struct Case {
        const char* name;
        HEXINDEX hex;
        int result;
        PointI scroll;
    };
    const Case cases[] = {
        {"first hex", MakeHex(36, 35), 1, {0, 0}},
        {"last hex", MakeHex(96, 96), 1, {maxX, maxY}},
        {"middle", MakeHex(50, 50), 1, {(50 - 35) * 56 + 28 - 280, (50 - 36) * 42 + 28 - 210}},
        {"outside the rectangle", MakeHex(30, 50), 0, {(50 - 35) * 56 + 28 - 280, (50 - 36) * 42 + 28 - 210}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view->CenterOnHex(c.hex), c.result);
        EXPECT_EQ(view->GetScrollPosition(), c.scroll);
        EXPECT_FALSE(view->m_dwState & kViewPendingScroll);
    }
    // A map narrower than the window keeps x at 0.
    ShowMap(560, 420, {0, 0}, {36, 35, 96, 40});
    EXPECT_EQ(view->CenterOnHex(MakeHex(80, 40)), 1);
    EXPECT_EQ(view->GetScrollPosition().x, 0);
    EXPECT_GT(view->GetScrollPosition().y, 0);
}

TEST_F(ViewStateTest, HexToCellFindsVisibleCellsOnly)
{
    // A scroll of five cells each way makes row 41, column 40 the first whole cell at window (28,
    // 0); row 41 is odd and so shifted 28.
    ShowMap(560, 420, {56 * 5, 42 * 5}, {36, 35, 96, 96});
    const HEXINDEX first = MakeHex(41, 40);
    ASSERT_TRUE(view->HexToCell(first, false));
    EXPECT_EQ(view->m_ptCell, ExpectedCell(first));
    // The half hex west of it starts the row: partly visible.
    EXPECT_FALSE(view->HexToCell(MakeHex(41, 39), false));
    EXPECT_TRUE(view->HexToCell(MakeHex(41, 39), true));
    // Left of a row's first cell: never reached, even when close.
    EXPECT_FALSE(view->HexToCell(MakeHex(42, 39), true));
    EXPECT_FALSE(view->HexToCell(MakeHex(40, 41), true));  // above
    // Partly outside on the right: only with bPartial.
    const HEXINDEX right = MakeHex(41, 49);
    EXPECT_FALSE(view->HexToCell(right, false));
    EXPECT_TRUE(view->HexToCell(right, true));
    EXPECT_EQ(view->m_ptCell, ExpectedCell(right));
    // Window pixels here: column 49 of odd row 41 spans 532–587 and crosses the 560 edge, while
    // column 50 starts at 588, wholly outside.
    EXPECT_FALSE(view->HexToCell(MakeHex(41, 50), true));
    // In even row 42, column 49 spans 504–559 and fits exactly.
    EXPECT_TRUE(view->HexToCell(MakeHex(42, 49), false));
}

TEST_F(ViewStateTest, RedrawIfVisibleCentresAndRefusesAfterACloseRequest)
{
    ShowMap(560, 420, {0, 0}, {36, 35, 96, 96});
    // With centring on, a hex inside the rectangle but outside the window scrolls into view and
    // returns 1.
    EXPECT_EQ(view->RedrawHexIfVisible(MakeHex(70, 70), true), 1);
    EXPECT_EQ(view->m_ptCell, ExpectedCell(MakeHex(70, 70)));
    EXPECT_NE(view->GetScrollPosition(), (PointI{0, 0}));
    EXPECT_EQ(view->RedrawHexIfVisible(MakeHex(20, 20), true), 0);
    view->m_dwState |= kViewCloseRequested;
    // Once a close is requested, even a hex inside the map returns 0.
    EXPECT_EQ(view->RedrawHexIfVisible(MakeHex(70, 70), true), 0);
}

TEST_F(ViewStateTest, MarksKeepAndRanges)
{
    const HEXINDEX a = MakeHex(40, 40), b = MakeHex(41, 41), c = MakeHex(42, 42);
    view->MarkSourceAndTarget(a, b);
    EXPECT_EQ(view->m_dwHexMarkView[a], 1u);
    EXPECT_EQ(view->m_dwHexMarkView[b], 2u);
    view->m_nCandidateHex[0] = a;
    view->m_nCandidateHex[1] = c;
    view->m_nCandidateHex[2] = -1;
    // `true` ORs 4 into each listed hex up to the −1 end and leaves the others, so a becomes 1|4 =
    // 5 and b stays 2.
    view->MarkHexList(4, true);
    EXPECT_EQ(view->m_dwHexMarkView[a], 5u);
    EXPECT_EQ(view->m_dwHexMarkView[b], 2u);
    EXPECT_EQ(view->m_dwHexMarkView[c], 4u);
    // `false` clears the marks first, so b drops to 0 while a gets 4.
    view->MarkHexList(4, false);
    EXPECT_EQ(view->m_dwHexMarkView[a], 4u);
    EXPECT_EQ(view->m_dwHexMarkView[b], 0u);

    // Every hex starts with `0xC0000000`; in the expectations those hexes get no mark. A zero move
    // value gives 1, the second move value gives 2, the work bit gives 4, and the selected unit's
    // own hex gets 1.
    for (auto& v : doc->m_dwHexMove) v = 0xC0000000u;
    doc->m_dwHexMove[a] = 0;
    doc->m_dwHexMove[b] = 0x08000000u;
    doc->m_dwHexWork1[c] = 0x00020000u;
    UNITSTRUCT unit{};
    unit.nHex = MakeHex(50, 50);
    view->m_pSelUnit = &unit;
    view->MarkMoveRange();
    EXPECT_EQ(view->m_dwHexMarkView[a], 1u);
    EXPECT_EQ(view->m_dwHexMarkView[b], 2u);
    EXPECT_EQ(view->m_dwHexMarkView[c], 4u);
    EXPECT_EQ(view->m_dwHexMarkView[unit.nHex], 1u);
    EXPECT_EQ(view->m_dwHexMarkView[MakeHex(60, 60)], 0u);
    view->ClearHexMarks(false);
    EXPECT_EQ(view->m_dwHexMarkView[a], 0u);
}

TEST_F(ViewStateTest, MoveModeMarksTheRangeAndOwnersTurnEnemyOnlyWhenThereIsOne)
{
    for (auto& v : doc->m_dwHexMove) v = 0xC0000000u;
    UNITSTRUCT unit{};
    unit.nHex = MakeHex(50, 50);
    // `0x800` is the same bit the command-bar test below uses as one of its three bars.
    view->m_dwState = 0x800;
    view->BeginMoveMode(&unit);
    EXPECT_EQ(view->m_nCmdMode, 4);
    EXPECT_EQ(view->m_pSelUnit, &unit);
    // The bit kept the unit while the bars closed; their closing ended it.
    EXPECT_FALSE(view->m_dwState & kViewOrderEntry);
    EXPECT_EQ(view->m_dwHexMarkView[unit.nHex], 1u);

    COUNTRYSTRUCT& cur = doc->m_GameData.Country[0];
    cur.nSide = 0;
    const HEXINDEX hex = MakeHex(45, 45);
    doc->m_dwHexCell[hex] = kCity;  // no owner
    view->MakeHexOwnerEnemy(hex);
    // `ChangeCountrySide` is reached only with a current country and an owned hex; each earlier
    // attempt leaves the count at 0.
    EXPECT_EQ(seam.Calls(DocSeam::ChangeCountrySide), 0);  // no current country
    view->SetCurrentCountry(0, &cur);
    view->MakeHexOwnerEnemy(hex);
    EXPECT_EQ(seam.Calls(DocSeam::ChangeCountrySide), 0);  // unowned
    doc->m_dwHexCell[hex] = WithOwner(kCity, 2);
    view->MakeHexOwnerEnemy(hex);
    EXPECT_EQ(seam.Calls(DocSeam::ChangeCountrySide), 1);
}

TEST_F(ViewStateTest, CentreOnUnitGoesToTheOutermostCarrier)
{
    ShowMap(560, 420, {0, 0}, {36, 35, 96, 96});
    COUNTRYSTRUCT& c = doc->m_GameData.Country[2];
    UNITSTRUCT& ship = c.Unit[3];
    ship.dwFlag = kUnitInUse;
    ship.nHex = MakeHex(70, 60);
    ship.dwCargo = MakeCargo(kNoCarrier, 1);
    UNITSTRUCT& plane = c.Unit[9];
    plane.dwFlag = kUnitInUse | kUnitCarried;
    plane.refSelf = MakeUnitRef(2, 9);
    plane.nHex = MakeHex(40, 40);  // stale: the carrier's hex counts
    plane.dwCargo = MakeCargo(3, 0);
    // The plane's cargo names unit 3 of its own country, the ship, whose cargo has no carrier, so
    // the ship's hex is returned.
    EXPECT_EQ(view->CenterOnUnit(plane), ship.nHex);
    plane.dwFlag |= 0x00400000u;  // the carry-over pool is not on the map
    plane.dwFlag &= ~kUnitCarried;
    // −1 means there is no map hex to centre on.
    EXPECT_EQ(view->CenterOnUnit(plane), -1);
}

TEST_F(ViewStateTest, CapitalAndCommandBars)
{
    FakeWindow window;
    view->SetWindow(&window);
    ShowMap(560, 420, {0, 0}, {36, 35, 96, 96});
    // Without a current country nothing happens: 0 is returned and the pointer is not moved.
    EXPECT_EQ(view->GoToCapital(nullptr), 0);  // no current country
    EXPECT_TRUE(window.warps.empty());
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    c.dwFlag = kCountryPresent;
    c.nCapital = MakeHex(61, 60);
    doc->SetCurrentCountry(0);
    EXPECT_EQ(view->GoToCapital(nullptr), 1);
    ASSERT_EQ(window.warps.size(), 1u);
    const PointI s = view->GetScrollPosition();
    // The pointer goes to the capital's centre in window pixels: row 61 is odd, so it adds 28 for
    // the shift and 28 for half a cell.
    EXPECT_EQ(window.warps[0], (PointI{(60 - 35) * 56 + 28 - s.x + 28, (61 - 36) * 42 + 28 - s.y}));

    FakeFrame frame;
    view->SetFrameSink(&frame);
    view->m_dwState = kViewClosingBars | kViewOrderEntry | kViewHumanPhase;
    // With `kViewClosingBars` set, no command is sent; the call only clears its own bits and
    // leaves `kViewHumanPhase`.
    view->CloseCommandBars(false);
    EXPECT_TRUE(frame.commands.empty());
    EXPECT_EQ(view->m_dwState, kViewHumanPhase);
    view->m_dwState = 0x800 | 0x100 | 0x200;
    view->CloseCommandBars(true);
    // Each of the three bar bits set above yields one command, in this order.
    EXPECT_EQ(frame.commands, (std::vector<int>{32820, 32835, 32842}));
    view->SetWindow(nullptr);
}

TEST_F(ViewStateTest, ScrollingByLinesPagesAndNotWhileBusy)
{
    ShowMap(560, 420, {0, 0}, {36, 35, 96, 96});
    view->OnScroll(0, ScrollCode::LineDown);
    view->OnScroll(1, ScrollCode::LineDown);
    // One line is one cell step: 56 across and 42 down.
    EXPECT_EQ(view->GetScrollPosition(), (PointI{56, 42}));
    view->OnScroll(0, ScrollCode::PageDown);
    view->OnScroll(1, ScrollCode::PageDown);
    // One page is the client size: 560 across and 420 down.
    EXPECT_EQ(view->GetScrollPosition(), (PointI{56 + 560, 42 + 420}));
    view->OnScroll(0, ScrollCode::LineUp);
    EXPECT_EQ(view->GetScrollPosition().x, 560);
    view->OnScroll(0, ScrollCode::Top);
    view->OnScroll(1, ScrollCode::Bottom);
    const MapHexRect& m = view->m_rcMapHexes;
    // Bottom is the map height less the client: 61×42+14−420.
    EXPECT_EQ(view->GetScrollPosition(), (PointI{0, m.Rows() * 42 + 14 - 420}));
    view->OnScroll(1, ScrollCode::ThumbTrack, 100);
    EXPECT_EQ(view->GetScrollPosition().y, 100);
    view->m_dwState |= kViewBusy;
    view->OnScroll(1, ScrollCode::LineDown);
    // While busy, scroll requests are ignored.
    EXPECT_EQ(view->GetScrollPosition().y, 100);
    // An axis without a range does not move.
    view->m_dwState &= ~kViewBusy;
    ShowMap(560, 420, {0, 0}, {36, 35, 96, 40});
    view->OnScroll(0, ScrollCode::LineDown);
    EXPECT_EQ(view->GetScrollPosition().x, 0);
    // The render follows the scroll: the buffer shows the new position.
    EXPECT_EQ(view->OnMciNotify(0x1234), 1);
}

TEST_F(ViewStateTest, StartCommandRunsOnceAfterTheLoopStarts)
{
    FakeWindow window;
    int runs = 0;
    view->SetWindow(&window);
    view->SetStartupCommand([&] { ++runs; });
    // The startup command is posted to the window rather than run, so nothing happens until the
    // posted callback is called.
    view->OnInitialUpdate();
    EXPECT_EQ(runs, 0);
    ASSERT_EQ(window.posted.size(), 1u);
    window.posted[0]();
    EXPECT_EQ(runs, 1);
    view->SetWindow(nullptr);
}

// A game of another map, started or loaded in the running program: once the
// document has fixed it up, its units stand on the view's map and are drawn
// there, and the map has the new area's size.
TEST_F(ViewStateTest, TheUnitsOfAGameOfAnotherMapStandOnTheViewsMap)
{
    // The first start sets the view's rectangle from this small area, so the unit placed later at
    // row 90, column 100 lies outside it.
    doc->m_rcMapArea = {40, 40, 60, 60};
    view->OnStartupCommand();
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    c.dwFlag = kCountryPresent;
    UNITSTRUCT& u = c.Unit[0];
    u.dwFlag = kUnitInUse;
    u.nArms = zrvtest::kFixtureTank;
    u.nStrength = 5;
    u.nHex = MakeHex(90, 100);
    doc->m_rcMapArea = {80, 70, 120, 110};  // first column, first row, last column, last row
    doc->RebuildUnitMap();
    ASSERT_EQ(view->IsUnitInMapBounds(u), 0);
    // The fix-up copies the document's new area into the view's rectangle and rebuilds the unit
    // codes. The map becomes 41×41 hexes: 2324 by 1736 pixels.
    ASSERT_EQ(doc->FixUpAfterLoad(), 1);
    EXPECT_EQ(view->m_rcMapHexes.firstColumn, 80);
    EXPECT_EQ(view->m_rcMapHexes.firstRow, 70);
    EXPECT_EQ(view->m_rcMapHexes.lastColumn, 120);
    EXPECT_EQ(view->m_rcMapHexes.lastRow, 110);
    EXPECT_NE(view->IsUnitInMapBounds(u), 0);
    EXPECT_NE(view->m_dwHexUnitCode[u.nHex], 0u);
    EXPECT_EQ(view->GetVirtualSize(), (SizeI{41 * 56 + 28, 41 * 42 + 14}));
}

TEST_F(ViewStateTest, StartShowsTheMapAreaAndAClickInTheWaitingPhaseShowsTheMap)
{
    doc->m_rcMapArea = {20, 30, 60, 70};  // first column, first row, last column, last row
    view->OnStartupCommand();
    EXPECT_EQ(view->m_rcMapHexes.firstColumn, 20);
    EXPECT_EQ(view->m_rcMapHexes.firstRow, 30);
    EXPECT_EQ(view->m_rcMapHexes.lastColumn, 60);
    EXPECT_EQ(view->m_rcMapHexes.lastRow, 70);
    EXPECT_EQ(view->GetVirtualSize(), (SizeI{41 * 56 + 28, 41 * 42 + 14}));
    // Starting leaves the map hidden; the info screen stays up until it is clicked.
    EXPECT_FALSE(view->m_dwDispOption & kDispMapShown);
    // With a current country the view goes to its capital.
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    c.dwFlag = kCountryPresent;
    c.nCapital = MakeHex(50, 40);
    doc->SetCurrentCountry(0);
    view->OnStartupCommand();
    EXPECT_TRUE(view->m_dwState & kViewPendingScroll);
    // The capital's scroll is only queued. x = 20×56+28−280 = 868, y = 20×42+28−210 = 658.
    EXPECT_EQ(view->m_ptPendingScroll, (PointI{(40 - 20) * 56 + 28 - 280, (50 - 30) * 42 + 28 - 210}));

    doc->SetFlowState(PHASE_HUMAN);
    // Clicks count only in the waiting phase and not in multiplay. An accepted click moves the
    // flow to `m_nNextFlowState`, so a second click is refused.
    EXPECT_FALSE(view->OnInfoScreenClick());
    doc->SetFlowState(PHASE_WAITCLICK);
    doc->m_dwGameOption |= kOptMultiPlay;
    EXPECT_FALSE(view->OnInfoScreenClick());
    doc->m_dwGameOption &= ~kOptMultiPlay;
    doc->m_nNextFlowState = PHASE_HUMAN;
    EXPECT_TRUE(view->OnInfoScreenClick());
    EXPECT_TRUE(view->m_dwDispOption & kDispMapShown);
    EXPECT_EQ(doc->m_GameData.nFlowState, PHASE_HUMAN);
    EXPECT_EQ(view->GetBlitMode(), 0);
    EXPECT_FALSE(view->OnInfoScreenClick());
}

TEST_F(ViewStateTest, ProfileValuesReadWithDefaultsAndWrittenBack)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> stored;
        int smapX, progX, layout;
    };
    // As the cases show, a negative overview x falls back to 0 but a negative progress x is kept.
    // The unit-list layout is on only with exactly 4 rectangle values and 10 column values.
    const Case cases[] = {
        {"nothing stored", {}, 0, 0x7FFF, 0},
        {"negative overview position", {{"SMapDlgX", "-5"}, {"ProgDlgX", "-7"}}, 0, -7, 0},
        {"complete unit list",
         {{"UListDlgRect", "1 2 3 4"}, {"UListDlgColumn", "1 2 3 4 5 6 7 8 9 10"}},
         0,
         0x7FFF,
         1},
        {"rectangle of 3",
         {{"UListDlgRect", "1 2 3"}, {"UListDlgColumn", "1 2 3 4 5 6 7 8 9 10"}},
         0,
         0x7FFF,
         0},
        {"rectangle of 5",
         {{"UListDlgRect", "1 2 3 4 5"}, {"UListDlgColumn", "1 2 3 4 5 6 7 8 9 10"}},
         0,
         0x7FFF,
         0},
        {"columns of 9",
         {{"UListDlgRect", "1 2 3 4"}, {"UListDlgColumn", "1 2 3 4 5 6 7 8 9"}},
         0,
         0x7FFF,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::MemorySettingsStore store;
        for (auto [k, v] : c.stored) store.WriteString(kProfileSection, k, v);
        CZRKGameView v;
        v.SetSettings(&store);
        v.PreCreateWindow();
        EXPECT_EQ(v.m_nSMapX, c.smapX);
        EXPECT_EQ(v.m_nProgX, c.progX);
        EXPECT_EQ(v.m_bUListLayout, c.layout);
        v.m_nSMapY = 33;
        v.SaveViewSettings();
        EXPECT_EQ(store.ReadInt(kProfileSection, "SMapDlgY"), 33);
        EXPECT_EQ(store.ReadInt(kProfileSection, "ProgDlgX"), c.progX);
        if (c.layout == 0) {
            // The unit list's texts stay as they were until the list has
            // been closed once.
            const bool had = !c.stored.empty() && std::string(c.stored[0].first) == "UListDlgRect";
            EXPECT_EQ(store.Has(kProfileSection, "UListDlgRect"), had);
            v.m_bUListLayout = 1;
            v.m_rcUList = {5, 6, 7, 8};
            v.SaveViewSettings();
            EXPECT_EQ(store.ReadString(kProfileSection, "UListDlgRect"), "5 6 7 8");
        } else {
            EXPECT_EQ(store.ReadString(kProfileSection, "UListDlgColumn"), "1 2 3 4 5 6 7 8 9 10");
        }
        v.SetSettings(nullptr);
    }
}

TEST_F(ViewStateTest, UnitDisplayCodeKeepsItsFieldsApart)
{
    UNITSTRUCT u{};
    // Strength 300 is stored as 0x7F, the largest the code field holds. The top five bits must be
    // exactly drawn, acted and dithered.
    u.dwFlag = kUnitInUse | 0x40000000u | 0x05000000u | 0x00200000u;  // acted, display 5, submerged
    u.nArms = zrvtest::kFixtureDestroyer;
    u.nStrength = 300;
    const uint32_t code = MakeUnitDisplayCode(u);
    EXPECT_EQ(CodePicture(code), ArmsRecord(u.nArms)->nPicture);
    EXPECT_EQ(CodeColourSet(code), 5);
    EXPECT_EQ(CodeStrength(code), 0x7F);
    EXPECT_EQ(code & 0xF8000000u, kCodeDrawn | kCodeActed | kCodeDithered);

    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    c.dwFlag = kCountryPresent;
    u.nHex = MakeHex(50, 50);
    u.nStrength = 8;
    c.Unit[0] = u;
    c.Unit[1] = u;
    c.Unit[1].nHex = MakeHex(51, 50);
    c.Unit[1].dwFlag |= kUnitCarried;
    view->RebuildUnitDisplayMap();
    EXPECT_EQ(CodeStrength(view->m_dwHexUnitCode[u.nHex]), 8);
    // A carried unit gets no code at its own hex, while the other unit keeps strength 8.
    EXPECT_EQ(view->m_dwHexUnitCode[MakeHex(51, 50)], 0u);
}

}  // namespace
}  // namespace viewtest
