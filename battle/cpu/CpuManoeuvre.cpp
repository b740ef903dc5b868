/*
 * Sends the current country's unsettled units toward a destination, or rallies units near the
 * capital. Destinations are tried in turn: supply, prey, an enemy capital, a fine-weather firing
 * hex, an owned marked hex, then fallback deployment hexes. CpuManoeuvreUnits and
 * CpuRallyToCapital walk a candidate list and stop at the first unit whose call raised the
 * document's order count. FollowUp then runs the refuel, join and base-left routines, and the
 * attack round when a search found targets. The per-unit routines compute reach into
 * doc.m_dwHexMove first, and the hex searches read route costs from it.
 */
#include "battle/cpu/CpuManoeuvre.h"

#include <algorithm>
#include <array>
#include <climits>

#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuAttackOrders.h"
#include "battle/cpu/CpuMerge.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuPlayer.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/cpu/CpuUnitCare.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/cpu/CpuWorks.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

constexpr int kThreatAntiAirKind = 1;  // the threat map of anti-air fire

// What follows the first unit that acted in a manoeuvre or a rally.
int FollowUp(CZRKGameDoc& doc, CpuTurnState& state, bool skipBusy)
{
    // Each step returns -1 at once on a refused order. The attack round runs only when
    // kCpuFlagSearchFound was raised, and the flag is cleared before it runs.
    if (CpuUntilDone(doc, [&] { return CpuRefuelUnits(doc, state, 1, 0); }) < 0) return -1;
    if (CpuJoinUntilDone(doc, state) < 0) return -1;
    if (CpuFollowBaseLeft(doc, state) < 0) return -1;
    if (doc.m_dwCpuFlags & kCpuFlagSearchFound) {
        doc.m_dwCpuFlags &= ~kCpuFlagSearchFound;
        CpuChooseAirArms(doc);
        if (CpuUntilDone(doc, [&] { return CpuAttackUnits(doc, state, skipBusy); }) < 0) return -1;
    }
    return 0;
}

// After a full move: a merge with a partner there, else an attack with the
// advance policy, else the end of the move.
int AfterMove(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit, bool attack)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    const CpuEnemyList enemies = CpuEnemies(doc, UnitCountryIndex(unit));
    // A partner at the unit's hex with something to transfer comes first: the move is closed with
    // parameter -1 and the unit merges into it. A partner with nothing to transfer falls through
    // to the attack.
    if (UNITSTRUCT* partner = FindMergePartner(game, doc.m_dwHexUnit, unit, unit.nHex, enemies, false)) {
        if (GetMergeTransferAmount(unit, *partner) != 0) {
            if (doc.ExecuteCpuAction(kCpuActMoveDone, unit, -1) < 0) return -1;
            return CpuMergeInto(doc, unit, *partner) < 0 ? -1 : 1;
        }
    }
    if (attack) {
        const int r = CpuAttackTarget(doc, state, unit, CpuAdvancePolicy(doc, unit), kNoHex);
        // Any non-zero attack result, acted or refused, is passed on without closing the move.
        if (r != 0) return r;
    }
    return doc.ExecuteCpuAction(kCpuActMoveDone, unit, 0) < 0 ? -1 : 1;
}

// Where the air unit would fire from in fine weather: the firing hex of
// an attack weighed with the advance policy while the weather counts for
// nothing; -1 when it would find no target. The threat map is the fine
// weather's only for the weighing.
HEXINDEX FineWeatherFiringHex(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit)
{
    // The weather bit is cleared only around the threat map and the evaluation, then restored.
    // ForgetThreat drops the fine-weather threats, so later routines see the real weather. The
    // firing hex is read from nCpuTarget after a successful evaluation.
    GAMEDATASTRUCT& game = doc.m_GameData;
    const uint32_t stateFlag = game.dwStateFlag;
    game.dwStateFlag &= ~kStateWeather;
    CpuBuildThreatMap(UnitCountryIndex(unit), kThreatAntiAirKind, game, doc.m_dwHexCpu, state);
    const bool found =
        CpuEvaluateUnitAttack(unit, MakeAttackWorld(doc, state), CpuAdvancePolicy(doc, unit), false, 0);
    game.dwStateFlag = stateFlag;
    state.ForgetThreat();
    return found ? CpuTargetHex(unit.nCpuTarget) : kNoHex;
}

}  // namespace

