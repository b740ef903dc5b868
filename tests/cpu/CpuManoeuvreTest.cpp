// The computer's free units on the move: where a unit that is not settled
// heads (the enemy's capital, a ship off it, an air unit's firing hex in bad
// weather, enemy land, the fallback, supply), the rally round the capital,
// and which units the walks pass over.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuManoeuvre.h"
#include "battle/cpu/CpuWorks.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "cpu/RoutineFixture.h"

namespace zrv {
namespace {

constexpr HEXINDEX kStart = MakeHex(40, 40);

class CpuManoeuvreTest : public CpuRoutineFixture {};

TEST_F(CpuManoeuvreTest, AFreeUnitHeadsForWhatItsRuleNames)
{
    // Infantry goes 3 hexes a turn over the plain.
    struct Row {
        const char* name;
        std::function<void(UNITSTRUCT&)> setup;
        HEXINDEX goal;  // kNoHex: the unit stays
        int type = zrvtest::kFixtureInfantry;
        bool countedAtGoal = true;  // the goal is the hex it counts as heading for
    };
    const HEXINDEX nearCapital = MakeHex(40, 55);
    const HEXINDEX enemyLand = MakeHex(46, 40);
    const HEXINDEX ownCity = MakeHex(40, 43);
    // Away from the enemy's capital, so that a truck heading there instead
    // gets no nearer the unit it should serve.
    const HEXINDEX needy = MakeHex(40, 30);
    const Row rows[] = {
        {"the enemy's capital", [&](UNITSTRUCT&) { doc->m_GameData.Country[0].nCapital = nearCapital; },
         nearCapital},
        {"no enemy capital: the nearest hex an enemy owns",
         [&](UNITSTRUCT&) {
             doc->m_GameData.Country[0].nCapital = kNoHex;
             doc->m_dwHexCell[enemyLand] = WithOwner(doc->m_dwHexCell[enemyLand], 0);
         },
         enemyLand},
        {"nothing of the enemy's: its own capital",
         [&](UNITSTRUCT&) { doc->m_GameData.Country[0].nCapital = kNoHex; }, kCapital},
        {"short of strength: its supply hex",
         [&](UNITSTRUCT& u) {
             OwnCity(ownCity);
             u.dwSupplyFlag |= kSupplyNeedsStrength;
         },
         ownCity},
        {"a supply truck: beside the unit short of fuel",
         [&](UNITSTRUCT&) { Own(1, needy).dwSupplyFlag |= kSupplyNeedsStock; }, needy,
         zrvtest::kRoutineSupplyTruck, false},
        {"a defensive turn: its own capital, the enemy's in reach or not",
         [&](UNITSTRUCT&) {
             doc->m_GameData.Country[0].nCapital = nearCapital;
             doc->m_dwCpuFlags |= kCpuFlagDefensive;
         },
         kCapital},
        {"a ground unit on the target list stays",
         [&](UNITSTRUCT& u) { cpu.State().objectiveArea = {u.nHex}; }, kNoHex},
        {"a unit holding the capital while the enemy is near stays",
         [&](UNITSTRUCT& u) {
             MoveTo(u, kCapital);
             Enemy(0, MakeHex(20, 26));
         },
         kNoHex},
        {"a defensive turn, on its own capital already: it stays",
         [&](UNITSTRUCT& u) {
             MoveTo(u, kCapital);
             doc->m_dwCpuFlags |= kCpuFlagDefensive;
         },
         kNoHex},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        doc->m_dwCpuFlags = 0;
        cpu.State().Clear();
        std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell),
                  static_cast<MAPCELL>(zrvtest::kFixturePlain));
        doc->m_GameData.Country[0].nCapital = kEnemyCapital;
        UNITSTRUCT& u = Own(0, kStart, 10, row.type);
        row.setup(u);
        const HEXINDEX from = u.nHex;
        const int r = CpuManoeuvreUnit(*doc, cpu.State(), u);
        if (row.goal == kNoHex) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(u.nHex, from);
            EXPECT_EQ(Orders(), "");
            EXPECT_EQ(CpuHeadingUnits(*doc, from), 0) << "it counts as heading nowhere";
            continue;
        }
        EXPECT_EQ(r, 1);
        EXPECT_EQ(GetHexDistance(u.nHex, row.goal), GetHexDistance(from, row.goal) - 3)
            << "from " << from << " to " << u.nHex << ", " << view.Joined();
        if (row.countedAtGoal) {
            EXPECT_EQ(CpuHeadingUnits(*doc, row.goal), 1) << "it counts as heading there";
        }
    }
}

