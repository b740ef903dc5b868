#include "battle/cpu/CpuMoves.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <span>

#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MapPass.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"

namespace zrv {

namespace {

// Of 32 hexes, those reached whose approach costs less than best (one not
// reached by the approach costing kCostSaturated), a bit each; masks rather
// than conditions, so that the loop vectorizes.
MAP_PASS uint32_t ReachedHexesNearer(const uint32_t* __restrict reach, const uint32_t* __restrict approach,
                                     int best)
{
    static_assert(kReachNotReached == 0x80000000u);
    uint32_t bits = 0;
    for (uint32_t i = 0; i < 32; ++i) {
        const uint32_t a = approach[i];
        const int cost = Reached(a) ? ReachCost(a) : kCostSaturated;
        bits |= static_cast<uint32_t>(Reached(reach[i]) & (cost < best)) << i;
    }
    return bits;
}

// Whether a unit of another side stands next to hex; with engage, only one
// that can fire at the unit there at close range.
bool EnemyNextTo(CZRKGameDoc& doc, const UNITSTRUCT& unit, HEXINDEX hex, bool engage)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    const int side = UnitSideSlot(game, unit);
    for (int dir = 0; dir < kHexDirections; ++dir) {
        const HEXINDEX n = GetNeighbour(hex, dir);
        if (!IsMapHex(n)) continue;
        const UNITSTRUCT* other = UnitAt(game, doc.m_dwHexUnit[n]);
        if (other == nullptr || UnitSideSlot(game, *other) == side) continue;
        if (!engage) return true;
        if (doc.m_MoveRules.canCloseFire && doc.m_MoveRules.canCloseFire(*other, unit, game)) return true;
    }
    return false;
}

// The end of a phase loses a unit for want of fuel where it stands dry on a
// hex that does not refuel it: asked of the unit as the step would leave it
// on hex, the step's cost paid.
bool StrandedAt(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, HEXINDEX hex, int cost,
                std::span<const MAPCELL, kHexCount> cells)
{
    UNITSTRUCT there = unit;
    there.dwFlag &= ~kUnitCarried;
    there.dwCargo = MakeCargo(kNoCarrier, CargoCount(unit.dwCargo));
    there.nHex = hex;
    SetUnitHexCell(there, cells[static_cast<size_t>(hex)]);
    ConsumeMoveFuel(there, cost, IsOnBatteryOnly(unit, GetWeatherEffect(game)));
    return IsFuelStarvedFixedUnit(game, there);
}

bool IsOwnAirfield(const UNITSTRUCT& unit, MAPCELL cell)
{
    const int terrain = CellTerrain(cell);
    return (terrain == 4 || terrain == 5 || terrain == 83) && CellOwner(cell) == UnitCountryIndex(unit);
}

}  // namespace

