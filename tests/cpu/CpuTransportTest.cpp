// The computer's carriers: how an unload hex is rated, what the unload
// search answers for a carrier that cannot unload, the shore and landing
// hexes, where a carrier heads with its cargo, and the guard hexes round
// the home area's city.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>
#include <string>
#include <vector>

#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuGuard.h"
#include "battle/cpu/CpuTransport.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "foundation/DataLibrary.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitSearch.h"
#include "cpu/CpuOrderFixture.h"
#include "cpu/RoutineFixture.h"

namespace zrv {
namespace {

constexpr HEXINDEX kShore = MakeHex(40, 40);

class CpuTransportTest : public CpuOrderFixture {};

TEST_F(CpuTransportTest, UnloadHexesAreRatedByDistanceSightAndTheEnemy)
{
    // Country 1's cargo (side 1, its blind bit 2) heads three hexes east.
    UNITSTRUCT& cargo = Own(0, MakeHex(30, 30));
    const HEXINDEX goal = MakeHex(40, 43);
    const HEXINDEX n0 = GetNeighbour(kShore, 4), n1 = GetNeighbour(kShore, 5);
    struct Row {
        uint32_t blindN0;
        bool enemyOnN1, enemyOwnsN1, strict;
        int32_t want;
    } rows[] = {
        {0, false, false, true, 3},
        {2, false, false, false, 3 + 0x10000},
        {1, false, false, true, 3},  // another side's blind bit
        {0, true, false, true, 3 + 0x100000},
        {0, true, false, false, 3},
        {0, false, true, true, 3 + 0x1000000},
        {2, true, true, true, 3 + 0x10000 + 0x100000 + 0x1000000},
    };
    for (const Row& r : rows) {
        std::fill(std::begin(doc->m_dwHexSearch), std::end(doc->m_dwHexSearch), 0u);
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        doc->m_dwHexUnit[cargo.nHex] = cargo.refSelf;
        doc->m_dwHexCell[n1] = static_cast<MAPCELL>(zrvtest::kFixturePlain);
        doc->m_dwHexSearch[n0] = r.blindN0;
        if (r.enemyOnN1) Unit(0, 0, n1);
        if (r.enemyOwnsN1) doc->m_dwHexCell[n1] = WithOwner(doc->m_dwHexCell[n1], 0);
        EXPECT_EQ(CpuRateUnloadHex(*doc, kShore, cargo, goal, r.strict), r.want)
            << r.blindN0 << " " << r.enemyOnN1 << " " << r.enemyOwnsN1 << " " << r.strict;
    }
}

TEST_F(CpuTransportTest, ACarrierThatCannotUnloadAnswersTheCheckWithBit31)
{
    UNITSTRUCT& carrier = Own(0, kShore, 10, zrvtest::kFixtureDestroyer);
    // Nothing aboard: the unload check refuses with 121.
    EXPECT_EQ(CpuFindUnloadTarget(*doc, carrier, false, false), kUnloadRefused | 121);
    // A carrier with nothing to unload and nowhere to go ends its action
    // where it stands.
    EXPECT_EQ(CpuTransportUnit(*doc, cpu.State(), carrier, false), 1);
    EXPECT_EQ(view.Joined().find("ExecuteUnload"), std::string::npos);
    EXPECT_NE(view.Joined().find("ExecuteEndAction(" + std::to_string(kShore) + ")"), std::string::npos)
        << view.Joined();
}

// Loaded ships on open sea with no enemy capital and no base anywhere.
class CpuIdleCarrierTest : public CpuTransportTest {
protected:
    void SetUp() override
    {
        CpuTransportTest::SetUp();
        std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell),
                  static_cast<MAPCELL>(zrvtest::kFixtureSea));
        for (COUNTRYSTRUCT& c : doc->m_GameData.Country) c.nCapital = kNoHex;
        view.onEndAction = [](UNITSTRUCT& u) { u.dwFlag |= kUnitActed; };
    }
    UNITSTRUCT& LoadedShip(int slot, HEXINDEX h, int cargoSlot)
    {
        UNITSTRUCT& ship = Own(slot, h, 10, zrvtest::kFixtureDestroyer);
        ship.nMove = 12;
        UNITSTRUCT& cargo = Own(cargoSlot, MakeHex(10, 10 + cargoSlot));
        doc->m_dwHexUnit[cargo.nHex] = kNoUnit;
        cargo.dwFlag |= kUnitCarried;
        cargo.nHex = kNoHex;
        cargo.dwCargo = MakeCargo(slot, 0);
        ship.dwFlag |= kUnitCarries;
        ship.dwCargo = MakeCargo(kNoCarrier, 1);
        return ship;
    }
};

TEST_F(CpuIdleCarrierTest, ACarrierWithNowhereToGoEndsItsActionOneAPass)
{
    UNITSTRUCT& first = LoadedShip(0, MakeHex(40, 40), 10);
    UNITSTRUCT& second = LoadedShip(1, MakeHex(40, 50), 11);
    // The routine's step runs again until no carrier is left to act: each
    // pass one carrier ends its action.
    EXPECT_EQ(CpuRunTransports(*doc, cpu.State()), 1);
    EXPECT_TRUE(first.dwFlag & kUnitActed);
    EXPECT_FALSE(second.dwFlag & kUnitActed);
    EXPECT_EQ(CpuRunTransports(*doc, cpu.State()), 1);
    EXPECT_TRUE(second.dwFlag & kUnitActed);
    EXPECT_EQ(CpuRunTransports(*doc, cpu.State()), 0);
    int ended = 0;
    for (const std::string& c : view.calls) ended += c.rfind("ExecuteEndAction", 0) == 0;
    EXPECT_EQ(ended, 2) << view.Joined();
    EXPECT_EQ(view.Joined().find("ExecuteCpuMove"), std::string::npos);
}

