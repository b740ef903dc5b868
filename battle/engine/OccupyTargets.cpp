/*
 * Chooses where the computer player sends a unit to occupy or end its move, and prepares the
 * candidate lists of its turn. PrepareCpuTurn runs first: it resets the cell marks and order
 * flags, finds the objective from the capital with a probe unit, and fills the objective and
 * capital candidate lists. ListOccupiableHexes and PickFewestTurnsHex rank occupiable hexes by the
 * turns needed to reach them. ChooseUnitDestination weighs the unit's own hex against candidates
 * picked from two reach maps, one with other units and one without, all scored by
 * ScoreHexForDestination. Side results go into unit.nCpuScore.
 */
#include "battle/engine/OccupyTargets.h"

#include <algorithm>
#include <array>
#include <vector>

#include "battle/engine/Construction.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {
namespace {

int SideOfCountry(const GAMEDATASTRUCT& state, int c)
{
    // A country outside the table gives -1, which matches no side.
    return (c >= 0 && c < kCountryCount) ? state.Country[c].nSide : -1;
}

bool IsOccupiableTerrain(MAPCELL cell)
{
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
    return t && IsOccupiable(*t);
}

bool Odd(const RandomDraw& draw)
{
    // Without a draw function every tie keeps the hex found first.
    return draw && (draw() & 1) != 0;
}

// Own target: a hex of the unit's own country, or one an enemy country holds.
bool IsOwnTarget(const UNITSTRUCT& unit, MAPCELL cell, std::span<const int32_t> enemyList)
{
    const int owner = CellOwner(cell);
    return owner >= 0 && (owner == UnitCountryIndex(unit) || OnList(enemyList, owner));
}

std::span<const HEXINDEX> UpToEnd(std::span<const HEXINDEX> list)
{
    // Stops at the first kNoHex; a list without one is taken whole.
    size_t n = 0;
    while (n < list.size() && list[n] != kNoHex) ++n;
    return list.first(n);
}

}  // namespace

int ListOccupiableHexes(int country, const GAMEDATASTRUCT& state, std::span<const MAPCELL, kHexCount> cells,
                        HexUnits unitMap, std::span<HEXINDEX> out)
{
    // An unknown country gets an empty list with its terminator.
    if (country < 0 || country >= kCountryCount) {
        if (!out.empty()) out[0] = kNoHex;
        return 0;
    }
    const int side = state.Country[country].nSide;
    const uint32_t blocked = GetSideCellMask(state.Country[country]);
    // One entry is held back for the kNoHex terminator; an empty span leaves room 0.
    const size_t room = out.empty() ? 0 : out.size() - 1;
    int found = 0;
    // The looser second pass runs only when the strict pass found nothing; it drops the
    // computer-mark and allied-unit checks.
    for (int pass = 0; pass < 2 && found == 0; ++pass) {
        const bool strict = pass == 0;
        for (HEXINDEX h = 0; h < kHexCount; ++h) {
            const MAPCELL cell = cells[h];
            if (cell & blocked) continue;
            if (strict && CellCpuMarked(cell)) continue;
            if (!IsOccupiableTerrain(cell)) continue;
            const int owner = CellOwner(cell);
            // Only unowned hexes and hexes of a country on the other side (side ^ 1) count; hexes
            // of the own side and of neutral countries are skipped.
            if (owner >= 0 && SideOfCountry(state, owner) != (side ^ 1)) continue;
            if (strict) {
                const UnitRef ref = unitMap[h];
                if (UnitAt(state, ref)) {
                    const int c = RefCountry(ref);
                    // A unit of another country on the same side holds the hex; units of this
                    // country do not.
                    if (c != country && state.Country[c].nSide == side) continue;
                }
            }
            // Hexes past the room are still counted, so the return may exceed the number written.
            if (static_cast<size_t>(found) < room) out[static_cast<size_t>(found)] = h;
            ++found;
        }
    }
    // The terminator goes right after the last hex written, at min(found, room).
    if (!out.empty()) out[std::min(static_cast<size_t>(found), room)] = kNoHex;
    return found;
}

