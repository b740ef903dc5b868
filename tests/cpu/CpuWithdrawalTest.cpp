// Units that fall back: which units are marked to withdraw and which of them
// the list of units to send back holds, the return aboard an own transport,
// the disbanding of transports sent home, the withdrawal of units that
// cannot fire, and the test of the computer player's hex lists.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/cpu/CpuWithdrawal.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "cpu/RoutineFixture.h"

namespace zrv {
namespace {

constexpr HEXINDEX kStart = MakeHex(40, 40);
constexpr uint32_t kOrderSentBack = 1u << 20;

class CpuWithdrawalTest : public CpuRoutineFixture {
protected:
    std::vector<UnitRef> List(UnitListKind kind, bool ascending = false)
    {
        std::vector<UnitRef> out(kUnitSlots + 1);
        out.resize(static_cast<size_t>(BuildActionList(*doc, cpu.State(), kind, ascending, out)));
        return out;
    }
    // A unit marked to make way, far from any enemy and from any base.
    UNITSTRUCT& Marked(int slot, HEXINDEX h, int type = zrvtest::kFixtureInfantry)
    {
        UNITSTRUCT& u = Own(slot, h, 10, type);
        u.dwSupplyFlag |= kCpuUnitWithdraws;
        return u;
    }
};

TEST_F(CpuWithdrawalTest, UnitsFarFromTheEnemyAreMarkedToWithdrawAndTheTransportsByTheCapitalTakeMore)
{
    // The objective on open ground: no reach test, so the infantry without
    // a base is marked; an aircraft, or a unit short of supply, is not. Last
    // turn's mark for the transports goes.
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    const HEXINDEX objective = MakeHex(60, 60);
    c.dwCpuTarget = static_cast<uint32_t>(objective);
    c.nLevel = kLevelWithdrawNoReach;
    UNITSTRUCT& infantry = Own(0, kStart);
    UNITSTRUCT& fighter = Own(1, MakeHex(44, 40), 10, zrvtest::kFixtureFighter);
    UNITSTRUCT& needy = Own(2, MakeHex(48, 40));
    needy.dwSupplyFlag |= kSupplyNeedsStrength;
    // A unit that could not move is left out, a builder that could not is not.
    UNITSTRUCT& stuck = Own(5, MakeHex(52, 40));
    stuck.dwSupplyFlag |= kCpuUnitPassedOver;
    UNITSTRUCT& builder = Own(6, MakeHex(56, 40), 10, zrvtest::kRoutineBuilder);
    builder.dwSupplyFlag |= kCpuUnitPassedOver;
    EXPECT_EQ(CpuMarkWithdrawals(*doc, cpu.State()), 2);
    EXPECT_TRUE(infantry.dwSupplyFlag & kCpuUnitWithdraws);
    EXPECT_FALSE(fighter.dwSupplyFlag & kCpuUnitWithdraws);
    EXPECT_FALSE(needy.dwSupplyFlag & kCpuUnitWithdraws);
    EXPECT_FALSE(stuck.dwSupplyFlag & kCpuUnitWithdraws);
    EXPECT_TRUE(builder.dwSupplyFlag & kCpuUnitWithdraws);
    doc->m_dwHexUnit[stuck.nHex] = doc->m_dwHexUnit[builder.nHex] = kNoUnit;
    stuck = UNITSTRUCT{};
    builder = UNITSTRUCT{};
    // A unit of a type the library does not know is passed over.
    UNITSTRUCT& unknown = Own(7, MakeHex(60, 40));
    unknown.nArms = zrvtest::kRoutineTypeCount + 50;
    EXPECT_EQ(CpuMarkWithdrawals(*doc, cpu.State()), 1);
    EXPECT_FALSE(unknown.dwSupplyFlag & kCpuUnitWithdraws);
    doc->m_dwHexUnit[unknown.nHex] = kNoUnit;
    unknown = UNITSTRUCT{};
    EXPECT_EQ(c.nLevel & kLevelWithdrawNoReach, 0);

    // The objective on a city: with the reach test the infantry has no base
    // and stays; but one that reaches a truck waiting by the capital is
    // marked without it, and the country notes the transports' marks.
    doc->m_dwHexCell[objective] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0);
    Own(3, MakeHex(20, 22), 10, zrvtest::kRoutineTruck);
    UNITSTRUCT& byTheTruck = Own(4, MakeHex(20, 24));
    EXPECT_EQ(CpuMarkWithdrawals(*doc, cpu.State()), 1);
    EXPECT_FALSE(infantry.dwSupplyFlag & kCpuUnitWithdraws);
    EXPECT_TRUE(byTheTruck.dwSupplyFlag & kCpuUnitWithdraws);
    EXPECT_NE(c.nLevel & kLevelWithdrawNoReach, 0);
}

TEST_F(CpuWithdrawalTest, OnceUnitsAreMarkedToWithdrawThoseThatReachABaseAreNoted)
{
    // The objective on a city: with a truck waiting by the capital the
    // infantry beside it is marked to withdraw, as above, and then the units
    // that take cities and have a way to a base are noted, and no other (not
    // one on an island); without the truck nobody is marked, and nobody noted.
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    const HEXINDEX objective = MakeHex(60, 60);
    c.dwCpuTarget = static_cast<uint32_t>(objective);
    doc->m_dwHexCell[objective] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0);
    const HEXINDEX base = MakeHex(40, 42), island = MakeHex(70, 40);
    doc->m_dwHexCell[base] = WithTerrain(0, zrvtest::kFixtureCity);
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        if (GetHexDistance(h, island) == 2) doc->m_dwHexCell[h] = static_cast<MAPCELL>(zrvtest::kFixtureSea);
    for (const bool truck : {true, false}) {
        SCOPED_TRACE(truck ? "a truck by the capital" : "none");
        ClearUnits();
        if (truck) Own(0, MakeHex(20, 22), 10, zrvtest::kRoutineTruck);
        UNITSTRUCT& byTheTruck = Own(1, MakeHex(20, 24));
        UNITSTRUCT& near = Own(2, kStart);
        UNITSTRUCT& cutOff = Own(3, island);
        UNITSTRUCT& tank = Own(4, MakeHex(40, 44), 10, zrvtest::kFixtureTank);
        EXPECT_EQ(CpuMarkHomeArea(*doc, cpu.State()), 0);
        EXPECT_EQ((byTheTruck.dwSupplyFlag & kCpuUnitWithdraws) != 0, truck);
        EXPECT_EQ((near.dwSupplyFlag & kCpuUnitReachesBase) != 0, truck);
        EXPECT_FALSE(cutOff.dwSupplyFlag & kCpuUnitReachesBase);
        EXPECT_FALSE(tank.dwSupplyFlag & kCpuUnitReachesBase);
    }
}

