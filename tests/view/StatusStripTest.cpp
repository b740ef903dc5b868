// The status strip's pixels at the layout's coordinates: the background and
// its repeated slice, the bitmap font's glyphs, flags, the weather, moon and
// route icons, the unit panel's pieces and the experience bar. Text in the
// Shift-JIS font is checked for change only.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>

#include "battle/engine/Calendar.h"
#include "battle/view/SWndView.h"
#include "view/OrderFixture.h"

namespace viewtest {
namespace {

class StatusStripTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        // The view's own strip is cleared before a separate strip is built on the same view, so
        // the pixels checked below come only from `strip`.
        view->SetStatusStrip(nullptr);
        strip = std::make_unique<CSWndView>(*view);
        // The argument sets the strip's width: the first test reads back a 1400 by 86 surface.
        strip->OnInitialUpdate(1400);
        auto load = [](CDib& d, const char* name) {
            // A failed load names its file. An ASSERT inside a lambda returns only from the
            // lambda, so the loads after it still run.
            ASSERT_TRUE(d.CreateFromPXS(nullptr, platform::FromNativePath(StageFolder() + "/" + name))) << name;
        };
        load(base, "SWndBas2.PXS");
        load(font, "swndasc.pxs");
        load(weather, "SWndWea2.PXS");
        load(moon, "SWndMoon.PXS");
        load(panel, "SWndUni2.PXS");
        // A quiet document: no weather, no day and night, no hex.
        GAMEDATASTRUCT& g = doc->m_GameData;
        // Clearing every state flag turns off the weather, snow and day-and-night bits that the
        // weather test sets one by one.
        g.dwStateFlag = 0;
        g.nCurCountry = 0;
        g.dwDateTime = MakeDate(41, 6, 22, 8);
        g.dwEndDate = MakeDate(41, 12, 31, 22);
    }
    void TearDown() override
    {
        strip.reset();
        OrderTest::TearDown();
    }
    static uint32_t MakeDate(int year, int month, int day, int hour)
    {
        // Packs hour, year, month and day one byte each, from high to low. MakeDate(41, 6, 22, 8)
        // gives 0x08290616. A field above 255 would spill into the field above it.
        return static_cast<uint32_t>(hour) << 24 | static_cast<uint32_t>(year) << 16 |
               static_cast<uint32_t>(month) << 8 | static_cast<uint32_t>(day);
    }
    int At(int x, int y) { return strip->Surface().GetPixel(x, y); }
    // Every pixel of a w x h block at (x, y) equals what pixelOf says.
    void ExpectBlock(int x, int y, int w, int h, const std::function<int(int, int)>& pixelOf, const char* what)
    {
        // Mismatches are counted rather than asserted pixel by pixel, so a wrong block gives one
        // failure message with its label instead of thousands.
        int wrong = 0;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx)
                if (At(x + dx, y + dy) != pixelOf(dx, dy)) ++wrong;
        EXPECT_EQ(wrong, 0) << what;
    }
    // The picture's block from (sx, sy) lands at (x, y), opaque.
    void ExpectCopy(CDib& pic, int sx, int sy, int x, int y, int w, int h, const char* what)
    {
        ExpectBlock(x, y, w, h, [&](int dx, int dy) { return pic.Surface().GetPixel(sx + dx, sy + dy); }, what);
    }
    // The background is untouched in the block.
    void ExpectBackground(int x, int y, int w, int h, const char* what) { ExpectCopy(base, x, y, x, y, w, h, what); }
    // Every set glyph pixel of text lands at its place.
    void ExpectGlyphs(const std::string& text, int x, int y, bool alt)
    {
        // The alternate glyphs sit in the lower half of the font picture, so their rows start at
        // half its height.
        const int sy = alt ? font.GetHeight() / 2 : 0;
        for (unsigned char c : text) {
            const int w = CSWndView::GlyphWidth(c);
            const int gx = CSWndView::GlyphX(c);
            for (int dy = 0; dy < CSWndView::kGlyphHeight; ++dy)
                for (int dx = 0; dx < w; ++dx) {
                    const int p = font.Surface().GetPixel(gx + dx, sy + dy);
                    // Zero glyph pixels are not checked, since what shows there depends on what
                    // lay underneath.
                    if (p != 0) {
                        EXPECT_EQ(At(x + dx, y + dy), p) << "'" << c << "' at " << dx << "," << dy;
                    }
                }
            // Glyphs are proportional: each character moves the pen by its own width from the
            // widths table.
            x += w;
        }
    }
    std::vector<uint8_t> Block(int x, int y, int w, int h)
    {
        std::vector<uint8_t> v;
        for (int dy = 0; dy < h; ++dy)
            for (int dx = 0; dx < w; ++dx) v.push_back(static_cast<uint8_t>(At(x + dx, y + dy)));
        return v;
    }

    std::unique_ptr<CSWndView> strip;
    CDib base, font, weather, moon, panel;
};

