// The force, weapon and terrain tables without a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "battle/dialogs/ReferenceTables.h"
#include "dialogs/TableFixture.h"

namespace {

using namespace zrv;
using namespace tabletest;
using zrvtest::kFixtureDestroyer;
using zrvtest::kFixtureFighter;
using zrvtest::kFixtureInfantry;
using zrvtest::kFixtureSubmarine;
using zrvtest::kFixtureTank;

// Gives -1, 0 or 1, so compare results are checked by sign alone.
int Sign(int v)
{
    return (v > 0) - (v < 0);
}

// --- force table -------------------------------------------------------------------------

TEST(ForceTableTest, EveryClassHasOneKindAndEveryKindAClass)
{
    std::set<int> used;
    // Class 0 up to kClassCount - 1 each land on a column from 2 to 16.
    for (int c = 0; c < kClassCount; ++c) {
        const int column = ForceKindColumn(c);
        EXPECT_GE(column, 2) << c;
        EXPECT_LE(column, 16) << c;
        used.insert(column);
    }
    // 15 distinct columns, so every column from 2 to 16 is used at least once.
    EXPECT_EQ(used.size(), 15u);
    // Classes outside the table give -1 on both ends.
    EXPECT_EQ(ForceKindColumn(-1), -1);
    EXPECT_EQ(ForceKindColumn(kClassCount), -1);
    // A few rows of the table: aircraft 33-54, ships 55-62, 59 submarines.
    const std::pair<int, int> samples[] = {{33, 2}, {50, 3}, {52, 4}, {31, 5}, {53, 6}, {14, 7}, {17, 8},
                                           {19, 9}, {27, 10}, {22, 11}, {32, 12}, {30, 13}, {28, 14},
                                           {62, 15}, {59, 16}};
    for (auto [cls, column] : samples) EXPECT_EQ(ForceKindColumn(cls), column) << cls;
}

TEST(ForceTableTest, SumsByKindWithZerosForACountryWithoutUnits)
{
    ScopedTableLibrary lib;
    TableBattle b;
    // All five units go into country 0; the last argument is what gets summed, as north's totals
    // show.
    b.Unit(0, kFixtureTank, 1, MakeHex(22, 13), 7);
    b.Unit(1, kFixtureTank, 2, MakeHex(22, 14), 5);
    b.Unit(2, kFixtureFighter, 3, MakeHex(22, 15), 4);
    b.Unit(3, kFixtureSubmarine, 4, MakeHex(22, 16), 2);
    // Type 999 is past the library, so its 50 is left out of every column, the total included.
    b.Unit(4, 999, 5, MakeHex(22, 17), 50);  // beyond the library: no kind
    // A copy of unit 0 with its flags cleared is skipped, so the first tank is counted only once.
    b.game->Country[0].Unit[5] = b.game->Country[0].Unit[0];
    b.game->Country[0].Unit[5].dwFlag = 0;  // not in use
    std::snprintf(b.game->Country[0].szName, sizeof b.game->Country[0].szName, "North");
    // Present with no units, country 3 still gets a row; absent country 2 gets none.
    b.game->Country[3].dwFlag = kCountryPresent;  // present, no units
    b.game->Country[2].dwFlag = 0;                // absent
    ForceTableModel m(*b.game);
    ASSERT_EQ(m.RowCount(), 3);  // countries 0, 1 and 3
    const ForceRecord& north = m.Row(0);
    EXPECT_EQ(north[0], 0);
    // Total 7 + 5 + 4 + 2 = 18, and the loop below checks it equals the sum of columns 2 to 16.
    EXPECT_EQ(north[1], 18);
    EXPECT_EQ(north[7], 12);  // tanks
    EXPECT_EQ(north[2], 4);   // fighters
    EXPECT_EQ(north[16], 2);  // submarines
    int kinds = 0;
    for (int c = 2; c < kForceColumns; ++c) kinds += north[static_cast<size_t>(c)];
    EXPECT_EQ(kinds, north[1]);
    EXPECT_EQ(m.CellText(0, 0), "North");
    // Numbers are right-aligned to three characters, zeros included.
    EXPECT_EQ(m.CellText(0, 1), " 18");
    for (int c = 1; c < kForceColumns; ++c) EXPECT_EQ(m.CellText(2, c), "  0") << c;
    // Column 0 holds the country index, 3 for the third row.
    EXPECT_EQ(m.Row(2)[0], 3);
}

TEST(ForceTableTest, TiesFallToTheCountryIndexBeforeTheDirection)
{
    ForceRecord a{}, b{};
    a[0] = 1;
    b[0] = 4;
    a[1] = b[1] = 30;
    // Equal in column 1, so the lower country index, 1 against 4, comes first.
    EXPECT_LT(ForceTableModel::Compare(a, b, 1, false), 0);
    // Descending reverses the tie too.
    EXPECT_GT(ForceTableModel::Compare(a, b, 1, true), 0);
    b[1] = 10;
    // With the column values different, the country index no longer matters.
    EXPECT_GT(ForceTableModel::Compare(a, b, 1, false), 0);
    EXPECT_LT(ForceTableModel::Compare(a, b, 1, true), 0);
}

// --- weapon table ------------------------------------------------------------------------

class WeaponTableTest : public ::testing::Test {
protected:
    ScopedTableLibrary lib;
    TableBattle b;
    COUNTRYSTRUCT& country = b.game->Country[0];