int PickFewestTurnsHex(UNITSTRUCT& unit, const GAMEDATASTRUCT& state, std::span<const uint32_t, kHexCount> reach,
                       HexUnits unitMap, std::span<const HEXINDEX> hexList, bool bMode)
{
    // Left at -1 when no hex is picked; otherwise it takes the chosen hex, not a score.
    unit.nCpuScore = -1;
    // The reach map may belong to another unit; without movement points this
    // one reaches nothing.
    if (unit.nMove <= 0) return kNoTurnsHex;
    const int country = UnitCountryIndex(unit);
    int best = kNoTurnsHex;
    int bestTurns = 0, bestCost = 0;
    for (HEXINDEX h : UpToEnd(hexList)) {
        if (!IsMapHex(h) || !Reached(reach[h])) continue;
        const int c = ReachCost(reach[h]);
        // Cost 0 is the start hex itself, not a move.
        if (c <= 0) continue;
        const UnitRef ref = unitMap[h];
        const UNITSTRUCT* other = UnitAt(state, ref);
        // For a hex holding another unit of this country: without bMode it is kept only when that
        // unit cannot occupy or is below full strength; with bMode, only when that unit has not
        // acted.
        if (other && other != &unit && RefCountry(ref) == country) {
            bool keep;
            if (!bMode) {
                const ARMSSTRUCT* a = ArmsRecord(other->nArms);
                keep = !a || !CanOccupy(*a) || other->nStrength < a->nStrengthMax;
            } else {
                keep = !(other->dwFlag & kUnitActed);
            }
            if (!keep) continue;
        }
        // Ceiling division: cost 7 with 3 movement points gives 3 turns.
        const int turns = (c + unit.nMove - 1) / unit.nMove;
        // Fewest turns wins, and equal turns prefer the higher cost, which uses more of the last
        // turn. With move 3, costs 5 and 6 both take 2 turns, so cost 6 wins and the result is (2
        // << 16) | 6.
        if (best == kNoTurnsHex || turns < bestTurns || (turns == bestTurns && c > bestCost)) {
            bestTurns = turns;
            bestCost = c;
            best = (turns << 16) | c;
            unit.nCpuScore = h;
        }
    }
    return best;
}

int FindReachableOccupiableHex(UNITSTRUCT& unit, int country, const GAMEDATASTRUCT& state,
                               std::span<const MAPCELL, kHexCount> cells, HexWords grid, HexWords reach,
                               HexUnits unitMap, bool bCheckReach, bool bMode, const MoveRules& rules)
{
    // A unit not in use, a carried unit, or a unit whose type cannot occupy gets 0.
    if (!(unit.dwFlag & kUnitInUse) || (unit.dwFlag & kUnitCarried)) return 0;
    const ARMSSTRUCT* a = ArmsRecord(unit.nArms);
    if (!a || !CanOccupy(*a)) return 0;
    // One entry more than the map holds, for the terminator.
    std::vector<HEXINDEX> hexes(kHexCount + 1);
    if (ListOccupiableHexes(country, state, cells, unitMap, hexes) == 0) return 0;
    if (bCheckReach) {
        const int code = CheckUnitMove(unit, state, cells, grid, reach, rules);
        // Only a grid refusal stops here; codes 82 and 83 still leave a reach map to rank.
        if (code != 0 && code != kErrNoDestination && code != kErrNoNeighbourOpen) return 0;
    }
    const int result = PickFewestTurnsHex(unit, state, reach, unitMap, hexes, bMode);
    // 0 stands for none, so a found hex comes back as turns << 16 | cost.
    return result == kNoTurnsHex ? 0 : result;
}

