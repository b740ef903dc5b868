/*
 * Decides whether a unit can carry out each kind of construction, then applies the chosen work to
 * the map, the unit and its country's funds. CheckConstructionKindWithFunds runs the unit test
 * first and then the kind's own tests in a fixed order, so the code of the first failure is the
 * one returned. The route kinds list each eligible hex around the unit, with one option word per
 * hex, through PairWriter. ExecuteConstructionEffect writes each change to both the live cell
 * array and the saved copy in the game record, then charges the country. After a completed work it
 * spends one round of construction equipment and some fuel, and marks the unit as having acted.
 */
#include "battle/engine/Construction.h"
#include "battle/engine/ConstructionFunds.h"

#include <algorithm>
#include <bit>

#include "battle/engine/HexGeometry.h"
#include "battle/engine/TerrainRoles.h"
#include "foundation/DataLibrary.h"

namespace zrv {
namespace {

// Returns the funds of the unit's country. A unit with no country counts as having none, which
// fails every cost test below.
int Funds(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    return c ? c->nFund : 0;
}

MAPCELL UnitHexCell(std::span<const MAPCELL, kHexCount> cells, const UNITSTRUCT& unit)
{
    // A unit on a map hex reads the live cell. A unit off the map falls back to the copy of its
    // cell kept in the unit record.
    return IsMapHex(unit.nHex) ? cells[static_cast<size_t>(unit.nHex)] : unit.dwHexCell;
}

// Candidate hexes of route work: the unit's hex and its neighbours, without
// hexes closed to its side or held by another unit.
template <typename Fn>
void ForEachRouteCandidate(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                           std::span<const UnitRef, kHexCount> hexUnit, const UNITSTRUCT& unit, Fn fn)
{
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    if (!c || !IsMapHex(unit.nHex)) return;
    const MAPCELL blocked = GetSideCellMask(*c);
    HexNeighbours nb = GetNeighbourSlots(unit.nHex);
    // The unit's own hex comes first, then the six neighbour slots. Off-map slots are skipped
    // below, so fewer than seven hexes may reach fn.
    HEXINDEX hexes[kHexDirections + 1] = {unit.nHex, nb[0], nb[1], nb[2], nb[3], nb[4], nb[5]};
    for (HEXINDEX hex : hexes) {
        if (!IsMapHex(hex)) continue;
        MAPCELL cell = cells[static_cast<size_t>(hex)];
        if (cell & blocked) continue;
        UnitRef ref = hexUnit[static_cast<size_t>(hex)];
        // A hex held by the acting unit itself stays a candidate, while any other occupant
        // excludes the hex.
        if (ref != kNoUnit && ref != unit.refSelf) continue;
        fn(hex, cell);
    }
}

// True when at least one existing neighbour has every bit of bits set, not merely some of them.
// The route listings use it to refuse a combination that a neighbouring hex already has.
bool AnyNeighbourCarries(std::span<const MAPCELL, kHexCount> cells, HEXINDEX hex, MAPCELL bits)
{
    for (HEXINDEX nb : GetNeighbourSlots(hex)) {
        if (nb != kNoHex && (cells[static_cast<size_t>(nb)] & bits) == bits) return true;
    }
    return false;
}

// Writes pairs into out, always leaving room for the end mark.
class PairWriter {
public:
    explicit PairWriter(std::span<int32_t> out) : m_out(out) {}
    void Add(HEXINDEX hex, uint32_t options)
    {
        // Each pair takes two words, and one more word must stay free for the -1 mark. A 15-word
        // buffer therefore holds at most seven pairs; further pairs are dropped silently and not
        // counted.
        if (m_n + 3 > m_out.size()) return;
        m_out[m_n++] = hex;
        m_out[m_n++] = static_cast<int32_t>(options);
        ++m_pairs;
    }
    int Finish()
    {
        // The mark goes after the last pair when there is room, so an empty span gets no mark. The
        // count returned is the number of pairs actually stored.
        if (m_n < m_out.size()) m_out[m_n] = -1;
        return m_pairs;
    }

private:
    std::span<int32_t> m_out;
    size_t m_n = 0;
    int m_pairs = 0;
};

int IceDepth(const GAMEDATASTRUCT& game)
{
    // Ice depth counts only while the weather state flag is set; otherwise construction sees no
    // ice.
    return (game.dwStateFlag & kStateWeather) ? game.nIceLevel : 0;
}

// The cell after a terrain change by construction.
MAPCELL BuiltCell(MAPCELL cell, int newTerrain, int owner)
{
    const TRRNSTRUCT* oldT = TerrainRecord(CellTerrain(cell));
    const TRRNSTRUCT* newT = TerrainRecord(newTerrain);
    // Every built terrain starts at kBuiltDurability (50), whatever durability the cell held
    // before.
    cell = WithDurability(WithTerrain(cell, newTerrain), kBuiltDurability);
    // Terrain whose routes belong to it gets every route bit. Leaving such a terrain clears them
    // all, so routes drawn by the old terrain don't linger. Any other change keeps the existing
    // route bits.
    if (newT && RoutesBelongToTerrain(*newT))
        cell |= kCellRouteMask;
    else if (oldT && RoutesBelongToTerrain(*oldT))
        cell &= ~kCellRouteMask;
    // Ownership is cleared first and set again only on occupiable terrain, so a non-occupiable
    // built form leaves the hex ownerless.
    cell = WithOwner(cell, -1);
    if (newT && IsOccupiable(*newT)) cell = WithOwner(cell, owner);
    return cell;
}

}  // namespace

int FindConstructionSlot(const UNITSTRUCT& unit)
{
    int best = -1;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || w->byType != kWeaponTypeConstruction) continue;
        // The strict comparison keeps the earliest slot on a tie. A slot with zero rounds is still
        // returned when it is the only construction weapon, and CheckUnitConstruction then reports
        // 131.
        if (best < 0 || unit.nAmmo[s] > unit.nAmmo[best]) best = s;
    }
    return best;
}

