/*
 * Decides, for the computer player, where carriers go and where their cargo gets off.
 * CpuRunTransports walks the candidate carriers and hands each to CpuTransportUnit until one gives
 * an order. CpuTransportUnit tries to unload at once; otherwise it asks
 * CpuFindTransportDestination for a hex, moves toward it (switching to CpuFindSaferHex when the
 * route step is under enemy fire), and then unloads or ends the unit's action. All these functions
 * share the marks in doc.m_dwHexMove: the reach has to be computed first, then CpuMarkUnloadHexes
 * adds kReachUnloadHex, which CpuFindLandingHex and CpuFindShoreHex read before adding
 * kReachLandingHex. state.landCost and state.approachGrid serve as scratch grids that each of
 * these calls overwrites.
 */
#include "battle/cpu/CpuTransport.h"

#include <algorithm>
#include <array>
#include <climits>

#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuPlayer.h"
#include "battle/cpu/CpuUnitOrders.h"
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


// Fills out with the cargo that ListCarriedUnits finds among the carrier's country's units and
// caps the count at out's size. A carrier without a country gives 0.
int ListCargo(CZRKGameDoc& doc, const UNITSTRUCT& carrier, std::span<UNITSTRUCT*> out)
{
    const COUNTRYSTRUCT* c = UnitCountry(doc.m_GameData, carrier);
    if (c == nullptr) return 0;
    std::span<UNITSTRUCT> units = doc.m_GameData.Country[static_cast<size_t>(c->nIndex)].Unit;
    return std::min(ListCarriedUnits(units, carrier, out), static_cast<int>(out.size()));
}

// Searches over the reach in doc.m_dwHexMove, so the result depends on the reach computed last. A
// negative result means no capital was found.
int32_t NearestEnemyCapital(CZRKGameDoc& doc, const UNITSTRUCT& unit, bool any)
{
    CapitalSearch how{doc.m_dwHexMove};
    how.any = any;
    return FindNearestEnemyCapital(doc.m_GameData, unit, how);
}

}  // namespace

// Lower ratings are better. The terms are weighted so that one unit of a higher term outweighs the
// most the lower terms can add: distance stays below 0x10000, six blind neighbours add 0x60000 <
// 0x100000, and six enemy units add 0x600000 < 0x1000000. For example, distance 3 with two blind
// neighbours and one enemy-owned neighbour rates 0x1020003.
int32_t CpuRateUnloadHex(CZRKGameDoc& doc, HEXINDEX hex, const UNITSTRUCT& cargo, HEXINDEX goal, bool strict)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    int32_t rating = IsMapHex(goal) ? GetHexDistance(hex, goal) : 0;
    const int side = UnitSideSlot(game, cargo);
    const int enemySide = GetEnemySide(game, cargo);
    // An out-of-range side slot gives bit 0, so no neighbour counts as blind.
    const uint32_t sideBit = side >= 0 && side < kSideSlots ? 1u << side : 0u;
    for (int dir = 0; dir < kHexDirections; ++dir) {
        const HEXINDEX n = GetNeighbour(hex, dir);
        if (!IsMapHex(n)) continue;
        // A set bit in m_dwHexSearch marks a hex the side cannot see.
        const bool blind = (doc.m_dwHexSearch[n] & sideBit) != 0;
        if (blind) rating += 0x10000;
        if (!strict) continue;
        // Enemy units count only on hexes the side can see.
        if (!blind) {
            const UNITSTRUCT* other = UnitAt(game, doc.m_dwHexUnit[n]);
            if (other != nullptr && UnitSideSlot(game, *other) == enemySide) rating += 0x100000;
        }
        const COUNTRYSTRUCT* owner = CellOwnerCountry(game, doc.m_dwHexCell[n]);
        if (owner != nullptr && owner->nSide == enemySide) rating += 0x1000000;
    }
    return rating;
}

