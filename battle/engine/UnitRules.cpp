/*
 * Answers rule questions about units for the rest of the engine: the weather class, type and
 * domain lookups, carrier chains, carrying room, fuel, ammunition and bomb loads, prices, base and
 * neighbour-hex tests, movement points, new unit records and index checks of loaded games. Carrier
 * links are slot numbers in a unit's cargo word. They resolve only inside the array that holds the
 * unit, which UnitArrayOf finds by address among the country arrays and the carried-unit pool.
 * GetWeatherEffect packs the weather class with the light in bits 16 and up, and the move-point,
 * flying and carry-slot rules read that packed value. CheckGameIndexes walks every present country
 * and the pool, reporting the first record whose type, mode, class or carrier link is out of
 * range.
 */
#include "battle/engine/UnitRules.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "battle/engine/Calendar.h"
#include "battle/engine/ClassTraits.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/HexRoutes.h"
#include "battle/engine/Weather.h"
#include "foundation/DataLibrary.h"

namespace zrv {
namespace {

// Carry classes that carry-space pieces enlarge, and the most room they make.
constexpr int kCarrySpaceClasses[] = {1, 2, 4};
// Room added by carry-space pieces stops at 4 in each enlarged class.
constexpr int kCarrySpaceCap = 4;

// Index of unit inside units found by address, or -1 when the record lies outside the span; for
// example units.data() + 3 gives 3.
template <typename U>
int SlotIn(std::span<U> units, const UNITSTRUCT& unit)
{
    if (units.empty()) return -1;
    const UNITSTRUCT* p = &unit;
    const UNITSTRUCT* first = units.data();
    // std::less gives a total order even for pointers into different arrays.
    if (std::less<const UNITSTRUCT*>()(p, first) || !std::less<const UNITSTRUCT*>()(p, first + units.size()))
        return -1;
    return static_cast<int>(p - first);
}

// Follows the carrier slot of the cargo word within the same span as the unit. It gives null when
// the unit is not flagged carried, has no carrier slot, names a slot beyond the span or
// kUnitSlots, lies outside the span, names itself, or names a record not in use.
template <typename U>
U* CarrierIn(std::span<U> units, const UNITSTRUCT& unit)
{
    if (!(unit.dwFlag & kUnitCarried)) return nullptr;
    int slot = CargoCarrier(unit.dwCargo);
    if (slot == kNoCarrier || slot >= kUnitSlots || slot >= static_cast<int>(units.size())) return nullptr;
    if (SlotIn(units, unit) < 0) return nullptr;
    U* carrier = &units[static_cast<size_t>(slot)];
    if (carrier == &unit || !InUse(*carrier)) return nullptr;
    return carrier;
}

// Climbs carrier links up to kMaxCarrierSteps + 1 times; an uncarried unit returns itself, and a
// chain still going after the last step returns null.
template <typename U>
U* OutermostIn(std::span<U> units, U& unit)
{
    U* u = &unit;
    for (int step = 0; step <= kMaxCarrierSteps; ++step) {
        U* carrier = CarrierIn(units, *u);
        if (!carrier) return u;
        u = carrier;
    }
    return nullptr;  // more steps than slots: the chain loops
}

// True only for a direct carrier; cargo of cargo does not count.
bool IsCarriedBy(std::span<const UNITSTRUCT> units, const UNITSTRUCT& u, const UNITSTRUCT& carrier)
{
    return InUse(u) && &u != &carrier && (u.dwFlag & kUnitCarried) && CarrierIn(units, u) == &carrier;
}

// Halves rounding up: 7 gives 4, 4 gives 2, 0 gives 0.
int HalfUp(int v)
{
    return (v + 1) / 2;
}

}  // namespace

// --- weather -------------------------------------------------------------------------------

int GetWeatherEffect(const GAMEDATASTRUCT& game)
{
    // The two options are independent: without weather the class is clear, but
    // night still falls while day and night are on.
    int cls = kWeatherClassClear;
    // With the weather option off, the weather reads as fine and falls to the default case, so the
    // class is clear.
    const int weather = (game.dwStateFlag & kStateWeather) ? game.nWeather : kWeatherFine;
    switch (weather) {
        case kWeatherCloudy:
            cls = kWeatherClassCloud;
            break;
        case kWeatherRain:
        case kWeatherHeavyRain:
            cls = kWeatherClassRain;
            break;
        case kWeatherStorm:
        case kWeatherHeavyStorm:
            cls = kWeatherClassStorm;
            break;
        case kWeatherSandstorm:
            cls = kWeatherClassSandstorm;
            break;
        case kWeatherFog:
            cls = kWeatherClassFog;
            break;
        default:
            cls = kWeatherClassClear;
            break;
    }
    // The light is the effective one (a moonlit night reads as dusk), not the
    // raw day/night state.
    if (game.dwStateFlag & kStateDayNight) cls |= (std::clamp(game.nLight, 0, 2) << 16);
    // The class sits in the low bits, with the light 0..2 added at bit 16. Example: rain with
    // light 2 gives kWeatherClassRain | 0x20000.
    return cls;
}

// Only the storm and fog classes ground aircraft; with the weather option off, the class is always
// clear, so this is true.
bool IsFlyingWeather(const GAMEDATASTRUCT& game)
{
    const int cls = WeatherClass(GetWeatherEffect(game));
    return cls != kWeatherClassStorm && cls != kWeatherClassFog;
}

bool IsSnowInForce(const GAMEDATASTRUCT& game)
{
    // Snow needs both the weather option and the snow season; either alone gives false.
    const uint32_t both = kStateWeather | kStateSnowSeason;
    return (game.dwStateFlag & both) == both;
}

// --- type lookups ----------------------------------------------------------------------------

const WEAPONSTRUCT* UnitWeapon(const UNITSTRUCT& unit, int slot)
{
    // The slot range is checked before the library lookup, so a bad slot gives null rather than a
    // read past the table.
    if (slot < 0 || slot >= kWeaponSlots) return nullptr;
    return WeaponRecord(unit.nArms, slot);
}

const ARMSET* UnitArmSet(const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) return nullptr;
    // The mode is clamped to the six sets, so an out-of-range nMode reads set 0 or set 5.
    return &a->Arm[std::clamp(unit.nMode, 0, 5)];
}

