// The performance card, its caption and tally marks, and the arms change's
// cost line, without a window; then both cards' pixels from generated
// pictures whose parts carry their own indexes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/dialogs/ArmsChangeModel.h"
#include "battle/dialogs/SpecCardPainter.h"
#include "battle/dialogs/WeaponTablePainter.h"
#include "battle/engine/UnitCommands.h"
#include "dialogs/SpecFixture.h"
#include "support/Sjis.h"

namespace {

using namespace zrv;
using namespace spectest;

// Returns the first text item placed exactly at (x, y), or nullptr if there is none; the tests
// find every item by its position, so a second item at the same point would never be seen.
const CardText* Find(const SpecCardLayout& l, int x, int y)
{
    for (const CardText& t : l.texts)
        if (t.x == x && t.y == y) return &t;
    return nullptr;
}

// One expected text and its position; color defaults to kCardDefault, so only the white items need
// to name a colour.
struct Item {
    int x, y;
    const char* text;
    int color = kCardDefault;
};

// Checks each expected item in turn: the item must exist at its position, its text must match
// through testsupport::SjisEq, and its colour must be equal.
void ExpectItems(const SpecCardLayout& l, std::initializer_list<Item> items)
{
    for (const Item& i : items) {
        SCOPED_TRACE(testing::Message() << "item at (" << i.x << ", " << i.y << ")");
        const CardText* t = Find(l, i.x, i.y);
        // An ASSERT in a void helper returns from ExpectItems, so a missing item stops the checks
        // of the items after it.
        ASSERT_NE(t, nullptr);
        EXPECT_PRED_FORMAT2(testsupport::SjisEq, t->text, i.text);
        EXPECT_EQ(t->color, i.color);
    }
}

// Builds a card input for one arms type. A negative country gives no country, and side then falls
// back to 1; otherwise side is that country's nDisplay. The current country is always 0, so the
// enemy cases differ only through the card's own country.
SpecCardInput CardOf(SpecGame& g, const UNITSTRUCT* unit, int type, int country)
{
    SpecCardInput in;
    in.armsType = type;
    in.unit = unit;
    in.country = country >= 0 ? &g.Country(country) : nullptr;
    in.side = in.country != nullptr ? in.country->nDisplay : 1;
    in.game = g.game.get();
    in.current = &g.Country(0);
    return in;
}

TEST(SpecCard, EveryItemOfAUnit)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    UNITSTRUCT& u = g.Unit(0, 3, kThreeSets);
    u.nStrength = 5;
    u.nExp = 120;
    u.nMove = 6;
    u.nFuel = 4;
    // Each tally word holds two counts, one in each 16-bit half. The four counts at x 557 read,
    // from top to bottom: the low then high half of dwTally0, then the high then low half of
    // dwTally1 (1234, 3, 0, 2), each right-aligned in four characters.
    u.dwTally0 = 3u << 16 | 1234u;
    u.dwTally1 = 0u << 16 | 2u;
    u.dwHexCell = kHill;
    const SpecCardLayout l = LayoutSpecCard(CardOf(g, &u, kThreeSets, 0));
    // Only the strength " 5/ 7" and the experience "120" are white. Every other item keeps the
    // default colour.
    ExpectItems(l, {
                       {82, 25, "UNIT8"},
                       {82, 38, "UNITJ8"},
                       {259, 65, "CLASS4"},  // right-aligned in 4 characters: 271 + 6 (4 - 6)
                       {169, 65, "CLASSJ4"},
                       {35, 106, "SPEC4"},  // not counted in pieces; centred in 6: 32 + 6 (6 - 5) / 2
                       {102, 105, " 5/ 7", kCardWhite},
                       {260, 106, "120", kCardWhite},
                       {533, 15, "40. 3. 9"},
                       {557, 35, "1234"},
                       {557, 58, "   3"},
                       {557, 82, "   0"},
                       {557, 104, "   2"},
                       {87, 153, "MOVE2"},  // 54 + 6 (16 - 5) / 2
                       {99, 174, "  4/  8"},
                       {99, 188, "  4/ 50"},
                       {99, 202, "  -/  -"},
                       {228, 136, "DEF2"},
                       {233, 158, "12"},
                       {233, 172, "34"},
                       {233, 217, " 3"},
                       {233, 231, " -"},
                       {233, 245, " 5"},
                       {105, 223, "    3"},
                       {117, 245, " 10"},
                       {327, 180, "CARRY4"},
                       {371, 223, " 0"},
                       {551, 207, " 0"},
                   });
    // 500 / 7 is 71.4, which integer division cuts down to 71.
    EXPECT_EQ(l.strengthBar, 71);  // 5 x 100 / 7
    EXPECT_EQ(l.experience, 120);
    EXPECT_EQ(l.flagCountry, 0);
    // With a country given there is no flag id. The bare-type test shows -1 turning into the
    // type's nation when there is no country.
    EXPECT_EQ(l.flagId, -1);
    EXPECT_EQ(l.cargoLines, 0);
}

