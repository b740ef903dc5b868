/*
 * Decides which of the current country's units fall back, and carries out the fallbacks.
 * CpuMarkWithdrawals sets kCpuUnitWithdraws on units that RateUnitForWithdrawal accepts, including
 * ground units that can reach a transport train near the capital. CpuReturnToBase,
 * CpuDisbandReturnedUnits and CpuWithdrawAndMerge each act on at most one unit and then return 1,
 * so the caller runs them again until they return 0. CpuDisbandClassSurplus may dispose of several
 * units in one call. Reach tests read doc.m_dwHexMove as the preceding movement computation left
 * it.
 */
#include "battle/cpu/CpuWithdrawal.h"

#include <algorithm>
#include <array>

#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuActionExecutor.h"
#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/cpu/CpuTransport.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/engine/ClassTraits.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {

// Returns 0 as soon as one slot has a weapon, at least one round, and a positive value in any of
// its five attack entries. A loaded weapon whose attack values are all zero still counts as no
// loaded weapon.
int HasNoLoadedWeapon(const UNITSTRUCT& unit)
{
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (w == nullptr || unit.nAmmo[s] <= 0) continue;
        for (int d = 0; d < 5; ++d)
            if (w->nAttack[d] > 0) return 0;
    }
    return 1;
}

// Mask bits 0 to 3 pick state.hexList[0] to [3]; higher bits are ignored. Example: mask 5 searches
// lists 0 and 2. Each chosen list is searched linearly.
int CpuIsHexListed(const CpuTurnState& state, HEXINDEX hex, int mask)
{
    if (hex < 0) return 0;
    for (int i = 0; i < 4; ++i) {
        if (!(mask & (1 << i))) continue;
        const std::vector<HEXINDEX>& list = state.hexList[i];
        if (std::find(list.begin(), list.end(), hex) != list.end()) return 1;
    }
    return 0;
}

int CpuMarkWithdrawals(CZRKGameDoc& doc, CpuTurnState& state)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    // Both the level bit and every unit's withdraw mark are cleared first, so no mark from an
    // earlier call survives.
    c->nLevel &= ~kLevelWithdrawNoReach;
    for (UNITSTRUCT& u : c->Unit) u.dwSupplyFlag &= ~kCpuUnitWithdraws;
    const BaseSearchMaps maps{doc.m_dwHexCell, HexWords(state.approachGrid.data(), kHexCount),
                              HexWords(state.approach.data(), kHexCount), doc.m_MoveRules};
    // When the objective stands on a city, every unit is rated as if it reached, whatever its hex.
    const bool held = CpuObjectiveOnCity(doc, *c);
    // Started once for the country's side and handed to every rating call below.
    state.baseAnswers.Begin(game, doc.m_dwHexCell, c->nSide);
    int marked = 0;
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u) || IsAirDomainUnit(u)) continue;
        const ARMSSTRUCT* a = UnitArms(u);
        // Units with no arms record, a negative carry class or any supply need are never marked in
        // this pass.
        if (a == nullptr || a->nCarryClass < 0 || (u.dwSupplyFlag & kSupplyNeeds)) continue;
        if (u.dwOrder & kOrderStranded) continue;
        // Engineers are rated even when marked to stay or already passed over.
        if (a->nClass != kClassEngineer && (u.dwSupplyFlag & (kCpuUnitStay | kCpuUnitPassedOver))) continue;
        const bool reach = held || (IsMapHex(u.nHex) && (doc.m_dwHexCpu[u.nHex] & kClaimHomeArea));
        // A rating of 0 or more marks the unit; a negative rating leaves it.
        if (RateUnitForWithdrawal(game, u, maps, reach, &state.baseAnswers) >= 0) {
            u.dwSupplyFlag |= kCpuUnitWithdraws;
            ++marked;
        }
    }
    // The transport pass runs only while the objective is on a city and the capital is on the map.
    if (!held || !IsMapHex(c->nCapital)) return marked;
    // Transports waiting by the capital take the ground units that reach them.
    std::array<HEXINDEX, kUnitSlots> transports;
    size_t n = 0;
    // Only placed, uncarried transport trains within 5 hexes of the capital count. There is at
    // most one entry per unit slot, so the array cannot overflow.
    for (const UNITSTRUCT& t : c->Unit)
        if ((t.dwFlag & kUnitInUse) && !(t.dwFlag & kUnitCarried) && ClassOf(t) == kClassTransportTrain &&
            IsMapHex(t.nHex) &&
            GetHexDistance(t.nHex, c->nCapital) <= 5)
            transports[n++] = t.nHex;
    if (n == 0) return marked;
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u) || !IsGroundDomainUnit(u) || (u.dwSupplyFlag & kCpuUnitWithdraws) ||
            ClassOf(u) == kClassTransportTrain)
            continue;
        const ARMSSTRUCT* a = UnitArms(u);
        // A carry class of 0 is excluded here, while the first pass excludes only negative
        // classes.
        if (a == nullptr || a->nCarryClass <= 0) continue;
        // This recomputes doc.m_dwHexMove for this unit; a nonzero result skips it.
        if (ComputeMoveArea(u, game, doc.m_dwHexCell, HexWords(state.grid.data(), kHexCount),
                            HexWords(doc.m_dwHexMove), {}, doc.m_MoveRules) != 0)
            continue;
        bool reaches = false;
        // Any train counts whose hex is reached at a cost within the unit's move points. Example:
        // with nMove 6, a train at cost 6 qualifies and one at cost 7 does not.
        for (size_t i = 0; i < n && !reaches; ++i) {
            const uint32_t w = doc.m_dwHexMove[transports[i]];
            reaches = Reached(w) && ReachCost(w) <= u.nMove;
        }
        if (!reaches) continue;
        if (RateUnitForWithdrawal(game, u, maps, false, &state.baseAnswers) >= 0) {
            u.dwSupplyFlag |= kCpuUnitWithdraws;
            ++marked;
        }
        // Set for every unit that reaches a train, whether or not the rating marked it.
        c->nLevel |= kLevelWithdrawNoReach;
    }
    return marked;
}

