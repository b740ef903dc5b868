// How the computer's hex searches choose between candidates: what rules a
// hex out, which key decides, and how equal keys are settled (the first
// found, or rand() & 1, which over a run of seeds gives each of two).
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuGuard.h"
#include "battle/cpu/CpuManoeuvre.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/cpu/CpuWorks.h"
#include "battle/cpu/CpuTransport.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/MoveRules.h"
#include "cpu/CpuOrderFixture.h"

namespace zrv {
namespace {

constexpr uint32_t kEnemyFire = 1u << 23;  // the enemy reaches the hex

class CpuSearchTiesTest : public CpuOrderFixture {
protected:
    void SetUp() override
    {
        CpuOrderFixture::SetUp();
        std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), kReachNotReached);
    }
    // The hexes a search gives over seeds 1 to 24.
    template <typename Fn>
    std::set<HEXINDEX> OverSeeds(Fn search)
    {
        std::set<HEXINDEX> got;
        for (uint32_t seed = 1; seed <= 24; ++seed) {
            doc->Random().Seed(seed);
            got.insert(search());
        }
        return got;
    }
};

TEST_F(CpuSearchTiesTest, TheSaferHexIsTheNearestMarkedHexOutOfUnseenFire)
{
    // Side 1 looks for a hex near g; a and b lie 2 from it, a first in hex
    // order, c lies 3 from it.
    const HEXINDEX g = MakeHex(50, 50);
    const HEXINDEX a = MakeHex(48, 50), b = MakeHex(52, 50), c = MakeHex(50, 53);
    ASSERT_LT(a, b);
    ASSERT_EQ(GetHexDistance(a, g), 2);
    ASSERT_EQ(GetHexDistance(b, g), 2);
    ASSERT_EQ(GetHexDistance(c, g), 3);
    constexpr uint32_t kSide1 = 1u << 1;
    struct Row {
        const char* what;
        uint32_t wa, wb, wc;
        uint32_t seenA;  // coverage word of a
        HEXINDEX want;
    } rows[] = {
        {"nothing marked: the hex itself", 0, 0, 0, 0, g},
        {"the nearest", 0, 0, kReachUnloadHex | 4, 0, c},
        {"equal distances: the first found", kReachUnloadHex | 3, kReachUnloadHex | 1, kReachUnloadHex, 0, a},
        {"unreached", kReachUnloadHex | kReachNotReached, kReachUnloadHex, kReachUnloadHex, 0, b},
        {"no destination", kReachUnloadHex | kReachNoDestination, 0, kReachUnloadHex, 0, c},
        {"in fire the side does not see", kReachUnloadHex | kEnemyFire, 0, kReachUnloadHex, 0, c},
        {"in fire the side sees", kReachUnloadHex | kEnemyFire, 0, kReachUnloadHex, kSide1, a},
        {"another side's sight", kReachUnloadHex | kEnemyFire, 0, kReachUnloadHex, 1u << 0, c},
        {"unmarked", 4, 0, 0, 0, g},
    };
    for (const Row& r : rows) {
        doc->m_dwHexMove[a] = r.wa ? r.wa : kReachNotReached;
        doc->m_dwHexMove[b] = r.wb ? r.wb : kReachNotReached;
        doc->m_dwHexMove[c] = r.wc ? r.wc : kReachNotReached;
        doc->m_dwHexSearch[a] = r.seenA;
        EXPECT_EQ(CpuFindSaferHex(*doc, g, 1), r.want) << r.what;
    }
}

