#pragma once
// The computer's unit routines on the plain fixture map, with the arms
// fixture's types and nine more: an air transport of class 39 (a class that
// stays put) with room for two infantry units, a supply truck of class 26
// with a supply stock, a transport truck of class 28 with room for two
// infantry units, a class-14 gun that may be improved to the tank, a
// marching type that refuels at bases, a class-33 fighter whose cannon hits
// the ground a little and whose second weapon set (bombs at 100 a round)
// strikes at it hard, an unarmed builder of class 27, and a class-58
// carrier with room for two aircraft of the fighter that lands on it (21
// movement points, an odd allowance). Sea
// hexes of country 1 are its ships' ports.

#include <string>
#include <vector>

#include "cpu/ArmsFixture.h"
#include "cpu/CpuOrderFixture.h"
#include "foundation/DataLibrary.h"

namespace zrvtest {

enum RoutineFixtureType : int {
    kRoutineAirTransport = kArmsTypeCount,
    kRoutineSupplyTruck,
    kRoutineTruck,
    kRoutineImprovable,
    kRoutineMissile,
    kRoutineStrikeFighter,
    kRoutineBuilder,
    kRoutineCarrier,
    kRoutineCarrierFighter,
    kRoutineTypeCount,
};

class RoutineLibrary {
public:
    RoutineLibrary()
    {
        using namespace zrv;
        const DataLibrary& base = m_arms.Library();
        m_lib = base;
        m_types.assign(base.ArmsData.begin(), base.ArmsData.end());
        m_weapons.assign(base.WeaponData.begin(), base.WeaponData.end());
        const WEAPONSTRUCT gun = m_weapons[kFixtureFighter * kWeaponSlots];
        auto add = [&](int no, int from, int cls, uint32_t flags) -> ARMSSTRUCT& {
            ARMSSTRUCT a = m_types[static_cast<size_t>(from)];
            a.nArmsNo = no;
            a.nClass = cls;
            a.dwArmsFlag = flags;
            for (ARMSET& set : a.Arm) set = ARMSET{};
            a.Arm[0].nSetId = 1;
            m_types.push_back(a);
            m_weapons.resize(m_types.size() * kWeaponSlots);
            return m_types.back();
        };
        auto slot = [&](int type, int s, WEAPONSTRUCT w, int set, int rounds) {
            m_weapons[static_cast<size_t>(type * kWeaponSlots + s)] = w;
            m_types[static_cast<size_t>(type)].Arm[set].nCount[s] = rounds;
        };

        add(kRoutineAirTransport, kFixtureFighter, 39, 1u << 0).nCarry[1] = 2;

        add(kRoutineSupplyTruck, kFixtureInfantry, 26, 0);
        WEAPONSTRUCT stock{};
        stock.nWeaponNo = 40;
        stock.byType = kWeaponTypeSupplyStock;
        stock.nLoad = 10;
        stock.nRoundPrice = 1;
        slot(kRoutineSupplyTruck, 0, stock, 0, 10);

        add(kRoutineTruck, kFixtureTank, 28, 0).nCarry[1] = 2;

        add(kRoutineImprovable, kFixtureTank, 14, 0).wImprove[0] = kFixtureTank;
        slot(kRoutineImprovable, 0, m_weapons[kFixtureTank * kWeaponSlots], 0, 12);

        add(kRoutineMissile, kFixtureFighter, 33, (1u << 0) | (1u << 4));
        slot(kRoutineMissile, 0, gun, 0, 12);

        ARMSSTRUCT& strike = add(kRoutineStrikeFighter, kFixtureFighter, 33, 1u << 0);
        strike.Arm[1].nSetId = 2;
        WEAPONSTRUCT cannon = gun;
        cannon.nAttack[1] = cannon.nAttack[2] = 12;
        WEAPONSTRUCT bombs = gun;
        bombs.nWeaponNo = 41;
        bombs.nAttack[0] = 0;
        bombs.nAttack[1] = bombs.nAttack[2] = 30;
        bombs.nRoundPrice = 100;
        slot(kRoutineStrikeFighter, 0, cannon, 0, 12);
        slot(kRoutineStrikeFighter, 1, bombs, 1, 4);

        add(kRoutineBuilder, kFixtureInfantry, 27, 0);

        add(kRoutineCarrier, kFixtureDestroyer, 58, 1u << 1).nCarry[0] = 2;
        ARMSSTRUCT& naval = add(kRoutineCarrierFighter, kFixtureFighter, 33, 1u << 0);
        naval.nCarryClass = 0;
        naval.nMovePoint = 21;
        slot(kRoutineCarrierFighter, 0, gun, 0, 12);

        m_terrain.assign(base.TerrainBase.begin(), base.TerrainBase.end());
        m_terrain[kFixtureSea].dwBaseField = 0x0060;  // ships (base kind 1) refuel and rearm

        m_lib.ArmsData = m_types;
        m_lib.WeaponData = m_weapons;
        m_lib.TerrainBase = m_terrain;
        m_lib.g_nMaxUnit = kRoutineTypeCount;
    }
    RoutineLibrary(const RoutineLibrary&) = delete;
    RoutineLibrary& operator=(const RoutineLibrary&) = delete;

