/*
 * Chooses and carries out the computer country's bombing: a standing march order toward the
 * best-rated hex, the hex an air unit bombs this turn, and the routine that sends out one bomber
 * per call. Every hex rating goes through RateHexAsBombingTarget, with a context built from the
 * document's cell, unit, claim and search maps. CpuFindBombingTargetHex fills doc.m_dwHexMove with
 * its own CheckUnitMove call. It then reads the threat that CpuBuildThreatMap leaves in the low 16
 * bits of doc.m_dwHexCpu. A successful bomb sets kClaimBombed on its hex, and the wider target
 * search skips such hexes for the rest of the turn.
 */
#include "battle/cpu/CpuBombing.h"

#include <algorithm>
#include <array>
#include <climits>

#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuActionExecutor.h"
#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/engine/Construction.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/OccupyTargets.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

// Threat kind passed to CpuBuildThreatMap when an air unit looks for a bombing target.
constexpr uint32_t kThreatKindBombing = 4;

// near: the unit's side's units as they stand while the caller rates hexes,
// or null.
uint32_t RateForBombing(CZRKGameDoc& doc, const UNITSTRUCT& unit, HEXINDEX hex, const CpuEnemyList& enemies,
                        const BombingNearUnits* near = nullptr)
{
    const BombingTargetContext ctx{doc.m_dwHexCell, doc.m_dwHexUnit, doc.m_dwHexCpu, doc.m_dwHexSearch, enemies, near};
    // Rates the hex for the unit's country; every caller in this file treats a result of 0 as no
    // target.
    return RateHexAsBombingTarget(doc.m_GameData, UnitCountryIndex(unit), hex, unit.refSelf, ctx, false);
}

// Bombs hex with the unit: -1 when the action fails, else 1 once the hex is claimed.
int Bomb(CZRKGameDoc& doc, UNITSTRUCT& unit, HEXINDEX hex)
{
    // The target hex reaches the bomb action through dwWeaponMask; CpuBombTargets sets the same
    // field before any move.
    unit.dwWeaponMask = static_cast<uint32_t>(hex);
    if (doc.ExecuteCpuAction(kCpuActBomb, unit, 0) < 0) return -1;
    // This claim lets the wider search in CpuFindBombingTargetHex skip a hex already bombed this
    // turn.
    doc.m_dwHexCpu[hex] |= kClaimBombed;
    return 1;
}

}  // namespace

// A lower terrain index rates higher, and durability adds below it; e.g. terrain 5 with durability
// 30 gives (86 << 16) + 30 = 5636126.
int32_t CpuRateMarchTarget(MAPCELL cell)
{
    return ((91 - CellTerrain(cell)) << 16) + CellDurability(cell);
}

// Gives at most one unit per call a standing bombing march: 1 once its end action runs, -1 when
// that action fails, 0 when no unit qualifies.
int CpuOrderBombingMarch(CZRKGameDoc& doc, CpuTurnState& state)
{
    (void)state;
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    for (UNITSTRUCT& u : c->Unit) {
        if (!CanStillAct(u)) continue;
        const ARMSSTRUCT* a = UnitArms(u);
        // Only units of a march type that CheckMarch accepts (returns 0) go on.
        if (a == nullptr || !IsMarchType(*a) || doc.CheckMarch(u) != 0) continue;
        // Hexes a standing march goes to already are taken.
        for (const COUNTRYSTRUCT& other : game.Country)
            for (const UNITSTRUCT& m : other.Unit)
                if ((m.dwFlag & kUnitInUse) && (m.dwOrder & kOrderBombingMarch) && IsMapHex(m.nMarchHex))
                    doc.m_dwHexCpu[m.nMarchHex] |= kClaimMarchTarget;
        HEXINDEX best = kNoHex;
        int32_t bestRating = INT32_MIN;
        // Hexes already claimed, and hexes CheckUnitBombing refuses, are passed over; the strict
        // comparison keeps the lowest-indexed hex among equal ratings.
        for (HEXINDEX h = 0; h < kHexCount; ++h) {
            if (doc.m_dwHexCpu[h] & kClaimMarchTarget) continue;
            if (CheckUnitBombing(game, doc.m_dwHexCell, u, h) != 0) continue;
            const int32_t rating = CpuRateMarchTarget(doc.m_dwHexCell[h]);
            if (rating > bestRating) {
                bestRating = rating;
                best = h;
            }
        }
        // With no hex left for this unit, the next unit is tried.
        if (!IsMapHex(best)) continue;
        u.dwOrder |= kOrderBombingMarch;
        u.nMarchHex = best;
        return doc.ExecuteCpuAction(kCpuActEndAction, u, 0) < 0 ? -1 : 1;
    }
    return 0;
}

