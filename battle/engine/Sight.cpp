/*
 * Works out what each side can see. A coverage word per hex holds, for each side slot, a sight,
 * radar, sonar and close-range bit. Each bit is set where that side's sensors do not reach and
 * cleared where they do. RecomputeCoverage rebuilds every word from zero: BuildSideCoverage runs
 * for each of the three slots, UpdateUnitDetection marks the other sides' units as hidden or only
 * sensed, and MarkFogCells writes fog into the map cells for the viewing country.
 * SearchFromUnitPath clears more bits along a moving unit's path and reports what it uncovered.
 * IsUnitPerceived and CountVisibleEnemies read the results.
 */
#include "battle/engine/Sight.h"

#include <algorithm>
#include <vector>

#include "battle/engine/Calendar.h"
#include "battle/engine/HexGeometry.h"
#include "foundation/DataLibrary.h"

namespace zrv {
namespace {

// A filled-radius hex list sized for the radius asked, not for a fixed
// largest range: ranges come from library data.
class RangeList {
public:
    // Returns the hexes within radius of center, held in m_hexes. The span points into that
    // vector, so it lasts only until the next call, which may resize or overwrite it.
    std::span<const HEXINDEX> Around(HEXINDEX center, int radius)
    {
        // Ranges come from library data, so the radius is held to 0..kMaxSensorRange before the
        // list is sized.
        radius = std::clamp(radius, 0, kMaxSensorRange);
        m_hexes.resize(static_cast<size_t>(GetHexCountInRadius(radius)) + 1);
        // GetHexesInRange reports how many entries it filled; only that prefix is handed back.
        int n = GetHexesInRange(center, radius, m_hexes);
        return std::span<const HEXINDEX>(m_hexes.data(), static_cast<size_t>(n));
    }

private:
    std::vector<HEXINDEX> m_hexes;
};

// Library sensor values are clamped the same way as RangeList radii, so a negative value counts as
// no range.
int SensorRange(int value)
{
    return std::clamp(value, 0, kMaxSensorRange);
}

// Does country c feed side s's sensors? The neutral side sees with
// everybody's eyes.
bool Contributes(const COUNTRYSTRUCT& c, int s)
{
    // Slots above kSide1 take every present country; otherwise a country counts when it is neutral
    // (side above kSide1) or on side s itself.
    return IsPresent(c) && (s > kSide1 || c.nSide > kSide1 || c.nSide == s);
}

// Without this flag on the viewing country, RecomputeCoverage builds no coverage and MarkFogCells
// fogs nothing.
bool HasFog(const COUNTRYSTRUCT& c)
{
    return (c.dwFlag & kCountryFog) != 0;
}

}  // namespace

// Starts from the type's sight and lets weather and light shrink it. Any non-clear weather cuts
// air units to 1. A storm cuts ships, submarines and submerged units to 1 and halves the rest; fog
// or sandstorm cuts everyone to 1. Without night capability, night gives 1 and twilight halves;
// with it, only night halves. Example: sight 6, storm, twilight, ground unit without night
// capability gives (6 + 1) / 2 = 3.
int GetSightRange(const UNITSTRUCT& unit, int weatherEffect)
{
    const ARMSSTRUCT* a = ArmsRecord(unit.nArms);
    // A unit with no arms record sees nothing.
    if (!a) return 0;
    int range = SensorRange(a->nSight);
    bool halve = false;
    const int cls = WeatherClass(weatherEffect);
    if (cls != kWeatherClassClear) {
        const bool inWater = (unit.dwFlag & kUnitInWater) != 0;
        const bool naval = a->nDomain == kDomainShip || a->nDomain == kDomainSubmarine;
        if (a->nDomain == kDomainAir) {
            range = 1;
        } else if (cls == kWeatherClassStorm) {
            if (inWater || naval)
                range = 1;
            else
                halve = true;
        } else if (cls == kWeatherClassFog || cls == kWeatherClassSandstorm) {
            // A sandstorm blinds ground and other units alike.
            range = 1;
        }
    }
    const int light = WeatherLight(weatherEffect);
    if (light != kDay) {
        if (!IsNightCapable(*a)) {
            if (light == kNight)
                range = 1;
            else if (light == kTwilight)
                halve = true;
        } else if (light == kNight) {
            halve = true;
        }
    }
    // Storm and dusk together still halve only once.
    return halve ? (range + 1) / 2 : range;
}

// Sets every cover bit of the side on every hex, then clears bits where the side's contributing
// countries reach. Units that are on the map and not carried clear sight within their sight range,
// close within distance 1, radar and sonar within those ranges. Each country's own territory and
// its neighbours are then seen outright.
void BuildSideCoverage(int side, const GAMEDATASTRUCT& state, std::span<const MAPCELL, kHexCount> cells,
                       HexWords coverage)
{
    const int s = SideSlot(side);
    const uint32_t all = CoverAllBits(s);
    // OR rather than assignment, so bits already built for other side slots in the same word
    // survive.
    for (uint32_t& w : coverage) w |= all;

    const int effect = GetWeatherEffect(state);
    const int cls = WeatherClass(effect);
    RangeList list;
    for (int c = 0; c < kCountryCount; ++c) {
        const COUNTRYSTRUCT& country = state.Country[c];
        if (!Contributes(country, s)) continue;
        for (const UNITSTRUCT& u : country.Unit) {
            if (!OnMapUncarried(u)) continue;
            const ARMSSTRUCT* a = ArmsRecord(u.nArms);
            if (!a) continue;
            const HEXINDEX p = u.nHex;
            // Sight and close range share one pass: the close bit is cleared only within one hex
            // of the unit.
            for (HEXINDEX h : list.Around(p, GetSightRange(u, effect))) {
                coverage[h] &= ~CoverSightBit(s);
                if (GetHexDistance(h, p) <= 1) coverage[h] &= ~CoverCloseBit(s);
            }
            // Radar is useless in a sandstorm and sonar in a storm, so their bits stay set there.
            if (cls != kWeatherClassSandstorm && a->wRadar > 0) {
                for (HEXINDEX h : list.Around(p, a->wRadar)) coverage[h] &= ~CoverRadarBit(s);
            }
            if (cls != kWeatherClassStorm && a->wSonar > 0) {
                for (HEXINDEX h : list.Around(p, a->wSonar)) coverage[h] &= ~CoverSonarBit(s);
            }
        }
    }

    // Own territory: the owner sees its hexes and their neighbours.
    bool owners[16] = {};
    for (int c = 0; c < kCountryCount; ++c) owners[c] = Contributes(state.Country[c], s);
    const uint32_t clear = CoverSightBit(s) | CoverCloseBit(s);
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        const MAPCELL cell = cells[h];
        // Cells closed to all give no territorial sight.
        if (cell & kCellClosedAll) continue;
        const int owner = CellOwner(cell);
        // A negative owner marks an unowned cell; cells owned by non-contributing countries are
        // skipped.
        if (owner < 0 || !owners[owner]) continue;
        // Territory clears sight and close but not radar or sonar.
        coverage[h] &= ~clear;
        for (HEXINDEX n : GetNeighbourSlots(h)) {
            if (n != kNoHex) coverage[n] &= ~clear;
        }
    }
}

