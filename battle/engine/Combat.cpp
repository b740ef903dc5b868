/*
 * Resolves fire between two units under the game's rules: which weapons reach a target, how likely
 * and how hard they hit, and what an exchange does to strength, ammunition, tallies and
 * experience. RunCombatExchange marks each side's type as seen, then ResolveCombat compares the
 * two weapon groups' initiative and lets FireSide shoot for each side in that order, writing every
 * hit into a CombatHitList and every hex fired on into a CombatHexList, each side's fire as one
 * run closed by an end mark. No strength is taken while firing: the runs go to the hooks for a
 * scene or step animations, are applied by ApplyCombatDamage run by run, and are read once more by
 * AddCombatExperience. Beside this, ListVisibleEnemies buckets the visible enemy units by map row
 * so that GetTargetReach and ForEachTargetFrom can answer target queries for many hexes cheaply.
 * Random outcomes come only from the RuleDraws passed in; CalcCombatDamage without draws and
 * ChooseWeaponGroup only estimate and change no unit.
 */
#include "battle/engine/Combat.h"

#include <algorithm>
#include <bit>

#include "battle/engine/Calendar.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/ShortSort.h"
#include "foundation/DataLibrary.h"

namespace zrv {
namespace {

// Cap of each half of dwTally0: hits scored on aircraft in the high half, on ground units in the
// low half.
constexpr int kMaxTally = 9999;
// Cap of dwTally1's high half, which counts targets of the other domains that a single call's hits
// wholly destroyed.
constexpr int kMaxShipTally = 999;
// Cap of dwTally1's low half, the strength a unit has lost, whether to fire or to its carrier's
// cut in ApplyCombatDamage.
constexpr int kMaxLossTally = 999;

// Decides weapon kind 0 (air) against kind 1 (every other domain, submarines included) throughout
// this file.
bool IsAirTarget(const UNITSTRUCT& u)
{
    return GetUnitDomain(u) == kDomainAir;
}

// The lowest set slot bit, or -1 for an empty mask; callers read a whole group's weapon type and
// shot count from this one slot. Mask 0b0110 gives 1.
int LowestSlot(uint32_t mask)
{
    for (int s = 0; s < kWeaponSlots; ++s) {
        if (mask & (1u << s)) return s;
    }
    return -1;
}

// Initiative of a weapon against a target kind (0 air, 1 surface).
int Initiative(const WEAPONSTRUCT& w, int kind, bool afterMoving)
{
    // nInitiative holds four values per weapon, at kind * 2, plus 1 after the unit has moved: the
    // surface value after moving is index 3.
    return w.nInitiative[kind * 2 + (afterMoving ? 1 : 0)];
}

// The cell under a unit's outermost carrier, else its own copy.
MAPCELL UnitCell(const UNITSTRUCT& unit)
{
    return unit.dwHexCell;
}

HEXINDEX MapHexOf(const GAMEDATASTRUCT& game, const UNITSTRUCT& unit)
{
    // A carried unit whose carrier gives no map hex keeps the negative result rather than its own
    // stale nHex; only an uncarried unit falls back to nHex.
    HEXINDEX h = GetUnitMapHex(game, unit);
    if (h < 0 && !(unit.dwFlag & kUnitCarried)) h = unit.nHex;
    return h;
}

int Distance(const GAMEDATASTRUCT& game, const UNITSTRUCT& a, const UNITSTRUCT& b)
{
    HEXINDEX ha = MapHexOf(game, a);
    HEXINDEX hb = MapHexOf(game, b);
    // Two units in one hex, or either off the map, count as adjacent, so the adjacent-range rules
    // apply to them and no distance is ever 0.
    if (!IsMapHex(ha) || !IsMapHex(hb)) return 1;
    return std::max(1, GetHexDistance(ha, hb));
}

// Rounds up for a non-negative a and positive b: CeilDiv(7, 2) is 4.
int CeilDiv(int a, int b)
{
    return (a + b - 1) / b;
}

int StrengthUnitsAt(const UNITSTRUCT& unit, int strength)
{
    // The strength units the unit would have at the given strength, read from a copy so the unit
    // itself is untouched; at least 1, so callers may divide by it.
    UNITSTRUCT copy = unit;
    copy.nStrength = strength;
    return std::max(1, GetStrengthUnits(copy, 0));
}

}  // namespace

// --- result list -----------------------------------------------------------------------------

void CombatHitList::Append(UNITSTRUCT* unit, int damage, uint32_t hit)
{
    // Keep one place for the run's end mark.
    if (m_pos + 1 >= m_buf.size()) return;
    // An entry dropped here is still counted in the units' tallies, since FireAtUnit tallies
    // before it appends.
    m_buf[m_pos++] = {unit, damage, hit};
}

void CombatHitList::EndRun()
{
    // With no buffer nothing is marked; otherwise every run ends with {nullptr, -1, 0}, the mark
    // SumLoss, ApplyCombatDamage, AddCombatExperience and RunCombatExchange split on.
    if (m_buf.empty()) return;
    // Reached only when an earlier EndRun took the last place (Append never does); the new mark
    // then replaces that one, so the list never runs past its buffer.
    if (m_pos >= m_buf.size()) m_pos = m_buf.size() - 1;
    m_buf[m_pos++] = {nullptr, -1, 0};
}

void CombatHexList::Append(HEXINDEX hex)
{
    // As for hits: one place always stays free for the run's end mark.
    if (m_pos + 1 >= m_buf.size()) return;
    m_buf[m_pos++] = hex;
}

void CombatHexList::EndRun()
{
    if (m_buf.empty()) return;
    if (m_pos >= m_buf.size()) m_pos = m_buf.size() - 1;
    // -1 ends a run of hexes; RunCombatExchange splits the list at the first negative value and
    // the scene's direction masks read it run by run.
    m_buf[m_pos++] = -1;
}

// --- small values --------------------------------------------------------------------------

int GetAirTargetEvasion(const UNITSTRUCT& shooter, const UNITSTRUCT& target)
{
    // Only a surface shooter firing at an aircraft faces evasion: twice the target type's height
    // less 10, not below 0. Height 8 gives 6, height 5 or lower gives 0. ScatterImpacts subtracts
    // it from the hit chance.
    if (IsAirTarget(shooter) || !IsAirTarget(target)) return 0;
    const ARMSSTRUCT* a = UnitArms(target);
    return a ? std::max(0, 2 * a->nHeight - 10) : 0;
}

int GetUnitTerrainHeight(const UNITSTRUCT& unit)
{
    // Aircraft stand at no terrain height; for other units the height of the terrain in their cell
    // counts, 0 when the terrain has no record.
    if (IsAirDomainUnit(unit)) return 0;
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(UnitCell(unit)));
    return t ? t->nHeight : 0;
}

int GetHeightPenalty(const UNITSTRUCT& unit, const UNITSTRUCT& other, bool enabled,
                     const GAMEDATASTRUCT& game)
{
    // At most one point of initiative lost, and only at distance 1 and when enabled. For an
    // aircraft its type's height counts, for anything else the terrain's; only a strictly higher
    // other unit costs the point.
    if (!enabled || Distance(game, unit, other) != 1) return 0;
    auto height = [](const UNITSTRUCT& u) {
        const ARMSSTRUCT* a = UnitArms(u);
        if (a && IsAirDomainArms(*a)) return a->nHeight;
        return GetUnitTerrainHeight(u);
    };
    return height(other) > height(unit) ? -1 : 0;
}

int GetWeaponTypeOfMask(const UNITSTRUCT& unit, uint32_t mask)
{
    // A group's weapon type is that of its lowest slot; 0 when that slot has no weapon.
    const WEAPONSTRUCT* w = UnitWeapon(unit, LowestSlot(mask));
    return w ? w->byType : 0;
}

int GetWeaponShotCount(const UNITSTRUCT& shooter, uint32_t mask, bool targetIsAir)
{
    const ARMSSTRUCT* a = UnitArms(shooter);
    const WEAPONSTRUCT* w = UnitWeapon(shooter, LowestSlot(mask));
    if (!a || !w) return 0;
    int n = 0;
    // Types counted in pieces fire in proportion to their remaining share of full strength, in
    // tenths, with half a shot added below full strength so the count rounds up. Pieces 4,
    // strength 7 of 10: 28 tenths, 33 with the half, 3 shots; at strength 10 it is 40 tenths, 4
    // shots. Never fewer than 1.
    if (CountedInPieces(*a)) {
        n = shooter.nStrength * w->nPieces * 10 / std::max(1, a->nStrengthMax);
        if (shooter.nStrength < a->nStrengthMax) n += 5;
        n = std::max(1, n / 10);
    } else {
        // Other types fire one shot per point of strength.
        n = shooter.nStrength;
    }
    // A double weapon fires twice against anything but an aircraft.
    return (IsDoubleWeapon(*w) && !targetIsAir) ? 2 * n : n;
}