// The three class tests go by the class of a type id's record, and the domain tests below by
// nDomain; an unknown type or unit answers false to each.
bool IsGroundArmsClass(int type)
{
    const ARMSSTRUCT* a = ArmsRecord(type);
    return a && IsGroundClass(*a);
}
bool IsNavalArmsClass(int type)
{
    const ARMSSTRUCT* a = ArmsRecord(type);
    return a && IsNavalClass(*a);
}
bool IsAirArmsClass(int type)
{
    const ARMSSTRUCT* a = ArmsRecord(type);
    return a && IsAirClass(*a);
}
bool IsAirDomainArms(const ARMSSTRUCT& arms)
{
    return arms.nDomain == kDomainAir;
}
bool IsGroundDomainArms(const ARMSSTRUCT& arms)
{
    return IsGroundDomain(arms.nDomain);
}
bool IsNavalDomainArms(const ARMSSTRUCT& arms)
{
    return IsNavalDomain(arms.nDomain);
}
bool IsAirDomainUnit(const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    return a && IsAirDomainArms(*a);
}
bool IsGroundDomainUnit(const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    return a && IsGroundDomainArms(*a);
}
bool IsNavalDomainUnit(const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    return a && IsNavalDomainArms(*a);
}

// Submerged means both the in-water flag and the submarine move type.
bool IsSubmergedSubmarine(const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    return a && (unit.dwFlag & kUnitInWater) && a->nMoveType == kMoveTypeSubmarine;
}

// A type for which BatteryDrainsInStorm holds runs on battery alone only in the storm class; other
// types do so whenever submerged, unless NeverOnBatteryAlone holds.
bool IsOnBatteryOnly(const UNITSTRUCT& unit, int weatherEffect)
{
    if (!IsSubmergedSubmarine(unit)) return false;
    // Safe to dereference: IsSubmergedSubmarine just checked that the arms record exists.
    const ARMSSTRUCT& a = *UnitArms(unit);
    return !NeverOnBatteryAlone(a) &&
           (!BatteryDrainsInStorm(a) || WeatherClass(weatherEffect) == kWeatherClassStorm);
}

// Surfaced units report 1. Submerged ones add fuel to the battery unless on battery alone; for
// example, battery 6 and fuel 20 give 26, or 6.
int GetSubmergedEndurance(const UNITSTRUCT& unit, int weatherEffect)
{
    if (!IsSubmergedSubmarine(unit)) return 1;
    return unit.nBattery + (IsOnBatteryOnly(unit, weatherEffect) ? 0 : unit.nFuel);
}

const COUNTRYSTRUCT* UnitCountry(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    // The country index comes from refSelf; kNoUnit or an index of kCountryCount and up gives
    // null.
    int c = RefCountry(unit.refSelf);
    return (unit.refSelf == kNoUnit || c >= kCountryCount) ? nullptr : &game.Country[c];
}

// Only side 0 against side 1 counts; any other side value is hostile to nobody.
bool IsHostileSide(int ownSide, int otherSide)
{
    return (ownSide == kSide0 && otherSide == kSide1) || (ownSide == kSide1 && otherSide == kSide0);
}

bool IsUnitOfCpuCountry(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    return c && IsCpuCountry(*c);
}

int GetEnemySide(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    // Without a country, the side comes from the kUnitSide1 flag; xor 1 swaps 0 and 1.
    int side = c ? c->nSide : ((unit.dwFlag & kUnitSide1) ? 1 : 0);
    return side ^ 1;
}

// --- carriers ----------------------------------------------------------------------------------

std::span<UNITSTRUCT> UnitArrayOf(GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    // The country arrays are searched before the carried-unit pool; a record in neither gives an
    // empty span, and carrier lookups then find nothing.
    for (COUNTRYSTRUCT& c : game.Country) {
        std::span<UNITSTRUCT> s(c.Unit);
        if (SlotIn(s, unit) >= 0) return s;
    }
    std::span<UNITSTRUCT> pool(game.CarryUnit);
    if (SlotIn(pool, unit) >= 0) return pool;
    return {};
}

std::span<const UNITSTRUCT> UnitArrayOf(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    // The mutable overload only compares addresses, so reusing it for a const game changes
    // nothing.
    return UnitArrayOf(const_cast<GAMEDATASTRUCT&>(game), unit);
}

UNITSTRUCT* GetCarrier(std::span<UNITSTRUCT> units, const UNITSTRUCT& unit)
{
    return CarrierIn(units, unit);
}
const UNITSTRUCT* GetCarrier(std::span<const UNITSTRUCT> units, const UNITSTRUCT& unit)
{
    return CarrierIn(units, unit);
}

const UNITSTRUCT* GetOutermostCarrier(std::span<const UNITSTRUCT> units, const UNITSTRUCT& unit)
{
    return OutermostIn(units, unit);
}

UNITSTRUCT* GetOutermostCarrier(GAMEDATASTRUCT& game, UNITSTRUCT& unit)
{
    return OutermostIn(UnitArrayOf(game, unit), unit);
}

const UNITSTRUCT* GetOutermostCarrier(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    return OutermostIn(UnitArrayOf(game, unit), unit);
}

// The map hex is that of the outermost carrier, or the unit's own when uncarried; a looping chain
// gives -1.
HEXINDEX GetUnitMapHex(std::span<const UNITSTRUCT> units, const UNITSTRUCT& unit)
{
    const UNITSTRUCT* outer = OutermostIn(units, unit);
    return outer ? outer->nHex : -1;
}

HEXINDEX GetUnitMapHex(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    return GetUnitMapHex(UnitArrayOf(game, unit), unit);
}