TEST_F(CpuWithdrawalTest, TheListOfUnitsToSendBackFollowsTheReachTest)
{
    // Nothing is a base on the plain: a unit rated with the reach test (it
    // moves more than 2) has no base to go to and is not on the list.
    const HEXINDEX objective = MakeHex(60, 60);
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    c.dwCpuTarget = static_cast<uint32_t>(objective);
    struct Row {
        const char* name;
        bool objectiveOnCity, homeArea, noReachMark;
        int type;
        bool listed;
    } rows[] = {
        {"the objective on open ground, away from home", false, false, false, zrvtest::kFixtureInfantry,
         true},
        {"the objective on a city: the reach test", true, false, false, zrvtest::kFixtureInfantry, false},
        {"in the home area: the reach test", false, true, false, zrvtest::kFixtureInfantry, false},
        {"marked for the transports: no reach test", true, true, true, zrvtest::kFixtureInfantry, true},
        {"a builder, no reach test", false, false, false, zrvtest::kRoutineBuilder, true},
        {"a builder marked for the transports stays off", false, false, true, zrvtest::kRoutineBuilder,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc->m_dwHexCell[objective] = row.objectiveOnCity
                                          ? WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0)
                                          : static_cast<MAPCELL>(zrvtest::kFixturePlain);
        doc->m_dwHexCpu[kStart] = row.homeArea ? kClaimHomeArea : 0u;
        c.nLevel = row.noReachMark ? kLevelWithdrawNoReach : 0;
        UNITSTRUCT& u = Marked(0, kStart, row.type);
        const std::vector<UnitRef> list = List(kActionMakeWay);
        EXPECT_EQ(list.size(), row.listed ? 1u : 0u);
        // Without the mark no unit is on it.
        u.dwSupplyFlag &= ~kCpuUnitWithdraws;
        EXPECT_TRUE(List(kActionMakeWay).empty());
    }
}