TEST_F(CpuIdleCarrierTest, UnloadHexesAreTheReachedHexesOffTheShore)
{
    // The sea is a base for ships here, so that cargo may get off them.
    zrvtest::RoutineLibrary routines;
    SetLib(&routines.Library());
    struct Restore {
        ~Restore() { SetLib(&zrvtest::FixtureLibrary()); }
    } restore;
    // Land from column 45 on: the ship's cargo gets off from the hexes next
    // to it. Without an enemy capital to reach, only those of the home area.
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        if (HexColumn(h) >= 45) doc->m_dwHexCell[h] = static_cast<MAPCELL>(zrvtest::kFixturePlain);
    UNITSTRUCT& ship = LoadedShip(0, MakeHex(40, 40), 10);
    const HEXINDEX shore = MakeHex(40, 44), home = MakeHex(42, 44), open = MakeHex(40, 42);
    doc->m_dwHexCpu[home] = kClaimHomeArea;
    auto mark = [&] {
        const HexWords grid(cpu.State().grid.data(), kHexCount);
        EXPECT_EQ(CheckUnitMove(ship, doc->m_GameData, doc->m_dwHexCell, grid, HexWords(doc->m_dwHexMove),
                                doc->m_MoveRules),
                  0);
        return CpuMarkUnloadHexes(*doc, ship);
    };
    EXPECT_EQ(mark(), 0) << "nothing gets off at the ship's own hex";
    EXPECT_TRUE(doc->m_dwHexMove[home] & kReachUnloadHex);
    EXPECT_FALSE(doc->m_dwHexMove[shore] & kReachUnloadHex);
    EXPECT_FALSE(doc->m_dwHexMove[open] & kReachUnloadHex);
    // A capital of the other side inland, out of the ship's reach, changes
    // nothing.
    doc->m_GameData.Country[0].nCapital = MakeHex(40, 60);
    mark();
    EXPECT_FALSE(doc->m_dwHexMove[shore] & kReachUnloadHex);
    // With a capital of the other side in reach, every hex off the shore.
    doc->m_GameData.Country[0].nCapital = MakeHex(40, 36);
    mark();
    EXPECT_TRUE(doc->m_dwHexMove[shore] & kReachUnloadHex);
    EXPECT_FALSE(doc->m_dwHexMove[open] & kReachUnloadHex);
    // Off the shore itself, the ship's own hex is the answer.
    MoveTo(ship, shore);
    EXPECT_EQ(mark(), shore);
    // A tank aboard, which takes no city, gets off toward the nearest capital
    // of the other side, on the map's first hex as well as anywhere.
    UNITSTRUCT& cargo = doc->m_GameData.Country[1].Unit[10];
    cargo.nArms = zrvtest::kFixtureTank;
    doc->m_GameData.Country[0].nCapital = 0;
    const int32_t r = CpuFindUnloadTarget(*doc, ship, false, false);
    ASSERT_GE(r, 0);
    EXPECT_EQ(r >> 16, 10);
    int nearest = INT_MAX;
    for (int dir = 0; dir < kHexDirections; ++dir) {
        const HEXINDEX n = GetNeighbour(shore, dir);
        if (HexColumn(n) >= 45) nearest = std::min(nearest, GetHexDistance(n, 0));
    }
    EXPECT_EQ(GetHexDistance(static_cast<HEXINDEX>(r & 0xFFFF), 0), nearest);
}

TEST_F(CpuIdleCarrierTest, InAStormOverDeepWaterTheCargoStaysAboard)
{
    // The routine library with deep harbour water off the shore: ships
    // refuel there and land units wade in, so the carrier's search heads
    // for it.
    zrvtest::RoutineLibrary routines;
    DataLibrary lib = routines.Library();
    std::vector<TRRNSTRUCT> terrain(lib.TerrainBase.begin(), lib.TerrainBase.end());
    TRRNSTRUCT& harbour = terrain[zrvtest::kFixtureShallows];
    harbour.dwTrrnFlag |= 1u << 17;  // deep water
    harbour.dwBaseField = terrain[zrvtest::kFixtureSea].dwBaseField;
    std::vector<CostRow> costs(lib.TerrainCostTable.begin(), lib.TerrainCostTable.end());
    for (int m = 0; m < 16; ++m) costs[static_cast<size_t>(m)][zrvtest::kFixtureShallows] = 2;
    lib.TerrainBase = terrain;
    lib.TerrainCostTable = costs;
    lib.TerrainCostTableSnow = costs;
    SetLib(&lib);
    struct Restore {
        ~Restore() { SetLib(&zrvtest::FixtureLibrary()); }
    } restore;
    // Land from column 45 on with the enemy's capital on it, the harbour
    // water in column 44, the home area.
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        if (HexColumn(h) >= 45) doc->m_dwHexCell[h] = static_cast<MAPCELL>(zrvtest::kFixturePlain);
        if (HexColumn(h) == 44) {
            doc->m_dwHexCell[h] = static_cast<MAPCELL>(zrvtest::kFixtureShallows);
            doc->m_dwHexCpu[h] = kClaimHomeArea;
        }
    }
    doc->m_GameData.Country[0].nCapital = MakeHex(40, 48);
    doc->m_GameData.dwStateFlag |= kStateWeather;
    view.results["ExecuteUnload"] = 1;
    struct Row {
        const char* name;
        HEXINDEX at;
        int weather;
        int result;
        bool unloads, waits;
    } rows[] = {
        {"in the harbour in calm weather: it unloads", MakeHex(40, 44), 0, 1, true, false},
        {"in the harbour in a storm: it waits", MakeHex(40, 44), 3, 0, false, true},
        {"out at sea in calm weather: it goes into the harbour and unloads", MakeHex(40, 38), 0, 1, true, false},
        {"out at sea in a storm: it goes into the harbour but unloads nothing", MakeHex(40, 38), 3, 1, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (UNITSTRUCT& u : doc->m_GameData.Country[1].Unit) u = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        view.calls.clear();
        doc->m_GameData.nWeather = row.weather;
        UNITSTRUCT& ship = LoadedShip(0, row.at, 10);
        EXPECT_EQ(CpuTransportUnit(*doc, cpu.State(), ship, false), row.result) << view.Joined();
        EXPECT_EQ(view.Joined().find("ExecuteUnload") != std::string::npos, row.unloads) << view.Joined();
        EXPECT_EQ((ship.dwSupplyFlag & kCpuUnitCarrierDone) != 0, row.waits);
        EXPECT_EQ(HexColumn(ship.nHex), 44) << "in the harbour";
    }
}

