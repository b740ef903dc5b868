/*
 * Keeps a country's arms lists, units, map holdings and capital in order during a battle. Each
 * class list holds at index 0 the type in production and, at later indices, one entry per
 * evolution step; a set high bit marks an entry. Development, retirement and the availability
 * tests all read and write that layout together with the per-type availability bits. The other
 * helpers filter deployment hexes near the capital, take a whole country off the map, move a lost
 * capital to the best owned city, and place, create or remove units while keeping nUnit in step.
 */
#include "battle/engine/CountryOps.h"

#include <algorithm>
#include <cstring>

#include "battle/engine/Construction.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/GameStart.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/Sight.h"
#include "foundation/DataLibrary.h"

namespace zrv {

namespace {

constexpr uint32_t kEntryMarked = 0x80000000u;  // class-list entry retired or listed by development
// Only types with this development kind are retirement candidates in FindArmsTypeToRetire.
constexpr int kDevelopKindRetires = 1;
// A city with enemies round it is a poor capital; one outside the playable
// area is worse still.
constexpr int kCapitalThreatScore = 4096;
// The outside penalty exceeds the threat penalty. A threatened city inside the area therefore
// beats a quiet one outside unless it lies more than 4096 hexes further from the lost capital.
constexpr int kCapitalOutsideScore = 8192;
// Five or more visible enemies within five hexes count as a threat.
constexpr int kCapitalThreatUnits = 5;
constexpr int kCapitalThreatRadius = 5;

// Year and month of a packed date, for comparisons by the month.
uint32_t YearMonth(uint32_t date)
{
    return DateOnly(date) & 0x00FFFF00u;
}

int MaxType()
{
    // Type scans stop at the library's unit count, kept within the arms table.
    return std::clamp(Lib().g_nMaxUnit, 0, kArmsCount);
}

// The class and step of a type that fit the class lists; false otherwise.
bool ListPlace(const ARMSSTRUCT& a, int& cls, int& step)
{
    cls = a.nClass;
    step = a.nEvolution;
    // Both the class and the step must index the class lists; callers keep any other type off the
    // lists.
    return cls >= 0 && cls < kClassCount && step >= 0 && step < kClassListWords;
}

bool IsUnused(uint32_t entry)
{
    return entry == kNoListEntry;
}

}  // namespace

int GetHeaviestProducedType(const COUNTRYSTRUCT& country)
{
    // Returns the weight of the heaviest produced type over the ground classes below the fortress
    // class, or 0 when none is produced.
    int heaviest = 0;
    // The ground classes but the fortress.
    for (int cls = 0; cls < kClassFortress; ++cls) {
        const uint32_t entry = country.dwClassList[cls][0];
        // A negative entry means no produced type; a marked entry also reads negative because the
        // mark is the sign bit.
        if (static_cast<int32_t>(entry) < 0) continue;
        const ARMSSTRUCT* a = ArmsRecord(static_cast<int>(entry));
        if (a) heaviest = std::max(heaviest, a->nWeight);
    }
    return heaviest;
}

void MarkArmsTypeDeveloped(COUNTRYSTRUCT& country, int type)
{
    if (type < 0 || type >= kArmsCount) return;
    // The dev-listed bit is set even when the type can't be placed in a list.
    country.dwArmsAvail[type] |= kAvailDevListed;
    const ARMSSTRUCT* a = ArmsRecord(type);
    int cls = 0, step = 0;
    if (!a || !ListPlace(*a, cls, step)) return;
    uint32_t& slot = country.dwClassList[cls][step];
    // Only an unused slot is written, with the mark bit; an existing entry at that step stays.
    if (IsUnused(slot)) slot = static_cast<uint32_t>(type) | kEntryMarked;
}

void PassArmsTypeOn(GAMEDATASTRUCT& game, const COUNTRYSTRUCT& country, int type, uint32_t date)
{
    for (COUNTRYSTRUCT& other : game.Country) {
        if (!IsPresent(other)) continue;
        // The type passes to every present country of the same side, the country itself included.
        // It also passes between a neutral country and any other, in either direction.
        if (other.nSide == country.nSide || other.nSide == kNeutralSide || country.nSide == kNeutralSide) {
            MarkArmsTypeSeen(other, type, date);
        }
    }
}

int RetireArmsType(COUNTRYSTRUCT& country, int type)
{
    // An out-of-range type changes nothing. Otherwise the retired bit is set even when the list
    // stays unchanged below.
    if (type < 0 || type >= kArmsCount) return 0;
    country.dwArmsAvail[type] |= kAvailRetired;
    const ARMSSTRUCT* a = ArmsRecord(type);
    int cls = 0, step = 0;
    if (!a || !ListPlace(*a, cls, step)) return 0;
    uint32_t* list = country.dwClassList[cls];
    int first = 0;
    // first is the lowest used list index from 1, or 0 if no entry is used.
    for (int k = 1; k < kClassListWords && first == 0; ++k) {
        if (!IsUnused(list[k])) first = k;
    }
    // A type below the first used step, or in a list with no entry in use, stays on the list and 0
    // is returned.
    if (first == 0 || step < first) return 0;
    // A retired produced type leaves the list with no produced type, and the entry at its step is
    // marked.
    if (list[0] == static_cast<uint32_t>(type)) list[0] = kNoListEntry;
    list[step] |= kEntryMarked;
    return 1;
}

int FindArmsTypeToRetire(const COUNTRYSTRUCT& country, const GAMEDATASTRUCT& game)
{
    const uint32_t now = YearMonth(game.dwDateTime);
    // Type 0 is never considered, and the lowest-numbered match wins.
    for (int type = 1; type < MaxType(); ++type) {
        const ARMSSTRUCT* a = ArmsRecord(type);
        if (!a || a->nNation != country.nCountryId) continue;
        // A type qualifies once its new-production end month has passed and its development kind
        // is the retiring one.
        if (YearMonth(a->dwDateNewEnd) >= now || a->nDevelopKind != kDevelopKindRetires) continue;
        const uint32_t avail = country.dwArmsAvail[type];
        // It must also be available by date and not already development-listed or retired.
        if (!(avail & kAvailByDate) || (avail & (kAvailDevListed | kAvailRetired))) continue;
        if (ClassInSet(country.dwClassMask, a->nClass)) return type;
    }
    return -1;
}

namespace {

// Adopting a type costs its full strength times its unit price, also for a
// type counted in pieces (whose unit price is the price of one piece).
int64_t AdoptionPrice(int type)
{
    const ARMSSTRUCT* a = ArmsRecord(type);
    // The 64-bit product keeps a large strength times price from overflowing before the fund
    // comparison.
    return a ? int64_t{a->nStrengthMax} * a->nPrice : 0;
}

}  // namespace

int DevelopArmsType(GAMEDATASTRUCT& game, COUNTRYSTRUCT& country, int type, bool pay)
{
    if (type < 0 || type >= kArmsCount) return 0;
    if (pay) {
        const int64_t price = AdoptionPrice(type);
        // An unaffordable adoption returns 0 with nothing changed.
        if (country.nFund < price) return 0;
        country.nFund -= static_cast<int32_t>(price);
    }
    country.dwArmsAvail[type] |= kAvailByDate | kAvailDeveloped;
    const ARMSSTRUCT* a = ArmsRecord(type);
    int cls = 0, step = 0;
    // Without payment only the availability bits change; only a paid adoption touches the lists.
    if (!pay || !a || !ListPlace(*a, cls, step)) return 1;
    uint32_t* list = country.dwClassList[cls];
    // The entry at the type's step is overwritten, without the mark.
    list[step] = static_cast<uint32_t>(type);
    int first = 0;
    for (int k = 1; k < kClassListWords && first == 0; ++k) {
        if (!IsUnused(list[k])) first = k;
    }
    // The type becomes the produced one when it is the earliest used entry of its list; the heavy
    // tank class never takes over production this way. A new produced type is then passed on to
    // same-side and neutral countries with today's date.
    if ((first == 0 || first == step) && cls != kClassHeavyTank) {
        list[0] = static_cast<uint32_t>(type);
        PassArmsTypeOn(game, country, type, game.dwDateTime);
    }
    return 1;
}

int FindDevelopmentOffer(const COUNTRYSTRUCT& country, const GAMEDATASTRUCT& game, RuleDraws& draws)
{
    // No leap day: the chance within the start month follows the table.
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const uint32_t today = DateOnly(game.dwDateTime);
    const uint32_t now = YearMonth(today);
    for (int type = 1; type < MaxType(); ++type) {
        const ARMSSTRUCT* a = ArmsRecord(type);
        if (!a || a->nNation != country.nCountryId) continue;
        // The window runs from the type's start month until its new-production end date plus 255
        // in packed date units.
        if (YearMonth(a->dwDateFrom) > now || now > DateOnly(a->dwDateNewEnd) + 255) continue;
        // Types that are already available by date, development-listed or retired are not offered
        // again.
        if (country.dwArmsAvail[type] & (kAvailDevListed | kAvailRetired | kAvailByDate)) continue;
        // A nonzero scenario flag restricts the type to the scenario whose header carries the same
        // flag.
        if (a->dwScenarioFlag != 0 && a->dwScenarioFlag != game.Head.dwHeadFlag) continue;
        int cls = 0, step = 0;
        if (!ListPlace(*a, cls, step)) continue;
        // The class must be one the country fields, and not one already in its new-weapon set.
        if (!ClassInSet(country.dwClassMask, cls) || ClassInSet(country.dwNewWeaponSet, cls)) continue;
        const uint32_t* list = country.dwClassList[cls];
        int producedAt = 0;
        // producedAt is the step of the produced type, or 0 when there is none or it is missing
        // from the list. Steps below it are skipped.
        for (int k = 1; k < kClassListWords && !IsUnused(list[0]); ++k) {
            if (list[k] == list[0]) {
                producedAt = k;
                break;
            }
        }
        if (step < producedAt) continue;
        // In the start month, unless the country takes new weapons from day one, the offer comes
        // with chance day/days. For example, on day 10 of a 30-day month the draw mod 30 must fall
        // in 0 to 9. A draw is taken only here, so the number of draws per scan depends on the
        // date.
        if (YearMonth(a->dwDateFrom) == now && !(country.dwFlag & kCountryNewWeaponsDayOne)) {
            const int month = DateMonth(today);
            // A month outside 1 to 12 counts as 30 days.
            const int days = month >= 1 && month <= 12 ? kMonthDays[month - 1] : 30;
            if (draws.Rand() % days >= DateDay(today)) continue;
        }
        if (AdoptionPrice(type) > country.nFund) continue;
        // The class goes in the high 16 bits and the type in the low bits; -1 is returned when
        // nothing qualifies.
        return cls << 16 | type;
    }
    return -1;
}

int FilterCandidateHexes(const COUNTRYSTRUCT& country, std::span<const MAPCELL, kHexCount> cells,
                         std::span<const UnitRef, kHexCount> hexUnit, int kind, std::span<const HEXINDEX> ring,
                         std::span<HEXINDEX> out, bool occupiedAllowed)
{
    // An empty out can't hold even the end mark, so nothing is written.
    if (out.empty()) return 0;
    const MAPCELL blocked = GetSideCellMask(country);
    int count = 0;
    auto take = [&](HEXINDEX hex) {
        if ((cells[hex] & blocked) || (!occupiedAllowed && hexUnit[hex] != kNoUnit)) return;
        // One word always stays free for the -1 mark, so at most out.size()-1 hexes are stored and
        // any extra hexes are dropped.
        if (count + 1 < static_cast<int>(out.size())) out[count++] = hex;
    };
    auto terrainOf = [&](HEXINDEX hex) -> const TRRNSTRUCT& {
        // A missing terrain record reads as a default-constructed one.
        static const TRRNSTRUCT kNone{};
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cells[hex]));
        return t ? *t : kNone;
    };
    size_t i = 0;
    // Capital and ground deployment first take the leading ring entries within one hex of the
    // capital, with no owner test. That scan stops at the first entry further away or off the map,
    // and the second pass continues from there.
    if (kind == kDeployCapital || kind == kDeployGround) {
        for (; i < ring.size() && IsMapHex(ring[i]) && IsMapHex(country.nCapital) &&
               GetHexDistance(ring[i], country.nCapital) <= 1;
             ++i) {
            const TRRNSTRUCT& t = terrainOf(ring[i]);
            if (IsExcludedFromCapitalRing(t)) continue;
            if (kind == kDeployCapital && IsNavalDeploymentHex(t)) continue;
            take(ring[i]);
        }
    }
    // Capital deployment uses the ground test and also excludes naval hexes.
    auto wanted = kind == kDeployNaval ? IsNavalDeploymentHex
                  : kind == kDeployAir ? IsAirDeploymentHex
                                       : IsGroundDeploymentHex;
    for (; i < ring.size() && IsMapHex(ring[i]); ++i) {
        const TRRNSTRUCT& t = terrainOf(ring[i]);
        if (!wanted(t) || (kind == kDeployCapital && IsNavalDeploymentHex(t))) continue;
        // In the second pass a hex must be owned by the country.
        if (CellOwner(cells[ring[i]]) != country.nIndex) continue;
        take(ring[i]);
    }
    // count is always below out.size() here, so the mark fits.
    out[count] = -1;
    return count;
}

