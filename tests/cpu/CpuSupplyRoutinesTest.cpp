// The routines that send units to supply: the units short of strength go
// to the hex fewest others want, a weak unit leaves the city it cannot
// hold, a supply truck goes next to the units it serves; and the list of
// hexes whose owner supplies a unit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
    left.dwSupplyFlag |= kCpuUnitNeedsStrength;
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

TEST_F(CpuSupplyRoutinesTest, AWeakUnitLeavesACityItCannotHold)
{
    const HEXINDEX enemyCity = kStart, ownCity = MakeHex(40, 37);
    OwnCity(ownCity);
    struct Row {
        const char* name;
        MAPCELL cell;
        int strength;
        bool leaves;
    } rows[] = {
        {"strength 3 on an enemy city", WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0), 3, true},
        {"strength 3 on a city nobody owns", WithTerrain(0, zrvtest::kFixtureCity), 3, true},
        {"strength 4 holds on", WithOwner(WithTerrain(0, zrvtest::kFixtureCity), 0), 4, false},
        {"strength 3 on the plain", static_cast<MAPCELL>(zrvtest::kFixturePlain), 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        doc->m_dwHexCell[enemyCity] = row.cell;
        UNITSTRUCT& weak = Own(0, enemyCity, row.strength);
        weak.dwSupplyFlag |= kCpuUnitNeedsStrength;
        EXPECT_EQ(CpuEvacuateWeakUnits(*doc, cpu.State()), row.leaves ? 1 : 0);
        EXPECT_EQ(weak.nHex, row.leaves ? ownCity : enemyCity);
        doc->m_dwHexUnit[weak.nHex] = kNoUnit;
        doc->m_dwHexCpu[ownCity] = 0;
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
    truck.dwSupplyFlag = kCpuUnitNeedsStock;
    EXPECT_EQ(CpuResupplyUnits(*doc, cpu.State(), false), 0);
}

}  // namespace
}  // namespace zrv
