/*
 * Decides what a computer-run country produces and on which hex. The low 16 bits of the flag word
 * hold a production category: 1, 2, 4 and 8 select hex lists 0 to 3, and 16 or more means
 * production is finished. CpuPlanProduction resets the category, NextProductionCategory moves it
 * on, and CpuProduceUnits calls the engine for candidate hexes and buyable types, then asks
 * CpuPlanProductionChoice for a choice packed as type << 16 | hex. The planner tallies forces,
 * tries a fixed series of particular wants, then ranks the enemy domains by how poorly they are
 * answered and filters types through the preference tables and CpuAcceptProductionClass. The file
 * also registers routines that clear a production hex or disband units for room or funds.
 */
#include "battle/cpu/CpuProduction.h"

#include <algorithm>
#include <climits>

#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuCommon.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuPlayer.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/engine/Calendar.h"
#include "battle/engine/ClassTraits.h"
#include "battle/engine/CountryOps.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "foundation/DataLibrary.h"
#include "foundation/LibraryRecords.h"

namespace zrv {

namespace {

// --- tables ---------------------------------------------------------------------------------

// Unit classes by preference, per need (the enemy domain answered), by day
// and at night; position p ranks 63 - p.
constexpr int8_t kPreferDay0[] = {18, 19, 25, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 30, 33, 34, 35, 43, 44, 47, 49, 58, 56, 57};
constexpr int8_t kPreferNight0[] = {18, 19, 25, 0, 1, 2, 4, 5, 6, 7, 8, 9, 10, 30, 47, 33, 34, 35, 43, 44, 49, 58, 56, 57};
constexpr int8_t kPreferDay1[] = {2,  11, 12, 4,  5,  6,  15, 16, 25, 22, 17, 23, 24, 14, 13,
                                  1,  0,  10, 40, 37, 34, 36, 45, 48, 51, 33, 47, 57, 56, 55};
constexpr int8_t kPreferNight1[] = {2,  11, 12, 4,  5,  6,  15, 16, 25, 22, 17, 23, 24, 14, 13,
                                    1,  0,  10, 48, 40, 37, 34, 36, 47, 45, 33, 51, 57, 56, 55};
constexpr int8_t kPreferDay2[] = {2,  15, 16, 17, 7,  8,  9,  23, 24, 13, 14, 1,  0,  11, 30, 4,  5,  6,  10, 12, 18, 19,
                                  25, 22, 40, 37, 34, 36, 45, 46, 48, 51, 33, 44, 35, 43, 47, 49, 38, 42, 50, 53, 57, 56, 55};
constexpr int8_t kPreferNight2[] = {2,  15, 16, 17, 7,  8,  9,  23, 24, 13, 14, 1,  0,  11, 30, 4,  5,  6,  10, 12, 18, 19,
                                    25, 22, 48, 40, 37, 34, 36, 47, 45, 46, 33, 44, 51, 35, 43, 49, 38, 42, 50, 53, 57, 56, 55};
constexpr int8_t kPreferDay3[] = {2,  11, 12, 4,  5,  6,  7,  8,  9,  22, 25, 15, 16, 17,
                                  23, 24, 38, 50, 37, 45, 46, 36, 48, 51, 59, 57, 56, 55};
constexpr int8_t kPreferNight3[] = {2,  11, 12, 4,  5,  6,  7,  8,  9,  22, 25, 15, 16, 17,
                                    23, 24, 38, 50, 37, 48, 45, 46, 36, 51, 59, 57, 56, 55};
constexpr int8_t kPreferDay4[] = {42, 53, 55, 56};
constexpr int8_t kPreferNight4[] = {42, 53, 55, 56};
// These asserts fail the build if an edit changes the length of a day or night list, so each need
// keeps equal day and night lengths.
static_assert(std::size(kPreferDay0) == 24 && std::size(kPreferNight0) == 24);
static_assert(std::size(kPreferDay1) == 30 && std::size(kPreferNight1) == 30);
static_assert(std::size(kPreferDay2) == 45 && std::size(kPreferNight2) == 45);
static_assert(std::size(kPreferDay3) == 28 && std::size(kPreferNight3) == 28);
static_assert(std::size(kPreferDay4) == 4 && std::size(kPreferNight4) == 4);

// Indexed [need][night]; ProductionPreference checks need before indexing.
constexpr std::span<const int8_t> kPreferences[5][2] = {
    {kPreferDay0, kPreferNight0}, {kPreferDay1, kPreferNight1}, {kPreferDay2, kPreferNight2},
    {kPreferDay3, kPreferNight3}, {kPreferDay4, kPreferNight4},
};

// Special classes a threatened defensive plan and the needs leave out.
constexpr int8_t kDroppedClasses[] = {20, 21, 26, 27, 28, 29, 31, 39, 41, 52, 54, 60, 61, 62};
// The same list serves both DropForbiddenClasses, in a threatened defensive plan, and
// LeaveSpecialClasses, before the needs are ranked.
static_assert(std::size(kDroppedClasses) == 14);

// How a class answers each enemy domain: its part of a unit's strength.
enum Part : uint8_t { kNone, kFull, kHalf, kTwoThirds, kQuarter, kOnePoint };
// A row with fewer than eight classes ends at -1. A full row has none, and the range-for below
// stops at the array end.
struct AnswerRow {
    int8_t classes[8];  // ended by -1
    Part part[5];       // domains 0 to 4
};
// Each row lists classes and their share of unit strength against domains 0 to 4. In the first
// row, its classes count one point against domain 0 and full strength against domain 2.
constexpr AnswerRow kAnswers[] = {
    {{0, 30, -1}, {kOnePoint, kNone, kFull, kNone, kNone}},
    {{1, 5, 7, 10, 13, 14, 15, 16}, {kNone, kHalf, kFull, kNone, kNone}},
    {{17, 23, 24, 29, -1}, {kNone, kHalf, kFull, kNone, kNone}},
    {{2, 3, 8, 9, 36, 40, 48, 51}, {kNone, kFull, kFull, kNone, kNone}},
    {{4, 6, 11, 12, 22, -1}, {kNone, kFull, kHalf, kNone, kNone}},
    {{18, 19, 34, 44, -1}, {kTwoThirds, kHalf, kHalf, kNone, kNone}},
    {{25, -1}, {kTwoThirds, kFull, kHalf, kNone, kNone}},
    {{33, 35, 43, 47, 49, -1}, {kFull, kNone, kHalf, kNone, kNone}},
    {{37, 38, 45, 46, 50, -1}, {kNone, kFull, kFull, kHalf, kNone}},
    {{42, 53, -1}, {kNone, kNone, kNone, kNone, kFull}},
    {{55, 59, -1}, {kNone, kNone, kNone, kHalf, kFull}},
    {{56, 57, -1}, {kQuarter, kQuarter, kQuarter, kFull, kNone}},
    {{58, -1}, {kQuarter, kNone, kNone, kNone, kNone}},
};

// The row of each class, built once from the table above (-1: no row).
struct AnswerIndex {
    int8_t row[kClassCount];
    // Runs at compile time. A class listed in two rows would take the later row, since later rows
    // overwrite earlier ones.
    constexpr AnswerIndex() : row{}
    {
        for (int8_t& r : row) r = -1;
        for (int i = 0; i < static_cast<int>(std::size(kAnswers)); ++i) {
            for (int8_t cls : kAnswers[i].classes) {
                if (cls < 0) break;
                row[cls] = static_cast<int8_t>(i);
            }
        }
    }
};
constexpr AnswerIndex kAnswerIndex;
// Checks that the index holds the expected rows for three sample classes, so a table edit that
// moves them fails the build.
static_assert(kAnswerIndex.row[kClassArmouredTrain] == 2 && kAnswerIndex.row[kClassCarrier] == 12 &&
              kAnswerIndex.row[kClassTransportTruck] == -1);

// Each fraction rounds up. For strength 7: half gives 4, two thirds gives 5, a quarter gives 2,
// and one point gives 1.
constexpr int PartOf(Part p, int strength)
{
    switch (p) {
    case kFull: return strength;
    case kHalf: return (strength + 1) / 2;
    case kTwoThirds: return (2 * strength + 1) / 3;
    case kQuarter: return (strength + 3) / 4;
    case kOnePoint: return 1;
    case kNone: break;
    }
    return 0;
}

// --- small helpers ------------------------------------------------------------------------------

bool InClassRange(int cls)
{
    return cls >= 0 && cls < kClassCount;
}

bool IsAirType(int type)
{
    // Type 0 or a negative type has no arms record and counts as not air.
    const ARMSSTRUCT* a = type > 0 ? ArmsRecord(type) : nullptr;
    return a && IsAirDomainArms(*a);
}

bool UnitOnHex(std::span<const UnitRef, kHexCount> unitMap, HEXINDEX hex)
{
    // The hex is checked before it indexes unitMap, so kNoHex or an off-map hex reads as empty.
    return IsMapHex(hex) && unitMap[static_cast<size_t>(hex)] != kNoUnit;
}

// Tally words hold strength in the high 16 bits and a count in the low 16 bits, as AddToTally
// writes them; these helpers sum one half over the listed classes.
int CountOf(const ClassTally& t, std::initializer_list<int> classes)
{
    int n = 0;
    for (int c : classes) n += TallyCount(t[static_cast<size_t>(c)]);
    return n;
}
int StrengthOf(const ClassTally& t, std::initializer_list<int> classes)
{
    int n = 0;
    for (int c : classes) n += TallyStrength(t[static_cast<size_t>(c)]);
    return n;
}
template <typename Pred>
int CountWhere(const ClassTally& t, Pred classes)
{
    int n = 0;
    for (int c = 0; c < kClassCount; ++c)
        if (classes(c)) n += TallyCount(t[static_cast<size_t>(c)]);
    return n;
}
template <typename Pred>
int StrengthWhere(const ClassTally& t, Pred classes)
{
    int n = 0;
    for (int c = 0; c < kClassCount; ++c)
        if (classes(c)) n += TallyStrength(t[static_cast<size_t>(c)]);
    return n;
}

// The main force: the tanks but the tank destroyers, and the infantry.
constexpr bool IsMainForceClass(int c)
{
    return (IsTankClass(c) && !IsTankDestroyerClass(c)) || c == kClassInfantry;
}
// What fights beside the main force: the tank destroyers, the guns of every
// kind, the armoured train and the fortress.
constexpr bool IsBesideMainForceClass(int c)
{
    const ClassKind k = KindOfClass(c);
    return IsTankDestroyerClass(c) || k == ClassKind::SelfPropelledGun || k == ClassKind::AntiAircraftGun ||
           k == ClassKind::TowedGun || c == kClassArmouredTrain || k == ClassKind::Fortress;
}

// Both ends are inclusive and the range relies on the class numbering, so a range from the first
// to the last class covers every class numbered between them.
int CountRange(const ClassTally& t, int from, int to)
{
    int n = 0;
    for (int c = from; c <= to; ++c) n += TallyCount(t[static_cast<size_t>(c)]);
    return n;
}

void AddToTally(ClassTally& t, int cls, int strength)
{
    if (!InClassRange(cls)) return;
    int32_t& w = t[static_cast<size_t>(cls)];
    // Adds strength to the high half and one to the count. Strength 12 with count 2, plus strength
    // 5, gives 17 << 16 | 3.
    w = static_cast<int32_t>(static_cast<uint32_t>(TallyStrength(w) + strength) << 16 |
                             static_cast<uint32_t>(TallyCount(w) + 1));
}

bool IsCityOrFortress(MAPCELL cell)
{
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
    // A hex whose terrain allows air or naval deployment counts here as a city or fortress.
    return t && (IsAirDeploymentHex(*t) || IsNavalDeploymentHex(*t));
}

bool IsNight(const GAMEDATASTRUCT& game)
{
    return WeatherLight(GetWeatherEffect(game)) >= kNight;
}

bool NightCapable(int type)
{
    const ARMSSTRUCT* a = ArmsRecord(type);
    return a && IsNightCapable(*a);
}

// The objective's country: the high half of the objective word (fallback bit
// aside), 0xFFFF without an objective.
int ObjectiveCountry(const COUNTRYSTRUCT& c)
{
    // kNoObjective maps to 0xFFFF, which is past any country index; callers test index >=
    // kCountryCount for that case.
    if (c.dwCpuTarget == kNoObjective) return 0xFFFF;
    return static_cast<int>((c.dwCpuTarget & kObjectiveCountryMask) >> 16);
}

size_t ListLength(std::span<const int32_t> list)
{
    // The list ends at its first negative entry or at the span's end, whichever comes first.
    size_t n = 0;
    while (n < list.size() && list[n] >= 0) ++n;
    return n;
}

}  // namespace

// --- categories -----------------------------------------------------------------------------

int ProductionCategoryIndex(uint32_t category)
{
    // Only single category bits map to lists. 0, 16 and combined values give -1, which makes
    // CpuProduceUnits skip placement.
    switch (category) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    default: return -1;
    }
}