// Clears the side's hidden and sensed marks, then sets at most one. No sensor reaching gives
// hidden. With sight, only a submerged unit beyond close range is marked: sensed if sonar reaches,
// hidden if not. Without sight, air is sensed by radar, ships by radar or sonar, and submerged
// units by sonar; anything else, such as a ground unit under radar alone, is hidden.
void UpdateUnitDetection(UNITSTRUCT& unit, int side, ConstHexWords coverage)
{
    // A unit that is not on a map hex keeps its marks unchanged.
    if (!IsMapHex(unit.nHex)) return;
    const int s = SideSlot(side);
    const uint32_t w = coverage[unit.nHex];
    const bool sight = !(w & CoverSightBit(s));
    const bool radar = !(w & CoverRadarBit(s));
    const bool sonar = !(w & CoverSonarBit(s));
    const bool close = !(w & CoverCloseBit(s));
    const bool inWater = (unit.dwFlag & kUnitInWater) != 0;
    const int domain = GetUnitDomain(unit);

    unit.dwFlag &= ~(HiddenFromSideBit(s) | SensedBySideBit(s));
    if (!sight && !radar && !sonar) {
        unit.dwFlag |= HiddenFromSideBit(s);
    } else if (sight) {
        if (inWater && !close) unit.dwFlag |= sonar ? SensedBySideBit(s) : HiddenFromSideBit(s);
    } else {
        bool sensed = (domain == kDomainAir && radar) || (domain == kDomainShip && (radar || sonar)) ||
                      (inWater && sonar);
        unit.dwFlag |= sensed ? SensedBySideBit(s) : HiddenFromSideBit(s);
    }
}

