// The attacks of a defensive turn, and an air attacker that tries the
// weapon set the rules find best against its target before it fires.
#include <gtest/gtest.h>

#include <string>

#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuAttackOrders.h"
#include "battle/engine/HexGeometry.h"
#include "cpu/RoutineFixture.h"

namespace zrv {
namespace {

class CpuAttackRoutinesTest : public CpuRoutineFixture {
protected:
    void SetUp() override
    {
        CpuRoutineFixture::SetUp();
        view.onAttack = [](UNITSTRUCT& u) { u.dwFlag |= kUnitActed; };
        doc->m_nCpuStep = 65;
    }
    UNITSTRUCT& Tank(int slot, HEXINDEX h)
    {
        UNITSTRUCT& t = Own(slot, h, 10, zrvtest::kFixtureTank);
        t.nMove = 0;  // it fires from where it stands
        Arm(t);
        return t;
    }
};

TEST_F(CpuAttackRoutinesTest, TheDefensiveAttacksPassOverWhatTheirKindLeavesOut)
{
    const HEXINDEX enemyAt = MakeHex(30, 30);
    const HEXINDEX tankAt = MakeHex(30, 31);
    struct Row {
        const char* name;
        int kind;
        bool needsSupply, onHexList2;
        bool attacks;
    } rows[] = {
        {"first kind", 1, false, false, true},
        {"first kind, short of supply", 1, true, false, false},
        {"second kind, short of supply", 2, true, false, true},
        {"first kind, by the capital with no enemy on it", 1, false, true, false},
        {"second kind, by the capital", 2, false, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        Arm(Enemy(0, enemyAt));
        UNITSTRUCT& tank = Tank(0, tankAt);
        if (row.needsSupply) tank.dwSupplyFlag |= kCpuUnitNeedsStrength;
        cpu.State().hexList[2] = row.onHexList2 ? std::vector<HEXINDEX>{tankAt} : std::vector<HEXINDEX>{};
        EXPECT_EQ(CpuAttackBestUnit(*doc, cpu.State(), row.kind), row.attacks ? 1 : 0);
        EXPECT_EQ(Orders(), row.attacks ? "ExecuteAttack" : "");
    }
}

TEST_F(CpuAttackRoutinesTest, AnAirAttackerTriesTheSetBestAgainstItsTarget)
{
    // The fighter stands on its own airfield next to enemy infantry; its
    // cannon would do, its bombs do better.
    const HEXINDEX airfield = MakeHex(30, 31);
    doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    struct Row {
        const char* name;
        int funds;
        int mode;  // the set it fires with
        int fundsAfter;
    } rows[] = {
        {"funds for the bombs: it takes them", 1000, 1, 1000 + 12 - 400},
        {"no funds for them: it fires its cannon, nothing changed", 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        c.nFund = row.funds;
        Arm(Enemy(0, MakeHex(30, 30)));
        UNITSTRUCT& fighter = Own(0, airfield, 10, zrvtest::kRoutineStrikeFighter);
        fighter.nMove = 0;
        Arm(fighter);
        const UNITSTRUCT before = fighter;
        EXPECT_EQ(CpuAttackUnits(*doc, cpu.State(), true), 1);
        EXPECT_EQ(Orders(), "ExecuteAttack");
        EXPECT_EQ(fighter.nMode, row.mode);
        EXPECT_EQ(c.nFund, row.fundsAfter);
        if (row.mode == 0) {
            EXPECT_EQ(fighter.nAmmo[0], before.nAmmo[0]);
            EXPECT_EQ(fighter.nAmmo[1], 0);
        } else {
            EXPECT_EQ(fighter.nAmmo[1], 4);
        }
    }
}

}  // namespace
}  // namespace zrv