// ORs kReachUnloadHex into every routed hex from which the carrier could put any of its cargo
// ashore. It returns the carrier's own hex when unloading works there, and 0 otherwise.
HEXINDEX CpuMarkUnloadHexes(CZRKGameDoc& doc, UNITSTRUCT& carrier)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    std::array<UNITSTRUCT*, kUnitSlots> cargo{};
    const int n = ListCargo(doc, carrier, cargo);
    const std::span<const UNITSTRUCT* const> list(cargo.data(), static_cast<size_t>(n));
    // A naval carrier with no enemy capital in reach keeps to hexes claimed as home area.
    const bool homeOnly = IsNavalDomainUnit(carrier) && NearestEnemyCapital(doc, carrier, false) < 0;
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        uint32_t& w = doc.m_dwHexMove[h];
        if (!Routed(w)) continue;
        if (homeOnly && !(doc.m_dwHexCpu[h] & kClaimHomeArea)) continue;
        if (CanUnloadToAnyHex(game, doc.m_dwHexCell, doc.m_dwHexUnit, doc.m_dwHexSearch, carrier, h, list))
            w |= kReachUnloadHex;
    }
    const HEXINDEX at = GetUnitMapHex(game, carrier);
    if (!IsMapHex(at) ||
        !CanUnloadToAnyHex(game, doc.m_dwHexCell, doc.m_dwHexUnit, doc.m_dwHexSearch, carrier, at, list))
        return 0;
    doc.m_dwHexMove[at] |= kReachUnloadHex;
    return at;
}

// Returns kUnloadRefused | code when the engine check refuses, the cargo slot << 16 | hex for the
// first cargo that has a free neighbour, and -1 otherwise. For example, slot 3 onto hex 0x0123
// gives 0x30123.
int32_t CpuFindUnloadTarget(CZRKGameDoc& doc, UNITSTRUCT& carrier, bool next, bool toward)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    const int code = CheckUnloadTargetHex(game, doc.m_dwHexCell, doc.m_dwHexUnit, doc.m_dwHexSearch, carrier, next);
    if (code != 0) return kUnloadRefused | code;
    const COUNTRYSTRUCT* c = UnitCountry(game, carrier);
    const HEXINDEX at = GetUnitMapHex(game, carrier);
    if (c == nullptr || !IsMapHex(at)) return -1;
    const UNITSTRUCT* nearest = FindNearestEnemyUnitFromHex(game, c->nIndex, at);
    // A ground carrier within 4 hexes of the nearest enemy unloads toward that enemy even when not
    // asked to.
    if (!toward && IsGroundDomainUnit(carrier) && nearest != nullptr &&
        GetHexDistance(at, GetUnitMapHex(game, *nearest)) <= 4)
        toward = true;
    std::array<UNITSTRUCT*, kUnitSlots> cargo{};
    const int n = std::min(SortCarriedUnits(game, carrier, cargo, !toward), static_cast<int>(cargo.size()));
    const HEXINDEX objective = CpuObjective(*c);
    for (int i = 0; i < n; ++i) {
        UNITSTRUCT* u = cargo[static_cast<size_t>(i)];
        if (u == nullptr) continue;
        HEXINDEX goal = kNoHex;
        if (toward) {
            goal = nearest != nullptr ? GetUnitMapHex(game, *nearest) : objective;
        } else {
            const ARMSSTRUCT* a = UnitArms(*u);
            // The cargo's dwWeaponMask is read as a goal hex only if the cargo's arms can occupy
            // and the value is a map hex below kHexCount.
            if (a != nullptr && CanOccupy(*a) && IsMapHex(static_cast<HEXINDEX>(u->dwWeaponMask)) &&
                u->dwWeaponMask < static_cast<uint32_t>(kHexCount))
                goal = static_cast<HEXINDEX>(u->dwWeaponMask);
            if (!IsMapHex(goal) && !IsGroundDomainUnit(carrier) && !IsMapHex(objective)) {
                CapitalSearch how{doc.m_dwHexMove};
                how.any = true;
                const int32_t capital = FindNearestEnemyCapital(game, carrier, how);
                // The low 16 bits of the capital search result hold the hex.
                if (capital >= 0) goal = static_cast<HEXINDEX>(capital & 0xFFFF);
            }
            if (!IsMapHex(goal)) goal = objective;
        }
        if (!IsMapHex(goal)) continue;
        NeighbourSearch how;
        how.byClass = true;
        how.byLanding = true;
        std::array<HEXINDEX, kHexDirections + 1> around{};
        // The cargo's own enterable neighbours of the carrier's hex, listed with class and landing
        // rules and ended by a negative entry.
        if (!ListEnterableNeighbourHexes(at, *u, game, doc.m_dwHexCell, doc.m_dwHexUnit, doc.m_dwHexSearch, how,
                                         around))
            continue;
        HEXINDEX best = kNoHex;
        int32_t bestRating = INT32_MAX;
        for (HEXINDEX h : around) {
            if (h < 0) break;
            if (IsUnitRef(doc.m_dwHexUnit[h])) continue;
            // Strict rating, so neighbours near seen enemies or enemy-owned cells lose to quieter
            // ones. Ties keep the earlier neighbour.
            const int32_t rating = CpuRateUnloadHex(doc, h, *u, goal, true);
            if (rating < bestRating) {
                bestRating = rating;
                best = h;
            }
        }
        if (IsMapHex(best)) return RefSlot(u->refSelf) << 16 | best;
    }
    return -1;
}