MAPCELL GetRailwayBit(const COUNTRYSTRUCT& country)
{
    // Two country ids lay the broad-gauge bit; every other country lays the standard railway bit.
    return (country.nCountryId == 2 || country.nCountryId == 15) ? kCellBroadGaugeRailway : kCellRailway;
}

MAPCELL GetSideCellMask(const COUNTRYSTRUCT& country)
{
    // Hexes closed to all sides are always blocked. Any side other than kSide1 is treated as side
    // 0.
    return kCellClosedAll | (country.nSide == kSide1 ? kCellClosedSide1 : kCellClosedSide0);
}

int CheckUnitConstruction(const UNITSTRUCT& unit)
{
    // The tests run in this order and the first failure's code is returned: 129 no construction
    // weapon, 130 carried, 131 no rounds in the fullest slot, 132 fuel below kConstructionFuel
    // (10).
    int slot = FindConstructionSlot(unit);
    if (slot < 0) return 129;
    if (unit.dwFlag & kUnitCarried) return 130;
    if (unit.nAmmo[slot] <= 0) return 131;
    if (unit.nFuel < kConstructionFuel) return 132;
    return 0;
}

int ListRouteLayingOptions(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                           std::span<const UnitRef, kHexCount> hexUnit, const UNITSTRUCT& unit, bool acted,
                           std::span<int32_t> out)
{
    PairWriter pairs(out);
    const int funds = Funds(game, unit);
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    // Conversion at 50 is the cheapest laying work, so funds below it make every option
    // impossible. The end mark is still written, so the caller's list stays well formed.
    if (funds < kCostConversion || !c) {
        pairs.Finish();
        return 134;
    }
    // Road (200) and railway (150) are judged separately: funds of 170 offer only railway and
    // conversion.
    const bool road = funds >= kCostRoad;
    const bool rail = funds >= kCostRailway;
    const MAPCELL ownRail = GetRailwayBit(*c);
    ForEachRouteCandidate(game, cells, hexUnit, unit, [&](HEXINDEX hex, MAPCELL cell) {
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        if (!t || (IsDeepWater(*t) && CellDurability(cell) == 0)) return;
        uint32_t options = 0;
        const MAPCELL routes = cell & kCellRouteMask;
        const MAPCELL rails = routes & (kCellRailway | kCellBroadGaugeRailway);
        // Conversion is offered only when exactly one railway kind is present; with both or with
        // none it is skipped.
        if (rails == kCellRailway || rails == kCellBroadGaugeRailway) {
            // XOR with both bits gives the other gauge, so bit 27 becomes bit 28 and bit 28
            // becomes bit 27.
            const MAPCELL converted = rails ^ (kCellRailway | kCellBroadGaugeRailway);
            const MAPCELL combination = (routes & kCellRoads) | converted;
            // With a road on the hex, the conversion is refused when a neighbour already carries
            // that road plus the converted railway. A hex with no road converts freely.
            if (!(routes & kCellRoads) || !AnyNeighbourCarries(cells, hex, combination)) {
                options |= kLayConversion | (converted == kCellRailway ? kLayToRailway27 : 0u);
            }
        }
        // New routes need the unit not yet to have acted and a terrain that allows them. The
        // conversion above has no such test.
        if (!acted && RoutesMayBeLaid(*t)) {
            const int count = std::popcount(routes);
            auto offer = [&](bool allowed, MAPCELL bit, uint32_t kind) {
                if (!allowed || (routes & bit)) return;
                // A hex with one route refuses a second one when a neighbour already carries both
                // routes of the pair. For example, adding a railway to a road hex is refused next
                // to a hex holding road and railway.
                if (count == 1 && AnyNeighbourCarries(cells, hex, routes | bit)) return;
                // The word holds both the kind flag and the route bit to set. When laying,
                // ExecuteConstructionEffect reads the railway bit back from it.
                options |= kind | bit;
            };
            // A hex that already carries two or more routes gets no new one.
            if (count <= 1) {
                offer(road, kCellRoad, kLayRoad);
                offer(rail, ownRail, kLayRailway);
            }
        }
        // Mud: no road can be laid, though the route bit stays in the word.
        if (IsRoadWashedOut(game, cell, 0)) options &= ~kLayRoad;
        if (options) pairs.Add(hex, options);
    });
    // Returns 135 when no hex took an option, including when every pair was dropped for lack of
    // room in out.
    if (pairs.Finish() == 0) return 135;
    return 0;
}