// A unit refused its move can bomb only its own map hex, and only when it is not carried and that
// hex rates at least 1.
HEXINDEX CpuFindBombingTargetHex(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    if (c == nullptr) return kNoHex;
    const CpuEnemyList enemies = CpuEnemies(doc, c->nIndex);
    const HEXINDEX at = GetUnitMapHex(game, unit);
    const bool reaches = CheckUnitMove(unit, game, doc.m_dwHexCell, HexWords(state.grid.data(), kHexCount),
                                       HexWords(doc.m_dwHexMove), doc.m_MoveRules) == 0;
    if (!reaches) {
        if ((unit.dwFlag & kUnitCarried) || !IsMapHex(at)) return kNoHex;
        return RateForBombing(doc, unit, at, enemies) >= 1 ? at : kNoHex;
    }
    CpuBuildThreatMap(c->nIndex, kThreatKindBombing, game, doc.m_dwHexCpu, state);
    // No unit moves while the hexes are rated.
    BombingNearUnits near;
    ListBombingNearUnits(game, c->nIndex, near);
    // Hexes whose threat exceeds seven times the strength are not considered; e.g. strength 4
    // gives a limit of 28.
    const int limit = unit.nStrength * 7;
    const auto threatAt = [&](HEXINDEX h) { return static_cast<int>(doc.m_dwHexCpu[h] & 0xFFFFu); };
    // The unit's own hex costs 0, so it wins a full tie against any other reached hex.
    const auto costAt = [&](HEXINDEX h) { return h == at ? 0 : ReachCost(doc.m_dwHexMove[h]); };

    // The hexes it reaches this turn, its own first.
    HEXINDEX best = kNoHex;
    uint32_t bestRating = 0;
    int bestThreat = 0;
    const auto consider = [&](HEXINDEX h) {
        if (CellOwner(doc.m_dwHexCell[h]) < 0) return;
        int threat = threatAt(h);
        if (threat > limit) return;
        const uint32_t rating = RateForBombing(doc, unit, h, enemies, &near);
        if (rating == 0) return;
        // A target without the unseen bit counts as if its threat equalled the limit, so it ranks
        // after any unseen target of the same class with a lower threat.
        if (!(rating & kBombingRatingUnseen)) threat = limit;
        bool better = best == kNoHex;
        if (!better) {
            // Ranking: the higher class (bits 24-28), then the lower threat, then the lower worth
            // (bits 16-23), then the cheaper route; a full tie keeps the hex considered first.
            const uint32_t cls = (rating >> 24) & 0x1F, bestCls = (bestRating >> 24) & 0x1F;
            const uint32_t worth = (rating >> 16) & 0xFF, bestWorth = (bestRating >> 16) & 0xFF;
            if (cls != bestCls) better = cls > bestCls;
            else if (threat != bestThreat) better = threat < bestThreat;
            else if (worth != bestWorth) better = worth < bestWorth;
            else better = costAt(h) < costAt(best);
        }
        if (better) {
            best = h;
            bestRating = rating;
            bestThreat = threat;
        }
    };
    // The own hex comes first, then the hexes it may end on that hold no unit.
    if (IsMapHex(at)) consider(at);
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        if (h == at || (doc.m_dwHexMove[h] & kReachNotDestination) || IsUnitRef(doc.m_dwHexUnit[h])) continue;
        consider(h);
    }
    if (best != kNoHex) return best;

    // Anywhere its route reaches: the lowest threat, then the better rating.
    const MAPCELL blocked = GetSideCellMask(*c);
    // lowest starts at INT_MAX so the first rated hex is taken; bestRating is still 0 here, since
    // no hex was accepted above.
    int lowest = INT_MAX;
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        const uint32_t w = doc.m_dwHexMove[h];
        const MAPCELL cell = doc.m_dwHexCell[h];
        if ((cell & blocked) || !Routed(w)) continue;
        if (CellOwner(cell) < 0 || (doc.m_dwHexCpu[h] & kClaimBombed)) continue;
        // A hex held by another country's unit of the same side slot is skipped; units of the
        // bomber's own country do not block.
        if (const UNITSTRUCT* holder = UnitAt(game, doc.m_dwHexUnit[h]))
            if (UnitCountryIndex(*holder) != c->nIndex && UnitSideSlot(game, *holder) == UnitSideSlot(game, unit))
                continue;
        const uint32_t rating = RateForBombing(doc, unit, h, enemies, &near);
        if (rating == 0) continue;
        const int threat = threatAt(h);
        bool better = threat < lowest || (threat == lowest && rating > bestRating);
        // An exact tie on both threat and rating is broken by one random bit.
        if (!better && threat == lowest && rating == bestRating) better = (doc.Random().Rand() & 1) != 0;
        if (better) {
            best = h;
            lowest = threat;
            bestRating = rating;
        }
    }
    return best;
}

