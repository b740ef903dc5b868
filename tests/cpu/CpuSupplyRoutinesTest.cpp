// The routines that send units to supply: the units short of strength go
// to the hex fewest others want, a weak unit leaves the city it cannot
// hold, a supply truck goes next to the units it serves; and the list of
// hexes whose owner supplies a unit.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "cpu/RoutineFixture.h"

namespace zrv {
namespace {

constexpr HEXINDEX kStart = MakeHex(40, 40);

class CpuSupplyRoutinesTest : public CpuRoutineFixture {};

TEST_F(CpuSupplyRoutinesTest, UnitsShortOfStrengthGoToASupplyHexTheyReach)
{
    // Two own cities; the unit short of strength reaches the first this
    // turn and goes there.
    const HEXINDEX first = MakeHex(40, 43), second = MakeHex(43, 43);
    OwnCity(first);
    OwnCity(second);
    UNITSTRUCT& left = Own(0, kStart);
    left.nStrength = 4;
    left.dwSupplyFlag |= kSupplyNeedsStrength;
    EXPECT_EQ(CpuMoveToSupply(*doc, cpu.State()), 0) << "only while the turn knows supply is needed";
    EXPECT_EQ(Orders(), "");
    doc->m_dwCpuFlags |= kCpuFlagSupplyNeeded;
    EXPECT_EQ(CpuMoveToSupply(*doc, cpu.State()), 1);
    EXPECT_EQ(left.nHex, first);

    // The hexes a unit may be supplied on: by route word, those left out
    // aside.
    UNITSTRUCT& probe = Own(1, MakeHex(43, 40));
    ASSERT_TRUE(CheckUnitMove(probe, doc->m_GameData, doc->m_dwHexCell,
                              HexWords(cpu.State().grid.data(), kHexCount), HexWords(doc->m_dwHexMove),
                              doc->m_MoveRules) == 0);
    std::vector<int32_t> out(8);
    EXPECT_EQ(CpuListSupplyHexes(*doc, cpu.State(), probe, doc->m_dwHexMove, out, {}), 2);
    EXPECT_EQ(out[0], second) << "the nearer by route first";
    EXPECT_EQ(out[1], first);
    EXPECT_EQ(out[2], -1);
    const HEXINDEX leaveOut[] = {second, -1};
    EXPECT_EQ(CpuListSupplyHexes(*doc, cpu.State(), probe, doc->m_dwHexMove, out, leaveOut), 1);
    EXPECT_EQ(out[0], first);
}

TEST_F(CpuSupplyRoutinesTest, AUnitShortOfStrengthTakesTheHexFewestOthersWant)
{
    // The fighter reaches an own airfield 2 hexes off and an own city 4 off;
    // the city also serves the infantry, the airfield does not.
    const HEXINDEX airfield = MakeHex(40, 42), city = MakeHex(40, 44);
    doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
    OwnCity(city);
    doc->m_dwCpuFlags |= kCpuFlagSupplyNeeded;
    struct Row {
        const char* name;
        bool infantry;  // short of strength too, 3 hexes from the city
        bool dry;       // ... but with no fuel to move
        std::set<HEXINDEX> chosen;
    } rows[] = {
        {"the city wanted by the infantry too", true, false, {airfield}},
        {"alone: the two are drawn", false, false, {airfield, city}},
        {"an infantry unit that cannot move weighs nothing", true, true, {airfield, city}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::set<HEXINDEX> chosen;
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            ClearUnits();
            std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), 0u);
            UNITSTRUCT& fighter = Own(0, kStart, 5, zrvtest::kFixtureFighter);
            fighter.dwSupplyFlag |= kSupplyNeedsStrength;
            if (row.infantry) {
                UNITSTRUCT& inf = Own(1, MakeHex(40, 47), 4);
                inf.dwSupplyFlag |= kSupplyNeedsStrength;
                if (row.dry) inf.nFuel = 0;
            }
            doc->Random().Seed(seed);
            ASSERT_EQ(CpuMoveToSupply(*doc, cpu.State()), 1);
            chosen.insert(fighter.nHex);
        }
        EXPECT_EQ(chosen, row.chosen);
    }
}

