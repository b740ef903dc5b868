/*
 * Finds hexes where the current country's units can refuel or resupply, and moves units there. The
 * list builders scan the whole map, skip cells marked for the unit's side and hexes on an
 * exclusion list, and write hexes into a caller's span ended by -1, ordered by route word through
 * the shared `state.keyedHexes` scratch. `CpuFindWithdrawalHex` picks from those lists, and
 * `CpuFindSupplyHex` wraps it with the reach map saved and restored, because `CpuReach` overwrites
 * `doc.m_dwHexMove`, which every search here reads. The routines at the end handle at most one
 * unit per call and return -1 when an action fails, 1 after acting and 0 when nothing was done.
 */
#include "battle/cpu/CpuSupply.h"

#include <algorithm>
#include <array>
#include <bit>
#include <climits>

#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuPlayer.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/engine/Construction.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MapPass.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

// Route-word bits for an enemy or blocked hex; a fuel hex carrying either is passed over unless
// its entry is a supply unit.
constexpr uint32_t kRouteHostile = kReachEnemy | kReachBlocked;  // bits 26, 28

// The side's cell mask, or 0 when the unit has no country, in which case no cell is skipped as
// blocked.
MAPCELL SideMask(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    return c ? GetSideCellMask(*c) : 0u;
}

// Of 32 hexes, those the route reaches whose terrain is one of terrains, a
// bit each; masks rather than conditions, so that the loop vectorizes.
MAP_PASS uint32_t RoutedHexesOfTerrains(const uint32_t* __restrict route, const MAPCELL* __restrict cells,
                                        std::array<uint32_t, kTerrainCount / 32> terrains)
{
    // The loop relies on 7-bit terrains, four 32-bit words covering 128 terrains, and bit 31 of a
    // route word meaning not reached.
    static_assert(kCellTerrainMask == 0x7Fu && kTerrainCount == 128 && kReachNotReached == 0x80000000u);
    const uint32_t t0 = terrains[0], t1 = terrains[1], t2 = terrains[2], t3 = terrains[3];
    uint32_t bits = 0;
    for (uint32_t i = 0; i < 32; ++i) {
        const uint32_t t = cells[i] & kCellTerrainMask;
        const uint32_t w = route[i];
        // 1 only when bit 31 is clear and the cost bits are nonzero, so a hex reached at zero cost
        // gets no bit.
        const uint32_t routed = (~w >> 31) & static_cast<uint32_t>((w & kReachCostMask) != 0);
        // Selects the terrain's word and bit: terrain 70 gives q = 2, so bit 6 of t2 is tested.
        const uint32_t q = t >> 5;
        const uint32_t word = q == 0 ? t0 : q == 1 ? t1 : q == 2 ? t2 : t3;
        bits |= ((word >> (t & 31)) & routed & 1u) << i;
    }
    return bits;
}

// Writes the -1 end only when a slot is left after the n entries, and returns n; with an empty
// span nothing is written.
int Terminate(std::span<int32_t> out, size_t n)
{
    if (n < out.size()) out[n] = -1;
    return static_cast<int>(n);
}

// Hex list 2 is kept for production in a defensive turn while the country
// can still produce.
std::span<const HEXINDEX> ProductionList(CZRKGameDoc& doc, CpuTurnState& state)
{
    const COUNTRYSTRUCT* c = doc.m_pCurCountry;
    // An empty span excludes nothing, so production hexes stay open to supply in other turns or
    // once the country can no longer produce.
    if (!(doc.m_dwCpuFlags & kCpuFlagDefensive) || c == nullptr || CannotProduce(*c)) return {};
    return state.hexList[2];
}

// Restores the reach map on every way out. The supply search writes only it
// of the document's work maps (its reach and the refuel list read the rest or
// lists of their own), so only it is kept: the other two stay as they were
// without a copy of 64 KB each way.
class SavedReachMap {
public:
    // Copies the reach map in on construction; the destructor copies it back, so every return path
    // of the caller restores it.
    SavedReachMap(CZRKGameDoc& doc, CpuTurnState& state) : m_doc(doc), m_state(state)
    {
        std::copy(std::begin(doc.m_dwHexMove), std::end(doc.m_dwHexMove), state.savedMove.begin());
    }
    ~SavedReachMap()
    {
        std::copy(m_state.savedMove.begin(), m_state.savedMove.end(), std::begin(m_doc.m_dwHexMove));
    }
    SavedReachMap(const SavedReachMap&) = delete;
    SavedReachMap& operator=(const SavedReachMap&) = delete;

private:
    CZRKGameDoc& m_doc;
    CpuTurnState& m_state;
};

}  // namespace