void RemoveCountryFromPlay(GAMEDATASTRUCT& game, int index, std::span<MAPCELL, kHexCount> cells,
                           std::span<UnitRef, kHexCount> hexUnit)
{
    if (index < 0 || index >= kCountryCount) return;
    COUNTRYSTRUCT& country = game.Country[index];
    country.dwFlag &= ~kCountryPresent;
    country.nUnit = 0;
    for (UNITSTRUCT& u : country.Unit) {
        if (!(u.dwFlag & kUnitInUse)) continue;
        u.dwFlag = (u.dwFlag & ~kUnitInUse) | kUnitTakenOut;
        // A unit's hex is freed only when the map still points at that unit.
        if (IsMapHex(u.nHex) && hexUnit[u.nHex] == u.refSelf) hexUnit[u.nHex] = kNoUnit;
    }
    std::memset(country.Unit, 0, sizeof country.Unit);
    for (HEXINDEX hex = 0; hex < kHexCount; ++hex) {
        MAPCELL cell = cells[hex];
        // Empty cells, closed hexes and hexes of other owners are left alone.
        if (cell == 0 || (cell & kCellClosedAll) || CellOwner(cell) != index) continue;
        cell &= ~kCellOwnerMask;
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        // The next terrain index of a city is its ownerless form.
        if (t && IsCityHex(*t)) cell = WithTerrain(cell, CellTerrain(cell) + 1);
        cells[hex] = cell;
        // The live cell, the saved copy and the cell copy of any unit still standing there all get
        // the ownerless cell.
        game.dwHexCell[hex] = cell;
        const UnitRef ref = hexUnit[hex];
        if (IsUnitRef(ref)) game.Country[RefCountry(ref)].Unit[RefSlot(ref)].dwHexCell = cell;
    }
}