uint32_t PackWeaponValue(const UNITSTRUCT& shooter, int slot, int value, bool targetIsAir, bool pieces,
                         int shotCount)
{
    const ARMSSTRUCT* a = UnitArms(shooter);
    const WEAPONSTRUCT* w = UnitWeapon(shooter, slot);
    if (!a || !w) return 0;
    // kNoShotCount means the weapon's own piece count; a caller may pass the count of shots that
    // actually landed instead.
    int count = shotCount != kNoShotCount ? shotCount : w->nPieces;
    // With pieces the value stays per piece, since each piece is rolled apart; without, it is
    // multiplied by the count so a whole group can be summed as one weapon.
    int v = pieces ? value : value * count;
    int shots = 1;
    // Unlike GetWeaponShotCount, half a shot is always added here, even at full strength: pieces 4
    // at strength 10 of 10 gives (400 / 10 + 5) / 10 = 4.
    if (CountedInPieces(*a)) {
        shots = std::max(1, (shooter.nStrength * w->nPieces * 10 / std::max(1, a->nStrengthMax) + 5) / 10);
    } else if (pieces) {
        shots = w->nPieces;
    }
    // The value is kept to the low 16 bits and the shots to bits 16 to 23; the flags sit above
    // them, where GetGroupValue and CalcCombatDamage read them.
    uint32_t packed = (static_cast<uint32_t>(v) & 0xFFFFu) | ((static_cast<uint32_t>(shots) & 0xFFu) << 16);
    if (w->byType == kWeaponTypeIgnoresCover) packed |= kPackIgnoresCover;
    if (IsDoubleWeapon(*w) && !targetIsAir) packed |= kPackDouble;
    return packed;
}

int GetHitPercent(const UNITSTRUCT& shooter, const UNITSTRUCT& target, uint32_t packed)
{
    const ARMSSTRUCT* sa = UnitArms(shooter);
    const ARMSSTRUCT* ta = UnitArms(target);
    if (!sa || !ta) return 0;
    // Experience counts the shooter's in full and the target's at half, in steps of ten: 50
    // against 40 gives (50 - 20) / 10 = 3.
    int e = (shooter.nExp - target.nExp / 2) / 10;
    int base = std::max(1, e + PackedValue(packed)) * 10;
    // The target type's defence percent, against aircraft shooters or against surface ones, takes
    // its share off. With value 20 and the 3 above, the base is 230 tenths; a defence of 30 leaves
    // 161.
    base = base * (100 - (IsAirDomainArms(*sa) ? ta->nDefenceAir : ta->nDefenceSurface)) / 100;
    if (!IsAirTarget(target) && !(packed & kPackIgnoresCover)) {
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(target.dwHexCell));
        // Terrain cover reduces fire only on surface targets and not for weapons that ignore
        // cover: a cover of 20 takes 161 to 128.
        base = base * (100 - (t ? t->nCover : 0)) / 100;
    }
    // Tenths rounded to the nearest whole percent, then capped: 128 gives 13.
    return std::min(kMaxHitPercent, (base + 5) / 10);
}

int GetInitiativeValue(const UNITSTRUCT& unit, uint32_t mask, bool targetIsAir, bool afterMoving)
{
    // Only the low eight slot bits count. The group's initiative is that of its slowest weapon
    // less the unit's weapon load against that kind; any slot left at 1 or below ends the search
    // at once with 1, the floor.
    if ((mask & 0xFFu) == 0) return 0;
    int load = SumUnitWeaponValue(unit, targetIsAir ? 0 : 1, -1);
    int kind = targetIsAir ? 0 : 1;
    int best = 0x7FFFFFFF;
    for (int s = 0; s < kWeaponSlots; ++s) {
        if (!(mask & (1u << s))) continue;
        const WEAPONSTRUCT* w = UnitWeapon(unit, s);
        int v = (w ? Initiative(*w, kind, afterMoving) : 0) - load;
        if (v < 1) return 1;
        best = std::min(best, v);
    }
    return best == 0x7FFFFFFF ? 0 : best;
}

// --- reach -------------------------------------------------------------------------------------

ReachVector GetSlotReach(const UNITSTRUCT& shooter, int slot, const GAMEDATASTRUCT& game, bool afterMoving,
                         int usage, bool adjacentOnly)
{
    ReachVector r;
    const WEAPONSTRUCT* w = UnitWeapon(shooter, slot);
    if (!w) return r;
    // Returns an empty reach (all values and both ranges 0) for a slot without a weapon, for a
    // submerged unit's weapons other than torpedoes, for underwater weapons in a storm, and for
    // torpedoes fired from terrain that does not allow them.
    int cls = WeatherClass(GetWeatherEffect(game));
    bool submerged = (shooter.dwFlag & kUnitInWater) != 0;
    if (submerged && w->byType != kWeaponTypeTorpedo) return r;
    if (cls == kWeatherClassStorm && IsUnderwaterWeaponType(w->byType)) return r;
    if (w->byType == kWeaponTypeTorpedo) {
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(shooter.dwHexCell));
        if (!t || !AllowsTorpedoFire(*t)) return r;
    }
    // The shooter's terrain height lengthens every range of the slot; the value tables are
    // unaffected.
    const int height = GetUnitTerrainHeight(shooter);
    const bool attack = usage == 0;
    const int pattern = UsagePattern(*w);
    // A usage pattern names the one case the weapon may not fire in, attack or otherwise: 0 or 1
    // adjacent air, 2 or 3 longer air, 4 or 5 adjacent surface, 6 or 7 longer surface. Usage 0 is
    // an attack; any other usage takes the second of each pair.
    auto forbidden = [&](int forAttack, int otherwise) {
        return UsagePatternApplies(*w) && pattern == (attack ? forAttack : otherwise);
    };
    for (int kind = 0; kind < 2; ++kind) {
        int minRange = w->nRange[kind * 2];
        int maxRange = w->nRange[kind * 2 + 1];
        // A weapon with no initiative for this case (kind, moved or not) cannot fire in it at all.
        bool ready = Initiative(*w, kind, afterMoving) != 0;
        bool longer = maxRange > 1 && ready;
        bool adjacent = (minRange == 1 || adjacentOnly) && ready;
        if (kind == 0) {
            adjacent = adjacent && !forbidden(0, 1);
            longer = longer && !forbidden(2, 3);
        } else {
            adjacent = adjacent && !forbidden(4, 5);
            longer = longer && !forbidden(6, 7);
        }
        // Air fire fills domain 0 only, surface fire domains 1 to 4; each domain's adjacent value
        // goes to index d and its longer one to index 5 + d.
        int first = kind == 0 ? 0 : 1;
        int last = kind == 0 ? 0 : 4;
        for (int d = first; d <= last; ++d) {
            if (adjacent) r.value[static_cast<size_t>(d)] = w->nAttack[d];
            if (longer) r.value[static_cast<size_t>(5 + d)] = w->nAttack[d];
        }
        // A range is recorded only for a kind the slot can fire at; maximum range 3 on terrain of
        // height 1 gives 4.
        if (adjacent || longer) r.range[static_cast<size_t>(kind)] = maxRange + height;
    }
    return r;
}

void AdjustReachForWeather(ReachVector& reach, const ARMSSTRUCT& type, int weatherEffect)
{
    // The range entries are left as they are; only the values change, apart from a storm or
    // sandstorm clearing the whole reach.
    const int cls = WeatherClass(weatherEffect);
    const int light = WeatherLight(weatherEffect);
    if ((cls == kWeatherClassStorm && IsNavalDomainArms(type)) ||
        (cls == kWeatherClassSandstorm && IsGroundDomainArms(type))) {
        reach = ReachVector{};
        return;
    }
    const bool air = IsAirDomainArms(type);
    // Applies fn to the surface entries (true) or the air entries (false); called with the type's
    // own domain, it reaches fire between the air and everything below.
    auto each = [&](bool surface, auto fn) {
        for (int i = 0; i < 10; ++i) {
            // Indexes 0 and 5 are the air domain, adjacent and longer.
            bool isSurface = (i % 5) != 0;
            if (isSurface == surface)
                reach.value[static_cast<size_t>(i)] = fn(reach.value[static_cast<size_t>(i)]);
        }
    };
    // From cloud on up the weather classes stop all fire between aircraft and the surface, in both
    // directions.
    if (cls >= kWeatherClassCloud) each(air, [](int) { return 0; });
    // At twilight aircraft lose a third of their value on the surface, rounded down: 9 becomes 6.
    if (air && light == kTwilight) each(true, [](int v) { return v - v / 3; });
    if (light == kNight) {
        // At night aircraft keep a third of their surface value, rounded up, only when the type
        // can fight at night: 9 becomes 3; others lose it.
        if (air) each(true, [&](int v) { return IsNightCapable(type) ? (v + 2) / 3 : 0; });
        if (!IsNightCapable(type)) {
            // Every value of a type that cannot fight at night falls to a third, rounded up; a 0
            // stays 0.
            for (int& v : reach.value) v = (v + 2) / 3;
        }
    }
}

int FindUsableWeapons(const UNITSTRUCT& shooter, const UNITSTRUCT& target, const GAMEDATASTRUCT& game,
                      bool afterMoving, int usage, std::array<int, 8>& values, bool adjacentOnly)
{
    // Every slot starts at 0, so a slot passed over below leaves 0 and FindUsableWeapons returns 0
    // when no slot has a positive value.
    values.fill(0);
    const ARMSSTRUCT* a = UnitArms(shooter);
    int domain = GetUnitDomain(target);
    if (!a || domain < 0 || domain > kDomainSubmarine) return 0;
    // adjacentOnly reads the adjacent values whatever the true distance; FireAtUnit asks this way,
    // its range having been decided by the caller.
    int d = adjacentOnly ? 1 : Distance(game, shooter, target);
    int kind = domain == kDomainAir ? 0 : 1;
    int effect = GetWeatherEffect(game);
    int any = 0;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(shooter, s);
        if (!w || shooter.nAmmo[s] <= 0 || w->nAttack[domain] == 0) continue;
        ReachVector r = GetSlotReach(shooter, s, game, afterMoving, usage, adjacentOnly);
        AdjustReachForWeather(r, *a, effect);
        // Beyond the slot's weather-adjusted range for the target's kind the slot is passed; at
        // distance 1 range is not checked.
        if (d > 1 && d > r.range[static_cast<size_t>(kind)]) continue;
        // The adjacent value of the domain at distance 1, else the longer one: a ship at distance
        // 3 reads index 5 + its domain.
        int v = r.value[static_cast<size_t>(d > 1 ? 5 + domain : domain)];
        values[static_cast<size_t>(s)] = v;
        if (v > 0) any = 1;
    }
    return any;
}