CpuRouteStepResult CpuRouteStep(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit, HEXINDEX target,
                                const CpuMoveFlags& flags)
{
    CpuRouteStepResult out;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const std::span<const MAPCELL, kHexCount> cells(doc.m_dwHexCell);
    const HEXINDEX own = GetUnitMapHex(game, unit);
    if ((target & 0xFFFF) == 0) {
        const COUNTRYSTRUCT* c = UnitCountry(game, unit);
        target = c ? c->nCapital : kNoHex;
    }
    if (!IsMapHex(own) || !IsMapHex(target)) return out;

    // The reach of this turn, and the cost of reaching the target from
    // every hex.
    const HexWords reach(doc.m_dwHexMove);
    const int code = CheckUnitMove(unit, game, cells, HexWords(state.grid.data(), kHexCount), reach, doc.m_MoveRules);
    if (code != 0) return out;
    MoveAreaOptions approachOptions;
    approachOptions.startHex = target;
    approachOptions.bNoUnits = !flags.bReach;
    approachOptions.bCarriedOk = true;
    const HexWords approach(state.approach.data(), kHexCount);
    if (ComputeMoveArea(unit, game, cells, HexWords(state.approachGrid.data(), kHexCount), approach, approachOptions,
                        doc.m_MoveRules) != 0)
        return out;
    // The search leaves its start unreached: the target costs nothing.
    const auto costToTarget = [&](HEXINDEX h) {
        if (h == target) return 0;
        return Reached(approach[static_cast<size_t>(h)]) ? ReachCost(approach[static_cast<size_t>(h)])
                                                         : kCostSaturated;
    };
    out.cost = costToTarget(own);

    // The reached hex nearest the target, no farther than the unit's own
    // unless asked or an enemy next to it can engage it. A hex from which no
    // route comes to the target is no nearer than any other: a target the
    // unit cannot reach gives no step, rather than the map's first hex.
    int best = (flags.bNoStartLimit || EnemyNextTo(doc, unit, own, true)) ? INT_MAX : out.cost + 1;
    best = std::min(best, kCostSaturated);
    HEXINDEX chosen = kNoHex;
    const std::span<const HEXINDEX> avoid = EndedList(flags.pAvoid);
    static_assert(kHexCount % 32 == 0);
    for (size_t first = 0; first < kHexCount && (chosen == kNoHex || chosen != target); first += 32) {
        // The hexes no nearer than the best so far are passed 32 at a time
        // (the best only drops within the block); the target is looked at
        // whatever its cost.
        uint32_t bits = ReachedHexesNearer(reach.data() + first, approach.data() + first, best);
        if (static_cast<size_t>(target) - first < 32) bits |= 1u << (static_cast<size_t>(target) - first);
        for (; bits != 0; bits &= bits - 1) {
            const HEXINDEX h = static_cast<HEXINDEX>(first + static_cast<size_t>(std::countr_zero(bits)));
            if (h == own || !Reached(reach[static_cast<size_t>(h)])) continue;
            if (h == target && !flags.bIncludeTarget) continue;
            // A hex no nearer than the best so far is passed before the tests
            // that read the units round it; only the target ends the look.
            if (h != target && costToTarget(h) >= best) continue;
            if (OnList(avoid, h)) continue;
            if (flags.bSkipOwnAirfields && IsOwnAirfield(unit, cells[static_cast<size_t>(h)])) continue;
            if (flags.bUnarmedOnly && EnemyNextTo(doc, unit, h, false)) continue;
            if (h == target) {
                chosen = h;
                break;
            }
            const int c = costToTarget(h);
            if (c < best) {
                best = c;
                chosen = h;
            }
        }
    }
    if (chosen == kNoHex) return out;

    // Along the route to it: the farthest hex within the movement points (or
    // the fuel), back to one the unit may end on that holds no unit.
    const std::span<HEXINDEX> route(state.route.data(), state.route.size());
    const int n = BuildRouteToHex(unit, own, chosen, state.grid, reach, route);
    if (n <= 0) return out;
    const int budget = std::min(unit.nMove, GetFuelRange(unit, game));
    for (int i = 0; i < n; ++i) {
        const HEXINDEX h = route[static_cast<size_t>(i)];
        if (!IsMapHex(h) || ReachCost(reach[static_cast<size_t>(h)]) > budget) break;
        if (h == own) continue;
        // A carrier to board on the target is the one unit a step may end on.
        const bool boards = flags.bLoadAtTarget && flags.bIncludeTarget && h == target;
        if ((reach[static_cast<size_t>(h)] & kReachNoDestination) || (IsUnitRef(doc.m_dwHexUnit[h]) && !boards))
            continue;
        if (OnList(avoid, h)) continue;
        out.step = h;
    }
    return out;
}