TEST_F(CpuSearchTiesTest, TheHuntingHexIsTheCheapestEnemyOfTheSetsDomain)
{
    // Country 1's unit hunts ships with sets of the kinds 3 and 12,
    // submarines with 4 and 13; country 0 is of the other side. The
    // destroyer's six sets here are of the kinds 1, 3, 12, 4, 13 and 2.
    DataLibrary lib = zrvtest::FixtureLibrary();
    std::vector<ARMSSTRUCT> types(lib.ArmsData.begin(), lib.ArmsData.end());
    const int kinds[] = {1, 3, 12, 4, 13, 2};
    for (int m = 0; m < 6; ++m) types[zrvtest::kFixtureDestroyer].Arm[m].nSetId = kinds[m];
    lib.ArmsData = types;
    SetLib(&lib);
    struct Restore {
        ~Restore() { SetLib(&zrvtest::FixtureLibrary()); }
    } restore;
    UNITSTRUCT& hunter = Own(0, MakeHex(30, 30), 10, zrvtest::kFixtureDestroyer);
    const HEXINDEX near = MakeHex(30, 34), far = MakeHex(30, 38), sub = MakeHex(34, 30), twin = MakeHex(26, 34);
    UNITSTRUCT& ship = Unit(0, 0, near, zrvtest::kFixtureDestroyer);
    Unit(0, 1, far, zrvtest::kFixtureDestroyer);
    Unit(0, 2, sub, zrvtest::kFixtureSubmarine);
    doc->m_dwHexMove[near] = 4;
    doc->m_dwHexMove[far] = 8;
    doc->m_dwHexMove[sub] = 6;
    struct Row {
        int mode;
        HEXINDEX want;
    } rows[] = {{0, kNoHex}, {5, kNoHex}, {1, near}, {2, near}, {3, sub}, {4, sub}};
    for (const Row& r : rows) {
        hunter.nMode = r.mode;
        EXPECT_EQ(CpuFindHuntingHex(*doc, hunter), r.want) << "set " << r.mode << ", kind " << kinds[r.mode];
    }
    hunter.nMode = 1;
    // A ship out of reach, carried, or hidden under the fog is not hunted.
    doc->m_dwHexMove[near] = kReachNotReached;
    EXPECT_EQ(CpuFindHuntingHex(*doc, hunter), far);
    doc->m_dwHexMove[near] = 4;
    doc->m_GameData.Country[1].dwFlag |= kCountryFog;
    ship.dwFlag |= HiddenFromSideBit(1);
    EXPECT_EQ(CpuFindHuntingHex(*doc, hunter), far);
    ship.dwFlag &= ~HiddenFromSideBit(1);
    EXPECT_EQ(CpuFindHuntingHex(*doc, hunter), near);
    // Two at the same cost: rand() & 1 decides.
    Unit(0, 3, twin, zrvtest::kFixtureDestroyer);
    doc->m_dwHexMove[twin] = 4;
    EXPECT_EQ(OverSeeds([&] { return CpuFindHuntingHex(*doc, hunter); }), (std::set<HEXINDEX>{near, twin}));
}

TEST_F(CpuSearchTiesTest, TheFallbackHexIsACityOnBothListsNearestTheUnit)
{
    UNITSTRUCT& u = Own(0, MakeHex(40, 40));
    CpuTurnState& state = cpu.State();
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    const HEXINDEX city = MakeHex(40, 44), twin = MakeHex(40, 36), farCity = MakeHex(40, 47);
    const HEXINDEX sea = MakeHex(41, 40), offList = MakeHex(39, 40);
    for (HEXINDEX h : {city, twin, farCity, offList}) doc->m_dwHexCell[h] = WithTerrain(0, zrvtest::kFixtureCity);
    doc->m_dwHexCell[sea] = WithTerrain(0, zrvtest::kFixtureSea);  // TerrainBase bit 30: 4096 farther
    for (HEXINDEX h : {city, twin, farCity, sea, offList}) doc->m_dwHexMove[h] = 2;
    state.hexList[1] = {city, farCity, sea, offList, kNoHex};
    state.hexList[3] = {farCity, sea, city, kNoHex};
    ASSERT_EQ(GetHexDistance(u.nHex, city), GetHexDistance(u.nHex, twin));
    // The nearer city on both lists, before the sea next door.
    EXPECT_EQ(CpuFindFallbackHex(*doc, state, u), city);
    // Out of reach or no destination: the farther city.
    doc->m_dwHexMove[city] = kReachNotReached;
    EXPECT_EQ(CpuFindFallbackHex(*doc, state, u), farCity);
    doc->m_dwHexMove[city] = 2 | kReachNoDestination;
    EXPECT_EQ(CpuFindFallbackHex(*doc, state, u), farCity);
    doc->m_dwHexMove[city] = 2;
    // Two cities as far: rand() & 1 decides.
    state.hexList[1] = {city, twin, kNoHex};
    state.hexList[3] = {twin, city, kNoHex};
    EXPECT_EQ(OverSeeds([&] { return CpuFindFallbackHex(*doc, state, u); }), (std::set<HEXINDEX>{city, twin}));
    // No city: the sea hex; nothing at all: the objective, else the capital.
    state.hexList[1] = {sea, kNoHex};
    state.hexList[3] = {sea, kNoHex};
    EXPECT_EQ(CpuFindFallbackHex(*doc, state, u), sea);
    state.hexList[1] = {kNoHex};
    EXPECT_EQ(CpuFindFallbackHex(*doc, state, u), c.nCapital);
    c.dwCpuTarget = static_cast<uint32_t>(MakeHex(60, 60));
    EXPECT_EQ(CpuFindFallbackHex(*doc, state, u), MakeHex(60, 60));
    // A ground unit on hex list 0 without an objective has none.
    c.dwCpuTarget = 0;
    state.hexList[0] = {u.nHex, kNoHex};
    EXPECT_EQ(CpuFindFallbackHex(*doc, state, u), kNoHex);
}