// Carriers over a reach map written by hand: every hex unreached but those
// a row marks (cost, with the unload bit unless told otherwise). The enemy
// capital stands at (40, 54), the own at (20, 20).
class CpuCarrierSearchTest : public CpuTransportTest {
protected:
    static constexpr HEXINDEX kCarrierHex = MakeHex(40, 40);
    static constexpr HEXINDEX kEnemyCapital = MakeHex(40, 54);
    void SetUp() override
    {
        CpuTransportTest::SetUp();
        std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), kReachNotReached);
        doc->m_GameData.Country[0].nCapital = kEnemyCapital;
        doc->m_GameData.Country[2].nCapital = kNoHex;
    }
    void TearDown() override
    {
        SetLib(&zrvtest::FixtureLibrary());
        CpuTransportTest::TearDown();
    }
    // Installs the fixture library with the tank carrying two units of the
    // carry class slot (and the infantry of carry class infantryClass when
    // given); the fixture library is back after the test, however it ends.
    void UseCarryingTank(int slot, std::optional<int> infantryClass = std::nullopt)
    {
        m_arms.assign(zrvtest::FixtureLibrary().ArmsData.begin(), zrvtest::FixtureLibrary().ArmsData.end());
        m_arms[zrvtest::kFixtureTank].nCarry[slot] = 2;
        if (infantryClass) m_arms[zrvtest::kFixtureInfantry].nCarryClass = *infantryClass;
        m_lib = zrvtest::FixtureLibrary();
        m_lib.ArmsData = m_arms;
        SetLib(&m_lib);
    }
    void Mark(HEXINDEX h, uint32_t cost, uint32_t more = kReachUnloadHex) { doc->m_dwHexMove[h] = cost | more; }
    // A carrier of country 1 with one unit aboard, infantry unless told.
    UNITSTRUCT& LoadedCarrier(int type, int cargoType = zrvtest::kFixtureInfantry)
    {
        UNITSTRUCT& carrier = Own(0, kCarrierHex, 10, type);
        UNITSTRUCT& cargo = Own(9, MakeHex(10, 10), 10, cargoType);
        doc->m_dwHexUnit[cargo.nHex] = kNoUnit;
        cargo.dwFlag |= kUnitCarried;
        cargo.nHex = kNoHex;
        cargo.dwCargo = MakeCargo(0, 0);
        carrier.dwFlag |= kUnitCarries;
        carrier.dwCargo = MakeCargo(kNoCarrier, 1);
        return carrier;
    }
    static HEXINDEX HexOf(int32_t packed) { return packed >> 16; }
    static int CountOf(int32_t packed) { return packed & 0xFFFF; }

private:
    std::vector<ARMSSTRUCT> m_arms;
    DataLibrary m_lib;
};

TEST_F(CpuCarrierSearchTest, TheShoreHexIsTheBestTheAlternativeOrTheCheapest)
{
    UNITSTRUCT& carrier = Own(0, kCarrierHex, 10, zrvtest::kFixtureDestroyer);
    const HEXINDEX a = MakeHex(40, 46), b = MakeHex(46, 46);
    auto shore = [&] { return CpuFindShoreHex(*doc, cpu.State(), 0, kEnemyCapital, 0, carrier); };
    // Alone, a free hex the side sees far from the capital is the best.
    Mark(a, 4);
    EXPECT_EQ(shore(), a << 16 | 1);
    EXPECT_TRUE(doc->m_dwHexMove[a] & kReachLandingHex);
    // A cheaper hex held by an own unit, beside an open hex of the reach,
    // is the alternative and wins within twice the movement points.
    Mark(b, 3);
    Own(1, b);
    Mark(GetNeighbour(b, 0), 3, 0);
    EXPECT_EQ(shore(), b << 16 | 2);
    carrier.nMove = 1;  // the alternative costs more than 2, the best at most 6
    EXPECT_EQ(HexOf(shore()), a);
    carrier.nMove = 6;
    // Two loaded ships of the side next to it leave it the alternative, three do not.
    for (int i = 0; i < 3; ++i) {
        UNITSTRUCT& ship = Own(2 + i, GetNeighbour(b, 1 + i), 10, zrvtest::kFixtureDestroyer);
        ship.dwFlag |= kUnitCarries;
        EXPECT_EQ(HexOf(shore()), i < 2 ? b : a) << i;
    }
    // No best and no alternative: the cheapest of all.
    Own(5, a);
    EXPECT_EQ(shore(), b << 16 | 2);
    // A hex next to the carrier is an alternative of cost 0.
    const HEXINDEX beside = GetNeighbour(kCarrierHex, 3);
    Mark(beside, 5);
    EXPECT_EQ(shore(), beside << 16 | 3);
    // Unloading from the carrier's own hex ends the search.
    Mark(kCarrierHex, 0);
    EXPECT_EQ(shore(), kCarrierHex << 16 | 1);
}

TEST_F(CpuCarrierSearchTest, TheLandingHexIsTheUnloadHexALandUnitReachesCheapest)
{
    UNITSTRUCT& carrier = Own(0, kCarrierHex, 10, zrvtest::kFixtureTank);
    const HEXINDEX p = MakeHex(40, 46), q = MakeHex(40, 50);
    Mark(p, 5);
    Mark(q, 7);
    Mark(kCarrierHex, 0);
    auto landing = [&] { return CpuFindLandingHex(*doc, cpu.State(), kEnemyCapital, carrier); };
    // The carrier's own hex is marked but not counted.
    EXPECT_EQ(landing(), q << 16 | 2);
    for (HEXINDEX h : {p, q, kCarrierHex}) EXPECT_TRUE(doc->m_dwHexMove[h] & kReachLandingHex) << h;
    // An enemy the side sees passes the hex over; one it cannot see does not.
    Unit(0, 0, q);
    EXPECT_EQ(HexOf(landing()), p);
    doc->m_dwHexSearch[q] = 1u << 1;
    EXPECT_EQ(HexOf(landing()), q);
    doc->m_dwHexSearch[q] = 0;
    Unit(0, 1, p);
    EXPECT_EQ(HexOf(landing()), kNoHex);
    EXPECT_EQ(CountOf(landing()), 2);
    // Of two hexes the land unit reaches at one cost (as far above the
    // enemy's capital as below it), the first on the map is kept.
    const HEXINDEX above = MakeHex(38, 54), below = MakeHex(42, 54);
    Mark(above, 9);
    Mark(below, 9);
    landing();
    const auto landCost = [&](HEXINDEX h) {
        return cpu.State().landCost[static_cast<size_t>(h)] & kReachCostMask;
    };
    ASSERT_EQ(landCost(above), landCost(below));
    EXPECT_EQ(HexOf(landing()), above);
}

