/*
 * Works out the computer country's view of the capitals: the enemy capital a unit heads for,
 * scratch land-unit areas from a hex, the home-area marks, scouting toward the objective and a
 * ship's approach hex. CpuCapitalLandCheck, CpuMarkHomeArea, CpuCanScout and
 * CpuFindNavalApproachHex all write their area into state.approach, so each call replaces the last
 * result. CpuMarkHomeArea and CpuScoutObjective also overwrite doc.m_dwHexMove. CpuMarkHomeArea
 * clears and rewrites claim bits 27 and 26 in doc.m_dwHexCpu, and sets kCpuUnitReachesBase in the
 * supply flag of each unit that can occupy and reaches a base.
 */
#include "battle/cpu/CpuCapitals.h"

#include <algorithm>
#include <array>
#include <climits>

#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/cpu/CpuWithdrawal.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/Sight.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "battle/engine/Weather.h"
#include "foundation/DataLibrary.h"

namespace zrv {

// A capital the cost map reaches is preferred; only when none is found does any=true admit the
// rest. CpuMarkHomeArea reads the capital's hex from the low 16 bits of the result.
int32_t FindEnemyCapitalForUnit(CZRKGameDoc& doc, const UNITSTRUCT& unit, std::span<const uint32_t, kHexCount> cost)
{
    CapitalSearch how{cost};
    const int32_t reachable = FindNearestEnemyCapital(doc.m_GameData, unit, how);
    if (reachable >= 0) return reachable;
    how.any = true;
    return FindNearestEnemyCapital(doc.m_GameData, unit, how);
}

int CpuLandMoveArea(CZRKGameDoc& doc, CpuTurnState& state, int type, HEXINDEX start, const COUNTRYSTRUCT& country,
                    std::span<uint32_t, kHexCount> out)
{
    // Filled first so that an off-map start or a refused area leaves every hex unreached.
    std::fill(out.begin(), out.end(), kReachNotReached);
    if (!IsMapHex(start)) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    // A scratch record: no slot, so no serial; it never enters a map.
    UNITSTRUCT scratch;
    COUNTRYSTRUCT& owner = game.Country[static_cast<size_t>(country.nIndex)];
    // Slot -1 gives the scratch record no place in the country; type 0 selects the library's land
    // unit.
    InitUnitRecord(&owner, scratch, -1, start, type != 0 ? type : Lib().g_nLandUnit, 0, &game, {});
    scratch.dwFlag &= ~kUnitActed;
    MoveAreaOptions options;
    options.startHex = start;
    // With bNoUnits set, the area is built as if no units stood in the way.
    options.bNoUnits = true;
    return ComputeMoveArea(scratch, game, doc.m_dwHexCell, HexWords(state.grid.data(), kHexCount), out, options,
                           doc.m_MoveRules) == 0
               ? 1
               : 0;
}

// Uses state.approach as the area buffer and overwrites what it held; a refused area returns 1,
// the same as finding an enemy capital.
int CpuCapitalLandCheck(CZRKGameDoc& doc, CpuTurnState& state, const COUNTRYSTRUCT& country)
{
    const std::span<uint32_t, kHexCount> area(state.approach.data(), kHexCount);
    if (!CpuLandMoveArea(doc, state, 0, country.nCapital, country, area)) return 1;
    // A minimal land-unit probe at the capital, in slot 0 of the country and carried by nothing,
    // for the capital search.
    UNITSTRUCT scratch{};
    scratch.dwFlag = kUnitInUse;
    scratch.nArms = Lib().g_nLandUnit;
    scratch.nHex = country.nCapital;
    scratch.refSelf = MakeUnitRef(country.nIndex, 0);
    scratch.dwCargo = MakeCargo(kNoCarrier, 0);
    CapitalSearch how{area};
    return FindNearestEnemyCapital(doc.m_GameData, scratch, how) >= 0 ? 1 : 0;
}

int CpuMarkHomeArea(CZRKGameDoc& doc, CpuTurnState& state)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    // Any threat kept in state is dropped before the claim map is rewritten.
    state.ForgetThreat();
    // Both home bits are cleared on every hex, so only this call's marks remain.
    for (uint32_t& w : doc.m_dwHexCpu) w &= ~(kClaimHomeArea | kClaimHomeCity);
    const std::span<uint32_t, kHexCount> home(state.approach.data(), kHexCount);
    const std::span<uint32_t, kHexCount> away(doc.m_dwHexWork1);
    if (CpuLandMoveArea(doc, state, 0, c->nCapital, *c, home)) {
        // The area the enemy covers sooner is not home.
        UNITSTRUCT probe{};
        probe.dwFlag = kUnitInUse;
        probe.nArms = Lib().g_nLandUnit;
        probe.nHex = c->nCapital;
        probe.refSelf = MakeUnitRef(c->nIndex, 0);
        probe.dwCargo = MakeCargo(kNoCarrier, 0);
        const int32_t enemy = FindEnemyCapitalForUnit(doc, probe, home);
        // With no enemy capital, or no area from it, away stays all unreached, and every hex home
        // reaches becomes home.
        if (enemy < 0 || !CpuLandMoveArea(doc, state, 0, static_cast<HEXINDEX>(enemy & 0xFFFF), *c, away))
            std::fill(away.begin(), away.end(), kReachNotReached);
        const bool noObjective = !IsMapHex(CpuObjective(*c));
        for (HEXINDEX h = 0; h < kHexCount; ++h) {
            const uint32_t w = home[static_cast<size_t>(h)];
            // The capital counts as home even when its own area word is not marked reached.
            if (!Reached(w) && h != c->nCapital) continue;
            const uint32_t e = away[static_cast<size_t>(h)];
            // Ties stay home: home cost 6 against enemy cost 4 is dropped, while home cost 6
            // against enemy cost 6 is kept.
            if (Reached(e) && ReachCost(e) < ReachCost(w)) continue;
            doc.m_dwHexCpu[h] |= kClaimHomeArea;
            const int terrain = CellTerrain(doc.m_dwHexCell[h]);
            // Terrain 5 and 67 take the city bit only while the country has no objective.
            if (noObjective && (terrain == 5 || terrain == 67)) doc.m_dwHexCpu[h] |= kClaimHomeCity;
        }
    }
    MarkClass26UnitsOnFlaggedHexes(game, c->nIndex);
    // When the withdrawal marks return 0, the base scan is skipped.
    if (CpuMarkWithdrawals(doc, state) == 0) return 0;
    std::vector<HEXINDEX>& bases = state.baseHexes;
    // One spare entry beyond the hex count; the count actually used is clamped to kHexCount.
    bases.resize(kHexCount + 1);
    const int n = std::min(ListBaseHexes(c->nIndex, game, doc.m_dwHexCell, doc.m_dwHexUnit, bases), kHexCount);
    if (n <= 0) return 0;
    for (UNITSTRUCT& u : c->Unit) {
        const ARMSSTRUCT* a = UnitArms(u);
        if (!CanStillAct(u) || a == nullptr || !CanOccupy(*a)) continue;
        // Each unit's area overwrites doc.m_dwHexMove; a unit refused its area stays unmarked.
        if (ComputeMoveArea(u, game, doc.m_dwHexCell, HexWords(state.grid.data(), kHexCount),
                            HexWords(doc.m_dwHexMove), {}, doc.m_MoveRules) != 0)
            continue;
        for (int i = 0; i < n; ++i) {
            if (Reached(doc.m_dwHexMove[bases[static_cast<size_t>(i)]])) {
                u.dwSupplyFlag |= kCpuUnitReachesBase;
                break;
            }
        }
    }
    return 0;
}

