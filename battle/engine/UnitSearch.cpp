#include "battle/engine/UnitSearch.h"

#include <algorithm>
#include <bit>

#include "battle/engine/Combat.h"
#include "battle/engine/Construction.h"
#include "battle/engine/CountryOps.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MapPass.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/ShortSort.h"
#include "battle/engine/TerrainRoles.h"
#include "battle/engine/UnitCommands.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

// True when the unit's cargo field counts no carried units; the supply, merge and disposal rules
// below treat such units as empty.
bool CarriesNothing(const UNITSTRUCT& u)
{
    return CargoCount(u.dwCargo) == 0;
}

// An enemy is a present country on the paired side: flipping the low bit pairs side 0 with 1, 2
// with 3, and so on, so a country is never its own enemy. Out-of-range indices give false instead
// of indexing past the country array.
bool IsEnemyOf(const GAMEDATASTRUCT& game, int country, int other)
{
    if (country < 0 || country >= kCountryCount || other < 0 || other >= kCountryCount) return false;
    const COUNTRYSTRUCT& o = game.Country[other];
    return IsPresent(o) && o.nSide == (game.Country[country].nSide ^ 1);
}

// Whether the country sees the unit: only a fogged country misses units
// hidden from its side.
bool Sees(const COUNTRYSTRUCT& country, const UNITSTRUCT& u)
{
    return !(country.dwFlag & kCountryFog) || !(u.dwFlag & HiddenFromSideBit(country.nSide));
}

// Cell owner counted only for the eight countries; the four bits may hold
// more from a damaged file.
int OwnerIndex(MAPCELL cell)
{
    const int owner = CellOwner(cell);
    // A negative result lets callers skip the country lookup, because only 0..kCountryCount-1 may
    // index game.Country.
    return owner >= 0 && owner < kCountryCount ? owner : -1;
}

// Smallest distance from hex to a unit of side with at least minStrength
// whose class traits meet mask.
int NearestSideUnitByTraits(const GAMEDATASTRUCT& game, int side, HEXINDEX hex, uint32_t mask, int minStrength)
{
    // Starts at kNoDistance, which std::min replaces with any real distance; it stays as the
    // result when no unit of the side qualifies. No visibility test is made here, unlike the enemy
    // searches below.
    int best = kNoDistance;
    for (const COUNTRYSTRUCT& c : game.Country) {
        if (!IsPresent(c) || c.nSide != side) continue;
        for (const UNITSTRUCT& u : c.Unit) {
            if (!OnMapUncarried(u) || u.nStrength < minStrength) continue;
            // The unit's class traits must share at least one bit with mask, so a mask of several
            // traits accepts a unit that has any one of them.
            if (!(GetClassTraits(ClassOf(u)) & mask)) continue;
            best = std::min(best, GetHexDistance(u.nHex, hex));
        }
    }
    return best;
}

// The kind-mask bit of a unit: 1 | 4 ground, 2 air, 8 ship or submarine.
int KindBits(const UNITSTRUCT& u)
{
    const int domain = GetUnitDomain(u);
    // A ground domain returns two bits, so kind mask 1 and kind mask 4 both select ground units; a
    // domain that is neither air, ground, nor at or past kDomainShip yields 0 and matches no mask.
    return domain == kDomainAir ? 2 : IsGroundDomain(domain) ? 1 | 4 : domain >= kDomainShip ? 8 : 0;
}

// Highest unit price among the arms types on the country's class list whose class lies in
// low..high, each price capped at cap first; -1 when no entry qualifies.
int MaxProducedPrice(const COUNTRYSTRUCT& country, int low, int high, int cap)
{
    int best = -1;
    for (const auto& list : country.dwClassList) {
        // The first word of a class-list entry holds the arms type, and a negative value marks an
        // unused entry.
        if (static_cast<int32_t>(list[0]) < 0) continue;
        const int type = static_cast<int>(list[0]);
        const ARMSSTRUCT* a = ArmsRecord(type);
        if (!a || a->nClass < low || a->nClass > high) continue;
        // The naval aircraft are planned with the naval ones only on the
        // base kind of carriers.
        if (low == kClassFirstAircraft && IsNavalAircraftClass(a->nClass) && a->nBaseKind != 4) continue;
        // The cap applies to each type before the comparison: with cap 1500, a type priced 2000
        // and one priced 1700 both count as 1500.
        best = std::max(best, std::min(GetArmsUnitPrice(type), cap));
    }
    return best;
}

}  // namespace

// Keeps the visible enemy unit nearest to hex, scanning countries and then slots in index order;
// only a strictly smaller distance replaces the best, so a tie goes to the unit found first.
UNITSTRUCT* FindNearestEnemyUnitFromHex(GAMEDATASTRUCT& game, int country, HEXINDEX hex)
{
    // An invalid country or an off-map hex yields nullptr, which the distance getters below turn
    // into kNoDistance.
    if (country < 0 || country >= kCountryCount || !IsMapHex(hex)) return nullptr;
    const COUNTRYSTRUCT& own = game.Country[country];
    UNITSTRUCT* best = nullptr;
    int bestDistance = kNoDistance;
    for (int e = 0; e < kCountryCount; ++e) {
        if (!IsEnemyOf(game, country, e)) continue;
        for (UNITSTRUCT& u : game.Country[e].Unit) {
            if (!OnMapUncarried(u) || !Sees(own, u)) continue;
            const int d = GetHexDistance(u.nHex, hex);
            if (d < bestDistance) {
                bestDistance = d;
                best = &u;
            }
        }
    }
    // The winning distance is left in the found unit's nCpuScore, replacing whatever that field
    // held; the two distance getters read it back from there, which is why these searches take the
    // game as non-const.
    if (best) best->nCpuScore = bestDistance;
    return best;
}

UNITSTRUCT* FindNearestEnemyUnit(GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    // The country comes from the unit's own reference and the start hex from GetUnitMapHex, not
    // directly from nHex.
    return FindNearestEnemyUnitFromHex(game, RefCountry(unit.refSelf), GetUnitMapHex(game, unit));
}

int GetNearestEnemyDistanceFromHex(GAMEDATASTRUCT& game, int country, HEXINDEX hex)
{
    const UNITSTRUCT* u = FindNearestEnemyUnitFromHex(game, country, hex);
    // The distance is read from nCpuScore of the unit the search just returned, where that search
    // stored it.
    return u ? u->nCpuScore : kNoDistance;
}

int GetNearestEnemyDistance(GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const UNITSTRUCT* u = FindNearestEnemyUnit(game, unit);
    return u ? u->nCpuScore : kNoDistance;
}

// Strength is summed in the high 16 bits and the unit count in the low 16: three units of strength
// 10, 12 and 8 within radius give 30 << 16 | 3 = 0x1E0003. Negative strengths count as 0, and no
// fog test is applied.
uint32_t SumSideUnitsNearHex(const GAMEDATASTRUCT& game, int side, HEXINDEX hex, int kindMask, int radius)
{
    uint32_t strength = 0, count = 0;
    if (!IsMapHex(hex)) return 0;
    for (const COUNTRYSTRUCT& c : game.Country) {
        if (!IsPresent(c) || c.nSide != side) continue;
        for (const UNITSTRUCT& u : c.Unit) {
            if (!OnMapUncarried(u) || GetHexDistance(u.nHex, hex) > radius) continue;
            // kindMask is compared with KindBits: 1 or 4 selects ground, 2 air and 8 ships or
            // submarines, so mask 3 counts ground and air units together.
            if (!(kindMask & KindBits(u))) continue;
            strength += static_cast<uint32_t>(std::max(0, u.nStrength));
            ++count;
        }
    }
    return strength << 16 | (count & 0xFFFFu);
}

int GetNearestSideUnitByTraits(const GAMEDATASTRUCT& game, int side, HEXINDEX hex, uint32_t traitsMask,
                               int minStrength)
{
    // An off-map hex returns kNoDistance without scanning any units.
    return IsMapHex(hex) ? NearestSideUnitByTraits(game, side, hex, traitsMask, minStrength) : kNoDistance;
}

// Returns 1 when a visible enemy holds a loaded weapon whose attack entry at index kDomainShip is
// positive and whose range entry 3, plus the enemy's move points, reaches the unit's hex; weapons
// with bit 8 of dwWeaponFlag are passed over.
int CheckEnemyWeaponReach(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const int country = RefCountry(unit.refSelf);
    const HEXINDEX at = GetUnitMapHex(game, unit);
    if (!a || country >= kCountryCount || !IsMapHex(at)) return 0;
    // A unit with battery below 4 returns 0 here unless its arms record passes
    // BatteryDrainsInStorm or NeverOnBatteryAlone.
    if (unit.nBattery < 4 && !(BatteryDrainsInStorm(*a) || NeverOnBatteryAlone(*a))) return 0;
    for (int e = 0; e < kCountryCount; ++e) {
        if (!IsEnemyOf(game, country, e)) continue;
        for (const UNITSTRUCT& enemy : game.Country[e].Unit) {
            if (!OnMapUncarried(enemy) || !Sees(game.Country[country], enemy)) continue;
            const ARMSSTRUCT* ea = UnitArms(enemy);
            const int d = GetHexDistance(enemy.nHex, at);
            // When the enemy has no arms record, ea is null and none of its weapon slots are
            // looked at.
            for (int s = 0; s < kAmmoSlots && ea; ++s) {
                const WEAPONSTRUCT* w = UnitWeapon(enemy, s);
                if (!w || enemy.nAmmo[s] <= 0 || w->nAttack[kDomainShip] <= 0 ||
                    (w->dwWeaponFlag & (1u << 8)))
                    continue;
                // Worked example: range 3 and 4 move points cover 7 hexes, so an enemy 7 away
                // returns 1 and one 8 away does not.
                if (w->nRange[3] + ea->nMovePoint >= d) return 1;
            }
        }
    }
    return 0;
}

// Looks among the unit's own country's units for a carrier with room for it; the result packs the
// carrier's group above bit 16 and its hex in the low 16 bits, and -1 means none was found.
int32_t FindNearestTransport(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const int country = RefCountry(unit.refSelf);
    const HEXINDEX at = GetUnitMapHex(game, unit);
    if (!a || country >= kCountryCount || !IsMapHex(at)) return -1;
    const int carryClass = RoomCarryClass(*a);
    // An arms type for which RoomCarryClass is negative has no carry class, so there is nothing to
    // search for.
    if (carryClass < 0) return -1;
    const std::span<const UNITSTRUCT> units(game.Country[country].Unit);
    int32_t best = -1;
    int bestKey = 0;
    for (const UNITSTRUCT& c : units) {
        if (&c == &unit || !OnMapUncarried(c)) continue;
        // A candidate must have room of the unit's carry class beyond the units of that class
        // already aboard, and must also pass HasCarrierRoom.
        if (GetCarrierRoomOfClass(c.nArms, c, carryClass) <= CountCarriedOfClass(units, c, carryClass))
            continue;
        if (!HasCarrierRoom(units, c, nullptr)) continue;
        const int domain = GetUnitDomain(c);
        const int group = domain >= kDomainShip ? 0 : IsGroundDomain(domain) ? 1 : 2;
        // The group sits above the distance in the key, so a ship (group 0) beats any ground
        // carrier (group 1): a ship 9 hexes away keys 0x00009 and beats a truck 1 hex away at
        // 0x10001.
        const int key = group << 16 | GetHexDistance(c.nHex, at);
        // best is negative only before the first candidate; after that only a strictly smaller key
        // wins, so equal keys keep the earlier slot.
        if (best < 0 || key < bestKey) {
            bestKey = key;
            best = group << 16 | c.nHex;
        }
    }
    return best;
}

// Unlike the other enemy searches this one applies no visibility test; a bad country index makes
// IsEnemyOf false for every country, so kNoDistance comes back.
int GetNearestEnemyDistanceByClass(const GAMEDATASTRUCT& game, HEXINDEX hex, int kindMask, int country)
{
    int best = kNoDistance;
    if (!IsMapHex(hex)) return best;
    for (int e = 0; e < kCountryCount; ++e) {
        if (!IsEnemyOf(game, country, e)) continue;
        for (const UNITSTRUCT& u : game.Country[e].Unit) {
            if (OnMapUncarried(u) && (KindBits(u) & kindMask)) best = std::min(best, GetHexDistance(u.nHex, hex));
        }
    }
    return best;
}