// A quick test, without summing reach, of whether the shooter could fire at the target from an
// adjacent hex at all; note the target comes before the shooter.
int CanEngageAdjacent(const GAMEDATASTRUCT& game, const UNITSTRUCT& target, const UNITSTRUCT& shooter)
{
    const ARMSSTRUCT* sa = UnitArms(shooter);
    const ARMSSTRUCT* ta = UnitArms(target);
    if (!sa || !ta) return 0;
    const int effect = GetWeatherEffect(game);
    const int cls = WeatherClass(effect);
    const bool airShooter = IsAirDomainArms(*sa);
    const bool airTarget = IsAirTarget(target);
    const bool airOnGround = airShooter && !airTarget;
    // Cloud, rain and fog keep aircraft from the surface; storms also stop naval shooters,
    // sandstorms ground shooters.
    if ((cls == kWeatherClassCloud || cls == kWeatherClassRain || cls == kWeatherClassFog) && airOnGround)
        return 0;
    if (cls == kWeatherClassStorm && (IsNavalDomainArms(*sa) || airOnGround)) return 0;
    if (cls == kWeatherClassSandstorm && (IsGroundDomainArms(*sa) || airOnGround)) return 0;
    if (WeatherLight(effect) == kNight && airOnGround && !IsNightCapable(*sa)) return 0;
    // Only an aircraft flying at least as high as the target may engage an aircraft.
    if (airTarget && (!airShooter || sa->nHeight < ta->nHeight)) return 0;
    int domain = GetUnitDomain(target);
    int kind = airTarget ? 0 : 1;
    bool submerged = (shooter.dwFlag & kUnitInWater) != 0;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(shooter, s);
        if (!w || shooter.nAmmo[s] <= 0 || domain < 0 || w->nAttack[domain] <= 0) continue;
        if (submerged && w->byType != kWeaponTypeTorpedo) continue;
        if (cls == kWeatherClassStorm && IsUnderwaterWeaponType(w->byType)) continue;
        // Either end of the kind's range at 1 lets the slot fire at an adjacent hex.
        if (w->nRange[kind * 2] == 1 || w->nRange[kind * 2 + 1] == 1) return 1;
    }
    return 0;
}

void ListVisibleEnemies(int country, GAMEDATASTRUCT& game, VisibleEnemies& out)
{
    out.country = country;
    out.count = 0;
    if (country < 0 || country >= kCountryCount) return;
    const COUNTRYSTRUCT& own = game.Country[country];
    const int side = own.nSide;
    const bool fog = (own.dwFlag & kCountryFog) != 0;
    for (COUNTRYSTRUCT& c : game.Country) {
        // Enemies are the present countries of the opposite side, side xor 1; units carried or off
        // the map are left out, and under fog so are those hidden from the own side.
        if (!(c.dwFlag & kCountryPresent) || c.nSide != (side ^ 1)) continue;
        for (UNITSTRUCT& t : c.Unit) {
            if (!InUse(t) || (t.dwFlag & kUnitCarried) || !IsMapHex(t.nHex)) continue;
            if (fog && (t.dwFlag & HiddenFromSideBit(side))) continue;
            out.units[static_cast<size_t>(out.count++)] = &t;
        }
    }
    // Counted by row, then placed in list order.
    out.rowStart.fill(0);
    // A counting sort by row: first each row's count is kept one place further on, then summed, so
    // rowStart[r] is where row r starts in byRow and rowStart[r + 1] where it ends.
    for (int i = 0; i < out.count; ++i)
        ++out.rowStart[static_cast<size_t>(HexRow(out.units[static_cast<size_t>(i)]->nHex)) + 1];
    for (size_t r = 1; r < out.rowStart.size(); ++r)
        out.rowStart[r] = static_cast<uint16_t>(out.rowStart[r] + out.rowStart[r - 1]);
    std::array<uint16_t, kMapSize> next;
    std::copy(out.rowStart.begin(), out.rowStart.end() - 1, next.begin());
    // Places each unit's index in its row's part of byRow, in list order. Units 0, 1, 2 on rows 2,
    // 0, 2 give rowStart 0, 1, 1, 3 and byRow 1, 0, 2.
    for (int i = 0; i < out.count; ++i)
        out.byRow[next[static_cast<size_t>(HexRow(out.units[static_cast<size_t>(i)]->nHex))]++] =
            static_cast<uint16_t>(i);
}

TargetReach GetTargetReach(const UNITSTRUCT& unit, const GAMEDATASTRUCT& game, bool afterMoving,
                           bool adjacentOnly)
{
    TargetReach r;
    const ARMSSTRUCT* a = UnitArms(unit);
    // A unit without a type or a country stays unarmed, and AnyTargetFrom then finds nothing for
    // it.
    if (!a || !UnitCountry(game, unit)) return r;
    r.armed = true;
    r.adjacentOnly = adjacentOnly;
    // longest is the quick bound: each loaded slot's longer maximum range of the two kinds, plus
    // the terrain height, before readiness, usage patterns or weather are looked at, so it never
    // falls short of the summed range.
    if (!adjacentOnly) {
        const int height = GetUnitTerrainHeight(unit);
        for (int s = 0; s < kWeaponSlots; ++s) {
            const WEAPONSTRUCT* w = unit.nAmmo[s] > 0 ? UnitWeapon(unit, s) : nullptr;
            if (w) r.longest = std::max(r.longest, std::max(w->nRange[1], w->nRange[3]) + height);
        }
    }
    // The summed reach is left for SumTargetReach, which computes it on first need.
    r.afterMoving = afterMoving;
    return r;
}

namespace {

// The summed reach of the loaded slots, adjusted for the weather, once the
// quick test has let a hex through.
void SumTargetReach(const UNITSTRUCT& unit, const GAMEDATASTRUCT& game, TargetReach& r)
{
    // The sum is worked out once per TargetReach, however many hexes the same reach is tested
    // from.
    if (r.sumDone) return;
    r.sumDone = true;
    ReachVector& sum = r.sum;
    for (int s = 0; s < kWeaponSlots; ++s) {
        if (unit.nAmmo[s] <= 0) continue;
        // Weapon values of all loaded slots add up; each kind's range is the longest among them.
        ReachVector v = GetSlotReach(unit, s, game, r.afterMoving, 1, r.adjacentOnly);
        for (size_t i = 0; i < sum.value.size(); ++i) sum.value[i] += v.value[i];
        for (size_t k = 0; k < 2; ++k) sum.range[k] = std::max(sum.range[k], v.range[k]);
    }
    // Callers come here only with the unit's type checked (armed, or UnitArms tested), so the
    // record exists.
    AdjustReachForWeather(sum, *UnitArms(unit), GetWeatherEffect(game));
    // Past the longer of the two ranges nothing is hit, whatever the
    // target's domain: such targets are passed before their type is read.
    r.farthest = r.adjacentOnly ? 1 : std::max({1, sum.range[0], sum.range[1]});
}

// Calls take(t) for each target in reach from the hex, in the order listed,
// until it returns false.
template <class Take>
void ForEachTargetFrom(const UNITSTRUCT& unit, const GAMEDATASTRUCT& game, HEXINDEX from, TargetReach& reach,
                       const VisibleEnemies& list, Take take)
{
    // The reach, terrain height included, is the one computed for the unit where it stands; only
    // the distances are measured from the given hex.
    const int fromRow = HexRow(from);
    // The units on the rows within reach: none within the longest range
    // any weapon has from this hex (its height added, as GetSlotReach adds
    // it), and the weapons are not looked at.
    const auto anyWithin = [&](int rows) {
        // The units on rows fromRow - rows to fromRow + rows, clipped to the map, are
        // rowStart[last + 1] - rowStart[first]: from row 5 with 2 rows, rowStart[8] - rowStart[3].
        const int firstRow = std::max(0, fromRow - rows), lastRow = std::min(kMapSize - 1, fromRow + rows);
        return list.rowStart[static_cast<size_t>(lastRow) + 1] > list.rowStart[static_cast<size_t>(firstRow)];
    };
    // The cheap bound comes first, so the summed reach is never built for a hex with no enemy in
    // range of any weapon.
    if (!anyWithin(reach.longest)) return;
    SumTargetReach(unit, game, reach);
    const ReachVector& sum = reach.sum;
    const int farthest = reach.farthest;
    const auto hits = [&](const UNITSTRUCT& t) {
        // A hex is at least as far as its row: most targets are passed on
        // that alone.
        const int rows = HexRow(t.nHex) - fromRow;
        // A target more rows away than the farthest reach cannot be within it.
        if (rows > farthest || -rows > farthest) return false;
        const int d = GetHexDistance(from, t.nHex);
        if (d > farthest) return false;
        int domain = GetUnitDomain(t);
        if (domain < 0) return false;
        // An adjacent target needs an adjacent value for its domain; a farther one needs the range
        // of its kind and a longer value, and never counts when only adjacent targets are asked
        // for.
        if (d <= 1) return sum.value[static_cast<size_t>(domain)] > 0;
        return !reach.adjacentOnly && d <= sum.range[domain == kDomainAir ? 0 : 1] &&
               sum.value[static_cast<size_t>(5 + domain)] > 0;
    };
    // Only the units on the rows within reach, in the order listed.
    std::array<uint64_t, (kCountryCount * kUnitSlots + 63) / 64> near{};
    const int firstRow = std::max(0, fromRow - farthest),
              lastRow = std::min(kMapSize - 1, fromRow + farthest);
    // Marks each unit within the row band by its index in the list, so the loop below visits them
    // in list order rather than row order.
    for (int i = list.rowStart[static_cast<size_t>(firstRow)];
         i < list.rowStart[static_cast<size_t>(lastRow) + 1]; ++i) {
        const uint16_t at = list.byRow[static_cast<size_t>(i)];
        near[at / 64u] |= uint64_t{1} << (at % 64u);
    }
    for (size_t w = 0; w < near.size(); ++w) {
        // Each pass clears the lowest set bit; countr_zero gives its place, and with the word's
        // number the unit's index in list.units.
        for (uint64_t bits = near[w]; bits != 0; bits &= bits - 1) {
            UNITSTRUCT& t = *list.units[w * 64 + static_cast<size_t>(std::countr_zero(bits))];
            if (hits(t) && !take(t)) return;
        }
    }
}

}  // namespace