TEST(SpecCard, FiguresThatDependOnTheUnitAndType)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    struct Case {
        const char* name;
        int type;
        std::function<void(UNITSTRUCT&)> set;
        int x, y;
        const char* text;
    };
    const Case cases[] = {
        {"movement is the smaller of points and fuel", kThreeSets, [](UNITSTRUCT& u) { u.nMove = 3, u.nFuel = 9; }, 99,
         174, "  3/  8"},
        {"a submarine's battery", zrvtest::kFixtureSubmarine, [](UNITSTRUCT& u) { u.nBattery = 7; }, 99, 202, "  7/ 20"},
        {"submerged shows the diving text", zrvtest::kFixtureSubmarine,
         [](UNITSTRUCT& u) { u.dwFlag |= kUnitInWater, u.dwHexCell = kHill; }, 105, 223, "DIVING"},
        {"an air type shows its own height", zrvtest::kFixtureFighter, [](UNITSTRUCT& u) { u.dwHexCell = kHill; }, 105,
         223, "    0"},
        {"a piece-counted type's label", zrvtest::kFixtureDestroyer, [](UNITSTRUCT&) {}, 35, 106, "SPEC3"},
        {"full strength of 7 is the whole bar", kThreeSets, [](UNITSTRUCT& u) { u.nStrength = 7; }, 102, 105, " 7/ 7"},
    };
    // Sets the height that the air-type case reads, so that its expected text is "    0".
    Library().arms[zrvtest::kFixtureFighter].nHeight = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case asks for slot 4 of country 0 with its own type. set then changes only the
        // fields that the case is about.
        UNITSTRUCT& u = g.Unit(0, 4, c.type);
        c.set(u);
        const SpecCardLayout l = LayoutSpecCard(CardOf(g, &u, c.type, 0));
        const CardText* t = Find(l, c.x, c.y);
        ASSERT_NE(t, nullptr);
        EXPECT_PRED_FORMAT2(testsupport::SjisEq, t->text, c.text);
    }
    UNITSTRUCT& full = g.Unit(0, 4, kThreeSets);
    full.nStrength = 7;
    // 7 x 100 / 7 gives exactly 100, the whole bar.
    EXPECT_EQ(LayoutSpecCard(CardOf(g, &full, kThreeSets, 0)).strengthBar, 100);
    // Weight 255 or more: "---".
    Library().arms[kOneSet].nWeight = 255;
    // A null unit lays out the card of a bare type. The weight item at (117, 245) shows "---" from
    // 255 upward and the number below that.
    EXPECT_EQ(Find(LayoutSpecCard(CardOf(g, nullptr, kOneSet, 0)), 117, 245)->text, "---");
    Library().arms[kOneSet].nWeight = 254;
    EXPECT_EQ(Find(LayoutSpecCard(CardOf(g, nullptr, kOneSet, 0)), 117, 245)->text, "254");
    // Puts the weight back to 10 once both sides of the limit have been checked.
    Library().arms[kOneSet].nWeight = 10;
}