TEST_F(CpuSupplyRoutinesTest, AWeakUnitLeavesACityItCannotHold)
{
    const HEXINDEX enemyCity = kStart, ownCity = MakeHex(40, 37);
    OwnCity(ownCity);
    struct Row {
        const char* name;
        MAPCELL cell;
        int strength;
        bool leaves;
        bool hemmedIn = false;  // enemy infantry on every hex 2 off
    } rows[] = {
        {"strength 3 on an enemy city", WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0), 3, true},
        {"strength 3 on a city nobody owns", WithTerrain(0, zrvtest::kFixtureCity), 3, true},
        {"strength 4 holds on", WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0), 4, false},
        {"strength 3 on the plain", static_cast<MAPCELL>(zrvtest::kFixturePlain), 3, false},
        {"strength 3 on an enemy city, every hex round it next to the enemy",
         WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0), 3, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        doc->m_dwHexCell[enemyCity] = row.cell;
        ClearUnits();
        UNITSTRUCT& weak = Own(0, enemyCity, row.strength);
        weak.dwSupplyFlag |= kSupplyNeedsStrength;
        if (row.hemmedIn) {
            HEXINDEX around[GetHexCountInRadius(2) + 1];
            const int n = GetHexesInRange(enemyCity, 2, around);
            int slot = 0;
            for (int i = 0; i < n; ++i)
                if (GetHexDistance(around[i], enemyCity) == 2) Arm(Enemy(slot++, around[i]));
        }
        EXPECT_EQ(CpuEvacuateWeakUnits(*doc, cpu.State()), row.leaves ? 1 : 0);
        EXPECT_EQ(weak.nHex, row.leaves ? ownCity : enemyCity);
    }
}

TEST_F(CpuSupplyRoutinesTest, ASupplyTruckGoesNextToTheUnitsItServes)
{
    // The infantry unit short of fuel, marked for the truck's supply, stands
    // four hexes off; the truck goes three.
    const HEXINDEX needy = MakeHex(40, 44);
    UNITSTRUCT& truck = Own(0, kStart, 10, zrvtest::kRoutineSupplyTruck);
    Arm(truck);
    UNITSTRUCT& u = Own(1, needy);
    u.nFuel = 20;
    EXPECT_EQ(CpuResupplyUnits(*doc, cpu.State(), false), 0) << "nobody asks for its supply";
    EXPECT_EQ(truck.nHex, kStart);
    u.dwSupplyFlag |= 1u << 16;
    EXPECT_EQ(CpuResupplyUnits(*doc, cpu.State(), false), 1);
    EXPECT_EQ(GetHexDistance(truck.nHex, needy), 1);
    EXPECT_EQ(Orders(), "ExecuteCpuMove");
    EXPECT_TRUE(truck.dwFlag & kUnitActed) << "its move is ended";
    // A truck that needs supply itself serves nobody.
    MoveTo(truck, kStart);
    truck.dwFlag = kUnitInUse;
    truck.dwSupplyFlag = kSupplyNeedsStock;
    EXPECT_EQ(CpuResupplyUnits(*doc, cpu.State(), false), 0);
}

TEST_F(CpuSupplyRoutinesTest, TheTruckWithTheMostStockLeftGoesFirst)
{
    // Two trucks round the unit that asks for supply: the one with more
    // stock left goes, unless it cannot get on its way; then the other.
    const HEXINDEX needy = MakeHex(40, 44), highAt = MakeHex(40, 48);
    for (const bool highMoves : {true, false}) {
        SCOPED_TRACE(highMoves ? "the truck with more stock moves" : "it cannot move");
        ClearUnits();
        UNITSTRUCT& u = Own(0, needy);
        u.nFuel = 20;
        u.dwSupplyFlag |= 1u << 16;
        UNITSTRUCT& low = Own(1, kStart, 10, zrvtest::kRoutineSupplyTruck);
        Arm(low);
        low.nAmmo[0] = 3;
        UNITSTRUCT& high = Own(2, highAt, 10, zrvtest::kRoutineSupplyTruck);
        Arm(high);
        view.onCpuMove = [&](UNITSTRUCT& m) {
            if (highMoves || &m != &high) MoveTo(m, m.nCpuTarget);
        };
        EXPECT_EQ(CpuResupplyUnits(*doc, cpu.State(), false), 1);
        UNITSTRUCT& goes = highMoves ? high : low;
        UNITSTRUCT& stays = highMoves ? low : high;
        EXPECT_EQ(goes.dwFlag & kUnitActed, kUnitActed);
        EXPECT_EQ(GetHexDistance(goes.nHex, needy), 1);
        EXPECT_FALSE(stays.dwFlag & kUnitActed);
        EXPECT_EQ(stays.nHex, highMoves ? kStart : highAt);
    }
}