int IsStrongEnemyClassWithinRange(const GAMEDATASTRUCT& game, int country, HEXINDEX hex, uint32_t traitsMask,
                                  int range)
{
    if (country < 0 || country >= kCountryCount || !IsMapHex(hex)) return 0;
    for (int e = 0; e < kCountryCount; ++e) {
        if (!IsEnemyOf(game, country, e)) continue;
        for (const UNITSTRUCT& u : game.Country[e].Unit) {
            const ARMSSTRUCT* a = UnitArms(u);
            if (!a || !OnMapUncarried(u) || !Sees(game.Country[country], u)) continue;
            // Strong means above a third of full strength: with nStrengthMax 10, strength 4 counts
            // (12 > 10) and strength 3 does not (9).
            if ((GetClassTraits(a->nClass) & traitsMask) && u.nStrength * 3 > a->nStrengthMax &&
                GetHexDistance(u.nHex, hex) <= range) {
                return 1;
            }
        }
    }
    return 0;
}

// Visible enemy surface ships are counted in the low 16 bits and submarines in the high 16 bits:
// two ships and one submarine give 0x10002.
uint32_t CountEnemyUnitsByKind(const GAMEDATASTRUCT& game, int country)
{
    if (country < 0 || country >= kCountryCount) return 0;
    uint32_t ships = 0, subs = 0;
    for (int e = 0; e < kCountryCount; ++e) {
        if (!IsEnemyOf(game, country, e)) continue;
        for (const UNITSTRUCT& u : game.Country[e].Unit) {
            if (!OnMapUncarried(u) || !Sees(game.Country[country], u)) continue;
            const int domain = GetUnitDomain(u);
            if (domain == kDomainShip) ++ships;
            if (domain == kDomainSubmarine) ++subs;
        }
    }
    return subs << 16 | (ships & 0xFFFFu);
}

// With direction non-zero this asks whether the unit can engage an adjacent enemy; with zero,
// whether an adjacent enemy can engage the unit. hexUnit maps every map hex to the unit reference
// standing on it.
int TestAdjacentEnemyEngagement(const GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit,
                                const UNITSTRUCT& unit, int direction)
{
    // A carried or off-map unit has no neighbours to engage and returns 0 at once.
    if ((unit.dwFlag & kUnitCarried) || !IsMapHex(unit.nHex)) return 0;
    HEXINDEX around[kHexDirections + 1];
    const int n = GetNeighbours(unit.nHex, around);
    for (int i = 0; i < n; ++i) {
        const UnitRef ref = hexUnit[around[i]];
        if (!IsUnitRef(ref) || !IsEnemyOf(game, RefCountry(unit.refSelf), RefCountry(ref))) continue;
        const UNITSTRUCT& enemy = game.Country[RefCountry(ref)].Unit[RefSlot(ref)];
        // A reference whose slot is not in use is ignored, so only live enemy units can engage.
        if (!InUse(enemy)) continue;
        const bool engages = direction ? CanEngageAdjacent(game, unit, enemy) : CanEngageAdjacent(game, enemy, unit);
        if (engages) return 1;
    }
    return 0;
}

// The result is 0 when the capital is off the map, when no unit is on the map, or when every unit
// stands on the capital itself, so 0 does not tell these cases apart.
int GetFarthestUnitDistanceFromCapital(const COUNTRYSTRUCT& country)
{
    int best = 0;
    if (!IsMapHex(country.nCapital)) return best;
    for (const UNITSTRUCT& u : country.Unit) {
        if (OnMapUncarried(u)) best = std::max(best, GetHexDistance(u.nHex, country.nCapital));
    }
    return best;
}

int GetNearestFullSameClassDistance(const UNITSTRUCT& unit, const COUNTRYSTRUCT& country)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    int best = kNoDistance;
    if (!a || !IsMapHex(unit.nHex)) return best;
    for (const UNITSTRUCT& u : country.Unit) {
        const ARMSSTRUCT* b = UnitArms(u);
        if (&u == &unit || !b || !OnMapUncarried(u) || b->nClass != a->nClass) continue;
        // A same-class unit of lower evolution, or below its own nStrengthMax, is passed over;
        // kNoDistance stays when nothing remains.
        if (b->nEvolution < a->nEvolution || u.nStrength < b->nStrengthMax) continue;
        best = std::min(best, GetHexDistance(u.nHex, unit.nHex));
    }
    return best;
}

// Returns the hex of the first unit in slot order, not the nearest one, that is of a transport
// aircraft or airborne transport class with positive nCarry[1], at full strength and fewer than 6
// hexes from the capital; -1 otherwise.
HEXINDEX FindFullUnitNearCapital(const COUNTRYSTRUCT& country)
{
    if (!IsMapHex(country.nCapital)) return -1;
    for (const UNITSTRUCT& u : country.Unit) {
        const ARMSSTRUCT* a = UnitArms(u);
        if (!a || !OnMapUncarried(u) ||
            (a->nClass != kClassTransportAircraft && a->nClass != kClassAirborneTransport) ||
            a->nCarry[1] <= 0)
            continue;
        if (u.nStrength >= a->nStrengthMax && GetHexDistance(u.nHex, country.nCapital) < 6) return u.nHex;
    }
    return -1;
}

void SortHexesByDistance(HEXINDEX hex, int count, std::span<HEXINDEX> list, bool descending)
{
    // count is clamped to the list size, and fewer than two entries or an off-map centre leave the
    // list as it was.
    count = std::clamp(count, 0, static_cast<int>(list.size()));
    if (count < 2 || !IsMapHex(hex)) return;
    std::stable_sort(list.begin(), list.begin() + count, [&](HEXINDEX a, HEXINDEX b) {
        // Off-map entries measure as kNoDistance; the stable sort keeps hexes of equal distance in
        // their input order.
        const int da = IsMapHex(a) ? GetHexDistance(a, hex) : kNoDistance;
        const int db = IsMapHex(b) ? GetHexDistance(b, hex) : kNoDistance;
        return descending ? da > db : da < db;
    });
}

// Among the neighbours whose value carries kReachUnloadHex, picks the one with the smallest low 16
// bits; ties keep the first in GetNeighbours order, and -1 means no neighbour is marked.
HEXINDEX FindLowestMarkedNeighbourHex(HEXINDEX hex, std::span<const uint32_t, kHexCount> values)
{
    if (!IsMapHex(hex)) return -1;
    HEXINDEX best = -1;
    HEXINDEX around[kHexDirections + 1];
    const int n = GetNeighbours(hex, around);
    for (int i = 0; i < n; ++i) {
        const uint32_t v = values[around[i]];
        if (!(v & kReachUnloadHex)) continue;
        if (best < 0 || (v & 0xFFFFu) < (values[best] & 0xFFFFu)) best = around[i];
    }
    return best;
}

// Gives 1 for a cell owned by country on occupiable terrain with durability below 250, or for deep
// water with non-zero durability below limit: deep water of durability 30 gives 1 with limit 50
// and 0 with limit 30. A cell without a terrain record gives 0.
int TestHexTerrainFlags(int country, MAPCELL cell, int limit)
{
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
    if (!t) return 0;
    const int d = CellDurability(cell);
    if (CellOwner(cell) == country && IsOccupiable(*t) && d < 250) return 1;
    if (IsDeepWater(*t) && d != 0) return d < limit ? 1 : 0;
    return 0;
}

uint32_t SumEnemyUnitsNearHex(const GAMEDATASTRUCT& game, int country, HEXINDEX hex, int kindMask, int radius)
{
    if (country < 0 || country >= kCountryCount) return 0;
    // The enemy side is found by flipping the low bit of the country's side, as in IsEnemyOf, and
    // the result has the same packing as SumSideUnitsNearHex.
    return SumSideUnitsNearHex(game, game.Country[country].nSide ^ 1, hex, kindMask, radius);
}

// Scores a hex from the view of the unit standing on it: each empty neighbour counts -1, each
// enemy neighbour -3, and each other unit +2. Six neighbours with two empty, one enemy and three
// others score -2 - 3 + 6 = 1; an off-map or empty hex scores 0.
int GetHexNeighbourhoodScore(const GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit, HEXINDEX hex)
{
    if (!IsMapHex(hex) || !IsUnitRef(hexUnit[hex])) return 0;
    const int country = RefCountry(hexUnit[hex]);
    int score = 0;
    HEXINDEX around[kHexDirections + 1];
    const int n = GetNeighbours(hex, around);
    for (int i = 0; i < n; ++i) {
        const UnitRef ref = hexUnit[around[i]];
        if (!IsUnitRef(ref)) {
            score -= 1;
        } else {
            score += IsEnemyOf(game, country, RefCountry(ref)) ? -3 : 2;
        }
    }
    return score;
}

int IsAdjacentToEnemy(const GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit, const UNITSTRUCT& unit)
{
    if ((unit.dwFlag & kUnitCarried) || !IsMapHex(unit.nHex)) return 0;
    HEXINDEX around[kHexDirections + 1];
    const int n = GetNeighbours(unit.nHex, around);
    for (int i = 0; i < n; ++i) {
        const UnitRef ref = hexUnit[around[i]];
        // Any enemy reference in a neighbouring hex is enough; unlike TestAdjacentEnemyEngagement,
        // no InUse or engagement test is made.
        if (IsUnitRef(ref) && IsEnemyOf(game, RefCountry(unit.refSelf), RefCountry(ref))) return 1;
    }
    return 0;
}

int IsCapitalThreatened(const GAMEDATASTRUCT& game, int country)
{
    if (country < 0 || country >= kCountryCount) return 0;
    const HEXINDEX capital = game.Country[country].nCapital;
    if (!IsMapHex(capital)) return 0;
    int ground = 0, groundStrength = 0, heavy = 0, heavyStrength = 0, air = 0, airStrength = 0;
    for (int e = 0; e < kCountryCount; ++e) {
        if (!IsEnemyOf(game, country, e)) continue;
        for (const UNITSTRUCT& u : game.Country[e].Unit) {
            // Counts every enemy unit within 5 hexes of the capital, without a visibility test.
            if (!OnMapUncarried(u) || GetHexDistance(u.nHex, capital) > 5) continue;
            const int domain = GetUnitDomain(u);
            if (domain == kDomainAir) {
                ++air;
                airStrength += u.nStrength;
            } else if (IsGroundDomain(domain)) {
                ++ground;
                groundStrength += u.nStrength;
                const ARMSSTRUCT* a = UnitArms(u);
                // Only ground units whose arms record passes CanOccupy add to the heavy count and
                // heavy strength.
                if (a && CanOccupy(*a)) {
                    ++heavy;
                    heavyStrength += u.nStrength;
                }
            }
        }
    }
    int units = ground, strength = groundStrength;
    // Aircraft alone do not hold a capital; with troops on the ground they
    // weigh a third.
    if (ground >= 2) {
        units += air;
        strength += airStrength / 3;
    }
    // Example: three ground units of strength 8 (24) and three aircraft of strength 30 (90 / 3 =
    // 30) give strength 54 and 6 units, so the capital counts as threatened; two occupying units
    // or 15 of their strength suffice alone.
    return heavyStrength >= 15 || heavy >= 2 || strength >= 40 || units >= 5 ? 1 : 0;
}

// Gives 1 only when every hex within 5 of the capital holds a unit of a country on another side;
// the first empty hex or own-side unit ends the scan with 0.
int IsCapitalBlocked(const GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit, int country)
{
    if (country < 0 || country >= kCountryCount) return 0;
    const COUNTRYSTRUCT& c = game.Country[country];
    if (!IsMapHex(c.nCapital)) return 0;
    // Room for every hex of radius 5 plus one spare entry.
    HEXINDEX ring[GetHexCountInRadius(5) + 1];
    const int n = GetHexesInRange(c.nCapital, 5, ring);
    for (int i = 0; i < n; ++i) {
        const UnitRef ref = hexUnit[ring[i]];
        if (!IsUnitRef(ref)) return 0;
        const COUNTRYSTRUCT& holder = game.Country[RefCountry(ref)];
        // The holder's side is compared directly with the capital's, so a unit of any side other
        // than the capital's counts toward the block.
        if (holder.nSide == c.nSide) return 0;
    }
    return n > 0 ? 1 : 0;
}