    void SetUp() override
    {
        // Each value is the seen flag OR a packed date; the table shows only types carrying the
        // seen flag.
        country.dwArmsAvail[kFixtureInfantry] = kAvailSeen | PackDate(39, 9, 1);
        country.dwArmsAvail[kFixtureFighter] = kAvailSeen | PackDate(41, 6, 22);
        country.dwArmsAvail[kFixtureDestroyer] = kAvailSeen | PackDate(40, 12, 5);
        // Known date, no seen flag: left out of the rows.
        country.dwArmsAvail[kFixtureTank] = PackDate(40, 1, 1);  // known date, never seen
        // Seen but past the library's unit count: left out as well.
        country.dwArmsAvail[100] = kAvailSeen;                    // beyond g_nMaxUnit
    }

    std::vector<int> Types(const WeaponTableModel& m)
    {
        std::vector<int> t;
        for (int r = 0; r < m.RowCount(); ++r) t.push_back(m.RowType(r));
        return t;
    }
};

TEST_F(WeaponTableTest, OnlySeenTypesWithTheirTexts)
{
    WeaponTableModel m(country);
    // Rows start in type order: infantry, fighter, destroyer.
    EXPECT_EQ(Types(m), (std::vector<int>{1, 3, 4}));
    EXPECT_EQ(m.Caption(), "兵器表 (3)");
    const std::vector<std::string> fighter{"   3", "UNITJ3", "CLASSJ33", "NATION1", "15,000", "41. 6.22"};
    for (int c = 0; c < kWeaponColumns; ++c) EXPECT_EQ(m.CellText(1, c), fighter[static_cast<size_t>(c)]) << c;
    // The amount column is six characters wide, right-aligned.
    EXPECT_EQ(m.CellText(0, 4), "   200");  // the amount format's width
    // Sort keys are numbers, not the texts: the amount as a value and the date packed as set.
    EXPECT_EQ(m.SortKey(3, 4), 15000);
    EXPECT_EQ(m.SortKey(3, 5), PackDate(41, 6, 22));
}

TEST_F(WeaponTableTest, NamesSortByTheOtherLanguageList)
{
    WeaponTableModel m(country);
    // The first click sorts ascending and the second reverses it.
    m.ClickColumn(1);  // ascending by UnitName: whiskey (4), xray (3), zulu (1)
    EXPECT_EQ(Types(m), (std::vector<int>{4, 3, 1}));
    m.ClickColumn(1);
    EXPECT_EQ(Types(m), (std::vector<int>{1, 3, 4}));
    // Equal keys fall back to the type number ascending in both directions.
    EXPECT_LT(m.Compare(1, 6, 2, false), 0);  // both class 0
    EXPECT_LT(m.Compare(1, 6, 2, true), 0);
}

TEST_F(WeaponTableTest, RightClickOpensTheBareTypeAndAnEmptyTableStaysUsable)
{
    WeaponTableModel m(country);
    // Right-click answers the row's type and a country; infantry comes with 0 and the destroyer
    // with -1.
    EXPECT_EQ(m.RightClick(0).arms, kFixtureInfantry);
    EXPECT_EQ(m.RightClick(0).country, 0);  // nation 0
    EXPECT_EQ(m.RightClick(2).arms, kFixtureDestroyer);
    EXPECT_EQ(m.RightClick(2).country, -1);
    // A row past the end gives arms -1.
    EXPECT_EQ(m.RightClick(7).arms, -1);

    COUNTRYSTRUCT& other = b.game->Country[1];
    WeaponTableModel none(other);
    EXPECT_EQ(none.RowCount(), 0);
    EXPECT_EQ(none.Caption(), "兵器表 (0)");
    // Sorting and right-clicking a table with no rows still answer without error.
    none.ClickColumn(4);
    EXPECT_EQ(none.RightClick(0).arms, -1);
}

// --- terrain table -----------------------------------------------------------------------

class TerrainTableTest : public ::testing::Test {
protected:
    ScopedTableLibrary lib;

