/*
 * Chooses where the current country's units go to guard its capital and orders them there.
 * CpuBuildWithdrawList ranks the units marked to withdraw. CpuFindRedeployHex and
 * CpuFindGarrisonHex turn that ranking into a destination beside one of those units, or a pick-up
 * hex for one. CpuListGuardHexes offers free hexes round the home-area hex nearest the capital.
 * Both routines take a fresh candidate list and stop after the first unit that moves, is swapped
 * out or is disposed. The hex tests read route costs from doc.m_dwHexMove, so each unit's reach is
 * computed with CpuReach before its hexes are chosen.
 */
#include "battle/cpu/CpuGuard.h"

#include <algorithm>
#include <array>
#include <climits>
#include <utility>

#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/cpu/CpuWithdrawal.h"
#include "battle/cpu/CpuWorks.h"
#include "battle/engine/Construction.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {

// Units are rated against the approach grid and approach map kept in state. With all false, units
// that can no longer act or are marked to stay are left out; with all true, every in-use
// withdrawing unit is rated.
int CpuBuildWithdrawList(CZRKGameDoc& doc, CpuTurnState& state, bool all, std::span<UnitRef> out)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    // The end marker is written before the null-country test, so a caller reading out always finds
    // an ended list, even when 0 is returned.
    if (!out.empty()) out[0] = kNoUnit;
    if (c == nullptr || out.empty()) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const BaseSearchMaps maps{doc.m_dwHexCell, HexWords(state.approachGrid.data(), kHexCount),
                              HexWords(state.approach.data(), kHexCount), doc.m_MoveRules};
    std::array<std::pair<int32_t, UnitRef>, kUnitSlots> keyed;
    size_t n = 0;
    for (UNITSTRUCT& u : c->Unit) {
        if (!(u.dwFlag & kUnitInUse) || !(u.dwSupplyFlag & kCpuUnitWithdraws)) continue;
        if (!all && (!CanStillAct(u) || (u.dwSupplyFlag & kCpuUnitStay))) continue;
        keyed[n++] = {RateUnitForWithdrawal(game, u, maps, false), u.refSelf};
    }
    // Highest rating first. The stable sort keeps slot order among equal ratings, so on a tie the
    // earlier slot ranks first.
    StableSortShort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(n),
                    [](const auto& x, const auto& y) { return x.first > y.first; });
    size_t written = 0;
    // One slot of out is kept for the kNoUnit end. With out of size 4 and 6 units rated, the top 3
    // are written, out[3] becomes kNoUnit and 3 is returned.
    for (size_t i = 0; i < n && written + 1 < out.size(); ++i) out[written++] = keyed[i].second;
    out[written] = kNoUnit;
    return static_cast<int>(written);
}

// Needs doc.m_dwHexMove to hold this unit's reach for the neighbour test. The list is read up to
// its first kNoUnit; the unit itself and listed units off the map are skipped.
HEXINDEX CpuFindRedeployHex(CZRKGameDoc& doc, const UNITSTRUCT& unit, std::span<const UnitRef> list)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (list.empty() || list[0] == kNoUnit || a == nullptr || CountedInPieces(*a)) return kNoHex;
    GAMEDATASTRUCT& game = doc.m_GameData;
    // Room per carry class. A listed unit whose class is out of range, or for which this unit has
    // no room, is passed over.
    const std::array<int, kCarryClasses> room = GetCarrierCapacity(unit.nArms, &unit);
    const HEXINDEX at = GetUnitMapHex(game, unit);
    const bool ground = IsGroundDomainUnit(unit);
    HEXINDEX best = kNoHex;
    int bestDistance = INT_MAX;
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        const UNITSTRUCT* w = doc.GetUnit(ref);
        const ARMSSTRUCT* wa = w ? UnitArms(*w) : nullptr;
        if (wa == nullptr || w == &unit || !IsMapHex(w->nHex)) continue;
        if (wa->nCarryClass < 0 || wa->nCarryClass >= kCarryClasses || room[static_cast<size_t>(wa->nCarryClass)] == 0)
            continue;
        if (ground) {
            bool open = false;
            // A ground unit needs a neighbour of the listed unit that is free and has a positive
            // route cost in its reach. The first such direction ends the scan.
            for (int dir = 0; dir < kHexDirections && !open; ++dir) {
                const HEXINDEX n = GetNeighbour(w->nHex, dir);
                open = IsMapHex(n) && RouteCost(doc.m_dwHexMove[n]) > 0 && !IsUnitRef(doc.m_dwHexUnit[n]);
            }
            if (!open) continue;
        }
        const int d = GetHexDistance(at, w->nHex);
        // Strict < keeps the earlier listed unit on equal distance. With a list from
        // CpuBuildWithdrawList, that is the higher-rated one.
        if (d < bestDistance) {
            bestDistance = d;
            best = w->nHex;
        }
    }
    return best;
}

