/*
 * Gathers the strength of the computer's units of one type. CpuSearchPartner scans a -1-ended set
 * of hexes for a neighbouring unit of the same country and type, and packs the winner as (slot <<
 * 16) | hex. The merge and join searches feed it either the unit's own hex or its own hex plus
 * this turn's reach, built into state.hexes. CpuMoveAndJoin and CpuMergeUnits split that value,
 * move the unit with CpuMoveUnitToward, look it up again by its reference, and then order the
 * merge or end the move. Each walk stops at the first unit that gets an order, then runs its
 * follow-up: CpuFollowBaseLeft or CpuJoinUntilDone.
 */
#include "battle/cpu/CpuMerge.h"

#include <algorithm>
#include <array>

#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

// The merge rule for a unit that may still move to its partner: no partner
// next to it yet (96) is no refusal.
bool MergeRefused(CZRKGameDoc& doc, const UNITSTRUCT& unit)
{
    const int code = CheckMergeUnitState(doc.m_GameData, doc.m_dwHexUnit, unit);
    return code != 0 && code != 96;
}

// True when the unit's owner supplies it on the cell it stands on now.
bool OwnerServes(const GAMEDATASTRUCT& game, const UNITSTRUCT& u)
{
    return CheckOwnerSupply(game, u, u.dwHexCell) == 0;
}

// The unit's own hex, then every free hex it may end on this turn, into
// state.hexes (ended by -1); false when the merge rule refuses it.
std::span<const HEXINDEX> OwnHexAndReach(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit)
{
    std::vector<int32_t>& out = state.hexes;
    size_t n = 0;
    out[n++] = unit.nHex;
    // When the move check fails, the list holds the own hex alone; otherwise ForEachDestinationHex
    // walks the destinations held in doc.m_dwHexMove.
    if (CheckUnitMove(unit, doc.m_GameData, doc.m_dwHexCell, HexWords(state.grid.data(), kHexCount),
                      HexWords(doc.m_dwHexMove), doc.m_MoveRules) == 0) {
        ForEachDestinationHex(HexWords(doc.m_dwHexMove), [&](HEXINDEX h) {
            // One slot is always kept for the end mark, so a buffer of 8 takes at most 7 hexes,
            // the own hex included.
            if (n + 1 >= out.size()) return false;
            // Occupied hexes are left out, and so is the own hex, which is already first, so no
            // hex appears twice.
            if (h != unit.nHex && !IsUnitRef(doc.m_dwHexUnit[h])) out[n++] = h;
            return true;
        });
    }
    // The end mark lies just past the returned span, which stops at n; CpuSearchPartner stops at
    // either.
    out[n] = kNoHex;
    return {out.data(), n};
}

}  // namespace

