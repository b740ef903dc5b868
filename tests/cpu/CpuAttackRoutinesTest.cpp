// The attacks of a defensive turn, and an air attacker that tries the
// weapon set the rules find best against its target before it fires.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        if (row.needsSupply) tank.dwSupplyFlag |= kSupplyNeedsStrength;
        cpu.State().hexList[2] = row.onHexList2 ? std::vector<HEXINDEX>{tankAt} : std::vector<HEXINDEX>{};
        EXPECT_EQ(CpuAttackBestUnit(*doc, cpu.State(), row.kind), row.attacks ? 1 : 0);
        EXPECT_EQ(Orders(), row.attacks ? "ExecuteAttack" : "");
    }
}

TEST_F(CpuAttackRoutinesTest, AnAirAttackerTriesTheSetBestAgainstItsTarget)
{
    // The fighter stands next to enemy infantry, on its own airfield unless
    // told otherwise; its cannon would do, its bombs do better.
    const HEXINDEX airfield = MakeHex(30, 31);
    COUNTRYSTRUCT& c = doc->m_GameData.Country[1];
    struct Row {
        const char* name;
        int funds;
        int mode;  // the set it fires with
        int fundsAfter;
        int terrain = zrvtest::kFixtureAirfield;
    } rows[] = {
        {"funds for the bombs: it takes them", 1000, 1, 1000 + 12 - 400},
        {"no funds for them: it fires its cannon, nothing changed", 0, 0, 0},
        {"away from an airfield its arms stay as they are", 1000, 0, 1000, zrvtest::kFixturePlain},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        view.calls.clear();
        c.nFund = row.funds;
        doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, row.terrain), 1);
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

TEST_F(CpuAttackRoutinesTest, AnAircraftAboardACarrierFliesOffToAttack)
{
    // The fighter, its gun made to strike the ground hard, waits aboard the
    // carrier at sea; enemy infantry stands on an island 3 hexes off. The
    // carrier, which carries, is busy. The view's move takes a unit off its
    // carrier.
    DataLibrary lib = library.Library();
    std::vector<WEAPONSTRUCT> weapons(lib.WeaponData.begin(), lib.WeaponData.end());
    WEAPONSTRUCT& gun = weapons[static_cast<size_t>(zrvtest::kRoutineCarrierFighter * kWeaponSlots)];
    gun.nAttack[1] = gun.nAttack[2] = 30;
    lib.WeaponData = weapons;
    SetLib(&lib);
    const HEXINDEX sea = MakeHex(40, 40), island = MakeHex(40, 43);
    for (HEXINDEX h = 0; h < kHexCount; ++h)
        if (GetHexDistance(h, sea) <= 8)
            doc->m_dwHexCell[h] = WithOwner(WithTerrain(0, zrvtest::kFixtureSea), 1);
    doc->m_dwHexCell[island] = WithTerrain(0, zrvtest::kFixturePlain);
    Arm(Enemy(0, island));
    UNITSTRUCT& carrier = Own(1, sea, 10, zrvtest::kRoutineCarrier);
    carrier.dwFlag |= kUnitCarries;
    carrier.dwCargo = MakeCargo(kNoCarrier, 1);
    UNITSTRUCT& fighter = Own(0, sea, 10, zrvtest::kRoutineCarrierFighter);
    Arm(fighter);
    fighter.dwFlag |= kUnitCarried;
    fighter.dwCargo = MakeCargo(1, 0);
    fighter.nHex = kNoHex;
    doc->m_dwHexUnit[sea] = carrier.refSelf;
    view.onCpuMove = [&](UNITSTRUCT& u) {
        if (u.dwFlag & kUnitCarried) {
            u.dwFlag &= ~kUnitCarried;
            u.dwCargo = MakeCargo(kNoCarrier, 0);
            carrier.dwFlag &= ~kUnitCarries;
            carrier.dwCargo = MakeCargo(kNoCarrier, 0);
        }
        MoveTo(u, u.nCpuTarget);
    };
    EXPECT_EQ(CpuAttackUnits(*doc, cpu.State(), true), 1);
    EXPECT_EQ(Orders(), "ExecuteCpuMove ExecuteAttack");
    EXPECT_EQ(GetHexDistance(fighter.nHex, island), 1);
    SetLib(&library.Library());
}