// Walks the make-way list in descending key order and acts on the first unit that can reach its
// base, then returns. kCpuFlagBaseLeft is cleared even when nothing is found.
int CpuReturnToBase(CZRKGameDoc& doc, CpuTurnState& state)
{
    doc.m_dwCpuFlags &= ~kCpuFlagBaseLeft;
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    std::array<UnitRef, kUnitSlots + 1> list;
    if (BuildActionList(doc, state, kActionMakeWay, false, list) == 0) return 0;
    const bool noObjective = !IsMapHex(CpuObjective(*c));
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = doc.GetUnit(ref);
        if (u == nullptr || !CanStillAct(*u) || !CpuReach(doc, state, *u)) continue;
        // The home area matters to the base search only when the country has no objective on the
        // map.
        const bool home = noObjective && IsMapHex(u->nHex) && (doc.m_dwHexCpu[u->nHex] & kClaimHomeArea);
        UNITSTRUCT* base = FindOwnUnitByHexCost(game, *u, doc.m_dwHexMove, home);
        if (base == nullptr || !IsMapHex(base->nHex)) continue;
        // A naval base is refused to units already flagged as reaching a base. It is also refused
        // to ground units that can reach some enemy capital.
        if (IsNavalDomainUnit(*base)) {
            if (u->dwSupplyFlag & kCpuUnitReachesBase) continue;
            if (IsGroundDomainUnit(*u)) {
                CapitalSearch how{doc.m_dwHexMove};
                if (FindNearestEnemyCapital(game, *u, how) >= 0) continue;
            }
        }
        const uint32_t w = doc.m_dwHexMove[base->nHex];
        if (!Reached(w) || ReachCost(w) > u->nMove) continue;
        const HEXINDEX hex = base->nHex;
        u->nCpuTarget = hex;
        // The unit is fetched again through ref because the move can leave it out of use; a
        // vanished unit still counts as having acted.
        const int r = doc.ExecuteCpuAction(kCpuActMove, *u, 0);
        if (r < 0) return -1;
        u = doc.GetUnit(ref);
        if (u == nullptr || !(u->dwFlag & kUnitInUse)) return 1;
        // A move result of 5 is answered by loading the unit at the base hex. Any other result
        // ends the move, unless the unit has already acted.
        if (r == 5) return doc.ExecuteCpuAction(kCpuActLoad, *u, hex) < 0 ? -1 : 1;
        if (!(u->dwFlag & kUnitActed) && doc.ExecuteCpuAction(kCpuActMoveDone, *u, 0) < 0) return -1;
        return 1;
    }
    return 0;
}

// Each stays-put unit that can act and carries nothing ends up in one of five ways. It is marked
// to stay, marked to stay and sent back, skipped while funds are low, kept by clearing its return
// order, or disposed of. A disposal is followed at once by an action pass and ends the call. Class
// flags are reset only when no unit was disposed.
int CpuDisbandReturnedUnits(CZRKGameDoc& doc, CpuTurnState& state)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u) || (u.dwFlag & kUnitCarries)) continue;
        if (!(ClassTraits(ClassOf(u)) & kTraitStaysPut)) continue;
        // Off-map capital or unit hex counts as far. Example: 6 hexes from the capital is near, 7
        // is not.
        const bool near = IsMapHex(c->nCapital) && IsMapHex(u.nHex) && GetHexDistance(u.nHex, c->nCapital) <= 6;
        if (CheckUnitDisband(u) != 0 || !IsUnitDisposable(u, *c) || !near) {
            u.dwSupplyFlag |= kCpuUnitStay;
            continue;
        }
        if (!(u.dwOrder & kOrderReturnToCapital)) {
            u.dwSupplyFlag |= kCpuUnitStay | kCpuUnitSentBack;
            continue;
        }
        // Funds of exactly 2000 still skip; from 2001 disposal can go ahead. No mark is set, so
        // the unit is looked at again next call.
        if (c->nFund <= 2000) continue;
        // A ship with a full one of its class close by is kept.
        if (IsNavalDomainUnit(u) && GetNearestFullSameClassDistance(u, *c) <= 6) {
            u.dwOrder &= ~kOrderReturnToCapital;
            continue;
        }
        if (doc.ExecuteCpuAction(kCpuActDispose, u, 0) < 0) return -1;
        // Runs the base-ordered list with reachableOnly set and swaps off.
        if (CpuActUnits(doc, state, kActionByBase, true, false) < 0) return -1;
        return 1;
    }
    ResetClass26UnitFlags(game, c->nIndex);
    return 0;
}