bool CannotProduce(const COUNTRYSTRUCT& country)
{
    // A country at its unit limit cannot produce, and neither can one without a priced type.
    // Otherwise it is short when funds are below the dearest type of classes 0 to 32: funds 300
    // against a dearest cost of 400 gives true.
    if (country.nUnit >= country.nUnitMax) return true;
    const int dearest = GetMaxTypeCostClasses0To32(country);
    return dearest < 0 || country.nFund < dearest;
}

int CpuFollowBaseLeft(CZRKGameDoc& doc, CpuTurnState& state)
{
    // The flag is cleared before acting, so the units by base are handled once per setting of the
    // flag.
    if (!(doc.m_dwCpuFlags & kCpuFlagBaseLeft)) return 0;
    doc.m_dwCpuFlags &= ~kCpuFlagBaseLeft;
    return CpuActUnits(doc, state, kActionByBase, true, false);
}

// --- searches ---------------------------------------------------------------------------------

int CpuListOwnerSupplyHexes(CZRKGameDoc& doc, const UNITSTRUCT& unit, std::span<int32_t> out)
{
    // Scans hexes in index order and keeps each unblocked cell the owner supplies. It stops at
    // out.size() - 1 entries, so the -1 end always fits.
    const GAMEDATASTRUCT& game = doc.m_GameData;
    const MAPCELL blocked = SideMask(game, unit);
    CellSupplyRules rules(game, unit);
    size_t n = 0;
    for (HEXINDEX h = 0; h < kHexCount && n + 1 < out.size(); ++h) {
        const MAPCELL cell = doc.m_dwHexCell[h];
        if ((cell & blocked) || !rules.OwnerSupplies(cell)) continue;
        out[n++] = h;
    }
    return Terminate(out, n);
}

int CpuListSupplyHexes(CZRKGameDoc& doc, CpuTurnState& state, const UNITSTRUCT& unit,
                       std::span<const uint32_t, kHexCount> route, std::span<int32_t> out, std::span<const HEXINDEX> exclude)
{
    const GAMEDATASTRUCT& game = doc.m_GameData;
    const MAPCELL blocked = SideMask(game, unit);
    auto& keyed = state.keyedHexes;
    CellSupplyRules rules(game, unit);
    size_t n = 0;
    // Each key pairs the whole route word, flags included, with the hex. Sorting therefore orders
    // by that word first, and the collection stops silently when the scratch is full.
    for (HEXINDEX h = 0; h < kHexCount && n < keyed.size(); ++h) {
        const MAPCELL cell = doc.m_dwHexCell[h];
        if ((cell & blocked) || !rules.OwnerSupplies(cell) || OnList(exclude, h)) continue;
        keyed[n++] = {route[static_cast<size_t>(h)], h};
    }
    // Ties go by hex, so one seed plays one game on every build.
    std::sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(n));
    size_t written = 0;
    // One slot of out is kept for the -1 end.
    for (size_t i = 0; i < n && written + 1 < out.size(); ++i) out[written++] = keyed[i].second;
    return Terminate(out, written);
}