// Builds the unit's area from the objective with the approach grid. An enemy within that area at a
// cost below the unit's sight stops scouting: with sight 3, cost 2 refuses but cost 3 does not.
int CpuCanScout(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    if (c == nullptr) return 0;
    const HEXINDEX objective = CpuObjective(*c);
    if (!IsMapHex(objective)) return 0;
    MoveAreaOptions options;
    options.startHex = objective;
    const std::span<uint32_t, kHexCount> area(state.approach.data(), kHexCount);
    if (ComputeMoveArea(unit, game, doc.m_dwHexCell, HexWords(state.approachGrid.data(), kHexCount), area, options,
                        doc.m_MoveRules) != 0)
        return 0;
    const int sight = GetSightRange(unit, GetWeatherEffect(game));
    const int side = c->nSide;
    for (const COUNTRYSTRUCT& other : game.Country) {
        // side ^ 1 takes the other side as the country's side with its lowest bit flipped.
        if (!(other.dwFlag & kCountryPresent) || other.nSide != (side ^ 1)) continue;
        for (const UNITSTRUCT& e : other.Unit) {
            if (!(e.dwFlag & kUnitInUse) || !IsMapHex(e.nHex)) continue;
            // A unit the side sees, or senses by radar or sonar.
            if (e.dwFlag & HiddenFromSideBit(side)) continue;
            const uint32_t w = area[static_cast<size_t>(e.nHex)];
            if (Reached(w) && ReachCost(w) < sight) return 0;
        }
    }
    return 1;
}