// Picks the sensor bits that count for the viewing country's search mode: sight plus radar in mode
// 1, sight plus sonar in mode 2, sight alone otherwise. Then it sets or clears fog on every cell.
void MarkFogCells(int viewCountry, const GAMEDATASTRUCT& state, HexCells cells, ConstHexWords coverage)
{
    uint32_t fogMask = 0;
    // With no valid view country, or one without fog, the mask stays 0 and every cell's fog is
    // cleared.
    if (viewCountry >= 0 && viewCountry < kCountryCount && HasFog(state.Country[viewCountry])) {
        const COUNTRYSTRUCT& c = state.Country[viewCountry];
        const int s = SideSlot(c.nSide);
        switch (c.nSearchMode) {
            case 1:
                fogMask = CoverSightBit(s) | CoverRadarBit(s);
                break;
            case 2:
                fogMask = CoverSightBit(s) | CoverSonarBit(s);
                break;
            default:
                fogMask = CoverSightBit(s);
                break;
        }
    }
    for (HEXINDEX h = 0; h < kHexCount; ++h) {
        // Mode 1 and 2: fogged only where none of the chosen sensors reach.
        const bool fog = fogMask != 0 && (coverage[h] & fogMask) == fogMask;
        cells[h] = WithFog(cells[h], fog);
    }
}

// Zeroes every word first, so without fog nothing is marked uncovered.
void RecomputeCoverage(int viewCountry, GAMEDATASTRUCT& state, HexCells cells, HexWords coverage)
{
    std::fill(coverage.begin(), coverage.end(), 0u);
    const bool fog = viewCountry >= 0 && viewCountry < kCountryCount && HasFog(state.Country[viewCountry]);
    if (fog) {
        // Each pass builds slot s and then judges every unit against it. Units of slot s lose
        // their marks, and carried enemy units keep theirs.
        for (int s = 0; s < 3; ++s) {
            BuildSideCoverage(s, state, cells, coverage);
            for (COUNTRYSTRUCT& c : state.Country) {
                if (!IsPresent(c)) continue;
                const bool ownSide = SideSlot(c.nSide) == s;
                for (UNITSTRUCT& u : c.Unit) {
                    if (!(u.dwFlag & kUnitInUse)) continue;
                    if (ownSide)
                        u.dwFlag &= ~(HiddenFromSideBit(s) | SensedBySideBit(s));
                    else if (!(u.dwFlag & kUnitCarried))
                        UpdateUnitDetection(u, s, coverage);
                }
            }
        }
    } else {
        // Without fog, every unit of a present country loses its mark bits.
        for (COUNTRYSTRUCT& c : state.Country) {
            if (!IsPresent(c)) continue;
            for (UNITSTRUCT& u : c.Unit) u.dwFlag &= ~kUnitMarkMask;
        }
    }
    // Runs in both cases. With fog off the mask is 0, so this clears every cell's fog.
    MarkFogCells(viewCountry, state, cells, coverage);
}