// Works in two passes. First it collects the hexes the carrier reaches and may use as a base; then
// each listed unit tests which of those it could end on. Train carriers are refused outright.
HEXINDEX CpuFindGarrisonHex(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& carrier, std::span<const UnitRef> list,
                            HEXINDEX target)
{
    if (list.empty() || list[0] == kNoUnit || ClassOf(carrier) == kClassTransportTrain || !IsMapHex(target))
        return kNoHex;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const COUNTRYSTRUCT* c = UnitCountry(game, carrier);
    // CpuReach fills doc.m_dwHexMove with the carrier's reach. The first pass and the per-unit
    // cost test below both read it.
    if (c == nullptr || !CpuReach(doc, state, carrier)) return kNoHex;
    // A side outside 0..kSideSlots-1 gives no bit, so the search map then excludes no hex.
    const uint32_t sideBit = c->nSide >= 0 && c->nSide < kSideSlots ? 1u << c->nSide : 0u;
    // The candidates, copied: the listed units' move checks reuse the map.
    std::vector<int32_t>& cands = state.moreHexes;
    size_t n = 0;
    // One slot of the shared buffer stays unused. Only hexes with a positive cost within the
    // carrier's move points count.
    for (HEXINDEX h = 0; h < kHexCount && n + 1 < cands.size(); ++h) {
        const int cost = RouteCost(doc.m_dwHexMove[h]);
        if (cost <= 0 || cost > carrier.nMove) continue;
        if (!CanUseHexAsBase(carrier, game, doc.m_dwHexCell[h], true)) continue;
        if (doc.m_dwHexSearch[h] & sideBit) continue;
        // An occupied hex is kept only when its holder is of the carrier's country, has not acted
        // and is not keeping its site.
        if (const UNITSTRUCT* holder = UnitAt(game, doc.m_dwHexUnit[h])) {
            if (UnitCountryIndex(*holder) != c->nIndex || (holder->dwFlag & kUnitActed) ||
                (holder->dwSupplyFlag & kCpuUnitKeepsSite))
                continue;
        }
        cands[n++] = h;
    }
    if (n == 0) return kNoHex;
    const std::array<int, kCarryClasses> room = GetCarrierCapacity(carrier.nArms, &carrier);
    const bool groundCarrier = IsGroundDomainUnit(carrier);
    const bool navalCarrier = IsNavalDomainUnit(carrier);
    HEXINDEX best = kNoHex;
    // Starting at -1 lets the first acceptable candidate win even at distance 0.
    int bestDistance = -1;
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* p = doc.GetUnit(ref);
        const ARMSSTRUCT* pa = p ? UnitArms(*p) : nullptr;
        if (pa == nullptr || p == &carrier || !IsMapHex(p->nHex)) continue;
        if (pa->nCarryClass < 0 || pa->nCarryClass >= kCarryClasses || room[static_cast<size_t>(pa->nCarryClass)] == 0)
            continue;
        // A carrier outside the ground domain passes over listed units standing in the home area.
        if (!groundCarrier && (doc.m_dwHexCpu[p->nHex] & kClaimHomeArea)) continue;
        // The listed unit's move check writes its reach into the approach maps in state; a unit
        // that may not move is skipped.
        if (CheckUnitMove(*p, game, doc.m_dwHexCell, HexWords(state.approachGrid.data(), kHexCount),
                          HexWords(state.approach.data(), kHexCount), doc.m_MoveRules) != 0)
            continue;
        // A ship does not take a ground unit that can itself reach an enemy capital in its own
        // approach map.
        if (navalCarrier && IsGroundDomainUnit(*p)) {
            CapitalSearch how{std::span<const uint32_t, kHexCount>(state.approach.data(), kHexCount)};
            if (FindNearestEnemyCapital(game, *p, how) >= 0) continue;
        }
        // The unit's own area (its move check just wrote it): a candidate it
        // may not end on needs a unit on it and a cost within its points.
        // Of the others the one farthest from the target wins: the listed
        // unit's own distance would be the same for every candidate.
        const std::span<const uint32_t> area(state.approach.data(), kHexCount);
        for (size_t i = 0; i < n; ++i) {
            const HEXINDEX h = static_cast<HEXINDEX>(cands[i]);
            if ((area[static_cast<size_t>(h)] & kReachNotDestination) &&
                (RouteCost(doc.m_dwHexMove[h]) > p->nMove || !IsUnitRef(doc.m_dwHexUnit[h])))
                continue;
            const int d = GetHexDistance(h, target);
            // Ties on distance are broken by the document's random stream.
            if (d > bestDistance || (d == bestDistance && (doc.Random().Rand() & 1))) {
                bestDistance = d;
                best = cands[i];
            }
        }
    }
    return best;
}