TEST_F(CpuManoeuvreTest, AShipMakesForTheSeaOffACapitalItCannotReach)
{
    // Open sea but for the land round the enemy's capital, 30 hexes east of
    // the destroyer (6 hexes a turn, its fuel for 25).
    const HEXINDEX capital = MakeHex(60, 50);
    const HEXINDEX start = MakeHex(60, 20);
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        doc->m_dwHexCell[h] = GetHexDistance(h, capital) <= 3 ? static_cast<MAPCELL>(zrvtest::kFixturePlain)
                                                              : static_cast<MAPCELL>(zrvtest::kFixtureSea);
    doc->m_GameData.Country[0].nCapital = capital;
    UNITSTRUCT& ship = Own(0, start, 10, zrvtest::kFixtureDestroyer);
    ship.nMove = 12;
    // The approach: of the hexes it may end on this turn, the one the sea
    // route from the water nearest the capital reaches soonest.
    ASSERT_EQ(
        CheckUnitMove(ship, doc->m_GameData, doc->m_dwHexCell, HexWords(cpu.State().grid.data(), kHexCount),
                      HexWords(doc->m_dwHexMove), doc->m_MoveRules),
        0);
    const HEXINDEX approach = CpuFindNavalApproachHex(*doc, cpu.State(), ship, capital);
    ASSERT_TRUE(IsMapHex(approach));
    EXPECT_EQ(GetHexDistance(approach, start), 6) << "as far as the ship goes this turn";
    EXPECT_LT(GetHexDistance(approach, capital), 30);
    // A hex the ship reaches itself needs no approach.
    EXPECT_EQ(CpuFindNavalApproachHex(*doc, cpu.State(), ship, MakeHex(60, 30)), kNoHex);

    // Turn by turn it closes in, and never sails away, until it cruises
    // off the shore, next to the water nearest the capital.
    int distance = GetHexDistance(start, capital);
    for (int turn = 0; turn < 8; ++turn) {
        SCOPED_TRACE("turn " + std::to_string(turn));
        ship.dwFlag = kUnitInUse;
        ship.nFuel = 50;
        ship.nMoved = 0;
        view.calls.clear();
        CpuManoeuvreUnit(*doc, cpu.State(), ship);
        EXPECT_LE(GetHexDistance(ship.nHex, capital), distance) << "at " << ship.nHex;
        distance = GetHexDistance(ship.nHex, capital);
    }
    EXPECT_LE(distance, 6) << "the ship lies off the capital's shore";
}