TEST_F(StatusStripTest, TheBackgroundFillsTheLayoutAndItsSliceRepeatsToTheRight)
{
    EXPECT_EQ(strip->Surface().Width(), 1400);
    EXPECT_EQ(strip->Surface().Height(), 86);
    strip->RefreshStatus(-1, false, nullptr, false);
    ExpectBackground(400, 20, 150, 60, "the layout");
    // 1020..1244 once, then from 1245 the slice again.
    ExpectCopy(base, 1020, 0, 1020, 0, 225, 86, "first copy of the slice");
    ExpectCopy(base, 1020, 0, 1245, 0, 155, 86, "second, narrower copy");
    // The '~' glyph is checked to end at column 551 of the font picture.
    EXPECT_EQ(CSWndView::GlyphX('~') + CSWndView::GlyphWidth('~'), 551);
}

TEST_F(StatusStripTest, BitmapTextTakesItsGlyphsFromTheWidthsTableAndTheGreyHalf)
{
    strip->RefreshStatus(-1, false, nullptr, false);
    strip->DrawFontText("Ag9~", 400, 30, false);
    ExpectGlyphs("Ag9~", 400, 30, false);
    strip->DrawFontText("x 5", 400, 50, true);
    ExpectGlyphs("x 5", 400, 50, true);
    // A byte without a glyph is left out and takes no room.
    strip->RefreshStatus(-1, false, nullptr, false);
    // If the two odd bytes drew anything or moved the pen, 'Z' would land elsewhere and this
    // snapshot would differ from the one of "AZ".
    strip->DrawFontText("A\xC8\x05Z", 400, 30, false);
    const auto withOdd = Block(400, 30, 30, 13);
    strip->RefreshStatus(-1, false, nullptr, false);
    strip->DrawFontText("AZ", 400, 30, false);
    EXPECT_EQ(Block(400, 30, 30, 13), withOdd);
}

TEST_F(StatusStripTest, FundsAreWrittenInNineCharactersWithCommaGroups)
{
    const struct {
        int value;
        const char* text;
    } cases[] = {{999, "      999"}, {1000, "    1,000"}, {999999, "  999,999"}, {1234567, "1,234,567"}, {0, "        0"}};
    for (const auto& k : cases) EXPECT_EQ(CSWndView::FormatFunds(k.value), k.text) << k.value;
}

TEST_F(StatusStripTest, TheTemperatureIsTenthsWithItsSign)
{
    doc->m_GameData.nWeatherValue = -5;
    strip->RefreshStatus(-1, false, nullptr, false);
    // -5 tenths is written with the sign in its own column, then "0.5". A positive value leaves
    // that column blank, as in " 12.3".
    ExpectGlyphs("- 0.5", 36, 29, false);
    doc->m_GameData.nWeatherValue = 123;
    strip->RefreshStatus(-1, false, nullptr, false);
    ExpectGlyphs(" 12.3", 36, 29, false);
}

TEST_F(StatusStripTest, WeatherSnowAndMoonIconsComeFromTheirPictures)
{
    GAMEDATASTRUCT& g = doc->m_GameData;
    g.dwStateFlag = 0x40000000u | 0x20000000u | 0x10000000u;  // weather, snow, day and night
    g.nWeather = 2;
    g.nDayNight = 2;
    strip->RefreshStatus(-1, false, nullptr, false);
    const int icon = 2 + 24 + 16;
    // Icon 42 starts at source row 28 + 30 * 42 + 13 = 1301, and a 66 by 17 block of it is copied.
    ExpectCopy(weather, 0, 28 + 30 * icon + 13, 9, 42, 66, 17, "weather icon below the temperature");
    ExpectCopy(weather, 45, 0, 6, 62, 17, 17, "snow icon");
    // Only the low 16 bits of the moon phase choose the image. Each image takes 50 rows of the
    // moon picture, starting 13 rows down.
    const int image = (GetMoonPhase(g.dwDateTime) & 0xFFFF) + 9;
    ExpectCopy(moon, 0, 50 * image + 13, 943, 40, 62, 37, "the night's moon below its age");
    // Without weather only the fine-day icon; no snow icon.
    g.dwStateFlag = 0;
    strip->RefreshStatus(-1, false, nullptr, false);
    ExpectCopy(weather, 0, 28 + 13, 9, 42, 66, 17, "icon 0");
    // The three columns left of the weather icon keep the background.
    ExpectBackground(6, 62, 3, 17, "no snow icon left of the weather icon");
}

