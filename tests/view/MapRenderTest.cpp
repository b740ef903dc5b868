// What the render puts into the off-screen buffer, pixel by pixel, compared
// with cells cut from the generated pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/engine/TurnMachine.h"
#include "view/ViewFixture.h"

namespace viewtest {
namespace {

// Mode 0 terrains with pictures of their own, spread so that every hex
// differs from its neighbours.
int PatternTerrain(int r, int c)
{
    // Steps of 3 along a row and 5 down a column, taken modulo 4, give a different terrain from
    // each neighbour in the same row, the row above and the row below; for example (40, 40) gives
    // 320 % 4 = 0, kPlain, and (40, 41) gives 323 % 4 = 3, kCity.
    static const int kTerrains[4] = {kPlain, kForest, kSea, kCity};
    return kTerrains[(r * 5 + c * 3) % 4];
}
int PictureOf(int terrain)
{
    // Each pattern terrain has its own picture number, and any other terrain takes 241, the one
    // used for kPlain.
    return terrain == kForest ? 257 : terrain == kSea ? 369 : terrain == kCity ? 385 : 241;
}

// Draws test maps through the view and compares buffer pixels with expected cells built from the
// generated pictures in pics.
class RenderTest : public ViewTest {
protected:
    void FillPattern()
    {
        // Each hex gets only its pattern terrain, with no route, owner or fog bits.
        for (int h = 0; h < kHexCount; ++h) doc->m_dwHexCell[h] = PatternTerrain(HexRow(h), HexColumn(h));
    }