    const zrv::DataLibrary& Library() const { return m_lib; }

private:
    ArmsFixture m_arms;
    std::vector<zrv::ARMSSTRUCT> m_types;
    std::vector<zrv::WEAPONSTRUCT> m_weapons;
    std::vector<zrv::TRRNSTRUCT> m_terrain;
    zrv::DataLibrary m_lib;
};

}  // namespace zrvtest

namespace zrv {

// Country 1 plays with the routine library; its enemy, country 0, has its
// capital far off at (100, 100) unless a test moves it.
class CpuRoutineFixture : public CpuOrderFixture {
protected:
    void SetUp() override
    {
        CpuOrderFixture::SetUp();
        SetLib(&library.Library());
        doc->m_GameData.Country[0].nCapital = kEnemyCapital;
        doc->m_GameData.Country[2].nCapital = kNoHex;
        doc->m_GameData.Country[3].nCapital = kNoHex;
    }
    UNITSTRUCT& Enemy(int slot, HEXINDEX h, int type = zrvtest::kFixtureInfantry)
    {
        UNITSTRUCT& u = Unit(0, slot, h, type);
        u.dwHexCell = doc->m_dwHexCell[h];
        COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
        c.nUnit = std::max(c.nUnit, slot + 1);
        return u;
    }
    // Takes every unit off the map and forgets the claims and the orders.
    void ClearUnits()
    {
        for (COUNTRYSTRUCT& c : doc->m_GameData.Country) {
            for (UNITSTRUCT& u : c.Unit) u = UNITSTRUCT{};
            c.nUnit = 0;
        }
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        std::fill(std::begin(doc->m_dwHexCpu), std::end(doc->m_dwHexCpu), 0u);
        view.calls.clear();
    }
    // Fills every slot of the unit's current set with its rounds.
    static void Arm(UNITSTRUCT& u)
    {
        if (const ARMSET* set = UnitArmSet(u))
            for (int s = 0; s < kAmmoSlots; ++s) u.nAmmo[s] = set->nCount[s];
    }
    // The executor's operations in order, without their arguments.
    std::string Orders() const
    {
        std::string ops;
        for (const std::string& c : view.calls)
            if (c.rfind("Execute", 0) == 0) ops += (ops.empty() ? "" : " ") + c.substr(0, c.find('('));
        return ops;
    }
    bool Ordered(const std::string& call) const { return view.Joined().find(call) != std::string::npos; }

    static constexpr HEXINDEX kCapital = MakeHex(20, 20);
    static constexpr HEXINDEX kEnemyCapital = MakeHex(100, 100);
    zrvtest::RoutineLibrary library;
};

}  // namespace zrv