TEST(SpecCard, ABareTypeHasNoTalliesNoCargoAndItsDate)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    // The top byte 0xAB sits above the packed date. The expected "39. 9. 1" shows that the date is
    // read without it.
    g.Country(0).dwArmsAvail[kThreeSets] = 0xAB000000u | PackDate(39, 9, 1);
    // With a country: today's date; without: the availability word's date.
    const SpecCardLayout withCountry = LayoutSpecCard(CardOf(g, nullptr, kThreeSets, 0));
    // With a country, the card shows the game's current date rather than the availability word.
    EXPECT_EQ(Find(withCountry, 533, 15)->text, "41. 6.22");
    EXPECT_EQ(withCountry.flagId, -1);
    const SpecCardLayout none = LayoutSpecCard(CardOf(g, nullptr, kThreeSets, -1));
    EXPECT_EQ(Find(none, 533, 15)->text, "39. 9. 1");
    EXPECT_EQ(none.flagId, 1) << "the type's nation";
    for (const SpecCardLayout* l : {&withCountry, &none}) {
        for (int y : {35, 58, 82, 104}) EXPECT_EQ(Find(*l, 557, y)->text, "   0");
        EXPECT_EQ(l->cargoLines, 0);
        // Row 394 of the picture is the source of the ones and tens tally marks. No copy from it
        // means that no marks are drawn.
        for (const CardCopy& c : l->copies) EXPECT_NE(c.sy, 394) << "no tally marks";
        EXPECT_EQ(l->strengthBar, 100);
    }
    // Without a unit the caption is the plain fallback text.
    EXPECT_EQ(SpecWindowCaption(nullptr, &g.Country(0)), "SPEC0");
}

TEST(SpecCard, TheMenusBareTypeTakesTheGuidesDateAndShowsNoTallies)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    g.Country(0).dwArmsAvail[kThreeSets] = PackDate(39, 9, 1);
    // No country, no game: the weapon guide's entry is the record's value,
    // whatever the current country's word says.
    SpecCardInput in = CardOf(g, nullptr, kThreeSets, -1);
    in.menu = true;
    // The top byte 0x24 again stays out of the date. The menu card takes its date from value
    // rather than from the country's availability word.
    in.value = 0x24000000u | PackDate(40, 6, 2);
    const SpecCardLayout l = LayoutSpecCard(in);
    EXPECT_EQ(Find(l, 533, 15)->text, "40. 6. 2");
    EXPECT_EQ(l.flagId, 1) << "the type's nation";
    // Unlike a bare type outside the menu, which shows four "   0" counts, the menu card has no
    // tally items at all.
    for (int y : {35, 58, 82, 104}) EXPECT_EQ(Find(l, 557, y), nullptr) << "no tally at " << y;
    EXPECT_EQ(l.cargoLines, 0);
    EXPECT_EQ(l.strengthBar, 100);
}

TEST(SpecCard, CargoLinesAndTheOtherSidesQuestionMarks)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    for (int country : {0, 1}) {
        UNITSTRUCT& carrier = g.Unit(country, 3, kThreeSets);
        // The carrier in slot 3 claims two cargo units. The first MakeCargo argument of the riders
        // names the slot they ride in.
        carrier.dwCargo = MakeCargo(kNoCarrier, 2);
        for (int slot : {5, 6, 7}) {
            UNITSTRUCT& c = g.Unit(country, slot, zrvtest::kFixtureInfantry);
            c.dwFlag |= kUnitCarried;
            c.nStrength = slot;
            c.dwCargo = MakeCargo(slot == 7 ? 4 : 3, 0);  // slot 7 rides elsewhere
        }
        // Slot 8 points at slot 3 but has no carried flag, so it is not listed.
        g.Unit(country, 8, zrvtest::kFixtureInfantry).dwCargo = MakeCargo(3, 0);  // not carried
    }
    const SpecCardLayout own = LayoutSpecCard(CardOf(g, &g.Country(0).Unit[3], kThreeSets, 0));
    EXPECT_EQ(own.cargoLines, 2);
    ExpectItems(own, {{395, 138, "UNITJ1"}, {548, 138, " 5"}, {395, 154, "UNITJ1"}, {548, 154, " 6"}});
    const SpecCardLayout enemy = LayoutSpecCard(CardOf(g, &g.Country(1).Unit[3], kThreeSets, 1));
    EXPECT_EQ(enemy.cargoLines, 2);
    // Country 1's card, seen while country 0 is current, keeps the line count but hides both the
    // name and the strength behind "?".
    ExpectItems(enemy, {{395, 138, "?"}, {548, 138, "?"}, {395, 154, "?"}, {548, 154, "?"}});
}