// Of the home-area hexes with terrain 5 or 67, the one nearest the capital is taken (random on a
// tie). Guard hexes come from the area of radius 3 round it.
int CpuListGuardHexes(CZRKGameDoc& doc, const UNITSTRUCT& unit, HEXINDEX capital, std::span<HEXINDEX> out)
{
    if (out.empty()) return 0;
    out[0] = kNoHex;
    if (!IsMapHex(capital)) return 0;
    HEXINDEX city = kNoHex;
    int nearest = INT_MAX;
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        if (!(doc.m_dwHexCpu[h] & kClaimHomeArea)) continue;
        const int terrain = CellTerrain(doc.m_dwHexCell[h]);
        if (terrain != 5 && terrain != 67) continue;
        const int d = GetHexDistance(h, capital);
        if (d < nearest || (d == nearest && (doc.Random().Rand() & 1))) {
            nearest = d;
            city = h;
        }
    }
    if (!IsMapHex(city)) return 0;
    std::array<HEXINDEX, 38> rings;
    // An area of radius 3 has 37 hexes (1 + 6 + 12 + 18), which fits the 38 slots. If fewer than 8
    // are returned, no list is offered.
    const int count = GetHexesInRange(city, 3, rings);
    if (count < 8) return 0;
    const HEXINDEX at = GetUnitMapHex(doc.m_GameData, unit);
    size_t n = 0;
    for (int i = 0; i < count && n + 1 < out.size(); ++i) {
        const HEXINDEX h = rings[static_cast<size_t>(i)];
        if (!IsMapHex(h)) continue;
        // The unit's own hex is accepted although it holds the unit and may have no route cost.
        // Every other hex must be free and have a positive route cost.
        const bool own = h == at;
        if (!own && (IsUnitRef(doc.m_dwHexUnit[h]) || RouteCost(doc.m_dwHexMove[h]) <= 0)) continue;
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(doc.m_dwHexCell[h]));
        // Terrain whose record is occupiable is excluded, as is a cell with no terrain record.
        if (t == nullptr || IsOccupiable(*t)) continue;
        out[n++] = h;
    }
    out[n] = kNoHex;
    return static_cast<int>(n);
}