    std::vector<int> Terrains(const TerrainTableModel& m)
    {
        std::vector<int> t;
        for (int r = 0; r < m.RowCount(); ++r) t.push_back(m.RowTerrain(r));
        return t;
    }
};

TEST_F(TerrainTableTest, RowsLeaveOutMarkedTerrainsAndEndWithTheRoads)
{
    TerrainTableModel m;
    const std::vector<int> rows = Terrains(m);
    // 95 rows: terrains with the hidden mark are left out, and the five roads 91 to 95 come last.
    ASSERT_EQ(rows.size(), 95u);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), kHiddenTerrain), 0);
    EXPECT_EQ(std::vector<int>(rows.end() - 5, rows.end()), (std::vector<int>{91, 92, 93, 94, 95}));
    EXPECT_EQ(m.TerrainText(92, 0), "ROUTE1");
    // Road rows show "-" for the terrain effect column.
    EXPECT_EQ(m.TerrainText(92, 1), "-");  // roads show no terrain effect
    EXPECT_EQ(m.TerrainText(zrvtest::kFixtureCity, 0), "TERRAIN9");
    EXPECT_EQ(m.TerrainText(zrvtest::kFixtureCity, 1), " 40");
}

TEST_F(TerrainTableTest, ProductSupplyAndRoadCells)
{
    // One bit from 30 down to 27 gives entries 1 to 4; with several set the highest wins
    // (0x78000000 gives 1, 0x30000000 gives 2); bits 31 and 26 alone give 0.
    const std::pair<uint32_t, int> products[] = {{0x40000000u, 1}, {0x20000000u, 2}, {0x10000000u, 3},
                                                 {0x08000000u, 4}, {0x78000000u, 1}, {0x30000000u, 2},
                                                 {0x84000000u, 0}, {0u, 0}};
    for (auto [flags, entry] : products) EXPECT_EQ(TerrainProductEntry(flags), entry) << std::hex << flags;
    // Maps field values 0 to 7 to supply entries; only 2, 3 and 6 give a nonzero entry.
    const int supply[8] = {0, 0, 2, 3, 0, 0, 1, 0};
    for (int v = 0; v < 8; ++v) EXPECT_EQ(TerrainSupplyEntry(v), supply[v]) << v;

    TerrainTableModel m;
    // The city: flags bits 28, 29 (product 2), base field 0x4606: air 6, ground 0, ships 6, vehicles 0.
    const int city = zrvtest::kFixtureCity;
    EXPECT_EQ(m.TerrainText(city, 2), "PRODUCT2");
    // Columns 3 and 5 read field value 6, entry 1; column 4 reads 0, entry 0.
    EXPECT_EQ(m.TerrainText(city, 3), "SUPPLY1");
    EXPECT_EQ(m.TerrainText(city, 4), "SUPPLY0");
    EXPECT_EQ(m.TerrainText(city, 5), "SUPPLY1");
    EXPECT_EQ(m.TerrainText(city, 7), "WORK1");
    // The fort's bit 26 gives the other work entry.
    EXPECT_EQ(m.TerrainText(zrvtest::kFixtureFort, 7), "WORK0");  // bit 26
    // Road 3's base field 0x0200: ships' field 2.
    EXPECT_EQ(m.TerrainText(94, 5), "SUPPLY2");
}