// Nearest unload hex to hex that can be a destination. Hexes under enemy fire are skipped unless
// the side cannot see them. If no hex qualifies, hex itself is returned.
HEXINDEX CpuFindSaferHex(CZRKGameDoc& doc, HEXINDEX hex, int side)
{
    const uint32_t sideBit = side >= 0 && side < kSideSlots ? 1u << side : 0u;
    HEXINDEX best = hex;
    int bestDistance = INT_MAX;
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        const uint32_t w = doc.m_dwHexMove[h];
        if (!(w & kReachUnloadHex) || (w & kReachNotDestination)) continue;
        if ((w & kReachEnemyFire) && !(doc.m_dwHexSearch[h] & sideBit)) continue;
        const int d = GetHexDistance(h, hex);
        if (d < bestDistance) {
            bestDistance = d;
            best = h;
        }
    }
    return best;
}

namespace {

std::span<uint32_t, kHexCount> LandCost(CpuTurnState& state)
{
    // Assumes state.landCost holds at least kHexCount words.
    return std::span<uint32_t, kHexCount>(state.landCost.data(), kHexCount);
}

// Bit of the unit's country's side, or 0 when there is no country or the side is out of range.
uint32_t SideBit(const CZRKGameDoc& doc, const UNITSTRUCT& unit)
{
    const COUNTRYSTRUCT* c = UnitCountry(doc.m_GameData, unit);
    return c != nullptr && c->nSide >= 0 && c->nSide < kSideSlots ? 1u << c->nSide : 0u;
}

// A unit stands on h that the side sees (a hex it cannot see counts as free).
bool SeenUnitOn(const CZRKGameDoc& doc, HEXINDEX h, uint32_t sideBit)
{
    return IsUnitRef(doc.m_dwHexUnit[h]) && !(doc.m_dwHexSearch[h] & sideBit);
}

// The counted hex a land unit reaches cheapest, a hex holding a unit the
// side sees passed over; packed as (hex << 16) | count.
struct CheapestLanding {
    const CZRKGameDoc& doc;
    std::span<const uint32_t, kHexCount> land;
    uint32_t sideBit;
    HEXINDEX best = kNoHex;
    uint32_t bestCost = UINT32_MAX;
    int count = 0;
    void Count(HEXINDEX h);
    int32_t Packed() const;
};

int32_t PackHexCount(HEXINDEX hex, int count)
{
    // Callers test (packed & 0xFFFF) for a nonzero count and shift right 16 for the hex. For
    // example, hex 0x0245 with count 7 packs to 0x02450007.
    return static_cast<int32_t>(static_cast<uint32_t>(hex) << 16 | static_cast<uint32_t>(count & 0xFFFF));
}

void CheapestLanding::Count(HEXINDEX h)
{
    ++count;
    const uint32_t cost = land[static_cast<size_t>(h)] & kReachCostMask;
    if (cost < bestCost && !SeenUnitOn(doc, h, sideBit)) {
        bestCost = cost;
        best = h;
    }
}

int32_t CheapestLanding::Packed() const
{
    return PackHexCount(best, count);
}

// Loaded ships of the side next to h.
int LoadedShipsAround(CZRKGameDoc& doc, HEXINDEX h, int side)
{
    int n = 0;
    for (int dir = 0; dir < kHexDirections; ++dir) {
        const HEXINDEX a = GetNeighbour(h, dir);
        if (!IsMapHex(a)) continue;
        const UNITSTRUCT* u = UnitAt(doc.m_GameData, doc.m_dwHexUnit[a]);
        if (u != nullptr && (u->dwFlag & kUnitCarries) && IsNavalDomainUnit(*u) &&
            UnitSideSlot(doc.m_GameData, *u) == side)
            ++n;
    }
    return n;
}

}  // namespace