int ListRouteRemovalOptions(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                            std::span<const UnitRef, kHexCount> hexUnit, const UNITSTRUCT& unit, bool acted,
                            std::span<int32_t> out)
{
    PairWriter pairs(out);
    // Having acted refuses removal before funds are tested, so the code is 136 even for a unit
    // with no funds.
    if (acted) {
        pairs.Finish();
        return 136;
    }
    const int funds = Funds(game, unit);
    MAPCELL affordable = 0;
    for (int k = 0; k < kRouteKinds; ++k) {
        // Each route kind is priced on its own. With 250 funds only kinds 0, 3 and 4 (priced 200,
        // 100 and 100) qualify.
        if (funds >= kCostRouteRemoval[k]) affordable |= RouteBit(k);
    }
    if (!affordable) {
        pairs.Finish();
        return 134;
    }
    ForEachRouteCandidate(game, cells, hexUnit, unit, [&](HEXINDEX hex, MAPCELL cell) {
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        // Routes that belong to the terrain can't be removed, so such hexes are skipped whole.
        if (!t || RoutesBelongToTerrain(*t)) return;
        // Unlike the laying word, this word is just the route bits that are present and
        // affordable.
        MAPCELL options = cell & kCellRouteMask & affordable;
        // A washed-out road is not offered for removal, though the other routes on the hex stay
        // offered.
        if (IsRoadWashedOut(game, cell, 0)) options &= ~kCellRoad;
        if (options) pairs.Add(hex, options);
    });
    if (pairs.Finish() == 0) return 135;
    return 0;
}