int32_t CpuSearchPartner(CZRKGameDoc& doc, int kind, std::span<const HEXINDEX> hexes, UNITSTRUCT& unit,
                         std::span<const HEXINDEX> hexList, bool actedOnly)
{
    // A unit that carries others is never merged, neither as the searcher nor, further down, as a
    // partner.
    if (unit.dwFlag & kUnitCarries) return -1;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    const ARMSSTRUCT* a = UnitArms(unit);
    if (c == nullptr || a == nullptr) return -1;
    // Clears the partner-fit mark on every unit of the country, so the marks set below belong to
    // this search alone; a partner marked once stays fit for later hexes next to it.
    for (UNITSTRUCT& u : game.Country[static_cast<size_t>(c->nIndex)].Unit) u.dwSupplyFlag &= ~kCpuUnitPartnerFit;
    const int full = a->nStrengthMax;
    // The room left: full 10 and strength 6 give need 4, and an ordinary partner stronger than
    // that is never marked fit.
    const int need = full - unit.nStrength;
    const bool cannotProduce = CannotProduce(*c);

    int32_t result = -1;
    int bestStrength = 0;
    int bestScore = INT32_MIN;
    int bestTerrain = INT32_MIN;
    for (HEXINDEX h : hexes) {
        if (h < 0) break;
        if (!IsMapHex(h)) continue;
        const MAPCELL cell = doc.m_dwHexCell[h];
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        // The hex's rank for the ordinary kinds: the terrain's cover, plus 250 when the unit's
        // owner would supply it there, so cover 30 on a supplied hex gives 280.
        const int terrain = (t ? t->nCover : 0) + (CheckOwnerSupply(game, unit, cell) == 0 ? 250 : 0);
        const bool ownHex = h == unit.nHex;
        for (int dir = 0; dir < kHexDirections; ++dir) {
            const HEXINDEX ph = GetNeighbour(h, dir);
            if (!IsMapHex(ph)) continue;
            UNITSTRUCT* p = UnitAt(game, doc.m_dwHexUnit[ph]);
            if (p == nullptr || p == &unit || UnitCountryIndex(*p) != c->nIndex || p->nArms != unit.nArms) continue;
            if (p->dwFlag & kUnitCarries) continue;
            // With actedOnly, a partner that has neither acted nor been marked to stay is passed
            // over.
            if (actedOnly && !(p->dwFlag & kUnitActed) && !(p->dwSupplyFlag & kCpuUnitStay)) continue;
            bool ordinary = false;
            bool byStrength = false;
            bool withScore = false;
            int strength = p->nStrength;
            int score = 0;
            switch (kind) {
            case kPartnerUnserved:
                if (OwnerServes(game, *p)) continue;
                ordinary = true;
                break;
            case kPartnerOrdinary:
            case kPartnerOrdinary2:
                ordinary = true;
                break;
            case kPartnerOwnHex:
                if (!ownHex) continue;
                byStrength = true;
                break;
            case kPartnerOwnHexNear:
                if (!ownHex) continue;
                // Near the own hex, a partner on the list whose strength added to the unit's would
                // pass full is skipped; every partner is skipped when the country cannot produce.
                if ((OnList(hexList, ph) && unit.nStrength + p->nStrength > full) || cannotProduce) continue;
                byStrength = withScore = true;
                break;
            case kPartnerOnList:
                if (!OnList(hexList, ph) || p->nStrength >= full) continue;
                byStrength = withScore = true;
                break;
            default:
                continue;
            }
            if (withScore) {
                score = GetHexNeighbourhoodScore(game, doc.m_dwHexUnit, ph);
                // A list partner standing on the capital ranks with strength and score both set to
                // 100.
                if (kind == kPartnerOnList && ph == c->nCapital) strength = score = 100;
            }
            bool take = false;
            if (ordinary) {
                bool fit = (p->dwSupplyFlag & kCpuUnitPartnerFit) != 0;
                // A partner is newly marked fit only when it is stronger than the best kept so far
                // and still within need; with need 4 and best 2, strength 3 is marked and strength
                // 5 is not.
                if (!fit && strength <= need && strength > bestStrength) {
                    p->dwSupplyFlag |= kCpuUnitPartnerFit;
                    fit = true;
                }
                // Among fit partners the highest hex rank wins, and a later equal rank replaces an
                // earlier one.
                take = fit && terrain >= bestTerrain;
                if (take) bestTerrain = terrain;
            } else if (byStrength) {
                // Strength decides first; on equal strength the neighbourhood score decides for
                // the scored kinds, and an earlier partner equal in both stays.
                take = strength > bestStrength || (strength == bestStrength && withScore && score > bestScore);
                if (take) bestScore = score;
            }
            if (!take) continue;
            bestStrength = strength;
            // The slot goes in the high half and the hex in the low 16 bits; CpuMoveAndJoin and
            // CpuMergeUnits split them again.
            result = static_cast<int32_t>(RefSlot(p->refSelf)) << 16 | h;
        }
    }
    return result;
}

int32_t CpuFindMergeHex(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit, std::span<const HEXINDEX> hexList)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    if (MergeRefused(doc, unit)) return -1;
    // A unit already on the hex list does not move to merge: only partners round its own hex
    // count, ranked by strength alone on the capital and also by neighbourhood elsewhere.
    if (OnList(hexList, unit.nHex)) {
        const ARMSSTRUCT* a = UnitArms(unit);
        if (a == nullptr || unit.nStrength >= a->nStrengthMax) return -1;
        const COUNTRYSTRUCT* c = UnitCountry(game, unit);
        const int kind = c != nullptr && unit.nHex == c->nCapital ? kPartnerOwnHex : kPartnerOwnHexNear;
        const HEXINDEX own[2] = {unit.nHex, kNoHex};
        return CpuSearchPartner(doc, kind, own, unit, hexList, false);
    }
    // Off the list, the unit looks over every hex it may end on this turn for partners that stand
    // on the list.
    return CpuSearchPartner(doc, kPartnerOnList, OwnHexAndReach(doc, state, unit), unit, hexList, false);
}