HEXINDEX FindCapitalRelocation(const GAMEDATASTRUCT& game, int index, HEXINDEX lostHex,
                               std::span<const MAPCELL, kHexCount> cells)
{
    if (index < 0 || index >= kCountryCount) return kNoHex;
    const COUNTRYSTRUCT& country = game.Country[index];
    // A country whose capital wasn't the lost hex keeps its capital.
    if (country.nCapital != lostHex) return country.nCapital;
    const MapRect& area = game.rcMapArea;
    int best = 0;
    HEXINDEX bestHex = kNoHex;
    for (HEXINDEX hex = 0; hex < kHexCount; ++hex) {
        const MAPCELL cell = cells[hex];
        // Candidates are the open city hexes the country owns, other than the lost one.
        if (hex == lostHex || (cell & kCellClosedAll) || CellOwner(cell) != index) continue;
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        if (!t || !IsCityHex(*t)) continue;
        // The score is the distance from the lost hex, plus 4096 when threatened and 8192 when
        // outside the playable area. The lowest score wins, and the first hex wins a tie. Example:
        // a city 3 hexes away with five visible enemies scores 4099 and loses to a quiet city 12
        // away.
        int score = IsMapHex(lostHex) ? GetHexDistance(hex, lostHex) : 0;
        // Only the enemies the country's side can see count.
        if (CountVisibleEnemies(hex, kCapitalThreatRadius, index, game) >= kCapitalThreatUnits) {
            score += kCapitalThreatScore;
        }
        const int column = HexColumn(hex), row = HexRow(hex);
        if (column < area.left || column > area.right || row < area.top || row > area.bottom) {
            score += kCapitalOutsideScore;
        }
        if (bestHex == kNoHex || score < best) {
            best = score;
            bestHex = hex;
        }
    }
    // Returns kNoHex when the country owns no other city.
    return bestHex;
}