int ProductionKindOfIndex(int index)
{
    // Same mapping as StartTurn's list copy: list index to the engine's kind number.
    static constexpr int kKinds[4] = {0, 3, 2, 1};
    return index >= 0 && index < 4 ? kKinds[index] : -1;
}

int AirUnitShare(const COUNTRYSTRUCT& country)
{
    int units = 0, air = 0;
    for (const UNITSTRUCT& u : country.Unit) {
        if (!(u.dwFlag & kUnitInUse)) continue;
        ++units;
        if (IsAirDomainUnit(u)) ++air;
    }
    // Integer percentage of units in use: 3 air units among 16 gives 18. A country with no units
    // gives 0.
    return units == 0 ? 0 : air * 100 / units;
}

// Rules are tried in order and the first that decides wins. Returns 1 to produce air, 0 not to.
int ShouldProduceAir(const COUNTRYSTRUCT& country, uint32_t flags, const GAMEDATASTRUCT& game,
                     std::span<const MAPCELL, kHexCount> cells)
{
    // 1. Short of the dearest air type while the country is small.
    if (country.nFund < GetMaxTypeCostClasses33To54(country) && 2 * country.nUnit < country.nUnitMax) return 0;
    // 2. Enough air units already.
    int air = 0;
    for (const UNITSTRUCT& u : country.Unit) {
        if ((u.dwFlag & kUnitInUse) && !(u.dwFlag & kUnitCarried) && IsAirDomainUnit(u)) ++air;
    }
    // With an objective the cap is half the unit limit, otherwise two thirds. A limit of 64 gives
    // 32 or 42. Carried units are not counted.
    const int cap = CpuObjective(country) != kNoHex ? country.nUnitMax / 2 : country.nUnitMax * 2 / 3;
    if (air > cap) return 0;
    // 3. Airfields to spare.
    int fields = 0;
    for (MAPCELL cell : cells) {
        const int terrain = CellTerrain(cell);
        // Counts the country's own hexes of terrain 4 or 83. Rule 3 agrees while three times that
        // count exceeds the air units: 2 such hexes and 5 air units give 6 > 5, so it returns 1.
        if ((terrain == 4 || terrain == 83) && CellOwner(cell) == country.nIndex) ++fields;
    }
    if (3 * fields > air) return 1;
    // 4. One air unit a turn past that.
    if (flags & kCpuFlagAirProduced) return 0;
    // 5. The side with fewer air units catches up.
    if (country.nSide != kSide0 && country.nSide != kSide1) return 0;
    int own = 0, other = 0;
    for (const COUNTRYSTRUCT& c : game.Country) {
        if (!IsPresent(c) || (c.nSide != kSide0 && c.nSide != kSide1)) continue;
        int n = 0;
        for (const UNITSTRUCT& u : c.Unit) {
            if ((u.dwFlag & kUnitInUse) && IsAirDomainUnit(u)) ++n;
        }
        (c.nSide == country.nSide ? own : other) += n;
    }
    return own < other ? 1 : 0;
}

// Returns the whole flag word with a new category in the low 16 bits. Other bits pass through,
// apart from the garrison-short and air-refused bits it may set. in.produced says whether the
// current category placed a unit.
uint32_t NextProductionCategory(const ProductionCategoryInput& in, const COUNTRYSTRUCT& country,
                                const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                                std::span<const UnitRef, kHexCount> unitMap)
{
    uint32_t flags = in.flags;
    const uint32_t category = flags & kCpuCategoryMask;
    auto with = [&flags](uint32_t next) { return (flags & ~kCpuCategoryMask) | next; };

    // Defensive: 0 goes to 1, and each category that placed nothing doubles: 1, 2, 4, 8, then 16,
    // which ends production. A category that produced is kept, so it is tried again.
    if (flags & kCpuFlagDefensive) {
        if (category == 0) return with(1);
        return in.produced ? flags : with(category * 2);
    }

    // Tests whether any unit stands on the capital hex, without looking at whose it is.
    const bool held = UnitOnHex(unitMap, country.nCapital);
    // 1. A unit holds the capital and the funds run low.
    if (held && country.nFund < kCpuCapitalHeldFunds) return with(kCpuCategoryDone);
    // 2.
    if (category > 8) return flags;
    // 7. Ground, or air when the country has air types and the rule agrees.
    auto ground_or_air = [&]() {
        if (GetMaxTypeCostClasses33To54(country) >= 1) {
            if (ShouldProduceAir(country, flags, game, cells)) return with(2);
            flags |= kCpuFlagAirRefused;
        }
        return with(4);
    };
    switch (category) {
    case 0: {
        const int infantryStrength = ClassUnitStrength(CountUnitsOfClass(country, kClassInfantry));
        // Example: infantry strength 15 is under 20, so the garrison-short bit is set and category
        // 1 follows. InfantryWhenShort reads that bit later in the plan.
        if (infantryStrength < 20) {
            flags |= kCpuFlagShortOfGarrison;
            return with(1);
        }
        if (!in.capitalInside) return with(2);
        // A capital outside the map area skips straight to category 2. An air share of 20 percent
        // or more goes back to category 1, unless the garrison-short bit is set.
        if (!(flags & kCpuFlagShortOfGarrison) && AirUnitShare(country) >= 20) return with(1);
        return ground_or_air();
    }
    case 1:
        // Category 1 moves on after one call whether or not it produced.
        return ground_or_air();
    case 2:
        // With the capital inside, category 2 returns to 1 when air is refused. It also returns to
        // 1 after a production that still leaves two free slots, or while the capital hex is held;
        // otherwise it goes to 4.
        if (in.capitalInside) {
            if (!ShouldProduceAir(country, flags, game, cells)) {
                flags |= kCpuFlagAirRefused;
                return with(1);
            }
            if ((in.produced && country.nUnitMax > country.nUnit + 1) || held) return with(1);
            return with(4);
        }
        return in.produced ? flags : with(4);
    case 4:
    case 8:
        // Each of these repeats while it produces and doubles when it does not: 4 to 8, and 8 to
        // 16.
        return in.produced ? flags : with(category * 2);
    default:
        return flags;
    }
}