int ListCarriedUnits(std::span<UNITSTRUCT> units, const UNITSTRUCT& carrier, std::span<UNITSTRUCT*> out)
{
    // Only direct cargo is written, up to out.size(), with no end mark.
    if (carrier.dwFlag & kUnitCarries) {
        size_t n = 0;
        for (UNITSTRUCT& u : units) {
            if (n >= out.size()) break;
            if (IsCarriedBy(units, u, carrier)) out[n++] = &u;
        }
    }
    // The count comes from the carrier's cargo word, not from the entries written, so the two can
    // differ.
    return CargoCount(carrier.dwCargo);
}

int ListUnitAndCargo(std::span<UNITSTRUCT> units, UNITSTRUCT& unit, std::span<UNITSTRUCT*> out)
{
    // An empty out gets nothing, not even an end mark.
    if (out.empty()) return 0;
    size_t n = 0;
    out[n++] = &unit;
    std::array<bool, kUnitSlots> listed{};
    // Marks the unit itself so a chain that leads back to it cannot list it again.
    int own = SlotIn(units, unit);
    if (own >= 0 && own < kUnitSlots) listed[static_cast<size_t>(own)] = true;
    // Breadth first: out doubles as the queue.
    for (size_t head = 0; head < n; ++head) {
        // out[head] is both a result and the next carrier whose direct cargo is appended, giving
        // nested cargo breadth first.
        const UNITSTRUCT& carrier = *out[head];
        if (!(carrier.dwFlag & kUnitCarries)) continue;
        // listed has kUnitSlots entries, so slots beyond that are never scanned.
        for (size_t s = 0; s < units.size() && s < kUnitSlots; ++s) {
            // Stops while one entry is still free for the null end mark.
            if (n + 1 >= out.size()) break;
            if (listed[s] || !IsCarriedBy(units, units[s], carrier)) continue;
            listed[s] = true;
            out[n++] = &units[s];
        }
    }
    // Only reached with a one-entry out: the unit itself is then overwritten by the end mark and
    // the count is 0.
    if (n >= out.size()) n = out.size() - 1;  // room for the end mark only
    out[n] = nullptr;
    return static_cast<int>(n);
}

// Counts direct cargo only, and only units whose type has exactly carryClass.
int CountCarriedOfClass(std::span<const UNITSTRUCT> units, const UNITSTRUCT& carrier, int carryClass)
{
    int count = 0;
    for (const UNITSTRUCT& u : units) {
        if (!IsCarriedBy(units, u, carrier)) continue;
        const ARMSSTRUCT* a = UnitArms(u);
        if (a && a->nCarryClass == carryClass) ++count;
    }
    return count;
}

// Only the carrier's count drops and its carries flag clears at zero; the cargo unit's own carried
// flag and carrier slot stay as they were.
UNITSTRUCT* DetachFromCarrier(std::span<UNITSTRUCT> units, UNITSTRUCT& unit)
{
    UNITSTRUCT* carrier = CarrierIn(units, unit);
    if (!carrier) return nullptr;
    // The count never goes below 0. The carrier's own carrier slot, the first half of its cargo
    // word, is kept.
    int count = std::max(0, CargoCount(carrier->dwCargo) - 1);
    carrier->dwCargo = MakeCargo(CargoCarrier(carrier->dwCargo), count);
    if (count == 0) carrier->dwFlag &= ~kUnitCarries;
    return carrier;
}

namespace {
// The type's room with carry-space pieces added; firstLessOne makes the first
// slot holding pieces count one less (the room test's rule).
std::array<int, kCarryClasses> BuildCapacity(int type, const UNITSTRUCT* carrier, bool firstLessOne)
{
    std::array<int, kCarryClasses> cap{};
    const ARMSSTRUCT* a = ArmsRecord(type);
    if (!a) return cap;
    for (int c = 0; c < kCarryClasses; ++c) cap[static_cast<size_t>(c)] = a->nCarry[c];
    if (!carrier) return cap;
    // Weapons are looked up on type while pieces are read from the carrier's ammunition, so a type
    // other than the carrier's own may be sized with its pieces.
    bool first = true;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = WeaponRecord(type, s);
        if (!w || w->byType != kWeaponTypeCarrySpace) continue;
        int pieces = carrier->nAmmo[s];
        if (pieces <= 0) continue;
        // Example: built room 1 in class 2 with 3 pieces in the first carry-space slot. The room
        // test uses 2 pieces, giving 3, while the plain form uses 3, giving 4.
        if (firstLessOne && first) pieces -= 1;
        first = false;
        for (int c : kCarrySpaceClasses) {
            int& room = cap[static_cast<size_t>(c)];
            // The pieces never take a class above 4; a type built with more
            // room keeps it.
            if (room < kCarrySpaceCap) room = std::min(room + pieces, kCarrySpaceCap);
        }
    }
    return cap;
}
}  // namespace

// The plain form counts every piece; with no carrier, it returns the type's built room.
std::array<int, kCarryClasses> GetCarrierCapacity(int type, const UNITSTRUCT* carrier)
{
    return BuildCapacity(type, carrier, false);
}

int GetCarrierRoomOfClass(int type, const UNITSTRUCT& carrier, int carryClass)
{
    const ARMSSTRUCT* a = ArmsRecord(type);
    if (!a || carryClass < 0 || carryClass >= kCarryClasses) return 0;
    int room = a->nCarry[carryClass];
    // Classes that carry-space pieces never enlarge return the built room unchanged.
    if (std::find(std::begin(kCarrySpaceClasses), std::end(kCarrySpaceClasses), carryClass) ==
        std::end(kCarrySpaceClasses))
        return room;
    // The pieces as BuildCapacity adds them, the slots without any passed
    // before their weapon is looked up.
    for (int s = 0; s < kWeaponSlots; ++s) {
        // Unlike HasCarrierRoom, no slot counts one piece less here.
        const int pieces = carrier.nAmmo[s];
        if (pieces <= 0) continue;
        const WEAPONSTRUCT* w = WeaponRecord(type, s);
        if (!w || w->byType != kWeaponTypeCarrySpace) continue;
        if (room < kCarrySpaceCap) room = std::min(room + pieces, kCarrySpaceCap);
    }
    return room;
}