TEST_F(CpuSearchTiesTest, TheSupplyUnitTakesTheHexServingTheMostAndAnEnemyRulesAHexOut)
{
    // Mode 1: own units that have not acted and carry computer-player bit 16
    // count their resupply cost at each hex next to them.
    constexpr uint32_t kWantsStock = 1u << 16;
    UNITSTRUCT& supplier = Own(0, MakeHex(40, 40));
    supplier.nMove = 12;  // it reaches every hex round the others
    UNITSTRUCT& a = Own(1, MakeHex(40, 43));
    UNITSTRUCT& b = Own(2, MakeHex(42, 43));
    a.nFuel = b.nFuel = 10;
    const auto search = [&] { return CpuFindSupplyHexForStock(*doc, cpu.State(), supplier, 1); };
    // Nobody asks: no hex.
    EXPECT_EQ(search(), kNoHex);
    // One unit asks: a hex next to it, the ties drawn.
    a.dwSupplyFlag |= kWantsStock;
    const std::set<HEXINDEX> nextToA = OverSeeds(search);
    EXPECT_GT(nextToA.size(), 1u);
    for (HEXINDEX h : nextToA) EXPECT_EQ(GetHexDistance(h, a.nHex), 1) << h;
    // Two ask: a hex next to both serves the most.
    ASSERT_EQ(GetHexDistance(a.nHex, b.nHex), 2);
    b.dwSupplyFlag |= kWantsStock;
    const std::set<HEXINDEX> both = OverSeeds(search);
    for (HEXINDEX h : both) {
        EXPECT_EQ(GetHexDistance(h, a.nHex), 1) << h;
        EXPECT_EQ(GetHexDistance(h, b.nHex), 1) << h;
    }
    const HEXINDEX between = *both.begin();
    // An enemy beside that hex rules it out.
    HEXINDEX beside = kNoHex;
    for (int dir = 0; dir < kHexDirections && beside == kNoHex; ++dir) {
        const HEXINDEX n = GetNeighbour(between, dir);
        if (!IsUnitRef(doc->m_dwHexUnit[n]) && GetHexDistance(n, a.nHex) > 1 && GetHexDistance(n, b.nHex) > 1) beside = n;
    }
    ASSERT_TRUE(IsMapHex(beside));
    Unit(0, 0, beside);
    for (HEXINDEX h : OverSeeds(search)) {
        EXPECT_NE(h, between);
        EXPECT_GT(GetHexDistance(h, beside), 1) << h;
    }
    // A unit that has acted, or is full, counts for nothing.
    doc->m_dwHexUnit[beside] = kNoUnit;
    doc->m_GameData.Country[0].Unit[0].dwFlag = 0;
    b.dwFlag |= kUnitActed;
    for (HEXINDEX h : OverSeeds(search)) EXPECT_EQ(GetHexDistance(h, a.nHex), 1) << h;
    a.nFuel = UnitArms(a)->nFuelMax;
    for (int slot = 0; slot < kWeaponSlots; ++slot) a.nAmmo[slot] = UnitArmSet(a)->nCount[slot];
    EXPECT_EQ(search(), kNoHex);
    // A single point of fuel is worth the trip.
    --a.nFuel;
    ASSERT_EQ(GetUnitResupplyCost(a), 1);
    for (HEXINDEX h : OverSeeds(search)) EXPECT_EQ(GetHexDistance(h, a.nHex), 1) << h;
}