TEST_F(StatusStripTest, TheHexPanelDrawsFlagsAndRouteIconsAndNothingForNoHex)
{
    const HEXINDEX hex = MakeHex(45, 45);
    // Owner country 1 (owner bits 2), routes of kinds 0 and 2.
    doc->m_dwHexCell[hex] = WithOwner(doc->m_dwHexCell[hex], 1) | 0x01000000u | 0x04000000u;
    strip->RefreshStatus(hex, false, nullptr, false);
    ExpectCopy(weather, 0, 0, 669, 5, 15, 14, "the first route icon");
    // Route icons sit 30 columns apart in the weather picture and 16 columns apart on the strip.
    ExpectCopy(weather, 30, 0, 685, 5, 15, 14, "a later one");
    CDib* flags = view->m_pFlagDib.get();
    ASSERT_NE(flags, nullptr);
    // The flag picture is split into 16 equal rows.
    const int fh = flags->GetHeight() / 16;
    ExpectBlock(349, 4, 21, fh,
                [&](int dx, int dy) {
                    // Country 1's flag is taken from row 1 + 8. Its zero pixels let the background
                    // show through.
                    const int p = flags->Surface().GetPixel(dx, (1 + 8) * fh + dy);
                    return p != 0 ? p : base.Surface().GetPixel(349 + dx, 4 + dy);
                },
                "the owner's flag");
    const auto withHex = Block(540, 4, 220, 16);
    strip->RefreshStatus(-1, false, nullptr, false);
    ExpectBackground(540, 4, 220, 16, "hex -1 leaves the hex texts covered");
    ExpectBackground(345, 2, 30, 20, "and no owner flag");
    // The covered strip must differ from the drawn one, so the cover check cannot pass merely
    // because nothing was ever drawn.
    EXPECT_NE(withHex, Block(540, 4, 220, 16));
}

TEST_F(StatusStripTest, TheDurabilityBlinksRedThenBlue)
{
    const HEXINDEX hex = MakeHex(45, 45);
    // 0x7800 is 120 shifted left by 8, so the durability sits in bits 8 and up of the cell.
    doc->m_dwHexCell[hex] |= 0x00007800u;  // durability 120
    auto colours = [this] {
        std::set<int> seen;
        for (int y = 6; y < 20; ++y)
            for (int x = 601; x < 622; ++x) seen.insert(At(x, y));
        return seen;
    };
    // Setting the top bit of the blink word gives a known starting phase. After that the phase
    // alternates with each refresh.
    strip->m_dwBlink = 0x80000000u;
    strip->RefreshStatus(hex, false, nullptr, false);
    const auto first = colours();
    strip->RefreshStatus(hex, false, nullptr, false);
    const auto second = colours();
    strip->RefreshStatus(hex, false, nullptr, false);
    // Three refreshes give phases A, B, A, so the first and third sets of colours must match and
    // the second must differ.
    EXPECT_EQ(colours(), first) << "the phase flips at each refresh";
    EXPECT_NE(first, second);
}

TEST_F(StatusStripTest, TheUnitPanelShowsItsPiecesAndAnExperienceBarOfExpTimes100Over250)
{
    own->nExp = 250;
    strip->RefreshStatus(kOwnHex, false, own, false);
    ExpectCopy(panel, 0, 0, 84, 26, 181, 1, "first piece's top row");
    ExpectCopy(panel, 545, 0, 640, 25, 151, 2, "third piece");
    // Experience 250 gives 250 * 100 / 250 = 100 columns, at x 152 through 251.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(At(152 + i, 74), 22) << i;
    EXPECT_EQ(At(152, 71), 14) << "first column: its fourth pixel from the bottom";
    EXPECT_EQ(At(153, 71), 22) << "second column";
    EXPECT_NE(At(252, 74), 22) << "no 101st column";
    own->nExp = 2;
    strip->RefreshStatus(kOwnHex, false, own, false);
    // 2 * 100 / 250 is 0 in integer division, so the bar area keeps the panel's own pixels.
    ExpectCopy(panel, 68, 39, 152, 65, 10, 10, "experience 2: no column");
}

TEST_F(StatusStripTest, AUnitOnAFoggedHexIsHiddenWithoutFogOfWarAndShownOnceTheBitClears)
{
    view->m_dwDispOption |= kDispUnits;
    doc->m_dwHexCell[kOwnHex] |= 0x00100000u;
    // The unit is not passed in. With units shown, the strip finds it on the hex, and the set bit
    // keeps its panel off.
    strip->RefreshStatus(kOwnHex, false, nullptr, true);
    ExpectBackground(84, 26, 60, 10, "no unit panel");
    doc->m_dwHexCell[kOwnHex] &= ~0x00100000u;
    strip->RefreshStatus(kOwnHex, false, nullptr, true);
    ExpectCopy(panel, 0, 0, 84, 26, 181, 1, "the unit panel");
    // Handed in without a hex: judged on its own map hex.
    doc->m_dwHexCell[kOwnHex] |= 0x00100000u;
    // A hex of -1 with the unit passed in still looks up the bit on the unit's map hex.
    strip->RefreshStatus(-1, false, own, false);
    ExpectBackground(84, 26, 60, 10, "hidden on its own hex");
}