// A negative carry class is counted in class 0; a class beyond the table gives -1, which fits
// nowhere.
int RoomCarryClass(const ARMSSTRUCT& arms)
{
    if (arms.nCarryClass < 0) return 0;
    return arms.nCarryClass < kCarryClasses ? arms.nCarryClass : -1;
}

int HasCarrierRoom(std::span<const UNITSTRUCT> units, const UNITSTRUCT& carrier, const UNITSTRUCT* leftOut)
{
    // Capacity uses the room test's rule: the first slot holding pieces counts one less.
    std::array<int, kCarryClasses> cap = BuildCapacity(carrier.nArms, &carrier, true);
    for (const UNITSTRUCT& u : units) {
        if (&u == leftOut || !IsCarriedBy(units, u, carrier)) continue;
        const ARMSSTRUCT* a = UnitArms(u);
        int c = a ? RoomCarryClass(*a) : -1;
        if (c < 0) return 0;  // a cargo that fits no class leaves no room
        // Each direct cargo other than leftOut takes one place in its class. The answer is 1 only
        // while no class goes below 0, so it says whether the present load fits, not whether one
        // more would.
        if (--cap[static_cast<size_t>(c)] < 0) return 0;
    }
    return 1;
}

// --- weapons, fuel, ammunition ------------------------------------------------------------

uint32_t GetUnitFuelTotal(const UNITSTRUCT& unit)
{
    // Negative fuel counts as 0; loaded drop-tank rounds are added in 64 bits.
    int64_t total = std::max(0, unit.nFuel);
    bool tanks = false;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || w->byType != kWeaponTypeDropTank || unit.nAmmo[s] <= 0) continue;
        total += unit.nAmmo[s];
        tanks = true;
    }
    // Capped to 31 bits so the total reads as a non-negative int apart from the drop-tank flag.
    uint32_t value = static_cast<uint32_t>(std::min<int64_t>(total, 0x7FFFFFFF));
    // Example: fuel 40 and tanks holding 2 and 3 give 45 with the drop-tank flag set.
    return tanks ? (value | kFuelTotalDropTanks) : value;
}

int GetUnitConditionLevels(const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) return 0;
    uint32_t total = GetUnitFuelTotal(unit);
    int fuel = 0;
    // The flag is tested first, because with it set the total would read as a negative int below.
    if (total & kFuelTotalDropTanks)
        fuel = 3;
    else if (static_cast<int>(total) <= a->nMovePoint)
        fuel = 2;
    else if (static_cast<int>(total) <= a->nFuelMax / 2)
        fuel = 1;
    // Strength level 2 is at most a fifth of full strength and level 1 at most 40%. With full
    // strength 10, strength 2 gives 2 and 4 gives 1.
    int strength = 0;
    if (unit.nStrength <= a->nStrengthMax / 5)
        strength = 2;
    else if (unit.nStrength <= a->nStrengthMax * 4 / 10)
        strength = 1;
    // The fuel level goes in the high half and the strength level in the low half.
    return fuel << 16 | strength;
}

int HasNoAttackWeapon(const UNITSTRUCT& unit)
{
    const ARMSET* set = UnitArmSet(unit);
    if (!set) return 1;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        // The current set's counts decide, not the ammunition left, so an empty weapon still
        // counts as able to attack.
        if (!w || set->nCount[s] == 0) continue;
        for (int d = 0; d < 5; ++d) {
            if (w->nAttack[d] > 0) return 0;
        }
    }
    return 1;
}

// Returns -1 with no bombing weapon, 0 when every bombing weapon is empty, and 1 as soon as one
// has ammunition.
int GetBombLoadState(const UNITSTRUCT& unit)
{
    int state = -1;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || !IsBombingWeapon(*w)) continue;
        if (unit.nAmmo[s] > 0) return 1;
        state = 0;
    }
    return state;
}

uint32_t GetBombingRange(const UNITSTRUCT& unit)
{
    int maxRange = -1;
    int minRange = 0x7FFFFFFF;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || !IsBombingWeapon(*w) || unit.nAmmo[s] <= 0) continue;
        maxRange = std::max(maxRange, w->nRange[3]);
        minRange = std::min(minRange, w->nRange[2]);
    }
    // With no loaded bombing weapon, the result is 0.
    if (maxRange < 0) return 0;
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(unit.dwHexCell));
    // The longest reach is raised by the height of the terrain in the unit's own cell.
    int reach = maxRange + (t ? t->nHeight : 0);
    // Example: loaded weapons with ranges 2..5 and 1..3 on height 1 give shortest 1 and reach 6,
    // packed as 0x00010006.
    return (static_cast<uint32_t>(minRange & 0xFFFF) << 16) | static_cast<uint32_t>(reach & 0xFFFF);
}

int HasUsableCarrySlot(const UNITSTRUCT& unit, const GAMEDATASTRUCT* game)
{
    // A null game skips the weather test; with a game, any class valued at or above rain refuses.
    if (game && WeatherClass(GetWeatherEffect(*game)) >= kWeatherClassRain) return 0;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (w && w->byType == kWeaponTypeCarrySpace && unit.nAmmo[s] > 0) return 1;
    }
    return 0;
}

// Needs a naval unit flagged as carrying, flying weather, and at least one direct air cargo that
// has not acted.
int CanLaunchAircraft(std::span<UNITSTRUCT> units, const UNITSTRUCT& carrier, const GAMEDATASTRUCT& game)
{
    if (!IsNavalDomainUnit(carrier) || !(carrier.dwFlag & kUnitCarries)) return 0;
    if (!IsFlyingWeather(game)) return 0;
    for (const UNITSTRUCT& u : units) {
        if (IsCarriedBy(units, u, carrier) && IsAirDomainUnit(u) && !(u.dwFlag & kUnitActed)) return 1;
    }
    return 0;
}