TEST_F(CpuAttackRoutinesTest, AnAirAttackerMayGoBackToItsFirstSet)
{
    // The strike fighter's cannon made a set against the ground as well:
    // 12 rounds of 12 weigh more than 4 bombs of 30. In its bombing set it
    // takes the cannon back before it fires at the infantry.
    DataLibrary lib = library.Library();
    std::vector<ARMSSTRUCT> arms(lib.ArmsData.begin(), lib.ArmsData.end());
    arms[zrvtest::kRoutineStrikeFighter].Arm[0].nSetId = 2;
    lib.ArmsData = arms;
    SetLib(&lib);
    const HEXINDEX airfield = MakeHex(30, 31);
    doc->m_dwHexCell[airfield] = WithOwner(WithTerrain(0, zrvtest::kFixtureAirfield), 1);
    doc->m_GameData.Country[1].nFund = 1000;
    Arm(Enemy(0, MakeHex(30, 30)));
    UNITSTRUCT& fighter = Own(0, airfield, 10, zrvtest::kRoutineStrikeFighter);
    fighter.nMove = 0;
    fighter.nMode = 1;
    Arm(fighter);
    EXPECT_EQ(CpuAttackUnits(*doc, cpu.State(), true), 1);
    EXPECT_EQ(Orders(), "ExecuteAttack");
    EXPECT_EQ(fighter.nMode, 0);
    SetLib(&library.Library());
}

// The routine library with the tank's gun reaching 2 hexes, and the
// destroyer's gun firing at aircraft with 25 of power.
class CpuAttackTargetTest : public CpuAttackRoutinesTest {
protected:
    void SetUp() override
    {
        CpuAttackRoutinesTest::SetUp();
        lib = library.Library();
        weapons.assign(lib.WeaponData.begin(), lib.WeaponData.end());
        weapons[static_cast<size_t>(zrvtest::kFixtureTank * kWeaponSlots)].nRange[3] = 2;
        WEAPONSTRUCT& flak = weapons[static_cast<size_t>(zrvtest::kFixtureDestroyer * kWeaponSlots)];
        flak.dwWeaponFlag |= kThreatAntiAir;
        flak.nAttack[0] = 25;
        flak.nInitiative[0] = flak.nInitiative[1] = 5;
        lib.WeaponData = weapons;
        SetLib(&lib);
    }
    std::vector<WEAPONSTRUCT> weapons;
    DataLibrary lib;
};

TEST_F(CpuAttackTargetTest, AnAttackAtAHexTakesOnlyAUnitThereOneHexOff)
{
    struct Row {
        const char* name;
        HEXINDEX tankAt, enemyAt, hex;
        int result;
    } rows[] = {
        {"the unit one hex off", MakeHex(0, 2), MakeHex(0, 1), MakeHex(0, 1), 1},
        {"no hex given: a target 2 hexes off", MakeHex(0, 2), MakeHex(0, 0), kNoHex, 1},
        {"the unit 2 hexes off on the map's first hex", MakeHex(0, 2), MakeHex(0, 0), MakeHex(0, 0), 0},
        {"the unit 2 hexes off", MakeHex(5, 2), MakeHex(5, 4), MakeHex(5, 4), 0},
        {"no unit at the hex", MakeHex(5, 2), MakeHex(5, 3), MakeHex(5, 1), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        Arm(Enemy(0, row.enemyAt));
        UNITSTRUCT& tank = Tank(0, row.tankAt);
        EXPECT_EQ(CpuAttackTarget(*doc, cpu.State(), tank, kPolicyAdvance, row.hex), row.result);
        EXPECT_EQ(Orders(), row.result ? "ExecuteAttack" : "");
    }
}

TEST_F(CpuAttackTargetTest, AnAircraftsAttackWeighsTheFlakOverItsHex)
{
    // The strike fighter's class shuns flak: beside a destroyer whose gun
    // puts 25 over its hex it leaves the infantry next to it alone.
    for (const bool flak : {false, true}) {
        SCOPED_TRACE(flak ? "a destroyer beside it" : "no flak");
        ClearUnits();
        Arm(Enemy(0, MakeHex(30, 30)));
        if (flak) Arm(Enemy(1, MakeHex(31, 31), zrvtest::kFixtureDestroyer));
        UNITSTRUCT& fighter = Own(0, MakeHex(30, 31), 10, zrvtest::kRoutineStrikeFighter);
        Arm(fighter);
        cpu.State().ForgetThreat();
        EXPECT_EQ(CpuAttackTarget(*doc, cpu.State(), fighter, kPolicyAdvance, MakeHex(30, 30)), flak ? 0 : 1);
    }
}

}  // namespace
}  // namespace zrv