int CpuMoveUnitToward(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit, HEXINDEX target,
                      const CpuMoveFlags& flags)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    const HEXINDEX start = GetUnitMapHex(game, unit);
    HEXINDEX next = CpuRouteStep(doc, state, unit, target, flags).step;

    // A ground unit goes as far along the target list as it reaches.
    if (flags.bTargetList && !flags.bOverride && IsGroundDomainUnit(unit)) {
        int farthest = -1;
        for (HEXINDEX h : state.TargetList()) {
            if (!IsMapHex(h) || h == start) continue;
            const uint32_t w = doc.m_dwHexMove[h];
            if ((w & kReachNotDestination) || IsUnitRef(doc.m_dwHexUnit[h])) continue;
            if (ReachCost(w) > farthest) {
                farthest = ReachCost(w);
                next = h;
            }
        }
    }
    // Next to an occupied target the unit's action ends where it stands.
    if (!flags.bOverride && flags.bAdjacent && IsMapHex(target) && IsMapHex(start) &&
        IsUnitRef(doc.m_dwHexUnit[target]) && GetHexDistance(start, target) == 1) {
        return doc.ExecuteCpuAction(kCpuActEndAction, unit, 0) < 0 ? kCpuMoveFailed : kCpuMoveDone;
    }
    if (!IsMapHex(next)) return kCpuMoveNone;

    // A unit short of fuel stays where the step would strand it and it
    // could not be disbanded instead.
    if (flags.bFuel && (unit.dwSupplyFlag & kSupplyNeedsStock)) {
        const ARMSSTRUCT* a = UnitArms(unit);
        const int cost = ReachCost(doc.m_dwHexMove[next]);
        if (a != nullptr && a->nFuelMax > 0 && cost >= unit.nFuel &&
            StrandedAt(game, unit, next, cost, doc.m_dwHexCell) && CheckUnitDisband(unit) != 0)
            return kCpuMoveHeldForFuel;
    }

    unit.nCpuTarget = next;
    const int r = doc.ExecuteCpuAction(kCpuActMove, unit, 0);
    if (r < 0) return kCpuMoveFailed;
    if (unit.dwFlag & kUnitActed) return kCpuMoveDone;
    if (r == 3) return kCpuMoveNone;
    if (r == 5) {
        return doc.ExecuteCpuAction(kCpuActLoad, unit, unit.nCpuTarget) < 0 ? kCpuMoveFailed : kCpuMoveDone;
    }
    // A move that left the unit where it was is no move.
    if (GetUnitMapHex(game, unit) == start) return kCpuMoveNone;
    if (flags.nEnd > 0) return kCpuMoveMoved;
    if (doc.ExecuteCpuAction(kCpuActMoveDone, unit, flags.nEnd) < 0) return kCpuMoveFailed;
    return kCpuMoveMoved;
}

void CpuCountHeadingUnits(CZRKGameDoc& doc, HEXINDEX hex)
{
    if (!IsMapHex(hex)) return;
    uint32_t& w = doc.m_dwHexCpu[hex];
    const int n = CpuHeadingUnits(doc, hex);
    if (n < kClaimHeadingMax) w = (w & ~kClaimHeadingMask) | (static_cast<uint32_t>(n + 1) << kClaimHeadingShift);
}

int CpuHeadingUnits(const CZRKGameDoc& doc, HEXINDEX hex)
{
    return IsMapHex(hex) ? static_cast<int>((doc.m_dwHexCpu[hex] & kClaimHeadingMask) >> kClaimHeadingShift) : 0;
}

int IsCarrierAtHex(CZRKGameDoc& doc, const UNITSTRUCT& unit, HEXINDEX hex)
{
    if (!IsMapHex(hex)) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const UNITSTRUCT* carrier = UnitAt(game, doc.m_dwHexUnit[hex]);
    if (carrier == nullptr || carrier == &unit || UnitCountryIndex(*carrier) != UnitCountryIndex(unit)) return 0;
    const ARMSSTRUCT* a = UnitArms(*carrier);
    if (a == nullptr || a->nClass != kClassCarrier) return 0;
    return doc.m_MoveRules.canBoard && doc.m_MoveRules.canBoard(unit, *carrier, game) ? 1 : 0;
}

}  // namespace zrv