bool AnyTargetFrom(const UNITSTRUCT& unit, const GAMEDATASTRUCT& game, HEXINDEX from, TargetReach& reach,
                   const VisibleEnemies& enemies)
{
    // Stops at the first target found: take returns false.
    if (!reach.armed || !IsMapHex(from)) return false;
    bool any = false;
    ForEachTargetFrom(unit, game, from, reach, enemies, [&](UNITSTRUCT&) {
        any = true;
        return false;
    });
    return any;
}

int ListTargetsInRange(const UNITSTRUCT& unit, GAMEDATASTRUCT& game, bool afterMoving, bool adjacentOnly,
                       std::span<UNITSTRUCT*> out, const VisibleEnemies* enemies)
{
    size_t n = 0;
    const COUNTRYSTRUCT* own = UnitCountry(game, unit);
    HEXINDEX from = MapHexOf(game, unit);
    if (UnitArms(unit) && own && IsMapHex(from)) {
        const int country = static_cast<int>(own - game.Country);
        VisibleEnemies seen;
        const VisibleEnemies* list = enemies;
        // A list given for another country is not used; the own country's enemies are listed
        // afresh.
        if (list == nullptr || list->country != country) {
            ListVisibleEnemies(country, game, seen);
            list = &seen;
        }
        TargetReach reach = GetTargetReach(unit, game, afterMoving, adjacentOnly);
        ForEachTargetFrom(unit, game, from, reach, *list, [&](UNITSTRUCT& t) {
            // Stores at most out.size() - 1 targets but counts every one, so the result may exceed
            // what was stored.
            if (n + 1 < out.size()) out[n] = &t;
            ++n;
            return true;
        });
    }
    // The list always ends with nullptr when out has any room: with two places one target and the
    // end fit.
    if (!out.empty()) out[std::min(n, out.size() - 1)] = nullptr;
    return static_cast<int>(n);
}

int CanAttackTarget(const UNITSTRUCT& unit, GAMEDATASTRUCT& game)
{
    // A unit that has just unloaded may not attack; the flag is checked before any target is
    // looked for.
    if (unit.dwFlag & kUnitNoAttackAfterUnload) return 0;
    std::array<UNITSTRUCT*, 2> one{};
    // Adjacent targets only, with the after-moving initiative once the unit has moved; any count
    // above 0 is a yes.
    return ListTargetsInRange(unit, game, (unit.dwFlag & kUnitMoved) != 0, true, one) > 0 ? 1 : 0;
}

int CanAmbush(const GAMEDATASTRUCT& game, const UNITSTRUCT& target, const UNITSTRUCT& shooter)
{
    // Both the quick adjacent test and the summed adjacent reach before moving, weather applied,
    // must allow the target's domain.
    if (!CanEngageAdjacent(game, target, shooter)) return 0;
    const ARMSSTRUCT* a = UnitArms(shooter);
    int domain = GetUnitDomain(target);
    if (!a || domain < 0) return 0;
    ReachVector sum;
    for (int s = 0; s < kWeaponSlots; ++s) {
        if (shooter.nAmmo[s] <= 0) continue;
        ReachVector r = GetSlotReach(shooter, s, game, false, 1, true);
        for (size_t i = 0; i < sum.value.size(); ++i) sum.value[i] += r.value[i];
    }
    AdjustReachForWeather(sum, *a, GetWeatherEffect(game));
    return sum.value[static_cast<size_t>(domain)] > 0 ? 1 : 0;
}

// --- damage ----------------------------------------------------------------------------------------

uint32_t GetGroupValue(UNITSTRUCT& shooter, const UNITSTRUCT& target, uint32_t mask,
                       const std::array<int, 8>& values, uint32_t* usedSlots, bool secondPass, bool raw)
{
    const bool air = IsAirTarget(target);
    int sum = 0;
    uint32_t flags = 0;
    for (int s = 0; s < kWeaponSlots; ++s) {
        const uint32_t bit = 1u << s;
        if (!(mask & bit)) continue;
        // The first use of a slot in this side's fire spends one round, even when the slot has no
        // value against this target; usedSlots of nullptr spends nothing.
        if (usedSlots && !(*usedSlots & bit)) {
            if (shooter.nAmmo[s] > 0) --shooter.nAmmo[s];
            *usedSlots |= bit;
        }
        int v = values[static_cast<size_t>(s)];
        if (v <= 0) continue;
        uint32_t packed = PackWeaponValue(shooter, s, v, air, false);
        // The second pass counts the double weapons alone, for their second volley.
        if (secondPass && !(packed & kPackDouble)) continue;
        sum += PackedValue(packed);
        flags |= packed & 0xFFFF0000u;
    }
    // Only the cover and double flags survive; the shot counts of the single weapons mean nothing
    // for the sum.
    flags &= kPackIgnoresCover | kPackDouble;
    if (raw) return flags | (static_cast<uint32_t>(sum) & 0xFFFFu);
    // The combined value goes through the hit percentage like one weapon.
    uint32_t combined = flags | (static_cast<uint32_t>(sum) & 0xFFFFu);
    // The low half becomes the group's hit percent, the flags kept above it: a double weapon
    // anywhere in the group marks the whole group.
    return flags | static_cast<uint32_t>(GetHitPercent(shooter, target, combined));
}

int GetBestWeaponDamage(const UNITSTRUCT& shooter, const UNITSTRUCT& target, uint32_t mask,
                        const std::array<int, 8>& values)
{
    const ARMSSTRUCT* a = UnitArms(shooter);
    if (!a) return 0;
    const bool air = IsAirTarget(target);
    // Pieces fire apart, so the best single slot's hit percent rates the group; other types are
    // rated by the group's combined percent.
    if (CountedInPieces(*a)) {
        int best = 0;
        for (int s = 0; s < kWeaponSlots; ++s) {
            int v = values[static_cast<size_t>(s)];
            if (!(mask & (1u << s)) || v <= 0) continue;
            best = std::max(best, GetHitPercent(shooter, target, PackWeaponValue(shooter, s, v, air, true)));
        }
        return best;
    }
    UNITSTRUCT copy = shooter;  // the first pass, consuming nothing
    return static_cast<int>(GetGroupValue(copy, target, mask, values, nullptr, false, false) & 0xFFFFu);
}

int CalcCombatDamage(const UNITSTRUCT& shooter, const UNITSTRUCT& target, uint32_t mask,
                     const std::array<int, 8>& values, RuleDraws* draws, bool noCap)
{
    const ARMSSTRUCT* a = UnitArms(shooter);
    if (!a) return 0;
    const bool air = IsAirTarget(target);
    int damage = 0;
    // Damage is kept in tenths of strength: each hit adds 100 to sum, which divided by 10 is 10,
    // one point of strength.
    if (CountedInPieces(*a)) {
        int sum = 0;
        int allShots = 0;
        for (int s = 0; s < kWeaponSlots; ++s) {
            int v = values[static_cast<size_t>(s)];
            if (!(mask & (1u << s)) || v <= 0) continue;
            uint32_t packed = PackWeaponValue(shooter, s, v, air, true);
            int p = GetHitPercent(shooter, target, packed);
            int n = PackedShots(packed) * ((packed & kPackDouble) ? 2 : 1);
            allShots += n;
            if (draws) {
                // With draws, half the shots rounded up are rolled and the rest counted at their
                // expected value: 5 shots at 40 percent roll 3 and add 2 * 40.
                for (int k = 0; k < (n + 1) / 2; ++k) {
                    if (draws->Rand() % 100 < p) sum += 100;
                }
                sum += (n / 2) * p;
            } else {
                // Without draws the expectation alone: 5 shots at 40 percent sum 200, which is 20
                // tenths, two points of strength.
                sum += n * p;
            }
        }
        damage = sum / 10;
        // No more than 10 per shot fired, unless noCap.
        if (!noCap) damage = std::min(damage, 10 * allShots);
    } else {
        UNITSTRUCT copy = shooter;
        uint32_t first = GetGroupValue(copy, target, mask, values, nullptr, false, false);
        int p = static_cast<int>(first & 0xFFFFu);
        // A double weapon's second volley adds its own percent to the first.
        if (first & kPackDouble)
            p += static_cast<int>(GetGroupValue(copy, target, mask, values, nullptr, true, false) & 0xFFFFu);
        int n = shooter.nStrength;
        if (draws) {
            for (int k = 0; k < (n + 1) / 2; ++k) {
                if (draws->Rand() % 100 < p) damage += 10;
            }
            damage += (n / 2) * p / 10;
        } else {
            // One shot per point of strength at percent p: strength 6 at 30 percent expects 18
            // tenths.
            damage = n * p / 10;
        }
        damage = std::min(damage, 10 * GetWeaponShotCount(shooter, mask, air));
    }
    // Never more than the target's whole strength, in tenths, unless noCap.
    if (!noCap) damage = std::min(damage, 10 * target.nStrength);
    return damage;
}