void SortHexesByTurnsAndDistance(const UNITSTRUCT& unit, const GAMEDATASTRUCT& state,
                                 std::span<const uint32_t, kHexCount> reach, HexUnits unitMap, int count,
                                 std::span<HEXINDEX> hexList, bool bAddDistance)
{
    count = std::min<int>(count, static_cast<int>(hexList.size()));
    if (count < 2) return;
    // Allocates the scratch for this call; the other overload takes the caller's scratch.
    std::vector<std::pair<uint32_t, int32_t>> keyed(static_cast<size_t>(count));
    SortHexesByTurnsAndDistance(unit, state, reach, unitMap, count, hexList, bAddDistance, keyed);
}

void SortHexesByTurnsAndDistance(const UNITSTRUCT& unit, const GAMEDATASTRUCT& state,
                                 std::span<const uint32_t, kHexCount> reach, HexUnits unitMap, int count,
                                 std::span<HEXINDEX> hexList, bool bAddDistance,
                                 std::span<std::pair<uint32_t, int32_t>> scratch)
{
    count = std::min({count, static_cast<int>(hexList.size()), static_cast<int>(scratch.size())});
    if (count < 2) return;
    const HEXINDEX ref = GetUnitMapHex(state, unit);
    const int country = UnitCountryIndex(unit);
    const int side = UnitSideSlot(state, unit);
    // Under fog, units hidden from the unit's side are treated as absent.
    const bool fog = country >= 0 && (state.Country[country].dwFlag & kCountryFog);
    auto key = [&](HEXINDEX h) -> uint32_t {
        // An off-map entry gets the largest key and sorts last.
        if (!IsMapHex(h)) return 0xFFFFFFFFu;
        int cost;
        const UnitRef r = unitMap[h];
        const UNITSTRUCT* other = UnitAt(state, r);
        // Unreached hexes, except the unit's own, get the saturated cost.
        if (!Reached(reach[h]) && h != ref)
            cost = kCostSaturated;
        else if (other && RefCountry(r) != country && (!fog || !(other->dwFlag & HiddenFromSideBit(side))))
            cost = 16383;
        else
            cost = ReachCost(reach[h]);
        // Distance is 0 when the unit has no map hex.
        const int distance = IsMapHex(ref) ? GetHexDistance(ref, h) : 0;
        const uint32_t high = static_cast<uint32_t>(bAddDistance ? cost + distance : cost);
        // The high half holds the cost (plus the distance with bAddDistance), and the low half
        // holds the distance as the tie-break. Cost 4 at distance 2 with bAddDistance gives (6 <<
        // 16) | 2.
        return high << 16 | static_cast<uint32_t>(distance & 0xFFFF);
    };
    // Keys with the list position: equal keys keep their order without the
    // buffer a stable sort takes.
    const auto keyed = scratch.first(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) keyed[static_cast<size_t>(i)] = {key(hexList[static_cast<size_t>(i)]), i};
    std::sort(keyed.begin(), keyed.end());
    // The index field is reused to hold the hex before the write-back, so no second buffer is
    // needed.
    for (int i = 0; i < count; ++i) {
        const int32_t from = keyed[static_cast<size_t>(i)].second;
        keyed[static_cast<size_t>(i)].second = hexList[static_cast<size_t>(from)];
    }
    for (int i = 0; i < count; ++i) hexList[static_cast<size_t>(i)] = keyed[static_cast<size_t>(i)].second;
}

int ScoreHexForDestination(MAPCELL cell, int cost, int move, bool bOwnTarget)
{
    // The cost is clamped to 0..255 so that it fits the low byte.
    const int t = std::clamp(cost, 0, 255);
    // Beyond this turn's points the key is 0x60000000, plus 0x00100000 when the hex is not an own
    // target, with the cost in the low byte. Cost 9 with move 4 on an own target gives 0x60000009.
    // The pickers keep the lower key.
    if (move < t) return t | (bOwnTarget ? 0x60000000 : 0x60100000);
    int key;
    // Within reach this turn, the terrain picks the key: the listed terrains fall into four fixed
    // bands, and any other terrain gets 0x20000000 plus its cost.
    switch (CellTerrain(cell)) {
        case 1:
        case 80:
            key = 0x1000000;
            break;
        case 2:
        case 81:
            key = 0x3000000;
            break;
        case 3:
        case 5:
        case 67:
        case 82:
            key = 0x4000000;
            break;
        case 4:
        case 83:
            key = 0x2000000;
            break;
        default:
            key = 0x20000000 | t;
            break;
    }
    // Durability is added from bit 12 up, so on equal terrain the less durable hex scores lower.
    return key + (CellDurability(cell) << 12);
}