// Handles one unit and returns. A carrier that is not of the carrier class is sent through
// CpuTransportUnit. An unarmed unit next to enemies falls back and then merges or ends its move.
// Any other unit tries to merge in place.
int CpuWithdrawAndMerge(CZRKGameDoc& doc, CpuTurnState& state)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    // Built once before the loop, so moves made in this call do not change it.
    const CpuEnemyList enemies = CpuEnemies(doc, c->nIndex);
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u)) continue;
        if (u.dwFlag & kUnitCarries) {
            const ARMSSTRUCT* a = UnitArms(u);
            if (a == nullptr || a->nClass == kClassCarrier) continue;
            const int r = CpuTransportUnit(doc, state, u, false);
            if (r != 0) return r;
            continue;
        }
        const UnitRef ref = u.refSelf;
        if (HasNoLoadedWeapon(u) && IsMapHex(u.nHex) &&
            SumAdjacentEnemyStrength(game, doc.m_dwHexUnit, u.nHex, c->nIndex) > 0 && CpuReach(doc, state, u) &&
            !IsUnitHoldingCapital(u, game)) {
            // The capital is the fallback hex. The unit is skipped when neither hex is on the map,
            // or when it already stands on the chosen hex.
            HEXINDEX hex = CpuFindWithdrawalHex(doc, state, u, doc.m_dwHexMove, {}, 0);
            if (!IsMapHex(hex)) hex = c->nCapital;
            if (!IsMapHex(hex) || hex == u.nHex) continue;
            CpuMoveFlags flags;
            flags.nEnd = 1;
            flags.bIncludeTarget = true;
            const int r = CpuMoveUnitToward(doc, state, u, hex, flags);
            if (r < 0) return -1;
            if (r == kCpuMoveDone) return 1;
            // Move results other than done or moved leave this unit and go on to the next.
            if (r != kCpuMoveMoved) continue;
            UNITSTRUCT* w = doc.GetUnit(ref);
            if (w == nullptr || !CanStillAct(*w)) return 1;
            // After the move, a partner at the new hex takes precedence over ending the move.
            if (UNITSTRUCT* partner = FindMergePartner(game, doc.m_dwHexUnit, *w, w->nHex, enemies, false))
                if (GetMergeTransferAmount(*w, *partner) != 0) return CpuMergeInto(doc, *w, *partner) < 0 ? -1 : 1;
            return doc.ExecuteCpuAction(kCpuActMoveDone, *w, 0) < 0 ? -1 : 1;
        }
        if (!IsMapHex(u.nHex)) continue;
        if (UNITSTRUCT* partner = FindMergePartner(game, doc.m_dwHexUnit, u, u.nHex, enemies, false)) {
            if (GetMergeTransferAmount(u, *partner) == 0) continue;
            const int r = CpuMergeInto(doc, u, *partner);
            if (r < 0) return -1;
            // A merge that returns 0 does not end the call; the walk goes on.
            if (r > 0) return 1;
        }
    }
    return 0;
}

int CpuDisbandClassSurplus(CZRKGameDoc& doc, CpuTurnState& state)
{
    (void)state;
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    std::array<UnitRef, kUnitSlots + 1> list;
    // Candidates are key-kind units in ascending key order, so the lowest keys are tried first.
    if (BuildCandidateList(doc, kCandidateKeyKind, true, false, false, list) == 0) return 0;
    // Half the capture score that the turn's set-up stored.
    const int limit = doc.m_nCpuCaptureScore[c->nIndex] / 2;
    int result = 0;
    for (UnitRef ref : list) {
        // The infantry strength is summed again before each unit: a
        // disbanding lowers it.
        if (ref == kNoUnit || ClassUnitStrength(CountUnitsOfClass(*c, kClassInfantry)) <= limit) break;
        UNITSTRUCT* u = doc.GetUnit(ref);
        if (u == nullptr || !InUse(*u)) continue;
        // The chance in percent is (2 * distance - 4) * 15. Example: distance 2 gives 0, so the
        // unit is never disposed. Distance 3 gives 30, distance 4 gives 60, and distance 6 gives
        // 120, so the unit is always disposed.
        const int chance = (2 * GetNearestEnemyDistance(game, *u) - 4) * 15;
        if (doc.Random().Rand() % 100 >= chance || !IsUnitDisposable(*u, *c)) continue;
        if (doc.ExecuteCpuAction(kCpuActDispose, *u, 0) < 0) return -1;
        result = 1;
    }
    return result;
}

}  // namespace zrv