// A truck heads for the hex where it serves most, which may be the one it
// stands on but never one another unit holds: here the one hex next to both
// units that ask for its supply.
TEST_F(CpuSupplyRoutinesTest, ATruckMayStayWhereItServesMostButNotTakeAnotherUnitsHex)
{
    const HEXINDEX middle = MakeHex(40, 44);
    const HEXINDEX ends[] = {GetNeighbour(middle, 0), GetNeighbour(middle, 3)};
    ASSERT_EQ(GetHexDistance(ends[0], ends[1]), 2);
    const HEXINDEX aside = GetNeighbour(GetNeighbour(middle, 1), 1);
    for (const bool truckBetween : {true, false}) {
        SCOPED_TRACE(truckBetween ? "the truck between them" : "another unit between them");
        ClearUnits();
        for (int i = 0; i < 2; ++i) {
            UNITSTRUCT& u = Own(1 + i, ends[i]);
            u.nFuel = 20;
            u.dwSupplyFlag |= kSupplyAtBase;
        }
        if (!truckBetween) Own(3, middle);
        UNITSTRUCT& truck = Own(0, truckBetween ? middle : aside, 10, zrvtest::kRoutineSupplyTruck);
        Arm(truck);
        const HEXINDEX hex = CpuFindSupplyHexForStock(*doc, cpu.State(), truck, 1);
        if (truckBetween) {
            EXPECT_EQ(hex, middle);
        } else {
            ASSERT_TRUE(IsMapHex(hex));
            EXPECT_NE(hex, middle);
        }
    }
}

TEST_F(CpuSupplyRoutinesTest, TheAutomaticSupplyFollowsOnlyWhenAsked)
{
    // The unit short of fuel stands on an own airfield, which lets it take
    // supply from a truck but does not refuel it (what the step with
    // automatic supply looks for, as well as the mark of bit 16 without).
    // The truck goes next to it; automatic supply then serves who can be
    // served, here a weak unit on an own city, when the step asks for it.
    doc->m_GameData.Country[1].dwFlag |= kCountryCpu;
    doc->m_GameData.Country[1].nFund = 1000;
    const HEXINDEX city = MakeHex(30, 30);
    OwnCity(city);
    for (const bool withAuto : {false, true}) {
        SCOPED_TRACE(withAuto ? "with automatic supply" : "without");
        ClearUnits();
        UNITSTRUCT& truck = Own(0, kStart, 10, zrvtest::kRoutineSupplyTruck);
        Arm(truck);
        const HEXINDEX airfield = MakeHex(40, 44);
        doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
        UNITSTRUCT& u = Own(1, airfield);
        u.nFuel = 10;
        u.dwSupplyFlag |= 1u << 16;
        Own(2, city, 5);
        ASSERT_EQ(doc->ListAutoSupplyUnits({}), 1) << "a unit can be served";
        EXPECT_EQ(CpuResupplyUnits(*doc, cpu.State(), withAuto), 1);
        EXPECT_EQ(GetHexDistance(truck.nHex, u.nHex), 1);
        EXPECT_EQ(Ordered("RunAutoSupply"), withAuto);
    }
}