int32_t FindNearestEnemyCapital(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, const CapitalSearch& how)
{
    // A probe unit of the computer turn's set-up has a country but no slot:
    // the country comes from the reference, the hex from the unit itself.
    const int index = RefCountry(unit.refSelf);
    if (index >= kCountryCount) return -1;
    const COUNTRYSTRUCT* own = &game.Country[index];
    const HEXINDEX from = (unit.dwFlag & kUnitCarried) ? GetUnitMapHex(game, unit) : unit.nHex;
    if (!IsMapHex(from)) return -1;
    // The enemy side is the own side with its low bit flipped.
    const int side = own->nSide ^ 1;
    const MapRect& area = game.rcMapArea;
    // One pass over the enemy countries; lostToo decides whether capitals flagged
    // kCountryCapitalLost may be chosen.
    auto search = [&](bool lostToo) {
        int32_t best = -1;
        int bestDistance = 0;
        for (int e = 0; e < kCountryCount; ++e) {
            const COUNTRYSTRUCT& c = game.Country[e];
            // A country not in the game has no capital, lost or not: its
            // record's hex would send units off to the map's margin.
            if (c.nSide != side || !IsMapHex(c.nCapital) || !IsPresent(c)) continue;
            if (!lostToo && (c.dwFlag & kCountryCapitalLost)) continue;
            // Unless how.any is set, a capital whose route-cost entry has zero low 16 bits is
            // skipped, so the route map must mark it.
            if (!how.any && (how.routeCost[c.nCapital] & 0xFFFFu) == 0) continue;
            int d = GetHexDistance(from, c.nCapital);
            // Penalties raise the distance rather than exclude the capital: blocked adds 0x1000
            // and outside rcMapArea adds 0x2000, so an open capital in the area 40 hexes away
            // beats a blocked one 3 away (3 + 4096).
            if (how.blocked && how.blocked(e)) d += 0x1000;
            const int column = HexColumn(c.nCapital), row = HexRow(c.nCapital);
            if (column < area.left || column > area.right || row < area.top || row > area.bottom) d += 0x2000;
            if (best < 0 || d < bestDistance) {
                bestDistance = d;
                // With withCountry the country index goes above the hex: country 2 with capital
                // hex 0x0123 gives 0x20123.
                best = how.withCountry ? (e << 16 | c.nCapital) : c.nCapital;
            }
        }
        return best;
    };
    const int32_t found = search(false);
    // Lost capitals are tried only when no other enemy capital qualified.
    return found >= 0 ? found : search(true);
}

// The callbacks capture doc by reference, so the returned rules must not be used after doc is
// gone.
CpuTurnSetupRules MakeCpuTurnSetupRules(CZRKGameDoc& doc)
{
    CpuTurnSetupRules rules;
    rules.capitalSearch = [&doc](const UNITSTRUCT* probe, int mode) -> int32_t {
        const GAMEDATASTRUCT& game = doc.m_GameData;
        if (!probe) {
            // No capital to measure from: the first capital of the other side.
            const int own = game.nCurCountry;
            if (own < 0 || own >= kCountryCount) return -1;
            for (int e = 0; e < kCountryCount; ++e) {
                const COUNTRYSTRUCT& c = game.Country[e];
                // Unlike FindNearestEnemyCapital, this takes the lowest-index country of the other
                // side with a capital on the map, with no IsPresent or lost test.
                if (c.nSide == (game.Country[own].nSide ^ 1) && IsMapHex(c.nCapital)) return e << 16 | c.nCapital;
            }
            return -1;
        }
        // The document's hex-move map serves as the route cost; mode 0 requires a marked route to
        // a capital, any other mode accepts every capital.
        CapitalSearch how{std::span<const uint32_t, kHexCount>(doc.m_dwHexMove, kHexCount)};
        how.any = mode != 0;
        how.withCountry = true;
        const std::span<const UnitRef, kHexCount> hexUnit(doc.m_dwHexUnit, kHexCount);
        // The blocked test runs IsCapitalBlocked for each candidate capital against the document's
        // unit map.
        how.blocked = [&game, hexUnit](int country) { return IsCapitalBlocked(game, hexUnit, country) != 0; };
        return FindNearestEnemyCapital(game, *probe, how);
    };
    rules.storeScores = [&doc](COUNTRYSTRUCT& country) {
        const GAMEDATASTRUCT& game = doc.m_GameData;
        const std::span<const MAPCELL, kHexCount> cells(doc.m_dwHexCell, kHexCount);
        for (int i = 0; i < kCountryCount; ++i) {
            // The callback receives only the country record, so its index is found by matching its
            // address; a record outside game.Country stores nothing.
            if (&game.Country[i] != &country) continue;
            doc.m_nCpuCaptureScore[i] = CountCapturableCityScore(game, i, cells);
            // The capital guard is the distance to the nearest own-side ground unit, and
            // kNoDistance when the capital is off the map.
            doc.m_nCpuCapitalGuard[i] =
                IsMapHex(country.nCapital) ? GetNearestOwnSideGroundUnit(game, i, country.nCapital) : kNoDistance;
        }
    };
    rules.filterCandidateHexes = [&doc](int country, int kind, std::span<const HEXINDEX> ring,
                                        std::span<HEXINDEX> out) {
        // An invalid country yields no candidates; the final false argument differs from
        // ListEnemyDeploymentHexes, which passes true.
        if (country < 0 || country >= kCountryCount) return 0;
        return FilterCandidateHexes(doc.m_GameData.Country[country], doc.m_dwHexCell, doc.m_dwHexUnit, kind, ring,
                                    out, false);
    };
    return rules;
}

// Scans the whole map for hexes whose mark has non-zero low 16 bits and whose owner is on
// countries, returning owner << 16 | hex of the nearest; ties keep the lowest hex index and -1
// means none.
int32_t FindNearestOwnedMarkedHex(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit,
                                  std::span<const MAPCELL, kHexCount> cells,
                                  std::span<const uint32_t, kHexCount> marks, std::span<const int32_t> countries)
{
    const HEXINDEX from = GetUnitMapHex(game, unit);
    if (!IsMapHex(from)) return -1;
    int32_t best = -1;
    int bestDistance = kNoDistance;
    for (HEXINDEX hex = 0; hex < kHexCount; ++hex) {
        if ((marks[hex] & 0xFFFFu) == 0) continue;
        const int owner = OwnerIndex(cells[hex]);
        if (owner < 0 || !OnList(countries, owner)) continue;
        const int d = GetHexDistance(from, hex);
        if (d < bestDistance) {
            bestDistance = d;
            best = owner << 16 | hex;
        }
    }
    return best;
}

// Scores 5 for each occupiable hex not blocked by the side's cell mask that is unowned or
// enemy-owned, capped at nUnitMax / 8 * 10; a cap below 20 returns a flat 20. With nUnitMax 64 the
// cap is 80, so 12 such hexes score 60 and 20 hexes score 80.
int CountCapturableCityScore(const GAMEDATASTRUCT& game, int country, std::span<const MAPCELL, kHexCount> cells)
{
    if (country < 0 || country >= kCountryCount) return 0;
    const COUNTRYSTRUCT& c = game.Country[country];
    // Widened: the allowance comes from the game's data and is not trusted.
    const int64_t limit = int64_t{c.nUnitMax / 8} * 10;
    if (limit < 20) return 20;
    const MAPCELL blocked = GetSideCellMask(c);
    int count = 0;
    for (HEXINDEX hex = 0; hex < kHexCount; ++hex) {
        const MAPCELL cell = cells[hex];
        if (cell & blocked) continue;
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        if (!t || !IsOccupiable(*t)) continue;
        const int owner = CellOwner(cell);
        // A negative owner counts as unowned; an owner index past the eight countries fails
        // IsEnemyOf and is not counted.
        if (owner < 0 || IsEnemyOf(game, country, owner)) ++count;
    }
    return static_cast<int>(std::min<int64_t>(int64_t{count} * 5, limit));
}

// Lists occupiable, unoccupied hexes not blocked by the side mask that are unowned or enemy-owned;
// returns how many matched, which can exceed the number written.
int ListBaseHexes(int country, const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                  std::span<const UnitRef, kHexCount> unitMap, std::span<HEXINDEX> out)
{
    if (country < 0 || country >= kCountryCount) return 0;
    const MAPCELL blocked = GetSideCellMask(game.Country[country]);
    int count = 0;
    size_t written = 0;
    for (HEXINDEX hex = 0; hex < kHexCount; ++hex) {
        const MAPCELL cell = cells[hex];
        if (cell & blocked) continue;
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        if (!t || !IsOccupiable(*t) || IsUnitRef(unitMap[hex])) continue;
        const int owner = CellOwner(cell);
        if (owner >= 0 && !IsEnemyOf(game, country, owner)) continue;
        ++count;
        // At most out.size() - 1 hexes are written, leaving room for the kNoHex terminator after
        // them.
        if (written + 1 < out.size()) out[written++] = hex;
    }
    if (!out.empty()) out[written] = kNoHex;
    return count;
}

// --- bases and withdrawal ---------------------------------------------------------------------

namespace {

// Of 32 hexes, those whose owner field is one of fields (a bit per value of
// the field), a bit each; masks rather than conditions, so that the loop
// vectorizes.
MAP_PASS uint32_t HexesOwnedBy(const MAPCELL* __restrict cells, uint32_t fields)
{
    // The owner field occupies bits 16 to 19, so shifting it down by 16 gives 0..15, the bit of
    // fields tested for that cell; 32 cells from cells must be readable.
    static_assert(kCellOwnerMask == 0xF0000u);
    uint32_t bits = 0;
    // Example: fields 0b110 selects owner-field values 1 and 2, so cell i with field 2 sets bit i
    // of the result.
    for (uint32_t i = 0; i < 32; ++i) bits |= ((fields >> ((cells[i] & kCellOwnerMask) >> 16)) & 1u) << i;
    return bits;
}

}  // namespace

int32_t FindReachableBaseHex(UNITSTRUCT& unit, const GAMEDATASTRUCT& game, const BaseSearchMaps& maps,
                             bool bCheckReach, int* nearestUnreached)
{
    // Reset first so that every early return leaves kNoDistance for the caller.
    if (nearestUnreached != nullptr) *nearestUnreached = kNoDistance;
    const int country = UnitCountryIndex(unit);
    const HEXINDEX at = GetUnitMapHex(game, unit);
    if (country < 0 || country >= kCountryCount || !UnitArms(unit) || !IsMapHex(at)) return -1;
    const int side = game.Country[country].nSide;
    // ComputeMoveArea fills maps.reach, and 0 means the move area is known; when it is not and
    // bCheckReach is false, every candidate hex counts as reached at cost 0.
    const bool areaKnown = ComputeMoveArea(unit, game, maps.cells, maps.grid, maps.reach, {}, maps.rules) == 0;
    if (!areaKnown && bCheckReach) return -1;
    // Keys are distance << 16 | cost: the smaller key is the nearer base,
    // then the cheaper route. Only the smallest key is returned, so the
    // order of the scan does not matter: it runs outward from the unit's row.
    // A hex lies at least as far as its row, and a key of a larger distance
    // is larger whatever its cost (costs stay below 0x10000), so once a base
    // is found no hex farther than it is looked at, and no row beyond it.
    int32_t best = -1;
    // Whether a hex serves as a base reads of its cell the terrain, and the
    // routes while they are there and whole: for a hex without them it is
    // worked out once for each terrain.
    std::array<int8_t, kTerrainCount> terrainServes;
    // -1 marks a terrain whose answer has not been worked out yet.
    terrainServes.fill(-1);
    const auto servesAsBase = [&](MAPCELL cell) {
        if (CellRoutes(cell) != 0 && CellDurability(cell) != 0)
            return CanUseHexAsBase(unit, game, cell, false) != 0;
        int8_t& v = terrainServes[static_cast<size_t>(CellTerrain(cell))];
        if (v < 0) v = CanUseHexAsBase(unit, game, cell, false) != 0 ? 1 : 0;
        return v != 0;
    };
    // Most hexes belong to no country of the side: the rows are sifted by
    // owner 32 hexes at a time (the field holds the country's index + 1).
    uint32_t ownerFields = 0;
    // The unit's own country always counts, plus present countries of its side, each at bit c + 1:
    // countries 0 and 3 give 0b10010.
    for (int c = 0; c < kCountryCount; ++c) {
        if (c == country || (IsPresent(game.Country[c]) && game.Country[c].nSide == side))
            ownerFields |= 2u << c;
    }
    const auto consider = [&](HEXINDEX hex) {
        const MAPCELL cell = maps.cells[hex];
        const int distance = GetHexDistance(at, hex);
        // A hex farther than the best base found so far cannot give a smaller key, so it is not
        // tested at all.
        if (best >= 0 && distance > (best >> 16)) return;
        int cost = 0;
        bool reached = true;
        // The search leaves the start hex "not reached" unless a route leads
        // back into it; standing on a base needs no route.
        if (areaKnown && hex != at) {
            const uint32_t w = maps.reach[hex];
            cost = ReachCost(w);
            // Reached needs a positive cost and no kReachNotDestination bit on the hex.
            reached = !(w & kReachNotDestination) && cost > 0;
        }
        // Unreached hexes matter only for reporting the nearest unreached base; without that
        // pointer they are dropped before the base test.
        if (!reached && nearestUnreached == nullptr) return;
        if (!servesAsBase(cell)) return;
        if (!reached) {
            *nearestUnreached = std::min(*nearestUnreached, distance);
            return;
        }
        // Example: a base 5 hexes away at cost 12 keys 0x5000C; one 5 away at cost 9 (0x50009)
        // wins over it, and one 4 away at cost 300 (0x4012C) wins over both.
        const int32_t key = distance << 16 | cost;
        if (best < 0 || key < best) best = key;
    };
    const int atRow = HexRow(at);
    for (int rows = 0; rows < kMapSize; ++rows) {
        // The row offset is a lower bound on distance, so once it exceeds the best base's distance
        // no row still to come can hold a nearer base.
        if (best >= 0 && rows > (best >> 16)) break;
        // Looks at the row above and the row below for each offset; at offset 0 both are the
        // unit's row, and the break below stops it being scanned twice.
        for (const int row : {atRow - rows, atRow + rows}) {
            if (row < 0 || row >= kMapSize) continue;
            for (int first = 0; first < kMapSize; first += 32) {
                const HEXINDEX block = MakeHex(row, first);
                // Visits the set bits lowest first, clearing each with bits & (bits - 1) after its
                // hex is considered.
                for (uint32_t bits = HexesOwnedBy(maps.cells.data() + block, ownerFields); bits != 0;
                     bits &= bits - 1)
                    consider(block + std::countr_zero(bits));
            }
            if (rows == 0) break;
        }
    }
    // The result is distance << 16 | cost of the nearest reached base, or -1; callers read the
    // base's distance as the result shifted right by 16.
    return best;
}

