/*
 * Runs the battle's weather for each two-hour step. It rolls rain and special weather from the
 * library's rate tables and moves the temperature, held in tenths of a degree, within the month's
 * climate range. It builds up rain and ice levels and lets them turn the map's terrain into
 * flooded or frozen forms. StepNewTurn calls the free functions in a fixed order, so the weather
 * and temperature rolled at the end of one step (nWeatherNext, nTemperatureNext) become current at
 * the start of the next; PrimeStartWeather fills those fields before the first step.
 * ApplyTerrainWeather rebuilds the live map (m_dwHexCell) from the base map in the game block
 * (dwHexCell) each time, so frozen forms do not pile up; with flooding allowed, floods are written
 * back into the base map.
 */
#include "battle/engine/Weather.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>

#include "battle/engine/BattleSounds.h"
#include "battle/engine/Calendar.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/Utility.h"
#include "platform/core/Format.h"

namespace zrv {
namespace {

// Terrain that a flood leaves for good: a flooded hex (72) or a flooded work
// (74) stays water once flooding is allowed to change the base map.
constexpr int kTerrainFlooded = 72;
constexpr int kTerrainFloodedWork = 74;

// Effect and text of units lost to a change of terrain.

// Ice levels from which the frost picture sets 1, 2 and 3 are shown.
constexpr int kFrostLevels[3] = {6, 8, 10};

int BoundWeather(int w)
{
    // Any value outside 0..kWeatherCount-1 falls back to fine weather, so nWeather always stays
    // within the weather numbering.
    return (w >= 0 && w < kWeatherCount) ? w : kWeatherFine;
}

}  // namespace

// --- climate lookups -------------------------------------------------------------

int GetClimateArea(const GAMEDATASTRUCT& game)
{
    int area = ClimateArea(game.Head.dwArea);
    // A negative area becomes a huge size_t and fails the same bound check, so -1 covers both a
    // negative area and one past the climate table.
    return static_cast<size_t>(area) < Lib().TemperatureData.size() ? area : -1;
}

const TEMPERATURESTRUCT* GetClimate(const GAMEDATASTRUCT& game)
{
    int area = GetClimateArea(game);
    // Null when the game's area has no climate row; callers then skip the special rolls or take
    // the monthly high and low as 0.
    return area < 0 ? nullptr : &Lib().TemperatureData[static_cast<size_t>(area)];
}

// Example: rain area 2 in March gives row 2 * 12 + 2 = 26. A month outside 1..12, or a row past
// the table's end, gives -1, which RollRainWeather reads as a 0% chance.
int GetRainRateIndex(const GAMEDATASTRUCT& game, uint32_t date)
{
    // The rate table is laid out by rain area, not by climate area: the low
    // half of the area word chooses the row.
    int month = DateMonth(date);
    if (month < 1 || month > 12) return -1;
    size_t index = static_cast<size_t>(RainArea(game.Head.dwArea)) * 12 + static_cast<size_t>(month - 1);
    return index < Lib().RainRateData.size() ? static_cast<int>(index) : -1;
}

// Chances are whole percents tested as draw < chance, so while Rand gives no negative value a
// chance of 0 or less never hits and 100 or more always does.
int DrawPercent(GameRandom& random)
{
    return random.Rand() % 100;
}

// --- the weather roll ----------------------------------------------------------------

int RainWeatherFromDraw(int w, int p, int r)
{
    // One draw decides both whether the p% chance hits and, by its low bit, which way the weather
    // goes. Example: fine with p = 30 and r = 17 hits and is odd, so it turns to rain; r = 18
    // gives cloudy; r = 45 misses and fine stays. A miss lets cloudy or rain clear on an odd draw
    // and always ends a storm.
    const bool hit = r < p;
    const bool odd = (r & 1) != 0;
    switch (w) {
        case kWeatherFine:
        case kWeatherSandstorm:
            return hit ? (odd ? kWeatherRain : kWeatherCloudy) : w;
        case kWeatherCloudy:
            if (hit) return odd ? kWeatherStorm : kWeatherCloudy;
            return odd ? kWeatherFine : kWeatherCloudy;
        case kWeatherRain:
        case kWeatherHeavyRain:
            if (hit) return kWeatherStorm;
            return odd ? kWeatherFine : w;
        case kWeatherStorm:
        case kWeatherHeavyStorm:
            return hit ? w : kWeatherFine;
        default:
            // Fog always lifts; a value no weather has clears as well.
            return kWeatherFine;
    }
}

// A rain index of -1 or past the table gives p = 0, so nothing hits, but cloudy and rain may still
// clear and any storm ends. A number is drawn on every call.
int RollRainWeather(int w, int rainIndex, GameRandom& random)
{
    const auto& rates = Lib().RainRateData;
    int p = (rainIndex >= 0 && static_cast<size_t>(rainIndex) < rates.size())
                ? rates[static_cast<size_t>(rainIndex)]
                : 0;
    return RainWeatherFromDraw(w, p, DrawPercent(random));
}

// Only rain and storm can deepen, moving two places up the weather numbering, with a chance of (50
// - t) * 2 percent. Example: t = 20 (2.0°) gives 60%, so draws 0..59 deepen; at t = 50 or warmer
// the chance is 0; at t = -10 it is 120 and always hits.
int HeavierWeatherFromDraw(int w, int t, int r)
{
    if (w != kWeatherRain && w != kWeatherStorm) return w;
    int q = (50 - t) * 2;
    return (q > 0 && r < q) ? w + 2 : w;
}

int RollHeavierWeather(int w, int t, GameRandom& random)
{
    // The same test is made before drawing, so no random number is used when nothing can change,
    // and later draws in the step are not shifted.
    if ((w != kWeatherRain && w != kWeatherStorm) || (50 - t) * 2 <= 0) return w;
    return HeavierWeatherFromDraw(w, t, DrawPercent(random));
}

// Both rolls look at the step two hours ahead and may overwrite nWeatherNext before StepNewTurn
// takes it. Fog needs fine weather now, twilight next and a next temperature under 5.1°.
void RollSpecialWeather(GAMEDATASTRUCT& game, GameRandom& random)
{
    const TEMPERATURESTRUCT* climate = GetClimate(game);
    if (!climate) return;
    const int area = GetClimateArea(game);
    const uint32_t next = AddTwoHours(game.dwDateTime);

    if (FogPossible(*climate) && game.nWeather == kWeatherFine && GetDayNight(next, area) == kTwilight &&
        game.nTemperatureNext < 51) {
        int sunrise = 0, sunset = 0;
        GetSunHours(area, DateMonth(next), sunrise, sunset);
        // Only the step at dawn: at dusk the hour is past the sunrise hour.
        if (DateHour(next) <= std::abs(sunrise)) {
            // nTemperaturePrev and nWeatherValue hold the last and current temperatures, so the
            // chance is how far it fell: a fall from 4.0° to 2.5° gives 15%. A rise gives 0 or
            // less and never hits.
            int chance = game.nTemperaturePrev - game.nWeatherValue;
            if (DrawPercent(random) < chance) {
                game.nWeatherNext = kWeatherFog;
                // A fog skips the sandstorm roll.
                return;
            }
        }
    }
    const int month = DateMonth(next);
    if (SandstormPossible(*climate) && month >= 3 && month <= 5) {
        // Example: 35.0° (350) gives (350 - 300) / 5 = 10%. At 30.4° or cooler the chance is 0 or
        // less, yet a number is still drawn.
        int chance = (game.nTemperatureNext - 300) / 5;
        if (DrawPercent(random) < chance) game.nWeatherNext = kWeatherSandstorm;
    }
}

// --- temperature --------------------------------------------------------------------------

void ComputeTemperature(GAMEDATASTRUCT& game, int w, bool initial, TemperatureTrace* trace,
                        GameRandom& random)
{
    // The initial call sets the temperature for the current hour starting from the month's mean;
    // later calls set it for two hours ahead starting from the current temperature.
    const uint32_t date = initial ? game.dwDateTime : AddTwoHours(game.dwDateTime);
    const int area = GetClimateArea(game);
    const TEMPERATURESTRUCT* climate = GetClimate(game);
    // The month index is clamped to 0..11 so a damaged date still reads a row. Without a climate,
    // high and low are both 0 and the result is 0.
    const int month = std::clamp(DateMonth(date), 1, 12) - 1;
    const int hi = climate ? climate->nMax[month] : 0;
    const int lo = climate ? climate->nMin[month] : 0;
    const int mean = (hi + lo) / 2;
    const int start = initial ? mean : game.nWeatherValue;
    const int dayNight = GetDayNight(date, area);

    // The row is built from flags: 0 before 14:00, 2 at 14:00, 4 after, 6 at night whatever the
    // hour; +8 when the start is at or below the mean, +16 for cloudy, +32 for rain through heavy
    // storm. Example: 16:00 by day, warm and fine gives row 4, read from pair 2.
    int row = DateHour(date) == 14 ? 2 : DateHour(date) > 14 ? 4 : 0;
    if (dayNight == kNight) row = 6;
    if (start <= mean) row += 8;
    if (w == kWeatherCloudy) row += 16;
    if (w >= kWeatherRain && w <= kWeatherHeavyStorm) row += 32;

    // The rate table holds pairs; row is the index of the pair's first word.
    const auto& rates = Lib().TemperatureTimeRate;
    const size_t pair = static_cast<size_t>(row / 2);
    const int rateLow = pair < rates.size() ? rates[pair][0] : 0;
    const int rateHigh = pair < rates.size() ? rates[pair][1] : 0;
    int size = 0, drawn = 0, rate = rateLow;
    // The initial call takes the pair's high percent less 10 and draws nothing; later calls draw a
    // percent evenly from low..high inclusive.
    if (initial) {
        rate = rateHigh - 10;
    } else if (rateHigh >= rateLow) {
        size = rateHigh - rateLow + 1;
        drawn = random.Rand() % size;
        rate = rateLow + drawn;
    }
    // A damaged pair (low above high) has nothing to draw from: the low
    // percent stands, and no draw is taken.
    const int change = (hi - lo) * rate / 100;
    const int result = std::clamp(start + change, std::min(lo, hi), std::max(lo, hi));
    game.nTemperatureNext = result;

    if (trace) {
        *trace = {date, dayNight, w, start, lo, hi, row, rateLow, size, drawn, rate, change, result};
    }
}

// Runs once before the first step. Current and previous temperature are set equal, so the first
// fog chance in StepNewTurn is 0. nWeatherNext copies the rolled weather, so the first step keeps
// it unless a special roll replaces it.
void PrimeStartWeather(GAMEDATASTRUCT& game, GameRandom& random)
{
    game.nDayNight = GetDayNight(game.dwDateTime, GetClimateArea(game));
    // The block may still hold the light of the game before; the first new
    // turn recomputes it from the moon.
    game.nLight = game.nDayNight;
    ComputeTemperature(game, kWeatherFine, true, nullptr, random);
    game.nWeatherValue = game.nTemperatureNext;
    game.nTemperaturePrev = game.nWeatherValue;
    const int w = RollRainWeather(kWeatherFine, GetRainRateIndex(game, game.dwDateTime), random);
    game.nWeather = RollHeavierWeather(w, game.nWeatherValue, random);
    game.nWeatherNext = game.nWeather;
}

// --- rain and ice ---------------------------------------------------------------------------

void AccumulateRain(int32_t& level, int w)
{
    // A weather with no table entry adds nothing; the level is clamped to 0..kWeatherLevelMax.
    const auto& table = Lib().AccumulateRainData;
    int delta = (w >= 0 && w < kWeatherCount && static_cast<size_t>(w) < table.size())
                    ? table[static_cast<size_t>(w)]
                    : 0;
    level = std::clamp(level + delta, 0, kWeatherLevelMax);
}

// At 13.0° or warmer the ice goes at once. From 4.0° it melts 1, 2 or 3 a step, stepping up at
// 8.0° and 11.0°. Between 0.1° and 3.9° it stays. At 0° or colder it grows 1 to 4, more at or
// below -15.0°, -30.0° and -40.0°.
void AccumulateIce(int32_t& level, int t)
{
    if (t >= 130) {
        level = 0;
        return;
    }
    if (t >= 40) {
        int melt = t >= 110 ? 3 : t >= 80 ? 2 : 1;
        level = std::max(0, level - melt);
        return;
    }
    if (t >= 1) return;
    int grow = t < -399 ? 4 : t < -299 ? 3 : t < -149 ? 2 : 1;
    // Ice never grows thicker than the whole degrees of frost allow.
    if (t < 0 && level + grow > -(t / 10)) return;
    level = std::min(level + grow, kWeatherLevelMax);
}

int FrostLevel(int iceLevel)
{
    // Counts the thresholds reached: ice below 6 gives picture set 0, 6 or 7 gives 1, 8 or 9 gives
    // 2, and 10 or more gives 3.
    int level = 0;
    for (int limit : kFrostLevels) {
        if (iceLevel >= limit) ++level;
    }
    return level;
}

// Each open hex whose terrain has a record regains a fifth of its terrain's rate, up to the
// maximum. Example: rate 12, durability 3 and maximum 10 give 5; a rate under 5 adds nothing. The
// saved map takes the same value, so both maps agree.
void RegrowDurability(std::span<MAPCELL, kHexCount> live, std::span<MAPCELL, kHexCount> saved)
{
    for (size_t i = 0; i < live.size(); ++i) {
        MAPCELL cell = live[i];
        if (cell & kCellClosedAll) continue;
        const TRRNSTRUCT* terrain = TerrainRecord(CellTerrain(cell));
        if (!terrain) continue;
        int v = CellDurability(cell);
        if (v >= terrain->nDurableMax) continue;
        v = std::min(v + terrain->nDurableRate / 5, terrain->nDurableMax);
        live[i] = WithDurability(cell, v);
        saved[i] = WithDurability(saved[i], v);
    }
}

// Example: -53 gives '-', 5 and 3.
TemperatureText SplitTemperature(int tenths)
{
    int a = std::abs(tenths);
    return {tenths <= 0 ? '-' : ' ', a / 10, a % 10};
}

// --- the document's weather operations ---------------------------------------------------------

int CZRKGameDoc::UpdateSnowSeason()
{
    GAMEDATASTRUCT& g = m_GameData;
    const uint32_t before = g.dwStateFlag;
    // Coming on needs rain level 2, ice 1 and a weather numbered above storm. Going off happens
    // only when rain falls below 1 or the ice is gone, so a rain level of 1 keeps an existing snow
    // season. Returns 1 only when the flag changed.
    if (!(g.dwStateFlag & kStateSnowSeason)) {
        if (g.nRainLevel >= 2 && g.nIceLevel >= 1 && g.nWeather > kWeatherStorm)
            g.dwStateFlag |= kStateSnowSeason;
    } else if (g.nRainLevel < 1 || g.nIceLevel < 1) {
        g.dwStateFlag &= ~kStateSnowSeason;
    }
    return g.dwStateFlag != before ? 1 : 0;
}

void CZRKGameDoc::SyncSavedMap()
{
    for (int hex = 0; hex < kHexCount; ++hex) StoreHexCell(hex);
}

int CZRKGameDoc::ApplyTerrainWeather(bool allowFlooding)
{
    GAMEDATASTRUCT& g = m_GameData;
    // kept holds the live terrain as it stood before this call, for telling which hexes change;
    // the live map is then rebuilt from the base map.
    auto kept = std::make_unique<MAPCELL[]>(kHexCount);
    std::copy(std::begin(m_dwHexCell), std::end(m_dwHexCell), kept.get());
    SyncSavedMap();
    std::copy(std::begin(g.dwHexCell), std::end(g.dwHexCell), std::begin(m_dwHexCell));

    auto refreshUnitOn = [&](int hex) {
        if (UNITSTRUCT* unit = GetUnit(m_dwHexUnit[hex])) RefreshUnitHexCell(*unit);
    };

    bool changed = false;
    int frost = 0;
    // With weather off the live map stays the base map and no hex counts as changed; only the
    // units' hex cells are refreshed.
    if (!(g.dwStateFlag & kStateWeather)) {
        for (COUNTRYSTRUCT& c : g.Country) {
            for (UNITSTRUCT& u : c.Unit) {
                if ((u.dwFlag & kUnitInUse) && !(u.dwFlag & kUnitCarried)) RefreshUnitHexCell(u);
            }
        }
    } else {
        frost = FrostLevel(g.nIceLevel);
        for (int hex = 0; hex < kHexCount; ++hex) {
            int t = CellTerrain(m_dwHexCell[hex]);
            const TRRNSTRUCT* rec = TerrainRecord(t);
            if (!rec) continue;
            // A limit of 0 means the terrain never takes that form. Otherwise the form applies
            // once the level reaches the limit and the form has a record: a rain limit of 3 floods
            // at rain level 3 or more.
            auto under = [](int limit, int level) { return limit != 0 && limit <= level; };
            if (under(rec->nRainLimit, g.nRainLevel) && TerrainRecord(rec->nFloodForm)) {
                t = rec->nFloodForm;
                rec = TerrainRecord(t);
            }
            // Frozen, and the frozen form may freeze further (thin ice, then
            // ice that carries vehicles).
            for (int pass = 0; pass < 2; ++pass) {
                if (under(rec->nIceLimit, g.nIceLevel) && TerrainRecord(rec->nFrozenForm)) {
                    t = rec->nFrozenForm;
                    rec = TerrainRecord(t);
                }
            }
            m_dwHexCell[hex] = WithTerrain(m_dwHexCell[hex], t);
            // Unchanged hexes are skipped; a changed one refreshes the unit standing on it.
            if (t == CellTerrain(kept[static_cast<size_t>(hex)])) continue;
            changed = true;
            refreshUnitOn(hex);
            // Both flooded forms land in the base map as 72, which then starts every later
            // rebuild.
            if (allowFlooding && (t == kTerrainFlooded || t == kTerrainFloodedWork)) {
                g.dwHexCell[hex] = WithTerrain(g.dwHexCell[hex], kTerrainFlooded);
            }
        }
    }
    // Works (durability) only stand on terrain that can hold them; a flood or
    // a thaw that changed the terrain takes them away.
    for (int hex = 0; hex < kHexCount; ++hex) {
        const TRRNSTRUCT* rec = TerrainRecord(CellTerrain(m_dwHexCell[hex]));
        // Cleared only where the terrain allows no works (maximum 0) yet durability remains, in
        // both maps; this clearing does not count as a change.
        if (!rec || rec->nDurableMax != 0 || CellDurability(m_dwHexCell[hex]) == 0) continue;
        m_dwHexCell[hex] = WithDurability(m_dwHexCell[hex], 0);
        g.dwHexCell[hex] = WithDurability(g.dwHexCell[hex], 0);
        refreshUnitOn(hex);
    }
    // Frost 0 with weather off brings back set 0; a different set counts as a change only if it
    // loaded.
    if (frost != View().GetTerrainSet() && View().LoadTerrainSet(frost)) changed = true;
    return changed ? 1 : 0;
}

void CZRKGameDoc::DrownUnits()
{
    // Gives one sound and box per call however many units are lost, and none when the option is
    // set; told is set either way.
    bool told = false;
    for (COUNTRYSTRUCT& c : m_GameData.Country) {
        if (!(c.dwFlag & kCountryPresent)) continue;
        for (UNITSTRUCT& u : c.Unit) {
            if (!(u.dwFlag & kUnitInUse) || (u.dwFlag & kUnitCarried)) continue;
            // A unit stranded by the new terrain (a thaw under a ground unit)
            // can no longer stay where it is.
            if (!IsMapHex(u.nHex) || !IsStrandedUnit(u, m_GameData, m_dwHexCell[u.nHex])) continue;
            if (!told && !(m_dwGameOption & kOptNoCapitalOrSurrenderBoxes)) {
                NotifyView(kNotifySound, kSoundDive);
                Dialogs().MessageBox("天候変化により水没します", kBoxOk | kBoxIconExclamation);
            }
            told = true;
            LoseUnit(u);
        }
    }
}

void CZRKGameDoc::StepNewTurn()
{
    GAMEDATASTRUCT& g = m_GameData;
    const int area = GetClimateArea(g);

    // The special roll may replace the weather chosen at the end of the last step. The chosen
    // weather and next temperature then become current, and the old current temperature is kept as
    // the previous one for the fog chance.
    RollSpecialWeather(g, m_Random);
    g.nWeather = BoundWeather(g.nWeatherNext);
    g.nTemperaturePrev = g.nWeatherValue;
    g.nWeatherValue = g.nTemperatureNext;
    // The first turn starts from the weather the scenario set up: nothing has
    // fallen or frozen yet and the clock stands at the scenario's start.
    if (g.nTurn != 0) {
        AccumulateRain(g.nRainLevel, g.nWeather);
        AccumulateIce(g.nIceLevel, g.nWeatherValue);
    }
    int redrawSeason = UpdateSnowSeason();
    // The clock moves after the levels and season are updated, so the rain table below is read for
    // the new time.
    if (g.nTurn != 0) g.dwDateTime = AddTwoHours(g.dwDateTime);

    // Rolls the weather for the step after: the rain roll feeds the temperature roll, whose result
    // decides whether rain or storm deepens. The record prints the rain roll's weather, before any
    // deepening.
    const int w = RollRainWeather(g.nWeather, GetRainRateIndex(g, g.dwDateTime), m_Random);
    TemperatureTrace trace;
    ComputeTemperature(g, w, false, &trace, m_Random);
    g.nWeatherNext = RollHeavierWeather(w, g.nTemperatureNext, m_Random);

    int mapChanged = 0;
    // With flooding allowed, ApplyTerrainWeather may write floods into the base map. With weather
    // off, no change of snow season is drawn.
    if (g.dwStateFlag & kStateWeather) {
        SyncSavedMap();
        mapChanged = ApplyTerrainWeather(true);
    } else {
        redrawSeason = 0;
    }

    const int oldDayNight = g.nDayNight, oldLight = g.nLight;
    g.nDayNight = GetDayNight(g.dwDateTime, area);
    g.nLight = g.nDayNight;
    // The moon phase is compared in its low 16 bits; a full moon in fine weather lights the night
    // as twilight.
    if (g.nDayNight == kNight && (GetMoonPhase(g.dwDateTime) & 0xFFFF) == kMoonFull &&
        GetWeatherIfEnabled() == kWeatherFine) {
        g.nLight = kTwilight;
    }
    // A light change redraws the terrain colours only when day and night are in play.
    if ((g.dwStateFlag & kStateDayNight) && (g.nDayNight != oldDayNight || g.nLight != oldLight))
        redrawSeason = 1;

    RecalcAllMovePoints(g);
    g.nTurn += 1;
    SetModifiedFlag();
    SetCurrentCountry(FindNextCountry(-1));
    // Regrowth comes after the terrain pass; a hex whose terrain allows no works has maximum 0 and
    // gains nothing.
    RegrowDurability(m_dwHexCell, g.dwHexCell);

    if (m_dwGameOption & kOptWeatherRecord) {
        // nTurn has already risen, so the heading is written on the first step.
        if (g.nTurn == 1) WriteWeatherHeading(false);
        auto start = SplitTemperature(trace.start), lo = SplitTemperature(trace.lo),
             hi = SplitTemperature(trace.hi);
        const int mean = (trace.hi + trace.lo) / 2, spread = trace.hi - trace.lo;
        AppendWeatherRecord(platform::FormatText(
            "\t%02d/%2d/%2d %02d:00 %-4s %-4s %c%2d.%d℃ [%c%2d.%d - %c%2d.%d] (平均%2d.%d)(日較差%2d.%d)\n",
            {DateYear(trace.date), DateMonth(trace.date), DateDay(trace.date), DateHour(trace.date),
             TableText(Lib().MsgSunEffectName, trace.dayNight), TableText(Lib().MsgWeather, w), start.sign,
             start.whole, start.tenths, lo.sign, lo.whole, lo.tenths, hi.sign, hi.whole, hi.tenths, mean / 10,
             std::abs(mean % 10), spread / 10, std::abs(spread % 10)}));
        auto after = SplitTemperature(trace.result);
        // With no draw (rateSize 0) the range prints as rateLow to rateLow.
        AppendWeatherRecord(platform::FormatText(
            "\t\tIndex:%2d→[%d(%d→%d)]=%d%%. %c%2d.%d℃→%c%2d.%d℃\n",
            {trace.row, trace.drawn, trace.rateLow, trace.rateLow + std::max(0, trace.rateSize - 1),
             trace.rate, start.sign, start.whole, start.tenths, after.sign, after.whole, after.tenths}));
        AppendWeatherRecord("\n");
    }
    if (m_dwGameOption & kOptTextRecord) {
        std::string date;
        FormatDateText(g.dwDateTime, date, true, false);
        AppendGameRecord(platform::FormatText(
            "%s (Turn%3d) : Weather %s%s (Rain:%2d Freeze:%2d)\n",
            {date, g.nTurn, TableText(Lib().MsgWeather, g.nWeather),
             (g.dwStateFlag & kStateWeather) ? "" : "(OFF)", g.nRainLevel, g.nIceLevel}));
    }
    // The colour notice takes the place of the plain redraw when both are due.
    if (redrawSeason) {
        NotifyView(kNotifyTerrainColours);
    } else if (mapChanged) {
        NotifyView(kNotifyRedraw);
    }
    RefreshStatusStrip();
    // Stranded units are lost last, after the view and status strip have been told of the new
    // terrain.
    DrownUnits();
}

}  // namespace zrv