// Settled (1) when marked to stay, done as a carrier or stranded, or when its type can occupy and
// it needs no supply. Otherwise, a unit whose owner supply check returns 0 is not settled, and one
// that passes is settled only while engaged with an adjacent enemy.
int CpuIsUnitSettled(CZRKGameDoc& doc, const UNITSTRUCT& unit)
{
    if ((unit.dwSupplyFlag & (kCpuUnitStay | kCpuUnitCarrierDone)) || (unit.dwOrder & kOrderStranded))
        return 1;
    const ARMSSTRUCT* a = UnitArms(unit);
    if (a != nullptr && CanOccupy(*a) && !(unit.dwSupplyFlag & kSupplyNeeds)) return 1;
    if (CheckOwnerSupply(doc.m_GameData, unit, unit.dwHexCell) == 0) return 0;
    return TestAdjacentEnemyEngagement(doc.m_GameData, doc.m_dwHexUnit, unit, 0) != 0 ? 1 : 0;
}

HEXINDEX CpuFindFallbackHex(CZRKGameDoc& doc, CpuTurnState& state, const UNITSTRUCT& unit)
{
    const COUNTRYSTRUCT* c = UnitCountry(doc.m_GameData, unit);
    if (c == nullptr) return kNoHex;
    const HEXINDEX objective = CpuObjective(*c);
    const HEXINDEX at = GetUnitMapHex(doc.m_GameData, unit);
    // A ground unit with no objective that already stands on hexList[0] gets no fallback hex.
    if (IsGroundDomainUnit(unit) && !IsMapHex(objective) && OnList(state.hexList[0], at)) return kNoHex;
    HEXINDEX best = kNoHex;
    int bestValue = INT_MAX;
    for (HEXINDEX h : state.hexList[1]) {
        if (!IsMapHex(h) || !OnList(state.hexList[3], h)) continue;
        // Candidates are hexes in both hexList[1] and hexList[3] that have a non-negative route
        // cost and are not marked as no destination.
        if (RouteCost(doc.m_dwHexMove[h]) < 0 || (doc.m_dwHexMove[h] & kReachNoDestination)) continue;
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(doc.m_dwHexCell[h]));
        if (t == nullptr || !(IsAirDeploymentHex(*t) || IsNavalDeploymentHex(*t))) continue;
        // The 4096 added to naval hexes outweighs any distance below 4096, so air deployment hexes
        // win. An air hex 20 away scores 20; a naval hex 2 away scores 4098.
        const int value = (IsAirDeploymentHex(*t) ? 0 : 4096) + GetHexDistance(at, h);
        if (value < bestValue || (value == bestValue && (doc.Random().Rand() & 1))) {
            best = h;
            bestValue = value;
        }
    }
    if (IsMapHex(best)) return best;
    // With no deployment hex, the objective is used, else the capital, which may itself be -1.
    return IsMapHex(objective) ? objective : c->nCapital;
}

HEXINDEX CpuFindHuntingHex(CZRKGameDoc& doc, const UNITSTRUCT& unit)
{
    // The kind of the set the unit carries (its identifier), not the set's
    // place among the type's six.
    const ARMSET* set = UnitArmSet(unit);
    const int kind = set != nullptr ? set->nSetId : kSetKindNone;
    int domain = -1;
    // Only anti-ship and anti-submarine sets hunt; any other set, or none, returns -1.
    if (kind == kSetAntiShip || kind == kSetLongRangeAntiShip) domain = kDomainShip;
    if (kind == kSetAntiSubmarine || kind == kSetLongRangeAntiSubmarine) domain = kDomainSubmarine;
    if (domain < 0) return kNoHex;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const COUNTRYSTRUCT* own = UnitCountry(game, unit);
    if (own == nullptr) return kNoHex;
    const int side = own->nSide;
    const bool fog = (own->dwFlag & kCountryFog) != 0;
    HEXINDEX best = kNoHex;
    int bestCost = INT_MAX;
    for (const COUNTRYSTRUCT& c : game.Country) {
        // Enemies are present countries whose side equals the own side ^ 1. Hidden units are
        // skipped only when the own country has fog and its side is within 0..kSideSlots-1.
        if (!(c.dwFlag & kCountryPresent) || c.nSide != (side ^ 1)) continue;
        for (const UNITSTRUCT& e : c.Unit) {
            if (!(e.dwFlag & kUnitInUse) || (e.dwFlag & kUnitCarried) || !IsMapHex(e.nHex)) continue;
            const ARMSSTRUCT* a = UnitArms(e);
            if (a == nullptr || a->nDomain != domain) continue;
            if (fog && side >= 0 && side < kSideSlots && (e.dwFlag & HiddenFromSideBit(side))) continue;
            const int cost = RouteCost(doc.m_dwHexMove[e.nHex]);
            // The cheapest route cost in the unit's reach wins; a negative cost means the unit
            // cannot reach it.
            if (cost < 0) continue;
            if (cost < bestCost || (cost == bestCost && (doc.Random().Rand() & 1))) {
                best = e.nHex;
                bestCost = cost;
            }
        }
    }
    return best;
}