int GetHitChance(const GAMEDATASTRUCT& game, const UNITSTRUCT& shooter, HEXINDEX targetHex, int targetExp,
                 int slot, bool targetIsAir)
{
    const WEAPONSTRUCT* w = UnitWeapon(shooter, slot);
    const ARMSSTRUCT* a = UnitArms(shooter);
    if (!w || !a) return 1;
    HEXINDEX from = MapHexOf(game, shooter);
    // A shooter or target off the map counts as adjacent.
    int d = (IsMapHex(from) && IsMapHex(targetHex)) ? GetHexDistance(from, targetHex) : 1;
    // Distance 2 is neutral; each hex closer adds 5 and each farther takes 5. Accuracy 60,
    // experience 30 against 20 and distance 3 give 60 + 2 - 5 = 57.
    int v = w->nAccuracy + (shooter.nExp - targetExp / 2) / 10 - 5 * (d - 2);
    const int effect = GetWeatherEffect(game);
    const int cls = WeatherClass(effect);
    const int light = WeatherLight(effect);
    if (cls == kWeatherClassStorm || cls == kWeatherClassSandstorm) v -= 20;
    // Darkness reduces only a positive chance; a chance already at or below 0 ends at 1 by the
    // clamp.
    if (light != kDay && v >= 1) {
        if (IsAirDomainArms(*a) && !targetIsAir) {
            // Aircraft against the surface keep half at twilight and a quarter at night, rounded
            // up, whatever their night ability; 57 gives 29 or 15.
            v = light == kTwilight ? (v + 1) / 2 : (v + 3) / 4;
            return std::clamp(v, 1, 100);
        }
        // Other fire loses half at night unless the type can fight at night: 57 gives 29.
        if (light == kNight && !IsNightCapable(*a)) v = (v + 1) / 2;
    }
    return std::clamp(v, 1, 100);
}

int ChooseWeaponGroup(const UNITSTRUCT& shooter, const UNITSTRUCT& target, const std::array<int, 8>& values,
                      const GAMEDATASTRUCT& game, const WeaponChoice& how)
{
    if (!how.isCpu) {
        // A human country's mode 3 returns -1, for ChooseReturnFire to ask the player, and mode 4
        // returns 0, no answer; a computer country's modes 3 and 4 choose by damage.
        if (how.counterMode == 3) return -1;
        if (how.counterMode == 4) return 0;
    }
    std::array<uint32_t, 8> groups{};
    for (int s = 0; s < kWeaponSlots; ++s) {
        const WEAPONSTRUCT* w = UnitWeapon(shooter, s);
        if (!w || values[static_cast<size_t>(s)] <= 0) continue;
        // Slots with a positive value are grouped by the low three bits of their weapon's group
        // number, so up to eight groups are compared.
        groups[w->byGroup & 7u] |= 1u << s;
    }
    const bool air = IsAirTarget(target);
    // With startAtZero a human's group must expect more than 0 damage to be chosen; otherwise any
    // group beats the start of -1.
    const int start = (how.startAtZero && !how.isCpu) ? 0 : -1;
    int bestDamage = start;
    int bestOrder = 0;
    bool strong = false;
    // Mode 0's strong groups are those expected to deal twice the target's strength, in tenths: a
    // strength-5 target needs 100.
    const int threshold = target.nStrength * 20;
    uint32_t chosen = 0;
    for (uint32_t mask : groups) {
        if (!mask) continue;
        int order = GetInitiativeValue(shooter, mask, air, how.afterMoving) +
                    (how.heightRule ? GetHeightPenalty(shooter, target, true, game) : 0);
        int damage = CalcCombatDamage(shooter, target, mask, values, nullptr, how.noCap);
        bool take = false;
        if (how.counterMode == 0) {
            // Once a strong group is found, only a strong group of strictly higher initiative
            // replaces it; until then the highest damage wins.
            if (order > bestOrder && damage >= threshold) {
                take = true;
                strong = true;
            } else if (!strong && damage > bestDamage) {
                take = true;
            }
        } else if (how.counterMode == 2) {
            // Mode 2 takes the group of highest initiative that deals any damage at all.
            take = order > bestOrder && damage > start;
        } else {
            take = damage > bestDamage;
        }
        if (take) {
            chosen = mask;
            bestDamage = damage;
            bestOrder = order;
        }
    }
    // 0 when no group qualifies; groups tied on the measure keep the first found.
    return static_cast<int>(chosen);
}

int ChooseCounterWeapons(const GAMEDATASTRUCT& game, const UNITSTRUCT& shooter, const UNITSTRUCT& target)
{
    const COUNTRYSTRUCT* c = UnitCountry(game, shooter);
    if (!c) return 0;
    std::array<int, 8> values{};
    // An answer only with weapons that reach the attacker where it stands.
    if (!FindUsableWeapons(shooter, target, game, false, 1, values, false)) return 0;
    WeaponChoice how;
    how.isCpu = IsCpuCountry(*c);
    // The country's counter mode applies to a computer country too, though modes 3 and 4 are
    // ignored for it.
    how.counterMode = static_cast<int>(c->dwFlag & kCountryCounterModeMask);
    return ChooseWeaponGroup(shooter, target, values, game, how);
}

void AddCombatTallies(UNITSTRUCT& shooter, UNITSTRUCT& target, int hits)
{
    // Nothing is counted for a shot without hits.
    if (hits <= 0) return;
    const ARMSSTRUCT* ta = UnitArms(target);
    if (ta) {
        if (IsAirDomainArms(*ta)) {
            shooter.dwTally0 =
                (static_cast<uint32_t>(std::min(kMaxTally, HighHalf(shooter.dwTally0) + hits)) << 16) |
                (shooter.dwTally0 & 0xFFFFu);
        } else if (IsGroundDomainArms(*ta)) {
            shooter.dwTally0 = (shooter.dwTally0 & 0xFFFF0000u) |
                               static_cast<uint32_t>(std::min(kMaxTally, LowHalf(shooter.dwTally0) + hits));
        } else if (hits >= target.nStrength) {
            shooter.dwTally1 =
                (static_cast<uint32_t>(std::min(kMaxShipTally, HighHalf(shooter.dwTally1) + 1)) << 16) |
                (shooter.dwTally1 & 0xFFFFu);
        }
    }
    // The target's losses add to its own tally whatever its type, even with no type record.
    target.dwTally1 = (target.dwTally1 & 0xFFFF0000u) |
                      static_cast<uint32_t>(std::min(kMaxLossTally, LowHalf(target.dwTally1) + hits));
}

int FireAtUnit(UNITSTRUCT& shooter, UNITSTRUCT& target, uint32_t mask, const GAMEDATASTRUCT& game,
               bool afterMoving, int usage, CombatHitList& results, uint32_t* usedSlots, uint32_t* totals,
               const std::array<int, 8>* shotCounts, RuleDraws& draws)
{
    const ARMSSTRUCT* a = UnitArms(shooter);
    if (!a || !InUse(shooter)) return 0;
    std::array<int, 8> values{};
    // Values at distance 1: the range was decided before this call, and a scattered hit on a
    // neighbour hex is resolved as if adjacent.
    FindUsableWeapons(shooter, target, game, afterMoving, usage, values, true);
    const bool air = IsAirTarget(target);
    int hits = 0;
    int shots = 0;
    int best = 0;
    // Pieces are rolled slot by slot, every shot drawn, unlike the half-expected estimate of
    // CalcCombatDamage.
    if (CountedInPieces(*a)) {
        for (int s = 0; s < kWeaponSlots; ++s) {
            const uint32_t bit = 1u << s;
            if (!(mask & bit)) continue;
            if (usedSlots && !(*usedSlots & bit)) {
                if (shooter.nAmmo[s] > 0) --shooter.nAmmo[s];
                *usedSlots |= bit;
            }
            int v = values[static_cast<size_t>(s)];
            if (v <= 0) continue;
            uint32_t packed = PackWeaponValue(shooter, s, v, air, true);
            int p = GetHitPercent(shooter, target, packed);
            best = std::max(best, p);
            // shotCounts, when given, holds how many of each slot's shots landed on this hex.
            int n = shotCounts ? (*shotCounts)[static_cast<size_t>(s)] : PackedShots(packed);
            if (packed & kPackDouble) n *= 2;
            for (int k = 0; k < n; ++k) {
                if (draws.Rand() % 100 < p) ++hits;
            }
            shots += n;
        }
    } else {
        // Scattered shots reach a unit only from the slots that landed there.
        uint32_t fired = mask;
        if (shotCounts) {
            fired = 0;
            for (int s = 0; s < kWeaponSlots; ++s) {
                if ((*shotCounts)[static_cast<size_t>(s)] > 0) fired |= mask & (1u << s);
            }
        }
        uint32_t first = GetGroupValue(shooter, target, fired, values, usedSlots, false, false);
        int p = static_cast<int>(first & 0xFFFFu);
        best = p;
        // One roll per point of strength at the group's percent, per volley; a second volley for a
        // double group.
        int n = fired ? std::max(0, shooter.nStrength) : 0;
        for (int k = 0; k < n; ++k) {
            if (draws.Rand() % 100 < p) ++hits;
        }
        shots += n;
        if (fired && (first & kPackDouble)) {
            int p2 = static_cast<int>(GetGroupValue(shooter, target, fired, values, nullptr, true, false) &
                                      0xFFFFu);
            for (int k = 0; k < n; ++k) {
                if (draws.Rand() % 100 < p2) ++hits;
            }
            shots += n;
        }
    }
    const int rolled = hits;
    // rolled keeps the uncapped hits for the totals word; the entry and tallies take no more than
    // the target's strength.
    hits = std::min(hits, std::max(0, target.nStrength));
    AddCombatTallies(shooter, target, hits);
    if (totals) {
        // The shots add into the low half without carrying into the high half; the uncapped hits
        // add into the high half.
        uint32_t low = (*totals & 0xFFFFu) + static_cast<uint32_t>(shots);
        *totals = (*totals & 0xFFFF0000u) + (low & 0xFFFFu) + static_cast<uint32_t>(rolled) * 0x10000u;
    }
    // dwHit carries the shots in the high half and the best hit percent in the low, which
    // AddCombatExperience reads for the experience of being shot at.
    results.Append(&target, hits,
                   (static_cast<uint32_t>(shots) << 16) | (static_cast<uint32_t>(best) & 0xFFFFu));
    return hits;
}