int CpuListRefuelHexes(CZRKGameDoc& doc, CpuTurnState& state, const UNITSTRUCT& unit,
                       std::span<const uint32_t, kHexCount> route, std::span<int32_t> out, std::span<const HEXINDEX> exclude)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    auto& keyed = state.keyedHexes;
    size_t n = 0;
    // A unit that needs stock also accepts hexes that only resupply. Those carry `kRefuelResupply`
    // in both key and entry, so callers mask the hex with 0xFFFF.
    const bool short_ = (unit.dwSupplyFlag & kSupplyNeedsStock) != 0;
    CellSupplyRules rules(game, unit);
    // Only a hex of a terrain that resupplies can serve.
    const std::array<uint32_t, kTerrainCount / 32> terrains = rules.TerrainsThatMaySupply();
    // The block loop below needs the hex count to be whole blocks of 32.
    static_assert(kHexCount % 32 == 0 && kHexCount + kUnitSlots < (1 << 20));
    for (size_t first = 0; first < kHexCount; first += 32) {
        uint32_t bits = RoutedHexesOfTerrains(route.data() + first, doc.m_dwHexCell + first, terrains);
        // Takes the set bits lowest first: bits 0b1010 yield hexes first + 1, then first + 3.
        for (; bits != 0 && n < keyed.size(); bits &= bits - 1) {
            const HEXINDEX h = static_cast<HEXINDEX>(first + static_cast<size_t>(std::countr_zero(bits)));
            const MAPCELL cell = doc.m_dwHexCell[h];
            const uint32_t cost = static_cast<uint32_t>(ReachCost(route[static_cast<size_t>(h)]));
            // The list left out is looked through only for a hex that serves.
            if (rules.OwnerSupplies(cell)) {
                if (!OnList(exclude, h)) keyed[n++] = {cost, h};
            } else if (short_ && rules.Resupplies(cell)) {
                if (!OnList(exclude, h)) keyed[n++] = {cost | kRefuelResupply, h | kRefuelResupply};
            }
        }
    }
    const ARMSSTRUCT* a = UnitArms(unit);
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    // Only a unit that carries nothing itself looks for carriers. A carrier counts when it is in
    // use, not carried, not the unit itself, on the map and reached by the route.
    if (a != nullptr && c != nullptr && a->nCarryClass == 0) {
        for (const UNITSTRUCT& s : c->Unit) {
            if (!(s.dwFlag & kUnitInUse) || (s.dwFlag & kUnitCarried) || &s == &unit) continue;
            const ARMSSTRUCT* sa = UnitArms(s);
            if (sa == nullptr || sa->nClass != kClassCarrier || !IsMapHex(s.nHex)) continue;
            const uint32_t w = route[static_cast<size_t>(s.nHex)];
            if (!Routed(w) || n >= keyed.size()) continue;
            const int aboard = CargoCount(s.dwCargo);
            // An empty carrier serves; a loaded one serves only after it has acted and still has
            // room. With 2 aboard of 4 it qualifies once acted and is skipped before.
            if (aboard != 0 && !((s.dwFlag & kUnitActed) && aboard < sa->nCarry[0])) continue;
            keyed[n++] = {static_cast<uint32_t>(ReachCost(w)) | kRefuelSupplyUnit, s.nHex | kRefuelSupplyUnit};
        }
    }
    std::sort(keyed.begin(), keyed.begin() + static_cast<std::ptrdiff_t>(n));
    size_t written = 0;
    for (size_t i = 0; i < n && written + 1 < out.size(); ++i) out[written++] = keyed[i].second;
    return Terminate(out, written);
}