uint32_t GetSupplyStock(const UNITSTRUCT& unit)
{
    const ARMSET* set = UnitArmSet(unit);
    for (int s = 0; s < kWeaponSlots && set; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w || w->byType != kWeaponTypeSupplyStock) continue;
        // Only the first supply-stock slot is read: its stock in the low 16 bits and the current
        // set's count in the high 16 bits. No set gives 0.
        return static_cast<uint32_t>(unit.nAmmo[s] & 0xFFFF) | (static_cast<uint32_t>(set->nCount[s]) << 16);
    }
    return 0;
}

int HasSupplyStock(int type)
{
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = WeaponRecord(type, s);
        // A supply-stock slot with weapon number 0 does not count.
        if (w && w->byType == kWeaponTypeSupplyStock && w->nWeaponNo != 0) return 1;
    }
    return 0;
}

int GetStrengthUnits(const UNITSTRUCT& unit, int amount)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    int strength = unit.nStrength + amount;
    if (!a || !CountedInPieces(*a)) return strength;
    // A full strength of 0 is refused by the library check; keep the division safe anyway.
    int units = strength * 10 / std::max(1, a->nStrengthMax);
    // For types counted in pieces, strength plus amount becomes tenths of full strength, at least
    // 1. Example: full 20, strength 7, amount 0 gives 70 / 20 = 3.
    return std::max(1, units);
}

// Capped above at kMaxExperience; a negative amount lowers experience with no floor.
void AddUnitExperience(UNITSTRUCT& unit, int amount)
{
    unit.nExp = std::min(kMaxExperience, unit.nExp + amount);
}

int SumUnitWeaponValue(const UNITSTRUCT& unit, int kindFlag, int set)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) return 0;
    // set -1 reads the ammunition now carried as counts, 0..5 read that set of the type, and
    // anything above 5 gives 0.
    if (set > 5) return 0;
    bool wantSurface = kindFlag != 0;
    int sum = 0;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        if (!w) continue;
        int count = set < 0 ? unit.nAmmo[s] : a->Arm[set].nCount[s];
        if (count == 0 || LoadCountsAgainstSurface(*w) != wantSurface) continue;
        // Droppable weapons drop out of the sum while a jettison order is pending.
        if (IsDroppable(*w) && (unit.dwOrder & kOrderJettisonPending)) continue;
        sum += w->nLoad;
    }
    return sum;
}

// Kinds 0..3 read the high then the low half of the two tally words; any other kind or a null unit
// gives 0.
int GetUnitTally(const UNITSTRUCT* unit, int kind)
{
    if (!unit) return 0;
    switch (kind) {
        case 0:
            return HighHalf(unit->dwTally0);
        case 1:
            return LowHalf(unit->dwTally0);
        case 2:
            return HighHalf(unit->dwTally1);
        case 3:
            return LowHalf(unit->dwTally1);
        default:
            return 0;
    }
}

// The test order sets precedence: a unit both acted and carried reports 3, and a supplied and
// carried one reports 1.
int GetUnitListState(const UNITSTRUCT& unit)
{
    uint32_t f = unit.dwFlag;
    if ((f & kUnitInPool) && (f & kUnitOffMap)) return 5;
    if (f & kUnitInPool) return 4;
    if (f & kUnitActed) return 3;
    if (f & kUnitSupplied) return 1;
    if (f & kUnitCarried) return 2;
    return 0;
}

// --- prices ----------------------------------------------------------------------------------

int GetArmsUnitPrice(int type)
{
    // Types counted in pieces are priced per piece; others pay the price for every point of full
    // strength.
    const ARMSSTRUCT* a = ArmsRecord(type);
    if (!a) return 0;
    return CountedInPieces(*a) ? a->nPrice : a->nPrice * a->nStrengthMax;
}

namespace {
// A price for the whole unit scaled to its present strength; a unit not
// counted in pieces pays per strength point of the full strength.
int ScaledPrice(const UNITSTRUCT& unit, int64_t price)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a || price <= 0) return static_cast<int>(std::max<int64_t>(price, 0));
    // Example: price 100 at strength 3 of 10 gives 30, never below 1.
    if (!CountedInPieces(*a))
        price = std::max<int64_t>(1, price * unit.nStrength / std::max(1, a->nStrengthMax));
    return static_cast<int>(std::min<int64_t>(price, 0x7FFFFFFF));
}
}  // namespace

int GetFuelPrice(const UNITSTRUCT& unit, int points)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) return 0;
    // Price times points is formed in 64 bits before scaling; the result is capped at the int
    // maximum.
    return ScaledPrice(unit, static_cast<int64_t>(a->nFuelPrice) * points);
}

int GetRoundPrice(const UNITSTRUCT& unit, int slot, int rounds)
{
    const WEAPONSTRUCT* w = UnitWeapon(unit, slot);
    if (!w) return 0;
    return ScaledPrice(unit, static_cast<int64_t>(w->nRoundPrice) * rounds);
}

// Supply trucks and ships pay only for fuel, and only below a fifth of their maximum. Example:
// maximum 50 and fuel 9 price the 41 missing points, while fuel 10 costs 0.
int GetUnitResupplyCost(const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const ARMSET* set = UnitArmSet(unit);
    if (!a || !set) return 0;
    int missingFuel = std::max(0, a->nFuelMax - unit.nFuel);
    // Other types pay for the missing fuel plus every slot's rounds short of the current set's
    // count.
    if (a->nClass == kClassSupplyTruck || a->nClass == kClassSupplyShip)
        return unit.nFuel < a->nFuelMax / 5 ? GetFuelPrice(unit, missingFuel) : 0;
    int cost = missingFuel > 0 ? GetFuelPrice(unit, missingFuel) : 0;
    for (int s = 0; s < kWeaponSlots; ++s) {
        int missing = set->nCount[s] - unit.nAmmo[s];
        if (missing > 0) cost += GetRoundPrice(unit, s, missing);
    }
    return cost;
}

// --- map -------------------------------------------------------------------------------------