TEST_F(CpuSearchTiesTest, TheRedeployHexIsTheNearestListedUnitItCanCarryTheFirstOnATie)
{
    // Tanks carry infantry here.
    DataLibrary lib = zrvtest::FixtureLibrary();
    std::vector<ARMSSTRUCT> arms(lib.ArmsData.begin(), lib.ArmsData.end());
    arms[zrvtest::kFixtureTank].nCarry[1] = 2;
    lib.ArmsData = arms;
    SetLib(&lib);
    struct Restore {
        ~Restore() { SetLib(&zrvtest::FixtureLibrary()); }
    } restore;
    std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), 2u);
    UNITSTRUCT& tank = Own(0, MakeHex(40, 40), 10, zrvtest::kFixtureTank);
    // Two infantry units as far from it, and a nearer tank it cannot carry.
    const UNITSTRUCT& east = Own(1, MakeHex(40, 44));
    const UNITSTRUCT& west = Own(2, MakeHex(40, 36));
    const UNITSTRUCT& other = Own(3, MakeHex(40, 42), 10, zrvtest::kFixtureTank);
    ASSERT_EQ(GetHexDistance(tank.nHex, east.nHex), GetHexDistance(tank.nHex, west.nHex));
    const std::array<UnitRef, 4> eastFirst{other.refSelf, east.refSelf, west.refSelf, kNoUnit};
    const std::array<UnitRef, 4> westFirst{other.refSelf, west.refSelf, east.refSelf, kNoUnit};
    EXPECT_EQ(CpuFindRedeployHex(*doc, tank, eastFirst), east.nHex);
    EXPECT_EQ(CpuFindRedeployHex(*doc, tank, westFirst), west.nHex);
    // A ground unit needs a free neighbour it reaches.
    for (int dir = 0; dir < kHexDirections; ++dir) doc->m_dwHexMove[GetNeighbour(east.nHex, dir)] = kReachNotReached;
    EXPECT_EQ(CpuFindRedeployHex(*doc, tank, eastFirst), west.nHex);
    for (int dir = 0; dir < kHexDirections; ++dir) Own(4 + dir, GetNeighbour(west.nHex, dir));
    EXPECT_EQ(CpuFindRedeployHex(*doc, tank, eastFirst), kNoHex);
    // An empty list, or a type counted in single pieces, gives none.
    const std::array<UnitRef, 1> none{kNoUnit};
    EXPECT_EQ(CpuFindRedeployHex(*doc, tank, none), kNoHex);
    for (int dir = 0; dir < kHexDirections; ++dir) doc->m_dwHexMove[GetNeighbour(east.nHex, dir)] = 2u;
    EXPECT_EQ(CpuFindRedeployHex(*doc, tank, eastFirst), east.nHex);
    arms[zrvtest::kFixtureTank].dwArmsFlag |= 1u << 1;
    lib.ArmsData = arms;
    EXPECT_EQ(CpuFindRedeployHex(*doc, tank, eastFirst), kNoHex);
}