HEXINDEX CpuFindWithdrawalHex(CZRKGameDoc& doc, CpuTurnState& state, const UNITSTRUCT& unit,
                              std::span<const uint32_t, kHexCount> route, std::span<const HEXINDEX> production, int mode)
{
    // A unit its owner already serves gets no withdrawal hex.
    if (unit.dwSupplyFlag & kSupplyOwnerServes) return kNoHex;
    GAMEDATASTRUCT& game = doc.m_GameData;
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    const ARMSSTRUCT* a = UnitArms(unit);
    if (c == nullptr || a == nullptr) return kNoHex;
    // Production hexes are kept out of the list only while the country can still produce.
    if (!production.empty() && CannotProduce(*c)) production = {};
    const std::span<int32_t> list(state.hexes.data(), state.hexes.size());
    const int n = CpuListRefuelHexes(doc, state, unit, route, list, production);
    if (n <= 0) return kNoHex;

    // In mode 0 the bound is the fewest heading units over all candidates plus 1. With counts 2, 0
    // and 1 the limit is 0 and the bound 1, so only the hex with none heading there passes. Other
    // modes allow up to the claim maximum but skip hexes that are not destinations.
    int limit = kClaimHeadingMax;
    if (mode == 0) {
        for (int i = 0; i < n; ++i) limit = std::min(limit, CpuHeadingUnits(doc, list[static_cast<size_t>(i)] & 0xFFFF));
    }
    const int bound = limit + 1;
    const HEXINDEX capital = c->nCapital;
    // Without a capital every distance is 0, so a cost tie keeps the earlier entry.
    const auto toCapital = [&](HEXINDEX h) { return IsMapHex(capital) ? GetHexDistance(h, capital) : 0; };

    HEXINDEX nearHex = kNoHex, fuelHex = kNoHex;
    int nearCost = INT_MAX, fuelCost = INT_MAX;
    for (int i = 0; i < n; ++i) {
        const int32_t entry = list[static_cast<size_t>(i)];
        const HEXINDEX h = entry & 0xFFFF;
        const uint32_t w = route[static_cast<size_t>(h)];
        if (mode != 0 && (w & kReachNotDestination)) continue;
        if (CpuHeadingUnits(doc, h) >= bound) continue;
        const int cost = ReachCost(w);
        const UNITSTRUCT* holder = UnitAt(game, doc.m_dwHexUnit[h]);
        const bool foreign = holder != nullptr && UnitCountryIndex(*holder) != UnitCountryIndex(unit);
        // nearHex is the cheapest hex not held by another country's unit; ties go to the hex
        // nearer the capital.
        if (!foreign && (cost < nearCost || (cost == nearCost && toCapital(h) < toCapital(nearHex)))) {
            nearHex = h;
            nearCost = cost;
        }
        const bool supplyUnit = (entry & kRefuelSupplyUnit) != 0;
        // fuelHex must cost less than the unit's fuel and, unless it is a supply unit, be free of
        // hostile route bits.
        if ((supplyUnit || !(w & kRouteHostile)) && cost < unit.nFuel &&
            (cost < fuelCost || (cost == fuelCost && toCapital(h) < toCapital(fuelHex)))) {
            fuelHex = h;
            fuelCost = cost;
        }
    }
    if (fuelHex == kNoHex) return nearHex;
    const int within = std::min(unit.nMove, unit.nFuel);
    const bool ground = IsGroundDomainUnit(unit);
    // The unit falls back to nearHex when the fuel hex lies beyond this turn's move and fuel and
    // either fuel is under twice the cost or a ground unit would need over three full moves. For
    // example, cost 10, move 6 and fuel 15 give within 6 and 15 < 20, so nearHex is chosen.
    if (fuelCost > within && (unit.nFuel < 2 * fuelCost || (ground && 3 * a->nMovePoint < fuelCost))) return nearHex;
    return fuelHex;
}

HEXINDEX CpuFindSupplyHexForStock(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit, int mode)
{
    GAMEDATASTRUCT& game = doc.m_GameData;
    // The loop reads `doc.m_dwHexMove` as `CpuReach` leaves it for this unit.
    if (!CpuReach(doc, state, unit)) return kNoHex;
    const int own = UnitCountryIndex(unit);
    const int side = UnitSideSlot(game, unit);
    GameDraws draws(doc.Random());
    HEXINDEX best = kNoHex;
    int bestTotal = 0;
    const HEXINDEX at = GetUnitMapHex(game, unit);
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        const uint32_t w = doc.m_dwHexMove[h];
        // Only the unit's own hex or a free destination hex can be chosen.
        if (h != at && (w & kReachNotDestination)) continue;
        if (h != at && IsUnitRef(doc.m_dwHexUnit[h])) continue;
        int total = 0;
        bool ruledOut = false;
        for (int dir = 0; dir < kHexDirections && !ruledOut; ++dir) {
            const HEXINDEX nb = GetNeighbour(h, dir);
            if (!IsMapHex(nb)) continue;
            UNITSTRUCT* other = UnitAt(game, doc.m_dwHexUnit[nb]);
            if (other == nullptr || other == &unit) continue;
            const int otherSide = UnitSideSlot(game, *other);
            // Any neighbour of another side rules the hex out entirely.
            if (otherSide != side) {
                ruledOut = true;
                break;
            }
            if (UnitCountryIndex(*other) != own) continue;
            if (other->dwOrder & kOrderStranded) continue;
            bool serves = false;
            // Mode 0 counts own neighbours that need fuel or ammunition and can be resupplied
            // where they stand but not by a base. The other mode counts neighbours at base that
            // can still act and are unsupplied.
            if (mode == 0) {
                serves = UnitNeedsFuelAmmoSupply(game, *other, draws) &&
                         CheckSupplyAtHex(game, *other, other->dwHexCell, SupplyMode::Resupply) != 0 &&
                         CheckSupplyAtHex(game, *other, other->dwHexCell, SupplyMode::Base) == 0;
            } else {
                serves = CanStillAct(*other) && !(other->dwFlag & kUnitSupplied) &&
                         (other->dwSupplyFlag & kSupplyAtBase);
            }
            if (serves) total += GetUnitResupplyCost(*other);
        }
        if (ruledOut || total <= 0) continue;
        // The hex with the largest summed resupply cost wins, ties by coin flip; a hex serving
        // nobody is never chosen.
        if (total > bestTotal || (total == bestTotal && (doc.Random().Rand() & 1))) {
            best = h;
            bestTotal = total;
        }
    }
    return best;
}