TEST(SpecCard, TallyMarks)
{
    struct Mark {
        int dx, dy, w, h, sx, sy;
    };
    struct Case {
        const char* name;
        int kind, n;
        std::vector<Mark> marks;
    };
    // Appends count marks, each step pixels to the right of the last, all copied from row 394 at
    // sx. The leading int stands for the tally kind and is ignored.
    auto ones = [](int, int count, std::vector<Mark> m, int x0, int y, int w, int h, int step, int sx) {
        for (int i = 0; i < count; ++i) m.push_back({x0 + i * step, y, w, h, sx, 394});
        return m;
    };
    // 1234 gives four ones marks at y 41 (sx 379) and three tens marks at y 32 (sx 398). It then
    // adds a hundreds mark at x 508 from cell 10 (210 / 21, the second hundreds cell) and a
    // thousands mark at x 529 from cell 0.
    std::vector<Mark> m1234 = ones(1, 4, {}, 335, 41, 18, 8, 19, 379);
    m1234 = ones(1, 3, m1234, 335, 32, 18, 8, 19, 398);
    m1234.push_back({508, 32, 21, 18, 210, 393});
    m1234.push_back({529, 32, 21, 18, 0, 393});
    // 65535 gives 5 ones and 3 tens. Hundreds 5 uses cell 13 (273 / 21). Its 65 thousands stop at
    // cell 8 (168 / 21), the last thousands cell.
    std::vector<Mark> m65535 = ones(2, 5, {}, 335, 87, 18, 7, 19, 455);
    m65535 = ones(2, 3, m65535, 335, 78, 18, 7, 19, 474);
    m65535.push_back({508, 78, 21, 18, 273, 393});
    m65535.push_back({529, 78, 21, 18, 168, 393});  // the ninth mark, not the tenth
    const Case cases[] = {
        {"0 draws nothing", 0, 0, {}},
        {"1234 ground kills", 1, 1234, m1234},
        {"7 air kills", 0, 7, ones(0, 7, {}, 335, 64, 16, 8, 19, 417)},
        {"a 16-bit tally of ships", 2, 65535, m65535},
        {"losses: hundreds from (0, 411)", 3, 300, {{527, 101, 21, 18, 42, 411}}},
        {"losses: ones and tens", 3, 21, {{381, 110, 8, 8, 493, 394}, {381, 101, 8, 8, 509, 394}, {397, 101, 8, 8, 509, 394}}},
        {"no such kind", 4, 12, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<CardCopy> got = TallyMarkCopies(c.kind, c.n);
        ASSERT_EQ(got.size(), c.marks.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            const Mark& m = c.marks[i];
            // Compares all the fields, with key expected to be 0, as one vector, so a failure
            // prints the whole mark.
            EXPECT_EQ((std::vector<int>{got[i].dx, got[i].dy, got[i].w, got[i].h, got[i].sx, got[i].sy, got[i].key}),
                      (std::vector<int>{m.dx, m.dy, m.w, m.h, m.sx, m.sy, 0}));
        }
    }
}

TEST(SpecCard, Caption)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    UNITSTRUCT& tank = g.Unit(0, 3, kThreeSets);
    UNITSTRUCT& ship = g.Unit(1, 3, zrvtest::kFixtureDestroyer);
    // Only the low 16 bits, 205, appear in the caption, written in full-width digits.
    ship.nSerial = 0x10000 + 205;  // only the low 16 bits are the serial
    EXPECT_PRED_FORMAT2(testsupport::SjisEq, SpecWindowCaption(&tank, &g.Country(0)), "LAND0 １７ CLASSJ4SPEC2");
    EXPECT_PRED_FORMAT2(testsupport::SjisEq, SpecWindowCaption(&ship, &g.Country(1)), "LAND1 ２０５ CLASSJ57");
    // Without a country, even a unit's caption falls back to the plain text.
    EXPECT_EQ(SpecWindowCaption(&tank, nullptr), "SPEC0");
    EXPECT_EQ(SpecWindowCaption(nullptr, nullptr), "SPEC0");
}