int32_t CpuFindJoinHex(CZRKGameDoc& doc, CpuTurnState& state, int kind, UNITSTRUCT& unit,
                       std::span<const HEXINDEX> hexList, bool actedOnly)
{
    if (MergeRefused(doc, unit)) return -1;
    return CpuSearchPartner(doc, kind, OwnHexAndReach(doc, state, unit), unit, hexList, actedOnly);
}

int CpuMoveAndJoin(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit, int32_t packed)
{
    // A negative value is the searches' answer for no partner.
    if (packed < 0) return 0;
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const int slot = packed >> 16;
    const HEXINDEX hex = static_cast<HEXINDEX>(packed & 0xFFFF);
    // The slot is checked before it indexes the current country's units.
    if (slot < 0 || slot >= kUnitSlots) return 0;
    UNITSTRUCT& partner = c->Unit[static_cast<size_t>(slot)];
    // The unit is looked up again by this reference after the move, and a unit no longer fit
    // counts as ordered (1).
    const UnitRef ref = unit.refSelf;
    bool moved = false;
    if (unit.nHex != hex) {
        CpuMoveFlags flags;
        flags.nEnd = 1;
        flags.bIncludeTarget = true;
        // A done move counts as ordered and a failure as refused; no move or a hold for fuel gives
        // 0 with nothing ordered.
        const int r = CpuMoveUnitToward(doc, state, unit, hex, flags);
        if (r < 0) return -1;
        if (r == kCpuMoveDone) return 1;
        if (r != kCpuMoveMoved) return 0;
        moved = true;
    }
    UNITSTRUCT* u = CpuStillFit(doc, ref);
    if (u == nullptr) return 1;
    // Short of the partner, the unit ends its move there and the walk goes
    // on to the next unit.
    if (!(partner.dwFlag & kUnitInUse) || !IsMapHex(partner.nHex) || GetHexDistance(u->nHex, partner.nHex) != 1) {
        if (!moved) return 0;
        return doc.ExecuteCpuAction(kCpuActMoveDone, *u, 0) < 0 ? -1 : 0;
    }
    // The strength gathers in the better placed of the two.
    std::array<int32_t, kCountryCount + 1> enemies;
    enemies.fill(-1);
    ListEnemyCountries(game, c->nIndex, enemies);
    bool intoUnit = false;
    // The receiver is chosen in order: a unit that passes the class-and-terrain test over one that
    // does not, then one its owner supplies where it stands, then the higher terrain score against
    // the listed enemy countries; on a full tie the partner receives.
    const int fortU = IsClass22to25OnTerrain35or84(*u), fortP = IsClass22to25OnTerrain35or84(partner);
    const bool servedU = OwnerServes(game, *u), servedP = OwnerServes(game, partner);
    if (fortU != fortP) intoUnit = fortU != 0;
    else if (servedU != servedP) intoUnit = servedU;
    else intoUnit = GetUnitHexTerrainScore(*u, enemies) > GetUnitHexTerrainScore(partner, enemies);
    const ARMSSTRUCT* a = UnitArms(*u);
    const int full = a ? a->nStrengthMax : 0;
    const UNITSTRUCT& receiver = intoUnit ? *u : partner;
    const UNITSTRUCT& giver = intoUnit ? partner : *u;
    // No more than the receiver has room for.
    const int amount = std::min(giver.nStrength, full - receiver.nStrength);
    // Giver 7 and receiver 6 of full 10 give 4; a full receiver gives 0, and then a unit that
    // moved only ends its move.
    if (amount <= 0) {
        if (!moved) return 0;
        return doc.ExecuteCpuAction(kCpuActMoveDone, *u, 0) < 0 ? -1 : 1;
    }
    // The merge argument puts the partner slot in the high half; below it goes the amount alone
    // when the unit receives, otherwise the amount's low byte with kMergeToPartner set.
    const int argument = slot << 16 | (intoUnit ? amount : (amount & 0xFF) | kMergeToPartner);
    return doc.ExecuteCpuAction(kCpuActMerge, *u, argument) < 0 ? -1 : 1;
}