void ScatterImpacts(const UNITSTRUCT& shooter, const UNITSTRUCT& target, uint32_t mask,
                    const GAMEDATASTRUCT& game, ImpactTable& table, bool noEvasion, RuleDraws& draws)
{
    table = ImpactTable{};
    HEXINDEX hex = MapHexOf(game, target);
    // Record 0 is the target's hex and records 1 to 6 its neighbours in direction order; off the
    // map a neighbour hex is -1 and may still take stray shots.
    table[0].hex = hex;
    HexNeighbours nb = IsMapHex(hex) ? GetNeighbourSlots(hex) : HexNeighbours{-1, -1, -1, -1, -1, -1};
    for (int d = 0; d < kHexDirections; ++d)
        table[static_cast<size_t>(d + 1)].hex = nb[static_cast<size_t>(d)];
    const bool air = IsAirTarget(target);
    // noEvasion lets a collected exchange scatter without the aircraft's evasion.
    const int evasion = noEvasion ? 0 : GetAirTargetEvasion(shooter, target);
    for (int s = 0; s < kWeaponSlots; ++s) {
        if (!(mask & (1u << s)) || !UnitWeapon(shooter, s)) continue;
        int p = GetHitChance(game, shooter, hex, target.nExp, s, air) - evasion;
        // Evasion may push the chance below 0; a chance of exactly 0 stays 0.
        if (p < 0) p = 1;
        // Each slot's shot count comes from PackWeaponValue with pieces, so a type counted in
        // pieces fires as many shots as its share of strength gives.
        int shots = PackedShots(PackWeaponValue(shooter, s, 1, air, true));
        for (int k = 0; k < shots; ++k) {
            size_t record = 0;
            // A shot below the chance lands on the target's hex; otherwise a second draw picks one
            // of the six neighbours with equal odds.
            if (draws.Rand() % 100 >= p) record = static_cast<size_t>(draws.Rand() % 6 + 1);
            table[record].mask |= 1u << s;
            ++table[record].count[static_cast<size_t>(s)];
        }
    }
}

int GetImpactEffectKind(const UNITSTRUCT& target, int weaponType, HEXINDEX hex,
                        std::span<const MAPCELL, kHexCount> cells)
{
    // Checked in this order: a weapon with no impact picture 0, a cover-ignoring weapon 3, a
    // target in the water 2, a target without a type 0, an aircraft 1.
    if (WeaponTypeUses(weaponType) & kNoImpactPicture) return 0;
    if (weaponType == kWeaponTypeIgnoresCover) return 3;
    if (target.dwFlag & kUnitInWater) return 2;
    const ARMSSTRUCT* a = UnitArms(target);
    if (!a) return 0;
    if (IsAirDomainArms(*a)) return 1;
    // A shot landing on another map hex takes its kind from that hex's terrain, 2 or 4; on the
    // target's own hex, ground types give 4 and others 2.
    if (IsMapHex(hex) && hex != target.nHex) {
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cells[static_cast<size_t>(hex)]));
        return (t && IsNoAirBase(*t)) ? 2 : 4;
    }
    return IsGroundDomainArms(*a) ? 4 : 2;
}

void AddCombatExperience(GAMEDATASTRUCT& game, const UNITSTRUCT* attacker, UNITSTRUCT* first,
                         int firstFormerStrength, UNITSTRUCT* second, int secondFormerStrength,
                         std::span<const COMBATHITSTRUCT> results)
{
    (void)game;
    int gain[2] = {0, 0};
    UNITSTRUCT* fighter[2] = {first, second};
    const int former[2] = {firstFormerStrength, secondFormerStrength};
    size_t pos = 0;
    // pos runs across both runs: run 0 is the first fighter's fire and run 1 the second's, each
    // ended by an end mark that is stepped over.
    for (int run = 0; run < 2 && pos < results.size(); ++run) {
        UNITSTRUCT* firer = fighter[run];
        for (; pos < results.size(); ++pos) {
            const COMBATHITSTRUCT& e = results[pos];
            if (!e.pUnit) {
                ++pos;
                break;
            }
            UNITSTRUCT& hit = *e.pUnit;
            const int hits = std::max(0, e.nDamage);
            if (firer && hits > 0) {
                // The firer earns ceil(hits * target experience (at least 10) / (2 * its strength
                // units at its former strength)), at least 1: 3 hits on experience 40 with 4 units
                // gives 15.
                int units = StrengthUnitsAt(*firer, std::max(1, former[run]));
                gain[run] += std::max(1, CeilDiv(hits * std::max(10, hit.nExp), 2 * units));
            }
            // Units no longer in use and those under defensive fire earn nothing for being shot
            // at.
            if (!InUse(hit) || (hit.dwFlag & kUnitUnderDefensiveFire)) continue;
            int pct = std::min(100, static_cast<int>(e.dwHit & 0xFFFFu));
            int shots = std::min(10, static_cast<int>(e.dwHit >> 16));
            int units = std::max(1, GetStrengthUnits(hit, hits));
            // Being shot at earns ceil(percent * shots (at most 10) / (2 * units)): 30 percent, 10
            // shots, 5 units gives 30.
            int g = CeilDiv(pct * shots, 2 * units);
            // Gains of the two fighters are pooled until the end; other units hit earn at once
            // unless naval.
            if (&hit == fighter[0])
                gain[0] += g;
            else if (&hit == fighter[1])
                gain[1] += g;
            else if (!IsNavalDomainUnit(hit))
                AddUnitExperience(hit, g);
        }
    }
    for (int k = 0; k < 2; ++k) {
        if (!fighter[k] || !InUse(*fighter[k])) continue;
        int g = gain[k];
        // The attacker, or the actor named in its place, earns a tenth more, rounded up: 15
        // becomes 17.
        if (fighter[k] == attacker) g = (11 * g + 9) / 10;
        AddUnitExperience(*fighter[k], g);
    }
}

UNITSTRUCT* FindAmbushThreat(GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                             std::span<const UnitRef, kHexCount> hexUnit, UNITSTRUCT& unit, HEXINDEX hex)
{
    const COUNTRYSTRUCT* own = UnitCountry(game, unit);
    if (!own || !IsMapHex(hex)) return nullptr;
    const HEXINDEX oldHex = unit.nHex;
    const MAPCELL oldCell = unit.dwHexCell;
    const uint32_t oldFlag = unit.dwFlag;
    // The unit is placed on the hex for the test, uncarried, with that hex's cell, so reach, cover
    // and height are read there; everything is put back before the return.
    unit.nHex = hex;
    unit.dwHexCell = cells[static_cast<size_t>(hex)];
    unit.dwFlag &= ~kUnitCarried;
    UNITSTRUCT* best = nullptr;
    int bestDamage = -1;
    uint32_t bestMask = 0;
    for (HEXINDEX nb : GetNeighbourSlots(hex)) {
        if (nb == kNoHex) continue;
        UnitRef ref = hexUnit[static_cast<size_t>(nb)];
        if (!IsUnitRef(ref)) continue;
        UNITSTRUCT& u = game.Country[RefCountry(ref)].Unit[RefSlot(ref)];
        // Only units hidden from the mover's side count: those it could not see before stepping
        // in.
        if (!InUse(u) || &u == &unit || !(u.dwFlag & HiddenFromSideBit(own->nSide))) continue;
        if (!CanAmbush(game, unit, u)) continue;
        std::array<int, 8> values{};
        FindUsableWeapons(u, unit, game, false, 1, values, true);
        WeaponChoice how;
        how.isCpu = true;
        // The neighbour chooses as the computer would, whatever its country's mode.
        int mask = ChooseWeaponGroup(u, unit, values, game, how);
        if (mask <= 0) continue;
        int damage = CalcCombatDamage(u, unit, static_cast<uint32_t>(mask), values, nullptr, false);
        // The threat expected to deal the most damage wins; ties keep the first neighbour in
        // direction order.
        if (damage > bestDamage) {
            bestDamage = damage;
            best = &u;
            bestMask = static_cast<uint32_t>(mask);
        }
    }
    unit.nHex = oldHex;
    unit.dwHexCell = oldCell;
    unit.dwFlag = oldFlag;
    // The chosen group's mask is left in the threat's nCpuScore for the caller.
    if (best) best->nCpuScore = static_cast<int32_t>(bestMask);
    return best;
}