// Returns a free, reachable neighbour of the cheapest-to-reach own unit that needs stock.
HEXINDEX CpuFindSupplyNeighbourHex(CZRKGameDoc& doc, const UNITSTRUCT& unit)
{
    const COUNTRYSTRUCT* c = UnitCountry(doc.m_GameData, unit);
    if (c == nullptr) return kNoHex;
    HEXINDEX best = kNoHex;
    int bestCost = INT_MAX;
    for (const UNITSTRUCT& o : c->Unit) {
        if (&o == &unit || !(o.dwFlag & kUnitInUse) || (o.dwFlag & kUnitCarried) || !IsMapHex(o.nHex)) continue;
        if (!(o.dwSupplyFlag & kSupplyNeedsStock)) continue;
        const int cost = RouteCost(doc.m_dwHexMove[o.nHex]);
        // Units no cheaper than the best so far are skipped before their neighbours are scanned.
        // bestCost keeps the needing unit's cost, not the neighbour's, and the first free
        // neighbour in direction order is taken.
        if (cost < 0 || cost >= bestCost) continue;
        for (int dir = 0; dir < kHexDirections; ++dir) {
            const HEXINDEX n = GetNeighbour(o.nHex, dir);
            if (!IsMapHex(n) || IsUnitRef(doc.m_dwHexUnit[n]) || RouteCost(doc.m_dwHexMove[n]) < 0) continue;
            best = n;
            bestCost = cost;
            break;
        }
    }
    return best;
}

int CpuSettleUnitHeldForFuel(CZRKGameDoc& doc, UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // Dry means fuel at or below half the move points, rounded up. nMovePoint 7 gives 4, so fuel 4
    // is disposed while fuel 5 only ends its action.
    const bool dry = a != nullptr && unit.nFuel <= (a->nMovePoint + 1) / 2;
    return doc.ExecuteCpuAction(dry ? kCpuActDispose : kCpuActEndAction, unit, 0) < 0 ? -1 : 1;
}