TEST_F(CpuCarrierSearchTest, OutsideModeZeroTheShoreHexIsABaseHexByLandCost)
{
    UNITSTRUCT& carrier = Own(0, kCarrierHex, 10, zrvtest::kFixtureTank);
    const HEXINDEX p = MakeHex(40, 46), plain = MakeHex(40, 48), q = MakeHex(40, 50);
    for (HEXINDEX h : {p, q}) doc->m_dwHexCell[h] = WithTerrain(0, zrvtest::kFixtureCity);
    Mark(p, 5, 0);
    Mark(plain, 6, 0);
    Mark(q, 7, 0);
    EXPECT_EQ(CpuFindShoreHex(*doc, cpu.State(), 0, kEnemyCapital, 1, carrier), q << 16 | 2);
    EXPECT_TRUE(doc->m_dwHexMove[p] & kReachLandingHex);
    EXPECT_FALSE(doc->m_dwHexMove[plain] & kReachLandingHex);
    // A base hex the carrier reaches for the least a step costs counts too.
    const HEXINDEX next = MakeHex(40, 41);
    doc->m_dwHexCell[next] = WithTerrain(0, zrvtest::kFixtureCity);
    Mark(next, 1, 0);
    CpuFindShoreHex(*doc, cpu.State(), 0, kEnemyCapital, 1, carrier);
    EXPECT_TRUE(doc->m_dwHexMove[next] & kReachLandingHex);
}

TEST_F(CpuCarrierSearchTest, ACarrierHeadsForTheShoreOrLandingHexTowardTheEnemyCapital)
{
    // A ship (its type goes straight to the capital) takes the shore hex,
    // the capital itself when no unload hex is left.
    UNITSTRUCT& ship = LoadedCarrier(zrvtest::kFixtureDestroyer);
    const HEXINDEX a = MakeHex(40, 46);
    Mark(a, 4);
    EXPECT_EQ(CpuFindTransportDestination(*doc, cpu.State(), ship, false), a);
    std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), kReachNotReached);
    EXPECT_EQ(CpuFindTransportDestination(*doc, cpu.State(), ship, false), kEnemyCapital);

    // A ground carrier: the landing hex; in a defensive turn the capital;
    // without an unload hex the capital, or the objective off city terrain.
    UNITSTRUCT& truck = LoadedCarrier(zrvtest::kFixtureTank);
    const HEXINDEX q = MakeHex(40, 50);
    Mark(a, 5);
    Mark(q, 7);
    EXPECT_EQ(CpuFindTransportDestination(*doc, cpu.State(), truck, false), q);
    EXPECT_EQ(CpuFindTransportDestination(*doc, cpu.State(), truck, true), MakeHex(20, 20));
    std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), kReachNotReached);
    EXPECT_EQ(CpuFindTransportDestination(*doc, cpu.State(), truck, false), MakeHex(20, 20));
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    const HEXINDEX objective = MakeHex(30, 50);
    c.dwCpuTarget = static_cast<uint32_t>(objective);
    EXPECT_EQ(CpuFindTransportDestination(*doc, cpu.State(), truck, false), objective);
    doc->m_dwHexCell[objective] = WithTerrain(0, zrvtest::kFixtureCity);
    EXPECT_EQ(CpuFindTransportDestination(*doc, cpu.State(), truck, false), kEnemyCapital);
    EXPECT_EQ(truck.dwOrder & kOrderNoTransportGoal, 0u);
}

TEST_F(CpuCarrierSearchTest, ATruckByTheCapitalTakesItsCargoToAFullAirTransportThere)
{
    // An air transport at full strength 2 hexes from the capital: a truck
    // within 6 hexes of the capital, of a country without an objective,
    // heads for it, beyond the hex next to it it may not end on.
    zrvtest::RoutineLibrary routines;
    SetLib(&routines.Library());
    struct Restore {
        ~Restore() { SetLib(&zrvtest::FixtureLibrary()); }
    } restore;
    const HEXINDEX capital = MakeHex(20, 20), transportAt = MakeHex(20, 22);
    const HEXINDEX beside = GetNeighbour(transportAt, 0);
    struct Row {
        const char* name;
        HEXINDEX truckAt;
        bool objective;
        bool toTransport;
    } rows[] = {
        {"4 hexes from the capital", MakeHex(20, 24), false, true},
        {"6 hexes from it", MakeHex(20, 26), false, true},
        {"7 hexes from it", MakeHex(20, 27), false, false},
        {"with an objective", MakeHex(20, 24), true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (UNITSTRUCT& u : doc->m_GameData.Country[1].Unit) u = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), kReachNotReached);
        ASSERT_EQ(GetHexDistance(transportAt, capital), 2);
        Own(5, transportAt, 10, zrvtest::kRoutineAirTransport);
        UNITSTRUCT& truck = LoadedCarrier(zrvtest::kFixtureTank);
        MoveTo(truck, row.truckAt);
        doc->m_GameData.Country[1].dwCpuTarget = row.objective ? static_cast<uint32_t>(MakeHex(60, 60)) : 0u;
        Mark(transportAt, 4, 0);
        Mark(beside, 3, kReachUnloadHex | kReachNoDestination);
        const int32_t dest = CpuFindTransportDestination(*doc, cpu.State(), truck, false);
        EXPECT_EQ(dest == (beside | kDestinationBeyond), row.toTransport) << dest;
    }
}

TEST_F(CpuCarrierSearchTest, WithoutCargoThatTakesCitiesOnlyACapitalInReachCounts)
{
    // A tank aboard (no key kind): the capital of the other side counts
    // where the truck reaches it; else the fallback search finds it
    // anyway, kept when the objective lies on city terrain.
    const HEXINDEX q = MakeHex(40, 50), objective = MakeHex(30, 50);
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    struct Row {
        const char* name;
        bool island;  // the capital out of reach, on an island
        bool objective;
        HEXINDEX want;
        HEXINDEX base = kNoHex;  // a free city with an unload hex beside it
    } rows[] = {
        {"a capital in reach: its landing hex", false, false, q},
        {"a capital on an island, an objective on a city: the capital", true, true, MakeHex(40, 54)},
        {"no capital of the other side at all: no goal, whatever the objective", false, true, -1},
        {"a free city by another unload hex: still the capital's landing hex", false, false, q,
         MakeHex(40, 60)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UNITSTRUCT& truck = LoadedCarrier(zrvtest::kFixtureTank, zrvtest::kFixtureTank);
        std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), kReachNotReached);
        Mark(q, 7);
        for (int dir = 0; dir < kHexDirections; ++dir)
            doc->m_dwHexCell[GetNeighbour(kEnemyCapital, dir)] =
                row.island ? WithTerrain(0, zrvtest::kFixtureSea) : WithTerrain(0, zrvtest::kFixturePlain);
        c.dwCpuTarget = row.objective ? static_cast<uint32_t>(objective) : 0u;
        doc->m_dwHexCell[objective] = WithTerrain(0, row.want < 0 ? zrvtest::kFixturePlain : zrvtest::kFixtureCity);
        doc->m_GameData.Country[0].nCapital = row.want < 0 ? kNoHex : kEnemyCapital;
        if (row.island) Mark(q, 7, 0);
        if (IsMapHex(row.base)) {
            doc->m_dwHexCell[row.base] = WithTerrain(0, zrvtest::kFixtureCity);
            Mark(GetNeighbour(row.base, 0), 9);
        }
        EXPECT_EQ(CpuFindTransportDestination(*doc, cpu.State(), truck, false), row.want);
        EXPECT_EQ((truck.dwOrder & kOrderNoTransportGoal) != 0, row.want < 0);
    }
}