// --- ratings -------------------------------------------------------------------------------

uint32_t CountEnemyAirStrength(int country, const GAMEDATASTRUCT& game)
{
    // The enemy side is the country's side with bit 0 flipped. Returns total strength << 16 plus
    // the count of the enemy's air units in use; negative strengths count as 0.
    if (country < 0 || country >= kCountryCount) return 0;
    const int enemySide = game.Country[country].nSide ^ 1;
    uint32_t strength = 0, count = 0;
    for (const COUNTRYSTRUCT& c : game.Country) {
        if (!IsPresent(c) || c.nSide != enemySide) continue;
        for (const UNITSTRUCT& u : c.Unit) {
            if (!(u.dwFlag & kUnitInUse) || !IsAirDomainUnit(u)) continue;
            strength += static_cast<uint32_t>(std::max(0, u.nStrength));
            ++count;
        }
    }
    return (strength << 16) + count;
}

// Need 0 rates a type against air and need 1 against the surface; other values give 0. The low
// half is the best close-range group total and the high half the best longer-range one. A group
// that scores gets the base added: defence 10 gives 10 / 4 * 3 = 6.
uint32_t RateTypeForNeed(int type, int need)
{
    const ARMSSTRUCT* a = type > 0 ? ArmsRecord(type) : nullptr;
    if (a == nullptr || (need != 0 && need != 1)) return 0;
    const int base = (need == 0 ? a->nDefenceAir : a->nDefenceSurface) / 4 * 3;
    // A weapon whose usage pattern applies and is this need's (1 against
    // aircraft, 5 against surface targets) is left out of the close-range
    // total, and against surface targets out of the longer-range one too.
    const int excludedPattern = need == 0 ? 1 : 5;
    const bool doubling = need == 0 && (ClassTraits(a->nClass) & kTraitEngineer);
    int totalA[8] = {}, totalB[8] = {};
    for (int slot = 0; slot < kWeaponSlots; ++slot) {
        const WEAPONSTRUCT* w = WeaponRecord(type, slot);
        if (w == nullptr || w->nWeaponNo <= 0) continue;
        const int value = w->nAttack[need] * w->nPieces;
        if (value == 0) continue;
        const bool excluded = UsagePatternApplies(*w) && UsagePattern(*w) == excludedPattern;
        // Weapons are summed per group, 0 to 7, and only the best group counts.
        const int group = w->byGroup & 7;
        const int minRange = w->nRange[need * 2];
        const int maxRange = w->nRange[need * 2 + 1];
        const int r = w->nInitiative[need * 2];
        auto scaled = [&]() {
            int v = value;
            if (need == 1 && IsDoubleWeapon(*w)) v = v * 3 / 2;
            // Initiative below 10 scales the value down, with a floor of 1: initiative 5 gives
            // 20/25 of it, so 10 becomes 8.
            if (r < 10) v = std::max(1, (r + 15) * v / 25);
            return v;
        };
        // A weapon counts as close-range when its minimum range is 1, and as longer-range when its
        // maximum exceeds 1, so it can add to both totals. Close-range air values double for
        // engineer-trait classes.
        if (minRange == 1 && !excluded) totalA[group] += scaled() * (doubling ? 2 : 1);
        if (maxRange > 1 && (!excluded || need == 0)) totalB[group] += scaled();
    }
    int bestA = *std::max_element(std::begin(totalA), std::end(totalA));
    int bestB = *std::max_element(std::begin(totalB), std::end(totalB));
    if (bestA != 0) bestA += base;
    if (bestB != 0) bestB += base;
    // Each half is masked to 16 bits, so a total above 65535 keeps only its low bits.
    return static_cast<uint32_t>(bestB & 0xFFFF) << 16 | static_cast<uint32_t>(bestA & 0xFFFF);
}

std::span<const int8_t> ProductionPreference(int need, bool night)
{
    if (need < 0 || need > 4) return {};
    return kPreferences[need][night ? 1 : 0];
}

std::span<const int8_t> ProductionDroppedClasses()
{
    return kDroppedClasses;
}

// Two modes. In preference mode a type needs a non-zero rating and a class on the need's list; its
// rank is 63 minus the list position, plus 63 at night when it is night-capable, so position 2
// gives 61, or 124. In rate mode the rank is the higher half of the rating, halved and rounded up
// at night unless the type is night-capable and not infantry. The sort is stable and descending,
// so ties keep input order. Returns how many types were written.
int RankTypesForNeed(int need, std::span<const int32_t> types, std::span<int32_t> out, bool rateMode, bool night)
{
    std::array<std::pair<int, int32_t>, kClassCount> ranked;
    size_t n = 0;
    const std::span<const int8_t> prefer = ProductionPreference(need, night);
    // Need 0 is rated against air; every other need is rated against the surface.
    const int ratedNeed = need == 0 ? 0 : 1;
    for (int32_t type : types) {
        // Types beyond kClassCount entries are skipped rather than ranked.
        if (type <= 0 || n == ranked.size()) continue;
        const int cls = ClassOfType(type);
        const uint32_t rating = RateTypeForNeed(type, ratedNeed);
        int rank = 0;
        if (!rateMode) {
            if (rating == 0) continue;
            const auto at = std::find(prefer.begin(), prefer.end(), static_cast<int8_t>(cls));
            if (at == prefer.end()) continue;
            rank = 63 - static_cast<int>(at - prefer.begin());
            if (night && NightCapable(type)) rank += 63;
        } else {
            int lo = static_cast<int>(rating & 0xFFFF), hi = static_cast<int>(rating >> 16);
            if (night && (!NightCapable(type) || cls == kClassInfantry)) {
                lo = (lo + 1) / 2;
                hi = (hi + 1) / 2;
            }
            rank = std::max(lo, hi);
        }
        if (rank > 0) ranked[n++] = {rank, type};
    }
    StableSortShort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(n),
                    [](const auto& a, const auto& b) { return a.first > b.first; });
    size_t written = 0;
    for (size_t i = 0; i < n && written < out.size(); ++i) out[written++] = ranked[i].second;
    return static_cast<int>(written);
}

// Counts only units in use with fuel and some ammunition, and, when radius > 0, on the map and
// within radius of the capital. Each domain gains part << 16 plus a count of 1, except one-point
// shares, which add strength only. Strength 9 at two thirds adds 6 << 16 | 1.
std::array<uint32_t, 5> TallyAnsweringPower(const COUNTRYSTRUCT& country, int radius)
{
    std::array<uint32_t, 5> power{};
    for (const UNITSTRUCT& u : country.Unit) {
        if (!(u.dwFlag & kUnitInUse) || u.nFuel <= 0) continue;
        if (std::none_of(std::begin(u.nAmmo), std::end(u.nAmmo), [](int32_t n) { return n > 0; })) continue;
        if (radius > 0 && (!OnMapUncarried(u) || !IsMapHex(country.nCapital) ||
                           GetHexDistance(u.nHex, country.nCapital) > radius))
            continue;
        const int cls = ClassOfType(u.nArms);
        if (!InClassRange(cls) || kAnswerIndex.row[cls] < 0) continue;
        const AnswerRow& row = kAnswers[kAnswerIndex.row[cls]];
        for (int d = 0; d < 5; ++d) {
            const Part p = row.part[d];
            if (p == kNone) continue;
            const uint32_t part = static_cast<uint32_t>(PartOf(p, std::max(0, u.nStrength)));
            power[static_cast<size_t>(d)] += (part << 16) | (p == kOnePoint ? 0u : 1u);
        }
    }
    return power;
}

// --- acceptance ------------------------------------------------------------------------------