int RelocateCapital(GAMEDATASTRUCT& game, int index, HEXINDEX lostHex, std::span<const MAPCELL, kHexCount> cells)
{
    if (index < 0 || index >= kCountryCount) return 0;
    COUNTRYSTRUCT& country = game.Country[index];
    // Returns 1 when nothing needed moving or the capital moved, and 0 for a bad index or no city
    // to move to; a failed search leaves nCapital unchanged.
    if (country.nCapital != lostHex) return 1;
    const HEXINDEX hex = FindCapitalRelocation(game, index, lostHex, cells);
    if (hex == kNoHex) return 0;
    country.nCapital = hex;
    return 1;
}

int GetNearestOwnUnitDistance(const COUNTRYSTRUCT& country, HEXINDEX hex)
{
    int best = -1;
    // Returns -1 for an off-map hex, or when no unit in use stands on the map.
    if (!IsMapHex(hex)) return best;
    for (const UNITSTRUCT& u : country.Unit) {
        if (!(u.dwFlag & kUnitInUse) || !IsMapHex(u.nHex)) continue;
        const int d = GetHexDistance(u.nHex, hex);
        if (best < 0 || d < best) best = d;
    }
    return best;
}

int GetCountryDisplayIndex(const COUNTRYSTRUCT& country, bool alternate)
{
    return alternate ? country.nCountryId + 8 : country.nDisplay;
}

