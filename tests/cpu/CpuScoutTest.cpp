// Scouting and the home area: a fast unit goes to look at the objective
// from the last hex its side still sees on the way, unless an enemy its
// side knows of is there already; the home area is what a land unit
// reaches from the capital sooner than from the enemy's.
#include <gtest/gtest.h>

#include <string>

#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuWithdrawal.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitRules.h"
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