// Searches along the hexes a unit passed through, clearing the side's bits as it goes. It returns
// kSearchFoundGround when hexes newly came into view and kSearchFoundUnit when marked units were
// uncovered.
uint32_t SearchFromUnitPath(UNITSTRUCT& unit, GAMEDATASTRUCT& state, HexCells cells, HexUnits unitMap,
                            HexWords coverage, std::span<const HEXINDEX> path, bool bUpdateCells)
{
    size_t pathLength = 0;
    while (pathLength < path.size() && path[pathLength] != kNoHex) ++pathLength;
    // The path may be padded: it ends at the first kNoHex.
    path = path.first(pathLength);

    const int country = UnitCountryIndex(unit);
    const bool fog = country >= 0 && HasFog(state.Country[country]);
    // Without fog and without a path there is nothing to do. With fog, an empty path still reaches
    // the final detection update of the unit itself.
    if (!fog && path.empty()) return 0;

    const ARMSSTRUCT* a = ArmsRecord(unit.nArms);
    const int s = UnitSideSlot(state, unit);
    const int mode = country >= 0 ? state.Country[country].nSearchMode : 0;
    const int effect = GetWeatherEffect(state);
    const int cls = WeatherClass(effect);
    const int sight = GetSightRange(unit, effect);
    const int radar = (a && cls != kWeatherClassSandstorm) ? SensorRange(a->wRadar) : 0;
    const int sonar = (a && cls != kWeatherClassStorm) ? SensorRange(a->wSonar) : 0;
    uint32_t result = 0;

    // The order is used once. It clears fog on the unit's own hex even when bUpdateCells is false.
    if (unit.dwOrder & kOrderClearOwnFog) {
        unit.dwOrder &= ~kOrderClearOwnFog;
        if (IsMapHex(unit.nHex)) cells[unit.nHex] = WithFog(cells[unit.nHex], false);
    }

    auto unitOn = [&](HEXINDEX h) -> UNITSTRUCT* { return UnitAt(state, unitMap[h]); };

    RangeList list;
    // The sight pass runs first. The radar and sonar passes count found ground only where the
    // sight bit is still set, so hexes this path has just seen are not counted twice.
    for (HEXINDEX p : path) {
        if (!IsMapHex(p)) continue;
        for (HEXINDEX h : list.Around(p, sight)) {
            if (coverage[h] & CoverSightBit(s)) {
                result |= kSearchFoundGround;
                coverage[h] &= ~CoverSightBit(s);
                if (bUpdateCells) cells[h] = WithFog(cells[h], false);
            }
            if (GetHexDistance(h, p) <= 1) coverage[h] &= ~CoverCloseBit(s);
            UNITSTRUCT* other = unitOn(h);
            // Only a unit carrying a hidden or sensed mark for this side is worth revealing.
            if (!other || !(other->dwFlag & (HiddenFromSideBit(s) | SensedBySideBit(s)))) continue;
            // A unit under water shows itself only at close range.
            if ((other->dwFlag & kUnitInWater) && (coverage[h] & CoverCloseBit(s))) continue;
            // Sight removes both marks at once, so the unit becomes fully seen.
            other->dwFlag &= ~(HiddenFromSideBit(s) | SensedBySideBit(s));
            result |= kSearchFoundUnit;
        }
    }

    // Hexes whose radar bit was already cleared are skipped entirely. Newly covered hexes lift fog
    // only in search mode 1, and they reveal hidden surface air or ship units as sensed, not seen.
    if (radar > 0) {
        for (HEXINDEX p : path) {
            if (!IsMapHex(p)) continue;
            for (HEXINDEX h : list.Around(p, radar)) {
                const uint32_t w = coverage[h];
                if ((w & CoverSightBit(s)) && (w & CoverRadarBit(s))) result |= kSearchFoundGround;
                if (!(w & CoverRadarBit(s))) continue;
                coverage[h] &= ~CoverRadarBit(s);
                if (mode == 1 && bUpdateCells) cells[h] = WithFog(cells[h], false);
                UNITSTRUCT* other = unitOn(h);
                if (!other || !(other->dwFlag & HiddenFromSideBit(s)) || (other->dwFlag & kUnitInWater)) continue;
                const int d = GetUnitDomain(*other);
                if (d != kDomainAir && d != kDomainShip) continue;
                other->dwFlag = (other->dwFlag & ~HiddenFromSideBit(s)) | SensedBySideBit(s);
                result |= kSearchFoundUnit;
            }
        }
    }

    // Like the radar pass, but for search mode 2. Sonar also reaches submerged ships and
    // submarines.
    if (sonar > 0) {
        for (HEXINDEX p : path) {
            if (!IsMapHex(p)) continue;
            for (HEXINDEX h : list.Around(p, sonar)) {
                const uint32_t w = coverage[h];
                if ((w & CoverSightBit(s)) && (w & CoverSonarBit(s))) result |= kSearchFoundGround;
                if (!(w & CoverSonarBit(s))) continue;
                coverage[h] &= ~CoverSonarBit(s);
                if (mode == 2 && bUpdateCells) cells[h] = WithFog(cells[h], false);
                UNITSTRUCT* other = unitOn(h);
                if (!other || !(other->dwFlag & HiddenFromSideBit(s))) continue;
                const int d = GetUnitDomain(*other);
                if (d != kDomainShip && d != kDomainSubmarine) continue;
                other->dwFlag = (other->dwFlag & ~HiddenFromSideBit(s)) | SensedBySideBit(s);
                result |= kSearchFoundUnit;
            }
        }
    }

    // The moving unit is judged against every side slot too, using the coverage as it now stands.
    for (int side = 0; side < kSideSlots; ++side) UpdateUnitDetection(unit, side, coverage);
    return result;
}

