/*
 * Builds the two fixed rule sets a search can be given and the unit lookups that sight and
 * movement share. NoMoveRules leaves every decision empty, and StandardMoveRules binds each
 * decision to the combat, boarding, supply and occupation rules. UnitAt turns a unit-map reference
 * into a live unit, or into null.
 */
#include "battle/engine/MoveRules.h"

#include "battle/engine/Combat.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitCommands.h"

namespace zrv {

const MoveRules& NoMoveRules()
{
    static const MoveRules none;
    return none;
}

const MoveRules& StandardMoveRules()
{
    // The lambda runs once, on first use, and the function-local static is initialized only once
    // even when several threads call this.
    static const MoveRules standard = [] {
        MoveRules r;
        r.canCloseFire = [](const UNITSTRUCT& shooter, const UNITSTRUCT& target, const GAMEDATASTRUCT& state) {
            // The engagement test takes the target before the shooter, so the argument order is
            // swapped here.
            return CanEngageAdjacent(state, target, shooter) != 0;
        };
        // The engagement test reads the target's type, domain and flags, not
        // the hex it stands on.
        r.closeFireReadsTargetCell = false;
        r.canBoard = [](const UNITSTRUCT& mover, const UNITSTRUCT& carrier, const GAMEDATASTRUCT& state) {
            return CheckBoardCarrier(state, mover, carrier) == 0;
        };
        r.hexSupply = [](const UNITSTRUCT& unit, const GAMEDATASTRUCT& state) {
            return CheckSupplyAtHex(state, unit, unit.dwHexCell, SupplyMode::Resupply);
        };
        r.occupyTest = [](const UNITSTRUCT& unit, const GAMEDATASTRUCT& state,
                          std::span<const MAPCELL, kHexCount> cells) {
            // Refused without a hex: the unit may occupy nothing at all.
            if (CheckOccupy(state, cells, unit, kNoHex) != 0) return -1;
            return CheckOccupy(state, cells, unit, GetUnitMapHex(state, unit));
        };
        return r;
    }();
    return standard;
}

UNITSTRUCT* UnitAt(GAMEDATASTRUCT& state, UnitRef ref)
{
    if (!IsUnitRef(ref)) return nullptr;
    UNITSTRUCT& u = state.Country[RefCountry(ref)].Unit[RefSlot(ref)];
    // A reference to a slot not in use gives null, so a stale unit-map entry never yields a dead
    // unit.
    return (u.dwFlag & kUnitInUse) ? &u : nullptr;
}

const UNITSTRUCT* UnitAt(const GAMEDATASTRUCT& state, UnitRef ref)
{
    // Shares the non-const lookup, which only reads, so casting const away writes nothing.
    return UnitAt(const_cast<GAMEDATASTRUCT&>(state), ref);
}

int UnitCountryIndex(const UNITSTRUCT& unit)
{
    const int c = RefCountry(unit.refSelf);
    // A country index at or past kCountryCount, as from a damaged reference, gives -1.
    return c < kCountryCount ? c : -1;
}

int UnitSideSlot(const GAMEDATASTRUCT& state, const UNITSTRUCT& unit)
{
    const COUNTRYSTRUCT* c = UnitCountry(state, unit);
    // A unit with no country gets slot 2 directly; otherwise SideSlot maps the country's side.
    return c ? SideSlot(c->nSide) : 2;
}

}  // namespace zrv