HEXINDEX CpuFindSupplyHex(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& unit, int a, int b)
{
    if (!(unit.dwSupplyFlag & kSupplyNeeds)) return kNoHex;
    GAMEDATASTRUCT& game = doc.m_GameData;
    // With b set, a unit with no enemy unit to be found looks for no supply.
    if (b != 0 && FindNearestEnemyUnit(game, unit) == nullptr) return kNoHex;
    const ARMSSTRUCT* arms = UnitArms(unit);
    if (arms == nullptr) return kNoHex;
    SavedReachMap saved(doc, state);
    // An air unit searches with its whole allowance, whatever it has used.
    const int move = unit.nMove;
    if (IsAirDomainUnit(unit)) unit.nMove = arms->nMovePoint;
    HEXINDEX hex = kNoHex;
    // A unit holding the capital is not sent away.
    if (CpuReach(doc, state, unit) && !IsUnitHoldingCapital(unit, game)) {
        // A naval unit searched with b set always uses mode 0, the fewest-claims bound.
        const int mode = (b != 0 && IsNavalDomainUnit(unit)) ? 0 : a;
        hex = CpuFindWithdrawalHex(doc, state, unit, doc.m_dwHexMove, ProductionList(doc, state), mode);
    }
    unit.nMove = move;
    return hex;
}

// --- routines ---------------------------------------------------------------------------------

int CpuRefuelUnits(CZRKGameDoc& doc, CpuTurnState& state, int a, int b)
{
    std::array<UnitRef, kUnitSlots + 1> list;
    if (ListUnitsNeedingFuel(doc, list) == 0) return 0;
    // The list ends at `kNoUnit`; units no longer fit are skipped.
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        if (u == nullptr) continue;
        const HEXINDEX hex = CpuFindSupplyHex(doc, state, *u, a, b);
        if (!IsMapHex(hex)) continue;
        CpuCountHeadingUnits(doc, hex);
        CpuMoveFlags flags;
        flags.nEnd = 1;
        // The supply hex is the step when the unit reaches it; a carrier
        // there takes the unit aboard.
        flags.bIncludeTarget = true;
        flags.bLoadAtTarget = IsCarrierAtHex(doc, *u, hex) != 0;
        // Only the first unit that moves is handled. A move that reports neither moved nor done
        // lets the next unit try.
        const int r = CpuMoveUnitToward(doc, state, *u, hex, flags);
        if (r < 0) return -1;
        if (r == kCpuMoveDone) return 1;
        if (r != kCpuMoveMoved) continue;
        // The unit is fetched again after the move, and the call returns 1 if it is gone.
        // Otherwise it attacks from its new place, or its move is ended when it finds no target.
        u = CpuStillFit(doc, ref);
        if (u == nullptr) return 1;
        const int attack = CpuAttackTarget(doc, state, *u, CpuAdvancePolicy(doc, *u), kNoHex);
        if (attack < 0) return -1;
        if (attack == 0 && doc.ExecuteCpuAction(kCpuActMoveDone, *u, 0) < 0) return -1;
        return 1;
    }
    return 0;
}