int ListFireClassThreats(GAMEDATASTRUCT& game, const UNITSTRUCT& unit, uint32_t flagMask,
                         std::span<FireThreat> out)
{
    const COUNTRYSTRUCT* own = UnitCountry(game, unit);
    if (!own) return 0;
    size_t n = 0;
    for (COUNTRYSTRUCT& c : game.Country) {
        if (!(c.dwFlag & kCountryPresent) || !IsHostileSide(own->nSide, c.nSide)) continue;
        for (UNITSTRUCT& u : c.Unit) {
            // Once out is full no further units are added, and the sort covers only those listed.
            if (n >= out.size()) break;
            if (!InUse(u) || (u.dwFlag & kUnitCarried)) continue;
            std::array<int, 8> values{};
            // Hostile units count by their weapons that reach the unit where it stands and carry
            // any of the flag bits.
            FindUsableWeapons(u, unit, game, false, 1, values, false);
            uint32_t mask = 0;
            for (int s = 0; s < kWeaponSlots; ++s) {
                const WEAPONSTRUCT* w = UnitWeapon(u, s);
                if (w && (w->dwWeaponFlag & flagMask) && values[static_cast<size_t>(s)] > 0) mask |= 1u << s;
            }
            if (!mask) continue;
            // Initiative is read as against an aircraft, whatever the unit's domain.
            uint32_t order = static_cast<uint32_t>(GetInitiativeValue(u, mask, true, false));
            out[n++] = {&u, order << 16 | mask};
        }
    }
    // Sorted by initiative, then mask, in rising order; units of equal value keep their list
    // order.
    StableSortShort(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(n),
                    [](const FireThreat& a, const FireThreat& b) { return a.value < b.value; });
    return static_cast<int>(n);
}

// --- a whole exchange --------------------------------------------------------------------------

namespace {

UNITSTRUCT* UnitAt(GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit, HEXINDEX hex)
{
    if (!IsMapHex(hex)) return nullptr;
    UnitRef ref = hexUnit[static_cast<size_t>(hex)];
    if (!IsUnitRef(ref)) return nullptr;
    // Whichever country's unit stands there is returned, so scattered shots can hit the shooter's
    // own side.
    UNITSTRUCT& u = game.Country[RefCountry(ref)].Unit[RefSlot(ref)];
    return InUse(u) ? &u : nullptr;
}

// One side's fire; returns the damage dealt on the target's own hex.
// Where one side's fire adds up: its own totals word, the shared picture
// words and its impact table. Any may be absent.
struct SideTotals {
    uint32_t* fire = nullptr;
    std::array<uint32_t, 7>* picture = nullptr;
    ImpactTable* impact = nullptr;
};

int FireSide(GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit, UNITSTRUCT& shooter,
             UNITSTRUCT& target, uint32_t mask, bool afterMoving, int usage, bool collect,
             CombatHitList& results, RuleDraws& draws, CombatHexList* hexes, const SideTotals& sums)
{
    if (!InUse(shooter) || mask == 0) return 0;
    uint32_t used = 0;
    // Direct fire only when adjacent and not collecting; a collected exchange, or any longer shot,
    // scatters its shots over the target's hex and its neighbours.
    if (Distance(game, shooter, target) <= 1 && !collect) {
        if (hexes) hexes->Append(MapHexOf(game, target));
        uint32_t word = 0;
        const int hits = FireAtUnit(shooter, target, mask, game, afterMoving, usage, results, &used, &word,
                                    nullptr, draws);
        if (sums.fire) *sums.fire += word;
        return hits;
    }
    ImpactTable localTable;
    ImpactTable& table = sums.impact ? *sums.impact : localTable;
    ScatterImpacts(shooter, target, mask, game, table, collect, draws);
    int onTarget = 0;
    bool anyUnit = false;
    const bool airTarget = IsAirTarget(target);
    for (size_t r = 0; r < table.size(); ++r) {
        ImpactRecord& rec = table[r];
        // copy keeps the counts as they landed, before any are zeroed below, for the picture words
        // and the scene.
        rec.copy = rec.count;
        if (!rec.mask) continue;
        if (hexes) hexes->Append(rec.hex);
        // A picture word takes the fire's totals on the target's hex when
        // there were any, else the heaviest slot's count as it landed.
        auto addPicture = [&](uint32_t fireWord) {
            if (!collect || !sums.picture) return;
            const int heaviest = *std::max_element(rec.copy.begin(), rec.copy.end());
            (*sums.picture)[r] += (r == 0 && fireWord != 0) ? fireWord : static_cast<uint32_t>(std::max(0, heaviest));
        };
        UNITSTRUCT* u = (r == 0) ? &target : UnitAt(game, hexUnit, rec.hex);
        // A hex without a unit still adds to the picture, its heaviest slot's count.
        if (!u) {
            addPicture(0);
            continue;
        }
        anyUnit = true;
        // Shots landing on a neighbour's naval unit, or on a surface unit when an aircraft was the
        // target, hit nothing; the unit still gets an entry, with 0 hits.
        if ((r > 0 && IsNavalDomainUnit(*u)) || (airTarget && !IsAirTarget(*u))) rec.count.fill(0);
        // A round is spent once per side's fire, not once per hex: a slot
        // emptied by an earlier hex fires here too and ends at 0 again.
        for (int s = 0; s < kWeaponSlots; ++s) {
            uint32_t bit = 1u << s;
            if ((used & bit) && shooter.nAmmo[s] == 0) {
                shooter.nAmmo[s] = 1;
                used &= ~bit;
            }
        }
        uint32_t word = 0;
        int hits = FireAtUnit(shooter, *u, rec.mask, game, afterMoving, usage, results, &used, &word,
                              &rec.count, draws);
        addPicture(word);
        // Only record 0's hits feed the return value and the side's totals word.
        if (r == 0) {
            onTarget = hits;
            if (!collect && sums.fire) *sums.fire += word;
        }
    }
    // With no unit on any record the rounds were never spent by FireAtUnit, so one is taken here
    // from each slot in the mask.
    if (!anyUnit) {
        for (int s = 0; s < kWeaponSlots; ++s) {
            if ((mask & (1u << s)) && shooter.nAmmo[s] > 0) --shooter.nAmmo[s];
        }
    }
    return onTarget;
}

}  // namespace

int ResolveCombat(GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit, UNITSTRUCT& attacker,
                  UNITSTRUCT& defender, uint32_t attackerMask, uint32_t defenderMask, bool swap, bool collect,
                  CombatHitList& results, RuleDraws& draws, CombatHexList* hexes, CombatTotals* totals)
{
    // The lowest int, with nothing fired and no run written.
    if (!InUse(attacker)) return static_cast<int>(0x80000000u);
    SideTotals attackerSums, defenderSums;
    if (totals) {
        totals->impact = {};
        // Both sides add into the same picture words, each into its own totals word and impact
        // table.
        attackerSums = {&totals->attacker, &totals->picture, &totals->impact[0]};
        defenderSums = {&totals->defender, &totals->picture, &totals->impact[1]};
    }
    const bool moved = (attacker.dwFlag & kUnitMoved) != 0;
    // With swap the attacker answers: its fire counts as before moving and of usage 1, and the
    // defender's as the attack.
    const bool attackerAfter = swap ? false : moved;
    const bool defenderAfter = swap ? moved : false;
    const int attackerUsage = swap ? 1 : 0;
    const int defenderUsage = swap ? 0 : 1;
    // Only the attacker's initiative loses the height point; the result is the initiative
    // difference. 5 against 3 gives 2: the attacker fires first.
    const int a = GetInitiativeValue(attacker, attackerMask, IsAirTarget(defender), attackerAfter) +
                  GetHeightPenalty(attacker, defender, true, game);
    const int b = GetInitiativeValue(defender, defenderMask, IsAirTarget(attacker), defenderAfter);
    const int d = a - b;
    auto endRun = [&] {
        results.EndRun();
        if (hexes) hexes->EndRun();
    };
    auto fireWeakened = [&](UNITSTRUCT& shooter, UNITSTRUCT& target, uint32_t mask, bool after, int usage,
                            int taken, const SideTotals& sums) {
        if (mask == 0 || shooter.nStrength <= taken) return 0;
        const int strength = shooter.nStrength;
        shooter.nStrength -= taken;  // fires with what is left, restored after
        int dealt =
            FireSide(game, hexUnit, shooter, target, mask, after, usage, collect, results, draws, hexes, sums);
        shooter.nStrength = strength;
        return dealt;
    };
    // Equal initiative: both fire at full strength, since no damage is applied until
    // ApplyCombatDamage.
    if (d == 0) {
        FireSide(game, hexUnit, attacker, defender, attackerMask, attackerAfter, attackerUsage, collect,
                 results, draws, hexes, attackerSums);
        // Every side closes its run, firing or not, so the lists always hold two runs,
        // first-firing side first.
        endRun();
        if (defenderMask)
            FireSide(game, hexUnit, defender, attacker, defenderMask, defenderAfter, defenderUsage, collect,
                     results, draws, hexes, defenderSums);
        endRun();
    } else if (d > 0) {
        int taken = FireSide(game, hexUnit, attacker, defender, attackerMask, attackerAfter, attackerUsage,
                             collect, results, draws, hexes, attackerSums);
        endRun();
        // The later side fires with its strength less the hits it has taken: a defender of
        // strength 6 hit 4 times fires as strength 2, and not at all when hit 6 or more.
        fireWeakened(defender, attacker, defenderMask, defenderAfter, defenderUsage, taken, defenderSums);
        endRun();
    } else {
        int taken = defenderMask ? FireSide(game, hexUnit, defender, attacker, defenderMask, defenderAfter,
                                            defenderUsage, collect, results, draws, hexes, defenderSums)
                                 : 0;
        endRun();
        fireWeakened(attacker, defender, attackerMask, attackerAfter, attackerUsage, taken, attackerSums);
        endRun();
    }
    return d;
}