int CpuJoinUnits(CZRKGameDoc& doc, CpuTurnState& state, int list)
{
    std::array<UnitRef, kUnitSlots + 1> units;
    int count = 0;
    if (list == 0) count = ListUnitsNeedingFuel(doc, units);
    else if (list == 1) count = ListUnitsNeedingStrength(doc, true, units);
    else count = BuildCandidateList(doc, kCandidateAll, false, false, false, units);
    if (count == 0) return 0;
    int result = 0;
    for (UnitRef ref : units) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        if (u == nullptr) continue;
        // The list number is passed as the partner kind: 0 searches partners their owner cannot
        // serve, and 1 and 2 ordinary partners, each over the hexes in state.hexList[2].
        const int32_t packed = CpuFindJoinHex(doc, state, list, *u, state.hexList[2], false);
        if (packed < 0) continue;
        const int r = CpuMoveAndJoin(doc, state, *u, packed);
        if (r < 0) return -1;
        // The first unit whose join orders something ends the walk; a unit that did nothing lets
        // the next one try.
        if (r > 0) {
            result = 1;
            break;
        }
    }
    // CpuFollowBaseLeft runs only after an ordered join.
    if (result > 0 && CpuFollowBaseLeft(doc, state) < 0) return -1;
    return result;
}

int CpuJoinUntilDone(CZRKGameDoc& doc, CpuTurnState& state)
{
    // Each round is a join walk over the units short of strength.
    return CpuUntilDone(doc, [&] { return CpuJoinUnits(doc, state, 1); });
}

int CpuMergeUnits(CZRKGameDoc& doc, CpuTurnState& state)
{
    std::array<UnitRef, kUnitSlots + 1> units;
    // Candidates come nearest the capital first; with none, the walk returns 0.
    if (BuildCandidateList(doc, kCandidateByCapital, true, false, false, units) == 0) return 0;
    int result = 0;
    for (UnitRef ref : units) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        if (u == nullptr) continue;
        const int32_t packed = CpuFindMergeHex(doc, state, *u, state.hexList[2]);
        if (packed < 0) continue;
        const int slot = packed >> 16;
        const HEXINDEX hex = static_cast<HEXINDEX>(packed & 0xFFFF);
        UNITSTRUCT& partner = doc.m_pCurCountry->Unit[static_cast<size_t>(slot)];
        if (u->nHex != hex) {
            CpuMoveFlags flags;
            flags.nEnd = 1;
            flags.bIncludeTarget = true;
            // With nEnd set, the move returns right after the step without ordering the move's
            // end, which the merge or move-done below then supplies.
            const int r = CpuMoveUnitToward(doc, state, *u, hex, flags);
            if (r < 0) return -1;
            // A unit that acted or boarded during the move ends the walk as ordered.
            if (r == kCpuMoveDone) {
                result = 1;
                break;
            }
            // When no step was taken, the next candidate is tried.
            if (r != kCpuMoveMoved) continue;
            // A unit no longer fit after its move still counts as ordered.
            u = CpuStillFit(doc, ref);
            if (u == nullptr) {
                result = 1;
                break;
            }
        }
        // The merge is ordered only when the partner is on the map next to the unit and the
        // transfer amount is nonzero; otherwise the unit just ends its move where it is.
        if (IsMapHex(partner.nHex) && GetHexDistance(u->nHex, partner.nHex) == 1 &&
            GetMergeTransferAmount(*u, partner) != 0) {
            if (CpuMergeInto(doc, *u, partner) < 0) return -1;
        } else if (doc.ExecuteCpuAction(kCpuActMoveDone, *u, 0) < 0) {
            return -1;
        }
        // One unit is handled per call, and CpuJoinUntilDone follows any order.
        result = 1;
        break;
    }
    if (result > 0 && CpuJoinUntilDone(doc, state) < 0) return -1;
    return result;
}

}  // namespace zrv