int AddObjectiveDistanceToScore(const UNITSTRUCT& unit, int country, HEXINDEX hex, int score,
                                const GAMEDATASTRUCT& state)
{
    // Applies only to units in the objective group and to keys with bit 0x40000000, which the
    // out-of-range keys of ScoreHexForDestination carry.
    if (!(unit.dwOrder & kOrderObjectiveGroup) || !(score & 0x40000000)) return score;
    if (country < 0 || country >= kCountryCount || !IsMapHex(hex)) return score;
    // The objective hex is the low half of dwCpuTarget, as PrepareCpuTurn stores it.
    const HEXINDEX objective = LowHalf(state.Country[country].dwCpuTarget);
    if (!IsMapHex(objective)) return score;
    // The distance is added to the low byte, capped at 255: a low byte of 10 plus distance 7 gives
    // 17.
    const int low = std::min(255, (score & 0xFF) + GetHexDistance(hex, objective));
    return (score & ~0xFF) | low;
}

int IsOwnCityThreatened(const UNITSTRUCT& unit, const GAMEDATASTRUCT& state,
                        std::span<const MAPCELL, kHexCount> cells, HexUnits unitMap,
                        std::span<const int32_t> enemyList)
{
    const HEXINDEX h = unit.nHex;
    if (!IsMapHex(h)) return 0;
    const MAPCELL cell = cells[h];
    // Only a hex that the unit's own country holds can be threatened.
    if (CellOwner(cell) != UnitCountryIndex(unit)) return 0;
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
    if (!t || !IsOwnCityThreatHex(*t)) return 0;
    for (HEXINDEX n : GetNeighbourSlots(h)) {
        if (n == kNoHex) continue;
        const UnitRef r = unitMap[n];
        const UNITSTRUCT* other = UnitAt(state, r);
        // A ground unit of a listed enemy on any neighbour is enough; units of other domains are
        // ignored.
        if (other && OnList(enemyList, RefCountry(r)) && IsGroundDomain(GetUnitDomain(*other))) return 1;
    }
    return 0;
}

int PickBestCandidateHex(UNITSTRUCT& unit, std::span<const HEXINDEX> list, const DestinationContext& ctx,
                         std::span<const uint32_t, kHexCount> reach, bool bKeepFirst)
{
    const int country = UnitCountryIndex(unit);
    // A unit without a country gets side -1.
    const int side = country >= 0 ? ctx.state.Country[country].nSide : -1;
    int bestHex = -1, bestKey = 0;
    auto consider = [&](HEXINDEX h) {
        const MAPCELL cell = ctx.cells[h];
        int key = ScoreHexForDestination(cell, ReachCost(reach[h]), unit.nMove, IsOwnTarget(unit, cell, ctx.enemyList));
        key = AddObjectiveDistanceToScore(unit, country, h, key, ctx.state);
        // The lower key wins; on a tie the later hex replaces the earlier one only when the draw
        // comes out odd.
        if (bestHex < 0 || key < bestKey || (key == bestKey && Odd(ctx.draw))) {
            bestHex = h;
            bestKey = key;
        }
    };
    list = UpToEnd(list);
    for (HEXINDEX h : list) {
        // Claimed hexes are skipped, and so are unreached hexes and those flagged with an enemy.
        if (!IsMapHex(h) || (ctx.claims[h] & kClaimTaken)) continue;
        if (reach[h] & (kReachNotReached | kReachEnemy)) continue;
        const UnitRef r = ctx.unitMap[h];
        const UNITSTRUCT* other = UnitAt(ctx.state, r);
        // A hex held by another country's unit on the same side is left to that unit.
        if (other && RefCountry(r) != country && ctx.state.Country[RefCountry(r)].nSide == side) continue;
        consider(h);
    }
    // The fallback pass takes any reached hex on the list, ignoring claims, enemies and allies; it
    // is skipped when the caller keeps its own first hex.
    if (bestHex < 0 && !bKeepFirst) {
        for (HEXINDEX h : list) {
            if (IsMapHex(h) && Reached(reach[h])) consider(h);
        }
    }
    // The winning key is left on the unit for the caller; when nothing is picked, nCpuScore is
    // untouched.
    if (bestHex >= 0) unit.nCpuScore = bestKey;
    return bestHex;
}

