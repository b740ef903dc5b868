// The walk over a list of units: a unit takes the city it stands on at
// once, another marches to a city and takes it on arrival; which walks
// take, claim, mark a near destination or pass a unit over.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/cpu/CpuActionExecutor.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuPlayer.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/cpu/CpuUnitRoutines.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitSearch.h"
#include "cpu/CpuFixture.h"
#include "cpu/RecordingOrderView.h"
#include "foundation/DataLibrary.h"

namespace zrv {
namespace {

class CpuUnitOrdersTest : public CpuFixture {
protected:
    void SetUp() override
    {
        CpuFixture::SetUp();
        executor = std::make_unique<CpuActionExecutor>(*doc, view);
        doc->SetOrderExecutor(executor.get());
        view.onCpuMove = [this](UNITSTRUCT& u) {
            doc->m_dwHexUnit[u.nHex] = kNoUnit;
            u.nHex = u.nCpuTarget;
            doc->m_dwHexUnit[u.nHex] = u.refSelf;
        };
        // An occupation ends the unit's action.
        view.onOccupy = [](UNITSTRUCT& u) { u.dwFlag |= kUnitActed; };
        COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
        c.nCapital = MakeHex(20, 20);
        doc->m_dwHexCell[c.nCapital] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 1);
    }
    void TearDown() override
    {
        doc->SetOrderExecutor(nullptr);
        CpuFixture::TearDown();
    }
    UNITSTRUCT& Walker(int slot, HEXINDEX h)
    {
        UNITSTRUCT& u = Unit(1, slot, h);
        u.nMove = 6;
        u.nFuel = 50;
        u.nExp = 100;
        doc->m_GameData.Country[1].nUnit = slot + 1;
        return u;
    }
    void City(HEXINDEX h) { doc->m_dwHexCell[h] = WithTerrain(0, zrvtest::kFixtureCity); }
    std::string Orders() const
    {
        std::string ops;
        for (const std::string& c : view.calls)
            if (c.rfind("Execute", 0) == 0) ops += (ops.empty() ? "" : " ") + c;
        return ops;
    }