// Asks keeper first; on a miss it runs the full search, including the nearest unreached distance,
// and stores the answer for this unit and bCheckReach.
int32_t FindReachableBaseHex(UNITSTRUCT& unit, const GAMEDATASTRUCT& game, const BaseSearchMaps& maps,
                             bool bCheckReach, BaseAnswerKeeper& keeper)
{
    int32_t base = 0;
    if (keeper.Find(unit, bCheckReach, base)) return base;
    int nearestUnreached = 0;
    base = FindReachableBaseHex(unit, game, maps, bCheckReach, &nearestUnreached);
    keeper.Keep(unit, bCheckReach, base, nearestUnreached);
    return base;
}

// Returns -1 to exclude the unit from withdrawal, otherwise a key that ranks it; the
// enemy-distance test writes nCpuScore on the nearest enemy it finds.
int32_t RateUnitForWithdrawal(GAMEDATASTRUCT& game, UNITSTRUCT& unit, const BaseSearchMaps& maps, bool bCheckReach,
                              BaseAnswerKeeper* keeper)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const int country = UnitCountryIndex(unit);
    if (!a || country < 0 || country >= kCountryCount || (unit.dwFlag & kUnitCarried)) return -1;
    if (a->nCarryClass < 0 || a->nCarryClass >= kCarryClasses) return -1;
    if (unit.dwOrder & kOrderStranded) return -1;
    if (GetNearestEnemyDistance(game, unit) <= 5) return -1;
    // Half strength or less is excluded: with a maximum of 10, strength 5 is excluded and 6
    // passes.
    if (unit.nStrength * 2 <= a->nStrengthMax) return -1;
    const int32_t base = keeper != nullptr ? FindReachableBaseHex(unit, game, maps, bCheckReach, *keeper)
                                           : FindReachableBaseHex(unit, game, maps, bCheckReach);
    // A unit with more than 2 move points and no reachable base is excluded when reach is checked;
    // slower units stay without a base.
    if (base < 0 && bCheckReach && a->nMovePoint > 2) return -1;
    // A base closer than 4 hexes excludes the unit, since the high half of the base key is its
    // distance.
    if (base >= 0 && (base >> 16) < 4) return -1;
    const COUNTRYSTRUCT& own = game.Country[country];
    const HEXINDEX at = GetUnitMapHex(game, unit);
    const int toCapital =
        IsMapHex(own.nCapital) && IsMapHex(at) ? GetHexDistance(at, own.nCapital) : kNoDistance;
    // A price from a damaged table must not reach the two flag bits above it.
    constexpr int kPriceKeyMax = 0x1FFF;
    // Price per strength point, clamped to 0x1FFF so that once shifted it stays in bits 16 to 28,
    // below the two flags.
    const int perPoint = std::clamp(GetArmsUnitPrice(unit.nArms) / std::max(1, a->nStrengthMax), 0, kPriceKeyMax);
    // Example: price 600, maximum 10 and capital 12 away give 12 | 60 << 16 = 0x3C000C, and a
    // found base makes it 0x403C000C; an engineer adds 0x20000000 more.
    int32_t key = toCapital | perPoint << 16;
    if (base >= 0) key += 0x40000000;
    if (a->nClass == kClassEngineer) key += 0x20000000;
    return key;
}

namespace {

// Adds the high 16 bits, read as unsigned, of the entry of each class the predicate accepts.
template <typename Pred>
int64_t SumClassStrength(ClassSums sums, Pred classes)
{
    int64_t total = 0;
    for (int c = 0; c < kClassCount; ++c)
        if (classes(c)) total += static_cast<uint32_t>(sums[static_cast<size_t>(c)]) >> 16;
    return total;
}

bool IsWarshipClass(int cls)
{
    return (ClassTraits(cls) & kTraitWarship) != 0;
}

// A gun unit with nothing to do where it stands: no enemy in its weapons'
// reach and none within 5 hexes.
bool IdlesFarFromEnemies(GAMEDATASTRUCT& game, UNITSTRUCT& u, const ARMSSTRUCT& a)
{
    if (!IsTowedGunClass(a.nClass) || (u.dwOrder & kOrderStranded)) return false;
    // ListTargetsInRange is used only for whether it returns zero; the one-slot list it fills is
    // discarded.
    std::array<UNITSTRUCT*, 1> none{};
    if (ListTargetsInRange(u, game, (u.dwFlag & kUnitMoved) != 0, false, none) != 0) return false;
    // Six or more hexes matches 'none within 5'; the search also writes nCpuScore on the nearest
    // enemy.
    return GetNearestEnemyDistance(game, u) >= 6;
}

}  // namespace

int MarkUnitsByForceRatio(GAMEDATASTRUCT& game, int mode, std::span<int, kCarryClasses> counts, int country,
                          const BaseSearchMaps& maps, ClassSums own, ClassSums enemy)
{
    // counts is zeroed first, so it holds only the units marked by this call.
    std::fill(counts.begin(), counts.end(), 0);
    if (country < 0 || country >= kCountryCount) return 0;
    if (mode == 3) {
        // Mode 3 marks nothing unless own fighters reach 70% of enemy fighter strength: against
        // 100, own 69 gives 690 < 700 and returns 0, while 70 passes. Own warships must reach half
        // of the enemy's.
        if (SumClassStrength(own, IsFighterClass) * 10 < SumClassStrength(enemy, IsFighterClass) * 7) return 0;
        if (SumClassStrength(own, IsWarshipClass) * 2 < SumClassStrength(enemy, IsWarshipClass)) return 0;
    }
    int marked = 0;
    for (UNITSTRUCT& u : game.Country[country].Unit) {
        const ARMSSTRUCT* a = UnitArms(u);
        if (!InUse(u) || (u.dwFlag & kUnitCarried) || !a) continue;
        const int carry = a->nCarryClass;
        if (carry < 0 || carry >= kCarryClasses) continue;
        // Mode 3 marks every unit in use and uncarried with a valid carry class; other modes mark
        // only carry classes 1 to 4.
        bool mark = mode == 3;
        if (!mark && carry >= 1 && carry <= 4) {
            // Units that can occupy are marked when a base is reachable (reach checked only in
            // mode 1); others only when they are idle towed guns.
            mark = CanOccupy(*a) ? FindReachableBaseHex(u, game, maps, mode == 1) >= 0 : IdlesFarFromEnemies(game, u, *a);
        }
        if (!mark) continue;
        // Marked units get kCpuUnitMakesWay and are counted under their carry class.
        u.dwSupplyFlag |= kCpuUnitMakesWay;
        ++counts[static_cast<size_t>(carry)];
        ++marked;
    }
    return marked;
}

int GetMaxTypeCostClasses0To32(const COUNTRYSTRUCT& country)
{
    // Highest price, capped at 1500, among the produced classes from 0 through kClassFortress.
    return MaxProducedPrice(country, 0, kClassFortress, 1500);
}

int GetMaxTypeCostClasses33To54(const COUNTRYSTRUCT& country)
{
    // Highest price, capped at 2500, among the produced aircraft classes, with the naval-aircraft
    // rule of MaxProducedPrice.
    return MaxProducedPrice(country, kClassFirstAircraft, kClassLastAircraft, 2500);
}

int32_t CountUnitsOfClass(const COUNTRYSTRUCT& country, int cls)
{
    int count = 0, strength = 0;
    for (const UNITSTRUCT& u : country.Unit) {
        if (!InUse(u) || ClassOf(u) != cls) continue;
        ++count;
        strength += u.nStrength;
    }
    // Unit count in the high 16 bits and strength sum masked to the low 16: units of strengths 10,
    // 10 and 5 give 3 << 16 | 25 = 0x30019. Units in use count whether on the map or not.
    return count << 16 | (strength & 0xFFFF);
}

int NeedsAmmunition(const UNITSTRUCT& unit, RuleDraws& draws)
{
    // Units with the fighter trait are never reported as needing rounds by this test.
    if (GetClassTraits(ClassOf(unit)) & kTraitFighter) return 0;
    const ARMSET* set = UnitArmSet(unit);
    if (!set) return 0;
    // Sets for one kind of target: a weapon that does not serve it means the
    // set is not meant to fight, and the unit needs no rounds for it.
    const uint16_t meant = WeaponsMeantForSet(set->nSetId);
    auto serves = [meant](int type) { return meant == 0 || (WeaponTypeUses(type) & meant) != 0; };
    bool empty = false;
    int rounds = 0;
    for (int s = 0; s < kAmmoSlots; ++s) {
        if (set->nCount[s] <= 0) continue;
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        // Drop tanks are ignored when judging the set's weapons and rounds.
        if (!w || w->byType == kWeaponTypeDropTank) continue;
        if (!serves(w->byType)) return 0;
        if (unit.nAmmo[s] <= 0) empty = true;
        rounds += std::max(0, unit.nAmmo[s]);
    }
    // Without an empty slot no number is drawn and the answer is 0.
    if (!empty) return 0;
    // The chance falls by 5 points per round left across the slots: 4 rounds give 80%, and 20 or
    // more give none.
    return draws.Rand() % 100 < 100 - 5 * rounds ? 1 : 0;
}