int CpuAcceptProductionClass(int cls, const COUNTRYSTRUCT& country, const GAMEDATASTRUCT& game,
                             const ProductionTallies& t, const ProductionSituation& s)
{
    const ClassTally& own = t.own;
    auto affordable = [&t](int c) { return t.affordable[static_cast<size_t>(c)] > 0; };
    auto count = [&own](int c) { return TallyCount(own[static_cast<size_t>(c)]); };
    auto strength = [&own](int c) { return TallyStrength(own[static_cast<size_t>(c)]); };
    // Main-force count and strength come from the own tally, where BuildTallies caps each unit's
    // strength at 10.
    const int mainCount = CountWhere(own, IsMainForceClass);
    const int mainStrength = StrengthWhere(own, IsMainForceClass);
    // The guns that support it: the self-propelled guns and the towed artillery.
    const std::initializer_list<int> support = {kClassSelfPropelledGun, kClassSelfPropelledArtillery,
                                                kClassSelfPropelledHeavyArtillery, kClassTowedArtillery,
                                                kClassTowedHeavyArtillery};
    const int supportCount = CountOf(own, support);
    const bool supportAffordable = std::any_of(support.begin(), support.end(), affordable);
    const HEXINDEX capital = country.nCapital;
    auto strongNear = [&](uint32_t mask) {
        return IsMapHex(capital) && IsStrongEnemyClassWithinRange(game, country.nIndex, capital, mask, 12) != 0;
    };
    auto mainRule = [&]() {
        // Main-force classes pass when threatened, when no support gun can be afforded, while main
        // strength is under 50, or once support guns reach a fifth of the main force.
        return s.threatened || !supportAffordable || mainStrength < 50 || 5 * supportCount >= mainCount;
    };
    // Transport, supply, engineer and infantry strength must stay under half the main force plus
    // the units fighting beside it.
    auto specialRule = [&]() {
        const int special = StrengthOf(own, {kClassTransportTruck, kClassAmphibiousVehicle, kClassSupplyTruck,
                                             kClassEngineer, kClassTransportTrain, kClassInfantry});
        const int others = mainStrength + StrengthWhere(own, IsBesideMainForceClass);
        return 2 * special < others;
    };
    const std::initializer_list<int> antiTank = {kClassTowedAntiTankGun, kClassFirstTankDestroyer,
                                                 kClassLastTankDestroyer};

    switch (cls) {
    case kClassFirstTankDestroyer:
    case kClassLastTankDestroyer: {
        const int x = CountOf(own, antiTank);
        // Of the light tanks only the second class is weighed with the main
        // and heavy tank against the tank destroyers.
        const int tanks = CountOf(own, {kClassLastLightTank, kClassMainTank, kClassHeavyTank});
        // Threatened: anti-tank units may match the listed tanks one for one. Otherwise they are
        // held to a fifth of the main force, and the main-force rule must also pass.
        const bool ok = s.threatened ? x <= tanks : 5 * x <= mainCount;
        return ok && mainRule() ? 1 : 0;
    }
    case kClassSelfPropelledArtillery:
    case kClassSelfPropelledHeavyArtillery:
    case kClassTowedArtillery:
    case kClassTowedHeavyArtillery: {
        if (s.threatened && (cls == kClassSelfPropelledArtillery || cls == kClassSelfPropelledHeavyArtillery))
            return 0;
        bool ok;
        if (s.threatened) {
            // Threatened: support guns up to five quarters of the main count. Normal: up to three
            // tenths of it, so main 10 allows 3.
            ok = 4 * supportCount <= 5 * mainCount;
        } else {
            ok = 3 * mainCount >= 10 * supportCount;
            if (ok && cls == kClassTowedArtillery) {
                const int sp = kClassSelfPropelledArtillery, heavy = kClassSelfPropelledHeavyArtillery;
                // A towed gun waits while it already outnumbers the self-propelled class that can
                // be afforded.
                const int partner = affordable(sp) ? sp : affordable(heavy) ? heavy : -1;
                if (partner >= 0 && count(kClassTowedArtillery) > count(partner)) ok = false;
            }
        }
        // Heavy guns are kept to at most half the lighter guns.
        if (ok && cls == kClassTowedHeavyArtillery)
            ok = 2 * CountOf(own, {kClassSelfPropelledHeavyArtillery, kClassTowedHeavyArtillery}) <=
                 CountOf(own, {kClassSelfPropelledArtillery, kClassTowedArtillery});
        return ok ? 1 : 0;
    }
    case kClassFirstAntiAircraftGun:
    case kClassLastAntiAircraftGun:
    case kClassTowedAntiAircraftGun: {
        // The limit starts at main force minus infantry. It is lowered to the unanswered enemy air
        // strength in tenths, rounded up, and it takes that value outright when the start is 0.
        // Example: main 8 and infantry 3 give 5; enemy air 45, less 20 answered, leaves 25, which
        // gives 3. Classes 43, 35, 33 and 47 count in full against enemy air and 44, 49 and 34 at
        // half.
        int limit = mainCount - count(kClassInfantry);
        const int enemyAir = TallyStrength(static_cast<int32_t>(s.enemyAir));
        const int answered = StrengthOf(own, {43, 35, 33, 47}) + StrengthOf(own, {44, 49, 34}) / 2;
        const int unanswered = std::max(0, enemyAir - answered);
        const int tenths = (unanswered + 9) / 10;
        if (tenths < limit || limit == 0) limit = tenths;
        if (count(cls) >= limit) return 0;
        const int first = count(kClassFirstAntiAircraftGun), last = count(kClassLastAntiAircraftGun);
        const bool firstAffordable = affordable(kClassFirstAntiAircraftGun);
        const bool lastAffordable = affordable(kClassLastAntiAircraftGun);
        // The two self-propelled classes alternate. The towed class needs two of them per towed
        // gun, unless neither is affordable or no towed gun exists yet.
        if (cls == kClassFirstAntiAircraftGun) return !lastAffordable || first <= last ? 1 : 0;
        if (cls == kClassLastAntiAircraftGun) return last <= first ? 1 : 0;
        const int towed = count(kClassTowedAntiAircraftGun);
        return (!firstAffordable && !lastAffordable) || towed == 0 || first + last >= 2 * towed ? 1 : 0;
    }
    case kClassTransportTruck:
    case kClassAmphibiousVehicle:
    case kClassSupplyTruck:
    case kClassEngineer:
    case kClassTransportTrain:
        return specialRule() ? 1 : 0;
    case kClassTowedAntiTankGun: {
        // A towed anti-tank gun first needs support guns at a fifth of the main force, while any
        // support gun is affordable.
        if (supportAffordable && 5 * supportCount < mainCount) return 0;
        const int destroyers = CountOf(own, {kClassFirstTankDestroyer, kClassLastTankDestroyer});
        const int towed = count(kClassTowedAntiTankGun);
        if (s.threatened) return mainCount >= CountOf(own, antiTank) && 2 * towed <= destroyers ? 1 : 0;
        return !affordable(kClassFirstTankDestroyer) && !affordable(kClassLastTankDestroyer) &&
                       5 * CountOf(own, antiTank) <= mainCount
                   ? 1
                   : 0;
    }
    case kClassInfantry:
        // Infantry strength must be under the allowance, which is half the capture score.
        return strength(kClassInfantry) < s.allowance && specialRule() ? 1 : 0;
    case kClassAntiShipAircraft:
    case kClassNavalAntiShipAircraft: {
        const int antiShip = CountOf(own, {kClassAntiShipAircraft, kClassNavalAntiShipAircraft});
        // Only for need 3, and only up to a tenth of the unit limit.
        return s.need == 3 && antiShip < country.nUnitMax / 10 ? 1 : 0;
    }
    case kClassBomber:
        // Needs funds of 5000, no threat, and bombers under half the listed air classes.
        return !s.threatened && 2 * count(kClassBomber) < CountOf(own, {36, 37, 38, 45, 46, 48, 50, 51}) &&
                       country.nFund >= 5000
                   ? 1
                   : 0;
    case kClassPatrolAircraft:
    case kClassNavalPatrolAircraft: {
        const std::initializer_list<int> patrol = {kClassPatrolAircraft, kClassNavalPatrolAircraft};
        // Only for need 4, under a tenth of the unit limit and under strength 20 in these classes.
        if (s.need != 4 || CountOf(own, patrol) >= country.nUnitMax / 10 || StrengthOf(own, patrol) >= 20)
            return 0;
        const int target = ObjectiveCountry(country);
        // With no objective the country index is 0xFFFF, so the class is accepted; otherwise it is
        // accepted only when the objective country has an uncarried submarine in use.
        if (target >= kCountryCount) return 1;
        for (const UNITSTRUCT& u : game.Country[target].Unit) {
            if (!(u.dwFlag & kUnitInUse) || (u.dwFlag & kUnitCarried)) continue;
            if (ClassOfType(u.nArms) == kClassSubmarine) return 1;
        }
        return 0;
    }
    case kClassNightFighter:
    case kClassNightAttackAircraft: {
        // Night fighters are weighed against the fighter classes, with 44, 49 and 34 counted at
        // half; night attack aircraft against the listed attack classes. At night the class may
        // reach twice that count; by day it is held to half of it.
        const int x = cls == kClassNightFighter ? CountOf(own, {43, 35, 33}) + CountOf(own, {44, 49, 34}) / 2
                                                : CountOf(own, {36, 37, 38, 45, 46, 50, 51});
        if (s.night) return 2 * x < count(cls) ? 0 : 1;
        return 2 * count(cls) <= x ? 1 : 0;
    }
    case kClassNavalFighter:
    case kClassNavalBomber:
        return strength(cls) < 10 ? 1 : 0;
    case kClassDestroyer:
        // Enemy ships must outnumber the side's own, with no strong enemy warship of the given
        // trait within 12 hexes of the capital.
        return CountRange(t.enemySide, kClassDestroyer, kClassSubmarine) >
                           CountRange(t.ownSide, kClassDestroyer, kClassBattleship) &&
                       !strongNear(kTraitSurfaceWarship)
                   ? 1
                   : 0;
    case kClassCruiser:
        return CountRange(t.enemySide, kClassDestroyer, kClassCarrier) >
                           CountRange(t.ownSide, kClassDestroyer, kClassBattleship) &&
                       count(kClassCruiser) < count(kClassDestroyer) && !strongNear(kTraitWarship) &&
                       s.income >= 1000
                   ? 1
                   : 0;
    case kClassBattleship:
        return CountRange(t.enemySide, kClassDestroyer, kClassCarrier) >
                           CountRange(t.ownSide, kClassDestroyer, kClassBattleship) &&
                       count(kClassBattleship) == 0 && !strongNear(kTraitWarship) && s.income >= 3000
                   ? 1
                   : 0;
    case kClassCarrier:
        // Needs at least two carrier aircraft, at most two carriers already, income of at least
        // 5000 and no strong enemy warship near the capital.
        return CountRange(own, kClassCarrierFighter, kClassCarrierAntiShipAircraft) >= 2 &&
                       count(kClassCarrier) <= 2 && !strongNear(kTraitWarship) && s.income >= 5000
                   ? 1
                   : 0;
    case kClassSubmarine: {
        // Enemy warships and transports must outnumber the side's submarines. The own submarines
        // stay under 5, under 3 when the country has no ships, and at most half its ships.
        const int enemy = CountRange(t.enemySide, kClassDestroyer, kClassCarrier) +
                          CountRange(t.enemySide, kClassFirstTransportShip, kClassSupplyShip);
        if (enemy <= TallyCount(t.ownSide[kClassSubmarine])) return 0;
        const int k = count(kClassSubmarine);
        const int ships = CountRange(own, kClassDestroyer, kClassCarrier);
        if (k >= 5) return 0;
        if (ships == 0 ? k >= 3 : 2 * k > ships) return 0;
        return strongNear(kTraitSurfaceWarship) ? 0 : 1;
    }
    default:
        // The other tanks follow the main force's rule.
        if (IsTankClass(cls)) return mainRule() ? 1 : 0;
        // The carriers' aircraft: three, and three more per carrier.
        if (IsCarrierAircraftClass(cls)) {
            const int k = count(kClassCarrier);
            return CountRange(own, kClassCarrierFighter, kClassCarrierAntiShipAircraft) <= 3 * k + 3 &&
                           count(cls) < (3 * k + 3) / 2 + 1
                       ? 1
                       : 0;
        }
        // Any class not named above is accepted.
        return 1;
    }
}

