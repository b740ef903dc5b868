#pragma once
// The map cells and starting units both samples' generators write.

#include <algorithm>
#include <cstring>

#include "foundation/DataLibrary.h"
#include "foundation/GameRecords.h"

namespace scenariogen {

// A cell of the terrain at its full durability, owned by the country index
// (none below 0), with the route bits given.
inline zrv::MAPCELL MakeCell(int terrain, int owner, int routes = 0)
{
    using namespace zrv;
    MAPCELL cell = WithTerrain(0, terrain);
    if (const TRRNSTRUCT* t = TerrainRecord(terrain); t && t->nDurableMax > 0) {
        cell = WithDurability(cell, std::min(t->nDurableMax, 255));
    }
    if (owner >= 0) cell = WithOwner(cell, owner);
    return WithRoutes(cell, routes);
}

// A unit of the type at full strength and fuel on the hex, carrying nothing
// and under no order, with its first armament set's rounds: what resupply
// fills it to (a weapon's load value is no count of rounds).
inline void FillStartUnit(zrv::UNITSTRUCT& unit, int type, zrv::HEXINDEX hex, zrv::UnitRef self = zrv::kNoUnit)
{
    using namespace zrv;
    std::memset(&unit, 0, sizeof unit);
    const ARMSSTRUCT* arms = ArmsRecord(type);
    unit.dwFlag = kUnitInUse;
    unit.nArms = type;
    unit.nHex = hex;
    unit.nStrength = arms ? arms->nStrengthMax : 1;
    unit.nFuel = arms ? arms->nFuelMax : 0;
    unit.nMode = 0;
    for (int slot = 0; slot < kAmmoSlots; ++slot) {
        const WEAPONSTRUCT* w = WeaponRecord(type, slot);
        if (arms && w && w->nWeaponNo > 0) unit.nAmmo[slot] = arms->Arm[0].nCount[slot];
    }
    unit.dwCargo = MakeCargo(kNoCarrier, 0);
    unit.refSelf = self;
    unit.refTarget = kNoUnit;
    unit.nMarchHex = -1;
    unit.nCpuTarget = -1;
}

}  // namespace scenariogen