TEST_F(CpuManoeuvreTest, InBadWeatherAnAirUnitGoesWhereItWouldFire)
{
    // No enemy capital anywhere; an enemy infantry unit 12 hexes off that
    // the fighter's bombs could reach from a hex next to it.
    doc->m_GameData.Country[0].nCapital = kNoHex;
    const HEXINDEX enemyAt = MakeHex(40, 52);
    Enemy(0, enemyAt);
    auto place = [&](HEXINDEX at) -> UNITSTRUCT& {
        ClearUnits();
        Enemy(0, enemyAt);
        UNITSTRUCT& f = Own(0, at, 10, zrvtest::kRoutineStrikeFighter);
        f.nMove = 20;
        f.nMode = 1;
        Arm(f);
        return f;
    };
    doc->m_GameData.dwStateFlag |= kStateWeather;
    doc->m_GameData.nWeather = 1;  // cloudy
    UNITSTRUCT& fighter = place(kStart);
    EXPECT_EQ(CpuManoeuvreUnit(*doc, cpu.State(), fighter), 1) << view.Joined();
    EXPECT_LE(GetHexDistance(fighter.nHex, enemyAt), 2) << "it went next to where it would fire from";
    EXPECT_TRUE(doc->m_GameData.dwStateFlag & kStateWeather) << "the weather counts again";

    // Where it would fire from already, it stays: its side sees only round
    // its hex, and of equal firing hexes an air unit takes the one with the
    // fewest blind neighbours.
    const HEXINDEX beside = MakeHex(40, 51);
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        if (GetHexDistance(h, beside) > 1) doc->m_dwHexSearch[h] = 1u << 1;
    UNITSTRUCT& there = place(beside);
    EXPECT_EQ(CpuManoeuvreUnit(*doc, cpu.State(), there), 0);
    EXPECT_EQ(there.nHex, beside);
    EXPECT_EQ(Orders(), "");

    // In fine weather it falls back to its capital instead.
    std::fill(std::begin(doc->m_dwHexSearch), std::end(doc->m_dwHexSearch), 0u);
    doc->m_GameData.nWeather = 0;
    UNITSTRUCT& fine = place(kStart);
    EXPECT_EQ(CpuManoeuvreUnit(*doc, cpu.State(), fine), 1);
    EXPECT_LT(GetHexDistance(fine.nHex, kCapital), GetHexDistance(kStart, kCapital));
}