// --- hexes ----------------------------------------------------------------------------------

int CountWorkSitesForType(CZRKGameDoc& doc, CpuTurnState& state, int type, const COUNTRYSTRUCT& country)
{
    // A limit of 64 gives at most 5. A failed move area reports 1 site.
    const int most = country.nUnitMax / 16 + 1;
    const std::span<uint32_t, kHexCount> area(state.approach.data(), kHexCount);
    if (!CpuLandMoveArea(doc, state, type, country.nCapital, country, area)) return 1;
    int sites = 0;
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        if (!Reached(area[static_cast<size_t>(h)])) continue;
        const MAPCELL cell = doc.m_dwHexCell[h];
        const int durability = CellDurability(cell);
        // A site is an own city hex under durability 250, or any terrain with a built form that
        // stands at durability 0.
        if (CellOwner(cell) == country.nIndex && (cell & kCellCityName) && durability < 250) {
            ++sites;
            continue;
        }
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        if (t && t->nBuiltForm >= 1 && durability == 0) ++sites;
    }
    // Half the sites, kept between 1 and the most: 7 sites give 3.
    return std::clamp(sites / 2, 1, std::max(1, most));
}

// Candidates end at the first negative entry. A free candidate from which the type can move scores
// its cheapest reach of a listed base; one that reaches no base scores UINT32_MAX - 1, so it still
// beats having none. Ties keep the earlier candidate, and kNoHex means none qualified.
HEXINDEX ChooseProductionHex(CZRKGameDoc& doc, CpuTurnState& state, int type, std::span<const HEXINDEX> candidates,
                             const COUNTRYSTRUCT& country, bool allowCities)
{
    const GAMEDATASTRUCT& game = doc.m_GameData;
    // Lists the bases into state.baseHexes, bounded by its reserved capacity; the returned count
    // limits the loop below.
    const int bases = ListBaseHexes(country.nIndex, game, doc.m_dwHexCell, doc.m_dwHexUnit,
                                    std::span<HEXINDEX>(state.baseHexes.data(), state.baseHexes.capacity()));
    const std::span<uint32_t, kHexCount> area(state.approach.data(), kHexCount);
    HEXINDEX best = kNoHex;
    uint32_t bestCost = UINT32_MAX;
    for (HEXINDEX hex : candidates) {
        if (hex < 0) break;
        if (!IsMapHex(hex) || doc.m_dwHexUnit[hex] != kNoUnit) continue;
        if (!allowCities && IsCityOrFortress(doc.m_dwHexCell[hex])) continue;
        // The move area is rebuilt for each candidate, so the base costs below belong to this
        // candidate.
        if (!CpuLandMoveArea(doc, state, type, hex, country, area)) continue;
        uint32_t cost = UINT32_MAX - 1;  // stands and moves, reaches no base
        for (int i = 0; i < bases; ++i) {
            const uint32_t w = area[static_cast<size_t>(state.baseHexes.data()[i])];
            if (Reached(w)) cost = std::min(cost, w & kReachCostMask);
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = hex;
        }
    }
    return best;
}

// --- the planner ------------------------------------------------------------------------------

namespace {

// Holds one planning call's inputs and working values, shared by the step functions below.
struct Plan {
    CZRKGameDoc& doc;
    CpuTurnState& state;
    GAMEDATASTRUCT& game;
    COUNTRYSTRUCT& c;
    int index;  // the category's hex list
    bool defensive;
    bool objective = false;
    bool threatened = false;
    bool avoidCities = false;
    int produced = 0;
    // Points at nClassList: units produced this turn per class.
    const int32_t* tally = nullptr;
    ProductionTallies t{};
    ProductionSituation s{};
    // One extra entry keeps room for the kNoHex terminator that AtBestHex passes on.
    HEXINDEX candidates[kCpuCandidateCap + 1] = {};
    int nCandidates = 0;
    HEXINDEX hex = kNoHex;  // the production hex
    int32_t fallback = 0;   // held back by a step in case the needs choose nothing