TEST(SpecCard, BadInputIsDrawnAsFarAsItIsValid)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    // No full strength: no bar.
    UNITSTRUCT& u = g.Unit(0, 3, kNoStrength);
    u.nStrength = 0;
    SpecCardLayout l = LayoutSpecCard(CardOf(g, &u, kNoStrength, 0));
    EXPECT_EQ(l.strengthBar, 0);
    for (const CardCopy& c : l.copies) EXPECT_NE(c.sy, 402);
    u.nStrength = 3;
    EXPECT_EQ(LayoutSpecCard(CardOf(g, &u, kNoStrength, 0)).strengthBar, 0);
    // Indexes past the word tables show nothing.
    ARMSSTRUCT& a = Library().arms[kNoStrength];
    // The record is restored right after the layout and before any check, so a failed expectation
    // cannot leave the bad indexes in the library.
    const ARMSSTRUCT saved = a;
    a.nClass = 500, a.nMoveType = -3, a.nDomain = 77, a.nCarryClass = 90;
    l = LayoutSpecCard(CardOf(g, &u, kNoStrength, 0));
    a = saved;
    // The class, defence and carry word items are still placed, but with empty text.
    for (auto [x, y] : {std::pair{169, 65}, {228, 136}, {327, 180}}) EXPECT_EQ(Find(l, x, y)->text, "");
    // A terrain past the table: no height.
    DataLibrary small = Library().lib;
    // A copy of the library whose terrain table keeps only its first 10 entries. SetLib points the
    // card code at it until the original is set back.
    small.TerrainBase = small.TerrainBase.first(10);
    SetLib(&small);
    u.dwHexCell = kHill;
    EXPECT_EQ(Find(LayoutSpecCard(CardOf(g, &u, kNoStrength, 0)), 105, 223), nullptr);
    SetLib(&Library().lib);
    // A type outside the library: nothing at all.
    EXPECT_TRUE(LayoutSpecCard(CardOf(g, nullptr, 9999, 0)).texts.empty());
    // A unit whose own country index is out of range lists no cargo.
    u.dwCargo = MakeCargo(kNoCarrier, 3);
    // The unit claims 3 cargo units, but its own reference names a country past the table, so no
    // cargo line is listed.
    u.refSelf = MakeUnitRef(kCountryCount + 2, 3);
    EXPECT_EQ(LayoutSpecCard(CardOf(g, &u, kNoStrength, 0)).cargoLines, 0);
}

// --- the arms change's cost line ---------------------------------------------------

