// Scouting and the home area: a fast unit goes to look at the objective
// from the last hex its side still sees on the way, unless an enemy its
// side knows of is there already; the home area is what a land unit
// reaches from the capital sooner than from the enemy's.
#include <gtest/gtest.h>

#include <string>

#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuWithdrawal.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/Sight.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/Weather.h"
#include "cpu/RoutineFixture.h"

namespace zrv {
namespace {

constexpr HEXINDEX kStart = MakeHex(40, 40);
constexpr HEXINDEX kObjective = MakeHex(40, 60);

class CpuScoutTest : public CpuRoutineFixture {
protected:
    void SetUp() override
    {
        CpuRoutineFixture::SetUp();
        doc->m_GameData.Country[1].dwCpuTarget = static_cast<uint32_t>(kObjective);
        // Side 1 sees as far as column 46 of row 40's band.
        for (HEXINDEX h = 0; h < kHexCount; ++h)
            if (HexColumn(h) > 46) doc->m_dwHexSearch[h] = 1u << 1;
    }
    UNITSTRUCT& Scout(HEXINDEX at = kStart)
    {
        UNITSTRUCT& tank = Own(0, at, 10, zrvtest::kFixtureTank);
        tank.nMove = 8;
        return tank;
    }
};

TEST_F(CpuScoutTest, AFastUnitGoesToTheLastHexItsSideSeesOnTheWay)
{
    UNITSTRUCT& tank = Scout();
    EXPECT_EQ(CpuScoutObjective(*doc, cpu.State()), 1) << view.Joined();
    // The first blind hex of the route is in column 47; the scout hex two
    // before it, in column 45, is 5 hexes off: it goes 4 this turn.
    EXPECT_EQ(GetHexDistance(tank.nHex, MakeHex(40, 45)), 1) << tank.nHex;
    EXPECT_LT(GetHexDistance(tank.nHex, kObjective), GetHexDistance(kStart, kObjective));

    // A unit of the side that sees the objective better already: no scout.
    MoveTo(tank, kStart);
    tank.dwFlag = kUnitInUse;
    view.calls.clear();
    Own(1, MakeHex(40, 55));
    EXPECT_EQ(CpuScoutObjective(*doc, cpu.State()), 0);
    EXPECT_EQ(tank.nHex, kStart);
}

TEST_F(CpuScoutTest, NoScoutGoesOnceAUnitOfTheSideHasTheObjectiveInSight)
{
    // The side sees all but the last 2 columns before the objective: the
    // scout hex, 3 hexes from the objective, has it in the tank's sight.
    // A watcher of the side d hexes from the objective with sight s leaves
    // a best of d - s; below 1 nobody scouts. (The capital lies beyond the
    // objective, so that the watcher is no farther from it than the tank.)
    doc->m_GameData.Country[1].nCapital = MakeHex(40, 75);
    std::fill(std::begin(doc->m_dwHexSearch), std::end(doc->m_dwHexSearch), 0u);
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        if (HexColumn(h) > 58) doc->m_dwHexSearch[h] = 1u << 1;
    struct Row {
        const char* name;
        int country;  // the watcher's
        int beyondSight;
        int result;
    } rows[] = {
        {"a watcher 1 beyond its sight", 1, 1, 1},
        {"a watcher at its sight", 1, 0, 0},
        {"an ally's watcher at its sight", 3, 0, 0},
        {"an enemy at its sight counts for nothing", 0, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        UNITSTRUCT& tank = Scout();
        UNITSTRUCT& watcher = row.country == 1 ? Own(1, kStart) : Unit(row.country, 1, kStart);
        const int sight = GetSightRange(watcher, GetWeatherEffect(doc->m_GameData));
        MoveTo(watcher, MakeHex(40, 60 + sight + row.beyondSight));
        watcher.dwFlag |= kUnitActed;  // no scout itself
        ASSERT_EQ(GetHexDistance(watcher.nHex, kObjective), sight + row.beyondSight);
        EXPECT_EQ(CpuScoutObjective(*doc, cpu.State()), row.result) << view.Joined();
        EXPECT_EQ(tank.nHex != kStart, row.result == 1);
    }
}

TEST_F(CpuScoutTest, TheScoutHexIsTwoStepsShortOfTheFirstBlindHexFromTheThirdOn)
{
    // The side sees no farther than column 42: the first blind hex is the
    // route's third, and the scout hex its first. The nearer of two fast
    // units to the capital goes.
    std::fill(std::begin(doc->m_dwHexSearch), std::end(doc->m_dwHexSearch), 0u);
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        if (HexColumn(h) > 42) doc->m_dwHexSearch[h] = 1u << 1;
    UNITSTRUCT& tank = Scout();
    EXPECT_EQ(CpuScoutObjective(*doc, cpu.State()), 1) << view.Joined();
    EXPECT_EQ(tank.nHex, MakeHex(40, 41));
    // Of two, the one nearer the capital.
    ClearUnits();
    for (HEXINDEX h = 0; h < kHexCount; ++h) doc->m_dwHexSearch[h] = HexColumn(h) > 46 ? 1u << 1 : 0u;
    UNITSTRUCT& nearer = Scout(MakeHex(36, 40));
    UNITSTRUCT& farther = Own(1, kStart, 10, zrvtest::kFixtureTank);
    farther.nMove = 8;
    ASSERT_LT(GetHexDistance(nearer.nHex, kCapital), GetHexDistance(farther.nHex, kCapital));
    EXPECT_EQ(CpuScoutObjective(*doc, cpu.State()), 1);
    EXPECT_NE(nearer.nHex, MakeHex(36, 40));
    EXPECT_EQ(farther.nHex, kStart);
}

TEST_F(CpuScoutTest, AnEnemyTheSideKnowsOfAtTheObjectiveKeepsScoutsAway)
{
    // An enemy next to the objective, well within the tank's sight of it.
    UNITSTRUCT& tank = Scout();
    UNITSTRUCT& enemy = Enemy(0, MakeHex(40, 61));
    const uint32_t hidden = HiddenFromSideBit(1), sensed = 1u << (16 + 1);
    struct Row {
        const char* name;
        uint32_t marks;
        int canScout;
    } rows[] = {
        {"seen", 0, 0},
        {"sensed by radar or sonar", sensed, 0},
        {"hidden", hidden, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        enemy.dwFlag = kUnitInUse | row.marks;
        EXPECT_EQ(CpuCanScout(*doc, cpu.State(), tank), row.canScout);
    }
    // Without an objective there is nothing to scout.
    doc->m_GameData.Country[1].dwCpuTarget = 0;
    EXPECT_EQ(CpuCanScout(*doc, cpu.State(), tank), 0);
}

TEST_F(CpuScoutTest, AnEnemyKeepsScoutsAwayOnlyWhenTheObjectiveLiesWithinItsSightRange)
{
    // A fighter pays 1 a hex: the enemy that many hexes from the objective
    // stands at that cost from it.
    UNITSTRUCT& fighter = Own(0, kStart, 10, zrvtest::kFixtureFighter);
    const int sight = GetSightRange(fighter, GetWeatherEffect(doc->m_GameData));
    ASSERT_GT(sight, 1);
    struct Row {
        int distance;
        int canScout;
    } rows[] = {{sight - 1, 0}, {sight, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE("enemy " + std::to_string(row.distance) + " from the objective, sight " +
                     std::to_string(sight));
        ClearUnits();
        UNITSTRUCT& scout = Own(0, kStart, 10, zrvtest::kFixtureFighter);
        const HEXINDEX at = MakeHex(40, 60 + row.distance);
        ASSERT_EQ(GetHexDistance(at, kObjective), row.distance);
        Enemy(0, at);
        EXPECT_EQ(CpuCanScout(*doc, cpu.State(), scout), row.canScout);
    }
}

TEST_F(CpuScoutTest, TheLandCheckAsksWhetherALandUnitReachesACapitalOfTheOtherSide)
{
    // From the capital a land unit reaches the enemy's capital over the
    // plain, wherever it lies (the map's first hex too), but not on an
    // island.
    struct Row {
        const char* name;
        HEXINDEX enemyCapital;
        bool island;
        int result;
    } rows[] = {
        {"over the plain", MakeHex(30, 30), false, 1},
        {"on the map's first hex", MakeHex(0, 0), false, 1},
        {"on an island", MakeHex(30, 30), true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (HEXINDEX h = 0; h < kHexCount; ++h)
            doc->m_dwHexCell[h] = row.island && GetHexDistance(h, row.enemyCapital) == 2
                                      ? static_cast<MAPCELL>(zrvtest::kFixtureSea)
                                      : static_cast<MAPCELL>(zrvtest::kFixturePlain);
        doc->m_GameData.Country[0].nCapital = row.enemyCapital;
        EXPECT_EQ(CpuCapitalLandCheck(*doc, cpu.State(), doc->m_GameData.Country[1]), row.result);
    }
}

TEST_F(CpuScoutTest, TheHomeAreaIsWhatTheCapitalReachesFirst)
{
    doc->m_GameData.Country[0].nCapital = MakeHex(20, 40);
    doc->m_GameData.Country[1].dwCpuTarget = 0;
    const HEXINDEX town = MakeHex(20, 23);
    doc->m_dwHexCell[town] = WithTerrain(0, 5);
    const HEXINDEX ownSide = MakeHex(20, 26), enemySide = MakeHex(20, 34);
    doc->m_dwHexCpu[enemySide] = kClaimHomeArea;  // last turn's marks go
    EXPECT_EQ(CpuMarkHomeArea(*doc, cpu.State()), 0);
    EXPECT_TRUE(doc->m_dwHexCpu[kCapital] & kClaimHomeArea);
    EXPECT_TRUE(doc->m_dwHexCpu[ownSide] & kClaimHomeArea);
    EXPECT_FALSE(doc->m_dwHexCpu[enemySide] & kClaimHomeArea);
    EXPECT_TRUE(doc->m_dwHexCpu[town] & kClaimHomeCity) << "a town of the home area, with no objective";
    EXPECT_FALSE(doc->m_dwHexCpu[ownSide] & kClaimHomeCity);
}

}  // namespace
}  // namespace zrv