// Handles the first candidate that yields a usable target, then stops: 1 after a bomb, move or
// attack, 0 when no unit acted, -1 when an action fails.
int CpuBombTargets(CZRKGameDoc& doc, CpuTurnState& state)
{
    // Cleared before any action of this call, ahead of CpuFollowBaseLeft, which runs only when the
    // result is 1.
    doc.m_dwCpuFlags &= ~kCpuFlagBaseLeft;
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    std::array<UnitRef, kUnitSlots + 1> list;
    if (BuildCandidateList(doc, kCandidateBombers, true, false, false, list) == 0) return 0;
    const CpuEnemyList enemies = CpuEnemies(doc, c->nIndex);
    int result = 0;
    for (UnitRef ref : list) {
        // The list ends at the first kNoUnit.
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = doc.GetUnit(ref);
        if (u == nullptr || !CanStillAct(*u)) continue;
        // Only units whose weapon flags show bombs loaded are sent.
        if (!(GetFlag20WeaponDistanceToCapital(game, *u) & kBombsLoaded)) continue;
        const bool air = IsAirDomainUnit(*u);
        HEXINDEX target = kNoHex;
        if (air) {
            target = CpuFindBombingTargetHex(doc, state, *u);
        } else {
            // No unit moves while the hexes are rated.
            BombingNearUnits near;
            ListBombingNearUnits(game, c->nIndex, near);
            target = FindBestBombTargetHex(game, doc.m_dwHexCell, *u, doc.m_rcMapArea, false, false, [&](HEXINDEX h) {
                // The top bit is masked off so that the rating fits a non-negative int.
                return static_cast<int>(RateForBombing(doc, *u, h, enemies, &near) & 0x7FFFFFFF);
            });
        }
        if (!IsMapHex(target)) continue;
        u->dwWeaponMask = static_cast<uint32_t>(target);
        // An air unit away from its target moves first; an air unit already on it, and every
        // non-air unit, bombs from where it stands.
        if (air && target != u->nHex) {
            CpuMoveFlags flags;
            flags.nEnd = 1;
            flags.bIncludeTarget = true;
            const int r = CpuMoveUnitToward(doc, state, *u, target, flags);
            if (r < 0) return -1;
            // kCpuMoveDone ends the call with 1, and any result other than moved tries the next
            // candidate.
            if (r == kCpuMoveDone) {
                result = 1;
                break;
            }
            if (r != kCpuMoveMoved) continue;
            // The record is fetched again after the move, since the unit may no longer exist or be
            // able to act.
            u = doc.GetUnit(ref);
            if (u == nullptr || !CanStillAct(*u)) {
                result = 1;
                break;
            }
            const HEXINDEX at = u->nHex;
            // If the new hex can itself be bombed and rates above 0, the unit bombs there.
            // Otherwise it attacks from its own hex, then cautiously anywhere, and with no attack
            // it ends its move.
            if (CheckUnitBombing(game, doc.m_dwHexCell, *u, at) == 0 && RateForBombing(doc, *u, at, enemies) > 0) {
                result = Bomb(doc, *u, at);
                break;
            }
            int attack = CpuAttackTarget(doc, state, *u, kPolicyBomberOwnHex, at);
            if (attack == 0) attack = CpuAttackTarget(doc, state, *u, kPolicyCautious, kNoHex);
            if (attack < 0) return -1;
            if (attack == 0 && doc.ExecuteCpuAction(kCpuActMoveDone, *u, 0) < 0) return -1;
            result = 1;
            break;
        }
        if (CheckUnitBombing(game, doc.m_dwHexCell, *u, target) != 0) continue;
        result = Bomb(doc, *u, target);
        break;
    }
    if (result > 0 && CpuFollowBaseLeft(doc, state) < 0) return -1;
    return result;
}

}  // namespace zrv