int UnitNeedsStrengthSupply(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, RuleDraws& draws)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // A unit at full strength, or whose maximum is not positive, needs none.
    if (!a || a->nStrengthMax <= 0 || unit.nStrength >= a->nStrengthMax) return 0;
    if (unit.dwFlag & kUnitCarried) {
        const UNITSTRUCT* carrier = GetCarrier(UnitArrayOf(game, unit), unit);
        // A carried unit is considered only when its carrier is of the carrier class.
        if (!carrier || ClassOf(*carrier) != kClassCarrier) return 0;
    }
    // Strength in tenths of full, rounded down: 7 of 12 gives 70 / 12 = 5.
    const int t = unit.nStrength * 10 / a->nStrengthMax;
    // Experience above 100 can raise the chance in the rows that take the larger of it and a base
    // chance.
    const int byExperience = unit.nExp - 100;
    const bool empty = CarriesNothing(unit);
    int always = 0, band = 0, chance = 0;
    const int cls = a->nClass;
    if (IsLightTankClass(cls) || cls == kClassSupplyTruck || cls == kClassEngineer || cls == kClassArmouredTrain ||
        cls == kClassGroundBomber) {
        band = 4;
        chance = std::max(byExperience, 25);
    } else if (cls >= kClassMainTank && cls <= kClassLastAntiAircraftGun) {
        band = 6;
        chance = std::max(byExperience, t < 4 ? 50 : 25);
    } else if (cls == kClassTransportTruck || cls == kClassAmphibiousVehicle || cls == kClassTransportTrain) {
        // Empty transports not counted in pieces need strength outright at 9 tenths or below;
        // otherwise at 3 tenths.
        always = empty && !CountedInPieces(*a) ? 9 : 3;
        band = 6;
        chance = 50;
    } else if (IsTowedGunClass(cls)) {
        band = 6;
        chance = std::max(byExperience, 25);
    } else if (cls == kClassInfantry || cls == kClassCarrier) {
        always = 3;
    } else if (IsFighterClass(cls) || IsAttackAircraftClass(cls) || IsPatrolAircraftClass(cls)) {
        always = 3;
        band = 6;
        chance = std::max(byExperience, 30);
    } else if (IsTransportAircraftClass(cls)) {
        always = empty ? 9 : 0;
    } else if (cls == kClassBomber || cls == kClassNavalBomber || IsUnorderableBomberClass(cls)) {
        // The bomber the order is not given to has no row of its own.
        always = 2;
    } else if (cls == kClassDestroyer || cls == kClassCruiser || cls == kClassBattleship ||
               cls == kClassSubmarine || cls == kClassSupplyShip) {
        band = 5;
        // Ships gain 20 points of chance per tenth below 6: at 3 tenths the chance is 60.
        chance = (6 - t) * 20;
    } else if (cls == kClassFirstTransportShip || cls == kClassLastTransportShip) {
        always = empty ? 3 : 0;
        band = empty ? 6 : 0;
        chance = empty ? 50 : 0;
    }
    // At or below always, strength is needed outright; a class matching no row still returns 1 at
    // t 0, because always is then 0.
    if (t <= always) return 1;
    // Above band no strength is needed; between the two, a roll under chance decides.
    if (t > band) return 0;
    // With kOrderShowsNeedsStrength the roll is 0 and no number is drawn, so any positive chance
    // gives 1. Example: a light tank at 3 of 10 with experience 140 has band 4 and chance 40, so a
    // roll of 0 to 39 gives 1.
    const int roll = (unit.dwOrder & kOrderShowsNeedsStrength) ? 0 : draws.Rand() % 100;
    return roll < chance ? 1 : 0;
}

int UnitNeedsFuelAmmoSupply(const GAMEDATASTRUCT& /*game*/, const UNITSTRUCT& unit, RuleDraws& draws)
{
    // The ammunition test comes before the stranded test, so a stranded empty unit can still be
    // flagged for rounds.
    if (CarriesNothing(unit) && NeedsAmmunition(unit, draws)) return 1;
    if (unit.dwOrder & kOrderStranded) return 0;
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) return 0;
    // The drop-tank bits are masked off the fuel total before comparing.
    const int f = static_cast<int>(GetUnitFuelTotal(unit) & ~kFuelTotalDropTanks);
    const int m = a->nMovePoint;
    // A unit that has move points and no fuel needs supply whatever its class.
    if (f == 0 && m != 0) return 1;
    const int cls = a->nClass;
    const bool empty = CarriesNothing(unit);
    if (IsLightTankClass(cls)) return f <= 16;
    if ((cls >= kClassMainTank && cls <= kClassAmphibiousVehicle) || KindOfClass(cls) == ClassKind::Train ||
        KindOfClass(cls) == ClassKind::Bomber)
        return f <= 2 * m;
    if (cls == kClassSupplyTruck) return f <= m + 18;
    if (cls == kClassEngineer) return f <= 25;
    if (cls == kClassInfantry) return f <= 8;
    // Ships need fuel below four turns of movement: a destroyer with 6 move points needs it below
    // 24.
    if (cls >= kClassDestroyer && cls <= kClassSupplyShip) return f < 4 * m;
    // Empty transport aircraft use a flat 12 before the general aircraft rule below.
    if (IsTransportAircraftClass(cls) && empty) return f <= 12;
    if (IsFighterClass(cls) || IsAttackAircraftClass(cls) || IsPatrolAircraftClass(cls) ||
        IsTransportAircraftClass(cls)) {
        // Aircraft use twice their move points but at least 24, capped at fuel maximum: move 8
        // with maximum 40 gives 24, and move 20 gives 40.
        return f < std::min(std::max(2 * m, 24), a->nFuelMax);
    }
    return 0;
}

int IsBelowStrengthThreshold(const UNITSTRUCT& unit)
{
    // A unit already flagged as needing stock counts as below threshold whatever its strength.
    if (unit.dwSupplyFlag & kSupplyNeedsStock) return 1;
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a || a->nStrengthMax <= 0) return 0;
    const int cls = a->nClass;
    int threshold = 60;
    if (cls == kClassTransportTruck || cls == kClassAmphibiousVehicle || IsTransportAircraftClass(cls)) {
        threshold = 100;
    } else if (IsTowedGunClass(cls) || cls == kClassBomber || cls == kClassCruiser) {
        threshold = 80;
    } else if (cls == kClassInfantry || cls == kClassDestroyer || cls == kClassSubmarine) {
        threshold = 90;
    } else if (cls == kClassBattleship || cls == kClassCarrier) {
        threshold = 70;
    } else if (cls == kClassFirstTransportShip || cls == kClassLastTransportShip) {
        threshold = 20;
    }
    // Strength in percent against the class threshold, 60 by default: a cruiser at 7 of 10 (70%)
    // is below its 80 and gives 1.
    return unit.nStrength * 100 / a->nStrengthMax < threshold ? 1 : 0;
}

int MarkUnitsNeedingSupply(GAMEDATASTRUCT& game, int country, std::span<const MAPCELL, kHexCount> cells,
                           RuleDraws& draws)
{
    if (country < 0 || country >= kCountryCount) return 0;
    int marked = 0;
    for (UNITSTRUCT& u : game.Country[country].Unit) {
        // Units that have acted, and carried units not aboard a carrier-class unit, are passed
        // over.
        if (!InUse(u) || (u.dwFlag & kUnitActed)) continue;
        if (u.dwFlag & kUnitCarried) {
            const UNITSTRUCT* carrier = GetCarrier(UnitArrayOf(game, u), u);
            if (!carrier || ClassOf(*carrier) != kClassCarrier) continue;
        }
        const HEXINDEX hex = GetUnitMapHex(game, u);
        if (!IsMapHex(hex)) continue;
        const MAPCELL cell = cells[hex];
        const uint32_t before = u.dwSupplyFlag;
        // Each need is tested only while its flag is clear, so random numbers are drawn only for
        // units not yet flagged.
        if (!(u.dwSupplyFlag & kSupplyNeedsStrength) && UnitNeedsStrengthSupply(game, u, draws)) {
            u.dwSupplyFlag |= kSupplyNeedsStrength;
            // A newly raised need clears kOrderStranded so the unit is handled again.
            u.dwOrder &= ~kOrderStranded;
        }
        if (!(u.dwSupplyFlag & kSupplyNeedsStock) && UnitNeedsFuelAmmoSupply(game, u, draws)) {
            u.dwSupplyFlag |= kSupplyNeedsStock;
            // kSupplyAtBase is set when CheckSupplyAtHex, in base mode, returns 0 for the unit's
            // cell.
            if (CheckSupplyAtHex(game, u, cell, SupplyMode::Base) == 0) u.dwSupplyFlag |= kSupplyAtBase;
            u.dwOrder &= ~kOrderStranded;
        }
        // The owner-supply test runs for every considered unit on each call, not only for newly
        // flagged ones.
        if (CheckOwnerSupply(game, u, cell) == 0) {
            u.dwSupplyFlag |= kSupplyOwnerServes;
            if (IsBelowStrengthThreshold(u)) u.dwSupplyFlag |= kCpuUnitStay;
        }
        // Returns 1 if any flag of any unit changed during this call.
        if (u.dwSupplyFlag != before) marked = 1;
    }
    return marked;
}

// Runs only when the country has kObjectiveFallback and some on-map ground unit needing stock
// stands on a railway cell; then supply-truck units that have not acted, stand off the railway and
// carry kCpuUnitPassedOver have that bit swapped for kCpuUnitPassedOverSetAside.
void MarkClass26UnitsOnFlaggedHexes(GAMEDATASTRUCT& game, int country)
{
    if (country < 0 || country >= kCountryCount) return;
    COUNTRYSTRUCT& c = game.Country[country];
    if (!(c.dwCpuTarget & kObjectiveFallback)) return;
    bool anchored = false;
    for (const UNITSTRUCT& u : c.Unit) {
        const int domain = GetUnitDomain(u);
        if (OnMapUncarried(u) && IsGroundDomain(domain) && (u.dwSupplyFlag & kSupplyNeedsStock) &&
            (game.dwHexCell[u.nHex] & kCellRailway)) {
            anchored = true;
        }
    }
    if (!anchored) return;
    for (UNITSTRUCT& u : c.Unit) {
        if (!OnMapUncarried(u) || (u.dwFlag & kUnitActed) || ClassOf(u) != kClassSupplyTruck) continue;
        if ((game.dwHexCell[u.nHex] & kCellRailway) || !(u.dwSupplyFlag & kCpuUnitPassedOver)) continue;
        u.dwSupplyFlag = (u.dwSupplyFlag | kCpuUnitPassedOverSetAside) & ~kCpuUnitPassedOver;
    }
}

// Swaps kCpuUnitPassedOverSetAside back to kCpuUnitPassedOver on every in-use unit that holds it,
// undoing MarkClass26UnitsOnFlaggedHexes.
void ResetClass26UnitFlags(GAMEDATASTRUCT& game, int country)
{
    if (country < 0 || country >= kCountryCount) return;
    for (UNITSTRUCT& u : game.Country[country].Unit) {
        if (InUse(u) && (u.dwSupplyFlag & kCpuUnitPassedOverSetAside))
            u.dwSupplyFlag = (u.dwSupplyFlag & ~kCpuUnitPassedOverSetAside) | kCpuUnitPassedOver;
    }
}

void ClearCountryUnitFlags(COUNTRYSTRUCT& country, uint32_t mask)
{
    // Clears the mask bits in every slot, in use or not.
    for (UNITSTRUCT& u : country.Unit) u.dwSupplyFlag &= ~mask;
}

void ClearAllUnitFlags(GAMEDATASTRUCT& game, uint32_t mask)
{
    for (COUNTRYSTRUCT& c : game.Country) {
        // Countries not present are left untouched.
        if (IsPresent(c)) ClearCountryUnitFlags(c, mask);
    }
}

int TestUnmovedClassFlag4(const UNITSTRUCT& unit)
{
    // 1 for an empty unit whose class traits include kTraitStaysPut and that is not flagged as
    // needing stock.
    return CarriesNothing(unit) && (GetClassTraits(ClassOf(unit)) & kTraitStaysPut) &&
                   !(unit.dwSupplyFlag & kSupplyNeedsStock)
               ? 1
               : 0;
}

int SortCarriedUnits(GAMEDATASTRUCT& game, const UNITSTRUCT& carrier, std::span<UNITSTRUCT*> out, bool plain)
{
    std::array<UNITSTRUCT*, kUnitSlots> cargo{};
    // The count from ListCarriedUnits is clamped to the buffer's size.
    const int n = std::min(ListCarriedUnits(UnitArrayOf(game, carrier), carrier, cargo),
                           static_cast<int>(cargo.size()));
    int count = 0;
    // Null entries are dropped and copying stops when out is full; the return is the number
    // copied.
    for (int i = 0; i < n && count < static_cast<int>(out.size()); ++i) {
        if (cargo[static_cast<size_t>(i)]) out[static_cast<size_t>(count++)] = cargo[static_cast<size_t>(i)];
    }
    auto key = [plain](const UNITSTRUCT* u) {
        const ARMSSTRUCT* a = UnitArms(*u);
        const int64_t weight = GetClassTraits(ClassOf(*u)) & kTraitCargoWeightMask;
        // Key is the class cargo weight times strength times 10, plus experience: weight 2,
        // strength 8 and experience 30 give 190.
        int64_t k = weight * u->nStrength * 10 + u->nExp;
        // Unless plain, units carrying cargo add 0x40000000 and units that can occupy add
        // 0x20000000, so those outrank any weight.
        if (!plain && CargoCount(u->dwCargo) > 0) k += 0x40000000;
        if (!plain && a && CanOccupy(*a)) k += 0x20000000;
        return k;
    };
    // Descending key: the heaviest or flagged cargo comes first in out.
    StableSortShort(out.begin(), out.begin() + count,
                    [&](const UNITSTRUCT* x, const UNITSTRUCT* y) { return key(x) > key(y); });
    return count;
}

