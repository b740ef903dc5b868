// The computer's bombers: the hex an air unit bombs this turn, and the
// routine that flies it there and drops its bombs.
#include <gtest/gtest.h>

#include <string>

#include "battle/cpu/CpuBombing.h"
#include "battle/engine/HexGeometry.h"
#include "cpu/RoutineFixture.h"

namespace zrv {
namespace {

constexpr HEXINDEX kStart = MakeHex(40, 40);

class CpuBombingTest : public CpuRoutineFixture {
protected:
    UNITSTRUCT& Bomber(HEXINDEX h = kStart)
    {
        UNITSTRUCT& b = Own(0, h, 10, zrvtest::kArmsBomber);
        b.nMove = 20;
        Arm(b);
        return b;
    }
    void EnemyHex(HEXINDEX h, int terrain, int durability = 100)
    {
        doc->m_dwHexCell[h] = WithDurability(WithOwner(WithTerrain(0, terrain), 0), durability);
    }
};

TEST_F(CpuBombingTest, ABomberPicksTheBestKindOfTargetItReaches)
{
    UNITSTRUCT& bomber = Bomber();
    const HEXINDEX airfield = MakeHex(40, 50), town = MakeHex(40, 44), farAirfield = MakeHex(40, 70);
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), kNoHex) << "nothing of the enemy's";
    EnemyHex(town, 5);
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), town);
    // An airfield is a better kind of target than a town, however far it
    // lies within reach.
    EnemyHex(airfield, zrvtest::kFixtureAirfield);
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), airfield);
    // One beyond this turn's flight does not count while another is in reach.
    EnemyHex(farAirfield, zrvtest::kFixtureAirfield, 200);
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), airfield);
    // Own troops about to take the airfield want it whole.
    Own(1, MakeHex(40, 52));
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), town);
}

TEST_F(CpuBombingTest, TheBomberFliesToItsTargetAndBombsIt)
{
    UNITSTRUCT& bomber = Bomber();
    EXPECT_EQ(CpuBombTargets(*doc, cpu.State()), 0) << "no target";
    const HEXINDEX airfield = MakeHex(40, 50);
    EnemyHex(airfield, zrvtest::kFixtureAirfield);
    EXPECT_EQ(CpuBombTargets(*doc, cpu.State()), 1);
    EXPECT_EQ(Orders(), "ExecuteCpuMove ExecuteBombing");
    EXPECT_EQ(bomber.nHex, airfield);
    EXPECT_TRUE(doc->m_dwHexCpu[airfield] & kClaimBombed);
    EXPECT_TRUE(Ordered("ExecuteBombing(" + std::to_string(airfield) + "," + std::to_string(airfield) + ")"))
        << view.Joined();
    // A bomber whose bombs are spent is no candidate.
    view.calls.clear();
    UNITSTRUCT& spent = Bomber();
    for (int& rounds : spent.nAmmo) rounds = 0;
    EXPECT_EQ(CpuBombTargets(*doc, cpu.State()), 0);
    EXPECT_EQ(Orders(), "");
}

}  // namespace
}  // namespace zrv