// Rebuilds the land grid outward from hex, then marks as landing hexes the unload hexes that grid
// routes to. It relies on CpuMarkUnloadHexes having run on the current reach. The carrier's
// zero-cost hex is marked but not counted.
int32_t CpuFindLandingHex(CZRKGameDoc& doc, CpuTurnState& state, HEXINDEX hex, const UNITSTRUCT& carrier)
{
    const COUNTRYSTRUCT* c = UnitCountry(doc.m_GameData, carrier);
    const std::span<uint32_t, kHexCount> land = LandCost(state);
    if (c == nullptr) return PackHexCount(kNoHex, 0);
    CpuLandMoveArea(doc, state, 0, hex, *c, land);
    const uint32_t sideBit = SideBit(doc, carrier);
    CheapestLanding pick{doc, land, sideBit};
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        if (!Routed(land[static_cast<size_t>(h)])) continue;
        uint32_t& w = doc.m_dwHexMove[h];
        if (!(w & kReachUnloadHex)) continue;
        w |= kReachLandingHex;
        if (ReachCost(w) != 0) pick.Count(h);
    }
    return pick.Packed();
}

// With a nonzero mode, every routed hex where the carrier can be based gets the landing mark, and
// it is counted when the land grid also reaches it. Mode 0 scores the unload hexes by the
// carrier's own reach cost.
int32_t CpuFindShoreHex(CZRKGameDoc& doc, CpuTurnState& state, int landType, HEXINDEX target, int mode,
                        const UNITSTRUCT& carrier)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    const COUNTRYSTRUCT* c = UnitCountry(game, carrier);
    const std::span<uint32_t, kHexCount> land = LandCost(state);
    if (c == nullptr) return PackHexCount(kNoHex, 0);
    CpuLandMoveArea(doc, state, landType, target, *c, land);
    const uint32_t sideBit = SideBit(doc, carrier);
    const HEXINDEX at = GetUnitMapHex(game, carrier);
    if (mode != 0) {
        CheapestLanding pick{doc, land, sideBit};
        for (HEXINDEX h = 0; h < kHexCount; ++h) {
            uint32_t& w = doc.m_dwHexMove[h];
            if (!Routed(w) || !CanUseHexAsBase(carrier, game, doc.m_dwHexCell[h], true)) continue;
            w |= kReachLandingHex;
            if (Routed(land[static_cast<size_t>(h)])) pick.Count(h);
        }
        return pick.Packed();
    }
    int count = 0;
    // Mode 0: the unload hexes from which the cargo walks to the target.
    const int side = c->nSide;
    HEXINDEX best = kNoHex, alternative = kNoHex, cheapest = kNoHex;
    uint32_t bestCost = UINT32_MAX, alternativeCost = UINT32_MAX, cheapestCost = UINT32_MAX;
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        if (!Routed(land[static_cast<size_t>(h)])) continue;
        uint32_t& w = doc.m_dwHexMove[h];
        if (!(w & kReachUnloadHex)) continue;
        w |= kReachLandingHex;
        ++count;
        const uint32_t cost = w & kReachCostMask;
        // A zero reach cost is the carrier's own hex. The function returns at once with count 1,
        // and later hexes do not get the landing mark.
        if (cost == 0) return PackHexCount(h, 1);
        // best must be empty, seen by the side, and more than 5 hexes from the country's capital.
        if (cost < bestCost && !IsUnitRef(doc.m_dwHexUnit[h]) && !(doc.m_dwHexSearch[h] & sideBit) &&
            GetHexDistance(h, c->nCapital) > 5) {
            bestCost = cost;
            best = h;
        }
        // The alternative: a hex the carrier can stand off beside, or next
        // to the carrier, not crowded by loaded ships of the side.
        bool beside = false;
        const bool touches = IsMapHex(at) && GetHexDistance(h, at) == 1;
        for (int dir = 0; dir < kHexDirections && !beside && !touches; ++dir) {
            const HEXINDEX n = GetNeighbour(h, dir);
            if (!IsMapHex(n) || n == at || !Routed(doc.m_dwHexMove[n])) continue;
            beside = (doc.m_dwHexSearch[n] & sideBit) || !IsUnitRef(doc.m_dwHexUnit[n]);
        }
        if ((beside || touches) && LoadedShipsAround(doc, h, side) < 3) {
            // A hex touching the carrier scores 0. Because the comparison is <=, a later hex with
            // equal cost replaces an earlier one.
            const uint32_t alt = touches ? 0u : cost;
            if (alt <= alternativeCost) {
                alternativeCost = alt;
                alternative = h;
            }
        }
        if (cost < cheapestCost) {
            cheapestCost = cost;
            cheapest = h;
        }
    }
    HEXINDEX result;
    // best wins over the alternative only when the alternative costs more than two turns of
    // carrier movement and best costs at most twice as much. For example, with nMove 5, an
    // alternative cost of 14 (> 10) and a best cost of 20 (≤ 28) choose best. A touching
    // alternative scores 0 and is always chosen.
    if (!IsMapHex(alternative))
        result = IsMapHex(best) ? best : cheapest;
    else if (IsMapHex(best) && alternativeCost > 2u * static_cast<uint32_t>(std::max(carrier.nMove, 0)) &&
             bestCost <= 2u * alternativeCost)
        result = best;
    else
        result = alternative;
    return PackHexCount(result, count);
}