// A carrier the route reaches is a refuel hex, after those that serve, for
// a type that lands on carriers only.
TEST_F(CpuSupplyRoutinesTest, ACarrierIsARefuelHexForTheAircraftThatLandOnIt)
{
    const HEXINDEX at = GetNeighbour(kStart, 0);
    std::vector<uint32_t> route(kHexCount, kReachNotReached);
    route[static_cast<size_t>(at)] = 1;  // the cheapest step there is
    const std::span<const uint32_t, kHexCount> map(route.data(), kHexCount);
    struct Row {
        const char* name;
        int type;
        bool listed;
    } rows[] = {
        {"a fighter that lands on carriers", zrvtest::kRoutineCarrierFighter, true},
        {"an infantry unit", zrvtest::kFixtureInfantry, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        Own(1, at, 10, zrvtest::kRoutineCarrier);
        UNITSTRUCT& mover = Own(0, kStart, 10, row.type);
        std::vector<int32_t> out(4);
        const int n = CpuListRefuelHexes(*doc, cpu.State(), mover, map, out, {});
        EXPECT_EQ(std::vector<int32_t>(out.begin(), out.begin() + n),
                  row.listed ? std::vector<int32_t>{at | kRefuelSupplyUnit} : std::vector<int32_t>{});
    }
}

TEST_F(CpuSupplyRoutinesTest, AFighterShortOfFuelLandsOnTheCarrierAtItsSupplyHex)
{
    // Which units a fighter that lands on carriers (or an infantry unit)
    // may board on a hex.
    const HEXINDEX at = MakeHex(40, 45);
    struct Case {
        const char* name;
        std::function<void()> place;
        int carrier;
        int mover = zrvtest::kRoutineCarrierFighter;
    } cases[] = {
        {"an own carrier with room", [&] { Own(1, at, 10, zrvtest::kRoutineCarrier); }, 1},
        {"an own carrier full of aircraft",
         [&] {
             Own(1, at, 10, zrvtest::kRoutineCarrier).dwCargo = MakeCargo(kNoCarrier, 2);
             for (int slot : {2, 3}) {
                 UNITSTRUCT& aboard = Own(slot, MakeHex(10, 10 + slot), 10, zrvtest::kRoutineCarrierFighter);
                 doc->m_dwHexUnit[aboard.nHex] = kNoUnit;
                 aboard.dwFlag |= kUnitCarried;
                 aboard.nHex = kNoHex;
                 aboard.dwCargo = MakeCargo(1, 0);
             }
         },
         0},
        {"an enemy carrier", [&] { Enemy(0, at, zrvtest::kRoutineCarrier); }, 0},
        {"an own destroyer", [&] { Own(1, at, 10, zrvtest::kFixtureDestroyer); }, 0},
        {"nobody", [] {}, 0},
        {"an own truck on a city, that takes infantry aboard there",
         [&] {
             OwnCity(at);
             Own(1, at, 10, zrvtest::kRoutineTruck);
         },
         0, zrvtest::kFixtureInfantry},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearUnits();
        UNITSTRUCT& mover = Own(0, kStart, 10, c.mover);
        c.place();
        EXPECT_EQ(IsCarrierAtHex(*doc, mover, at), c.carrier);
        doc->m_dwHexCell[at] = static_cast<MAPCELL>(zrvtest::kFixturePlain);
    }
    EXPECT_EQ(IsCarrierAtHex(*doc, Own(0, kStart, 10, zrvtest::kRoutineCarrierFighter), kNoHex), 0);

    // Short of fuel, with the carrier five hexes off and nothing else to
    // refuel it, the fighter flies onto the carrier's hex, and the view's
    // move hands it to the load order there.
    ClearUnits();
    Own(1, at, 10, zrvtest::kRoutineCarrier);
    UNITSTRUCT& fighter = Own(0, kStart, 10, zrvtest::kRoutineCarrierFighter);
    fighter.nMove = 20;
    fighter.nFuel = 10;
    fighter.dwSupplyFlag |= kSupplyNeedsStock;
    view.onCpuMove = [](UNITSTRUCT&) {};
    view.results["ExecuteCpuMove"] = 5;
    EXPECT_EQ(CpuRefuelUnits(*doc, cpu.State(), 1, 0), 1);
    EXPECT_EQ(fighter.nCpuTarget, at);
    EXPECT_TRUE(Ordered("ExecuteLoad(" + std::to_string(kStart) + "," + std::to_string(at) + ")")) << view.Joined();
    EXPECT_EQ(CpuHeadingUnits(*doc, at), 1);

    // A carrier beyond this turn's flight: the fighter does not end its
    // move on another carrier that stands where the flight would end, with
    // an aircraft aboard and not done for the turn (so it does not refuel).
    ClearUnits();
    const HEXINDEX farther = MakeHex(40, 48), between = MakeHex(40, 45);
    Own(1, farther, 10, zrvtest::kRoutineCarrier);
    Own(2, between, 10, zrvtest::kRoutineCarrier).dwCargo = MakeCargo(kNoCarrier, 1);
    UNITSTRUCT& aboard = Own(3, MakeHex(10, 10), 10, zrvtest::kRoutineCarrierFighter);
    doc->m_dwHexUnit[aboard.nHex] = kNoUnit;
    aboard.dwFlag |= kUnitCarried;
    aboard.nHex = kNoHex;
    aboard.dwCargo = MakeCargo(2, 0);
    UNITSTRUCT& tired = Own(0, kStart, 10, zrvtest::kRoutineCarrierFighter);
    ASSERT_EQ(IsCarrierAtHex(*doc, tired, between), 1);
    tired.nMove = 5;
    tired.nFuel = 20;
    tired.dwSupplyFlag |= kSupplyNeedsStock;
    view.onCpuMove = [this](UNITSTRUCT& u) { MoveTo(u, u.nCpuTarget); };
    view.results["ExecuteCpuMove"] = 0;
    EXPECT_EQ(CpuRefuelUnits(*doc, cpu.State(), 1, 0), 1);
    EXPECT_NE(tired.nHex, between);
    EXPECT_FALSE(Ordered("ExecuteLoad")) << view.Joined();
}

}  // namespace
}  // namespace zrv