int PickDestinationAmongOwnUnits(UNITSTRUCT& unit, std::span<const HEXINDEX> list, const DestinationContext& ctx,
                                 std::span<const uint32_t, kHexCount> reach)
{
    const int country = UnitCountryIndex(unit);
    int bestHex = -1, bestKey = 0;
    for (HEXINDEX h : UpToEnd(list)) {
        if (!IsMapHex(h) || !Reached(reach[h])) continue;
        const int cost = ReachCost(reach[h]);
        // Only hexes reachable with this turn's points count, and never the start hex.
        if (cost < 1 || cost > unit.nMove) continue;
        const UnitRef r = ctx.unitMap[h];
        const UNITSTRUCT* other = UnitAt(ctx.state, r);
        if (!other || other == &unit || RefCountry(r) != country) continue;
        // Units that have acted, or that are marked to keep their site, are not joined.
        if ((other->dwFlag & kUnitActed) || (other->dwSupplyFlag & kCpuUnitKeepsSite)) continue;
        const MAPCELL cell = ctx.cells[h];
        const int key = ScoreHexForDestination(cell, cost, unit.nMove, IsOwnTarget(unit, cell, ctx.enemyList));
        if (bestHex < 0 || key < bestKey || (key == bestKey && Odd(ctx.draw))) {
            bestHex = h;
            bestKey = key;
        }
    }
    if (bestHex >= 0) unit.nCpuScore = bestKey;
    return bestHex;
}