TEST_F(CpuCarrierSearchTest, ATruckNearTheEnemyUnloadsTowardItElseTowardTheCargosGoal)
{
    // On a city the cargo can get off on either side: toward its goal to the
    // west, or toward an enemy to the east when one stands within 4 hexes.
    doc->m_dwHexCell[kCarrierHex] = WithTerrain(0, zrvtest::kFixtureCity);
    const HEXINDEX goal = MakeHex(40, 30);
    for (const int d : {4, 5}) {
        SCOPED_TRACE("the enemy " + std::to_string(d) + " hexes off");
        UNITSTRUCT& truck = LoadedCarrier(zrvtest::kFixtureTank);
        doc->m_GameData.Country[1].Unit[9].dwWeaponMask = static_cast<uint32_t>(goal);
        for (UNITSTRUCT& e : doc->m_GameData.Country[0].Unit) e = UNITSTRUCT{};
        doc->m_dwHexUnit[MakeHex(40, 44)] = doc->m_dwHexUnit[MakeHex(40, 45)] = kNoUnit;
        const HEXINDEX enemyAt = MakeHex(40, 40 + d);
        Unit(0, 0, enemyAt);
        const int32_t r = CpuFindUnloadTarget(*doc, truck, false, false);
        ASSERT_GE(r, 0);
        const HEXINDEX at = static_cast<HEXINDEX>(r & 0xFFFF);
        if (d <= 4) EXPECT_LT(GetHexDistance(at, enemyAt), d);
        else EXPECT_LT(GetHexDistance(at, goal), GetHexDistance(kCarrierHex, goal));
    }
}

TEST_F(CpuCarrierSearchTest, CargoThatTakesBasesGoesNextToTheNearestBaseHex)
{
    UNITSTRUCT& truck = LoadedCarrier(zrvtest::kFixtureTank);
    const HEXINDEX base = MakeHex(40, 44);
    doc->m_dwHexCell[base] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0);
    const HEXINDEX beside = GetNeighbour(base, 0);
    auto dest = [&] { return CpuFindTransportDestination(*doc, cpu.State(), truck, false); };
    // The marked neighbour of a base hex the carrier reaches.
    Mark(base, 4, 0);
    Mark(beside, 3);
    EXPECT_EQ(dest(), beside);
    // A neighbour it may not end on is kept for later; the base hex itself,
    // marked and open, comes first.
    Mark(beside, 3, kReachUnloadHex | kReachNoDestination);
    Mark(base, 4);
    EXPECT_EQ(dest(), base);
    Mark(base, 4, kReachNoDestination);
    EXPECT_EQ(dest(), beside);
    // A base hex the carrier does not reach: the unload hex the cargo walks
    // to from it within three turns.
    std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), kReachNotReached);
    const HEXINDEX near = MakeHex(40, 46), far = MakeHex(40, 70);
    Mark(near, 9);
    Mark(far, 1);
    EXPECT_EQ(dest(), near);
    // ... the first of two it walks to at one cost, and not the one nearest
    // the enemy's capital.
    HEXINDEX tie = kNoHex;
    for (HEXINDEX h = near + 1; h < kHexCount && tie == kNoHex; ++h)
        if (GetHexDistance(h, base) == GetHexDistance(near, base) && GetHexDistance(h, near) > 1) tie = h;
    Mark(tie, 9);
    Mark(MakeHex(40, 52), 9);
    EXPECT_EQ(dest(), near);
}

TEST_F(CpuCarrierSearchTest, OnlyCargoTheCarrierCountsWalksFromTheBases)
{
    // A base hex the truck does not reach with an unload hex beside it, and
    // an unload hex beside the enemy's capital, its landing hex.
    const HEXINDEX base = MakeHex(40, 44), byBase = GetNeighbour(base, 0), byCapital = MakeHex(40, 53);
    doc->m_dwHexCell[base] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0);
    struct Row {
        const char* name;
        int type, strength, counted;
        HEXINDEX want;
    } rows[] = {
        // Its strength runs into the load's city-taker bits: the bases are
        // tried, and the one unit aboard walks.
        {"a tank of strength 256", zrvtest::kFixtureTank, 256, 1, byBase},
        {"infantry naming a truck that counts nothing aboard", zrvtest::kFixtureInfantry, 10, 0, byCapital},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), kReachNotReached);
        Mark(byBase, 9);
        Mark(byCapital, 9);
        UNITSTRUCT& truck = LoadedCarrier(zrvtest::kFixtureTank, row.type);
        doc->m_GameData.Country[1].Unit[9].nStrength = row.strength;
        truck.dwCargo = MakeCargo(kNoCarrier, row.counted);
        EXPECT_EQ(CpuFindTransportDestination(*doc, cpu.State(), truck, false), row.want);
    }
}