int FindFreeUnitSlot(const COUNTRYSTRUCT& country)
{
    // Returns the first slot not in use, or -1 when every slot is taken.
    for (int slot = 0; slot < kUnitSlots; ++slot) {
        if (!(country.Unit[slot].dwFlag & kUnitInUse)) return slot;
    }
    return -1;
}

int PlacePoolUnit(COUNTRYSTRUCT& country, UNITSTRUCT& pool, HEXINDEX hex)
{
    const int slot = FindFreeUnitSlot(country);
    // With no free slot nothing changes, the pool record included.
    if (slot < 0) return -1;
    UNITSTRUCT& u = country.Unit[slot];
    u = pool;
    pool.dwFlag &= ~kUnitInUse;
    // A placed unit counts as having acted and leaves the pool. Its order and march target are
    // cleared and its reference is rebuilt for the new slot.
    u.dwFlag = (u.dwFlag | kUnitActed) & ~kUnitInPool;
    u.dwOrder = 0;
    u.nMarchHex = -1;
    u.nHex = hex;
    u.refSelf = MakeUnitRef(country.nIndex, slot);
    ++country.nUnit;
    return slot;
}

int RemoveCountryUnit(COUNTRYSTRUCT& country, UNITSTRUCT& unit)
{
    unit.dwFlag &= ~kUnitInUse;
    DetachFromCarrier(country.Unit, unit);
    // A pool unit is removed alone and nUnit isn't lowered for it.
    if (unit.dwFlag & kUnitInPool) return 1;
    // Breadth first over the cargo; each slot is taken once, so a damaged
    // file whose carrier slots form a loop still ends.
    UNITSTRUCT* queue[kUnitSlots];
    bool queued[kUnitSlots] = {};
    int head = 0, tail = 0, removed = 1;
    const ptrdiff_t self = &unit - country.Unit;
    // The unit's own slot is marked so that a loop back to it isn't queued again. A unit outside
    // the array is queued, but its cargo isn't searched.
    if (self >= 0 && self < kUnitSlots) queued[self] = true;
    queue[tail++] = &unit;
    while (head < tail) {
        const UNITSTRUCT* carrier = queue[head++];
        const int carrierSlot = static_cast<int>(carrier - country.Unit);
        if (carrierSlot < 0 || carrierSlot >= kUnitSlots) continue;
        for (int s = 0; s < kUnitSlots; ++s) {
            UNITSTRUCT& u = country.Unit[s];
            // Cargo is any in-use carried unit whose carrier slot is the one being processed. Each
            // is taken out of use and queued, so its own cargo follows.
            if (queued[s] || !(u.dwFlag & kUnitInUse) || !(u.dwFlag & kUnitCarried) ||
                CargoCarrier(u.dwCargo) != carrierSlot) {
                continue;
            }
            u.dwFlag &= ~kUnitInUse;
            queued[s] = true;
            queue[tail++] = &u;
            ++removed;
        }
    }
    // The count drops by every unit removed, never below 0.
    country.nUnit = std::max(0, country.nUnit - removed);
    return removed;
}