UNITSTRUCT* FindCarriedUnitWithFlag(GAMEDATASTRUCT& game, const UNITSTRUCT& carrier)
{
    std::array<UNITSTRUCT*, kUnitSlots> cargo{};
    const int n = std::min(ListCarriedUnits(UnitArrayOf(game, carrier), carrier, cargo),
                           static_cast<int>(cargo.size()));
    UNITSTRUCT* last = nullptr;
    for (int i = 0; i < n; ++i) {
        UNITSTRUCT* u = cargo[static_cast<size_t>(i)];
        const ARMSSTRUCT* a = u ? UnitArms(*u) : nullptr;
        if (!a || !CanOccupy(*a)) continue;
        // The first occupying cargo unit with kOrderObjectiveGroup is returned at once; otherwise
        // the last occupying one found, or nullptr.
        if (u->dwOrder & kOrderObjectiveGroup) return u;
        last = u;
    }
    return last;
}

int ChooseModeAgainstTarget(GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a || !IsUnitRef(unit.refTarget)) return -1;
    const UNITSTRUCT& target = game.Country[RefCountry(unit.refTarget)].Unit[RefSlot(unit.refTarget)];
    if (!InUse(target)) return -1;
    int domain = GetUnitDomain(target);
    // A fighter treats a target in kDomainGround2 as an air target and picks anti-air sets for it.
    if (domain == kDomainGround2 && (GetClassTraits(a->nClass) & kTraitFighter)) domain = kDomainAir;
    static constexpr int kAir[] = {kSetAntiAir, kSetLongRangeAntiAir};
    static constexpr int kGround[] = {kSetGroundAttack, kSetBombing, kSetLongRangeGroundAttack,
                                      kSetLongRangeBombing};
    static constexpr int kShip[] = {kSetAntiShip, kSetLongRangeAntiShip};
    static constexpr int kSub[] = {kSetAntiSubmarine, kSetLongRangeAntiSubmarine};
    std::span<const int> ids;
    switch (domain) {
    case kDomainAir: ids = kAir; break;
    case kDomainGround1:
    case kDomainGround2: ids = kGround; break;
    case kDomainShip: ids = kShip; break;
    case kDomainSubmarine: ids = kSub; break;
    default: return -1;
    }
    // Set ids are tried in list order; the first id present among the six arm sets decides the
    // answer.
    for (int id : ids) {
        int best = -1, bestValue = -1;
        for (int m = 0; m < 6; ++m) {
            const ARMSET& set = a->Arm[m];
            if (set.nSetId != id) continue;
            int value = 0;
            for (int s = 0; s < kAmmoSlots; ++s) {
                if (set.nCount[s] <= 0) continue;
                const WEAPONSTRUCT* w = UnitWeapon(unit, s);
                // Value is the best single slot, not a sum: slots with attack 5 times 4 rounds and
                // 8 times 2 give 20.
                if (w) value = std::max(value, w->nAttack[domain] * set.nCount[s]);
            }
            // bestValue starts at -1, so the first matching set is chosen even at value 0, and a
            // later set must be strictly better.
            if (value > bestValue) {
                bestValue = value;
                best = m;
            }
        }
        // A found set equal to the current mode returns -1 instead of trying later ids.
        if (best >= 0) return best == unit.nMode ? -1 : best;
    }
    return -1;
}

int ChooseModeByClass(GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const int country = RefCountry(unit.refSelf);
    const HEXINDEX at = GetUnitMapHex(game, unit);
    if (!a || country >= kCountryCount || !IsMapHex(at)) return -1;
    // Nearest seen enemy by kind: 0 fighters in the air, 1 ground,
    // 2 other air, 3 ships, 4 submarines; 0 = none.
    int near[5] = {};
    for (int e = 0; e < kCountryCount; ++e) {
        if (!IsEnemyOf(game, country, e)) continue;
        for (const UNITSTRUCT& u : game.Country[e].Unit) {
            if (!OnMapUncarried(u) || !Sees(game.Country[country], u)) continue;
            const int domain = GetUnitDomain(u);
            // Air units split by the fighter trait and both ground domains fold into kind 1; any
            // other domain uses its own value as the kind, and values outside 0..4 are skipped.
            int kind = domain == kDomainAir ? ((GetClassTraits(ClassOf(u)) & kTraitFighter) ? 0 : 2)
                       : IsGroundDomain(domain) ? 1
                       : domain;
            if (kind < 0 || kind > 4) continue;
            const int d = GetHexDistance(u.nHex, at);
            if (near[kind] == 0 || d < near[kind]) near[kind] = d;
        }
    }
    // f, a third of current fuel, is compared with hex distances below: fuel 45 gives 15, so a
    // fighter with no enemy fighters seen and a ground enemy 15 away puts the long-range ground
    // set first.
    const int f = unit.nFuel / 3;
    const int cls = a->nClass;
    int ids[8];
    int n = 0;
    auto add = [&](int id) {
        if (n < 8) ids[n++] = id;
    };
    bool carrySpaceOnly = false;
    const int ground = near[1];
    const bool groundWithin20 = ground > 0 && ground <= 20;
    const bool antiShip = cls == kClassAntiShipAircraft || cls == kClassCarrierAntiShipAircraft ||
                          cls == kClassNavalAntiShipAircraft;
    if (IsFighterClass(cls)) {
        // With ground enemies seen and no enemy fighters, a fighter tries ground-attack sets
        // before the anti-air sets.
        if (near[0] == 0 && ground > 0) {
            if (f <= ground) add(kSetLongRangeGroundAttack);
            add(kSetGroundAttack);
        }
        // Anti-air alone when other enemy aircraft are nearer than f; otherwise the long-range
        // anti-air set is tried first.
        if (near[2] > 0 && near[2] < f) {
            add(kSetAntiAir);
        } else {
            add(kSetLongRangeAntiAir);
            add(kSetAntiAir);
        }
    } else if ((IsAttackAircraftClass(cls) && !antiShip) || cls == kClassNavalBomber) {
        if (ground == 0 || f <= ground) add(kSetLongRangeGroundAttack);
        add(kSetGroundAttack);
    } else if (antiShip) {
        if (near[3] > 0) {
            if (near[3] > 20) add(kSetLongRangeAntiShip);
            add(kSetAntiShip);
        }
        if (!groundWithin20) add(kSetLongRangeGroundAttack);
        add(kSetGroundAttack);
    } else if (cls == kClassBomber || cls == kClassAirborneTransport || cls == kClassNavalTransportAircraft) {
        const uint32_t target = game.Country[country].dwCpuTarget;
        // The low 16 bits of the country's objective serve as the target hex for bombers and
        // transports.
        const HEXINDEX hex = static_cast<HEXINDEX>(target & 0xFFFFu);
        // Airborne and naval transport aircraft accept only a set that includes a carry-space
        // weapon.
        carrySpaceOnly = cls != kClassBomber;
        if (target != kNoObjective && IsMapHex(hex)) {
            if (f <= GetHexDistance(at, hex))
                add(cls == kClassBomber ? kSetLongRangeBombing : kSetLongRangeTransport);
            add(cls == kClassBomber ? kSetBombing : kSetTransport);
        }
    } else if (IsPatrolAircraftClass(cls)) {
        if (near[4] > 0) {
            if (near[4] <= 20) {
                add(kSetAntiSubmarine);
            } else {
                add(kSetLongRangeAntiSubmarine);
                add(kSetAntiSubmarine);
            }
        }
        if (!groundWithin20) add(kSetLongRangeGroundAttack);
        add(kSetGroundAttack);
    }
    auto armsCarrySpace = [&](const ARMSET& set) {
        for (int s = 0; s < kAmmoSlots; ++s) {
            const WEAPONSTRUCT* w = UnitWeapon(unit, s);
            if (w && set.nCount[s] > 0 && w->byType == kWeaponTypeCarrySpace) return true;
        }
        return false;
    };
    // When no listed id matches, chosen stays 0, so set 0 is returned unless it is already the
    // mode.
    int chosen = 0;
    bool found = false;
    for (int i = 0; i < n && !found; ++i) {
        for (int m = 0; m < 6; ++m) {
            if (a->Arm[m].nSetId != ids[i] || (carrySpaceOnly && !armsCarrySpace(a->Arm[m]))) continue;
            chosen = m;
            found = true;
            break;
        }
    }
    return chosen == unit.nMode ? -1 : chosen;
}

// -1 without an arm set, a valid country or a bombing weapon in the set; otherwise the distance to
// the own capital, 0 when either hex is off the map, combined with the bomb flags.
int32_t GetFlag20WeaponDistanceToCapital(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const ARMSET* set = UnitArmSet(unit);
    const int country = RefCountry(unit.refSelf);
    if (!set || country >= kCountryCount) return -1;
    bool armed = false, loaded = false;
    for (int s = 0; s < kAmmoSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || set->nCount[s] <= 0 || !IsBombingWeapon(*w)) continue;
        armed = true;
        if (unit.nAmmo[s] > 0) loaded = true;
    }
    if (!armed) return -1;
    const HEXINDEX at = GetUnitMapHex(game, unit), capital = game.Country[country].nCapital;
    const int d = IsMapHex(at) && IsMapHex(capital) ? GetHexDistance(at, capital) : 0;
    // No bombing slot with rounds gives kBombsSpent; loaded bombs give kBombsLoaded, plus
    // kBomberUnsupplied when kUnitSupplied is not set.
    if (!loaded) return d | kBombsSpent;
    return d | kBombsLoaded | ((unit.dwFlag & kUnitSupplied) ? 0 : kBomberUnsupplied);
}

int TestSelectedWeaponsFlag10(const UNITSTRUCT& unit)
{
    // Bit s of dwWeaponMask selects slot s; any selected droppable weapon gives 0, and no selected
    // slot at all gives 1.
    for (int s = 0; s < kWeaponSlots; ++s) {
        if (!(unit.dwWeaponMask & (1u << s))) continue;
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (w && IsDroppable(*w)) return 0;
    }
    return 1;
}

int TestUnitWeaponsOnTerrain35or84(const UNITSTRUCT& unit)
{
    const int terrain = CellTerrain(unit.dwHexCell);
    // Any terrain other than these two values gives 0.
    if (terrain != 35 && terrain != 84) return 0;
    bool surfaceLong = false;
    for (int s = 0; s < kAmmoSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || unit.nAmmo[s] <= 0) continue;
        // The first loaded slot with range entry 1 above 1 and no WeaponColourBit2 returns 1, or
        // -1 if an earlier slot already had range entry 3 of 2 or more.
        if (w->nRange[1] > 1 && !WeaponColourBit2(*w)) return surfaceLong ? -1 : 1;
        if (w->nRange[3] >= 2) surfaceLong = true;
    }
    // Without such a slot, -1 when some loaded slot had range entry 3 of 2 or more, otherwise 0.
    return surfaceLong ? -1 : 0;
}

int32_t GetCarriedLoadSummary(GAMEDATASTRUCT& game, const UNITSTRUCT& carrier)
{
    // -1 for a unit carrying nothing or for a carrier-class unit.
    if (CargoCount(carrier.dwCargo) == 0 || ClassOf(carrier) == kClassCarrier) return -1;
    std::array<UNITSTRUCT*, kUnitSlots> cargo{};
    const std::span<UNITSTRUCT> units = UnitArrayOf(game, carrier);
    const int n = std::min(ListCarriedUnits(units, carrier, cargo), static_cast<int>(cargo.size()));
    uint32_t sum = 0;
    bool aircraft = false;
    for (int i = 0; i < n; ++i) {
        const UNITSTRUCT* u = cargo[static_cast<size_t>(i)];
        const ARMSSTRUCT* a = u ? UnitArms(*u) : nullptr;
        if (!a) continue;
        const uint32_t strength = static_cast<uint32_t>(std::max(0, u->nStrength));
        // Each unit adds weight times strength and strength << 16; an occupying unit also adds
        // strength << 24. One such unit of weight 3 and strength 10 gives 30 + 0xA0000 + 0xA000000
        // = 0x0A0A001E.
        sum += static_cast<uint32_t>(std::max(0, a->nWeight)) * strength + (strength << 16);
        if (CanOccupy(*a)) {
            sum += strength << 24;
            aircraft = true;
        }
    }
    // Bit 30 is set when an occupying unit is aboard and CanLaunchAircraft fails for the carrier.
    if (aircraft && !CanLaunchAircraft(units, carrier, game)) sum |= 0x40000000u;
    return static_cast<int32_t>(sum);
}