int CpuMoveToSupply(CZRKGameDoc& doc, CpuTurnState& state)
{
    if (!(doc.m_dwCpuFlags & kCpuFlagSupplyNeeded)) return 0;
    std::array<UnitRef, kUnitSlots + 1> list;
    const int count = ListUnitsNeedingStrength(doc, false, list);
    if (count == 0) return 0;
    // The low halves of the claim map count the units each hex would serve.
    state.ForgetThreat();
    // Clears the low halves and keeps the high ones. The first pass counts, per hex, how many
    // needy units could use it as a supply hex, saturating at 0xFFFF, and marks the units that
    // have any.
    for (uint32_t& w : doc.m_dwHexCpu) w &= 0xFFFF0000u;
    std::span<const HEXINDEX> production = ProductionList(doc, state);
    const std::span<int32_t> hexes(state.moreHexes.data(), state.moreHexes.size());
    std::array<bool, kUnitSlots + 1> marked{};
    for (int i = 0; i < count; ++i) {
        UNITSTRUCT* u = CpuStillFit(doc, list[static_cast<size_t>(i)]);
        if (u == nullptr || !CpuReach(doc, state, *u)) continue;
        const int n = CpuListSupplyHexes(doc, state, *u, doc.m_dwHexMove, hexes, production);
        for (int k = 0; k < n; ++k) {
            const HEXINDEX h = hexes[static_cast<size_t>(k)];
            if (doc.m_dwHexMove[h] & kReachNotDestination) continue;
            uint32_t& w = doc.m_dwHexCpu[h];
            if ((w & 0xFFFFu) < 0xFFFFu) ++w;
            marked[static_cast<size_t>(i)] = true;
        }
    }
    for (int i = 0; i < count; ++i) {
        if (!marked[static_cast<size_t>(i)]) continue;
        const UnitRef ref = list[static_cast<size_t>(i)];
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        // The reach map holds one unit at a time, so it is computed again for each unit.
        if (u == nullptr || !CpuReach(doc, state, *u)) continue;
        const int n = CpuListSupplyHexes(doc, state, *u, doc.m_dwHexMove, hexes, production);
        HEXINDEX best = kNoHex;
        uint32_t fewest = UINT32_MAX;
        for (int k = 0; k < n; ++k) {
            const HEXINDEX h = hexes[static_cast<size_t>(k)];
            if (doc.m_dwHexMove[h] & kReachNotDestination) continue;
            const uint32_t counter = doc.m_dwHexCpu[h] & 0xFFFFu;
            // Each marked unit heads for its least-counted destination hex, ties by coin flip:
            // counts 3 and 1 send it to the second hex.
            if (counter < fewest || (counter == fewest && (doc.Random().Rand() & 1))) {
                best = h;
                fewest = counter;
            }
        }
        if (!IsMapHex(best)) continue;
        const int r = CpuMoveUnitToward(doc, state, *u, best, CpuMoveFlags{.bIncludeTarget = true});
        if (r < 0) return -1;
        if (r == kCpuMoveMoved || r == kCpuMoveDone) return 1;
    }
    return 0;
}

int CpuResupplyUnits(CZRKGameDoc& doc, CpuTurnState& state, bool withAutoSupply)
{
    // Cleared first, so only a base left during this call triggers the follow-up at the end.
    doc.m_dwCpuFlags &= ~kCpuFlagBaseLeft;
    std::array<UnitRef, kUnitSlots + 1> list;
    if (BuildCandidateList(doc, kCandidateStock, false, false, false, list) == 0) return 0;
    int result = 0;
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        if (u == nullptr) continue;
        const HEXINDEX hex = CpuFindSupplyHexForStock(doc, state, *u, withAutoSupply ? 0 : 1);
        // Without a hex, a unit is marked as passed over only in the auto-supply mode.
        if (!IsMapHex(hex)) {
            if (withAutoSupply) u->dwSupplyFlag |= kCpuUnitPassedOver;
            continue;
        }
        // Looked at once a pass: a unit that cannot get there is not asked again.
        u->dwSupplyFlag |= kCpuUnitPassedOver;
        if (hex != GetUnitMapHex(doc.m_GameData, *u)) {
            CpuMoveFlags flags;
            flags.nEnd = 1;
            flags.bIncludeTarget = true;
            const int r = CpuMoveUnitToward(doc, state, *u, hex, flags);
            if (r < 0) return -1;
            // The unit stays or is held for fuel, so the next unit is tried; any other result goes
            // on to supply.
            if (r == kCpuMoveNone || r == kCpuMoveHeldForFuel) continue;
        }
        // The supply action takes an empty unit record and runs only when auto-supply units are
        // listed.
        if (withAutoSupply && doc.ListAutoSupplyUnits({})) {
            UNITSTRUCT none{};
            doc.ExecuteCpuAction(kCpuActSupply, none, 0);
        }
        if (UNITSTRUCT* still = CpuStillFit(doc, ref))
            if (doc.ExecuteCpuAction(kCpuActMoveDone, *still, 0) < 0) return -1;
        result = 1;
        // One unit is handled per call.
        break;
    }
    if (result > 0 && CpuFollowBaseLeft(doc, state) < 0) return -1;
    return result;
}