int CreateCountryUnit(COUNTRYSTRUCT& country, int slot, HEXINDEX hex, int type, uint32_t date,
                      const GAMEDATASTRUCT* game, std::span<const UNITSTRUCT> pool)
{
    if (slot < 0 || slot >= kUnitSlots) return -1;
    // Any slot in range is overwritten and counted, so the slot passed must be free for nUnit to
    // match the units in use.
    InitUnitRecord(&country, country.Unit[slot], slot, hex, type, date, game, pool);
    ++country.nUnit;
    return slot;
}

int GetEmptyClassListCode(const ClassList& list)
{
    for (int k = 1; k < kClassListWords; ++k) {
        // Marked entries read negative, so only an unmarked entry keeps the list from counting as
        // empty; 31 is returned when there is none.
        if (static_cast<int32_t>(list[k]) >= 0) return 0;
    }
    return 31;
}

int FindAvailableListEntry(uint32_t date, const ClassList& list)
{
    // With no positive produced type, the first used entry decides: its index is returned if its
    // type, mark stripped, dates from before today, otherwise -1.
    if (static_cast<int32_t>(list[0]) < 1) {
        for (int k = 1; k < kClassListWords; ++k) {
            if (IsUnused(list[k])) continue;
            const ARMSSTRUCT* a = ArmsRecord(static_cast<int>(list[k] & ~kEntryMarked));
            return a && DateOnly(a->dwDateFrom) < DateOnly(date) ? k : -1;
        }
        return -1;
    }
    const ARMSSTRUCT* a = ArmsRecord(static_cast<int>(list[0]));
    // A produced type not yet available by date gives -1; otherwise its list index is returned, or
    // 10 when it isn't in the list.
    if (!a || DateOnly(a->dwDateFrom) > DateOnly(date)) return -1;
    for (int k = 1; k < kClassListWords; ++k) {
        if (list[k] == list[0]) return k;
    }
    return 10;
}

int CountHumanCountries(const GAMEDATASTRUCT& game)
{
    int n = 0;
    for (const COUNTRYSTRUCT& c : game.Country) {
        // Counts the present countries that are not run by the computer.
        if (IsPresent(c) && !IsCpuCountry(c)) ++n;
    }
    return n;
}

}  // namespace zrv