int IsUnitDisposable(const UNITSTRUCT& unit, const COUNTRYSTRUCT& country)
{
    // No unit is disposable while the country is over its unit limit.
    if (country.nUnit > country.nUnitMax) return 0;
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) return 0;
    const int cls = a->nClass;
    if (cls == kClassHeavyTank || cls == kClassTransportTrain || cls == kClassFortress ||
        (cls >= kClassDestroyer && cls <= kClassSubmarine))
        return 0;
    // The class is range-checked here before it indexes dwClassList below.
    if (!CarriesNothing(unit) || unit.nExp > 200 || cls < 0 || cls >= kClassCount) return 0;
    for (int k = 1; k < kClassListWords; ++k) {
        // Walks the class list from word 1; the first entry that is not kNoListEntry decides,
        // giving 1 when its position is at or past the unit's evolution.
        if (country.dwClassList[cls][k] != kNoListEntry) return k >= a->nEvolution ? 1 : 0;
    }
    return 0;
}

int ListEnemyDeploymentHexes(const GAMEDATASTRUCT& game, int country, std::span<const MAPCELL, kHexCount> cells,
                             std::span<const UnitRef, kHexCount> hexUnit, std::span<HEXINDEX> out)
{
    if (out.empty()) return 0;
    int count = 0;
    while (count + 1 < static_cast<int>(out.size()) && out[count] >= 0) ++count;
    HEXINDEX ring[GetHexCountInRadius(5) + 1];
    HEXINDEX found[GetHexCountInRadius(5) + 1];
    for (int e = 0; e < kCountryCount; ++e) {
        if (!IsEnemyOf(game, country, e)) continue;
        const COUNTRYSTRUCT& enemy = game.Country[e];
        if (!IsMapHex(enemy.nCapital)) continue;
        const int n = GetHexesInRange(enemy.nCapital, 5, ring);
        for (int kind = kDeployNaval; kind <= kDeployAir; ++kind) {
            const int m = FilterCandidateHexes(enemy, cells, hexUnit, kind, std::span(ring, n + 1), found, true);
            // At most out.size() - 1 entries are written, leaving room for the -1 terminator, and
            // hexes already listed are not added twice.
            for (int i = 0; i < m && count + 1 < static_cast<int>(out.size()); ++i) {
                if (std::find(out.begin(), out.begin() + count, found[i]) == out.begin() + count) out[count++] = found[i];
            }
        }
    }
    out[count] = -1;
    // The count includes the entries that were in out before the call.
    return count;
}

int IsOnEnemyDeploymentHex(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit,
                           std::span<const MAPCELL, kHexCount> cells, std::span<const UnitRef, kHexCount> hexUnit)
{
    const HEXINDEX at = GetUnitMapHex(game, unit);
    const int country = RefCountry(unit.refSelf);
    if (!IsMapHex(at) || country >= kCountryCount) return 0;
    // Only the capitals near the unit can have it on their deployment hexes.
    bool near = false;
    for (int e = 0; e < kCountryCount; ++e) {
        const HEXINDEX cap = game.Country[e].nCapital;
        if (IsEnemyOf(game, country, e) && IsMapHex(cap) && GetHexDistance(cap, at) <= 5) near = true;
    }
    if (!near) return 0;
    // Room for every enemy country's full radius-5 ring plus the terminator.
    std::array<HEXINDEX, kCountryCount * (GetHexCountInRadius(5) + 1) + 1> list;
    // Starting with -1 makes the list empty for ListEnemyDeploymentHexes to append to.
    list[0] = -1;
    const int n = ListEnemyDeploymentHexes(game, country, cells, hexUnit, list);
    return std::find(list.begin(), list.begin() + n, at) != list.begin() + n ? 1 : 0;
}

UNITSTRUCT* FindOwnUnitByHexCost(GAMEDATASTRUCT& game, const UNITSTRUCT& unit,
                                 std::span<const uint32_t, kHexCount> costMap, bool groundOnly)
{
    const int country = RefCountry(unit.refSelf);
    const HEXINDEX at = GetUnitMapHex(game, unit);
    if (country >= kCountryCount || !IsMapHex(at)) return nullptr;
    COUNTRYSTRUCT& c = game.Country[country];
    UNITSTRUCT* best = nullptr;
    uint32_t bestKey = 0;
    for (UNITSTRUCT& cand : c.Unit) {
        // Candidates are the country's other on-map, uncarried units for which CheckBoardCarrier
        // returns 0.
        if (&cand == &unit || !OnMapUncarried(cand) || CheckBoardCarrier(game, unit, cand) != 0) continue;
        const int domain = GetUnitDomain(cand);
        const bool ground = IsGroundDomain(domain);
        if ((ground && (cand.dwSupplyFlag & kSupplyNeedsStock)) || (groundOnly && !ground)) continue;
        if (ClassOf(cand) == kClassTransportTrain &&
            (!IsMapHex(c.nCapital) || GetHexDistance(cand.nHex, c.nCapital) > 5))
            continue;
        // Candidates with an enemy within 5 hexes are passed over; the search writes nCpuScore on
        // that enemy.
        if (GetNearestEnemyDistance(game, cand) <= 5) continue;
        uint32_t key = costMap[cand.nHex] & 0xFFFFu;
        // Aircraft that can reach the unit come first.
        if (!(domain == kDomainAir && GetHexDistance(cand.nHex, at) <= 2 * unit.nMove)) key += 0x4000u;
        if (!best || key < bestKey) {
            best = &cand;
            bestKey = key;
        }
    }
    return best;
}

int IsEngagedByNeighbour(const GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit,
                         const UNITSTRUCT& unit)
{
    // Direction 1: whether the unit itself can engage an adjacent enemy.
    return TestAdjacentEnemyEngagement(game, hexUnit, unit, 1);
}

// The result packs a reason bit above bit 16 with v, price times strength clamped to 0..65535, in
// the low 16 bits; 0 means the unit is kept. The reasons are tested in order: low fuel, return to
// capital, weak on a naval hex, weak with a non-zero owner-supply result, and weak occupying unit
// while three or more infantry remain.
uint32_t RateUnitForDisposal(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit, const DisposalContext& ctx,
                             RuleDraws& draws)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const int country = RefCountry(unit.refSelf);
    if (!a || country >= kCountryCount) return 0;
    const COUNTRYSTRUCT& own = game.Country[country];
    const uint32_t v = static_cast<uint32_t>(
        std::clamp<int64_t>(static_cast<int64_t>(a->nPrice) * std::max(0, unit.nStrength), 0, 65535));
    const int cls = a->nClass;
    // A unit whose fuel is at or below the minimum fuel use gets the first reason.
    if (ctx.minimumFuelUse > 0 && unit.nFuel <= ctx.minimumFuelUse) return 0x10000u | v;
    if (unit.dwOrder & kOrderReturnToCapital) {
        // A full airborne transport goes back only if another full one of its class stays on the
        // map.
        if (cls == kClassAirborneTransport && unit.nStrength >= a->nStrengthMax) {
            bool anotherFull = false;
            for (const UNITSTRUCT& o : own.Unit) {
                const ARMSSTRUCT* oa = UnitArms(o);
                if (&o != &unit && OnMapUncarried(o) && oa && oa->nClass == cls && o.nStrength >= oa->nStrengthMax)
                    anotherFull = true;
            }
            if (!anotherFull) return 0;
        }
        const int vehicles = ClassUnitCount(CountUnitsOfClass(own, kClassTransportTruck)) +
                             ClassUnitCount(CountUnitsOfClass(own, kClassAmphibiousVehicle));
        // Transport trucks and amphibious vehicles return only while their combined count is above
        // 1; other classes returning to the capital get 0x20000 whatever that count.
        if ((cls != kClassTransportTruck && cls != kClassAmphibiousVehicle) || vehicles > 1)
            return 0x20000u | v;
    }
    if (IsOnEnemyDeploymentHex(game, unit, ctx.cells, ctx.hexUnit)) return 0;
    if (!ctx.flag && IsEngagedByNeighbour(game, ctx.hexUnit, unit)) return 0;
    const HEXINDEX at = GetUnitMapHex(game, unit);
    // 5 minus 0..2 gives 3..5: strength 2 or less always qualifies on a naval hex and strength 5
    // or more never does.
    if (5 - draws.Rand() % 3 > unit.nStrength) {
        for (HEXINDEX h : ctx.navalHexes) {
            // A negative entry ends the naval hex list.
            if (h < 0) break;
            if (h == at) return 0x40000u | v;
        }
    }
    // 4 minus 0..3 gives 1..4: strength 4 or more is always kept here and strength 0 never is.
    if (4 - (draws.Rand() & 3) <= unit.nStrength) return 0;
    if (IsMapHex(at) && CheckOwnerSupply(game, unit, ctx.cells[at]) != 0) return 0x80000u | v;
    if (!CanOccupy(*a) || ClassUnitCount(CountUnitsOfClass(own, kClassInfantry)) < 3) return 0;
    return 0x100000u | v;
}

UNITSTRUCT* FindDistantUnitToDispose(GAMEDATASTRUCT& game, int country, std::span<const UnitRef, kHexCount> hexUnit)
{
    if (country < 0 || country >= kCountryCount) return nullptr;
    COUNTRYSTRUCT& c = game.Country[country];
    if (!IsMapHex(c.nCapital)) return nullptr;
    UNITSTRUCT* best = nullptr;
    int bestScore = -1;
    for (UNITSTRUCT& u : c.Unit) {
        if (!OnMapUncarried(u) || (u.dwFlag & kUnitActed) || IsEngagedByNeighbour(game, hexUnit, u)) continue;
        const int cls = ClassOf(u);
        if (CheckUnitDisband(u) != 0 || cls == kClassSupplyTruck || cls == kClassInfantry) continue;
        if (GetHexDistance(u.nHex, c.nCapital) < 7 || !IsUnitDisposable(u, c)) continue;
        // The enemy distance sits in the high half and 256 minus the lower of strength and fuel in
        // the low bits, so the unit farthest from enemies wins, then the weaker one: distance 10,
        // strength 5 and fuel 30 give 10 << 16 | 251.
        const int score = (256 - std::min(u.nStrength, u.nFuel)) | GetNearestEnemyDistance(game, u) << 16;
        if (score > bestScore) {
            bestScore = score;
            best = &u;
        }
    }
    return best;
}

UNITSTRUCT* FindUnitToDispose(GAMEDATASTRUCT& game, int country, const DisposalContext& ctx,
                              std::span<const HEXINDEX> groundHexes, const MoveRules& rules, RuleDraws& draws)
{
    if (country < 0 || country >= kCountryCount) return nullptr;
    COUNTRYSTRUCT& c = game.Country[country];
    if (c.nUnit > c.nUnitMax) return nullptr;
    auto anyFree = [&](std::span<const HEXINDEX> list) {
        for (HEXINDEX h : list) {
            if (h < 0) break;
            // kNoUnit marks an empty hex, and a negative entry ends the list.
            if (IsMapHex(h) && ctx.hexUnit[h] == kNoUnit) return true;
        }
        return false;
    };
    int cost = -1;
    // With ctx.flag the ground price rule applies whatever hexes are free, capped at 500;
    // otherwise a free ground hex picks the ground price and a free naval hex the aircraft price.
    if (ctx.flag || anyFree(groundHexes)) {
        cost = GetMaxTypeCostClasses0To32(c);
        if (ctx.flag) cost = std::min(cost, 500);
    } else if (anyFree(ctx.navalHexes)) {
        cost = GetMaxTypeCostClasses33To54(c);
    }
    // The country's funds must cover that price, or no unit is chosen.
    if (cost < 0 || c.nFund < cost) return nullptr;
    UNITSTRUCT* best = nullptr;
    uint32_t bestRating = 0;
    for (UNITSTRUCT& u : c.Unit) {
        if (!CanStillAct(u) || GetUnitDomain(u) >= kDomainShip) continue;
        if (CheckUnitDisband(u) != 0 || !IsUnitDisposable(u, c)) continue;
        // A copy of ctx carries this unit's minimum fuel use into the rating, leaving ctx
        // unchanged for the next unit.
        DisposalContext own = ctx;
        own.minimumFuelUse = GetMinimumFuelUse(u, game, rules);
        const uint32_t rating = RateUnitForDisposal(game, u, own, draws);
        // With ctx.flag only the naval-hex reason counts.
        if (rating == 0 || (ctx.flag && !(rating & 0x40000u))) continue;
        // The lowest non-zero rating wins, so an earlier reason outranks a later one, and within a
        // reason the cheaper unit is chosen.
        if (!best || rating < bestRating) {
            best = &u;
            bestRating = rating;
        }
    }
    return best;
}