// -1 means a refused order. A result of 1 can come back with no order, as when a holder is only
// marked to keep its site, so callers also compare the order count.
int CpuManoeuvreUnit(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    const ARMSSTRUCT* a = UnitArms(unit);
    if (c == nullptr || a == nullptr) return 0;
    // The reach computed here is what the searches below read. Units holding the capital, and
    // ground units in the objective area, stay.
    if (!CpuReach(doc, state, unit) || IsUnitHoldingCapital(unit, game)) return 0;
    const HEXINDEX at = GetUnitMapHex(game, unit);
    if (IsGroundDomainUnit(unit) && std::find(state.objectiveArea.begin(), state.objectiveArea.end(), at) !=
                                        state.objectiveArea.end())
        return 0;
    const UnitRef ref = unit.refSelf;
    HEXINDEX target = kNoHex;
    bool board = false;
    if (unit.dwSupplyFlag & kSupplyNeeds) {
        target = CpuFindSupplyHex(doc, state, unit, 1, 0);
        // Reach is computed again after the supply search, before the costs to target are read.
        if (!CpuReach(doc, state, unit)) return 0;
        board = true;
        UNITSTRUCT* holder = IsMapHex(target) ? UnitAt(game, doc.m_dwHexUnit[target]) : nullptr;
        if (!IsGroundDomainUnit(unit) && holder != nullptr && holder != &unit &&
            UnitCountryIndex(*holder) == c->nIndex && RouteCost(doc.m_dwHexMove[target]) >= 0 &&
            RouteCost(doc.m_dwHexMove[target]) <= unit.nMove) {
            const ARMSSTRUCT* ha = UnitArms(*holder);
            // A holder of the same type not counted in pieces, or one that has already acted,
            // keeps the hex and no order is given. Any other holder is swapped out.
            if ((ha != nullptr && holder->nArms == unit.nArms && !CountedInPieces(*ha)) ||
                (holder->dwFlag & kUnitActed)) {
                holder->dwSupplyFlag |= kCpuUnitKeepsSite;
                return 1;
            }
            return CpuSwapOut(doc, state, *holder);
        }
    } else if (!(doc.m_dwCpuFlags & kCpuFlagDefensive)) {
        // Outside defensive mode, targets are tried until one is on the map. Supply trucks and
        // ships go next to a unit needing stock; then prey for hunting sets, the nearest enemy
        // capital, a fine-weather firing hex for air units in bad weather, the nearest owned
        // marked hex, and finally the fallback hex.
        if (a->nClass == kClassSupplyTruck || a->nClass == kClassSupplyShip)
            target = CpuFindSupplyNeighbourHex(doc, unit);
        if (!IsMapHex(target)) target = CpuFindHuntingHex(doc, unit);
        if (!IsMapHex(target)) {
            CapitalSearch how{doc.m_dwHexMove};
            how.any = IsNavalDomainUnit(unit);
            how.blocked = [&](int country) { return IsCapitalBlocked(game, doc.m_dwHexUnit, country) != 0; };
            const int32_t capital = FindNearestEnemyCapital(game, unit, how);
            // The hex is taken from the low 16 bits of the capital search's result.
            if (capital >= 0) target = static_cast<HEXINDEX>(capital & 0xFFFF);
            // A ship makes for the sea off a capital it cannot sail into.
            if (how.any && IsMapHex(target)) {
                const HEXINDEX approach = CpuFindNavalApproachHex(doc, state, unit, target);
                if (IsMapHex(approach)) target = approach;
            }
        }
        if (!IsMapHex(target) && IsAirDomainUnit(unit) && (game.dwStateFlag & kStateWeather) &&
            WeatherClass(GetWeatherEffect(game)) != kWeatherClassClear) {
            const HEXINDEX firing = FineWeatherFiringHex(doc, state, unit);
            // A unit already at the hex it would fire from stays.
            if (firing == at) return 0;
            target = firing;
        }
        if (!IsMapHex(target)) {
            const CpuEnemyList enemies = CpuEnemies(doc, c->nIndex);
            const int32_t owned = FindNearestOwnedMarkedHex(game, unit, doc.m_dwHexCell, doc.m_dwHexMove, enemies);
            if (owned >= 0) target = static_cast<HEXINDEX>(owned & 0xFFFF);
        }
        if (!IsMapHex(target)) target = CpuFindFallbackHex(doc, state, unit);
    } else if (!TestAdjacentEnemyEngagement(game, doc.m_dwHexUnit, unit, 0)) {
        // In defensive mode, a unit not engaged with an adjacent enemy returns to the capital; an
        // engaged one stays.
        target = c->nCapital;
    }
    if (!IsMapHex(target) || target == at) return 0;

    // Enemy reach is marked into doc.m_dwHexMove for this unit before the move is planned.
    CpuMarkEnemyReach(unit, game, doc.m_dwHexMove);
    CpuMoveFlags flags;
    flags.nEnd = 1;
    flags.bFuel = true;
    // The target hex itself counts as an end only when the unit is heading for supply.
    flags.bIncludeTarget = board;
    const int r = CpuMoveUnitToward(doc, state, unit, target, flags);
    if (r < 0) return -1;
    // A move held for fuel ends in disposal or end of action; a unit no longer found counts as
    // done.
    if (r == kCpuMoveHeldForFuel) {
        UNITSTRUCT* u = doc.GetUnit(ref);
        return u == nullptr ? 1 : CpuSettleUnitHeldForFuel(doc, *u);
    }
    CpuCountHeadingUnits(doc, target);
    if (r == kCpuMoveDone) return 1;
    if (r != kCpuMoveMoved) return 0;
    UNITSTRUCT* u = doc.GetUnit(ref);
    // The unit is fetched again by ref. One that is gone, out of use or has already acted needs no
    // further order.
    if (u == nullptr || !(u->dwFlag & kUnitInUse) || (u->dwFlag & kUnitActed)) return 1;
    return AfterMove(doc, state, *u, true);
}