TEST_F(CpuCarrierSearchTest, AnAircraftWithoutCityTakersAboardMakesForTheHomeUnloadHexNearestTheObjective)
{
    // An air transport with a tank aboard; the objective lies south. Of the
    // unload hexes of the home area, the nearest to the objective that the
    // carrier may end on, else the nearest it may not.
    zrvtest::RoutineLibrary routines;
    SetLib(&routines.Library());
    const HEXINDEX objective = MakeHex(60, 40);
    doc->m_GameData.Country[1].dwCpuTarget = static_cast<uint32_t>(objective);
    const HEXINDEX nearer = MakeHex(46, 40), farther = MakeHex(44, 40), away = MakeHex(50, 40);
    const HEXINDEX west = MakeHex(46, 38), east = MakeHex(46, 42);
    ASSERT_EQ(GetHexDistance(west, objective), GetHexDistance(east, objective));
    struct Spot {
        HEXINDEX hex;
        bool mayEnd = true, home = true;
    };
    struct Row {
        const char* name;
        std::vector<Spot> spots;     // the unload hexes
        std::vector<HEXINDEX> want;  // each of them over the draws
    } rows[] = {
        {"one unload hex", {{farther}}, {farther}},
        {"the nearer of two", {{farther}, {nearer}}, {nearer}},
        {"one outside the home area does not count", {{farther}, {away, true, false}}, {farther}},
        {"one it may not end on is left for one it may", {{farther}, {nearer, false}}, {farther}},
        {"else the nearest it may not end on", {{nearer, false}, {farther, false}}, {nearer}},
        {"two as near: either, by the draw", {{west}, {east}}, {west, east}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::fill(std::begin(doc->m_dwHexCpu), std::end(doc->m_dwHexCpu), 0u);
        std::vector<HEXINDEX> seen;
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), kReachNotReached);
            for (const Spot& spot : row.spots) {
                Mark(spot.hex, 6, kReachUnloadHex | (spot.mayEnd ? 0u : kReachNoDestination));
                if (spot.home) doc->m_dwHexCpu[spot.hex] |= kClaimHomeArea;
            }
            UNITSTRUCT& plane = LoadedCarrier(zrvtest::kRoutineAirTransport, zrvtest::kFixtureTank);
            doc->Random().Seed(seed);
            const HEXINDEX got = CpuFindTransportDestination(*doc, cpu.State(), plane, false);
            EXPECT_NE(std::find(row.want.begin(), row.want.end(), got), row.want.end()) << got;
            if (std::find(seen.begin(), seen.end(), got) == seen.end()) seen.push_back(got);
        }
        EXPECT_EQ(seen.size(), row.want.size());
    }
}

TEST_F(CpuCarrierSearchTest, ACarrierWithCargoWaitsUnloadsOrMoves)
{
    // On a city the truck's cargo can get off: the first kind waits (bit
    // 23), the second unloads.
    doc->m_dwHexCell[kCarrierHex] = WithTerrain(0, zrvtest::kFixtureCity);
    UNITSTRUCT& truck = LoadedCarrier(zrvtest::kFixtureTank);
    EXPECT_EQ(CpuFindUnloadTarget(*doc, truck, false, false) >> 16, 9);
    EXPECT_EQ(CpuTransportUnit(*doc, cpu.State(), truck, true), 0);
    EXPECT_TRUE(truck.dwSupplyFlag & kCpuUnitCarrierDone);
    EXPECT_EQ(view.Joined(), "");
    truck.dwSupplyFlag = 0;
    view.results["ExecuteUnload"] = 1;
    EXPECT_EQ(CpuTransportUnit(*doc, cpu.State(), truck, false), 1);
    EXPECT_NE(view.Joined().find("ExecuteUnload"), std::string::npos) << view.Joined();
    // A refused unload is passed on.
    view.results["ExecuteUnload"] = -1;
    EXPECT_EQ(CpuTransportUnit(*doc, cpu.State(), truck, false), -1);
    view.results["ExecuteUnload"] = 1;

    // On plain ground it cannot unload: it drives to the enemy city it
    // reaches and unloads there; one a step farther, it ends its move on
    // the way.
    view.calls.clear();
    doc->m_dwHexCell[kCarrierHex] = WithTerrain(0, zrvtest::kFixturePlain);
    UNITSTRUCT& again = LoadedCarrier(zrvtest::kFixtureTank);
    const HEXINDEX city = MakeHex(40, 43);
    doc->m_dwHexCell[city] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0);
    EXPECT_EQ(CpuTransportUnit(*doc, cpu.State(), again, true), 1);
    EXPECT_EQ(again.nHex, city) << view.Joined();
    EXPECT_NE(view.Joined().find("ExecuteUnload"), std::string::npos) << view.Joined();
    view.calls.clear();
    doc->m_dwHexCell[city] = WithTerrain(0, zrvtest::kFixturePlain);
    doc->m_dwHexCell[MakeHex(40, 44)] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0);
    UNITSTRUCT& third = LoadedCarrier(zrvtest::kFixtureTank);
    doc->m_dwHexUnit[city] = kNoUnit;
    EXPECT_EQ(CpuTransportUnit(*doc, cpu.State(), third, true), 1);
    EXPECT_EQ(view.Joined().find("ExecuteUnload"), std::string::npos) << view.Joined();
    EXPECT_NE(view.Joined().find("CompleteUnitMove"), std::string::npos) << view.Joined();
}

TEST_F(CpuCarrierSearchTest, CargoBoundForTheMapsFirstHexGetsOffOntoItWhereTheTruckStands)
{
    // The truck on a city in the map's corner, next to the first hex; the
    // infantry aboard, in the country's first slot, is bound for that hex.
    // The unload answer (slot 0, hex 0) is 0, a target all the same: the
    // truck does not move but unloads.
    const HEXINDEX corner = MakeHex(0, 1);
    doc->m_dwHexCell[corner] = WithTerrain(0, zrvtest::kFixtureCity);
    UNITSTRUCT& truck = Own(1, corner, 10, zrvtest::kFixtureTank);
    UNITSTRUCT& cargo = Own(0, MakeHex(10, 10));
    doc->m_dwHexUnit[cargo.nHex] = kNoUnit;
    cargo.dwFlag |= kUnitCarried;
    cargo.nHex = kNoHex;
    cargo.dwCargo = MakeCargo(1, 0);
    cargo.dwWeaponMask = 0;
    truck.dwFlag |= kUnitCarries;
    truck.dwCargo = MakeCargo(kNoCarrier, 1);
    ASSERT_EQ(GetHexDistance(corner, 0), 1);
    EXPECT_EQ(CpuFindUnloadTarget(*doc, truck, false, false), 0);
    view.results["ExecuteUnload"] = 1;
    EXPECT_EQ(CpuTransportUnit(*doc, cpu.State(), truck, false), 1);
    EXPECT_EQ(truck.nHex, corner) << view.Joined();
    EXPECT_NE(view.Joined().find("ExecuteUnload(" + std::to_string(corner) + "," +
                                 std::to_string(cargo.nSerial) + ",0)"),
              std::string::npos)
        << view.Joined();
}