// Returns 1 when a unit on a hex with coverage word w is perceived by the side, 0 otherwise.
// Without sight, ground units are never perceived, ships and submerged units need radar or sonar,
// and air needs radar. With sight, surface units always show, while submerged ones need close
// range and sonar.
int IsUnitPerceived(const UNITSTRUCT& unit, uint32_t w, int side)
{
    const int s = SideSlot(side);
    const bool sight = !(w & CoverSightBit(s));
    const bool radar = !(w & CoverRadarBit(s));
    const bool sonar = !(w & CoverSonarBit(s));
    const bool close = !(w & CoverCloseBit(s));
    const bool inWater = (unit.dwFlag & kUnitInWater) != 0;
    if (!sight && !radar && !sonar) return 0;
    if (!sight) {
        const int d = GetUnitDomain(unit);
        if (IsGroundDomain(d)) return 0;
        if (d == kDomainShip || inWater) return (radar || sonar) ? 1 : 0;
        return (d == kDomainAir && radar) ? 1 : 0;
    }
    if (!inWater) return 1;
    return (close && sonar) ? 1 : 0;
}

// Counts the enemy units on the map within range of hex, distance inclusive, that are not hidden
// from the country's slot. Sensed units count. Bad input gives 0.
int CountVisibleEnemies(HEXINDEX hex, int range, int country, const GAMEDATASTRUCT& state)
{
    if (country < 0 || country >= kCountryCount || !IsMapHex(hex)) return 0;
    const COUNTRYSTRUCT& own = state.Country[country];
    // The enemy side is taken as the country's side with its low bit flipped, so only countries of
    // exactly that side are counted.
    const int enemySide = own.nSide ^ 1;
    const int s = SideSlot(own.nSide);
    int count = 0;
    for (const COUNTRYSTRUCT& c : state.Country) {
        if (!IsPresent(c) || c.nSide != enemySide) continue;
        for (const UNITSTRUCT& u : c.Unit) {
            if (!OnMapUncarried(u) || (u.dwFlag & HiddenFromSideBit(s))) continue;
            if (GetHexDistance(u.nHex, hex) <= range) ++count;
        }
    }
    return count;
}

}  // namespace zrv