TEST_F(CpuWithdrawalTest, KeyKindUnitsBesideABaseAreListedForTheBase)
{
    // Kind 10: units that take cities, next to a base of their own.
    const HEXINDEX base = MakeHex(40, 41);
    OwnCity(base);
    UNITSTRUCT& beside = Own(0, kStart);
    Own(1, MakeHex(50, 50));
    Own(2, MakeHex(40, 39), 10, zrvtest::kFixtureTank);
    const std::vector<UnitRef> list = List(kActionKeyKindNearBase, true);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], beside.refSelf);
}

TEST_F(CpuWithdrawalTest, AMarkedUnitReturnsAboardATransportItReaches)
{
    // The air transport stands on an airfield two hexes off (nobody's, or
    // the infantry would count it a base of its own); the infantry goes
    // aboard, or ends its move where the move left it.
    const HEXINDEX transportAt = MakeHex(40, 42);
    doc->m_dwHexCell[transportAt] = WithTerrain(0, zrvtest::kFixtureAirfield);
    Own(1, transportAt, 10, zrvtest::kRoutineAirTransport);
    const HEXINDEX shortOf = GetNeighbour(transportAt, 3);
    for (const bool aboard : {false, true}) {
        SCOPED_TRACE(aboard ? "the move ends on the transport" : "the move ends short of it");
        view.calls.clear();
        Marked(0, kStart);
        view.results["ExecuteCpuMove"] = aboard ? 5 : 0;
        view.onCpuMove = [this, aboard, shortOf](UNITSTRUCT& u) { MoveTo(u, aboard ? u.nCpuTarget : shortOf); };
        EXPECT_EQ(CpuReturnToBase(*doc, cpu.State()), 1);
        EXPECT_EQ(Orders(), aboard ? "ExecuteCpuMove ExecuteLoad" : "ExecuteCpuMove");
        EXPECT_EQ(
            Ordered("ExecuteLoad(" + std::to_string(transportAt) + "," + std::to_string(transportAt) + ")"), aboard)
            << view.Joined();
        EXPECT_EQ(Ordered("CompleteUnitMove"), !aboard) << view.Joined();
        if (!aboard) doc->m_dwHexUnit[shortOf] = kNoUnit;
    }
    UNITSTRUCT& infantry = doc->m_GameData.Country[1].Unit[0];

    // Too far for its movement points, it stays; so does an unmarked unit.
    view.calls.clear();
    infantry.dwFlag = kUnitInUse;
    MoveTo(infantry, MakeHex(40, 30));
    EXPECT_EQ(CpuReturnToBase(*doc, cpu.State()), 0);
    MoveTo(infantry, kStart);
    infantry.dwSupplyFlag &= ~kCpuUnitWithdraws;
    EXPECT_EQ(CpuReturnToBase(*doc, cpu.State()), 0);
    EXPECT_EQ(Orders(), "");
}