// Gives at most one move per call: the first candidate that moves is flagged kOrderRedeployed and
// 1 is returned. Only units already flagged, standing in the objective area or within 3 hexes of
// the capital are weighed.
int CpuRedeployNearCapital(CZRKGameDoc& doc, CpuTurnState& state)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    std::array<UnitRef, kUnitSlots + 1> withdraw;
    // With all false, the list holds only fit units that are not marked to stay.
    CpuBuildWithdrawList(doc, state, false, withdraw);
    std::array<UnitRef, kUnitSlots + 1> list;
    if (BuildCandidateList(doc, kCandidateUnmoved, true, false, false, list) == 0) return 0;
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        if (u == nullptr) continue;
        const bool near = IsMapHex(c->nCapital) && GetHexDistance(u->nHex, c->nCapital) <= 3;
        if (!(u->dwOrder & kOrderRedeployed) && !OnList(state.objectiveArea, u->nHex) && !near) continue;
        if (!CpuReach(doc, state, *u)) continue;
        const HEXINDEX hex = CpuFindRedeployHex(doc, *u, withdraw);
        // With no listed unit to stand beside, the flag is dropped so the unit is no longer
        // treated as redeployed.
        if (!IsMapHex(hex)) {
            u->dwOrder &= ~kOrderRedeployed;
            continue;
        }
        const int r = CpuMoveUnitToward(doc, state, *u, hex, {});
        if (r < 0) return -1;
        if (r == kCpuMoveMoved || r == kCpuMoveDone) {
            // The unit is looked up again by ref rather than through u, and flagged only if it is
            // still found.
            if (UNITSTRUCT* w = doc.GetUnit(ref)) w->dwOrder |= kOrderRedeployed;
            return 1;
        }
    }
    return 0;
}