int GetTerrainMoveCost(const GAMEDATASTRUCT& game, int moveType, int column)
{
    // The snow table is used whenever snow is in force.
    const auto& table = IsSnowInForce(game) ? Lib().TerrainCostTableSnow : Lib().TerrainCostTable;
    // Out-of-range move types or columns give 0, which the neighbour search reads as not
    // enterable.
    if (moveType < 0 || moveType >= static_cast<int>(table.size()) || column < 0 || column >= kCostColumns)
        return 0;
    return table[static_cast<size_t>(moveType)][static_cast<size_t>(column)];
}

int IsRoadWashedOut(const GAMEDATASTRUCT& game, MAPCELL cell, int kind)
{
    // Routes never wash out with the weather option off; unknown terrain or road kinds, and
    // mud-immune terrain, also give 0.
    if (!(game.dwStateFlag & kStateWeather)) return 0;
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
    const TRRNSTRUCT* road = RoadRecord(kind);
    if (!t || !road || IsMudImmune(*t)) return 0;
    // A limit of 0 means the route never turns to mud, as for the usable-route test.
    return (road->nRainLimit != 0 && game.nRainLevel >= road->nRainLimit) ? 1 : 0;
}

// A cell's routes carry a type when any route is present and its durability is at least the type's
// weight.
bool RouteCarries(MAPCELL cell, const ARMSSTRUCT& arms)
{
    return CellRoutes(cell) != 0 && CellDurability(cell) >= arms.nWeight;
}

void SetUnitHexCell(UNITSTRUCT& unit, MAPCELL cell)
{
    // A zero cell leaves the unit unchanged.
    if (cell == 0) return;
    unit.dwHexCell = cell;
    const ARMSSTRUCT* a = UnitArms(unit);
    // Only ground types have the in-water flag recomputed; other domains keep it as it was.
    if (!a || !IsGroundDomainArms(*a)) return;
    unit.dwFlag &= ~kUnitInWater;
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
    // Water is deep here only for wading move types with no route able to carry their weight.
    if (t && IsDeepWater(*t) && IsWadingMoveType(a->nMoveType) && !RouteCarries(cell, *a))
        unit.dwFlag |= kUnitInWater;
}

int CanUseHexAsBase(const UNITSTRUCT& unit, const GAMEDATASTRUCT& game, MAPCELL cell, bool carrierForm)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
    if (!a || !t) return 0;
    // Bits 0..2 of the terrain's nibble for the unit's base kind decide; bit 0 is the kind refused
    // in snow.
    uint32_t field = BaseNibble(t->dwBaseField, a->nBaseKind);
    // Routes count for every non-air type, and for air types only where the terrain lets routes
    // serve as air bases.
    if (!IsAirDomainArms(*a) || RouteServesAirBase(*t)) {
        TRRNSTRUCT routes{};
        if (HasUsableRoute(cell, game, &routes)) {
            uint32_t routeField = BaseNibble(routes.dwBaseField, a->nBaseKind);
            // A route nibble with bit 1 or 2 replaces bit 0. Example: terrain nibble 1 and route
            // nibble 2 give 2, accepted even in snow.
            if (routeField & 6u) field = (field & ~1u) | routeField;
        }
    }
    if (!(field & 7u)) return 0;
    if ((field & 1u) && IsSnowInForce(game)) return 0;
    // Air classes are refused on no-air-base terrain, except a carrier-class unit in the carrier
    // form.
    if (IsAirClass(*a) && IsNoAirBase(*t) && !(carrierForm && a->nClass == kClassCarrier)) return 0;
    return 1;
}

int ListEnterableNeighbourHexes(HEXINDEX hex, const UNITSTRUCT& unit, const GAMEDATASTRUCT& game,
                                std::span<const MAPCELL, kHexCount> cells,
                                std::span<const UnitRef, kHexCount> hexUnit,
                                std::span<const uint32_t, kHexCount> sensor, const NeighbourSearch& how,
                                std::span<HEXINDEX> out)
{
    // An empty out gets no end mark.
    if (out.empty()) return 0;
    size_t n = 0;
    const ARMSSTRUCT* a = UnitArms(unit);
    const COUNTRYSTRUCT* own = UnitCountry(game, unit);
    if (a && IsMapHex(hex)) {
        int side = own ? own->nSide : ((unit.dwFlag & kUnitSide1) ? 1 : 0);
        int country = RefCountry(unit.refSelf);
        MAPCELL here = cells[static_cast<size_t>(hex)];
        int startCost = GetTerrainMoveCost(game, a->nMoveType, CellTerrain(here));
        // With the class or landing search, a start cost of 0 becomes 1, so the terrain test can
        // still pass from a hex the unit could not enter.
        if (how.byClass || how.byLanding) startCost += 1;
        for (HEXINDEX nb : GetNeighbourSlots(hex)) {
            // Stops adding while one entry is still needed for the -1 end.
            if (nb == kNoHex || n + 1 >= out.size()) continue;
            UnitRef occupant = hexUnit[static_cast<size_t>(nb)];
            // An occupied neighbour whose sensor bit for this side is clear is skipped, unless own
            // units are allowed and the occupant belongs to the unit's country.
            if (occupant != kNoUnit && !(sensor[static_cast<size_t>(nb)] & (1u << (side & 1)))) {
                if (!(how.ownUnitsAllowed && RefCountry(occupant) == country)) continue;
            }
            MAPCELL cell = cells[static_cast<size_t>(nb)];
            // Cells closed to the side are never listed, whatever the search.
            if (CellClosedToSide(cell, side)) continue;
            const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
            if (!t) continue;
            int cost = GetTerrainMoveCost(game, a->nMoveType, CellTerrain(cell));
            bool ok = false;
            // By terrain, a neighbour with cost above 0 needs a nonzero start. Otherwise a route
            // kind shared with the start cell helps if it is not washed out and its cost column is
            // above 0.
            if (how.byTerrain) {
                ok = startCost != 0 && cost > 0;
                int shared = CellRoutes(here) & CellRoutes(cell);
                // The shared route must also bear the type's weight.
                if (!ok && shared && CellDurability(cell) >= a->nWeight) {
                    for (int k = 0; k < kRouteKinds && !ok; ++k) {
                        if (!((shared >> k) & 1)) continue;
                        if (IsRoadWashedOut(game, cell, k)) continue;
                        ok = GetTerrainMoveCost(game, a->nMoveType, kCostTerrainColumns + k) > 0;
                    }
                }
            }
            // The amphibious classes land wherever their move type goes.
            if (!ok && how.byClass &&
                (a->nClass == kClassAmphibiousTank || a->nClass == kClassAmphibiousVehicle))
                ok = cost > 0;
            // For landing, bit 21 of the terrain flags decides; route flags are added only where
            // the terrain lets them count.
            if (!ok && how.byLanding) {
                uint32_t flags = t->dwTrrnFlag;
                if (RouteFlagsCountForLanding(*t)) {
                    TRRNSTRUCT routes{};
                    if (HasUsableRoute(cell, game, &routes)) flags |= routes.dwTrrnFlag;
                }
                ok = (flags & (1u << 21)) != 0;
            }
            if (ok) out[n++] = nb;
        }
    }
    // The -1 end is written even when the type is unknown or the hex is off the map.
    out[n] = -1;
    return n > 0 ? 1 : 0;
}