// Returns a hex, possibly ORed with kDestinationBeyond. On -1 the carrier's kOrderNoTransportGoal
// order bit is set. The branches are tried in turn: base hexes for cargo that needs them,
// home-area unload hexes for air carriers, then a route toward the nearest enemy capital.
int32_t CpuFindTransportDestination(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& carrier, bool defensive)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    const COUNTRYSTRUCT* c = UnitCountry(game, carrier);
    if (c == nullptr) return -1;
    const ARMSSTRUCT* arms = UnitArms(carrier);
    const int32_t summary = GetCarriedLoadSummary(game, carrier);
    CpuMarkUnloadHexes(doc, carrier);
    const bool air = IsAirDomainUnit(carrier);
    const bool ground = IsGroundDomainUnit(carrier);
    const HEXINDEX at = GetUnitMapHex(game, carrier);
    const HEXINDEX objective = CpuObjective(*c);
    const bool noObjective = !IsMapHex(objective);
    const auto reached = [&](HEXINDEX h) { return !(doc.m_dwHexMove[h] & kReachNotDestination); };
    const auto taken = [&](HEXINDEX h) { return (doc.m_dwHexCpu[h] & kClaimTaken) != 0; };

    // Aircraft aboard: the base hexes they may take, the nearest first.
    const bool toBases = !(arms != nullptr && CountedInPieces(*arms)) && (summary & 0x7F000000) != 0;
    if (toBases) {
        std::vector<HEXINDEX>& bases = state.baseHexes;
        // kHexCount + 2 leaves room for a clamped list of kHexCount hexes, the appended full unit
        // hex, and the kNoHex terminator.
        bases.resize(kHexCount + 2);
        const std::span<HEXINDEX> list(bases.data(), kHexCount + 1);
        int n = std::clamp(ListBaseHexes(c->nIndex, game, doc.m_dwHexCell, doc.m_dwHexUnit, list), 0, kHexCount);
        HEXINDEX fullUnit = kNoHex;
        // A ground carrier with no objective that sits near its capital (6 hexes or fewer) but
        // cannot unload there also considers the hex found by FindFullUnitNearCapital.
        if (ground && noObjective && IsMapHex(at) && !(doc.m_dwHexMove[at] & kReachUnloadHex) &&
            GetHexDistance(at, c->nCapital) <= 6) {
            fullUnit = FindFullUnitNearCapital(*c);
            if (IsMapHex(fullUnit)) bases[static_cast<size_t>(n++)] = fullUnit;
        }
        bases[static_cast<size_t>(n)] = kNoHex;
        if (n > 0) {
            UNITSTRUCT* flagged = FindCarriedUnitWithFlag(game, carrier);
            const bool addDistance = flagged != nullptr && flagged->dwSupplyFlag != 0 && !air;
            SortHexesByTurnsAndDistance(carrier, game, doc.m_dwHexMove, doc.m_dwHexUnit, n,
                                        std::span<HEXINDEX>(bases.data(), static_cast<size_t>(n)), addDistance,
                                        state.keyedHexes);
            HEXINDEX remembered = kNoHex;
            // The first pass lands beside each free routed base. It returns the first landing hex
            // the carrier can end on and remembers the first one it cannot. When the base is the
            // full unit hex, it returns the landing hex flagged kDestinationBeyond.
            for (int i = 0; i < n; ++i) {
                const HEXINDEX b = bases[static_cast<size_t>(i)];
                if (!Routed(doc.m_dwHexMove[b]) || taken(b)) continue;
                const HEXINDEX landing = FindLowestMarkedNeighbourHex(b, doc.m_dwHexMove);
                if (!IsMapHex(landing)) continue;
                if (reached(landing)) return landing;
                if (!IsMapHex(remembered)) remembered = landing;
                if (b == fullUnit) return landing | kDestinationBeyond;
            }
            // The second pass takes bases that are unload hexes themselves.
            for (int i = 0; i < n; ++i) {
                const HEXINDEX b = bases[static_cast<size_t>(i)];
                if (!(doc.m_dwHexMove[b] & kReachUnloadHex) || taken(b)) continue;
                if (reached(b)) return b;
                if (!IsMapHex(remembered)) remembered = b;
            }
            // Air carriers skip the remembered hex and go on to the cargo walk below.
            if (IsMapHex(remembered) && !air) return remembered;
            // From each base hex in turn, the unload hex the cargo walks to soonest.
            UNITSTRUCT* cargo = flagged;
            if (cargo == nullptr) {
                std::array<UNITSTRUCT*, kUnitSlots> aboard{};
                if (ListCargo(doc, carrier, aboard) > 0) cargo = aboard[0];
            }
            if (cargo != nullptr) {
                const std::span<uint32_t, kHexCount> land = LandCost(state);
                const HexWords grid(state.approachGrid.data(), kHexCount);
                MoveAreaOptions options;
                options.bCarriedOk = true;
                // The cargo may walk at most three turns: for example, nMove 4 gives a limit of
                // 13, so costs up to 12 are accepted.
                const uint32_t limit = static_cast<uint32_t>(std::max(cargo->nMove, 0)) * 3u + 1u;
                for (int i = 0; i < n; ++i) {
                    const HEXINDEX b = bases[static_cast<size_t>(i)];
                    if (taken(b)) continue;
                    options.startHex = b;
                    // Grids that fail to build skip that base. The first base that yields any
                    // unload hex in reach wins, even if a later base would give a cheaper one.
                    if (BuildMoveCostGrid(*cargo, game, doc.m_dwHexCell, grid, options) != 0 ||
                        ExpandMoveArea(*cargo, game, doc.m_dwHexCell, grid, HexWords(land), options,
                                       doc.m_MoveRules) != 0)
                        continue;
                    HEXINDEX pick = kNoHex;
                    uint32_t pickCost = limit;
                    for (HEXINDEX h = 0; h < kHexCount; ++h) {
                        const uint32_t lw = land[static_cast<size_t>(h)];
                        if (!(doc.m_dwHexMove[h] & kReachUnloadHex) || !Reached(lw)) continue;
                        if ((lw & kReachCostMask) < pickCost) {
                            pickCost = lw & kReachCostMask;
                            pick = h;
                        }
                    }
                    if (IsMapHex(pick)) return pick;
                }
            }
        }
    } else if (air) {
        // Over the home area, the unload hex nearest the objective.
        const HEXINDEX toward = CpuTargetHex(c->dwCpuTarget);
        HEXINDEX open = kNoHex, held = kNoHex;
        int openDistance = INT_MAX, heldDistance = INT_MAX;
        for (HEXINDEX h = 0; h < kHexCount; ++h) {
            if (!(doc.m_dwHexMove[h] & kReachUnloadHex) || !(doc.m_dwHexCpu[h] & kClaimHomeArea)) continue;
            const int d = GetHexDistance(h, toward);
            HEXINDEX& pick = reached(h) ? open : held;
            int& pickDistance = reached(h) ? openDistance : heldDistance;
            // A random bit breaks ties in distance. Hexes the carrier can end on are preferred to
            // those it cannot.
            if (d < pickDistance || (d == pickDistance && (doc.Random().Rand() & 1))) {
                pickDistance = d;
                pick = h;
            }
        }
        if (IsMapHex(open)) return open;
        if (IsMapHex(held)) return held;
    }

    // Toward the nearest capital of the other side.
    const std::span<uint32_t, kHexCount> land = LandCost(state);
    // If the carrier's move area cannot be computed, the grid is marked unreached so that the
    // capital search finds nothing in it.
    if (ComputeMoveArea(carrier, game, doc.m_dwHexCell, HexWords(state.approachGrid.data(), kHexCount),
                        HexWords(land), {}, doc.m_MoveRules) != 0)
        std::fill(land.begin(), land.end(), kReachNotReached);
    CapitalSearch how{land};
    how.any = (summary & 0x3F000000) != 0;
    // The capital search reads land before CpuFindShoreHex or CpuFindLandingHex below overwrite
    // that grid.
    int32_t r = FindNearestEnemyCapital(game, carrier, how);
    if (r < 0 && !(ground && noObjective)) {
        r = FindEnemyCapitalForUnit(doc, carrier, land);
        if (r < 0) {
            carrier.dwOrder |= kOrderNoTransportGoal;
            return -1;
        }
    }
    int32_t result = r < 0 ? -1 : (r & 0xFFFF);
    if (!ground) {
        const int32_t shore = CpuFindShoreHex(doc, state, 0, static_cast<HEXINDEX>(result), 0, carrier);
        // The shore hex is used only when its count is nonzero. Otherwise the capital hex stays.
        if ((shore & 0xFFFF) != 0) result = shore >> 16;
    } else if (defensive) {
        result = c->nCapital;
    } else {
        const int32_t landing = CpuFindLandingHex(doc, state, static_cast<HEXINDEX>(result), carrier);
        if ((landing & 0xFFFF) != 0) {
            result = landing >> 16;
        } else if (noObjective) {
            result = c->nCapital;
        } else {
            const TRRNSTRUCT* t = TerrainRecord(CellTerrain(doc.m_dwHexCell[objective]));
            // A city objective is not taken, so the capital hex stays the result.
            if (t == nullptr || !IsCityHex(*t)) result = objective;
        }
    }
    if (result < 0) carrier.dwOrder |= kOrderNoTransportGoal;
    return result;
}