// Each candidate either makes for a garrison hex where it can take up a withdrawing unit, or, as a
// transport, makes for a hex near the capital. The first unit that moves, is swapped out or is
// disposed ends the loop.
int CpuGuardCapital(CZRKGameDoc& doc, CpuTurnState& state)
{
    // Cleared on entry; CpuFollowBaseLeft runs at the end only when an order was given.
    doc.m_dwCpuFlags &= ~kCpuFlagBaseLeft;
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr || !IsMapHex(c->nCapital)) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    std::array<UnitRef, kUnitSlots + 1> withdraw;
    CpuBuildWithdrawList(doc, state, false, withdraw);
    std::array<UnitRef, kUnitSlots + 1> list;
    if (BuildCandidateList(doc, kCandidateUnmoved, true, true, false, list) == 0) return 0;
    const HEXINDEX capital = c->nCapital;
    std::vector<int32_t>& hexes = state.hexes;
    int result = 0;
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        if (u == nullptr || !CpuReach(doc, state, *u)) continue;
        HEXINDEX goal = CpuFindGarrisonHex(doc, state, *u, withdraw, capital);
        if (IsMapHex(goal)) {
            UNITSTRUCT* holder = UnitAt(game, doc.m_dwHexUnit[goal]);
            // The goal is held by another own unit that may be moved. That unit is swapped out and
            // the carrier does not move this call. A swap that does nothing goes on to the next
            // candidate.
            if (holder != nullptr && holder != u && UnitCountryIndex(*holder) == c->nIndex &&
                !(holder->dwSupplyFlag & kCpuUnitKeepsSite)) {
                const int r = CpuSwapOut(doc, state, *holder);
                if (r < 0) return -1;
                if (r > 0) {
                    result = 1;
                    break;
                }
                continue;
            }
        } else {
            // Units within 3 of the capital, in the objective area, or flagged and still having a
            // redeploy hex stay where they are.
            const bool near = GetHexDistance(u->nHex, capital) <= 3;
            if (((u->dwOrder & kOrderRedeployed) && IsMapHex(CpuFindRedeployHex(doc, *u, withdraw))) ||
                OnList(state.objectiveArea, u->nHex) || near)
                continue;
            u->dwOrder &= ~kOrderRedeployed;
            // Refreshes doc.m_dwHexMove with this unit's reach, which the cost tests below read.
            if (!CpuReach(doc, state, *u)) continue;
            const int cls = ClassOf(*u);
            size_t n = 0;
            if (cls == kClassTransportTruck || cls == kClassAmphibiousVehicle ||
                cls == kClassTransportTrain) {
                const bool outside = !(doc.m_dwHexCpu[u->nHex] & kClaimHomeArea);
                // Ground transports take any hex within 3 of the capital that is not in the state
                // lists chosen by mask 1 | 2 | 8, when the capital has a route cost or the unit is
                // outside the home area. Otherwise they take the guard hexes and stay if already
                // on one.
                if (RouteCost(doc.m_dwHexMove[capital]) > 0 || outside) {
                    std::array<HEXINDEX, 38> rings;
                    const int count = GetHexesInRange(capital, 3, rings);
                    for (int i = 0; i < count; ++i) {
                        const HEXINDEX h = rings[static_cast<size_t>(i)];
                        if (IsMapHex(h) && !CpuIsHexListed(state, h, 1 | 2 | 8)) hexes[n++] = h;
                    }
                } else {
                    const std::span<HEXINDEX> out(hexes.data(), hexes.size());
                    n = static_cast<size_t>(CpuListGuardHexes(doc, *u, capital, out));
                    if (OnList({hexes.data(), n}, u->nHex)) continue;
                }
            } else if (IsTransportAircraftClass(cls) || cls == kClassFirstTransportShip ||
                       cls == kClassLastTransportShip) {
                const bool overLand = cls == kClassTransportAircraft || cls == kClassAirborneTransport;
                // Over-land air transports draw from hexList[1]; other transport aircraft and
                // ships draw from hexList[3]. One slot of hexes is kept free.
                const std::vector<HEXINDEX>& from = state.hexList[overLand ? 1 : 3];
                for (HEXINDEX h : from)
                    if (IsMapHex(h) && n + 1 < hexes.size()) hexes[n++] = h;
            } else {
                continue;
            }
            // A unit already on one of the hexes is flagged as redeployed and left.
            if (OnList({hexes.data(), n}, u->nHex)) {
                u->dwOrder |= kOrderRedeployed;
                continue;
            }
            HEXINDEX free = kNoHex, held = kNoHex;
            int freeCost = INT_MAX, heldCost = INT_MAX;
            // Finds the cheapest free hex and the cheapest occupied hex by route cost, random on
            // ties. Hexes with cost 0 or less are ignored.
            for (size_t i = 0; i < n; ++i) {
                const HEXINDEX h = hexes[i];
                const int cost = RouteCost(doc.m_dwHexMove[h]);
                if (cost <= 0) continue;
                const bool occupied = IsUnitRef(doc.m_dwHexUnit[h]);
                HEXINDEX& pick = occupied ? held : free;
                int& pickCost = occupied ? heldCost : freeCost;
                if (cost < pickCost || (cost == pickCost && (doc.Random().Rand() & 1))) {
                    pick = h;
                    pickCost = cost;
                }
            }
            // A free hex gives way to an occupied one when it costs more than a full move beyond
            // it. freeCost 12, heldCost 4 and nMove 6 give 12 > 10, so the held hex is used.
            if (IsMapHex(free) && IsMapHex(held) && freeCost > heldCost + u->nMove) free = kNoHex;
            if (IsMapHex(free)) {
                goal = free;
            } else if (IsMapHex(held)) {
                // An occupied hex within this turn's move is not entered; the unit is flagged and
                // left.
                if (heldCost <= u->nMove) {
                    u->dwOrder |= kOrderRedeployed;
                    continue;
                }
                goal = held;
            } else {
                continue;
            }
        }
        const int r = CpuMoveUnitToward(doc, state, *u, goal, {});
        if (r < 0) {
            // A unit whose move is refused goes when it may.
            UNITSTRUCT* w = doc.GetUnit(ref);
            // After a refused move the unit is disposed if it can still act, is disposable for its
            // country and may be disbanded. The dispose order's result decides between -1 and 1.
            if (w != nullptr && CanStillAct(*w) && IsUnitDisposable(*w, *c) && CheckUnitDisband(*w) == 0)
                return doc.ExecuteCpuAction(kCpuActDispose, *w, 0) < 0 ? -1 : 1;
            return -1;
        }
        if (r == kCpuMoveMoved || r == kCpuMoveDone) {
            result = 1;
            break;
        }
    }
    // Runs only after an order; its failure turns the result into -1.
    if (result > 0 && CpuFollowBaseLeft(doc, state) < 0) return -1;
    return result;
}

}  // namespace zrv