// Moves at most one candidate: 1 when it moved or finished its move, -1 on failure, 0 otherwise.
int CpuScoutObjective(CZRKGameDoc& doc, CpuTurnState& state)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const HEXINDEX objective = CpuObjective(*c);
    if (!IsMapHex(objective)) return 0;
    const int weather = GetWeatherEffect(game);
    int best = INT_MAX;
    for (const COUNTRYSTRUCT& other : game.Country) {
        if (!(other.dwFlag & kCountryPresent) || other.nSide != c->nSide) continue;
        for (const UNITSTRUCT& u : other.Unit) {
            if (!(u.dwFlag & kUnitInUse) || (u.dwFlag & kUnitCarried) || !IsMapHex(u.nHex)) continue;
            // best is the smallest distance minus sight over the side's uncarried units on the
            // map; e.g. distance 8 with sight 5 gives 3. A best below 1 means some unit already
            // has the objective within sight.
            best = std::min(best, GetHexDistance(u.nHex, objective) - GetSightRange(u, weather));
        }
    }
    if (best < 1) return 0;
    std::array<UnitRef, kUnitSlots + 1> list;
    if (BuildCandidateList(doc, kCandidateScouts, true, false, false, list) == 0) return 0;
    const int side = c->nSide;
    // The side's bit in the search map; a side outside kSideSlots uses no bit, so no hex on a
    // route matches.
    const uint32_t blind = side >= 0 && side < kSideSlots ? 1u << side : 0u;
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        if (u == nullptr || !CpuCanScout(doc, state, *u)) continue;
        if (IsGroundDomainUnit(*u) && OnList(state.TargetList(), u->nHex)) continue;
        // The route toward the objective over the unit's whole area.
        if (ComputeMoveArea(*u, game, doc.m_dwHexCell, HexWords(state.grid.data(), kHexCount),
                            HexWords(doc.m_dwHexMove), {}, doc.m_MoveRules) != 0)
            continue;
        const std::span<HEXINDEX> route(state.route.data(), state.route.size());
        const int n = BuildRouteToHex(*u, u->nHex, objective, state.grid, doc.m_dwHexMove, route);
        // firstBlind is the first route index whose search word carries the side's bit. The scout
        // hex lies two steps before it, e.g. index 5 gives route[3], so an index below 2 skips the
        // unit.
        int firstBlind = -1;
        for (int i = 0; i < n; ++i) {
            if (doc.m_dwHexSearch[route[static_cast<size_t>(i)]] & blind) {
                firstBlind = i;
                break;
            }
        }
        if (firstBlind < 2) continue;
        const HEXINDEX scout = route[static_cast<size_t>(firstBlind - 2)];
        if (IsUnitRef(doc.m_dwHexUnit[scout])) continue;
        // The scout hex must bring the objective nearer within sight than best does.
        if (GetHexDistance(scout, objective) - GetSightRange(*u, weather) >= best) continue;
        if (!CpuReach(doc, state, *u)) continue;
        CpuMarkEnemyReach(*u, game, doc.m_dwHexMove);
        const int r = CpuMoveUnitToward(doc, state, *u, scout, CpuMoveFlags{.bIncludeTarget = true});
        if (r < 0) return -1;
        if (r == kCpuMoveMoved || r == kCpuMoveDone) return 1;
    }
    return 0;
}

// Returns kNoHex when the target is already routed.
HEXINDEX CpuFindNavalApproachHex(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit, HEXINDEX target)
{
    if (!IsMapHex(target)) return kNoHex;
    const uint32_t tw = doc.m_dwHexMove[target];
    if (Routed(tw)) return kNoHex;
    HEXINDEX nearest = kNoHex;
    int bestDistance = INT_MAX;
    // The routed hex nearest the target by hex distance; ties keep the lowest index.
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        const uint32_t w = doc.m_dwHexMove[h];
        if (!Routed(w)) continue;
        const int d = GetHexDistance(h, target);
        if (d < bestDistance) {
            bestDistance = d;
            nearest = h;
        }
    }
    if (!IsMapHex(nearest)) return kNoHex;
    MoveAreaOptions options;
    options.startHex = nearest;
    const std::span<uint32_t, kHexCount> approach(state.approach.data(), kHexCount);
    // The unit's area is expanded again from that hex into state.approach.
    ExpandMoveArea(unit, doc.m_GameData, doc.m_dwHexCell, HexWords(state.grid.data(), kHexCount), approach, options,
                   doc.m_MoveRules);
    HEXINDEX best = kNoHex;
    int bestCost = INT_MAX;
    // The cheapest reached hex of the expanded area that the move map allows as a destination;
    // ties keep the lowest index.
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        if (doc.m_dwHexMove[h] & kReachNotDestination) continue;
        const uint32_t a = approach[static_cast<size_t>(h)];
        if (!Reached(a)) continue;
        const int cost = ReachCost(a);
        if (cost < bestCost) {
            bestCost = cost;
            best = h;
        }
    }
    return best;
}

}  // namespace zrv
