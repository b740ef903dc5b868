/*
 * Checks game records against the ranges and indexes the game relies on. Each checker returns true
 * when the record is sound. On failure it writes a short reason into why when one is given. The
 * nested checkers (game data, country, unit) each take the inner reason and put the place in front
 * of it, as in "country 3: slot 5: unit hex 20000". RecordLimits::FromLib supplies the limits that
 * come from the data library.
 */
#include "foundation/GameRecordCheck.h"

#include <algorithm>

#include "foundation/DataLibrary.h"
#include "platform/core/Format.h"

namespace zrv {
namespace {

// Stores the reason only when a target is given and always returns false, so a caller can end with
// return Fail(...).
bool Fail(std::string* why, std::string text)
{
    if (why) *why = std::move(text);
    return false;
}

// Both ends are inclusive, and the long long parameters take any int field without overflow; for
// example, InRange(side, 0, 2) accepts exactly 0, 1 and 2.
bool InRange(long long v, long long lo, long long hi)
{
    return v >= lo && v <= hi;
}

// A hex field that may also say "none" with a negative value.
bool HexOrNone(HEXINDEX hex)
{
    return hex < kHexCount;
}

// Accepts the kNoUnit marker or anything IsUnitRef accepts.
bool RefOrNone(UnitRef ref)
{
    return ref == kNoUnit || IsUnitRef(ref);
}

}  // namespace

// maxUnit is clamped to 0..kArmsCount so a library count larger than the arms table cannot admit a
// type past it. A negative scenario count becomes 0, which leaves -1 as the only scenario value
// that passes InRange(v, -1, -1).
RecordLimits RecordLimits::FromLib()
{
    RecordLimits limits;
    limits.maxUnit = std::clamp(Lib().g_nMaxUnit, 0, kArmsCount);
    limits.maxScenario = std::max(Lib().g_nMaxScnr, 0);
    return limits;
}

// Each edge must lie in 0..kMapSize-1 with right >= left and bottom >= top, so a one-hex rectangle
// with left == right still passes.
bool IsMapRectSound(const MapRect& r)
{
    return InRange(r.left, 0, kMapSize - 1) && InRange(r.right, r.left, kMapSize - 1) &&
           InRange(r.top, 0, kMapSize - 1) && InRange(r.bottom, r.top, kMapSize - 1);
}

bool IsMapCellSound(MAPCELL cell)
{
    return CellTerrain(cell) <= kCostTerrainLimit && CellOwner(cell) < kCountryCount;
}

// A negative area limit skips that check.
bool CheckScenarioHeader(const SCNRHEADSTRUCT& head, const RecordLimits& limits, std::string* why)
{
    if (limits.rainAreas >= 0 && RainArea(head.dwArea) >= limits.rainAreas) {
        return Fail(why, platform::FormatText("rain area %d", {RainArea(head.dwArea)}));
    }
    if (limits.climateAreas >= 0 && ClimateArea(head.dwArea) >= limits.climateAreas) {
        return Fail(why, platform::FormatText("climate area %d", {ClimateArea(head.dwArea)}));
    }
    return true;
}

bool CheckUnit(const UNITSTRUCT& u, const RecordLimits& limits, std::string* why)
{
    // A slot that is not in use is ignored by every loop, whatever it holds.
    if ((u.dwFlag & kUnitInUse) == 0) return true;
    // With maxUnit 0 the range is 0..-1, so every unit slot that is in use fails.
    if (!InRange(u.nArms, 0, limits.maxUnit - 1))
        return Fail(why, platform::FormatText("unit type %d", {u.nArms}));
    if (!HexOrNone(u.nHex)) return Fail(why, platform::FormatText("unit hex %d", {u.nHex}));
    if (!HexOrNone(u.nMarchHex)) return Fail(why, platform::FormatText("march hex %d", {u.nMarchHex}));
    // The computer's attack choice keeps a count of positions in the high
    // half of its target word; the hex is the low half.
    if (!HexOrNone(u.nCpuTarget) && !(u.nCpuTarget >= 0 && IsMapHex(u.nCpuTarget & 0xFFFF)))
        return Fail(why, platform::FormatText("target hex %d", {u.nCpuTarget}));
    if (!InRange(u.nMode, 0, 5)) return Fail(why, platform::FormatText("armament set %d", {u.nMode}));
    if (CargoCount(u.dwCargo) > kUnitSlots) {
        return Fail(why, platform::FormatText("cargo count %d", {CargoCount(u.dwCargo)}));
    }
    // The carrier must be kNoCarrier or a slot index below kUnitSlots.
    if (CargoCarrier(u.dwCargo) != kNoCarrier && CargoCarrier(u.dwCargo) >= kUnitSlots) {
        return Fail(why, platform::FormatText("carrier slot %d", {CargoCarrier(u.dwCargo)}));
    }
    if (!RefOrNone(u.refSelf)) return Fail(why, platform::FormatText("own reference %x", {u.refSelf}));
    if (!RefOrNone(u.refTarget)) return Fail(why, platform::FormatText("target reference %x", {u.refTarget}));
    return true;
}

bool CheckCountryScenarioPart(const COUNTRYSTRUCT& c, const RecordLimits& limits, std::string* why)
{
    // Everything in a record without the present flag is ignored.
    if ((c.dwFlag & kCountryPresent) == 0) return true;
    // nUnit may equal kUnitSlots, which is a full record.
    if (!InRange(c.nUnit, 0, kUnitSlots)) return Fail(why, platform::FormatText("unit count %d", {c.nUnit}));
    if (!InRange(c.nDisplay, 0, kDisplayCount - 1)) {
        return Fail(why, platform::FormatText("display index %d", {c.nDisplay}));
    }
    if (!InRange(c.nCountryId, 0, kCountryIdCount - 1)) {
        return Fail(why, platform::FormatText("country id %d", {c.nCountryId}));
    }
    // A capital of -1 is accepted as none.
    if (!InRange(c.nCapital, -1, kHexCount - 1))
        return Fail(why, platform::FormatText("capital %d", {c.nCapital}));
    if (!InRange(c.nSide, 0, 2)) return Fail(why, platform::FormatText("side %d", {c.nSide}));
    // The new side is taken over when the change turn comes.
    if (c.nSideChange > 0 && !InRange(c.nNewSide, 0, 2)) {
        return Fail(why, platform::FormatText("new side %d", {c.nNewSide}));
    }
    // All slots are checked, not just the first nUnit, because CheckUnit returns true for any slot
    // that is not in use.
    for (int slot = 0; slot < kUnitSlots; ++slot) {
        std::string unitWhy;
        if (!CheckUnit(c.Unit[slot], limits, &unitWhy)) {
            return Fail(why, platform::FormatText("slot %d: %s", {slot, unitWhy}));
        }
    }
    return true;
}

bool CheckCountry(const COUNTRYSTRUCT& c, const RecordLimits& limits, std::string* why)
{
    // This repeats the present test so the class lists of an absent record are never looked at.
    if ((c.dwFlag & kCountryPresent) == 0) return true;
    if (!CheckCountryScenarioPart(c, limits, why)) return false;
    // Development lists hold unit types, bit 31 marking retired or listed
    // entries; kNoListEntry is an empty place.
    for (int cls = 0; cls < kClassCount; ++cls) {
        for (uint32_t w : c.dwClassList[cls]) {
            // Bit 31 is masked off before the type is compared with maxUnit; the kNoListEntry
            // marker is exempt.
            if (w != kNoListEntry && (w & 0x7FFFFFFFu) >= static_cast<uint32_t>(limits.maxUnit)) {
                return Fail(why, platform::FormatText("class %d lists type %x", {cls, w}));
            }
        }
    }
    return true;
}

// Checks run in a fixed order: scalar fields, header, countries, carry-over units, map cells, then
// rectangle. The first failure is the only reason reported.
bool CheckGameData(const GAMEDATASTRUCT& d, const RecordLimits& limits, std::string* why)
{
    if (!InRange(d.nCurCountry, -1, kCountryCount - 1)) {
        return Fail(why, platform::FormatText("current country %d", {d.nCurCountry}));
    }
    if (!InRange(d.nScenario, -1, limits.maxScenario - 1)) {
        return Fail(why, platform::FormatText("scenario %d", {d.nScenario}));
    }
    // nHistory may equal kHistoryCount.
    if (!InRange(d.nHistory, 0, kHistoryCount))
        return Fail(why, platform::FormatText("history %d", {d.nHistory}));
    if (!CheckScenarioHeader(d.Head, limits, why)) return false;
    for (int i = 0; i < kCountryCount; ++i) {
        std::string countryWhy;
        if (!CheckCountry(d.Country[i], limits, &countryWhy)) {
            return Fail(why, platform::FormatText("country %d: %s", {i, countryWhy}));
        }
    }
    for (int i = 0; i < kCarryUnitCount; ++i) {
        std::string unitWhy;
        if (!CheckUnit(d.CarryUnit[i], limits, &unitWhy)) {
            return Fail(why, platform::FormatText("carry-over %d: %s", {i, unitWhy}));
        }
    }
    // Every one of the kHexCount cells is checked, including cells outside rcMapArea.
    for (int hex = 0; hex < kHexCount; ++hex) {
        if (!IsMapCellSound(d.dwHexCell[hex])) {
            return Fail(why, platform::FormatText("map cell %d: %x", {hex, d.dwHexCell[hex]}));
        }
    }
    if (!IsMapRectSound(d.rcMapArea)) return Fail(why, "map area");
    return true;
}

bool CheckCampaign(const CAMPAIGNSTRUCT& r, const RecordLimits& limits, std::string* why)
{
    if (!InRange(r.nHistory, 0, kHistoryCount))
        return Fail(why, platform::FormatText("history %d", {r.nHistory}));
    if (!InRange(r.nNextScenario, -1, limits.maxScenario - 1)) {
        return Fail(why, platform::FormatText("next scenario %d", {r.nNextScenario}));
    }
    if (!InRange(r.nLastScenario, -1, limits.maxScenario - 1)) {
        return Fail(why, platform::FormatText("last scenario %d", {r.nLastScenario}));
    }
    // 0xFF marks an empty place; any other id must be below kCountryIdCount.
    for (uint8_t id : r.byCountryId) {
        if (id != 0xFF && id >= kCountryIdCount)
            return Fail(why, platform::FormatText("country id %d", {id}));
    }
    std::string countryWhy;
    // The player record goes through the full country check, class lists included.
    if (!CheckCountry(r.Player, limits, &countryWhy)) return Fail(why, "player: " + countryWhy);
    for (int i = 0; i < kCarryUnitCount; ++i) {
        std::string unitWhy;
        if (!CheckUnit(r.CarryUnit[i], limits, &unitWhy)) {
            return Fail(why, platform::FormatText("carry-over %d: %s", {i, unitWhy}));
        }
    }
    return true;
}

}  // namespace zrv