TEST_F(TerrainTableTest, CostsNeedAMoveTypeAndImpassableSortsLast)
{
    TerrainTableModel m;
    // Cost columns show "-" until a move type is chosen.
    EXPECT_EQ(m.TerrainText(kCostlyTerrain, 8), "-");
    m.ClickColumn(8);
    m.ClickColumn(8);
    const std::vector<int> plain = Terrains(TerrainTableModel());
    // With no move type, clicks on the cost column leave the rows in terrain order.
    EXPECT_EQ(Terrains(m), plain);  // no move type: terrain order in both directions

    m.ChooseMoveType(0);
    EXPECT_EQ(m.TerrainText(kCostlyTerrain, 8), " 3");
    EXPECT_EQ(m.TerrainText(kCostlyTerrain, 9), " 4");
    // Choosing a move type refills the rows in terrain order, whatever the sort state.
    EXPECT_EQ(Terrains(m), plain);  // a new move type refills in terrain order

    m.ChooseMoveType(1);
    EXPECT_EQ(m.TerrainText(kCostlyTerrain, 8), "-");
    // Counted with the two clicks before the move type changes, so the click state is kept across
    // move types.
    m.ClickColumn(8);  // the third click: ascending again
    ASSERT_FALSE(m.SortState().Descending());
    const std::vector<int> rows = Terrains(m);
    bool seenImpassable = false;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Cost 0 means impassable for move type 1; every such row must come after all passable
        // rows.
        const bool impassable = TerrainTableModel::Cost(rows[i], 1, false) == 0;
        if (seenImpassable) {
            EXPECT_TRUE(impassable) << rows[i] << " after an impassable terrain";
        }
        seenImpassable = seenImpassable || impassable;
        if (i > 0 && TerrainTableModel::SortKey(rows[i], 8, 1) == TerrainTableModel::SortKey(rows[i - 1], 8, 1)) {
            EXPECT_LT(rows[i - 1], rows[i]);  // ties by terrain number
        }
    }
    EXPECT_TRUE(seenImpassable);
    // The costly terrain's key for move type 1 is kImpassableKey, which sorts after every passable
    // cost.
    EXPECT_EQ(TerrainTableModel::SortKey(kCostlyTerrain, 8, 1), kImpassableKey);

    // Move types outside the tables show "-" and choose none.
    m.ChooseMoveType(34);
    EXPECT_EQ(m.MoveType(), kNoMoveType);
    // Cost gives -1 both for a move type past the tables and for terrain 96, past the last road.
    EXPECT_EQ(TerrainTableModel::Cost(kCostlyTerrain, 40, false), -1);
    EXPECT_EQ(TerrainTableModel::Cost(96, 0, false), -1);
}

TEST_F(TerrainTableTest, TerrainZeroTakesItsPlaceInATotalOrder)
{
    TerrainTableModel m;
    m.ClickColumn(0);  // descending by number
    // Descending by number puts terrain 0 at the very end.
    EXPECT_EQ(Terrains(m).back(), 0);
    for (uint32_t parameter : {0x00000000u, 0x80000001u, 0x00010008u, 0x80000008u}) {
        for (int a : {0, 1, 7, 91}) {
            // Terrain 0 never compares equal to terrain 1, nor any other terrain to terrain 0,
            // under each parameter word.
            EXPECT_NE(m.Compare(a, a == 0 ? 1 : 0, parameter), 0);
            // Swapping the arguments flips the sign of each pair, so the order is consistent both
            // ways.
            for (int b2 : {0, 1, 7, 91}) EXPECT_EQ(Sign(m.Compare(a, b2, parameter)), -Sign(m.Compare(b2, a, parameter)));
        }
    }
}

TEST_F(TerrainTableTest, RepeatedMoveTypeWordsGiveOneEntry)
{
    const auto entries = TerrainTableModel::MoveTypeEntries();
    // 31 entries: repeated words collapse into one, so moveType 3 is skipped and entry 3 holds
    // move type 4.
    ASSERT_EQ(entries.size(), 31u);
    EXPECT_EQ(entries[2].moveType, 2);
    EXPECT_EQ(entries[3].moveType, 4);
    EXPECT_EQ(entries[3].text, "MOVE4");
    EXPECT_EQ(entries[9].moveType, 10);
    // A further gap of two: entry 10 jumps from move type 10 to 13.
    EXPECT_EQ(entries[10].moveType, 13);
}

TEST(TerrainTableLayoutTest, PlacesFollowTheScrollBarWidth)
{
    // A 17-pixel scroll bar gives a 511 by 296 client area.
    const TerrainTableLayout l = TerrainTableLayoutFor(17);
    EXPECT_EQ(l.clientWidth, 511);
    EXPECT_EQ(l.clientHeight, 296);
    EXPECT_EQ(l.labelX, 303);
    EXPECT_EQ(l.comboX, 381);
    EXPECT_EQ(l.listW, 501);
    // The list ends 5 pixels from the right edge: 511 - 501 - 5 leaves listX at 5.
    EXPECT_EQ(l.listX + l.listW + 5, l.clientWidth);
}

}  // namespace