TEST_F(CpuCarrierSearchTest, InADefensiveTurnATruckThatCannotUnloadDrivesToItsCapital)
{
    // On plain ground nothing gets off; the truck heads for the capital,
    // wherever it lies, the map's first hex as well.
    doc->m_dwCpuFlags |= kCpuFlagDefensive;
    for (const HEXINDEX capital : {MakeHex(20, 20), HEXINDEX{0}}) {
        SCOPED_TRACE(capital);
        view.calls.clear();
        doc->m_GameData.Country[1].nCapital = capital;
        UNITSTRUCT& truck = LoadedCarrier(zrvtest::kFixtureTank);
        MoveTo(truck, kCarrierHex);
        EXPECT_EQ(CpuTransportUnit(*doc, cpu.State(), truck, false), 1);
        EXPECT_LT(GetHexDistance(truck.nHex, capital), GetHexDistance(kCarrierHex, capital)) << view.Joined();
    }
}

TEST_F(CpuCarrierSearchTest, ACarrierUnderFireOrWhoseStepWouldBeMakesForASaferUnloadHex)
{
    // Two enemy cities the truck's cargo could be unloaded on: the nearer
    // (3 hexes) comes first, the other lies 4 hexes the other way. A
    // destroyer whose guns reach 3 hexes over land may stand 3 beyond the
    // nearer city; the other lies out of its reach.
    const HEXINDEX nearer = MakeHex(40, 43), other = MakeHex(40, 36), gunAt = MakeHex(40, 46);
    for (HEXINDEX h : {nearer, other}) doc->m_dwHexCell[h] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0);
    struct Row {
        const char* name;
        HEXINDEX from;
        bool firstKind;
        bool gun;
        HEXINDEX endsAt;
        bool unloads;
    } rows[] = {
        {"nothing in the way: it unloads on the nearer city", kCarrierHex, true, false, nearer, true},
        {"the step to it under fire: on the other", kCarrierHex, true, true, other, true},
        {"on the nearer city it unloads where it stands", nearer, false, false, nearer, true},
        {"under fire there it drives off toward the other", nearer, false, true, MakeHex(40, 39), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (COUNTRYSTRUCT& c : doc->m_GameData.Country)
            for (UNITSTRUCT& u : c.Unit) u = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        view.calls.clear();
        view.results["ExecuteUnload"] = 1;
        UNITSTRUCT& truck = LoadedCarrier(zrvtest::kFixtureTank);
        MoveTo(truck, row.from);
        truck.nMove = 8;  // 4 hexes of plain
        if (row.gun) {
            UNITSTRUCT& destroyer = Unit(0, 0, gunAt, zrvtest::kFixtureDestroyer);
            for (int s = 0; s < kWeaponSlots; ++s) destroyer.nAmmo[s] = UnitArms(destroyer)->Arm[0].nCount[s];
            doc->m_GameData.Country[0].nUnit = 1;
        }
        EXPECT_EQ(CpuTransportUnit(*doc, cpu.State(), truck, row.firstKind), 1);
        EXPECT_EQ(truck.nHex, row.endsAt) << view.Joined();
        EXPECT_EQ(view.Joined().find("ExecuteUnload(" + std::to_string(row.endsAt)) != std::string::npos,
                  row.unloads)
            << view.Joined();
    }
}

TEST_F(CpuCarrierSearchTest, AGarrisonHexTheListedUnitCannotEndOnNeedsAUnitWithinItsPoints)
{
    // Tanks carry two infantry units in this test.
    UseCarryingTank(1);
    UNITSTRUCT& carrier = Own(0, kCarrierHex, 10, zrvtest::kFixtureTank);
    const HEXINDEX near = MakeHex(40, 42), held = MakeHex(41, 42);
    for (HEXINDEX h : {near, held}) doc->m_dwHexCell[h] = WithTerrain(0, zrvtest::kFixtureCity);
    // The listed unit stands far off: it reaches neither city this turn.
    UNITSTRUCT& far = Own(1, MakeHex(70, 70));
    const std::array<UnitRef, 2> list{far.refSelf, kNoUnit};
    const HEXINDEX target = MakeHex(20, 20);
    EXPECT_EQ(CpuFindGarrisonHex(*doc, cpu.State(), carrier, list, target), kNoHex);
    Own(2, held);
    EXPECT_EQ(CpuFindGarrisonHex(*doc, cpu.State(), carrier, list, target), held);
    // Near enough, it may end on either.
    MoveTo(far, MakeHex(40, 46));
    const HEXINDEX got = CpuFindGarrisonHex(*doc, cpu.State(), carrier, list, target);
    EXPECT_TRUE(got == near || got == held) << got;
}

TEST_F(CpuCarrierSearchTest, AListedUnitCountsOnlyWhereTheCarrierHasRoomForItsCarryClass)
{
    // The tank carries two units of carry class 0 and none of the others.
    struct Row {
        int carryClass;
        bool found;
    } rows[] = {{0, true}, {1, false}, {-1, false}, {kCarryClasses, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.carryClass);
        UseCarryingTank(0, row.carryClass);
        UNITSTRUCT& carrier = Own(0, kCarrierHex, 10, zrvtest::kFixtureTank);
        UNITSTRUCT& listed = Own(1, MakeHex(41, 41));
        listed.nMove = 20;
        const std::array<UnitRef, 2> list{listed.refSelf, kNoUnit};
        const HEXINDEX city = MakeHex(38, 40);
        doc->m_dwHexCell[city] = WithTerrain(0, zrvtest::kFixtureCity);
        EXPECT_EQ(CpuFindGarrisonHex(*doc, cpu.State(), carrier, list, MakeHex(40, 60)), row.found ? city : kNoHex);
    }
}