TEST_F(CpuWithdrawalTest, AMarkedUnitBoardsAShipOnlyWithoutALandRouteToAnEnemyCapital)
{
    // A ship that takes infantry lies in a harbour two hexes off: the marked
    // infantry goes aboard, unless it has a route over land to a capital of
    // the other side, or it has been noted as reaching a base of its own.
    DataLibrary lib = library.Library();
    std::vector<ARMSSTRUCT> arms(lib.ArmsData.begin(), lib.ArmsData.end());
    arms[zrvtest::kFixtureDestroyer].nCarry[1] = 2;
    lib.ArmsData = arms;
    std::vector<TRRNSTRUCT> terrain(lib.TerrainBase.begin(), lib.TerrainBase.end());
    terrain[zrvtest::kFixtureCity].dwBaseField |= 0x0060;  // ships refuel in its harbour
    lib.TerrainBase = terrain;
    SetLib(&lib);
    const HEXINDEX harbour = MakeHex(40, 42);
    doc->m_dwHexCell[harbour] = WithTerrain(0, zrvtest::kFixtureCity);
    struct Row {
        const char* name;
        bool island;  // the enemy's capital on one
        uint32_t marks;
        bool boards;
    } rows[] = {
        {"the enemy's capital on an island", true, 0, true},
        {"the enemy's capital over land", false, 0, false},
        {"noted as reaching a base", true, kCpuUnitReachesBase, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        for (int dir = 0; dir < kHexDirections; ++dir)
            doc->m_dwHexCell[GetNeighbour(kEnemyCapital, dir)] =
                WithTerrain(0, row.island ? zrvtest::kFixtureSea : zrvtest::kFixturePlain);
        Own(1, harbour, 10, zrvtest::kFixtureDestroyer);
        Marked(0, kStart).dwSupplyFlag |= row.marks;
        view.results["ExecuteCpuMove"] = 5;
        EXPECT_EQ(CpuReturnToBase(*doc, cpu.State()), row.boards ? 1 : 0);
        EXPECT_EQ(Orders(), row.boards ? "ExecuteCpuMove ExecuteLoad" : "");
    }
    SetLib(&library.Library());
}

TEST_F(CpuWithdrawalTest, TransportsSentHomeAreDisbandedWhenTheFundsAllow)
{
    struct Row {
        const char* name;
        HEXINDEX at;
        bool sentBack;
        int funds;
        bool disbanded;
        uint32_t marks;  // the computer-player bits it is left with
    } rows[] = {
        {"sent home, funds to spare", MakeHex(20, 24), true, 3000, true, 0},
        {"sent home, funds short", MakeHex(20, 24), true, 2000, false, 0},
        {"sent home, 6 hexes from the capital", MakeHex(20, 26), true, 3000, true, 0},
        {"not sent home yet: told to stay and marked", MakeHex(20, 24), false, 3000, false,
         kCpuUnitStay | (1u << 20)},
        {"too far from the capital: told to stay", MakeHex(20, 30), true, 3000, false, kCpuUnitStay},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
        c.nFund = row.funds;
        UNITSTRUCT& t = Own(0, row.at, 10, zrvtest::kRoutineAirTransport);
        if (row.sentBack) t.dwOrder |= kOrderSentBack;
        const int r = CpuDisbandReturnedUnits(*doc, cpu.State());
        EXPECT_EQ(r, row.disbanded ? 1 : 0);
        EXPECT_EQ(Ordered("ExecuteDispose"), row.disbanded) << view.Joined();
        if (!row.disbanded) {
            EXPECT_EQ(t.dwSupplyFlag & (kCpuUnitStay | (1u << 20)), row.marks);
        }
        doc->m_dwHexUnit[t.nHex] = kNoUnit;
    }
    // After a disposal the walk that follows takes only destinations the
    // units reach this turn: the infantry stays, its city 30 hexes off.
    view.calls.clear();
    doc->m_GameData.Country[1].nFund = 3000;
    doc->m_dwHexCell[MakeHex(40, 70)] = WithTerrain(0, zrvtest::kFixtureCity);
    UNITSTRUCT& walker = Own(1, kStart);
    UNITSTRUCT& home = Own(0, MakeHex(20, 24), 10, zrvtest::kRoutineAirTransport);
    home.dwOrder |= kOrderSentBack;
    EXPECT_EQ(CpuDisbandReturnedUnits(*doc, cpu.State()), 1);
    EXPECT_EQ(walker.nHex, kStart) << view.Joined();
    doc->m_dwHexUnit[kStart] = kNoUnit;
    walker = UNITSTRUCT{};
    // An infantry unit is no class that stays put: nothing happens to it.
    view.calls.clear();
    UNITSTRUCT& infantry = Own(0, MakeHex(20, 24));
    infantry.dwOrder |= kOrderSentBack;
    EXPECT_EQ(CpuDisbandReturnedUnits(*doc, cpu.State()), 0);
    EXPECT_EQ(infantry.dwSupplyFlag & kCpuUnitStay, 0u);
}

TEST_F(CpuWithdrawalTest, AUnitThatCannotFireLeavesTheEnemyOthersMerge)
{
    // A weapon test first: rounds in a weapon that can hit something count.
    UNITSTRUCT probe{};
    probe.dwFlag = kUnitInUse;
    probe.nArms = zrvtest::kFixtureInfantry;
    EXPECT_EQ(HasNoLoadedWeapon(probe), 1) << "no rounds";
    probe.nAmmo[0] = 3;
    EXPECT_EQ(HasNoLoadedWeapon(probe), 0);
    probe.nArms = zrvtest::kRoutineSupplyTruck;
    EXPECT_EQ(HasNoLoadedWeapon(probe), 1) << "a supply stock hits nothing";

    // The unarmed infantry next to an enemy goes to its own city.
    const HEXINDEX city = MakeHex(40, 37);
    OwnCity(city);
    UNITSTRUCT& unarmed = Own(0, kStart);
    Enemy(0, MakeHex(40, 41));
    EXPECT_EQ(CpuWithdrawAndMerge(*doc, cpu.State()), 1) << view.Joined();
    EXPECT_EQ(unarmed.nHex, city);
    EXPECT_TRUE(unarmed.dwFlag & kUnitActed) << view.Joined();

    // A weak unit beside the city takes its strength in; a refused merge
    // is passed on.
    for (const int merge : {1, -1}) {
        SCOPED_TRACE(merge);
        ClearUnits();
        view.results["ExecuteMerge"] = merge;
        UNITSTRUCT& again = Own(0, kStart);
        Enemy(0, MakeHex(40, 41));
        Own(1, MakeHex(40, 36), 3);
        EXPECT_EQ(CpuWithdrawAndMerge(*doc, cpu.State()), merge) << view.Joined();
        EXPECT_EQ(again.nHex, city);
        EXPECT_EQ(Orders(), "ExecuteCpuMove ExecuteMerge");
    }
    view.results["ExecuteMerge"] = 1;

    // An armed one stays where it is and merges with the weak unit beside it.
    ClearUnits();
    UNITSTRUCT& armed = Own(1, kStart, 6);
    Arm(armed);
    Own(2, MakeHex(40, 39), 3);
    EXPECT_EQ(CpuWithdrawAndMerge(*doc, cpu.State()), 1);
    EXPECT_EQ(armed.nHex, kStart);
    EXPECT_EQ(Orders(), "ExecuteMerge");
}

TEST_F(CpuWithdrawalTest, AUnitThatCannotFireAndHasNowhereToGoButItsCapitalStaysThere)
{
    // Without a city of its own the unarmed unit falls back on the capital;
    // it stands there already, beside an armed enemy the side has not seen
    // (so it does not count as holding the capital): it stays.
    UNITSTRUCT& unarmed = Own(0, kCapital);
    UNITSTRUCT& enemy = Enemy(0, GetNeighbour(kCapital, 0));
    Arm(enemy);
    enemy.dwFlag |= HiddenFromSideBit(1);
    EXPECT_EQ(CpuWithdrawAndMerge(*doc, cpu.State()), 0) << view.Joined();
    EXPECT_EQ(unarmed.nHex, kCapital);
    EXPECT_EQ(Orders(), "");
}

TEST_F(CpuWithdrawalTest, ACarrierOfAircraftIsLeftToTheOtherSteps)
{
    // The carrier at sea with a fighter aboard: no transport of its cargo
    // here, and nothing else to do.
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        if (GetHexDistance(h, kStart) <= 6) doc->m_dwHexCell[h] = WithTerrain(0, zrvtest::kFixtureSea);
    UNITSTRUCT& carrier = Own(0, kStart, 10, zrvtest::kRoutineCarrier);
    carrier.dwFlag |= kUnitCarries;
    carrier.dwCargo = MakeCargo(kNoCarrier, 1);
    UNITSTRUCT& fighter = Own(1, kStart, 10, zrvtest::kRoutineCarrierFighter);
    fighter.dwFlag |= kUnitCarried;
    fighter.dwCargo = MakeCargo(0, 0);
    fighter.nHex = kNoHex;
    doc->m_dwHexUnit[kStart] = carrier.refSelf;
    EXPECT_EQ(CpuWithdrawAndMerge(*doc, cpu.State()), 0);
    EXPECT_EQ(Orders(), "");
    EXPECT_EQ(carrier.nHex, kStart);
}

TEST(CpuHexListTest, TheMaskPicksTheHexListsBitByBit)
{
    // Hex list i holds hex 100 + i; list 0 holds -1 as well.
    CpuTurnState state;
    for (int i = 0; i < 4; ++i) state.hexList[i] = {static_cast<HEXINDEX>(100 + i)};
    state.hexList[0].push_back(-1);
    const struct {
        const char* name;
        HEXINDEX hex;
        int mask;
        int listed;
    } rows[] = {
        {"list 0 by bit 1", 100, 1, 1},
        {"list 1 by bit 2", 101, 2, 1},
        {"list 2 by bit 4", 102, 4, 1},
        {"list 3 by bit 8", 103, 8, 1},
        {"list 1 among other bits", 101, 1 | 2 | 8, 1},
        {"list 2 not picked", 102, 1 | 2 | 8, 0},
        {"no bit, no list", 100, 0, 0},
        {"a bit above the four lists", 100, 16, 0},
        {"a hex on no list", 104, 15, 0},
        {"a negative hex, though listed", -1, 15, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(CpuIsHexListed(state, row.hex, row.mask), row.listed);
    }
}

// The routine library with an infantry type that costs nothing.
class CpuWithdrawalRatingTest : public CpuWithdrawalTest {
protected:
    void SetUp() override
    {
        CpuWithdrawalTest::SetUp();
        lib = library.Library();
        arms.assign(lib.ArmsData.begin(), lib.ArmsData.end());
        arms[zrvtest::kFixtureInfantry].nPrice = 0;
        lib.ArmsData = arms;
        SetLib(&lib);
    }
    std::vector<ARMSSTRUCT> arms;
    DataLibrary lib;
};

TEST_F(CpuWithdrawalRatingTest, ARatingOfZeroMarksTheUnit)
{
    // On its capital, of a type that costs nothing and with no base in
    // sight, the unit rates 0, the lowest rating that marks.
    doc->m_GameData.Country[1].dwCpuTarget = static_cast<uint32_t>(MakeHex(60, 60));
    UNITSTRUCT& u = Own(0, kCapital);
    EXPECT_EQ(CpuMarkWithdrawals(*doc, cpu.State()), 1);
    EXPECT_TRUE(u.dwSupplyFlag & kCpuUnitWithdraws);
}

}  // namespace
}  // namespace zrv