// Stranded means a ground unit on deep water with no route and a terrain cost of at most 0.
bool IsStrandedUnit(const UNITSTRUCT& unit, const GAMEDATASTRUCT& game, MAPCELL cell)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
    if (!a || !t || !IsGroundDomainArms(*a) || !IsDeepWater(*t)) return false;
    return CellRoutes(cell) == 0 && GetTerrainMoveCost(game, a->nMoveType, CellTerrain(cell)) <= 0;
}

// Returns the first match in neighbour-slot order; hexes in excluded and units of other countries
// are skipped.
const UNITSTRUCT* HasSameTypeNeighbour(const GAMEDATASTRUCT& game,
                                       std::span<const UnitRef, kHexCount> hexUnit, const UNITSTRUCT& unit,
                                       std::span<const HEXINDEX> excluded)
{
    int country = RefCountry(unit.refSelf);
    if (country >= kCountryCount || !IsMapHex(unit.nHex)) return nullptr;
    for (HEXINDEX nb : GetNeighbourSlots(unit.nHex)) {
        if (nb == kNoHex || std::find(excluded.begin(), excluded.end(), nb) != excluded.end()) continue;
        UnitRef ref = hexUnit[static_cast<size_t>(nb)];
        if (!IsUnitRef(ref) || RefCountry(ref) != country) continue;
        const UNITSTRUCT& u = game.Country[country].Unit[RefSlot(ref)];
        // The match must be in use, another record, the same type and not yet acted.
        if (InUse(u) && &u != &unit && u.nArms == unit.nArms && !(u.dwFlag & kUnitActed)) return &u;
    }
    return nullptr;
}

int IsEnemyOnAdjacentCapital(const GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit,
                             const UNITSTRUCT& unit)
{
    const COUNTRYSTRUCT* c = UnitCountry(game, unit);
    if (!c || (unit.dwFlag & kUnitCarried) || !IsMapHex(unit.nHex) || !IsMapHex(c->nCapital)) return 0;
    if (GetHexDistance(unit.nHex, c->nCapital) != 1) return 0;
    UnitRef ref = hexUnit[static_cast<size_t>(c->nCapital)];
    if (!IsUnitRef(ref)) return 0;
    // Any differing side counts, not only the hostile one; the unit must be uncarried and exactly
    // one hex from its own capital.
    return game.Country[RefCountry(ref)].nSide != c->nSide ? 1 : 0;
}

// Distance from hex to the nearest on-map, uncarried ground unit of any present country on the
// same side, the country's own included; kNoDistance when none or when the input is bad.
int GetNearestOwnSideGroundUnit(const GAMEDATASTRUCT& game, int country, HEXINDEX hex)
{
    int best = kNoDistance;
    if (country < 0 || country >= kCountryCount || !IsMapHex(hex)) return best;
    int side = game.Country[country].nSide;
    for (const COUNTRYSTRUCT& c : game.Country) {
        if (!(c.dwFlag & kCountryPresent) || c.nSide != side) continue;
        for (const UNITSTRUCT& u : c.Unit) {
            if (!InUse(u) || (u.dwFlag & kUnitCarried) || !IsMapHex(u.nHex) || !IsGroundDomainUnit(u))
                continue;
            best = std::min(best, GetHexDistance(hex, u.nHex));
        }
    }
    return best;
}

// --- movement points and new records -------------------------------------------------------

void CalcUnitMovePoints(UNITSTRUCT& unit, const GAMEDATASTRUCT* game)
{
    // An unknown type gets 0 move points.
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) {
        unit.nMove = 0;
        return;
    }
    int points = a->nMovePoint;
    bool inWater = (unit.dwFlag & kUnitInWater) != 0;
    // A unit in water with a battery ignores the weather: full points for types never on battery
    // alone, otherwise half rounded up.
    if (inWater && a->wBattery > 0) {
        unit.nMove = NeverOnBatteryAlone(*a) ? points : HalfUp(points);
        return;
    }
    int effect = game ? GetWeatherEffect(*game) : 0;
    int cls = WeatherClass(effect);
    bool ground = IsGroundDomainArms(*a);
    // Points are halved at most once, however many rules apply; with no game, the effect value 0
    // is used.
    bool halve = (cls == kWeatherClassStorm && (IsNavalDomainArms(*a) || inWater)) ||
                 (cls == kWeatherClassSandstorm && ground) ||
                 (cls == kWeatherClassFog && !IsAirDomainArms(*a)) ||
                 (WeatherLight(effect) == kNight && ground && !IsNightCapable(*a));
    // Example: 7 move points in fog for a naval unit give 4.
    unit.nMove = halve ? HalfUp(points) : points;
}

void RecalcAllMovePoints(GAMEDATASTRUCT& game)
{
    // Only present countries are recomputed; units in the carried-unit pool keep their points.
    for (COUNTRYSTRUCT& c : game.Country) {
        if (!(c.dwFlag & kCountryPresent)) continue;
        for (UNITSTRUCT& u : c.Unit) {
            if (InUse(u)) CalcUnitMovePoints(u, &game);
        }
    }
}