uint32_t ApplyCombatDamage(GAMEDATASTRUCT& game, std::span<const COMBATHITSTRUCT> results, bool firstRunOnly,
                           CombatHooks& hooks)
{
    uint32_t lost = 0;
    int runs = 0;
    for (size_t pos = 0; pos < results.size(); ++pos) {
        const COMBATHITSTRUCT& e = results[pos];
        if (!e.pUnit) {
            // Stops after the first end mark with firstRunOnly, else after the second.
            if (++runs == (firstRunOnly ? 1 : 2)) break;
            continue;
        }
        UNITSTRUCT& u = *e.pUnit;
        if (!InUse(u)) continue;
        // A unit listed twice in a run is reduced by each entry in turn.
        u.nStrength -= e.nDamage;
        if (u.nStrength > 0) {
            if (e.nDamage > 0) {
                // Cargo cannot be stronger than what is left of its carrier.
                std::span<UNITSTRUCT> units = UnitArrayOf(game, u);
                std::array<UNITSTRUCT*, kUnitSlots + 1> list{};
                int n = ListUnitAndCargo(units, u, list);
                for (int k = 1; k < n; ++k) {
                    UNITSTRUCT& cargo = *list[static_cast<size_t>(k)];
                    const UNITSTRUCT* carrier = GetCarrier(std::span<const UNITSTRUCT>(units), cargo);
                    const ARMSSTRUCT* ca = carrier ? UnitArms(*carrier) : nullptr;
                    const ARMSSTRUCT* oa = UnitArms(cargo);
                    if (!carrier || !ca || !oa) continue;
                    // A carrier counted in pieces leaves its cargo a share of the cargo type's
                    // full strength, at least 1; another carrier its own strength. Carrier of full
                    // 10 at 4 and cargo of full 6: 6 * 4 / 10 = 2.
                    int limit = CountedInPieces(*ca) ? std::max(1, oa->nStrengthMax * carrier->nStrength /
                                                                       std::max(1, ca->nStrengthMax))
                                                     : carrier->nStrength;
                    if (cargo.nStrength > limit) {
                        int cut = cargo.nStrength - limit;
                        cargo.nStrength = limit;
                        cargo.dwTally1 =
                            (cargo.dwTally1 & 0xFFFF0000u) |
                            static_cast<uint32_t>(std::min(kMaxLossTally, LowHalf(cargo.dwTally1) + cut));
                        hooks.UnitDamaged(cargo);
                    }
                }
            }
            hooks.UnitDamaged(u);
        } else {
            // One bit per country that lost a unit, taken from the low three bits of the country
            // number.
            lost |= 1u << (RefCountry(u.refSelf) & 7);
            hooks.UnitDestroyed(u);
        }
    }
    return lost;
}

uint32_t ChooseReturnFire(GAMEDATASTRUCT& game, UNITSTRUCT& defender, UNITSTRUCT& attacker, CombatHooks& hooks)
{
    // A computer-run country whose level forbids it never answers.
    const COUNTRYSTRUCT* dc = UnitCountry(game, defender);
    if (dc && IsCpuCountry(*dc) && (dc->nLevel & kLevelNoReturnFire)) return 0;
    int answer = ChooseCounterWeapons(game, defender, attacker);
    // A unit that has fired anti-aircraft fire gives no answer, and the player is not asked.
    if (defender.dwFlag & kUnitFiredAa) answer = 0;
    // Only a negative choice, a human's ask mode, asks the player; whatever comes back below 0
    // means no answer.
    if (answer < 0) answer = hooks.AskReturnFire(defender, attacker);
    return static_cast<uint32_t>(std::max(0, answer));
}

ExchangeOutcome RunCombatExchange(GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit,
                                  UNITSTRUCT& attacker, UNITSTRUCT& defender, const ExchangeArgs& args,
                                  RuleDraws& draws, CombatHooks& hooks)
{
    ExchangeOutcome out;
    if (!InUse(attacker) || !InUse(defender)) return out;
    // Each side learns the other's type.
    const uint32_t date = DateOnly(game.dwDateTime);
    for (auto [seer, seen] : {std::pair{&attacker, &defender}, std::pair{&defender, &attacker}}) {
        COUNTRYSTRUCT* c = const_cast<COUNTRYSTRUCT*>(UnitCountry(game, *seer));
        // Each side's country notes the other's type as seen on today's date; type 0 and numbers
        // past the table are left alone.
        if (c && seen->nArms > 0 && seen->nArms < kArmsCount)
            c->dwArmsAvail[seen->nArms] = AvailSeenOn(c->dwArmsAvail[seen->nArms], date);
    }
    out.defenderMask = args.defenderMask;

    // Each side's fire lists at most one entry per impact record, seven, plus its end mark.
    std::array<COMBATHITSTRUCT, 2 * 8> buffer{};
    CombatHitList results(buffer);
    // Each side names its target's hex and the seven impact records: at most
    // eight hexes and the end mark a run.
    std::array<HEXINDEX, 2 * 9> hexBuffer{};
    CombatHexList hexes(hexBuffer);
    const int formerAttacker = attacker.nStrength;
    const int formerDefender = defender.nStrength;
    CombatTotals totals;
    out.order = ResolveCombat(game, hexUnit, attacker, defender, args.attackerMask, args.defenderMask,
                              args.reaction, args.collect, results, draws, &hexes, &totals);
    std::span<const COMBATHITSTRUCT> runs = results.Written();
    std::span<const HEXINDEX> firing = hexes.Written();
    // A scene shows the whole exchange at once; the damage steps then run
    // without their own animation.
    const bool scene = args.collect ? args.scene : hooks.WantsBattleScene(attacker, defender);
    if (scene) {
        CombatScene whole{attacker, defender, args.attackerMask, args.defenderMask, out.order, runs, firing,
                          &totals};
        whole.collect = args.collect;
        hooks.ShowBattleScene(whole);
        if (hooks.SceneStopped()) {
            out.stopped = true;
            return out;
        }
    }
    // A negative order value: the defender fired first, and the roles swap
    // for the display and the damage.
    const bool swapped = out.order < 0;
    UNITSTRUCT* first = swapped ? &defender : &attacker;
    UNITSTRUCT* second = swapped ? &attacker : &defender;
    const uint32_t firstMask = swapped ? args.defenderMask : args.attackerMask;
    const uint32_t secondMask = swapped ? args.attackerMask : args.defenderMask;
    const int firstFormer = swapped ? formerDefender : formerAttacker;
    const int secondFormer = swapped ? formerAttacker : formerDefender;
    size_t split = 0;
    while (split < runs.size() && runs[split].pUnit) ++split;
    std::span<const COMBATHITSTRUCT> firstRun = runs.first(std::min(runs.size(), split + 1));
    std::span<const COMBATHITSTRUCT> secondRun = runs.subspan(firstRun.size());
    size_t hexSplit = 0;
    while (hexSplit < firing.size() && firing[hexSplit] >= 0) ++hexSplit;
    std::span<const HEXINDEX> secondHexes = firing.subspan(std::min(firing.size(), hexSplit + 1));
    // With a scene shown every step counts as animated and the hooks are not asked.
    auto animate = [&](const CombatStep& step) { return scene || hooks.AnimateStep(step); };
    auto endAction = [&] {
        if (!args.keepAction && InUse(attacker)) hooks.EndAttackerAction(attacker);
    };
    // Simultaneous fire shows as one step, and all damage of both runs is applied at once.
    if (out.order == 0) {
        if (!animate({*first, *second, firstMask, secondMask, 0, runs, firing})) {
            out.stopped = true;
            return out;
        }
        out.lostCountries = ApplyCombatDamage(game, runs, false, hooks);
        endAction();
        hooks.AfterDamageStep(true);
    } else {
        if (!animate({*first, *second, firstMask, secondMask, out.order, firstRun, firing})) {
            out.stopped = true;
            return out;
        }
        // The first run's damage is applied before the second side's fire is shown; that fire was
        // already resolved at its reduced strength in ResolveCombat.
        out.lostCountries = ApplyCombatDamage(game, firstRun, true, hooks);
        hooks.AfterDamageStep(false);
        // A stop here leaves the second run's damage unapplied and no experience given.
        if (!animate({*second, *first, secondMask, firstMask, out.order, secondRun, secondHexes})) {
            out.stopped = true;
            return out;
        }
        out.lostCountries |= ApplyCombatDamage(game, secondRun, true, hooks);
        endAction();
        hooks.AfterDamageStep(true);
    }
    // Experience reads the runs as written, whatever the damage did, with the former strengths
    // measured before the exchange.
    AddCombatExperience(game, args.actor ? args.actor : &attacker, first, firstFormer, second, secondFormer,
                        runs);
    return out;
}

ExchangeOutcome RunCombatExchange(GAMEDATASTRUCT& game, std::span<const UnitRef, kHexCount> hexUnit,
                                  UNITSTRUCT& attacker, UNITSTRUCT& defender, uint32_t attackerMask,
                                  RuleDraws& draws, CombatHooks& hooks)
{
    if (!InUse(attacker) || !InUse(defender)) return {};
    ExchangeArgs args;
    args.attackerMask = attackerMask;
    // The defender's answer is chosen here, by its country's mode, or by asking the player.
    args.defenderMask = ChooseReturnFire(game, defender, attacker, hooks);
    // This path leaves the attacker's action open; EndAttackerAction is not called.
    args.keepAction = true;
    return RunCombatExchange(game, hexUnit, attacker, defender, args, draws, hooks);
}

}  // namespace zrv