uint32_t SumAdjacentEnemyStrength(const GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit,
                                  HEXINDEX hex, int country)
{
    if (!IsMapHex(hex)) return 0;
    uint32_t sum = 0;
    HEXINDEX around[kHexDirections + 1];
    const int n = GetNeighbours(hex, around);
    for (int i = 0; i < n; ++i) {
        const UnitRef ref = hexUnit[around[i]];
        if (!IsUnitRef(ref) || !IsEnemyOf(game, country, RefCountry(ref))) continue;
        const UNITSTRUCT& e = game.Country[RefCountry(ref)].Unit[RefSlot(ref)];
        const int domain = GetUnitDomain(e);
        if (!InUse(e) || !IsGroundDomain(domain)) continue;
        // Each adjacent in-use enemy ground unit adds strength << 16 plus 1, so the high half
        // holds the strength and the low half the count: enemies of 6 and 9 give 0xF0002.
        sum += static_cast<uint32_t>(std::max(0, e.nStrength)) << 16 | 1u;
    }
    return sum;
}

int IsClass22to25OnTerrain35or84(const UNITSTRUCT& unit)
{
    const int cls = ClassOf(unit);
    const int terrain = CellTerrain(unit.dwHexCell);
    // 1 for an uncarried towed-gun unit on terrain that IsFortressTerrain accepts.
    return !(unit.dwFlag & kUnitCarried) && IsTowedGunClass(cls) && IsFortressTerrain(terrain) ? 1 : 0;
}

int GetUnitHexTerrainScore(const UNITSTRUCT& unit, std::span<const int32_t> countries)
{
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(unit.dwHexCell));
    int score = t ? t->nCover : 0;
    const int owner = OwnerIndex(unit.dwHexCell);
    if (owner >= 0 && OnList(countries, owner)) score += 256;
    if (IsClass22to25OnTerrain35or84(unit)) score += 512;
    // Cover of the terrain, plus 256 on a hex owned by a listed country and 512 for a towed gun on
    // fortress terrain: cover 20 on a listed hex gives 276.
    return score;
}

UNITSTRUCT* FindMergePartner(GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit,
                             const UNITSTRUCT& unit, HEXINDEX hex, std::span<const int32_t> countries,
                             bool onlyActed)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    // Units counted in pieces do not merge, and CheckMergeUnitState must return 0.
    if (!a || CountedInPieces(*a) || !IsMapHex(unit.nHex) || !IsMapHex(hex)) return nullptr;
    if (CheckMergeUnitState(game, hexUnit, unit) != 0) return nullptr;
    const int country = RefCountry(unit.refSelf);
    const int full = a->nStrengthMax;
    const bool air = GetUnitDomain(unit) == kDomainAir;
    UNITSTRUCT* best = nullptr;
    HEXINDEX around[kHexDirections + 1];
    const int n = GetNeighbours(unit.nHex, around);
    for (int i = 0; i < n; ++i) {
        const UnitRef ref = hexUnit[around[i]];
        // Only neighbouring units of the same country, same arms type and no cargo are partners.
        if (!IsUnitRef(ref) || RefCountry(ref) != country) continue;
        UNITSTRUCT& c = game.Country[country].Unit[RefSlot(ref)];
        if (!InUse(c) || &c == &unit || c.nArms != unit.nArms || !CarriesNothing(c)) continue;
        if (onlyActed && !(c.dwFlag & kUnitActed)) continue;
        // The pair must stay below twice full: with full 10 and the unit at 7, a partner needs
        // strength below 13.
        if (c.nStrength >= 2 * full - unit.nStrength) continue;
        if (best) {
            const int dc = GetHexDistance(c.nHex, hex), db = GetHexDistance(best->nHex, hex);
            // A nearer candidate to hex replaces the best; at equal distance only a weaker one
            // does.
            if (dc > db || (dc == db && c.nStrength >= best->nStrength)) continue;
        }
        UNITSTRUCT* previous = best;
        best = &c;
        const int adjUnit = HighHalf(SumAdjacentEnemyStrength(game, hexUnit, unit.nHex, country));
        const int adjCand = HighHalf(SumAdjacentEnemyStrength(game, hexUnit, c.nHex, country));
        const bool fortUnit = IsClass22to25OnTerrain35or84(unit), fortCand = IsClass22to25OnTerrain35or84(c);
        // nCpuScore 0 or more makes the unit the receiver and -1 the partner, as
        // GetMergeTransferAmount reads it. The unit receives when it is on fortress terrain and
        // the partner is not, or when it faces more adjacent enemy strength.
        if ((fortUnit && !fortCand) || adjUnit > adjCand) {
            c.nCpuScore = 0;
            continue;
        }
        if ((fortCand && !fortUnit) || adjCand > adjUnit) {
            c.nCpuScore = -1;
            continue;
        }
        const bool suppliedUnit = CheckOwnerSupply(game, unit, unit.dwHexCell) == 0;
        const bool suppliedCand = CheckOwnerSupply(game, c, c.dwHexCell) == 0;
        const bool pairOverFull = unit.nStrength + c.nStrength > full;
        // When only the partner has owner supply, the partner receives if the unit is an aircraft,
        // an enemy is within 2 of the partner, or the pair fits within one full unit; otherwise
        // the unit receives. The next branch mirrors this.
        if (suppliedCand && !suppliedUnit) {
            const bool enemyNear = GetNearestEnemyDistance(game, c) <= 2;
            c.nCpuScore = air || enemyNear || !pairOverFull ? -1 : 0;
        } else if (suppliedUnit && !suppliedCand) {
            const bool enemyNear = GetNearestEnemyDistance(game, unit) <= 2;
            c.nCpuScore = air || enemyNear || !pairOverFull ? 0 : -1;
        } else {
            // A positive difference, from terrain score and then from distance to hex, makes the
            // unit the receiver, and a negative one the partner.
            int d = GetUnitHexTerrainScore(unit, countries) - GetUnitHexTerrainScore(c, countries);
            if (d == 0) d = GetHexDistance(unit.nHex, hex) - GetHexDistance(c.nHex, hex);
            if (d == 0) {
                // A full tie restores the previous best, dropping this candidate; its nCpuScore
                // keeps any value set before.
                best = previous;
                continue;
            }
            c.nCpuScore = d;
        }
    }
    return best;
}

int GetMergeTransferAmount(const UNITSTRUCT& unit, const UNITSTRUCT& partner)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) return 0;
    const int full = a->nStrengthMax;
    const bool toUnit = partner.nCpuScore >= 0;
    const int receiver = toUnit ? unit.nStrength : partner.nStrength;
    const int giver = toUnit ? partner.nStrength : unit.nStrength;
    if (receiver >= full) return 0;
    // The giver passes what fills the receiver, or all it has: full 10, receiver 6 and giver 7
    // give 4.
    const int amount = std::min(full - receiver, giver);
    if (amount < 1) return 0;
    // kMergeToPartner marks the partner as the receiver of that amount.
    return toUnit ? amount : amount | kMergeToPartner;
}

void ListBombingNearUnits(const GAMEDATASTRUCT& game, int country, BombingNearUnits& out)
{
    // The country is stored so RateHexAsBombingTarget can tell whether these lists were built for
    // the country it rates for.
    out.country = country;
    out.troopCount = out.workCount = out.groundCount = 0;
    if (country < 0 || country >= kCountryCount) return;
    const int side = game.Country[country].nSide;
    // The tests of NearestSideUnitByTraits and GetNearestOwnSideGroundUnit.
    for (const COUNTRYSTRUCT& c : game.Country) {
        if (!IsPresent(c) || c.nSide != side) continue;
        for (const UNITSTRUCT& u : c.Unit) {
            if (!OnMapUncarried(u)) continue;
            const uint32_t traits = GetClassTraits(ClassOf(u));
            // Troops are units with kTraitTakesHexes and strength at least 4, the same test the
            // bombing rating makes through NearestSideUnitByTraits.
            if ((traits & kTraitTakesHexes) && u.nStrength >= 4)
                out.troops[static_cast<size_t>(out.troopCount++)] = u.nHex;
            if (traits & kTraitNeedsPorts) out.works[static_cast<size_t>(out.workCount++)] = u.nHex;
            if (IsGroundDomainUnit(u)) out.ground[static_cast<size_t>(out.groundCount++)] = u.nHex;
        }
    }
}

namespace {

// Whether a hex listed lies within distance of hex; a hex is at least as far
// as its row, so most are passed on that alone.
bool AnyListedWithin(std::span<const HEXINDEX> hexes, HEXINDEX hex, int distance)
{
    // A hex is at least as far as its row difference, so most entries are passed before
    // GetHexDistance is called.
    const int row = HexRow(hex);
    for (HEXINDEX h : hexes) {
        const int rows = HexRow(h) - row;
        if (rows <= distance && -rows <= distance && GetHexDistance(h, hex) <= distance) return true;
    }
    return false;
}

}  // namespace

uint32_t RateHexAsBombingTarget(const GAMEDATASTRUCT& game, int country, HEXINDEX hex, UnitRef unit,
                                const BombingTargetContext& ctx, bool strict)
{
    if (country < 0 || country >= kCountryCount || !IsMapHex(hex)) return 0;
    const MAPCELL cell = ctx.cells[hex];
    const int owner = OwnerIndex(cell);
    // Only hexes owned by a listed enemy can be targets.
    if (owner < 0 || !OnList(ctx.enemies, owner)) return 0;
    const UnitRef there = ctx.hexUnit[hex];
    // A hex held by a unit other than the rated one must be held by an enemy.
    if (IsUnitRef(there) && there != unit && !OnList(ctx.enemies, RefCountry(there))) return 0;
    const int side = game.Country[country].nSide;
    // The cached lists are used only when built for this country; otherwise the same tests scan
    // the units again.
    const BombingNearUnits* near = ctx.near != nullptr && ctx.near->country == country ? ctx.near : nullptr;
    // Whether own troops (of the side) stand within distance of the hex.
    const auto troopsWithin = [&](int distance) {
        return near ? AnyListedWithin(std::span(near->troops).first(static_cast<size_t>(near->troopCount)),
                                      hex, distance)
                    : NearestSideUnitByTraits(game, side, hex, kTraitTakesHexes, 4) <= distance;
    };
    const int d = CellDurability(cell);
    // Own ground troops about to take the hex want it whole.
    const bool troopsNear = troopsWithin(strict ? 4 : 3) && d <= 100;
    uint32_t kind = 0;
    switch (CellTerrain(cell)) {
    case 1:
    case 80:
        // Strict needs durability 40 or more; otherwise 205 or more is needed: durability 100
        // qualifies when strict and not otherwise.
        if (d >= 40 && (strict || d >= 205) && (strict || d >= 55) && !troopsNear) kind = 0x3000000u;
        break;
    case 2:
    case 81:
        if ((strict || d >= 55) && !troopsNear) kind = 0x3000000u;
        break;
    case 3:
    case 4:
    case 82:
    case 83:
        // These terrains qualify only with no troops within 7 hexes (strict) or 4; values 4 and 83
        // get the higher kind when not strict.
        if (!troopsWithin(strict ? 7 : 4)) {
            const int t = CellTerrain(cell);
            kind = (t == 4 || t == 83) && !strict ? 0x4000000u : 0x2000000u;
        }
        break;
    case 5:
    case 67: {
        const bool worksNear =
            near
                ? AnyListedWithin(std::span(near->works).first(static_cast<size_t>(near->workCount)), hex, 11)
                : NearestSideUnitByTraits(game, side, hex, kTraitNeedsPorts, 0) < 12;
        // Bit 26 of the mark map, or the side's port-needing units within 11 hexes, rule the hex
        // out.
        if (!(ctx.marks[hex] & (1u << 26)) && !worksNear) {
            kind = 0x1000000u;
        }
        break;
    }
    default:
        break;
    }
    if (kind == 0) return 0;
    const bool groundNear =
        near ? AnyListedWithin(std::span(near->ground).first(static_cast<size_t>(near->groundCount)), hex, 3)
             : GetNearestOwnSideGroundUnit(game, country, hex) <= 3;
    // Own ground units within 3 hexes rule out a hex of durability 100 or less.
    if (groundNear && d <= 100) return 0;
    // The kind goes in bits 24 to 26 and durability from bit 16: kind 0x3000000 with durability
    // 120 gives 0x3780000.
    uint32_t rating = kind | static_cast<uint32_t>(d) << 16;
    // kBombingRatingUnseen is added when the side's sight bit is missing from the hex's coverage.
    if (!(ctx.coverage[hex] & CoverSightBit(side))) rating |= kBombingRatingUnseen;
    return rating;
}

}  // namespace zrv