    int TallyOf(int cls) const { return InClassRange(cls) ? tally[cls] : 0; }
    int32_t Affordable(int cls) const { return t.affordable[static_cast<size_t>(cls)]; }
    bool Accepted(int cls, int need = -1)
    {
        // The particular wants pass need -1, and TypeForNeeds passes the need being answered.
        s.need = need;
        return CpuAcceptProductionClass(cls, c, game, t, s) != 0;
    }
};

struct Need {
    uint32_t key;
    int need;
};

// A class is affordable when its list's first type is positive, priced within funds, of that class
// and among the engine's kind types. The tallies then cover every present country: its own units
// with strength capped at 10, its side including itself, and the enemy side. Enemy units of
// domains 0 to the submarine domain also fill the per-domain totals, limited to radius when it is
// above 0, and separately when not hidden from the side.
void BuildTallies(Plan& p, std::span<const int32_t> kindTypes, int radius)
{
    ProductionTallies& t = p.t;
    const COUNTRYSTRUCT& c = p.c;
    for (int cls = 0; cls < kClassCount; ++cls) {
        const int type = static_cast<int32_t>(c.dwClassList[cls][0]);
        if (type <= 0 || GetArmsUnitPrice(type) > c.nFund || ClassOfType(type) != cls) continue;
        if (std::find(kindTypes.begin(), kindTypes.begin() + static_cast<std::ptrdiff_t>(ListLength(kindTypes)), type) ==
            kindTypes.begin() + static_cast<std::ptrdiff_t>(ListLength(kindTypes)))
            continue;
        t.affordable[static_cast<size_t>(cls)] = type;
    }
    const int side = c.nSide;
    const uint32_t hiddenBit = HiddenFromSideBit(side);
    for (const COUNTRYSTRUCT& other : p.game.Country) {
        if (!IsPresent(other)) continue;
        const bool mine = &other == &c;
        const bool friendly = other.nSide == side;
        const bool enemy = other.nSide == (side ^ 1);
        for (const UNITSTRUCT& u : other.Unit) {
            if (!(u.dwFlag & kUnitInUse)) continue;
            const ARMSSTRUCT* a = UnitArms(u);
            if (a == nullptr) continue;
            const int strength = std::max(0, u.nStrength);
            if (mine) AddToTally(t.own, a->nClass, std::min(strength, 10));
            if (friendly) AddToTally(t.ownSide, a->nClass, strength);
            if (!enemy) continue;
            AddToTally(t.enemySide, a->nClass, strength);
            if (a->nDomain < 0 || a->nDomain > kDomainSubmarine) continue;
            if (radius > 0 &&
                (!OnMapUncarried(u) || !IsMapHex(c.nCapital) || GetHexDistance(u.nHex, c.nCapital) > radius))
                continue;
            const uint32_t add = static_cast<uint32_t>(strength) << 16 | 1u;
            t.enemyByDomain[static_cast<size_t>(a->nDomain)] += static_cast<int32_t>(add);
            if (!(u.dwFlag & hiddenBit)) t.enemyNotHiddenByDomain[static_cast<size_t>(a->nDomain)] += static_cast<int32_t>(add);
        }
    }
    // Uses the same radius as the enemy totals, so RankNeeds compares like areas.
    t.answering = TallyAnsweringPower(c, radius);
}

void Drop(ProductionTallies& t, int cls)
{
    if (InClassRange(cls)) t.affordable[static_cast<size_t>(cls)] = 0;
}

// Packs the type into the high bits and the hex into the low bits: type 37 on hex 1200 gives
// 2426032. An invalid type or hex gives 0, which means no choice.
int32_t Choice(int type, HEXINDEX hex)
{
    return type > 0 && IsMapHex(hex) ? (type << 16) | hex : 0;
}

// An enemy of any kind within 5 hexes of the capital threatens the plan.
// Until the turn's first unit is placed, a threatened plan weighs only the
// forces within 5 hexes of the capital: the answer is that radius, 0 for the
// whole map.
int WeighThreat(Plan& p)
{
    constexpr int kEveryKind = 1 | 2 | 8;  // ground, air, sea
    const HEXINDEX capital = p.c.nCapital;
    // Any enemy of the three kinds within 5 hexes of the capital sets the threat.
    p.threatened =
        IsMapHex(capital) && GetNearestEnemyDistanceByClass(p.game, capital, kEveryKind, p.c.nIndex) < 6;
    // The radius applies only until the turn's first unit is produced; after that, a threatened
    // plan weighs the whole map again.
    return p.threatened && p.produced == 0 ? 5 : 0;
}

// What the country can buy, what it has and what it faces.
void TallyForces(Plan& p, std::span<const int32_t> kindTypes, int radius)
{
    const int country = p.c.nIndex;
    BuildTallies(p, kindTypes, radius);
    p.s.threatened = p.threatened;
    p.s.night = IsNight(p.game);
    p.s.income = p.doc.m_nCpuIncome[country];
    // The allowance is half the capture score.
    p.s.allowance = p.doc.m_nCpuCaptureScore[country] / 2;
    p.s.enemyAir = CountEnemyAirStrength(country, p.game);
}

// The classes the country may not buy: a harder level takes classes away
// (kLevelBarredBuilds), and a threatened defensive plan has no money for the
// special classes.
void DropForbiddenClasses(Plan& p)
{
    // Each barred entry whose level bits match the country's level drops every class with any of
    // its traits.
    for (const LevelTraits& bar : kLevelBarredBuilds) {
        if (!(p.c.nLevel & bar.level)) continue;
        for (int cls = 0; cls < kClassCount; ++cls) {
            if (ClassTraits(cls) & bar.traits) Drop(p.t, cls);
        }
    }
    if (p.threatened && p.defensive) {
        for (int8_t cls : kDroppedClasses) Drop(p.t, cls);
    }
}

// Whether a candidate is neither a city nor a fortress: the plan places
// nothing when it must avoid them and every candidate is one.
bool HasPlainCandidate(const Plan& p)
{
    bool plain = false;
    // Stops at the first candidate that is not a city or fortress.
    for (int i = 0; i < p.nCandidates && !plain; ++i) plain = !IsCityOrFortress(p.doc.m_dwHexCell[p.candidates[i]]);
    return plain;
}

// The candidate nearest the enemy unit nearest the capital (the first one
// that is not a city or fortress when cities are avoided and no enemy is
// found); the first candidate when it is the capital and the new unit fills
// the country's last slot.
HEXINDEX ChoosePlanHex(const Plan& p)
{
    const COUNTRYSTRUCT& c = p.c;
    HEXINDEX hex = p.candidates[0];
    // Placing into the last free slot keeps the first candidate when it is the capital.
    if (hex == c.nCapital && c.nUnit + 1 >= c.nUnitMax) return hex;
    const UNITSTRUCT* enemy =
        IsMapHex(c.nCapital) ? FindNearestEnemyUnitFromHex(p.game, c.nIndex, c.nCapital) : nullptr;
    if (enemy != nullptr && IsMapHex(enemy->nHex)) {
        int best = INT_MAX;
        for (int i = 0; i < p.nCandidates; ++i) {
            const HEXINDEX h = p.candidates[i];
            // Cities are skipped here when avoided; if every candidate is skipped, the first
            // candidate remains.
            if (p.avoidCities && IsCityOrFortress(p.doc.m_dwHexCell[h])) continue;
            const int d = GetHexDistance(h, enemy->nHex);
            if (d < best) {
                best = d;
                hex = h;
            }
        }
    } else if (p.avoidCities) {
        for (int i = 0; i < p.nCandidates; ++i) {
            if (!IsCityOrFortress(p.doc.m_dwHexCell[p.candidates[i]])) return p.candidates[i];
        }
    }
    return hex;
}

// The type at the candidate from which it best reaches a base, else at the
// production hex.
int32_t AtBestHex(Plan& p, int type)
{
    // The span includes the kNoHex terminator, where ChooseProductionHex stops.
    const std::span<const HEXINDEX> candidates(p.candidates, static_cast<size_t>(p.nCandidates) + 1);
    const HEXINDEX h = ChooseProductionHex(p.doc, p.state, type, candidates, p.c, !p.avoidCities);
    // When no candidate qualifies, the type goes on the plan hex.
    return Choice(type, h >= 0 ? h : p.hex);
}

// The steps below each answer one want of the country: a choice, or 0 to
// leave it to the next step.

// Short of infantry strength when the category was chosen: infantry first,
// unless a threatened defensive plan needs the money elsewhere.
int32_t InfantryWhenShort(Plan& p)
{
    const int type = p.Affordable(kClassInfantry);
    // The garrison-short bit comes from NextProductionCategory's category-0 rule.
    if ((p.doc.m_dwCpuFlags & kCpuFlagShortOfGarrison) && !(p.threatened && p.defensive) && type > 0)
        return AtBestHex(p, type);
    return 0;
}

// Supply trucks for the ground units that need fuel or ammunition, while
// they are few: under a twelfth of the unit limit and under half the units
// in need. A second truck in one turn is only held back.
int32_t SupplyTrucksForUnitsInNeed(Plan& p)
{
    const int type = p.Affordable(kClassSupplyTruck);
    if (p.threatened || type <= 0 || !p.Accepted(kClassSupplyTruck)) return 0;
    int needing = 0;
    for (const UNITSTRUCT& u : p.c.Unit) {
        if (!OnMapUncarried(u) || IsAirDomainUnit(u) || (UnitArms(u) && IsNavalDomainArms(*UnitArms(u)))) continue;
        if (u.dwSupplyFlag & kSupplyNeedsStock) ++needing;
    }
    const int trucks = TallyCount(p.t.own[kClassSupplyTruck]);
    // A limit of 48 allows under 4 trucks. With 5 units in need, trucks must also stay at 2 or
    // fewer.
    if (needing > 0 && trucks < p.c.nUnitMax / 12 && 2 * trucks < needing) {
        const int32_t choice = Choice(type, p.hex);
        // The first truck of the turn is chosen. Once one has been produced, the choice only
        // becomes the fallback.
        if (p.TallyOf(kClassSupplyTruck) == 0) return choice;
        p.fallback = choice;
    }
    return 0;
}

// Far from the enemy, the units that should make way (the force-ratio
// marks) want carriers: the affordable type that carries most of them, of a
// class not produced yet this turn; not for the naval list in a turn with an
// objective.
int32_t TransportForMarkedUnits(Plan& p)
{
    // List 3 pairs with the engine's kind 1, the naval list in StartTurn's mapping.
    if (p.index == 3 && p.objective) return 0;
    // Any enemy within 7 hexes of the plan hex stops this step.
    if (GetNearestEnemyDistanceFromHex(p.game, p.c.nIndex, p.hex) < 8) return 0;
    // The make-way marks are cleared before MarkUnitsByForceRatio sets them afresh.
    ClearCountryUnitFlags(p.c, kCpuUnitMakesWay);
    std::array<int, kCarryClasses> counts{};
    BaseSearchMaps maps{p.doc.m_dwHexCell, HexWords(p.state.grid.data(), kHexCount), HexWords(p.doc.m_dwHexMove),
                        p.doc.m_MoveRules};
    if (MarkUnitsByForceRatio(p.game, p.index, counts, p.c.nIndex, maps, p.t.own, p.t.enemySide) <= 0) return 0;
    int bestType = 0, bestPower = 0;
    for (int cls = 0; cls < kClassCount; ++cls) {
        const int ty = p.Affordable(cls);
        const ARMSSTRUCT* a = ty > 0 ? ArmsRecord(ty) : nullptr;
        if (a == nullptr || p.TallyOf(cls) > 0) continue;
        int power = 0;
        for (int k = 0; k < kCarryClasses; ++k) {
            // A type's power is the sum, over carry classes, of the marked units it could carry,
            // each class capped at its capacity. With 3 marked in one class and capacity 2, that
            // class adds 2.
            if (counts[static_cast<size_t>(k)] > 0) power += std::min(counts[static_cast<size_t>(k)], a->nCarry[k]);
        }
        if (power > bestPower) {
            bestPower = power;
            bestType = ty;
        }
    }
    if (bestType > 0) return Choice(bestType, p.hex);
    return 0;
}

// One engineer a turn while the work sites outnumber the engineers, on the
// first free candidate whose ground the country may build on.
int32_t EngineersForWorkSites(Plan& p)
{
    const int type = p.Affordable(kClassEngineer);
    // One engineer per turn, only while engineers are fewer than the site count.
    if (type > 0 && p.TallyOf(kClassEngineer) == 0 && p.Accepted(kClassEngineer) &&
        TallyCount(p.t.own[kClassEngineer]) < CountWorkSitesForType(p.doc, p.state, type, p.c)) {
        for (int i = 0; i < p.nCandidates; ++i) {
            const HEXINDEX h = p.candidates[i];
            // A candidate must be free and pass TestHexTerrainFlags with the mask used here.
            if (p.doc.m_dwHexUnit[h] != kNoUnit || TestHexTerrainFlags(p.c.nIndex, p.doc.m_dwHexCell[h], 250) == 0)
                continue;
            return Choice(type, h);
        }
    }
    return 0;
}

// Infantry up to the allowance the cities left to take give: two a turn,
// a third only held back.
int32_t InfantryUpToAllowance(Plan& p)
{
    const int type = p.Affordable(kClassInfantry);
    if (type > 0 && TallyStrength(p.t.own[kClassInfantry]) < p.s.allowance && p.Accepted(kClassInfantry)) {
        const int32_t choice = AtBestHex(p, type);
        // The first two infantry of the turn are chosen; a third becomes the fallback only if none
        // is held yet.
        if (p.TallyOf(kClassInfantry) < 2) return choice;
        if (p.fallback == 0) p.fallback = choice;
    }
    return 0;
}

// From here the needs choose, and the special classes are left to the steps
// above. In a normal turn a towed gun also waits while the class it stands in
// for can be had.
void LeaveSpecialClasses(Plan& p)
{
    // Dropped classes lose their affordable type, so the needs never rank them.
    for (int8_t cls : kDroppedClasses) Drop(p.t, cls);
    if (!p.defensive) {
        // An empty list entry (-1) and one only on the development list
        // (bit 31) are no current type.
        const auto current = [&c = p.c](int cls) { return static_cast<int32_t>(c.dwClassList[cls][0]) > 0; };
        // With a current main tank the towed anti-tank gun waits. With a current self-propelled
        // gun or artillery the towed artillery waits.
        if (current(kClassMainTank)) Drop(p.t, kClassTowedAntiTankGun);
        if (current(kClassSelfPropelledGun) || current(kClassSelfPropelledArtillery)) Drop(p.t, kClassTowedArtillery);
    }
}

// The enemy domains to answer (need d answers domain d), the worst answered
// first: the own answering strength per point of enemy strength. Ground
// (need 2) is always among them, the others only while the enemy has units
// there. Answers their number.
int RankNeeds(const Plan& p, std::array<Need, 5>& needs)
{
    const ProductionTallies& t = p.t;
    int nNeeds = 0;
    for (int d = 0; d < 5; ++d) {
        const int enemy = TallyStrength(t.enemyByDomain[static_cast<size_t>(d)]);
        if (d != 2 && TallyCount(t.enemyByDomain[static_cast<size_t>(d)]) == 0) continue;
        uint32_t own = t.answering[static_cast<size_t>(d)];
        // A power word with its sign bit set is capped first. The key is own power over enemy
        // strength plus one, so the strength half dominates the comparison. A domain with enemy
        // strength 0 gets the top key and ranks last.
        if (own & 0x80000000u) own = 0x7FFF0000u;
        const uint32_t key = enemy == 0 ? 0x7FFFFFFFu : own / static_cast<uint32_t>(enemy + 1);
        needs[static_cast<size_t>(nNeeds++)] = {key, d};
    }
    // Ascending keys put the worst answered domain first, and the stable sort keeps domain order
    // on ties.
    StableSortShort(needs.begin(), needs.begin() + nNeeds,
                    [](const Need& a, const Need& b) { return a.key < b.key; });
    return nNeeds;
}

// Need by need, the best ranked type of an accepted class not produced yet
// this turn (a threatened plan may repeat a class). Pressed hard on the
// production hex, three times in four the type that stands best against
// surface fire instead. Failing all, the fallback: among the first 8 ranked
// types that are accepted, the one whose class was produced least this turn.
int32_t TypeForNeeds(Plan& p, std::span<const Need> needs)
{
    const ProductionTallies& t = p.t;
    std::array<int32_t, kClassCount> types;
    size_t nTypes = 0;
    for (int32_t ty : t.affordable) {
        if (ty > 0) types[nTypes++] = ty;
    }
    const std::span<const int32_t> typeList(types.data(), nTypes);
    const HEXINDEX hex = p.hex;
    // A threatened plan is pressed on list 0 or 2 when enemy strength of at least 10 is adjacent
    // to the plan hex.
    const bool pressed = p.threatened && (p.index == 0 || p.index == 2) && IsMapHex(hex) &&
                         TallyStrength(static_cast<int32_t>(SumAdjacentEnemyStrength(p.game, p.doc.m_dwHexUnit, hex,
                                                                                     p.c.nIndex))) >= 10;
    std::array<int32_t, kClassCount> ranked{};
    for (const Need& each : needs) {
        const int need = each.need;
        const int n = RankTypesForNeed(need, typeList, ranked, false, p.s.night);
        if (n == 0) continue;
        // Rand() & 3 is non-zero three times in four. The most surface-defensive ranked type is
        // then taken, with no acceptance check.
        if (pressed && (p.doc.Random().Rand() & 3) != 0) {
            int best = ranked[0], bestDefence = INT_MIN;
            for (int k = 0; k < n; ++k) {
                const ARMSSTRUCT* a = ArmsRecord(ranked[static_cast<size_t>(k)]);
                if (a && a->nDefenceSurface > bestDefence) {
                    bestDefence = a->nDefenceSurface;
                    best = ranked[static_cast<size_t>(k)];
                }
            }
            return Choice(best, hex);
        }
        for (int k = 0; k < n; ++k) {
            const int ty = ranked[static_cast<size_t>(k)];
            const int cls = ClassOfType(ty);
            // An unthreatened plan skips any class already produced this turn.
            if (!p.threatened && p.TallyOf(cls) > 0) continue;
            if (p.Accepted(cls, need)) return Choice(ty, hex);
        }
        // The fallback is set only once across all needs, from the first need that yields one.
        if (p.fallback == 0) {
            int lowest = INT_MAX;
            for (int k = 0; k < std::min(n, 8); ++k) {
                const int ty = ranked[static_cast<size_t>(k)];
                const int cls = ClassOfType(ty);
                if (!p.Accepted(cls, need)) continue;
                if (p.TallyOf(cls) < lowest) {
                    lowest = p.TallyOf(cls);
                    p.fallback = Choice(ty, hex);
                }
            }
        }
    }
    // Returns 0 when no need and no earlier step gave a fallback.
    return p.fallback;
}

}  // namespace