TEST_F(CpuManoeuvreTest, AUnitShortOfFuelThatWouldBeLostIsHeldBack)
{
    // The marching type may not be disbanded: five hexes from its start it
    // would stand dry on a hex that does not refuel it.
    const HEXINDEX plain = MakeHex(40, 45);
    const HEXINDEX airfield = MakeHex(45, 40);
    doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
    struct Row {
        const char* name;
        int type;
        HEXINDEX target;
        int result;
        bool fuelTest = true;
    } rows[] = {
        {"a marching type onto the plain", zrvtest::kRoutineMissile, plain, kCpuMoveHeldForFuel},
        {"a marching type onto its own airfield", zrvtest::kRoutineMissile, airfield, kCpuMoveMoved},
        {"a fighter, which may be disbanded", zrvtest::kFixtureFighter, plain, kCpuMoveMoved},
        {"a marching type asked to move without the fuel test", zrvtest::kRoutineMissile, plain, kCpuMoveMoved,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        UNITSTRUCT& u = Own(0, kStart, 10, row.type);
        u.nMove = 20;
        u.nFuel = 5;
        u.dwSupplyFlag |= kSupplyNeedsStock;
        CpuMoveFlags flags;
        flags.bFuel = row.fuelTest;
        flags.bIncludeTarget = true;
        flags.nEnd = 1;
        EXPECT_EQ(CpuMoveUnitToward(*doc, cpu.State(), u, row.target, flags), row.result);
        EXPECT_EQ(u.nHex, row.result == kCpuMoveMoved ? row.target : kStart);
    }
}

// The routine library with a battery for the marching type and class 62
// for the supply truck.
class CpuManoeuvreLibraryTest : public CpuManoeuvreTest {
protected:
    void SetUp() override
    {
        CpuManoeuvreTest::SetUp();
        lib = library.Library();
        arms.assign(lib.ArmsData.begin(), lib.ArmsData.end());
        arms[zrvtest::kRoutineMissile].wBattery = 10;
        arms[zrvtest::kRoutineSupplyTruck].nClass = 62;
        lib.ArmsData = arms;
        SetLib(&lib);
    }
    std::vector<ARMSSTRUCT> arms;
    DataLibrary lib;
};

TEST_F(CpuManoeuvreLibraryTest, AMarchingUnitWhoseStepWouldStrandItIsHeldBackOnItsWayToSupply)
{
    // 2 fuel and a charged battery take it 12 points; its airfield lies 8
    // off, beyond the 6 points it has left this turn. The step there would
    // use up its fuel on the plain: it may not be disbanded by the rules,
    // so it stays, and with fuel below half its allowance the computer
    // disbands it.
    const HEXINDEX airfield = MakeHex(40, 48);
    doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
    struct Row {
        const char* name;
        int fuel;
        std::string orders;
    } rows[] = {
        {"2 fuel: held back and disbanded", 2, "ExecuteDispose"},
        {"7 fuel: it goes", 7, "ExecuteCpuMove"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        UNITSTRUCT& u = Own(0, kStart, 10, zrvtest::kRoutineMissile);
        u.nFuel = row.fuel;
        u.nBattery = 10;
        u.dwSupplyFlag |= kSupplyNeedsStock;
        EXPECT_EQ(CpuManoeuvreUnit(*doc, cpu.State(), u), 1);
        EXPECT_EQ(Orders().substr(0, row.orders.size()), row.orders) << view.Joined();
    }
}

TEST_F(CpuManoeuvreLibraryTest, ASupplyUnitOfClass62GoesBesideTheUnitItServes)
{
    const HEXINDEX needy = MakeHex(40, 30);
    Own(1, needy).dwSupplyFlag |= kSupplyNeedsStock;
    UNITSTRUCT& u = Own(0, kStart, 10, zrvtest::kRoutineSupplyTruck);
    EXPECT_EQ(CpuManoeuvreUnit(*doc, cpu.State(), u), 1);
    EXPECT_EQ(GetHexDistance(u.nHex, needy), GetHexDistance(kStart, needy) - 3);
}

TEST_F(CpuManoeuvreTest, TheSupplyUnitServesTheCheapestUnitInNeedTheFirstOnATie)
{
    // Two units short of fuel 3 hexes from the truck, either side of it.
    UNITSTRUCT& truck = Own(0, kStart, 10, zrvtest::kRoutineSupplyTruck);
    ASSERT_EQ(CheckUnitMove(truck, doc->m_GameData, doc->m_dwHexCell, HexWords(cpu.State().grid.data(), kHexCount),
                            HexWords(doc->m_dwHexMove), doc->m_MoveRules),
              0);
    const HEXINDEX first = MakeHex(40, 43), second = MakeHex(40, 37);
    Own(1, first).dwSupplyFlag |= kSupplyNeedsStock;
    Own(2, second).dwSupplyFlag |= kSupplyNeedsStock;
    ASSERT_EQ(doc->m_dwHexMove[first] & 0xFFFF, doc->m_dwHexMove[second] & 0xFFFF);
    EXPECT_EQ(GetHexDistance(CpuFindSupplyNeighbourHex(*doc, truck), first), 1);
    // A unit disbanded this turn keeps its marks in its slot: nobody's
    // customer, however near.
    UNITSTRUCT& gone = Own(3, MakeHex(38, 40));
    gone.dwSupplyFlag |= kSupplyNeedsStock;
    gone.dwFlag &= ~kUnitInUse;
    doc->m_dwHexUnit[gone.nHex] = kNoUnit;
    EXPECT_EQ(GetHexDistance(CpuFindSupplyNeighbourHex(*doc, truck), first), 1);
}

TEST_F(CpuManoeuvreTest, AnAircraftShortOfStrengthDealsWithTheCarrierOnItsSupplyHex)
{
    // The fighter lands on carriers; the empty carrier 4 hexes off is its
    // supply hex. One that has acted keeps its hex (bit 12); one that has
    // not makes room.
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        if (GetHexDistance(h, kStart) <= 8) doc->m_dwHexCell[h] = WithOwner(WithTerrain(0, zrvtest::kFixtureSea), 1);
    for (const bool acted : {true, false}) {
        SCOPED_TRACE(acted ? "the carrier has acted" : "the carrier has not acted");
        ClearUnits();
        UNITSTRUCT& fighter = Own(0, kStart, 10, zrvtest::kRoutineCarrierFighter);
        fighter.dwSupplyFlag |= kSupplyNeedsStrength;
        UNITSTRUCT& carrier = Own(1, MakeHex(40, 44), 10, zrvtest::kRoutineCarrier);
        carrier.nMove = 12;
        if (acted) carrier.dwFlag |= kUnitActed;
        EXPECT_EQ(CpuManoeuvreUnit(*doc, cpu.State(), fighter), 1);
        EXPECT_EQ(fighter.nHex, kStart);
        EXPECT_EQ((carrier.dwSupplyFlag & kCpuUnitKeepsSite) != 0, acted);
        EXPECT_EQ(carrier.nHex != MakeHex(40, 44), !acted) << view.Joined();
    }
}

TEST_F(CpuManoeuvreTest, AUnitHeldBackForFuelIsDisbandedAtHalfItsAllowanceOrEndsItsAction)
{
    // The fighter's allowance is 21 points: half, rounded up, is 11.
    struct Row {
        int fuel;
        const char* order;
    } rows[] = {{0, "ExecuteDispose"}, {10, "ExecuteDispose"}, {11, "ExecuteDispose"}, {12, "ExecuteEndAction"}};
    for (const Row& row : rows) {
        SCOPED_TRACE("fuel " + std::to_string(row.fuel));
        ClearUnits();
        UNITSTRUCT& u = Own(0, kStart, 10, zrvtest::kRoutineCarrierFighter);
        u.nFuel = row.fuel;
        EXPECT_EQ(CpuSettleUnitHeldForFuel(*doc, u), 1);
        EXPECT_EQ(Orders(), row.order);
        EXPECT_EQ(u.nHex, kStart);
    }
    // A refused order is a failure.
    ClearUnits();
    UNITSTRUCT& u = Own(0, kStart, 10, zrvtest::kRoutineCarrierFighter);
    view.results["ExecuteEndAction"] = -1;
    EXPECT_EQ(CpuSettleUnitHeldForFuel(*doc, u), -1);
}

TEST_F(CpuManoeuvreTest, AfterAFullMoveAUnitTakesStrengthFromAPartnerBesideIt)
{
    // The enemy's capital 8 hexes east: the infantry (9 of 10) goes 3, to
    // an own city; a unit of 1 strength waits beside it on the plain, so
    // that its one point goes to the unit.
    doc->m_GameData.Country[0].nCapital = MakeHex(40, 48);
    UNITSTRUCT& u = Own(0, kStart, 9);
    const HEXINDEX end = CpuRouteStep(*doc, cpu.State(), u, MakeHex(40, 48), CpuMoveFlags{}).step;
    ASSERT_EQ(GetHexDistance(end, kStart), 3);
    OwnCity(end);
    HEXINDEX beside = kNoHex;
    for (int dir = 0; dir < kHexDirections && beside == kNoHex; ++dir)
        if (GetHexDistance(GetNeighbour(end, dir), kStart) == 4) beside = GetNeighbour(end, dir);
    Own(1, beside, 1);
    view.results["ExecuteMerge"] = 1;
    EXPECT_EQ(CpuManoeuvreUnit(*doc, cpu.State(), u), 1);
    EXPECT_EQ(u.nHex, end);
    EXPECT_TRUE(Ordered("ExecuteMerge(" + std::to_string(beside) + ",1)")) << view.Joined();
}

TEST_F(CpuManoeuvreTest, AnAircraftAboardACarrierManoeuvresInFlyingWeather)
{
    // The fighter on the carrier (which has not acted) takes off toward
    // the enemy's capital before the carrier sails; not in weather of
    // class 3 (a storm) or 5, in which carriers launch nothing.
    doc->m_GameData.dwStateFlag |= kStateWeather;
    struct Row {
        int weather;
        bool takesOff;
    } rows[] = {{0, true}, {3, false}, {7, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE("weather " + std::to_string(row.weather));
        ClearUnits();
        doc->m_GameData.nWeather = row.weather;
        for (HEXINDEX h = 0; h < kHexCount; ++h)
            if (GetHexDistance(h, kStart) <= 8)
                doc->m_dwHexCell[h] = WithOwner(WithTerrain(0, zrvtest::kFixtureSea), 1);
        doc->m_GameData.Country[0].nCapital = MakeHex(40, 60);
        UNITSTRUCT& fighter = Own(0, kStart, 10, zrvtest::kRoutineCarrierFighter);
        UNITSTRUCT& carrier = Own(1, kStart, 10, zrvtest::kRoutineCarrier);
        carrier.dwFlag |= kUnitCarries;
        carrier.dwCargo = MakeCargo(kNoCarrier, 1);
        fighter.dwFlag |= kUnitCarried;
        fighter.dwCargo = MakeCargo(1, 0);
        fighter.nHex = kNoHex;
        doc->m_dwHexUnit[kStart] = carrier.refSelf;
        CpuManoeuvreUnits(*doc, cpu.State());
        EXPECT_EQ(IsMapHex(fighter.nHex), row.takesOff) << view.Joined();
    }
}

TEST_F(CpuManoeuvreTest, SettledUnitsStayAndTheOthersManoeuvre)
{
    const HEXINDEX ownCity = MakeHex(40, 36);
    OwnCity(ownCity);
    struct Row {
        const char* name;
        std::function<void(UNITSTRUCT&)> setup;
        int settled;
    } rows[] = {
        {"told to stay", [](UNITSTRUCT& u) { u.dwSupplyFlag |= kCpuUnitStay; }, 1},
        {"stranded at the start", [](UNITSTRUCT& u) { u.dwOrder |= 1u << 25; }, 1},
        {"a unit that takes cities and needs nothing", [](UNITSTRUCT&) {}, 1},
        {"in need where its hex supplies it",
         [&](UNITSTRUCT& u) {
             MoveTo(u, ownCity);
             u.dwSupplyFlag |= kSupplyNeedsStrength;
         },
         0},
        {"in need away from supply, no enemy next to it",
         [](UNITSTRUCT& u) { u.dwSupplyFlag |= kSupplyNeedsStrength; }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        UNITSTRUCT& u = Own(0, kStart);
        row.setup(u);
        EXPECT_EQ(CpuIsUnitSettled(*doc, u), row.settled);
    }
    // The walk moves the units that are not settled: the tank, not the
    // infantry that stays.
    ClearUnits();
    doc->m_GameData.Country[0].nCapital = MakeHex(40, 55);
    UNITSTRUCT& stays = Own(0, kStart);
    UNITSTRUCT& tank = Own(1, MakeHex(42, 40), 10, zrvtest::kFixtureTank);
    tank.nMove = 8;
    EXPECT_EQ(CpuManoeuvreUnits(*doc, cpu.State()), 1);
    EXPECT_EQ(stays.nHex, kStart);
    EXPECT_LT(GetHexDistance(tank.nHex, MakeHex(40, 55)), GetHexDistance(MakeHex(42, 40), MakeHex(40, 55)));
}

TEST_F(CpuManoeuvreTest, NearTheCapitalUnitsRallyToTheEnemyFartherOffTheyManoeuvre)
{
    // In a defensive turn: an enemy unit 6 hexes from the capital, the
    // enemy's capital in reach of the unit far off.
    doc->m_dwCpuFlags |= kCpuFlagDefensive;
    // The unit near the capital stands between it and the enemy.
    const HEXINDEX enemyAt = MakeHex(20, 27);
    Enemy(0, enemyAt);
    const HEXINDEX nearStart = MakeHex(20, 24);
    UNITSTRUCT& near = Own(0, nearStart, 10, zrvtest::kFixtureTank);
    near.nMove = 8;
    UNITSTRUCT& far = Own(1, kStart, 10, zrvtest::kFixtureTank);
    far.nMove = 8;
    // One unit a call, the nearest the capital first.
    EXPECT_EQ(CpuRallyToCapital(*doc, cpu.State()), 1);
    EXPECT_LT(GetHexDistance(near.nHex, enemyAt), GetHexDistance(nearStart, enemyAt))
        << "the unit near rallied";
    EXPECT_EQ(far.nHex, kStart);
    EXPECT_EQ(CpuRallyToCapital(*doc, cpu.State()), 1);
    EXPECT_LT(GetHexDistance(far.nHex, kCapital), GetHexDistance(kStart, kCapital))
        << "the unit far off came back to the capital, the turn being defensive";
    // A unit stranded at the start manoeuvres even near the capital: in a
    // defensive turn it goes back to the capital.
    ClearUnits();
    Enemy(0, enemyAt);
    UNITSTRUCT& stranded = Own(0, nearStart, 10, zrvtest::kFixtureTank);
    stranded.nMove = 8;
    stranded.dwOrder |= 1u << 25;
    CpuRallyToCapital(*doc, cpu.State());
    EXPECT_LT(GetHexDistance(stranded.nHex, kCapital), GetHexDistance(nearStart, kCapital));
}

TEST_F(CpuManoeuvreTest, ARallyThatLeftABaseBringsTheFollowUpWalk)
{
    // The tank by the capital rallies off a city of nobody's, which marks
    // a base left behind as the document's move does; the walk that
    // follows sends an infantry unit far off to take a free city. A refusal
    // of that order is the rally's.
    const HEXINDEX enemyAt = MakeHex(20, 27), nearStart = MakeHex(20, 24), walkerAt = MakeHex(60, 60),
                   city = MakeHex(60, 62);
    struct Row {
        const char* name;
        int occupation;  // the view's answer
        int result;
    } rows[] = {
        {"the walk goes through", 0, 1},
        {"its order is refused", -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        doc->m_dwHexCell[nearStart] = WithTerrain(0, zrvtest::kFixtureCity);
        doc->m_dwHexCell[city] = WithTerrain(0, zrvtest::kFixtureCity);
        view.results["ExecuteOccupation"] = row.occupation;
        view.onCpuMove = [this](UNITSTRUCT& u) {
            doc->UnitLeftHex(u);
            MoveTo(u, u.nCpuTarget);
        };
        Enemy(0, enemyAt);
        UNITSTRUCT& tank = Own(0, nearStart, 10, zrvtest::kFixtureTank);
        tank.nMove = 8;
        Own(1, walkerAt).nStrength = 5;
        EXPECT_EQ(CpuRallyToCapital(*doc, cpu.State()), row.result);
        EXPECT_NE(tank.nHex, nearStart);
        EXPECT_TRUE(Ordered("ExecuteOccupation(" + std::to_string(city) + "," + std::to_string(city) + ")"))
            << view.Joined();
    }
}

TEST_F(CpuManoeuvreTest, ARallyThatUncoveredAnEnemyBringsAnAttackByAnyUnitNotToldToStay)
{
    // The tank by the capital rallies, its move uncovering an enemy unit;
    // another tank far off stands beside another enemy. The attack that follows a
    // rally passes over the units told to stay and takes the busy ones (a
    // unit short of strength is busy), unlike the one after a manoeuvre.
    const HEXINDEX enemyAt = MakeHex(20, 27), nearStart = MakeHex(20, 24), otherAt = MakeHex(60, 60),
                   besideAt = MakeHex(60, 61);
    struct Row {
        const char* name;
        uint32_t supplyFlag;  // the other tank's
        bool attacks;
    } rows[] = {
        {"told to stay", kCpuUnitStay, false},
        {"short of strength", kSupplyNeedsStrength, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        view.onCpuMove = [this](UNITSTRUCT& u) {
            MoveTo(u, u.nCpuTarget);
            doc->m_dwCpuFlags |= kCpuFlagSearchFound;
        };
        Arm(Enemy(0, enemyAt));
        Arm(Enemy(1, besideAt));
        UNITSTRUCT& tank = Own(0, nearStart, 10, zrvtest::kFixtureTank);
        tank.nMove = 8;
        UNITSTRUCT& other = Own(1, otherAt, 10, zrvtest::kFixtureTank);
        other.nMove = 0;  // it fires from where it stands
        other.dwSupplyFlag |= row.supplyFlag;
        Arm(other);
        EXPECT_EQ(CpuRallyToCapital(*doc, cpu.State()), 1);
        EXPECT_NE(tank.nHex, nearStart);
        EXPECT_EQ(Ordered("ExecuteAttack(" + std::to_string(otherAt) + "," + std::to_string(besideAt)),
                  row.attacks)
            << view.Joined();
    }
}

}  // namespace
}  // namespace zrv