int ChooseUnitDestination(UNITSTRUCT& unit, std::span<const HEXINDEX> candidates, const DestinationContext& ctx,
                          bool bOwnUnits)
{
    // Without an occupation rule no hex is acceptable as it stands, but the
    // unit may still move.
    const int occupy = ctx.rules.occupyTest ? ctx.rules.occupyTest(unit, ctx.state, ctx.cells) : 1;
    // -1 from the occupation rule means the unit may occupy nothing, so no destination is chosen.
    if (occupy == -1) return -1;

    std::vector<uint32_t> wideGrid, wideReach;
    uint32_t* gridWords = ctx.wideGrid.data();
    uint32_t* reachWords = ctx.wideReach.data();
    // The context's buffers are used when they are big enough; otherwise local vectors serve this
    // call.
    if (ctx.wideGrid.size() < kHexCount || ctx.wideReach.size() < kHexCount) {
        wideGrid.resize(kHexCount);
        wideReach.resize(kHexCount);
        gridWords = wideGrid.data();
        reachWords = wideReach.data();
    }
    std::span<uint32_t, kHexCount> wg(gridWords, kHexCount), wr(reachWords, kHexCount);
    MoveAreaOptions noUnits;
    noUnits.bNoUnits = true;
    // The wider area ignores other units, so hexes beyond blocking units show up; it only steers
    // the choice.
    const bool wideOk = CheckUnitMove(unit, ctx.state, ctx.cells, wg, wr, ctx.rules, noUnits) == 0;

    if (bOwnUnits && wideOk) {
        const int pick = PickDestinationAmongOwnUnits(unit, candidates, ctx, wr);
        // The flag tells the caller that the pick joins an own unit.
        if (pick >= 0) return pick | kDestAmongOwnUnits;
    }

    const HEXINDEX own = GetUnitMapHex(ctx.state, unit);
    // The own hex is the baseline only when the rule returned 0, never for the 1 given when there
    // is no rule.
    const bool ownOk = occupy == 0 && IsMapHex(own);
    int first = -1, firstKey = 0;
    if (ownOk) {
        const MAPCELL cell = ctx.cells[own];
        first = own;
        // The own hex is scored at cost 0, so it counts as within reach.
        firstKey = ScoreHexForDestination(cell, 0, unit.nMove, IsOwnTarget(unit, cell, ctx.enemyList));
        unit.nCpuScore = firstKey;
    }

    // When the real move check fails, 82 included, the answer is the baseline, or -1 without one.
    if (CheckUnitMove(unit, ctx.state, ctx.cells, ctx.grid, ctx.reach, ctx.rules) != 0) return first;

    // ownOk is passed as bKeepFirst: with an acceptable own hex, no fallback over claimed or enemy
    // hexes is tried.
    int chosen = PickBestCandidateHex(unit, candidates, ctx, ctx.reach, ownOk);
    int chosenKey = chosen >= 0 ? unit.nCpuScore : 0;
    if (wideOk) {
        const int wide = PickBestCandidateHex(unit, candidates, ctx, wr, ownOk);
        const int wideKey = wide >= 0 ? unit.nCpuScore : 0;
        // The wide pick replaces the real one when the real pick found nothing, or when its
        // low-byte cost exceeds the wide pick's by more than 3 * nMove. With nMove 4, costs 30
        // against 15 differ by 15, which is over 12, so the wide pick is taken.
        if (wide >= 0 && (chosen < 0 || (chosenKey & 0xFF) - (wideKey & 0xFF) > 3 * unit.nMove)) {
            chosen = wide | kDestWiderArea;
            chosenKey = wideKey | kDestWiderArea;
        }
    }
    // The own hex wins ties and is kept unless a candidate scores strictly lower.
    if (first >= 0 && (chosen < 0 || chosenKey >= firstKey)) {
        unit.nCpuScore = firstKey;
        return first;
    }
    if (chosen < 0) return -1;
    unit.nCpuScore = chosenKey;
    return chosen;
}

void ClearUnitFlag4(GAMEDATASTRUCT& state)
{
    for (COUNTRYSTRUCT& c : state.Country) {
        for (UNITSTRUCT& u : c.Unit) {
            // Clears kUnitFiredAa on every in-use unit of every country.
            if (u.dwFlag & kUnitInUse) u.dwFlag &= ~kUnitFiredAa;
        }
    }
}

}  // namespace zrv