// Returns a packed choice, 0 when nothing is chosen, or -1 when no map candidate exists or every
// candidate is a city that must be avoided.
int32_t CpuPlanProductionChoice(CZRKGameDoc& doc, CpuTurnState& state, int index, std::span<const HEXINDEX> candidates,
                                std::span<const int32_t> kindTypes, bool firstCall)
{
    COUNTRYSTRUCT* cur = doc.m_pCurCountry;
    if (cur == nullptr || index < 0 || index > 3) return 0;
    Plan p{doc, state, doc.m_GameData, *cur, index, (doc.m_dwCpuFlags & kCpuFlagDefensive) != 0};
    p.objective = CpuObjective(p.c) != kNoHex;
    p.produced = doc.m_nCpuCounter[kCpuProducedThisTurn];
    p.tally = doc.m_CpuWork.nClassList;
    for (HEXINDEX h : candidates) {
        // At most kCpuCandidateCap candidates are kept, and reading stops at the first negative
        // entry.
        if (h < 0 || p.nCandidates == kCpuCandidateCap) break;
        if (IsMapHex(h)) p.candidates[p.nCandidates++] = h;
    }
    p.candidates[p.nCandidates] = kNoHex;
    if (p.nCandidates == 0) return -1;

    // The threat comes first: it decides how far round the capital the
    // tallies look.
    TallyForces(p, kindTypes, WeighThreat(p));
    DropForbiddenClasses(p);
    // Without an objective, a normal turn keeps ground units off the cities.
    p.avoidCities = !p.objective && !p.defensive && (index == 0 || index == 2);
    if (p.avoidCities && !HasPlainCandidate(p)) return -1;
    p.hex = ChoosePlanHex(p);

    // The particular wants, most pressing first; a step may hold a choice
    // back as the fallback and leave the decision to the steps after it.
    for (auto step : {InfantryWhenShort, SupplyTrucksForUnitsInNeed, TransportForMarkedUnits, EngineersForWorkSites,
                      InfantryUpToAllowance}) {
        if (const int32_t choice = step(p)) return choice;
    }

    // Then the needs: what answers the enemy worst answered.
    LeaveSpecialClasses(p);
    std::array<Need, 5> needs;
    const int nNeeds = RankNeeds(p, needs);
    // The turn's first call produces only for a need at sea; any other waits
    // for the calls that follow.
    if (firstCall && nNeeds > 0 && needs[0].need != 3 && needs[0].need != 4) return 0;
    return TypeForNeeds(p, std::span<const Need>(needs.data(), static_cast<size_t>(nNeeds)));
}

// --- the producer -----------------------------------------------------------------------------

int CpuPlanProduction(CZRKGameDoc& doc, CpuTurnState&)
{
    // Clears the category and the garrison-short bit and zeroes both production counters, so the
    // dry categories and the hex-cleared mark start over. The first category is then computed,
    // passed-over marks are cleared and the income is recorded. Returns the income.
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    doc.m_dwCpuFlags &= ~(kCpuCategoryMask | kCpuFlagShortOfGarrison);
    doc.m_nCpuCounter[kCpuProducedSincePlan] = 0;
    doc.m_nCpuCounter[kCpuDryCategories] = 0;
    ProductionCategoryInput in;
    in.flags = doc.m_dwCpuFlags;
    // produced is passed as true, so a defensive word at category 0 starts at 1 rather than
    // doubling.
    in.produced = true;
    in.capitalInside = doc.IsHexInMapArea(c->nCapital) != 0;
    doc.m_dwCpuFlags = NextProductionCategory(in, *c, doc.m_GameData, doc.m_dwHexCell, doc.m_dwHexUnit);
    for (UNITSTRUCT& u : c->Unit) u.dwSupplyFlag &= ~kCpuUnitPassedOver;
    const int income = doc.GetCountryIncome(*c);
    if (c->nIndex >= 0 && c->nIndex < kCountryCount) doc.m_nCpuIncome[c->nIndex] = income;
    return income;
}