int IsSerialUnique(const UNITSTRUCT& unit, std::span<const UNITSTRUCT> units,
                   std::span<const UNITSTRUCT> pool, int serial)
{
    // Serials clash modulo 1000 with any other in-use record in the country's array or the pool;
    // the record itself is skipped by address.
    auto clash = [&](std::span<const UNITSTRUCT> list) {
        for (const UNITSTRUCT& u : list) {
            if (&u != &unit && InUse(u) && u.nSerial % 1000 == serial % 1000) return true;
        }
        return false;
    };
    return (clash(units) || clash(pool)) ? 0 : 1;
}

void InitUnitRecord(COUNTRYSTRUCT* country, UNITSTRUCT& unit, int slot, HEXINDEX hex, int type,
                    uint32_t value, const GAMEDATASTRUCT* game, std::span<const UNITSTRUCT> pool)
{
    // The whole record is zeroed first, so mode 0 and any field not set below start at 0.
    std::memset(&unit, 0, sizeof unit);
    // The display nibble goes in bits 24 and up; without a country, it is 1.
    int display = country ? (country->nDisplay & 0xF) : 1;
    // A new unit starts as acted.
    unit.dwFlag = kUnitInUse | kUnitActed | (static_cast<uint32_t>(display) << 24);
    unit.nArms = type;
    unit.nHex = hex;
    const ARMSSTRUCT* a = ArmsRecord(type);
    if (a) {
        // Types counted in pieces start with one piece; others start at full strength.
        unit.nStrength = CountedInPieces(*a) ? 1 : a->nStrengthMax;
        unit.nFuel = a->nFuelMax;
        // Ammunition comes from set 0, matching the zeroed mode.
        for (int s = 0; s < kAmmoSlots; ++s) unit.nAmmo[s] = a->Arm[0].nCount[s];
        unit.nBattery = a->wBattery;
    }
    unit.dwCargo = MakeCargo(kNoCarrier, 0);
    // Move points are computed only after the type and flags are in place, since they read both.
    CalcUnitMovePoints(unit, game);
    int index = country ? (country->nIndex & 0xFFFF) : 1;
    if (slot >= 0 && country) {
        // Serials are shown modulo 1000; there are fewer than 1000 records to
        // clash with, so a free one is always found within 1000 tries.
        int serial = country->nNextSerial;
        // The search is still capped at 1000 tries; after that, the last serial tried is used.
        for (int tries = 0; tries < 1000 && !IsSerialUnique(unit, country->Unit, pool, serial); ++tries)
            ++serial;
        unit.nSerial = serial;
        // The next search starts past the serial just given.
        country->nNextSerial = serial + 1;
        unit.refSelf = MakeUnitRef(index, slot);
    } else {
        // Without a slot or country, refSelf holds only the index value (1 without a country), not
        // a slot reference.
        unit.refSelf = static_cast<UnitRef>(index);
    }
    unit.dwBirthDate = value;
    if (country) {
        if (country->nSide == kSide1) unit.dwFlag |= kUnitSide1;
        // Any nonzero control marks the whole country as computer-run.
        if (country->nControl != 0) country->dwFlag |= kCountryCpu;
    } else {
        // With no country, the unit is placed on side 1.
        unit.dwFlag |= kUnitSide1;
    }
}

// --- checks of indexes read from files ---------------------------------------------------

UnitIndexFault CheckUnitIndexes(std::span<const UNITSTRUCT> units, const UNITSTRUCT& unit)
{
    // Tests run in order and the first failure is reported.
    const ARMSSTRUCT* a = UnitArms(unit);
    if (!a) return UnitIndexFault::Type;
    if (unit.nMode < 0 || unit.nMode > 5) return UnitIndexFault::Mode;
    if (a->nClass < 0 || a->nClass >= kClassCount) return UnitIndexFault::Class;
    // A negative carry class passes here; RoomCarryClass counts it in class 0.
    if (a->nCarryClass >= kCarryClasses) return UnitIndexFault::CarryClass;
    int carrier = CargoCarrier(unit.dwCargo);
    // A carrier slot must name an in-use record of the same array.
    if (carrier != kNoCarrier) {
        if (carrier >= kUnitSlots || carrier >= static_cast<int>(units.size()) ||
            !InUse(units[static_cast<size_t>(carrier)]))
            return UnitIndexFault::Carrier;
    }
    // A unit flagged carried also needs a carrier chain that ends within the step limit.
    if ((unit.dwFlag & kUnitCarried) && !OutermostIn(units, unit)) return UnitIndexFault::Carrier;
    return UnitIndexFault::None;
}

bool CheckGameIndexes(const GAMEDATASTRUCT& game, int* badCountry, int* badSlot)
{
    // Fault outputs are written only on failure; null pointers are skipped.
    auto fail = [&](int c, int s) {
        if (badCountry) *badCountry = c;
        if (badSlot) *badSlot = s;
        return false;
    };
    for (int c = 0; c < kCountryCount; ++c) {
        const COUNTRYSTRUCT& country = game.Country[c];
        if (!(country.dwFlag & kCountryPresent)) continue;
        // A country-id fault reports slot -1.
        if (country.nCountryId < 0 || country.nCountryId >= kCountryIdCount) return fail(c, -1);
        for (int s = 0; s < kUnitSlots; ++s) {
            if (InUse(country.Unit[s]) &&
                CheckUnitIndexes(country.Unit, country.Unit[s]) != UnitIndexFault::None)
                return fail(c, s);
        }
    }
    for (int s = 0; s < kCarryUnitCount; ++s) {
        const UNITSTRUCT& u = game.CarryUnit[s];
        // Pool faults report country index kCountryCount with the pool slot.
        if (InUse(u) && CheckUnitIndexes(game.CarryUnit, u) != UnitIndexFault::None)
            return fail(kCountryCount, s);
    }
    // True when every present country and the whole pool pass.
    return true;
}

}  // namespace zrv