    RecordingOrderView view;
    std::unique_ptr<CpuActionExecutor> executor;
    CpuPlayer cpu;
};

TEST_F(CpuUnitOrdersTest, TheBaseHexesAreTheCitiesTheSideMayTake)
{
    const HEXINDEX free = MakeHex(30, 30), enemy = MakeHex(31, 30), own = MakeHex(32, 30), held = MakeHex(33, 30),
                   closed = MakeHex(34, 30);
    for (HEXINDEX h : {free, enemy, own, held, closed}) City(h);
    doc->m_dwHexCell[enemy] = WithOwner(doc->m_dwHexCell[enemy], 0);
    doc->m_dwHexCell[own] = WithOwner(doc->m_dwHexCell[own], 1);
    doc->m_dwHexCell[closed] |= kCellClosedSide1;
    Unit(0, 0, held);
    HEXINDEX out[4];
    EXPECT_EQ(ListBaseHexes(1, doc->m_GameData, doc->m_dwHexCell, doc->m_dwHexUnit, out), 2);
    EXPECT_EQ(out[0], free);
    EXPECT_EQ(out[1], enemy);
    EXPECT_EQ(out[2], kNoHex);
    // The count stays whole when the list is cut short.
    EXPECT_EQ(ListBaseHexes(1, doc->m_GameData, doc->m_dwHexCell, doc->m_dwHexUnit, std::span<HEXINDEX>(out, 2)), 2);
    EXPECT_EQ(out[1], kNoHex);
}

TEST_F(CpuUnitOrdersTest, AUnitTakesTheCityItStandsOnAtOnce)
{
    const HEXINDEX on = MakeHex(40, 40);
    City(on);
    City(MakeHex(60, 60));  // another city the side may take
    UNITSTRUCT& u = Walker(0, on);
    EXPECT_EQ(CpuActUnits(*doc, cpu.State(), kActionByBase, false, false), 1);
    EXPECT_EQ(Orders(), "ExecuteOccupation(" + std::to_string(on) + "," + std::to_string(on) + ")");
    EXPECT_TRUE(doc->m_dwHexCpu[on] & kClaimTaken) << "strength 10 claims the hex";
    EXPECT_EQ(u.dwWeaponMask, static_cast<uint32_t>(on));
}

TEST_F(CpuUnitOrdersTest, AUnitThatLeftItsBaseBringsOneFollowUpWalk)
{
    // A city in the unit's reach: the follow-up walk takes it.
    const HEXINDEX from = MakeHex(40, 40), city = MakeHex(40, 42);
    City(city);
    UNITSTRUCT& u = Walker(0, from);
    u.nStrength = 5;
    // Without the mark there is nothing to follow up.
    EXPECT_EQ(CpuFollowBaseLeft(*doc, cpu.State()), 0);
    EXPECT_EQ(Orders(), "");
    doc->m_dwCpuFlags |= kCpuFlagBaseLeft;
    EXPECT_EQ(CpuFollowBaseLeft(*doc, cpu.State()), 1);
    EXPECT_EQ(u.nHex, city);
    EXPECT_EQ(Orders(), "ExecuteCpuMove() ExecuteOccupation(" + std::to_string(city) + "," + std::to_string(city) + ")");
    EXPECT_FALSE(doc->m_dwCpuFlags & kCpuFlagBaseLeft) << "one follow-up for each mark";
}

TEST_F(CpuUnitOrdersTest, AUnitMarchesToACityAndTakesItOnArrival)
{
    const HEXINDEX from = MakeHex(40, 40), city = MakeHex(40, 42);
    City(city);
    UNITSTRUCT& u = Walker(0, from);
    u.nStrength = 5;
    EXPECT_EQ(CpuActUnits(*doc, cpu.State(), kActionByBase, false, false), 1);
    EXPECT_EQ(u.nHex, city);
    EXPECT_EQ(Orders(), "ExecuteCpuMove() ExecuteOccupation(" + std::to_string(city) + "," + std::to_string(city) + ")");
    EXPECT_FALSE(doc->m_dwHexCpu[city] & kClaimTaken) << "strength 5 claims nothing";
    EXPECT_EQ(u.nMarchHex, city);
    EXPECT_TRUE(u.dwOrder & kOrderDestinationNear);
    // Nothing left to take: no unit acts.
    view.calls.clear();
    EXPECT_EQ(CpuActUnits(*doc, cpu.State(), kActionByBase, false, false), 0);
    EXPECT_EQ(Orders(), "");
}

TEST_F(CpuUnitOrdersTest, WalkPathsByDestinationStrengthAndReach)
{
    const HEXINDEX from = MakeHex(40, 40);
    struct Row {
        const char* what;
        HEXINDEX city;
        int strength, move;
        bool reachableOnly;
        int result;
        bool moved, occupied, claimed, near;
        HEXINDEX start = MakeHex(40, 40);
    } rows[] = {
        {"on its city, strength 7 claims", from, 7, 6, false, 1, false, true, true, false},
        {"on its city, strength 6 does not", from, 6, 6, false, 1, false, true, false, false},
        {"a city in reach", MakeHex(40, 42), 10, 6, false, 1, true, true, true, true},
        {"a city in reach, reachable only", MakeHex(40, 42), 10, 6, true, 1, true, true, true, true},
        {"a city turns away", MakeHex(40, 70), 10, 6, false, 1, true, false, false, false},
        {"a city turns away, reachable only", MakeHex(40, 70), 10, 6, true, 0, false, false, false, false},
        {"no movement points", MakeHex(40, 70), 10, 0, false, 0, false, false, false, false},
        {"on its city, the map's first hex", 0, 10, 6, false, 1, false, true, true, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell),
                  static_cast<MAPCELL>(zrvtest::kFixturePlain));
        std::fill(std::begin(doc->m_dwHexCpu), std::end(doc->m_dwHexCpu), 0u);
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        doc->m_dwHexCell[MakeHex(20, 20)] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 1);
        City(r.city);
        City(MakeHex(100, 100));  // with a unit on the only city the side could take none
        view.calls.clear();
        UNITSTRUCT& u = Walker(0, r.start);
        u.nStrength = r.strength;
        u.nMove = r.move;
        EXPECT_EQ(CpuActUnits(*doc, cpu.State(), kActionByBase, r.reachableOnly, false), r.result)
            << Orders();
        EXPECT_EQ(u.nHex != r.start, r.moved) << Orders();
        EXPECT_EQ(Orders().find("ExecuteOccupation") != std::string::npos, r.occupied) << Orders();
        EXPECT_EQ((doc->m_dwHexCpu[r.city] & kClaimTaken) != 0, r.claimed);
        EXPECT_EQ((u.dwOrder & kOrderDestinationNear) != 0, r.near);
        if (r.moved) {
            EXPECT_EQ(u.nMarchHex, r.city);
        }
    }
}