namespace zrv {

namespace {

// The radius of the candidate rings round the objective and the capital.
constexpr int kObjectiveRadius = 5;

// A list of candidates round a centre: the ring list, then the filter per kind.
void FillKinds(int country, HEXINDEX centre, std::span<const int> kinds, const CpuTurnSetupRules& rules,
               std::span<uint32_t, kHexCount> scratch, std::vector<HEXINDEX> (&byKind)[4],
               std::vector<HEXINDEX>& appended)
{
    if (!rules.filterCandidateHexes || !IsMapHex(centre)) return;
    // One entry more than the ring holds, for its terminator.
    std::array<HEXINDEX, GetHexCountInRadius(kObjectiveRadius) + 1> ring;
    const int n = GetHexesInRange(centre, kObjectiveRadius, ring);
    // The mark array holds the ring list as the filter's scratch, as the view
    // expects to re-mark after a computer phase.
    for (int i = 0; i <= n; ++i) scratch[static_cast<size_t>(i)] = static_cast<uint32_t>(ring[static_cast<size_t>(i)]);
    for (int kind : kinds) {
        std::vector<HEXINDEX>& out = byKind[kind];
        // out is sized to the ring, so the filter may return every hex of it.
        out.assign(ring.size(), kNoHex);
        // The filter's count is clamped to 0..size-1, so a wrong count cannot overrun the list.
        const int found = std::clamp(rules.filterCandidateHexes(country, kind, ring, out), 0,
                                     static_cast<int>(out.size()) - 1);
        out.resize(static_cast<size_t>(found));
        // Kinds are appended in the order given, so the combined list runs kind by kind.
        appended.insert(appended.end(), out.begin(), out.end());
    }
}

// Copies a list into a fixed document list, cut to its capacity, with -1.
void CopyBounded(const std::vector<HEXINDEX>& list, std::span<int32_t> out)
{
    // out needs at least one entry; n stops at size-1 to leave room for the terminator.
    const size_t n = std::min(list.size(), out.size() - 1);
    std::copy_n(list.begin(), n, out.begin());
    out[n] = kNoHex;
}

}  // namespace

void CZRKGameDoc::ClearUnitFlag4()
{
    zrv::ClearUnitFlag4(m_GameData);
}

void CZRKGameDoc::ResetCpuTurnScores()
{
    std::fill(std::begin(m_nCpuCaptureScore), std::end(m_nCpuCaptureScore), 0);
    std::fill(std::begin(m_nCpuIncome), std::end(m_nCpuIncome), 0);
    // The capital guard resets to kNoDistance, not 0.
    std::fill(std::begin(m_nCpuCapitalGuard), std::end(m_nCpuCapitalGuard), kNoDistance);
}

CpuTurnAreas PrepareCpuTurn(CZRKGameDoc& doc, const CpuTurnSetupRules& rules)
{
    // Convenience overload that returns fresh areas.
    CpuTurnAreas areas;
    PrepareCpuTurn(doc, rules, areas);
    return areas;
}

void PrepareCpuTurn(CZRKGameDoc& doc, const CpuTurnSetupRules& rules, CpuTurnAreas& areas)
{
    // Emptied, not replaced: the lists keep their room from turn to turn.
    for (auto& list : areas.objectiveByKind) list.clear();
    for (auto& list : areas.capitalByKind) list.clear();
    areas.objectiveList.clear();
    areas.capitalList.clear();
    GAMEDATASTRUCT& state = doc.m_GameData;
    const int country = state.nCurCountry;
    // Without a valid current country the lists stay empty and the document is not touched.
    if (country < 0 || country >= kCountryCount) return;
    COUNTRYSTRUCT& own = state.Country[country];
    const int side = own.nSide;

    std::fill(std::begin(doc.m_dwHexCpu), std::end(doc.m_dwHexCpu), 0u);
    if (rules.storeScores) rules.storeScores(own);
    // Every cell's computer mark is cleared before the allies' destinations are marked below.
    for (MAPCELL& c : doc.m_dwHexCell) c = WithCpuMark(c, false);
    ListEnemyCountries(state, country, doc.m_CpuWork.nEnemy);
    const std::span<const int32_t> enemies(doc.m_CpuWork.nEnemy);

    // Hexes allies have set out for are left to them.
    for (int c = 0; c < kCountryCount; ++c) {
        const COUNTRYSTRUCT& other = state.Country[c];
        if (c == country || !(other.dwFlag & kCountryPresent) || other.nSide != side) continue;
        for (const UNITSTRUCT& u : other.Unit) {
            // An ally's march hex under the destination-near order gets the computer mark, which
            // the strict pass of ListOccupiableHexes skips.
            if ((u.dwFlag & kUnitInUse) && (u.dwOrder & kOrderDestinationNear) && IsMapHex(u.nMarchHex))
                doc.m_dwHexCell[u.nMarchHex] = WithCpuMark(doc.m_dwHexCell[u.nMarchHex], true);
        }
    }
    for (UNITSTRUCT& u : own.Unit) {
        if (!(u.dwFlag & kUnitInUse)) continue;
        // The unit's own destination order and march hex are reset for this turn.
        u.dwOrder &= ~kOrderDestinationNear;
        u.nMarchHex = kNoHex;
        if ((u.dwFlag & kUnitCarried) || !IsMapHex(u.nHex)) continue;
        const MAPCELL cell = doc.m_dwHexCell[u.nHex];
        const int owner = CellOwner(cell);
        // A unit on occupiable terrain that no enemy holds is flagged as on a base.
        if (IsOccupiableTerrain(cell) && (owner < 0 || !OnList(enemies, owner)))
            u.dwSupplyFlag |= kCpuUnitOnBase;
    }

    // The objective. Without a capital there is no probe to search from.
    const HEXINDEX capital = own.nCapital;
    int32_t objective = -1;
    bool fallback = false;
    // The probe is an in-use land unit at the capital, with its type's full move and fuel.
    if (IsMapHex(capital)) {
        UNITSTRUCT probe{};
        probe.dwFlag = kUnitInUse;
        probe.nArms = Lib().g_nLandUnit;
        probe.nHex = capital;
        probe.refSelf = MakeUnitRef(country, kUnitSlots);  // no slot: never found on the map
        probe.dwCargo = MakeCargo(kNoCarrier, 0);
        probe.dwHexCell = doc.m_dwHexCell[capital];
        if (const ARMSSTRUCT* a = ArmsRecord(probe.nArms)) {
            probe.nMove = a->nMovePoint;
            probe.nFuel = a->nFuelMax;
        }
        (void)ComputeMoveArea(probe, state, doc.m_dwHexCell, doc.m_dwHexWork1, doc.m_dwHexMove, {}, doc.m_MoveRules);
        // The capital search rule is asked in mode 0 first.
        if (rules.capitalSearch) objective = rules.capitalSearch(&probe, 0);
        if (objective < 0) {
            // Starts above any kept cost, so the first reached enemy hex is taken.
            int best = kCostSaturated + 1;
            for (HEXINDEX h = 0; h < kHexCount; ++h) {
                const uint32_t w = doc.m_dwHexMove[h];
                const int owner = CellOwner(doc.m_dwHexCell[h]);
                if (!Reached(w) || owner < 0 || !OnList(enemies, owner)) continue;
                if (ReachCost(w) < best) {
                    best = ReachCost(w);
                    // The owner country goes in the high half and the hex in the low half; the
                    // strict < keeps the lower hex on equal cost.
                    objective = owner << 16 | h;
                }
            }
        }
        if (objective < 0 && rules.capitalSearch) {
            // The mode-1 answer is marked as the fallback.
            objective = rules.capitalSearch(&probe, 1);
            fallback = true;
        }
    } else if (rules.capitalSearch) {
        // Without a capital there is no probe, so the rule gets null.
        objective = rules.capitalSearch(nullptr, 1);
        fallback = true;
    }
    // The fallback flag is stored beside the objective.
    own.dwCpuTarget = static_cast<uint32_t>(objective) | (fallback ? kObjectiveFallback : 0u);

    // m_dwHexMark serves as the rings' scratch.
    std::span<uint32_t, kHexCount> scratch(doc.m_dwHexMark);
    if (objective >= 0) {
        // The objective ring takes kinds 0, 1 and 3; the capital ring adds kind 2, in the order
        // listed.
        static constexpr int kObjectiveKinds[] = {0, 1, 3};
        FillKinds(country, LowHalf(static_cast<uint32_t>(objective)), kObjectiveKinds, rules, scratch,
                  areas.objectiveByKind, areas.objectiveList);
    }
    if (IsMapHex(capital)) {
        static constexpr int kCapitalKinds[] = {0, 2, 1, 3};
        FillKinds(country, capital, kCapitalKinds, rules, scratch, areas.capitalByKind, areas.capitalList);
    }
    // Document list 0 gets the objective candidates and list 1 the capital candidates.
    CopyBounded(areas.objectiveList, doc.m_CpuWork.nHexList[0]);
    CopyBounded(areas.capitalList, doc.m_CpuWork.nHexList[1]);
}

}  // namespace zrv