    // The expected 58 x 58 picture of one cell from (-1, -1); -1 = any.
    struct Expect {
        // 58 x 58 covers the 56-pixel cell plus one pixel on every side; the memset of 0xFF bytes
        // sets every int to -1, which means the pixel is not checked.
        int px[58][58];
        Expect() { std::memset(px, 0xFF, sizeof px); }
        // Offsets by one so that At(-1, -1) is px[0][0] and At(56, 56) is px[57][57].
        int& At(int x, int y) { return px[y + 1][x + 1]; }
    };
    Expect Terrain(int upper, int lower)
    {
        Expect e;
        // Only the 56 x 56 cell is filled, so the outer ring stays unchecked; HexPixelOf can give
        // a negative value, and that pixel then stays unchecked too.
        for (int y = 0; y < 56; ++y)
            for (int x = 0; x < 56; ++x) e.At(x, y) = HexPixelOf(*pics, upper, lower, x, y);
        return e;
    }
    // A transparent layer from picture src (w x h at sx, sy) at cell (x, y).
    static void Layer(Expect& e, CDib& src, int sx, int sy, int w, int h, int x, int y, int shift = 0,
                      bool mirror = false)
    {
        for (int r = 0; r < h; ++r)
            for (int i = 0; i < w; ++i) {
                // A mirrored layer reads source column w - 1 - i, so its rightmost column lands on
                // the left.
                int v = src.Surface().GetPixel(sx + (mirror ? w - 1 - i : i), sy + r);
                // A source value of 0 or less is transparent, and anything outside -1 to 56 falls
                // off the expected cell.
                if (v <= 0 || x + i < -1 || x + i > 56 || y + r < -1 || y + r > 56) continue;
                // Values above 25 are moved by shift modulo 256, and values from 1 to 25 stay as
                // they are; for example 30 with set 2 (shift 18) is expected as 48.
                e.At(x + i, y + r) = v > 25 ? (v + shift) & 0xFF : v;
            }
    }
    void Compare(HEXINDEX hex, Expect& e)
    {
        // ExpectedCell is in buffer coordinates, so cell pixel (x, y) is compared at at + (x, y).
        const PointI at = ExpectedCell(hex);
        int checked = 0;
        for (int y = -1; y < 57; ++y)
            for (int x = -1; x < 57; ++x) {
                const int want = e.At(x, y);
                if (want < 0) continue;
                ++checked;
                // ASSERT stops at the first wrong pixel instead of reporting thousands of them.
                ASSERT_EQ(Buffer(at.x + x, at.y + y), want) << "cell pixel " << x << "," << y;
            }
        // Keeps an expectation that holds nothing but -1 from passing without checking any pixel.
        EXPECT_GT(checked, 0);
    }
};

// Shows the map at several scrolls and extents and checks every hex that is wholly drawn against
// its pattern picture.
TEST_F(RenderTest, EveryHexLandsInItsCellForEvenAndOddFirstRowsAndAtTheEdges)
{
    FillPattern();
    struct Case {
        const char* name;
        MapHexRect rect;
        PointI scroll;
    };
    // The first field is the first row; 36 is an even first row and 35 an odd one.
    const MapHexRect even{36, 35, 96, 96}, odd{35, 35, 96, 96};
    // The map's virtual size is Columns * 56 + 28 by Rows * 42 + 14, so taking away the 560 x 420
    // window gives the largest scroll, at which the bottom-right edge is shown.
    const int maxX = even.Columns() * 56 + 28 - 560, maxY = even.Rows() * 42 + 14 - 420;
    const Case cases[] = {
        {"even first row at the origin", even, {0, 0}},
        {"odd first row at the origin", odd, {0, 0}},
        {"even row, inside a cell", even, {30, 17}},
        {"odd row, inside a cell", odd, {30, 17}},
        {"odd row, right half of a cell", odd, {100, 50}},
        {"bottom-right edge", even, {maxX, maxY}},
        {"small map centred with walls", {40, 40, 47, 45}, {0, 0}},
        {"small odd map centred", {41, 40, 48, 45}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShowMap(560, 420, c.scroll, c.rect);
        // A 14-row by 13-column block from one hex before the first row and column, so the hexes
        // cut at the top-left edge are tried as well.
        for (int r = c.rect.firstRow - 1; r <= c.rect.firstRow + 12; ++r)
            for (int col = c.rect.firstColumn - 1; col <= c.rect.firstColumn + 11; ++col) {
                const HEXINDEX h = MakeHex(r, col);
                const PointI at = ExpectedCell(h);
                // Hexes wholly inside the drawn part of the window.
                const platform::Rect drawn = view->m_rcDrawnMap;
                // m_rcDrawnMap is in window coordinates and the buffer sits 56 right and 42 down
                // from the window, hence those offsets; a hex that reaches outside the drawn part
                // is skipped.
                if (at.x < drawn.left + 56 || at.y < drawn.top + 42 || at.x + 56 > drawn.right + 56 ||
                    at.y + 56 > drawn.bottom + 42)
                    continue;
                const int pic = PictureOf(PatternTerrain(r, col));
                ExpectHex(h, pic, pic);
            }
    }
    // The odd first row begins half a cell in: the west neighbour's right
    // half fills the gap.
    ShowMap(560, 420, {0, 0}, odd);
    // 56 for the buffer margin plus 28, half a cell, for the odd first row.
    EXPECT_EQ(ExpectedCell(MakeHex(35, 35)).x, 56 + 28);
    const int west = PictureOf(PatternTerrain(35, 34));
    // Buffer x 66 lies 38 pixels into the west neighbour's cell, which starts at 84 - 56 = 28, and
    // buffer y 62 is row 20 of the cell.
    EXPECT_EQ(Buffer(56 + 10, 42 + 20), pics->Terrain(west, 38, 20));
}

TEST_F(RenderTest, WallSurroundsASmallMapFixedInTheMapPlane)
{
    FillPattern();
    ShowMap(560, 420, {0, 0}, {40, 40, 47, 45});
    const platform::Rect drawn = view->m_rcDrawnMap;
    // A map of only 8 x 6 hexes leaves margins on the left and top for the wall.
    ASSERT_GT(drawn.left, 0);
    ASSERT_GT(drawn.top, 0);
    for (PointI w : {PointI{3, 3}, PointI{drawn.left - 1, 200}, PointI{drawn.right + 2, 400}, PointI{300, 5},
                     PointI{300, drawn.bottom + 3}}) {
        SCOPED_TRACE(w.x * 1000 + w.y);
        // The wall is a 64-pixel tile keyed to window coordinates (w % 64) and not to buffer
        // coordinates, so it does not move with the buffer margin.
        EXPECT_EQ(Buffer(56 + w.x, 42 + w.y), pics->wall.Surface().GetPixel(w.x % 64, w.y % 64));
    }
}

TEST_F(RenderTest, RenderAtAnUnchangedOriginLeavesTheBufferAlone)
{
    FillPattern();
    ShowMap(560, 420, {30, 17});
    // 0xEE marks pixels that no render has touched.
    view->GetDib()->ClearBits(0xEE);
    // Neither -1, -1 nor the current origin 30, 17 is a change of origin, so both renders leave
    // the buffer as it was.
    view->RenderMap(-1, -1);
    EXPECT_EQ(Buffer(300, 200), 0xEE);
    view->RenderMap(30, 17);
    EXPECT_EQ(Buffer(300, 200), 0xEE);
    // A layout change or another origin renders again.
    view->m_dwState |= kViewLayoutChanged;
    view->RenderMap(-1, -1);
    EXPECT_NE(Buffer(300, 200), 0xEE);
    view->GetDib()->ClearBits(0xEE);
    view->RenderMap(31, -1);
    EXPECT_NE(Buffer(300, 200), 0xEE);
    // -1 keeps the current y, so only x moves, to 31.
    EXPECT_EQ(view->GetScrollPosition(), (PointI{31, 17}));
}

TEST_F(RenderTest, OverlaysFollowRoutesWeatherFogAndOptions)
{
    const HEXINDEX h = MakeHex(40, 40), east = MakeHex(40, 41);
    // The road and rail bits of a map cell.
    const MAPCELL road = 1u << 24, rail = 1u << 25;
    struct Case {
        const char* name;
        MAPCELL cell;
        uint32_t extraOption;
        bool washedOut;
        std::vector<int> overlays;  // pictures over the base, in order
    };
    // The east neighbour carries road and rail: direction mask 0x01, upper
    // and lower variant 1.
    const Case cases[] = {
        {"road east", road, 0, false, {2}},
        {"road washed out", road, 0, true, {}},
        {"road washed out, roads always shown", road, kDispRoadsAlways, true, {2}},
        {"rail stays when washed out", rail, 0, true, {18}},
        {"road and rail: the kind found last lies below", road | rail, 0, false, {18, 2}},
        {"cover of the viewing country's fog", kCellFog, 0, false, {kPicCover}},
        {"no entry for the current side", kCellClosedSide0, kDispNoEntryMarks, false, {kPicNoEntry}},
        {"no entry marks off", kCellClosedSide0, 0, false, {}},
    };
    // Side 0 for the current country, so kCellClosedSide0 is a closed side for it.
    doc->m_GameData.Country[0].nSide = 0;
    view->SetCurrentCountry(0, &doc->m_GameData.Country[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc->m_dwHexCell[h] = kPlain | c.cell;
        doc->m_dwHexCell[east] = kPlain | road | rail;
        const bool washed = c.washedOut;
        // Every hex reports the case's washed-out answer, whatever its own weather.
        view->SetRoadCoverTest([washed](HEXINDEX) { return washed; });
        view->m_dwDispOption = kDispInitial | c.extraOption;
        // The first row 38 keeps hex (40, 40) inside the map with rows on both sides of it.
        ShowMap(560, 420, {0, 0}, {40, 38, 90, 90});
        Expect e = Terrain(241, 241);
        // The overlays are cut into the same parts as the ground.
        for (int pic : c.overlays)
            for (int y = 0; y < 56; ++y)
                for (int x = 0; x < 56; ++x)
                    if (int v = HexPixelOf(*pics, pic, pic, x, y); v > 0) e.At(x, y) = v;
        Compare(h, e);
    }
}

TEST_F(RenderTest, RoadsVanishInTheMudOfTheDocumentsWeather)
{
    const HEXINDEX h = MakeHex(40, 40);
    // Both hexes carry a road, so hex (40, 40) has a road toward the east.
    doc->m_dwHexCell[h] = kPlain | 1u << 24;
    doc->m_dwHexCell[MakeHex(40, 41)] = kPlain | 1u << 24;
    doc->m_GameData.dwStateFlag = kStateWeather;
    for (int rain : {1, 5}) {
        SCOPED_TRACE(rain);
        doc->m_GameData.nRainLevel = rain;
        ShowMap(560, 420, {0, 0}, {40, 38, 90, 90});
        Expect e = Terrain(241, 241);
        // At rain level 1 the road picture 2 lies over the plain; at level 5 the road is gone and
        // only the plain remains.
        if (rain < 3)
            for (int y = 0; y < 56; ++y)
                for (int x = 0; x < 56; ++x)
                    if (int v = HexPixelOf(*pics, 2, 2, x, y); v > 0) e.At(x, y) = v;
        Compare(h, e);
    }
}

// With hex lines on, each cell draws its two slanted left edges and its vertical left side in
// value 10.
TEST_F(RenderTest, HexLinesDrawOnlyTheLeftEdges)
{
    view->m_dwDispOption |= kDispHexLines;
    ShowMap(560, 420, {0, 0}, {40, 40, 90, 90});
    const PointI at = ExpectedCell(MakeHex(41, 42));
    // The vertical left side covers cell rows 14 to 41 at column 0.
    for (int y = 14; y < 42; ++y) EXPECT_EQ(Buffer(at.x, at.y + y), 10) << y;
    EXPECT_EQ(Buffer(at.x + 27, at.y), 10);      // upper-left edge, first row
    EXPECT_EQ(Buffer(at.x + 1, at.y + 13), 10);  // and its last row
    EXPECT_EQ(Buffer(at.x + 1, at.y + 42), 10);  // lower-left edge
    EXPECT_EQ(Buffer(at.x + 27, at.y + 55), 10);
    // Column 55 of the cell is not a line pixel.
    EXPECT_NE(Buffer(at.x + 55, at.y + 20), 10);  // no right edge of its own
}

// Puts country 1's unit 0, a destroyer, on one hex, with country 0 (side 0) as the viewing country
// and country 1 on side 1.
class UnitRenderTest : public RenderTest {
protected:
    void SetUp() override
    {
        RenderTest::SetUp();
        viewer = &doc->m_GameData.Country[0];
        viewer->dwFlag = kCountryPresent;
        viewer->nSide = 0;
        doc->m_pViewCountry = viewer;
        enemy = &doc->m_GameData.Country[1];
        enemy->dwFlag = kCountryPresent;
        enemy->nSide = 1;
        UNITSTRUCT& u = enemy->Unit[0];
        u.dwFlag = kUnitInUse;
        u.nArms = zrvtest::kFixtureDestroyer;
        u.nHex = hex;
        // The hex's unit slot points at country 1, unit 0.
        doc->m_dwHexUnit[hex] = MakeUnitRef(1, 0);
    }
    void Show(uint32_t code)
    {
        // The display code is written straight into the view's table, so the sprite drawn follows
        // the code and not the unit's record.
        view->m_dwHexUnitCode[hex] = code;
        ShowMap(560, 420, {0, 0}, {40, 40, 90, 90});
    }
    Expect WithSprite(int picture, int set, bool mirror)
    {
        Expect e = Terrain(241, 241);
        // Sprite picture p is the 56 x 42 band at row p * 42 of the unit picture, laid at cell (0,
        // 14), its colours moved by 9 per colour set.
        Layer(e, pics->unit, 0, picture * 42, 56, 42, 0, 14, 9 * set, mirror);
        return e;
    }
    void Digits(Expect& e, int strength)
    {
        // Digit d is the 7 x 9 band at row 9 * d of the mark picture; the tens digit, at x 44, is
        // drawn only when it is not zero, and the units digit goes at x 49; for example 12 puts 1
        // at 44 and 2 at 49, and 7 puts only 7 at 49.
        if (strength / 10) Layer(e, pics->mark, 0, 9 * (strength / 10), 7, 9, 44, 31);
        Layer(e, pics->mark, 0, 9 * (strength % 10), 7, 9, 49, 31);
    }

    const HEXINDEX hex = MakeHex(41, 42);
    COUNTRYSTRUCT* viewer = nullptr;
    COUNTRYSTRUCT* enemy = nullptr;
};

constexpr uint32_t Code(int picture, int set, int strength, uint32_t bits = 0)
{
    // The picture is in the low bits, the colour set is shifted left 16 and the strength 20, above
    // them the flag bits; for example Code(9, 2, 12) is kCodeDrawn | 12 << 20 | 2 << 16 | 9.
    return kCodeDrawn | bits | uint32_t(strength) << 20 | uint32_t(set) << 16 | uint32_t(picture);
}

TEST_F(UnitRenderTest, SpriteTakesItsSideColoursMirrorAndDigits)
{
    struct Case {
        const char* name;
        uint32_t code;
        int set, strength;
        bool mirror;
    };
    const Case cases[] = {
        {"set 0, one digit", Code(9, 0, 7), 0, 7, false},
        {"set 2, two digits", Code(9, 2, 12), 2, 12, false},
        {"mirrored, set 7", Code(20, 7, 30, kCodeMirrored), 7, 30, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Show(c.code);
        Expect e = WithSprite(CodePicture(c.code), c.set, c.mirror);
        Digits(e, c.strength);
        Compare(hex, e);
    }
    // Acted and carrying marks.
    Show(Code(9, 0, 5, kCodeActed | kCodeCarrying));
    Expect e = WithSprite(9, 0, false);
    Digits(e, 5);
    // The acted mark is the 7 x 9 band at row 90 of the mark picture, at (4, 31); the carrying
    // mark is the 8 x 9 band at row 99, at (0, 14).
    Layer(e, pics->mark, 0, 90, 7, 9, 4, 31);
    Layer(e, pics->mark, 0, 99, 8, 9, 0, 14);
    Compare(hex, e);
}

TEST_F(UnitRenderTest, DitheredSpriteDrawsEveryOtherPixel)
{
    Show(Code(9, 0, 5, kCodeDithered));
    const PointI at = ExpectedCell(hex);
    int sprite = 0, ground = 0;
    for (int y = 0; y < 42; ++y)
        for (int x = 0; x < 56; ++x) {
            // Row 9 * 42 is where the rows of sprite picture 9 begin.
            const int v = pics->unit.Surface().GetPixel(x, 9 * 42 + y);
            // Transparent sprite pixels are skipped, and so is the corner from cell row 31 and
            // column 44 on, where the digits are.
            if (v == 0 || (y + 14 >= 31 && x >= 44)) continue;
            const int got = Buffer(at.x + x, at.y + 14 + y);
            // Pixels with even x + y are expected to be the sprite's and the others the ground's
            // (or an unchecked ground pixel); the counts are only required to pass 100.
            if (((x + y) & 1) == 0)
                sprite += got == v;
            else
                ground += got == HexPixelOf(*pics, 241, 241, x, y + 14) ||
                          HexPixelOf(*pics, 241, 241, x, y + 14) < 0;
        }
    EXPECT_GT(sprite, 100);
    EXPECT_GT(ground, 100);
}

TEST_F(UnitRenderTest, FogHidesContactsShowTheirDomainAndNoViewerDrawsNothing)
{
    const uint32_t code = Code(9, 1, 5);
    UNITSTRUCT& u = enemy->Unit[0];
    Expect ground = Terrain(241, 241);
    Expect shown = WithSprite(9, 1, false);
    Digits(shown, 5);
    // A contact is drawn with the sprite whose number is the arms record's domain, not its own
    // picture.
    const int domain = ArmsRecord(u.nArms)->nDomain;
    Expect contact = WithSprite(domain, 1, false);
    Digits(contact, 5);

    struct Case {
        const char* name;
        uint32_t viewerFlag, unitFlag, supply;
        Expect* want;
    };
    // In these cases unit flag 0x2000 hides the unit only when the viewer has fog and the supply
    // word lacks 0x200; 0x4000 does not hide it from this viewer.
    Case cases[] = {
        {"seen", kCountryPresent, kUnitInUse, 0, &shown},
        {"hidden under fog", kCountryPresent | kCountryFog, kUnitInUse | 0x2000u, 0, &ground},
        {"hidden bit without fog", kCountryPresent, kUnitInUse | 0x2000u, 0, &shown},
        {"hidden but seen marker", kCountryPresent | kCountryFog, kUnitInUse | 0x2000u, 0x200u, &shown},
        {"hidden from the other side only", kCountryPresent | kCountryFog, kUnitInUse | 0x4000u, 0, &shown},
        {"contact", kCountryPresent, kUnitInUse | 0x10000u, 0, &contact},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer->dwFlag = c.viewerFlag;
        u.dwFlag = c.unitFlag;
        u.dwSupplyFlag = c.supply;
        Show(code);
        Compare(hex, *c.want);
    }
    // No viewing country, units turned off and a picture past the table each leave the sprite out;
    // only the last keeps the digits.
    SCOPED_TRACE("no viewing country");
    u.dwFlag = kUnitInUse;
    doc->m_pViewCountry = nullptr;
    Show(code);
    Compare(hex, ground);
    SCOPED_TRACE("units not shown");
    doc->m_pViewCountry = viewer;
    view->m_dwDispOption &= ~kDispUnits;
    Show(code);
    Compare(hex, ground);
    SCOPED_TRACE("picture beyond the table: digits only");
    view->m_dwDispOption |= kDispUnits;
    Show(Code(200, 0, 5));
    Expect digitsOnly = Terrain(241, 241);
    Digits(digitsOnly, 5);
    Compare(hex, digitsOnly);
}

// The owner mark of country c is band c (its display number's colour) or
// band 8 + c (its national flag) of the flag picture built for the game's
// countries; without countries the picture keeps the file's first sixteen.
TEST_F(UnitRenderTest, OwnerMarkByFlagOrColourOnlyOnOccupiableTerrain)
{
    // Country id 5 chooses flag band 8 + 5 = 13 and display number 3 chooses colour band 3 in the
    // built flag picture.
    enemy->nCountryId = 5;
    enemy->nDisplay = 3;  // the second country wears the fourth colour
    struct Case {
        const char* name;
        int terrain, owner;  // owner bits value (country + 1)
        bool flags;
        int flag;  // flags.pxs picture, -1 none
        bool countries = true;
    };
    const Case cases[] = {
        {"flag of the country", kCity, 2, true, 8 + 5},
        {"colour of its display number", kCity, 2, false, 3},
        {"not occupiable", kPlain, 2, true, -1},
        {"owner beyond eight countries", kCity, 10, true, -1},
        {"no owner", kCity, 0, true, -1},
        {"no countries: the file's flag", kCity, 2, true, 9, false},
        {"no countries: the file's colour", kCity, 2, false, 1, false},
    };
    // No unit in the hex, so only the terrain and its owner mark are drawn.
    doc->m_dwHexUnit[hex] = kNoUnit;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view->BuildFlagPicture(c.countries ? doc->m_GameData.Country : nullptr);
        // The owner sits in bits 16 and up as country index + 1, so 2 names Country[1], the enemy.
        doc->m_dwHexCell[hex] = static_cast<MAPCELL>(c.terrain) | static_cast<MAPCELL>(c.owner) << 16;
        // kDispOwnerFlags off gives the colour band in place of the national flag.
        view->m_dwDispOption = c.flags ? kDispInitial : (kDispInitial & ~kDispOwnerFlags);
        Show(0);
        const int pic = PictureOf(c.terrain);
        Expect e = Terrain(pic, pic);
        // Flag-picture band f is 21 x 16 at row f * 16, laid at cell (19, 35); with no countries,
        // owner index 1 takes the file's own band 9 or 1.
        if (c.flag >= 0) Layer(e, pics->flags, 0, c.flag * 16, 21, 16, 19, 35);
        Compare(hex, e);
    }
}

TEST_F(RenderTest, MarksDrawEachSetMarkAndTheRowAboveShowsTheirLowestRows)
{
    const HEXINDEX h = MakeHex(42, 43);
    // Mark bit n is the 58 x 58 picture at row n * 58 and column 8 of the mark picture, laid from
    // (-1, -1); bits 1 and 4 are rows 0 and 116.
    view->m_dwHexMarkView[h] = 1 | 4;
    ShowMap(560, 420, {0, 0}, {40, 40, 90, 90});
    Expect e = Terrain(241, 241);
    Layer(e, pics->mark, 8, 0, 58, 58, -1, -1);
    Layer(e, pics->mark, 8, 116, 58, 58, -1, -1);
    Compare(h, e);

    // First row 10 pixels up: the row above reaches 32 - 42 + 41 rows down.
    const HEXINDEX above = MakeHex(40, 43);
    view->m_dwHexMarkView.fill(0);
    view->m_dwHexMarkView[above] = 2;
    ShowMap(560, 420, {0, 10}, {41, 40, 90, 90});
    const PointI at = ExpectedCell(above);
    // The buffer's 42-row margin, less one row of 42 for the row above and the 10-pixel scroll,
    // gives -10.
    ASSERT_EQ(at.y, 32 - 42);
    int hits = 0;
    // Only mark rows 42 to 57 are checked, the rows that reach down into the first drawn row of
    // the window.
    for (int y = 42; y < 58; ++y)
        for (int x = 0; x < 58; ++x) {
            const int v = pics->mark.Surface().GetPixel(8 + x, 58 + y);
            if (v == 0) continue;
            ++hits;
            ASSERT_EQ(Buffer(at.x - 1 + x, at.y - 1 + y), v) << x << "," << y;
        }
    EXPECT_GT(hits, 0);
}

TEST_F(RenderTest, RedrawHexDrawsOneHexWithItsMarksInPlace)
{
    FillPattern();
    ShowMap(560, 420, {0, 0}, {40, 40, 90, 90});
    const HEXINDEX h = MakeHex(42, 43);
    view->m_dwHexMarkView[h] = 2;
    // The cell turns to sea after the render, so only RedrawHex can put the sea picture 369 into
    // the buffer.
    doc->m_dwHexCell[h] = kSea;
    // HexToCell places m_ptCell on the hex's cell in buffer coordinates.
    ASSERT_TRUE(view->HexToCell(h, false));
    EXPECT_EQ(view->m_ptCell, ExpectedCell(h));
    view->RedrawHex(h, true, false);
    Expect e = Terrain(369, 369);
    Layer(e, pics->mark, 8, 58, 58, 58, -1, -1);
    Compare(h, e);
}

TEST_F(RenderTest, OverlayAtCellLaysTheFrameOverItsBase)
{
    ShowMap(560, 420, {0, 0}, {40, 40, 90, 90});
    ASSERT_TRUE(view->HexToCell(MakeHex(42, 43), false));
    CDib* work = view->m_pWorkDib.get();
    // 0x33 marks the work picture that the frame is laid over.
    work->ClearBits(0x33);
    // The acted mark (7 x 9) over the work picture, 4 rows up.
    view->DrawOverlayAtCell(&pics->mark, 10, 4, 7, 9, 0, 90, nullptr, false);
    const PointI at = view->m_ptCell;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 7; ++x) {
            const int v = pics->mark.Surface().GetPixel(x, 90 + y);
            // Transparent frame pixels leave the base 0x33 showing.
            EXPECT_EQ(Buffer(at.x + 10 + x, at.y - 4 + y), v != 0 ? v : 0x33) << x << "," << y;
        }
}

TEST_F(RenderTest, InformationScreenTilesTheStartPictureInBlitModeOne)
{
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    c.dwFlag = kCountryPresent;
    // Country id 10 chooses the start-picture tile at (10 % 8) * 64 = 128, (10 / 8) * 64 = 64.
    c.nCountryId = 10;
    doc->SetCurrentCountry(0);
    view->m_szBanner = "Turn 1";
    view->OnSize(200, 150);
    view->RecalcViewLayout(0);
    // Blit mode 1 copies from the buffer origin, with no map margins.
    EXPECT_EQ(view->GetBlitMode(), 1);
    EXPECT_EQ(view->BlitSource(), (PointI{0, 0}));
    const int sx = (10 % 8) * 64, sy = (10 / 8) * 64;
    // The corners are tiles (the last tile cut to fit); the middle holds
    // the banner.
    for (PointI p : {PointI{0, 0}, PointI{63, 63}, PointI{130, 5}, PointI{199, 149}}) {
        SCOPED_TRACE(p.x * 1000 + p.y);
        EXPECT_EQ(Buffer(p.x, p.y), pics->start.Surface().GetPixel(sx + p.x % 64, sy + p.y % 64));
    }
    int changed = 0;
    // At least 21 pixels in the middle of the screen must differ from the tile, so that the banner
    // text has been drawn.
    for (int y = 60; y < 90; ++y)
        for (int x = 40; x < 160; ++x)
            changed += Buffer(x, y) != pics->start.Surface().GetPixel(sx + x % 64, sy + y % 64);
    EXPECT_GT(changed, 20);
    EXPECT_FALSE(view->m_dwDispOption & kDispMapShown);

    // A country id beyond the table draws no tiles (the banner stays).
    c.nCountryId = 99;
    view->RecalcViewLayout(0);
    // With id 99 no tile is drawn, so the pixel at (0, 0) is 0.
    EXPECT_EQ(Buffer(0, 0), 0);

    // The map back: blit mode 0 with its margins.
    view->ApplyViewOptions(kDispMapShown, kDispMapShown);
    EXPECT_EQ(view->GetBlitMode(), 0);
    // Mode 0 copies from the margin origin (56, 42).
    EXPECT_EQ(view->BlitSource(), (PointI{56, 42}));
}

// The campaign player surrenders in its own phase; the judgement tells the
// defeat, and the scenario end lets the current country go before it shows
// the game-over banner: the information screen still tiles the start
// picture of the country that surrendered, not the enemy's, under the text.
TEST_F(RenderTest, TheGameOverBannerShowsTheCountryThatSurrendered)
{
    GAMEDATASTRUCT& g = doc->m_GameData;
    // Two different ids, so the tiles can tell the surrendering player from the enemy.
    const int kPlayerId = 10, kEnemyId = 3;
    for (int i : {0, 1}) {
        g.Country[i].dwFlag = kCountryPresent;
        g.Country[i].nSide = i;
        g.Country[i].nCountryId = i == 0 ? kPlayerId : kEnemyId;
    }
    doc->m_dwGameOption = g.dwGameOption = kOptionCampaign;
    view->OnSize(480, 240);
    std::vector<std::string> banners;
    // Records each banner call with its two numbers; "0 10" is expected, country index 0 with the
    // player's id.
    view->m_effectLog = [&banners](const char* what, int a, int b) {
        if (std::string(what) == "banner") banners.push_back(std::to_string(a) + " " + std::to_string(b));
    };
    doc->SetCurrentCountry(0);
    ASSERT_EQ(doc->SurrenderCountry(0), 1);
    // The number of message boxes before the judgement, so that exactly one new box can be
    // checked.
    const size_t boxes = dialogs.Boxes().size();
    TurnMachine machine;
    machine.SetDocument(doc.get());
    doc->SetFlowState(PHASE_JUDGE);
    // Runs at most four idle passes and stops early as soon as a pass returns false.
    for (int pass = 0; pass < 4 && machine.RunIdlePass(); ++pass) {
    }
    EXPECT_EQ(g.nFlowState, PHASE_GAMEOVER);
    // The scenario end has let the current country go before the banner is shown.
    EXPECT_EQ(doc->m_pCurCountry, nullptr);
    ASSERT_EQ(dialogs.Boxes().size(), boxes + 1);
    EXPECT_EQ(dialogs.Boxes().back().text, "敗北したのでゲームを中断します");
    EXPECT_EQ(view->m_szBanner, "司令部は占領され、全軍降伏した");
    EXPECT_EQ(banners, std::vector<std::string>{"0 " + std::to_string(kPlayerId)});

    auto tile = [this](int id, int x, int y) {
        return pics->start.Surface().GetPixel((id % 8) * 64 + x % 64, (id / 8) * 64 + y % 64);
    };
    int differsFromEnemy = 0;
    for (PointI p : {PointI{0, 0}, PointI{63, 63}, PointI{300, 5}, PointI{479, 239}}) {
        SCOPED_TRACE(p.x * 1000 + p.y);
        EXPECT_EQ(Buffer(p.x, p.y), tile(kPlayerId, p.x, p.y));
        // Counts the sample points where the player's and the enemy's tiles differ, so that the
        // tile checks above can really tell the two countries apart.
        differsFromEnemy += tile(kPlayerId, p.x, p.y) != tile(kEnemyId, p.x, p.y);
    }
    EXPECT_GT(differsFromEnemy, 0);
    int text = 0;
    // Rows 90 to 149 hold the banner text, so more than 20 of their pixels must differ from the
    // player's tile.
    for (int y = 90; y < 150; ++y)
        for (int x = 0; x < 480; ++x) text += Buffer(x, y) != tile(kPlayerId, x, y);
    EXPECT_GT(text, 20);
    view->m_effectLog = nullptr;
}

TEST_F(RenderTest, AWindowLargerThanTheScreenGrowsTheBufferAndStaysInside)
{
    FillPattern();
    const int w0 = view->GetDib()->GetWidth();
    ShowMap(1600, 1200, {0, 0});
    // The buffer must hold the window plus 112 pixels on each axis.
    EXPECT_GE(view->GetDib()->GetWidth(), 1600 + 112);
    EXPECT_GE(view->GetDib()->GetHeight(), 1200 + 112);
    EXPECT_GT(view->GetDib()->GetWidth(), w0);
    const HEXINDEX h = MakeHex(60, 60);
    const int pic = PictureOf(PatternTerrain(60, 60));
    // A hex in the middle of the large window is still drawn with its pattern picture.
    ExpectHex(h, pic, pic);
}

TEST_F(RenderTest, CopiesFromAMissingPictureDoNothing)
{
    FillPattern();
    // Empty pictures stand for unit and terrain pictures that failed to load.
    view->m_pUnitDib = std::make_unique<CDib>();  // failed to load: empty
    view->m_pTerrainDib = std::make_unique<CDib>();
    view->GetDib()->ClearBits(0xEE);
    ShowMap(560, 420, {0, 0});
    // A render that copies only from empty pictures leaves the 0xEE fill as it was.
    EXPECT_EQ(Buffer(300, 200), 0xEE);
}

}  // namespace
}  // namespace viewtest