TEST_F(CpuCarrierSearchTest, TheGarrisonHexFarthestFromTheTargetWinsAndATieIsDrawn)
{
    UseCarryingTank(1);
    UNITSTRUCT& carrier = Own(0, kCarrierHex, 10, zrvtest::kFixtureTank);
    // The listed unit reaches every city round the carrier.
    UNITSTRUCT& listed = Own(1, MakeHex(41, 41));
    listed.nMove = 20;
    const std::array<UnitRef, 2> list{listed.refSelf, kNoUnit};
    const HEXINDEX target = MakeHex(40, 60);
    // Two cities mirrored about the target's row lie as far from it as each
    // other; a third lies farther than both or nearer than both.
    const HEXINDEX west = MakeHex(38, 40), east = MakeHex(42, 40);
    ASSERT_EQ(GetHexDistance(west, target), GetHexDistance(east, target));
    struct Row {
        HEXINDEX third;
        bool thirdWins;
    } rows[] = {{MakeHex(40, 37), true}, {MakeHex(40, 42), false}};
    ASSERT_GT(GetHexDistance(rows[0].third, target), GetHexDistance(west, target));
    ASSERT_LT(GetHexDistance(rows[1].third, target), GetHexDistance(west, target));
    for (const Row& r : rows) {
        for (HEXINDEX h : {west, east, rows[0].third, rows[1].third})
            doc->m_dwHexCell[h] = WithTerrain(0, zrvtest::kFixturePlain);
        for (HEXINDEX h : {west, east, r.third}) doc->m_dwHexCell[h] = WithTerrain(0, zrvtest::kFixtureCity);
        bool sawWest = false, sawEast = false;
        for (uint32_t seed = 1; seed <= 16; ++seed) {
            doc->Random().Seed(seed);
            const HEXINDEX got = CpuFindGarrisonHex(*doc, cpu.State(), carrier, list, target);
            if (r.thirdWins) {
                EXPECT_EQ(got, r.third) << seed;
            } else {
                EXPECT_TRUE(got == west || got == east) << got;
                sawWest |= got == west;
                sawEast |= got == east;
            }
        }
        if (!r.thirdWins) {
            EXPECT_TRUE(sawWest && sawEast) << "rand() & 1 decides between equal distances";
        }
    }
}

// The carriers the transport routine walks: those of the country's idle
// units that have cargo aboard, the heaviest load first.
class CpuTransportListTest : public CpuRoutineFixture {};

TEST_F(CpuTransportListTest, TheTransportsAreTheIdleLoadedCarriersHeaviestFirst)
{
    struct Row {
        const char* name;
        int type;
        int cargo;  // the strength aboard; 0 nothing
        uint32_t flags, cpuFlags;
        int place;  // in the list, -1 not listed
    } rows[] = {
        {"a truck with a weak unit aboard", zrvtest::kRoutineTruck, 4, 0, 0, 1},
        {"a truck with a strong unit aboard", zrvtest::kRoutineTruck, 10, 0, 0, 0},
        {"an empty truck", zrvtest::kRoutineTruck, 0, 0, 0, -1},
        {"a loaded truck with the search marker", zrvtest::kRoutineTruck, 10, 0, kCpuUnitSearchMark, -1},
        {"a loaded truck told to stay", zrvtest::kRoutineTruck, 10, 0, kCpuUnitStay, -1},
        {"a loaded truck that has acted", zrvtest::kRoutineTruck, 10, kUnitActed, 0, -1},
        {"a loaded class-58 carrier: its aircraft fly off by themselves", zrvtest::kRoutineCarrier, 10, 0, 0, -1},
    };
    constexpr int kRows = static_cast<int>(std::size(rows));
    for (int i = 0; i < kRows; ++i) {
        const Row& row = rows[i];
        UNITSTRUCT& carrier = Own(i, MakeHex(30, 30 + 2 * i), 10, row.type);
        carrier.dwFlag |= row.flags;
        carrier.dwSupplyFlag |= row.cpuFlags;
        if (row.cargo > 0) {
            const int aboard = row.type == zrvtest::kRoutineCarrier ? static_cast<int>(zrvtest::kRoutineCarrierFighter)
                                                                    : static_cast<int>(zrvtest::kFixtureInfantry);
            UNITSTRUCT& cargo = Own(20 + i, MakeHex(10, 10 + i), row.cargo, aboard);
            doc->m_dwHexUnit[cargo.nHex] = kNoUnit;
            BoardCarrier(cargo, carrier);
        }
    }
    std::array<UnitRef, kUnitSlots + 1> list{};
    const int n = BuildCandidateList(*doc, kCandidateCarriers, false, false, false, list);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(list[static_cast<size_t>(n)], kNoUnit);
    for (int i = 0; i < kRows; ++i) {
        const auto at = std::find(list.begin(), list.begin() + n, doc->m_GameData.Country[1].Unit[i].refSelf);
        EXPECT_EQ(at == list.begin() + n ? -1 : static_cast<int>(at - list.begin()), rows[i].place) << rows[i].name;
    }
}

TEST_F(CpuTransportTest, GuardHexesRingTheHomeCityNearestTheCapital)
{
    UNITSTRUCT& u = Own(0, MakeHex(30, 30));
    const HEXINDEX capital = MakeHex(30, 20);
    const HEXINDEX cityNear = MakeHex(30, 24), cityFar = MakeHex(30, 36);
    for (HEXINDEX h : {cityNear, cityFar}) {
        doc->m_dwHexCell[h] = WithTerrain(0, 5);
        doc->m_dwHexCpu[h] |= kClaimHomeArea;
    }
    std::array<HEXINDEX, 64> out{};
    // No reach yet: only the unit's own hex would count, and it is not in the rings.
    EXPECT_EQ(CpuListGuardHexes(*doc, u, capital, out), 0);
    std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), 1u);
    const int n = CpuListGuardHexes(*doc, u, capital, out);
    // The 37 hexes within 3 of the nearer city (none of city terrain here),
    // less one held by another unit.
    Own(1, GetNeighbour(cityNear, 0));
    const int withUnit = CpuListGuardHexes(*doc, u, capital, out);
    EXPECT_EQ(n, 37);
    EXPECT_EQ(withUnit, 36);
    for (int i = 0; i < withUnit; ++i) EXPECT_LE(GetHexDistance(out[static_cast<size_t>(i)], cityNear), 3);
    EXPECT_EQ(out[static_cast<size_t>(withUnit)], kNoHex);
    // Nor a hex of a terrain that is taken (an airfield).
    const HEXINDEX airfield = GetNeighbour(cityNear, 3);
    doc->m_dwHexCell[airfield] = WithTerrain(0, zrvtest::kFixtureAirfield);
    const int withAirfield = CpuListGuardHexes(*doc, u, capital, out);
    EXPECT_EQ(withAirfield, 35);
    EXPECT_EQ(std::find(out.begin(), out.begin() + withAirfield, airfield), out.begin() + withAirfield);
}

}  // namespace
}  // namespace zrv