int CpuProduceUnits(CZRKGameDoc& doc, CpuTurnState& state, bool firstCall)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    // Nothing is placed unless CheckProductionPossible returns 0.
    if (c == nullptr || doc.CheckProductionPossible(*c) != 0) return 0;
    const uint32_t category = doc.m_dwCpuFlags & kCpuCategoryMask;
    const int index = ProductionCategoryIndex(category);
    const bool capitalInside = doc.IsHexInMapArea(c->nCapital) != 0;
    bool produced = false;
    if (index >= 0) {
        std::array<int32_t, kClassCount + 1> types;
        std::array<HEXINDEX, kCpuCandidateCap + 1> hexes;
        const std::vector<HEXINDEX>& list = state.hexList[index];
        // Only a 0 result from CheckProductionKind lets the types and hexes it filled be used.
        if (doc.CheckProductionKind(ProductionKindOfIndex(index), list, types, hexes) == 0) {
            const int32_t choice = CpuPlanProductionChoice(doc, state, index, hexes, types, firstCall);
            doc.m_dwCpuFlags &= ~kCpuFlagShortOfGarrison;
            if (choice > 0) {
                const int type = choice >> 16;
                const int before = c->nUnit;
                UNITSTRUCT none{};
                // A failed action returns at once, leaving the category unchanged.
                if (doc.ExecuteCpuAction(kCpuActPlaceProduction, none, choice) < 0) return 0;
                // A growing unit count is the test of success; it updates the turn and plan
                // counters, the air-produced bit and the class tally.
                if (c->nUnit > before) {
                    produced = true;
                    ++doc.m_nCpuCounter[kCpuProducedThisTurn];
                    ++doc.m_nCpuCounter[kCpuProducedSincePlan];
                    if (IsAirType(type)) doc.m_dwCpuFlags |= kCpuFlagAirProduced;
                    const int cls = ClassOfType(type);
                    if (InClassRange(cls)) ++doc.m_CpuWork.nClassList[cls];
                }
            }
        }
    }
    // The category's bit is kept in the dry set. Categories are single bits below 16, so the set
    // is a bit mask.
    if (!produced && category < kCpuCategoryDone) doc.m_nCpuCounter[kCpuDryCategories] |= static_cast<int32_t>(category);
    ProductionCategoryInput in;
    in.flags = doc.m_dwCpuFlags;
    in.produced = produced;
    in.capitalInside = capitalInside;
    uint32_t flags = NextProductionCategory(in, *c, doc.m_GameData, doc.m_dwHexCell, doc.m_dwHexUnit);
    // A category that placed nothing since the plan is not tried again
    // before the next plan: the next of 4, 8 and 16 not yet dry.
    const uint32_t dry = static_cast<uint32_t>(doc.m_nCpuCounter[kCpuDryCategories]);
    uint32_t next = flags & kCpuCategoryMask;
    // A next category of 0, or one already dry, is replaced by 4, then 8, then 16 in that order,
    // skipping dry ones. For example, with 1 and 2 dry, a computed 2 becomes 4.
    if (next < kCpuCategoryDone && (next == 0 || (dry & next))) {
        next = kCpuCategoryDone;
        for (uint32_t k : {4u, 8u}) {
            if (!(dry & k)) {
                next = k;
                break;
            }
        }
        flags = (flags & ~kCpuCategoryMask) | next;
    }
    doc.m_dwCpuFlags = flags;
    // Returns 1 while production goes on, so the Repeat and producer rules keep the step.
    return (flags & kCpuCategoryMask) < kCpuCategoryDone ? 1 : 0;
}

// --- making room and money ----------------------------------------------------------------------

int CpuClearProductionHex(CZRKGameDoc& doc, CpuTurnState& state)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr || CannotProduce(*c)) return 0;
    // Only a defensive turn, or a turn with an objective, clears hexes.
    if (!(doc.m_dwCpuFlags & kCpuFlagDefensive) && CpuObjective(*c) == kNoHex) return 0;
    // At most once per plan: CpuPlanProduction zeroes the counter first, and only then is the
    // cleared mark set below.
    if (doc.m_nCpuCounter[kCpuProducedSincePlan] & kCpuHexCleared) return 0;
    const std::vector<HEXINDEX>& hexes = state.hexList[2];
    for (UNITSTRUCT& u : c->Unit) {
        // Checks only units that can still act, are not passed over and stand on a hex of list 2.
        if (!CanStillAct(u) || (u.dwSupplyFlag & kCpuUnitPassedOver) || !IsMapHex(u.nHex)) continue;
        if (!OnList(hexes, u.nHex)) continue;
        // A unit with no reach is marked as passed over, so later calls skip it.
        if (!CpuReach(doc, state, u)) {
            u.dwSupplyFlag |= kCpuUnitPassedOver;
            continue;
        }
        HEXINDEX target = kNoHex;
        if (const UNITSTRUCT* enemy = FindNearestEnemyUnit(doc.m_GameData, u)) target = enemy->nHex;
        if (!IsMapHex(target)) {
            const int32_t capital = FindEnemyCapitalForUnit(doc, u, std::span<const uint32_t, kHexCount>(doc.m_dwHexMove));
            // Without a nearest enemy, the low 16 bits of the enemy-capital result give the
            // target.
            if (capital >= 0) target = static_cast<HEXINDEX>(capital & 0xFFFF);
        }
        const HEXINDEX from = u.nHex;
        const int r = IsMapHex(target) ? CpuMoveUnitToward(doc, state, u, target, kPlainMoveFlags) : kCpuMoveNone;
        // A negative move result is passed on as -1, which a BackIfSet rule treats as zero.
        if (r < 0) return -1;
        // A unit that could not move is marked and the search goes on to the next unit.
        if (r == kCpuMoveNone || u.nHex == from) {
            u.dwSupplyFlag |= kCpuUnitPassedOver;
            continue;
        }
        // Re-plans because the hex was vacated.
        CpuPlanProduction(doc, state);
        doc.m_nCpuCounter[kCpuProducedSincePlan] = kCpuHexCleared;
        return 1;
    }
    return 0;
}

int CpuDisbandForProduction(CZRKGameDoc& doc, CpuTurnState& state, int kind)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    // Step 44 passes kind 1 and step 86 kind 2, and only kind 2 sets the context flag.
    DisposalContext ctx{doc.m_dwHexCell, doc.m_dwHexUnit, state.hexList[3], kind == 2};
    GameDraws draws(doc.Random());
    UNITSTRUCT* u = FindUnitToDispose(doc.m_GameData, c->nIndex, ctx, state.hexList[2], doc.m_MoveRules, draws);
    if (u == nullptr) return 0;
    // A negative action result counts as no disband.
    return doc.ExecuteCpuAction(kCpuActDispose, *u, 0) < 0 ? 0 : 1;
}

int CpuDisbandForFunds(CZRKGameDoc& doc, CpuTurnState&)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    // Acts only for the country whose turn the game data names.
    if (c == nullptr || c->nIndex != doc.m_GameData.nCurCountry) return 0;
    const int dearest = GetMaxTypeCostClasses0To32(*c);
    // Disbands only while the dearest class 0-to-32 type costs more than the funds.
    if (dearest < 1 || c->nFund >= dearest || !IsMapHex(c->nCapital)) return 0;
    const uint32_t own = SumSideUnitsNearHex(doc.m_GameData, c->nSide, c->nCapital, 4, 11);
    const uint32_t enemy = SumSideUnitsNearHex(doc.m_GameData, c->nSide ^ 1, c->nCapital, 4, 11);
    // The low 16 bits of the two sums near the capital are compared. If the enemy's exceeds the
    // side's own, no unit is disbanded.
    if ((enemy & 0xFFFF) > (own & 0xFFFF)) return 0;
    UNITSTRUCT* u = FindDistantUnitToDispose(doc.m_GameData, c->nIndex, doc.m_dwHexUnit);
    if (u == nullptr) return 0;
    return doc.ExecuteCpuAction(kCpuActDispose, *u, 0) < 0 ? 0 : 1;
}

void AddCpuProductionRoutines(CpuRoutineTable& table)
{
    // Registers the production routines under their table keys. args.a selects firstCall for
    // ProduceUnits and the kind for DisbandForProduction.
    table.Set(CpuRoutine::PlanProduction,
              [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) { return CpuPlanProduction(doc, state); });
    table.Set(CpuRoutine::ProduceUnits, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs& a) {
        return CpuProduceUnits(doc, state, a.a != 0);
    });
    table.Set(CpuRoutine::ClearProductionHex, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) {
        return CpuClearProductionHex(doc, state);
    });
    table.Set(CpuRoutine::DisbandForProduction, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs& a) {
        return CpuDisbandForProduction(doc, state, a.a);
    });
    table.Set(CpuRoutine::DisbandForFunds,
              [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) { return CpuDisbandForFunds(doc, state); });
}

}  // namespace zrv