int CalcDurabilityGain(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, int terrain, int points)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const TRRNSTRUCT* t = TerrainRecord(terrain);
    // No arms record or no terrain record gives no gain.
    if (!a || !t) return 0;
    // The rounding half is inside what snow halves.
    int inner = (t->nDurableRate * 10 / std::max(1, a->nStrengthMax)) * points + 5;
    if (IsSnowInForce(game)) inner /= 2;
    // Example: rate 25, full strength 10 and 3 points give 250/10 = 25, then 25*3+5 = 80, so the
    // result is 8; under snow, 80/2 = 40 gives 4. The rate-per-strength division truncates before
    // the multiply, and zero points always give 0.
    return inner / 10;
}

int GetBuiltTerrain(int kind, int terrain, int iceDepth)
{
    int form = 0;
    const TRRNSTRUCT* t = TerrainRecord(terrain);
    switch (kind) {
        case kBuildRepair:
        case kBuildFortress:
        case kBuildRemoveFortress:
            // Repair and both fortress kinds take the terrain's built form, which is 0 when the
            // record is missing.
            form = t ? t->nBuiltForm : 0;
            break;
        case kBuildAirfield:
            form = terrain == kTerrainDesert ? kTerrainDesertAirfield : kTerrainAirfield;
            break;
        case kBuildRemoveAirfield:
            form = terrain == kTerrainDesertAirfield ? kTerrainDesert : kTerrainPlain;
            break;
        default:
            // Any other kind leaves the terrain as it is and never freezes.
            return terrain;
    }
    const TRRNSTRUCT* f = TerrainRecord(form);
    // The built form freezes only when its record names an ice limit, the depth reaches that limit
    // and the frozen form has a record.
    if (f && f->nIceLimit != 0 && iceDepth >= f->nIceLimit && TerrainRecord(f->nFrozenForm))
        form = f->nFrozenForm;
    return form;
}

int CheckConstructionKind(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                          std::span<const UnitRef, kHexCount> hexUnit, const UNITSTRUCT& unit, int kind,
                          bool acted)
{
    return CheckConstructionKindWithFunds(game, cells, hexUnit, unit, kind, acted, Funds(game, unit));
}

int CheckConstructionKindWithFunds(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                                   std::span<const UnitRef, kHexCount> hexUnit, const UNITSTRUCT& unit, int kind,
                                   bool acted, int funds)
{
    // The unit test comes first, so a unit without equipment gets 129 whatever the kind.
    if (int code = CheckUnitConstruction(unit)) return code;
    const MAPCELL cell = UnitHexCell(cells, unit);
    const int terrain = CellTerrain(cell);
    const TRRNSTRUCT* t = TerrainRecord(terrain);
    // Seven candidate hexes of two words each plus the end mark leave room for every pair. The
    // list is thrown away; only the returned code counts.
    std::array<int32_t, 2 * (kHexDirections + 1) + 1> pairs{};
    // The plain kinds share one order of tests: 136 if acted, then 134 for funds, then the terrain
    // test's own refusal.
    auto simple = [&](int cost, bool ok, int refusal) {
        if (acted) return 136;
        if (funds < cost) return 134;
        return ok ? 0 : refusal;
    };
    switch (kind) {
        case kBuildAny: {
            // Any kind passes when one of these passes, each tried in turn with the same funds.
            // The airfield kinds are not among them.
            for (int k :
                 {kBuildLayRoute, kBuildRemoveRoute, kBuildRepair, kBuildDurability, kBuildFortress}) {
                if (CheckConstructionKindWithFunds(game, cells, hexUnit, unit, k, acted, funds) == 0) return 0;
            }
            // When all of them fail, remove-fortress decides: 0 if it passes, otherwise 133 rather
            // than the specific code of any kind.
            return CheckConstructionKindWithFunds(game, cells, hexUnit, unit, kBuildRemoveFortress, acted, funds) != 0
                       ? 133
                       : 0;
        }
        case kBuildLayRoute:
            return ListRouteLayingOptions(game, cells, hexUnit, unit, acted, pairs);
        case kBuildRemoveRoute:
            return ListRouteRemovalOptions(game, cells, hexUnit, unit, acted, pairs);
        case kBuildRepair:
            if (acted) return 136;
            if (funds < kCostRepair) return 134;
            // Only a ruined hex (durability 0) can be repaired, and its terrain must have a built
            // form to return to.
            if (CellDurability(cell) != 0) return 137;
            return (t && t->nBuiltForm != 0) ? 0 : 138;
        case kBuildDurability:
            if (acted) return 136;
            if (funds < kCostDurabilityStep) return 134;
            // A hex full at 250 gives 139, a terrain with rate 0 gives 140, and a gain of 0 even
            // at the unit's whole strength gives 141.
            if (CellDurability(cell) >= kMaxDurability) return 139;
            if (!t || t->nDurableRate == 0) return 140;
            return CalcDurabilityGain(game, unit, terrain, unit.nStrength) > 0 ? 0 : 141;
        case kBuildFortress:
            // Fortress and airfield building both require the current terrain's built form to be
            // fortress terrain. Removing a fortress requires the hex to be fortress terrain now.
            return simple(kCostFortress, t && IsFortressTerrain(t->nBuiltForm), 142);
        case kBuildRemoveFortress:
            return simple(kCostFortressRemoval, IsFortressTerrain(terrain), 143);
        case kBuildAirfield:
            return simple(kCostAirfield, t && IsFortressTerrain(t->nBuiltForm), 142);
        case kBuildRemoveAirfield:
            // Removal applies to both airfield terrains.
            return simple(kCostAirfieldRemoval, terrain == kTerrainAirfield || terrain == kTerrainDesertAirfield, 143);
        default:
            return 133;
    }
}