TEST_F(CpuUnitOrdersTest, AUnitHeldOrShortOfSupplyOnlyFiresWhereItStands)
{
    // Each unit stands on a city it could take at once: a unit told to stay,
    // or short of supply on a hex no enemy owns, holds instead and fires at
    // an enemy beside it if there is one; short of supply on the enemy's own
    // city, it takes it. A unit on ground of its own that it holds, with an
    // enemy beside it, fires to hold it rather than going for the city nearby.
    const HEXINDEX on = MakeHex(40, 40), beside = GetNeighbour(on, 0);
    // Plains here are ground whose owner holds it against an enemy beside
    // it (its cities serve the owner's units as bases: they are not walked).
    std::vector<TRRNSTRUCT> terrain(zrvtest::FixtureLibrary().TerrainBase.begin(),
                                    zrvtest::FixtureLibrary().TerrainBase.end());
    terrain[zrvtest::kFixturePlain].dwTrrnFlag |= 1u << 13;
    DataLibrary lib = zrvtest::FixtureLibrary();
    lib.TerrainBase = terrain;
    SetLib(&lib);
    struct Restore {
        ~Restore() { SetLib(&zrvtest::FixtureLibrary()); }
    } restore;
    struct Row {
        const char* name;
        int owner;  // of the hex, -1 nobody
        uint32_t marks;
        std::string order;  // the first one given, none when empty
        int enemy = 0;      // the type of the enemy beside it, 0 none
        int enemyRounds = 0;
        int terrain = zrvtest::kFixtureCity;
    } rows[] = {
        {"told to stay", -1, kCpuUnitStay, ""},
        {"short of supply on a city nobody owns", -1, kSupplyNeedsStrength, ""},
        {"... an enemy beside it that cannot answer", -1, kSupplyNeedsStrength, "ExecuteAttack",
         zrvtest::kFixtureInfantry},
        {"short of supply on the enemy's city", 0, kSupplyNeedsStrength, "ExecuteOccupation"},
        {"free on a city nobody owns", -1, 0, "ExecuteOccupation"},
        // It takes a loss that a unit holding back would not.
        {"on its own ground, an enemy beside it that answers", 1, 0, "ExecuteAttack", zrvtest::kFixtureTank, 10,
         zrvtest::kFixturePlain},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        doc->m_dwHexCell[on] =
            row.owner < 0 ? WithTerrain(0, row.terrain) : WithOwner(WithTerrain(0, row.terrain), row.owner);
        City(MakeHex(40, 43));  // another city to take
        UNITSTRUCT& u = Walker(0, on);
        u.dwHexCell = doc->m_dwHexCell[on];
        u.dwSupplyFlag = row.marks;
        for (int& rounds : u.nAmmo) rounds = 10;
        doc->m_GameData.Country[0].Unit[0] = UNITSTRUCT{};
        doc->m_dwHexUnit[beside] = kNoUnit;
        if (row.enemy != 0)
            for (int& rounds : Unit(0, 0, beside, row.enemy).nAmmo) rounds = row.enemyRounds;
        EXPECT_EQ(CpuActUnits(*doc, cpu.State(), kActionByBase, false, false), row.order.empty() ? 0 : 1);
        EXPECT_EQ(Orders().substr(0, row.order.size()), row.order) << Orders();
        if (row.order.empty()) {
            EXPECT_EQ(Orders(), "");
        }
    }
}

TEST_F(CpuUnitOrdersTest, TheWalkBeginsWithTheStrongerUnit)
{
    // Two units on cities they take at once; the first occupation ends the
    // walk. The only other city lies on an island, out of reach, so the
    // key is the distance to the capital and grows as strength falls: the
    // stronger goes first, 2 hexes farther from the capital as it is.
    std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell), static_cast<MAPCELL>(zrvtest::kFixturePlain));
    const HEXINDEX weakAt = MakeHex(40, 40), strongAt = MakeHex(40, 42);
    City(weakAt);
    City(strongAt);
    const HEXINDEX island = MakeHex(100, 100);
    City(island);
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        if (GetHexDistance(h, island) == 1) doc->m_dwHexCell[h] = static_cast<MAPCELL>(zrvtest::kFixtureSea);
    UNITSTRUCT& weak = Walker(0, weakAt);
    weak.nStrength = 5;
    UNITSTRUCT& strong = Walker(1, strongAt);
    EXPECT_EQ(CpuActUnits(*doc, cpu.State(), kActionByBase, false, false), 1);
    EXPECT_EQ(Orders(), "ExecuteOccupation(" + std::to_string(strongAt) + "," + std::to_string(strongAt) + ")") << view.Joined();
    EXPECT_FALSE(weak.dwFlag & kUnitActed);
    EXPECT_TRUE(strong.dwFlag & kUnitActed);
}