TEST(ArmsChange, CostLineOfEverySet)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    UNITSTRUCT& u = g.Unit(0, 3, kThreeSets);
    // All ammunition is emptied, so each cost is that of filling a set from nothing.
    for (int& n : u.nAmmo) n = 0;
    // Costs from empty: set 0 1022, set 1 1018, set 2 927 (no fuel missing).
    ASSERT_EQ(GetArmsChangeCost(u, 0), 1022);
    ASSERT_EQ(GetArmsChangeCost(u, 2), 927);
    struct Case {
        int funds, set;
        const char* line;
    };
    const Case cases[] = {
        {2000, 0, "軍事費  $ 2,000 → $   978"},
        {2000, 1, "軍事費  $ 2,000 → $   982"},
        {2000, 2, "軍事費  $ 2,000 → $ 1,073"},
        {1000, 0, "軍事費  $ 1,000 → $     0"},  // dearer than the funds: 0, still choosable
        {1000, 2, "軍事費  $ 1,000 → $    73"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.funds << " set " << c.set);
        // A new model for each case. CostLine gives the line for any set without choosing it.
        ArmsChangeModel m(u, c.funds);
        EXPECT_PRED_FORMAT2(testsupport::SjisEq, m.CostLine(c.set), c.line);
    }
}

TEST(ArmsChange, TabsAreTheSetsAndEachChangeUpdatesTheLine)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    UNITSTRUCT& u = g.Unit(0, 3, kThreeSets);
    // Mode 1 makes set 1 the starting choice, so the first line shows set 1's cost (982).
    u.nMode = 1;
    for (int& n : u.nAmmo) n = 0;
    ArmsChangeModel m(u, 2000);
    EXPECT_EQ(m.ArmsSet(), 1);
    EXPECT_PRED_FORMAT2(testsupport::SjisEq, m.Line(), "軍事費  $ 2,000 → $   982");
    SpecSheetModel& sheet = m.Sheet();
    ASSERT_EQ(sheet.PageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(sheet.Page(i).set, i);
        // Page i covers set i and is titled PACK 3, 5 and 7 in turn.
        EXPECT_EQ(sheet.Page(i).title, "PACK" + std::to_string(2 * i + 3)) << "plain titles";
    }
    sheet.LaidOut(1);
    // Switching to page 2 recomputes the line for set 2. The later -1 leaves the last line in
    // place.
    sheet.PageChanged(2);
    EXPECT_PRED_FORMAT2(testsupport::SjisEq, m.Line(), "軍事費  $ 2,000 → $ 1,073");
    sheet.PageChanged(-1);
    EXPECT_PRED_FORMAT2(testsupport::SjisEq, m.Line(), "軍事費  $ 2,000 → $ 1,073") << "no tab: no change";
    sheet.PageChanged(2);
    // Choosing the active page, which is page 2 after the last switch, makes set 2 the unit's arms
    // set.
    m.Choose(sheet.ActivePage());
    EXPECT_EQ(m.ArmsSet(), 2);
}

// --- pixels ------------------------------------------------------------------------------

// "spec2.pxs" as the cards read it, every part filled with an index of its own:
// weapon background 1, card background 2, strength bar 3, ability icons 4-6,
// the 21-pixel cells of the thousands (0-8) and hundreds (9-17) marks 10 +
// their cell, the ones and tens marks from x 379 30 + their 19-pixel cell.
std::unique_ptr<CDib> SpecPicture()
{
    auto dib = std::make_unique<CDib>();
    // An 8-bit picture of 613 by 429. FillRect takes left, top, right and bottom with the right
    // and bottom edges excluded, as the weapon test's check at (598, 128) shows.
    EXPECT_TRUE(dib->Create(613, 429, nullptr));
    platform::Surface8 s = dib->Surface();
    s.FillRect({0, 0, 599, 129}, 1);
    s.FillRect({0, 129, 613, 393}, 2);
    // Eighteen 21-pixel cells across rows 393–410, cell t holding index 10 + t.
    for (int t = 0; t < 18; ++t) s.FillRect({t * 21, 393, t * 21 + 21, 411}, uint8_t(10 + t));
    s.FillRect({0, 411, 21, 429}, 25);
    s.FillRect({21, 411, 42, 429}, 26);
    // Drawn after the cells above, so it overwrites their band from x 379. Eight 19-pixel cells
    // follow, at 379, 398, … 512, with indexes 30 to 37.
    for (int x = 379; x < 530; x += 19) s.FillRect({x, 394, x + 19, 402}, uint8_t(30 + (x - 379) / 19));
    // The bar source, 100 by 10 at (378, 402), holding index 3. The three icons after it are 60,
    // 50 and 60 pixels wide.
    s.FillRect({378, 402, 478, 412}, 3);
    s.FillRect({189, 413, 249, 429}, 4);
    s.FillRect({249, 413, 299, 429}, 5);
    s.FillRect({299, 413, 359, 429}, 6);
    return dib;
}