TEST_F(CpuSearchTiesTest, TheRelocationHexIsTheReachedHexNearestTheEnemyCapitalTheCheaperOnATie)
{
    UNITSTRUCT& u = Own(0, MakeHex(40, 40));
    const HEXINDEX capital = MakeHex(40, 60);
    COUNTRYSTRUCT& enemy = doc->m_GameData.Country[0];
    enemy.nCapital = capital;
    doc->m_GameData.Country[2].nCapital = kNoHex;
    doc->m_GameData.rcMapArea = {4, 4, 123, 123};
    doc->m_dwHexCell[capital] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0);
    CpuTurnState& state = cpu.State();
    // The search leaves the unit's reach in the move map: no free hex it
    // may end on, off the objective area, is nearer toward, or as near and
    // cheaper.
    const auto expectBest = [&](HEXINDEX got, HEXINDEX toward) {
        SCOPED_TRACE(testing::Message() << "got " << got << " toward " << toward);
        ASSERT_TRUE(IsMapHex(got));
        const int d = GetHexDistance(got, toward);
        const int cost = static_cast<int>(doc->m_dwHexMove[got] & kReachCostMask);
        for (HEXINDEX h = 0; h < kHexCount; ++h) {
            const uint32_t w = doc->m_dwHexMove[h];
            if (h == u.nHex || (w & kReachNotDestination) || IsUnitRef(doc->m_dwHexUnit[h])) continue;
            if (std::find(state.objectiveArea.begin(), state.objectiveArea.end(), h) != state.objectiveArea.end())
                continue;
            const int dh = GetHexDistance(h, toward);
            EXPECT_TRUE(dh > d || (dh == d && static_cast<int>(w & kReachCostMask) >= cost)) << h << " beats " << got;
        }
    };
    const HEXINDEX first = CpuFindRelocationHex(*doc, state, u);
    expectBest(first, capital);
    EXPECT_LT(GetHexDistance(first, capital), GetHexDistance(u.nHex, capital));
    // Off the objective area and off held hexes.
    state.objectiveArea = {first};
    const HEXINDEX second = CpuFindRelocationHex(*doc, state, u);
    EXPECT_NE(second, first);
    expectBest(second, capital);
    state.objectiveArea.clear();
    Own(1, first);
    const HEXINDEX third = CpuFindRelocationHex(*doc, state, u);
    EXPECT_NE(third, first);
    expectBest(third, capital);
    // A nearer capital the enemy's side holds blocked, every candidate hex
    // round it held by country 1's side, counts as farther off.
    COUNTRYSTRUCT& other = doc->m_GameData.Country[2];
    other.nCapital = MakeHex(40, 30);
    HEXINDEX around[GetHexCountInRadius(5) + 1];
    const int n = GetHexesInRange(other.nCapital, 5, around);
    for (int i = 0; i < n; ++i) doc->m_dwHexUnit[around[i]] = MakeUnitRef(3, i % kUnitSlots);
    ASSERT_EQ(IsCapitalBlocked(doc->m_GameData, doc->m_dwHexUnit, 2), 1);
    const HEXINDEX past = CpuFindRelocationHex(*doc, state, u);
    EXPECT_LT(GetHexDistance(past, capital), GetHexDistance(u.nHex, capital)) << past;
    for (int i = 0; i < n; ++i) doc->m_dwHexUnit[around[i]] = kNoUnit;
    other.nCapital = kNoHex;
    // Without an enemy capital the unit keeps near its own hex.
    doc->m_dwHexUnit[first] = kNoUnit;
    doc->m_GameData.Country[1].Unit[1].dwFlag = 0;
    enemy.nCapital = kNoHex;
    doc->m_dwHexCell[capital] = WithTerrain(0, zrvtest::kFixturePlain);
    const HEXINDEX home = CpuFindRelocationHex(*doc, state, u);
    expectBest(home, u.nHex);
    EXPECT_EQ(GetHexDistance(home, u.nHex), 1);
    // A unit that reaches nothing has none.
    u.dwFlag |= kUnitMoved | kUnitActed;
    EXPECT_EQ(CpuFindRelocationHex(*doc, state, u), kNoHex);
}

TEST_F(CpuSearchTiesTest, GuardHexesRingTheNearerHomeCityAndEqualCitiesAreDrawn)
{
    UNITSTRUCT& u = Own(0, MakeHex(60, 60));
    const HEXINDEX capital = MakeHex(30, 30);
    // Home-area cities of terrain 5 and 67 four hexes either side of the
    // capital, and a farther one.
    const HEXINDEX north = MakeHex(26, 30), south = MakeHex(34, 30), far = MakeHex(30, 40);
    ASSERT_EQ(GetHexDistance(north, capital), GetHexDistance(south, capital));
    doc->m_dwHexCell[north] = WithTerrain(0, 5);
    doc->m_dwHexCell[south] = WithTerrain(0, 67);
    doc->m_dwHexCell[far] = WithTerrain(0, 5);
    for (HEXINDEX h : {north, south, far}) doc->m_dwHexCpu[h] |= kClaimHomeArea;
    std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), 1u);
    std::array<HEXINDEX, 64> out{};
    std::set<HEXINDEX> centres;
    for (uint32_t seed = 1; seed <= 24; ++seed) {
        doc->Random().Seed(seed);
        ASSERT_EQ(CpuListGuardHexes(*doc, u, capital, out), 37);
        for (HEXINDEX c : {north, south, far})
            if (GetHexDistance(out[0], c) <= 3) centres.insert(c);
    }
    EXPECT_EQ(centres, (std::set<HEXINDEX>{north, south}));
    // A city not of the home area, or of another terrain, is no centre.
    doc->m_dwHexCpu[north] &= ~kClaimHomeArea;
    doc->m_dwHexCell[south] = WithTerrain(0, zrvtest::kFixtureCity);
    ASSERT_EQ(CpuListGuardHexes(*doc, u, capital, out), 37);
    EXPECT_LE(GetHexDistance(out[0], far), 3);
}

}  // namespace
}  // namespace zrv