int CpuRallyUnit(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr || !CpuReach(doc, state, unit)) return 0;
    const HEXINDEX at = GetUnitMapHex(game, unit);
    // Ground units standing on hexList[2] do not rally.
    if (IsGroundDomainUnit(unit) && OnList(state.hexList[2], at)) return 0;
    const UnitRef ref = unit.refSelf;
    // Targets are tried in order: a supply hex, then the nearest enemy unit's hex, then the
    // capital.
    HEXINDEX target = CpuFindSupplyHex(doc, state, unit, 1, 0);
    if (!IsMapHex(target))
        if (const UNITSTRUCT* enemy = FindNearestEnemyUnit(game, unit)) target = GetUnitMapHex(game, *enemy);
    if (!IsMapHex(target)) target = c->nCapital;
    if (!IsMapHex(target) || target == at) return 0;
    CpuMoveFlags flags;
    flags.nEnd = 1;
    flags.bIncludeTarget = true;
    const int r = CpuMoveUnitToward(doc, state, unit, target, flags);
    if (r < 0) return -1;
    CpuCountHeadingUnits(doc, target);
    if (r == kCpuMoveDone) return 1;
    if (r != kCpuMoveMoved) return 0;
    UNITSTRUCT* u = doc.GetUnit(ref);
    if (u == nullptr || !(u->dwFlag & kUnitInUse) || (u->dwFlag & kUnitActed)) return 1;
    return AfterMove(doc, state, *u, false);
}

int CpuManoeuvreUnits(CZRKGameDoc& doc, CpuTurnState& state)
{
    doc.m_dwCpuFlags &= ~(kCpuFlagBaseLeft | kCpuFlagSearchFound);
    std::array<UnitRef, kUnitSlots + 1> list;
    // Clearing the flags makes FollowUp react only to base-left and search results raised during
    // this call.
    if (BuildCandidateList(doc, kCandidateRefit, true, true, false, list) == 0) return 0;
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = doc.GetUnit(ref);
        if (u == nullptr || !(u->dwFlag & kUnitInUse) || (u->dwFlag & kUnitActed)) continue;
        if (CpuIsUnitSettled(doc, *u)) continue;
        const uint32_t before = doc.OrdersDone();
        const int r = CpuManoeuvreUnit(doc, state, *u);
        if (r < 0) return -1;
        // A result of 1 without a new order does not stop the loop.
        if (r == 0 || doc.OrdersDone() == before) continue;
        // Only the first unit that ordered something gets a follow-up, and the routine returns 1,
        // so each call moves one unit.
        return FollowUp(doc, state, true) < 0 ? -1 : 1;
    }
    return 0;
}

int CpuRallyToCapital(CZRKGameDoc& doc, CpuTurnState& state)
{
    doc.m_dwCpuFlags &= ~(kCpuFlagBaseLeft | kCpuFlagSearchFound);
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    std::array<UnitRef, kUnitSlots + 1> list;
    if (BuildCandidateList(doc, kCandidateByCapital, true, true, false, list) == 0) return 0;
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = doc.GetUnit(ref);
        if (u == nullptr || !(u->dwFlag & kUnitInUse) || (u->dwFlag & kUnitActed)) continue;
        const HEXINDEX at = GetUnitMapHex(doc.m_GameData, *u);
        // Units within 7 hexes of the capital that are not stranded rally; the others manoeuvre.
        const bool near = IsMapHex(c->nCapital) && IsMapHex(at) && GetHexDistance(at, c->nCapital) <= 7;
        const uint32_t before = doc.OrdersDone();
        const int r = !(u->dwOrder & kOrderStranded) && near ? CpuRallyUnit(doc, state, *u)
                                                                : CpuManoeuvreUnit(doc, state, *u);
        if (r < 0) return -1;
        if (r == 0 || doc.OrdersDone() == before) continue;
        // Unlike CpuManoeuvreUnits, the attack round here runs with skipBusy false.
        return FollowUp(doc, state, false) < 0 ? -1 : 1;
    }
    return 0;
}

}  // namespace zrv