// "weapon.pxs": icon row k filled with k + 1, its top-left pixel 0
// (transparent); the drop mark 200 with a transparent right half.
std::unique_ptr<CDib> WeaponPicture()
{
    auto dib = std::make_unique<CDib>();
    EXPECT_TRUE(dib->Create(12, 456, nullptr));
    platform::Surface8 s = dib->Surface();
    // Each 12-pixel icon row k holds k + 1. The 37 rows end at y 444, where the drop mark begins.
    for (int k = 0; k < 37; ++k) {
        s.FillRect({0, k * 12, 12, k * 12 + 12}, uint8_t(k + 1));
        s.SetPixel(0, k * 12, 0);
    }
    s.FillRect({0, 444, 6, 456}, 200);
    s.FillRect({6, 444, 12, 456}, 0);
    return dib;
}

TEST(SpecPixels, WeaponCard)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    auto spec = SpecPicture();
    auto weapons = WeaponPicture();
    CDib card;
    ASSERT_TRUE(card.Create(kWeaponCardW, kWeaponCardH, nullptr));
    WeaponTableInput in;
    in.armsType = kThreeSets;
    in.set = kSpecPageAllWeapons;
    in.country = &g.Country(0);
    in.game = g.game.get();
    ASSERT_TRUE(DrawWeaponTable(in, &card, spec.get(), weapons.get(), nullptr));
    platform::Surface8 s = card.Surface();
    // The last pixel of the background rectangle, copied unchanged.
    EXPECT_EQ(s.GetPixel(598, 128), 1) << "background";
    // Slot 0: icon row 2, variant 1 → index 3 + 9; its transparent corner shows the background.
    EXPECT_EQ(s.GetPixel(58, 31), 3 + 9);
    // The icon starts at (57, 30). Its transparent corner lets the background show, and the icon
    // runs to x 68.
    EXPECT_EQ(s.GetPixel(57, 30), 1);
    EXPECT_EQ(s.GetPixel(68, 41), 3 + 9);
    EXPECT_EQ(s.GetPixel(69, 41), 1) << "12 pixels wide";
    // Slot 1: icon row 3, variant 2 → 4 + 18, with the drop mark's left half on top.
    EXPECT_EQ(s.GetPixel(58, 43), 200);
    EXPECT_EQ(s.GetPixel(66, 43), 4 + 18);
    // Slot 2: effect 37 is past the icons: no icon.
    EXPECT_EQ(s.GetPixel(60, 57), 1);
    // Without a target picture the table is not drawn.
    EXPECT_FALSE(DrawWeaponTable(in, nullptr, spec.get(), weapons.get(), nullptr));
}