int GetDurabilityIncreaseLimit(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                               const UNITSTRUCT& unit)
{
    const MAPCELL cell = UnitHexCell(cells, unit);
    const int durability = CellDurability(cell);
    // One step's price is held back: funds of 55 give (55-10)/10 = 4 steps.
    const int affordable = (Funds(game, unit) - kCostDurabilityStep) / kCostDurabilityStep;
    const int cap = std::min(unit.nStrength, affordable);
    int steps = 0;
    // Stops at the first step count whose gain fills the hex. Example: with durability 240 and a
    // gain of 5 per point, 0 points leave 240, 1 leaves 245 and 2 reach 250, so 2 is returned.
    while (steps < cap &&
           durability + CalcDurabilityGain(game, unit, CellTerrain(cell), steps) < kMaxDurability)
        ++steps;
    // Returns at least 1, even when funds or strength allow nothing.
    return std::max(1, steps);
}

int GetDurabilityDialogSteps(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    // Unlike the limit above, nothing is held back: 55 funds give 5 steps, capped by strength and
    // never negative.
    return std::max(0, std::min(Funds(game, unit) / kCostDurabilityStep, unit.nStrength));
}

void ExecuteConstructionEffect(GAMEDATASTRUCT& game, std::span<MAPCELL, kHexCount> cells, UNITSTRUCT& unit,
                               int kind, uint32_t value, HEXINDEX hex)
{
    // The country comes from a const lookup and is written through the cast, because paying
    // changes its funds.
    COUNTRYSTRUCT* c = const_cast<COUNTRYSTRUCT*>(UnitCountry(game, unit));
    if (!c) return;
    // Only route work uses the hex argument; every other kind works on the unit's own hex.
    if (kind != kBuildLayRoute && kind != kBuildRemoveRoute) hex = unit.nHex;
    // An off-map hex does nothing: no charge and no equipment use.
    if (!IsMapHex(hex)) return;
    MAPCELL& live = cells[static_cast<size_t>(hex)];
    MAPCELL& saved = game.dwHexCell[hex];
    // Funds never go negative, so a work costing more than remains takes only what is left.
    auto pay = [&](int cost) { c->nFund = std::max(0, c->nFund - cost); };
    // Each copy gets set bits added, then clear bits removed, then flip bits toggled.
    auto setRoutes = [&](MAPCELL set, MAPCELL clear, MAPCELL flip) {
        for (MAPCELL* cell : {&live, &saved}) *cell = ((*cell | set) & ~clear) ^ flip;
    };
    switch (kind) {
        case kBuildLayRoute:
            // A word with several kind flags lays only the road if it has the road flag, otherwise
            // the railway, otherwise the conversion: one work per call.
            if (value & kLayRoad) {
                pay(kCostRoad);
                setRoutes(kCellRoad, 0, 0);
            } else if (value & kLayRailway) {
                pay(kCostRailway);
                setRoutes(value & (kCellRailway | kCellBroadGaugeRailway), 0, 0);
            } else if (value & kLayConversion) {
                pay(kCostConversion);
                // Flipping both rail bits turns the one present into the other, and the listing
                // offers conversion only when exactly one is present.
                setRoutes(0, 0, kCellRailway | kCellBroadGaugeRailway);
            }
            break;
        case kBuildRemoveRoute: {
            MAPCELL bit = value & kCellRouteMask;
            for (int k = 0; k < kRouteKinds; ++k) {
                // Each route bit in value is charged at its own kind's removal price.
                if (bit & (RouteBit(k))) pay(kCostRouteRemoval[k]);
            }
            setRoutes(0, bit, 0);
            break;
        }
        case kBuildDurability: {
            const int points = static_cast<int>(value);
            // The price covers every point asked for, even when the hex fills before all of them
            // are used.
            pay(kCostDurabilityStep * points);
            const int before = CellDurability(live);
            const int after =
                std::min(kMaxDurability, before + CalcDurabilityGain(game, unit, CellTerrain(live), points));
            live = WithDurability(live, after);
            saved = WithDurability(saved, after);
            // Experience is a fifth of the durability actually added. For example, 240 raised by
            // 20 stops at 250, so the unit gains 10/5 = 2.
            AddUnitExperience(unit, (after - before) / 5);
            break;
        }
        case kBuildRepair:
        case kBuildFortress:
        case kBuildRemoveFortress:
        case kBuildAirfield:
        case kBuildRemoveAirfield: {
            // The table is indexed by kind value. Only 3 and 5 to 8 are reached here; the zeros
            // fill the other indices.
            static constexpr int kCost[] = {0,
                                            0,
                                            0,
                                            kCostRepair,
                                            0,
                                            kCostFortress,
                                            kCostFortressRemoval,
                                            kCostAirfield,
                                            kCostAirfieldRemoval};
            pay(kCost[kind]);
            const int terrain = CellTerrain(live);
            // The owner comes from the unit's reference, and an index out of range means no owner.
            const int owner = RefCountry(unit.refSelf) < kCountryCount ? RefCountry(unit.refSelf) : -1;
            // The saved copy is the map a new turn starts from: it never freezes.
            const MAPCELL oldLive = live;
            // Both copies are built from the old live cell, the live one with the current ice
            // depth. Any other difference in the saved cell is therefore overwritten.
            live = BuiltCell(oldLive, GetBuiltTerrain(kind, terrain, IceDepth(game)), owner);
            saved = BuiltCell(oldLive, GetBuiltTerrain(kind, terrain, 0), owner);
            break;
        }
        default:
            return;
    }
    // The unit's own cell copy is kept in step when it stood on the worked hex.
    if (unit.nHex == hex) unit.dwHexCell = live;
    // Equipment use.
    int slot = FindConstructionSlot(unit);
    // Unknown kinds returned before this point and cost nothing; a completed work spends a round
    // from the fullest construction slot, lowers fuel by 10 but not below 0, and sets the acted
    // flag.
    if (slot >= 0 && unit.nAmmo[slot] > 0) --unit.nAmmo[slot];
    unit.nFuel = std::max(0, unit.nFuel - kConstructionFuel);
    unit.dwFlag |= kUnitActed;
}

}  // namespace zrv