TEST_F(StatusStripTest, AnUnseenTypeHidesItsValuesAndWeaponsButKeepsItsClassWord)
{
    doc->m_dwGameOption |= 0x40000000u;
    // The available-arms bit for the enemy's type is set first, so this refresh records what a
    // seen type shows.
    doc->m_pViewCountry->dwArmsAvail[enemy->nArms] |= 0x20000000u;
    strip->RefreshStatus(kEnemyHex, false, enemy, false);
    const auto seenWeapons = Block(270, 27, 180, 52);
    const auto seenName = Block(108, 29, 60, 14);
    const auto seenClass = Block(80, 64, 40, 14);
    doc->m_pViewCountry->dwArmsAvail[enemy->nArms] &= ~0x20000000u;
    strip->RefreshStatus(kEnemyHex, false, enemy, false);
    EXPECT_NE(Block(270, 27, 180, 52), seenWeapons) << "no weapon list";
    ExpectCopy(panel, 183, 2, 270, 27, 100, 10, "the weapon area shows its panel only");
    EXPECT_NE(Block(108, 29, 60, 14), seenName) << "the name is a question mark";
    // Name and weapons change once the bit is cleared, while the class word's block stays
    // identical.
    EXPECT_EQ(Block(80, 64, 40, 14), seenClass) << "the class word stays";
}

// A weapon name the bitmap font has no glyphs for (a Japanese name) is
// written in the gothic font: white while the slot has rounds, grey once it
// is empty; an ASCII name keeps the bitmap glyphs.
TEST_F(StatusStripTest, AJapaneseWeaponNameIsWrittenInTheGothicFontInTheSlotsColour)
{
    const WEAPONSTRUCT* w = WeaponRecord(own->nArms, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_GT(w->nWeaponNo, 0);
    const std::string ascii = TableText(Lib().WeaponName, w->nWeaponNo);
    strip->RefreshStatus(kOwnHex, false, own, false);
    // Before the swap, the real weapon name is drawn with the bitmap glyphs at the weapon list's
    // top line.
    ExpectGlyphs(ascii, 270, 27, false);

    DataLibrary lib = Lib();
    std::vector<const char*> names(lib.WeaponName.begin(), lib.WeaponName.end());
    names[static_cast<size_t>(w->nWeaponNo)] = "戦車砲";
    lib.WeaponName = names;
    // A patched copy of the library is installed. Restore's destructor puts the fixture library
    // back even when an assertion ends the test early.
    SetLib(&lib);
    struct Restore {
        ~Restore() { SetLib(&zrvtest::FixtureLibrary()); }
    } restore;
    // What the name's place holds: the colours drawn over the panel.
    auto inks = [this] {
        std::set<int> c;
        for (int dy = 0; dy < 13; ++dy)
            for (int dx = 0; dx < 40; ++dx)
                if (At(270 + dx, 27 + dy) != panel.Surface().GetPixel(183 + dx, 2 + dy))
                    c.insert(At(270 + dx, 27 + dy));
        return c;
    };
    own->nAmmo[0] = 5;
    strip->RefreshStatus(kOwnHex, false, own, false);
    const std::set<int> loaded = inks();
    own->nAmmo[0] = 0;
    strip->RefreshStatus(kOwnHex, false, own, false);
    const std::set<int> empty = inks();
    EXPECT_FALSE(loaded.empty()) << "the name is written";
    // A single ink colour shows the gothic text is drawn without anti-aliased edge shades.
    EXPECT_EQ(loaded.size(), 1u) << "in one colour, without the smoothing of a font";
    EXPECT_FALSE(empty.empty());
    EXPECT_NE(loaded, empty) << "an empty slot's name is grey";
}

TEST_F(StatusStripTest, ACarrierListsFourOfItsFiveCarriedUnits)
{
    for (int i = 0; i < 5; ++i) Board(10 + i, *own);
    strip->RefreshStatus(kOwnHex, false, own, false);
    const std::string name = TableText(Lib().UnitName, zrvtest::kFixtureInfantry);
    // Carried lines are 13 pixels apart, at y 27, 40, 53 and 66.
    for (int line = 0; line < 4; ++line) ExpectGlyphs(name, 642, 27 + 13 * line, false);
    // A fifth line would start at y 79, which still shows the panel.
    ExpectCopy(panel, 547, 54, 642, 79, 60, 2, "no fifth line");
}

}  // namespace
}  // namespace viewtest