TEST(SpecPixels, PerformanceCard)
{
    ScopedSpecLibrary lib;
    SpecGame g;
    auto spec = SpecPicture();
    UNITSTRUCT& u = g.Unit(0, 3, kThreeSets);
    u.nStrength = 5;
    u.nExp = 250;
    u.dwTally0 = 1234u;        // ground kills
    u.dwTally1 = 65535u << 16;  // ships
    // Turns on ability bits 8 and 10 for this drawing only. They are cleared straight after it,
    // before the checks.
    Library().arms[kThreeSets].dwArmsFlag |= 1u << 8 | 1u << 10;
    CDib card;
    ASSERT_TRUE(card.Create(kSpecCardW, kSpecCardH, nullptr));
    std::vector<std::vector<int>> calls;
    SpecCardPictures pics;
    pics.spec = spec.get();
    // Each painter logs its call with a tag (0 for the unit picture, 1 for the flag) and fills a
    // block with its own index so its pixels can be found.
    pics.unitPicture = [&](CDib& c, int x, int y, int type, int set) {
        calls.push_back({0, x, y, type, set});
        c.Surface().FillRect({x, y, x + 64, y + 34}, 7);
    };
    pics.flagMark = [&](CDib& c, int x, int y, int country, int flag) {
        calls.push_back({1, x, y, country, flag});
        c.Surface().FillRect({x, y, x + 20, y + 14}, 8);
    };
    ASSERT_TRUE(DrawSpecCard(CardOf(g, &u, kThreeSets, 0), &card, pics, nullptr));
    Library().arms[kThreeSets].dwArmsFlag &= ~(1u << 8 | 1u << 10);
    platform::Surface8 s = card.Surface();
    // The 613 by 264 card background lands at (4, 5). It therefore ends at x 4 + 613 − 1 = 616 and
    // y 5 + 264 − 1 = 268.
    EXPECT_EQ(s.GetPixel(3, 4), 0) << "the background starts at (4, 5)";
    EXPECT_EQ(s.GetPixel(4, 5), 2);
    EXPECT_EQ(s.GetPixel(616, 268), 2);
    EXPECT_EQ(s.GetPixel(617, 268), 0);
    EXPECT_EQ(calls, (std::vector<std::vector<int>>{{0, 239, 24, kThreeSets, 2}, {1, 55, 30, 0, -1}}));
    EXPECT_EQ(s.GetPixel(240, 25), 7);
    EXPECT_EQ(s.GetPixel(56, 31), 8);
    // Strength bar: 71 pixels of index 3 from (67, 107), 10 high.
    EXPECT_EQ(s.GetPixel(67, 107), 3);
    // 71 columns from x 67 end at x 137, and 10 rows from y 107 end at 116.
    EXPECT_EQ(s.GetPixel(137, 116), 3);
    EXPECT_EQ(s.GetPixel(138, 110), 2);
    EXPECT_EQ(s.GetPixel(67, 117), 2);
    // Experience gauge: 100 columns upward from (219, 116).
    EXPECT_EQ(s.GetPixel(219, 116), 22);
    // With 250 experience the gauge reaches x 318, and column 319 stays background.
    EXPECT_NE(s.GetPixel(318, 116), 2);
    EXPECT_EQ(s.GetPixel(319, 116), 2);
    // Ground kills 1234: thousands mark 1 at (529, 32) is cell 0, hundreds mark 2 at (508, 32) cell 10.
    EXPECT_EQ(s.GetPixel(530, 33), 10);
    EXPECT_EQ(s.GetPixel(509, 33), 20);
    // Ships 65535: the ninth thousands mark (cell 8), hundreds 5 (cell 13).
    EXPECT_EQ(s.GetPixel(530, 79), 18);
    EXPECT_EQ(s.GetPixel(509, 79), 23);
    // Ones of the ground kills at y 41 from (379, 394): index 30.
    EXPECT_EQ(s.GetPixel(335, 41), 30);
    // Four ones marks, 19 pixels apart, start at 335. The fifth place, 411, is background.
    EXPECT_EQ(s.GetPixel(335 + 3 * 19, 41), 30);
    EXPECT_EQ(s.GetPixel(335 + 4 * 19, 41), 2) << "four ones marks";
    // Ability icons of bits 8 and 10, not 9.
    EXPECT_EQ(s.GetPixel(387, 244), 4);
    EXPECT_EQ(s.GetPixel(452, 244), 2);
    EXPECT_EQ(s.GetPixel(507, 244), 6);
    // Without "spec2.pxs" nothing is painted.
    EXPECT_FALSE(DrawSpecCard(CardOf(g, &u, kThreeSets, 0), &card, SpecCardPictures{}, nullptr));
}

}  // namespace