TEST_F(CpuUnitOrdersTest, AfterAWalkUnitsShortOfStrengthJoinAndARefusalIsPassedOn)
{
    // The walker takes the city it stands on; far off a unit short of
    // strength stands beside a partner. The joins follow the walk.
    struct Row {
        const char* name;
        int merge;  // the view's answer
        int result;
    } rows[] = {
        {"the join goes through", 1, 1},
        {"the join is refused", -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        view.calls.clear();
        const HEXINDEX on = MakeHex(40, 40);
        City(on);
        City(MakeHex(100, 100));
        Walker(0, on);
        UNITSTRUCT& needy = Walker(1, MakeHex(60, 60));
        needy.nStrength = 4;
        needy.dwSupplyFlag = kSupplyNeedsStrength;
        Walker(2, MakeHex(60, 61)).nStrength = 5;
        view.results["ExecuteMerge"] = row.merge;
        view.onMerge = [&](UNITSTRUCT&) {
            doc->CountOrderDone();
            needy.dwFlag |= kUnitActed;
        };
        EXPECT_EQ(CpuActUnits(*doc, cpu.State(), kActionByBase, true, false), row.result);
        EXPECT_EQ(Orders().substr(0, Orders().find(' ')),
                  "ExecuteOccupation(" + std::to_string(on) + "," + std::to_string(on) + ")");
        EXPECT_NE(Orders().find("ExecuteMerge"), std::string::npos) << Orders();
    }
}

TEST_F(CpuUnitOrdersTest, TheListByCapitalCountsDistanceThenNeed)
{
    // Every unit short of supply comes after those that are not, and the
    // weaker of them the later, however near the capital; without a
    // capital every distance counts 0 and the country's order stands.
    struct Spot {
        HEXINDEX at;
        int strength = 10;
        bool needs = false;
    };
    struct Row {
        const char* name;
        HEXINDEX capital;
        std::vector<Spot> units;  // in slot order
        std::vector<int> want;    // slots
    } rows[] = {
        {"the nearer first", MakeHex(20, 20), {{MakeHex(20, 30)}, {MakeHex(20, 24)}}, {1, 0}},
        {"short of supply after, the weaker later",
         MakeHex(20, 20),
         {{MakeHex(20, 22), 3, true}, {MakeHex(20, 40), 8, true}, {MakeHex(20, 50)}},
         {2, 1, 0}},
        {"no capital", kNoHex, {{MakeHex(60, 10)}, {MakeHex(1, 126)}}, {0, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (UNITSTRUCT& x : doc->m_GameData.Country[1].Unit) x = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        doc->m_GameData.Country[1].nCapital = row.capital;
        std::vector<UnitRef> want;
        for (size_t i = 0; i < row.units.size(); ++i) {
            UNITSTRUCT& u = Walker(static_cast<int>(i), row.units[i].at);
            u.nStrength = row.units[i].strength;
            if (row.units[i].needs) u.dwSupplyFlag |= kSupplyNeedsStock;
        }
        for (int slot : row.want)
            want.push_back(doc->m_GameData.Country[1].Unit[static_cast<size_t>(slot)].refSelf);
        std::vector<UnitRef> out(kUnitSlots + 1);
        out.resize(
            static_cast<size_t>(BuildCandidateList(*doc, kCandidateByCapital, true, false, false, out)));
        EXPECT_EQ(out, want);
    }
}

TEST_F(CpuUnitOrdersTest, ACandidateListCutShortKeepsItsEndMark)
{
    for (int slot = 0; slot < 3; ++slot) Walker(slot, MakeHex(30, 30 + slot));
    // Room for two units and the end mark, in a buffer one longer.
    std::array<UnitRef, 4> buffer;
    buffer.fill(MakeUnitRef(3, 63));
    EXPECT_EQ(
        BuildCandidateList(*doc, kCandidateAll, false, false, false, std::span<UnitRef>(buffer.data(), 3)),
        2);
    EXPECT_EQ(buffer[2], kNoUnit);
    EXPECT_EQ(buffer[3], MakeUnitRef(3, 63)) << "nothing written past the list";
}

TEST_F(CpuUnitOrdersTest, TheStepTableWalksWithItsArguments)
{
    // Through the routines' table: (9, 1, 0) takes only what units reach
    // this turn, (9, 0, 0) anything.
    const HEXINDEX from = MakeHex(40, 40);
    const CpuRoutineTable table = CpuUnitRoutines();
    for (const int reachableOnly : {1, 0}) {
        SCOPED_TRACE(reachableOnly ? "reachable only" : "anywhere");
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        view.calls.clear();
        City(MakeHex(40, 70));
        UNITSTRUCT& u = Walker(0, from);
        EXPECT_EQ(table.Call(CpuRoutine::ActUnits, *doc, cpu.State(), CpuRoutineArgs{9, reachableOnly, 0}),
                  reachableOnly ? 0 : 1);
        EXPECT_EQ(u.nHex != from, reachableOnly == 0);
    }
}

}  // namespace
}  // namespace zrv