int CpuSurfaceUnits(CZRKGameDoc& doc, CpuTurnState& state)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    for (UNITSTRUCT& u : c->Unit) {
        // Looks only at units that can act, need supply and for which `CheckSurface` returns 0.
        if (!CanStillAct(u) || CheckSurface(u) != 0 || !(u.dwSupplyFlag & kSupplyNeeds)) continue;
        const HEXINDEX hex = CpuFindSupplyHex(doc, state, u, 0, 0);
        // A unit surfaces only when its supply hex is within 2 hexes.
        if (!IsMapHex(hex) || GetHexDistance(hex, u.nHex) >= 3) continue;
        return doc.ExecuteCpuAction(kCpuActSurface, u, 0) < 0 ? -1 : 1;
    }
    return 0;
}

int CpuEvacuateWeakUnits(CZRKGameDoc& doc, CpuTurnState& state)
{
    doc.m_dwCpuFlags &= ~kCpuFlagBaseLeft;
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    GAMEDATASTRUCT& game = doc.m_GameData;
    std::array<UnitRef, kUnitSlots + 1> list;
    if (ListUnitsNeedingStrength(doc, true, list) == 0) return 0;
    std::array<int32_t, kCountryCount + 1> enemies;
    enemies.fill(-1);
    ListEnemyCountries(game, c->nIndex, enemies);
    for (UnitRef ref : list) {
        if (ref == kNoUnit) break;
        UNITSTRUCT* u = CpuStillFit(doc, ref);
        // Only units of strength 3 or less that can occupy, stand on occupiable terrain and are on
        // the map are considered.
        if (u == nullptr || u->nStrength > 3) continue;
        const ARMSSTRUCT* a = UnitArms(*u);
        if (a == nullptr || !CanOccupy(*a) || !IsMapHex(u->nHex)) continue;
        const MAPCELL cell = doc.m_dwHexCell[u->nHex];
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        if (t == nullptr || !IsOccupiable(*t)) continue;
        const int owner = CellOwner(cell);
        // The hex must be unowned (owner < 0) or owned by an enemy; the -1 padding of enemies
        // never matches a real owner.
        if (owner >= 0 && std::find(enemies.begin(), enemies.end(), owner) == enemies.end()) continue;
        if (!CpuReach(doc, state, *u)) continue;
        bool open = false;
        // At least one neighbour must be free of enemy and zone-of-control reach, or the unit
        // cannot get out and is left.
        for (int dir = 0; dir < kHexDirections && !open; ++dir) {
            const HEXINDEX nb = GetNeighbour(u->nHex, dir);
            open = IsMapHex(nb) && !(doc.m_dwHexMove[nb] & (kReachEnemy | kReachZoneOfControl));
        }
        if (!open) continue;
        const HEXINDEX hex = CpuFindWithdrawalHex(doc, state, *u, doc.m_dwHexMove, ProductionList(doc, state), 0);
        if (!IsMapHex(hex)) continue;
        CpuCountHeadingUnits(doc, hex);
        const int r = CpuMoveUnitToward(doc, state, *u, hex, CpuMoveFlags{.bIncludeTarget = true});
        if (r < 0) return -1;
        // A move that ends or completes returns after following any base it left.
        if (r == kCpuMoveMoved || r == kCpuMoveDone) return CpuFollowBaseLeft(doc, state) < 0 ? -1 : 1;
    }
    return 0;
}

}  // namespace zrv