// Returns 1 after an order, 0 when nothing was ordered, and -1 when an action is refused. Every
// early 0 also sets kCpuUnitCarrierDone, so CpuRunTransports skips the carrier afterwards.
int CpuTransportUnit(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& carrier, bool firstKind)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    const UnitRef ref = carrier.refSelf;
    const int32_t r = CpuFindUnloadTarget(doc, carrier, true, false);
    const HEXINDEX at = GetUnitMapHex(game, carrier);
    const bool onTargetList = OnList(state.TargetList(), at);
    // In the first kind of pass, a carrier that can already unload, or that stands on a target
    // list hex, is left as it is.
    if (firstKind && (r >= 0 || onTargetList)) {
        carrier.dwSupplyFlag |= kCpuUnitCarrierDone;
        return 0;
    }
    // Cargo that could get off but for the storm waits aboard for calmer weather.
    if ((firstKind && IsNavalDomainUnit(carrier) && r == kUnloadNoNeighbour) ||
        (r == kUnloadRough && CpuFindUnloadTarget(doc, carrier, false, false) >= 0)) {
        carrier.dwSupplyFlag |= kCpuUnitCarrierDone;
        return 0;
    }
    bool moved = false;
    bool search = false;
    const bool ground = IsGroundDomainUnit(carrier);
    if (CpuReach(doc, state, carrier)) {
        CpuMarkEnemyReach(carrier, game, doc.m_dwHexMove);
        const bool underFire = ground && IsMapHex(at) && (doc.m_dwHexMove[at] & kReachEnemyFire);
        const bool defensive = (doc.m_dwCpuFlags & kCpuFlagDefensive) != 0;
        // A destination is searched for only when no unload is possible now, or when a ground
        // carrier stands under enemy fire.
        const int32_t dest = underFire || r < 0 ? CpuFindTransportDestination(doc, state, carrier, defensive) : -1;
        if (dest >= 0) {
            search = (dest & kDestinationBeyond) != 0;
            // The low 15 bits hold the hex. The search flag comes from kDestinationBeyond.
            const HEXINDEX hex = static_cast<HEXINDEX>(dest & 0x7FFF);
            // The destination is next to the carrier but occupied. In the first kind of pass, a
            // holder that has not yet acted may still clear it, so the carrier waits. Otherwise
            // its action ends.
            if (GetHexDistance(at, hex) == 1 && IsUnitRef(doc.m_dwHexUnit[hex])) {
                const UNITSTRUCT* holder = UnitAt(game, doc.m_dwHexUnit[hex]);
                if (firstKind && holder != nullptr && !(holder->dwFlag & kUnitActed)) {
                    carrier.dwSupplyFlag |= kCpuUnitCarrierDone;
                    return 0;
                }
                return doc.ExecuteCpuAction(kCpuActEndAction, carrier, 0) < 0 ? -1 : 1;
            }
            HEXINDEX target = hex;
            const HEXINDEX step = CpuRouteStep(doc, state, carrier, hex, CpuMoveFlags{.bIncludeTarget = true}).step;
            // The route step computed the reach afresh: its marks again.
            CpuMarkEnemyReach(carrier, game, doc.m_dwHexMove);
            CpuMarkUnloadHexes(doc, carrier);
            if (IsMapHex(step) && (doc.m_dwHexMove[step] & kReachEnemyFire)) {
                target = CpuFindSaferHex(doc, step, UnitSideSlot(game, carrier));
                search = true;
            }
            if (target != at) {
                CpuMoveFlags flags;
                flags.nEnd = 1;
                flags.bIncludeTarget = true;
                flags.bTargetList = firstKind && ground;
                const int m = CpuMoveUnitToward(doc, state, carrier, target, flags);
                if (m < 0) return -1;
                // kCpuMoveDone counts as the order for this call.
                if (m == kCpuMoveDone) return 1;
                moved = m == kCpuMoveMoved;
            }
            // The unit is fetched again by reference after the move, and the result can be null.
            const UNITSTRUCT* after = doc.GetUnit(ref);
            const ARMSSTRUCT* afterArms = after != nullptr ? UnitArms(*after) : nullptr;
            // A transport train that ended within 2 hexes of the destination unloads with the
            // search flag.
            if (moved && afterArms != nullptr && afterArms->nClass == kClassTransportTrain &&
                GetHexDistance(GetUnitMapHex(game, *after), hex) <= 2)
                search = true;
        }
    }
    UNITSTRUCT* u = doc.GetUnit(ref);
    // A unit that is gone or can no longer act reports only whether it moved.
    if (u == nullptr || !CanStillAct(*u)) return moved ? 1 : 0;
    const int32_t unload = CpuFindUnloadTarget(doc, *u, true, search);
    if (unload >= 0) {
        const int a = doc.ExecuteCpuAction(kCpuActUnload, *u, unload | (search ? kUnloadSearch : 0));
        return a < 0 ? -1 : 1;
    }
    // A carrier that stayed is done for the turn; the routine's next pass
    // takes the next carrier.
    if (!moved) return doc.ExecuteCpuAction(kCpuActEndAction, *u, 0) < 0 ? -1 : 1;
    // A carrier that moved but could not unload is closed with kCpuActMoveDone.
    return doc.ExecuteCpuAction(kCpuActMoveDone, *u, 0) < 0 ? -1 : 1;
}

// Gives at most one order per call. It returns the first nonzero result, and 0 when no carrier
// needed one.
int CpuRunTransports(CZRKGameDoc& doc, CpuTurnState& state)
{
    std::array<UnitRef, kUnitSlots + 1> list;
    if (BuildCandidateList(doc, kCandidateCarriers, false, false, false, list) == 0) return 0;
    for (UnitRef ref : list) {
        // The candidate list ends at kNoUnit.
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        if (u == nullptr || (u->dwSupplyFlag & kCpuUnitCarrierDone)) continue;
        const ARMSSTRUCT* a = UnitArms(*u);
        // Units of class kClassCarrier are not handled here.
        if (a == nullptr || a->nClass == kClassCarrier) continue;
        const int r = CpuTransportUnit(doc, state, *u, true);
        if (r != 0) return r;
    }
    return 0;
}

}  // namespace zrv
