/*
 * Implements the game-flow document services and the small rules beneath them: data-folder paths
 * for the text records are built from names in the game state, and lines are appended under a
 * non-blocking lock; country income is computed; the viewing country and the map's blanking and
 * overview are chosen, and sight is rebuilt; side changes are applied; full-automatic unit lists
 * are gathered for movement, construction, capture and supply; production and deployment are
 * tested over the rings round a capital; unit positions are checked for clashes. Several members
 * first ask SeamAnswer and, when it gives an answer, return it instead of doing their own work.
 * Lists are written into caller spans, one slot always held back for the nullptr or -1 end mark.
 */
#include "battle/engine/GameFlow.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <functional>
#include <utility>
#include <vector>

#include "battle/engine/BattleSounds.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/Combat.h"
#include "battle/engine/Construction.h"
#include "battle/engine/CountryOps.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/PhaseSteps.h"
#include "battle/engine/Sight.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DialogService.h"
#include "foundation/DataLibrary.h"
#include "foundation/Utility.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

namespace zrv {

// Walks the bytes and keeps the start just after the last '\\', '/' or ':'. For example,
// "SCN\\MAPS\\A.MB2" gives "A.MB2", and "C:" gives an empty name.
std::string LastPathElement(std::string_view name)
{
    // Up to the first NUL: the field may hold rubbish after it.
    name = name.substr(0, name.find('\0'));
    size_t start = 0;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(name[i]);
        // The second byte of a double-byte character is stepped over, so it is never taken for a
        // separator. A lead byte in the last position is tested as a plain byte.
        if (platform::IsSjisLead(ch) && i + 1 < name.size()) {
            ++i;
            continue;
        }
        if (ch == '\\' || ch == '/' || ch == ':') start = i + 1;
    }
    std::string last(name.substr(start));
    // "." and ".." would name the data folder or its parent, so they become empty, which both path
    // builders turn into an empty path.
    if (last == "." || last == "..") last.clear();
    return last;
}

std::string GameRecordPath(const GAMEDATASTRUCT& game)
{
    std::string name = LastPathElement(FieldText(game.szMB2File));
    // An empty path makes AppendRecordFile return false before opening anything, so a state with
    // no map name writes no record.
    if (name.empty()) return {};
    ReplaceFileExtension(name, ".TXT");
    return platform::DataPath(name);
}

// With suffix set, a scenario named "Ardennes" gives the data-folder path of "Ardennes_C.TXT";
// without it, "Ardennes.TXT".
std::string WeatherRecordPath(const GAMEDATASTRUCT& game, bool suffix)
{
    std::string name = LastPathElement(FieldText(game.Head.szName));
    if (name.empty()) return {};
    if (suffix) name += "_C";
    name += ".TXT";
    return platform::DataPath(name);
}

bool AppendRecordFile(std::string_view sjisPath, std::string_view text)
{
    if (sjisPath.empty()) return false;
    // The cut is by bytes, to at most 511.
    text = text.substr(0, std::min(text.size(), kRecordTextMax));
    const std::string native = platform::ToNativePath(sjisPath);
    // O_APPEND puts each write at the file's current end, O_CREAT with 0644 makes a missing
    // record, and O_CLOEXEC keeps the descriptor out of any child process.
    const int fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    // Another writer holding the record makes this line go missing rather
    // than interleave with its own.
    bool ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    size_t done = 0;
    // Short writes continue from where they stopped, and EINTR retries. Any other failure, or a
    // zero-byte write, ends the loop with false; bytes already written stay in the file. Closing
    // the descriptor also drops the lock.
    while (ok && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<size_t>(n);
    }
    ::close(fd);
    return ok;
}

// Returns 0 for an index outside the country table. Each cell that has no closed bit, is owned by
// the country and has income terrain adds its durability. For example, owned income cells of
// durability 10, 20 and 5 give 35, or 17 at the half-income level, since the shift rounds down.
int CountryIncome(const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells, int country)
{
    if (country < 0 || country >= kCountryCount) return 0;
    int income = 0;
    for (MAPCELL cell : cells) {
        if ((cell & kCellClosedAll) || CellOwner(cell) != country) continue;
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        if (t && IsIncomeHex(*t)) income += CellDurability(cell);
    }
    if (game.Country[country].nLevel & kLevelHalfIncome) income >>= 1;
    return income;
}

// --- the document's services ----------------------------------------------------------------

int CZRKGameDoc::GetCountryIncome(COUNTRYSTRUCT& country)
{
    // The seam's answer, when present, replaces the map count entirely.
    if (const auto answer = SeamAnswer(DocSeam::GetCountryIncome)) return *answer;
    // The index is the record's position in m_GameData.Country, so country must be one of those
    // records.
    return CountryIncome(m_GameData, m_dwHexCell, static_cast<int>(&country - m_GameData.Country));
}

UNITSTRUCT* CZRKGameDoc::FindDefensiveFireUnit(UNITSTRUCT& unit, HEXINDEX hex)
{
    return FindAmbushThreat(m_GameData, m_dwHexCell, m_dwHexUnit, unit, hex);
}

int CZRKGameDoc::ListSupportFireUnits(UNITSTRUCT& target, uint32_t weaponFlags, std::span<FireThreat> out)
{
    // A target the enemy cannot see draws no support fire: the count is 0 and out is left
    // untouched.
    if (IsUnitUnseenByEnemy(target)) return 0;
    // However large out is, at most kMaxFireThreats (8) threats are listed.
    return ListFireClassThreats(m_GameData, target, weaponFlags, out.first(std::min<size_t>(out.size(), kMaxFireThreats)));
}

void CZRKGameDoc::UpdateViewingCountry(bool redraw, bool keep)
{
    if (SeamAnswer(DocSeam::UpdateViewingCountry)) return;
    COUNTRYSTRUCT* cur = m_pCurCountry;
    COUNTRYSTRUCT* v = m_pViewCountry;
    if (!keep) {
        v = cur;
        if (v && IsCpuCountry(*v)) {
            // Back through the records to a human one; eight steps at most, so a
            // game of computers only ends on whatever record was reached.
            int index = static_cast<int>(v - m_GameData.Country);
            // Each step tests the record, then moves one index back with wraparound. Example: the
            // current country is 3 (computer), 2 is absent and 1 is human, so the view goes to 1.
            // With no human country, eight steps bring the index back to 3, the current country
            // itself.
            for (int step = 0; step < kCountryCount; ++step) {
                const COUNTRYSTRUCT& c = m_GameData.Country[index];
                if ((c.dwFlag & kCountryPresent) && !IsCpuCountry(c)) break;
                index = (index + kCountryCount - 1) % kCountryCount;
            }
            v = &m_GameData.Country[index];
        }
        // In a campaign the view is always country 0, whatever the walk found.
        if (m_dwGameOption & kOptionCampaign) v = &m_GameData.Country[0];
        m_pViewCountry = v;
    }
    // Blanking and the overview map are the current country's view options:
    // with no country in its phase there is nothing to choose.
    if (!cur) return;

    // Only the branch that blanks a computer phase with the HQ map at the viewer's request keeps
    // the overview map from reopening.
    bool mayReopenOverview = true;
    if (IsCpuCountry(*cur)) {
        if (m_dwGameOption & kOptShowCpuView) {
            // The computer's phases are shown as the computer sees them.
            m_pViewCountry = v = cur;
            cur->dwViewOption &= ~kDispHqMap;
        } else if (m_dwLaunchOption & kLaunchHideCpuMap) {
            redraw = false;
            cur->dwViewOption |= kDispHqMap;
        } else if (!v || !(v->dwViewOption & kDispHqMapCpu) ||
                   ((m_dwGameOption & kOptionCampaign) && cur->nIndex == 0)) {
            cur->dwViewOption &= ~kDispHqMap;
        } else {
            cur->dwViewOption |= kDispHqMap;
            mayReopenOverview = false;
        }
    }

    const bool overviewClosed = (cur->dwViewOption & kDispOverviewClosed) != 0;
    // Without redraw, an overview the country has closed is hidden and an open one is left as it
    // is. With redraw, its shown state is set either way.
    if (!redraw) {
        if (overviewClosed) View().ShowOverviewMap(false);
    } else {
        View().ShowOverviewMap(mayReopenOverview && !overviewClosed);
    }

    // nSide ^ 1 turns side 0 into 1 and 1 into 0. A current country on side 1 with a viewer on
    // side 0 gives an enemy view.
    View().SetEnemyView(v && (cur->nSide ^ 1) == v->nSide);

    // The map view follows the country's blanking, the HQ map in place of the
    // view map; a change recomputes its layout.
    if ((cur->dwViewOption ^ View().GetViewOption()) & kDispHqMap)
        View().ApplyViewOptions(cur->dwViewOption, kDispHqMap);
}

void CZRKGameDoc::RecomputeSight(HEXINDEX centre, bool redraw)
{
    if (SeamAnswer(DocSeam::RecomputeSight)) return;
    // The current country's fog flag is copied into the game options before the viewer is chosen
    // and coverage is rebuilt.
    if (m_pCurCountry && (m_pCurCountry->dwFlag & kCountryFog)) {
        m_dwGameOption |= kOptCurrentFog;
    } else {
        m_dwGameOption &= ~kOptCurrentFog;
    }
    UpdateViewingCountry(redraw);
    // With no viewing country, coverage is computed for index -1.
    const int viewer = m_pViewCountry ? static_cast<int>(m_pViewCountry - m_GameData.Country) : -1;
    RecomputeCoverage(viewer, m_GameData, m_dwHexCell, m_dwHexSearch);
    // A negative centre leaves the view where it is; redraw is always requested.
    if (centre >= 0) NotifyView(kNotifyCentre, centre);
    NotifyView(kNotifyRedraw);
}

void CZRKGameDoc::AppendGameRecord(std::string_view text)
{
    AppendRecordFile(GameRecordPath(m_GameData), text);
}

void CZRKGameDoc::AppendWeatherRecord(std::string_view text, bool suffix)
{
    AppendRecordFile(WeatherRecordPath(m_GameData, suffix), text);
}

void CZRKGameDoc::AppendWeatherLine(bool suffix)
{
    const GAMEDATASTRUCT& g = m_GameData;
    const uint32_t d = g.dwDateTime;
    const int t = g.nWeatherValue;  // tenths of a degree
    // The sign is printed apart from the digits, because for t = -5 the magnitude 5 gives 0 and 5,
    // which is printed as "-0.5"; a signed integer division would lose the minus. Likewise t = 123
    // prints " 12.3".
    const int magnitude = t < 0 ? -t : t;
    const char sign[2] = {t < 0 ? '-' : ' ', '\0'};
    AppendWeatherRecord(platform::FormatText("%02d/%2d/%2d %02d:00 %-4s %-4s %s%2d.%d℃ [雨累積:%2d, 凍結度:%2d]\n",
                                             {DateYear(d), DateMonth(d), DateDay(d), DateHour(d),
                                              TableText(Lib().MsgSunEffectName, g.nLight),
                                              TableText(Lib().MsgWeather, g.nWeather), sign, magnitude / 10,
                                              magnitude % 10, g.nRainLevel, g.nIceLevel}),
                        suffix);
}

namespace {

// "yy.mm.dd(Day) HH:MM" of the wall clock, with the C locale's day names so
// the record reads the same on every system.
std::string RecordStamp(int64_t when)
{
    const std::time_t now = static_cast<std::time_t>(when);
    std::tm tm{};
    // localtime_r gives the local time zone's fields into tm, which is reentrant.
    localtime_r(&now, &tm);
    char stamp[64];
    static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    // The year is shown in two digits by % 100. The weekday is brought into 0 to 6 before it
    // indexes kDays, so no value of tm_wday reads past the table.
    std::snprintf(stamp, sizeof stamp, "%02d.%02d.%02d(%s) %02d:%02d", tm.tm_year % 100, tm.tm_mon + 1, tm.tm_mday,
                  kDays[((tm.tm_wday % 7) + 7) % 7], tm.tm_hour, tm.tm_min);
    return stamp;
}

}  // namespace

void CZRKGameDoc::WriteWeatherHeading(bool suffix)
{
    // The weather record's heading is the scenario name and the current clock stamp.
    AppendWeatherRecord(platform::FormatText("*** %s ***  %s\n",
                                             {FieldText(m_GameData.Head.szName), RecordStamp(m_pClock->Now())}),
                        suffix);
}

void CZRKGameDoc::WriteRecordHeading(std::string_view title, bool withTurn)
{
    const std::string stamp = RecordStamp(m_pClock->Now());
    // The leading newline leaves a blank line between a heading and the record before it; withTurn
    // adds the current turn number.
    AppendGameRecord(withTurn ? platform::FormatText("\n*** %s (Turn %d) ***  %s\n", {title, m_GameData.nTurn, stamp})
                              : platform::FormatText("\n*** %s ***  %s\n", {title, stamp}));
}

// --- countries -----------------------------------------------------------------------------

namespace {
// Sound effects of a side change and of the side a country is on.
}  // namespace

void CZRKGameDoc::ChangeCountrySide(int country, int side, bool message)
{
    if (SeamAnswer(DocSeam::ChangeCountrySide)) return;
    // An index outside the country table changes nothing, and no sound or record follows.
    if (country < 0 || country >= kCountryCount) return;
    COUNTRYSTRUCT& c = m_GameData.Country[country];
    c.nSideChange = -1;
    c.nSide = side;
    // Only units in use have their side bit set or cleared; an unused slot keeps its flags.
    for (UNITSTRUCT& u : c.Unit) {
        if (!(u.dwFlag & kUnitInUse)) continue;
        u.dwFlag = side != kSide0 ? (u.dwFlag | kUnitSide1) : (u.dwFlag & ~kUnitSide1);
    }
    // The campaign level is applied once the side and unit flags have been set.
    ApplyCampaignLevel(c);
    NotifyView(kNotifySound, kSoundSideChanged);
    const char* sideText = TableText(Lib().MsgSide, side);
    // With a message, the status strip is refreshed. The dialog can be suppressed by an option,
    // but the record line below does not depend on message.
    if (message) {
        RefreshStatusStrip();
        const std::string text = platform::FormatText("%sは%sの立場をとりました", {FieldText(c.szName), sideText});
        if (!(m_dwGameOption & kOptNoCapitalOrSurrenderBoxes))
            Dialogs().MessageBox(text, kBoxOk | kBoxIconInformation);
    }
    if (m_dwGameOption & kOptTextRecord) {
        // The record names the current country, padded to 24 columns, or leaves the field blank
        // when no country is in its phase.
        const std::string_view cur = m_pCurCountry ? FieldText(m_pCurCountry->szName) : std::string_view();
        AppendGameRecord(platform::FormatText("    [%-24s] ====  %s、%s changed ====\n",
                                              {cur, FieldText(c.szName), sideText}));
    }
}

void CZRKGameDoc::PlayCountrySideSound(COUNTRYSTRUCT& country)
{
    // Without a viewing country there is no side to compare with, so no sound plays.
    if (!m_pViewCountry) return;
    NotifyView(kNotifySound, country.nSide == m_pViewCountry->nSide ? kSoundOwnSide : kSoundEnemySide);
}

void AssignCountryBGM(COUNTRYSTRUCT& country)
{
    const auto& table = Lib().CountryBGMTable;
    // A country id outside the table keeps no music rather than reading past it.
    const int id = country.nCountryId;
    // For example, id 3 with a table of 10 entries takes entry 3, while -1 or 10 gives 0.
    country.nBGM = (id >= 0 && static_cast<size_t>(id) < table.size()) ? table[static_cast<size_t>(id)] : 0;
}

std::string FormatTurnInfoText(const GAMEDATASTRUCT& game, const COUNTRYSTRUCT* current)
{
    std::string now, last;
    FormatDateText(game.dwDateTime, now, true, false);
    FormatDateText(game.dwEndDate, last, true, false);
    // With no current country, the banner's first line is empty.
    const std::string_view name = current ? FieldText(current->szName) : std::string_view();
    // Bounded to the banner's 255 bytes on a character boundary.
    return CutSjisText(platform::FormatText("%s\n天候　%s\n現在　%s\n終了　%s",
                                            {name, TableText(Lib().MsgWeather, game.nWeather), now, last}),
                       kTurnInfoTextMax);
}

bool IsHexInRect(int left, int top, int right, int bottom, HEXINDEX hex)
{
    // A hex off the map is outside every rectangle. The bounds are inclusive on all four sides:
    // with 0,0,9,9, column 9, row 9 is inside and column 10 is not.
    if (!IsMapHex(hex)) return false;
    const int col = HexColumn(hex), row = HexRow(hex);
    return col >= left && col <= right && row >= top && row <= bottom;
}

int FindRecordById(std::span<const CITYNAMESTRUCT> table, int32_t id)
{
    // A linear scan: for duplicate ids the first record wins, and an empty table gives -1.
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i].nHex == id) return static_cast<int>(i);
    return -1;
}

// --- full-automatic lists ------------------------------------------------------------------

namespace {

// Funds a construction needs at least.
constexpr int kAutoBuildFunds = 10;

// Adds unit to the list (room kept for the end mark); false when the caller
// asked only whether there is one.
bool Collect(std::span<UNITSTRUCT*> out, size_t& n, UNITSTRUCT& unit)
{
    // An empty span is the question "is there any unit?": false makes the caller stop at the first
    // unit that qualifies.
    if (out.empty()) return false;
    // The last slot is kept for the end mark. With four slots at most three units are stored;
    // further units are dropped, yet still counted as found.
    if (n + 1 < out.size()) out[n++] = &unit;
    return true;
}

void EndUnitList(std::span<UNITSTRUCT*> out, size_t n)
{
    if (n < out.size()) out[n] = nullptr;
}

}  // namespace

int CZRKGameDoc::ListAutoUnits(uint32_t countryBit, std::span<UNITSTRUCT*> out,
                               const std::function<bool(UNITSTRUCT&)>& qualifies)
{
    // The end mark is written first, so out is a valid empty list on every early return.
    EndUnitList(out, 0);
    COUNTRYSTRUCT* c = m_pCurCountry;
    if (!c || !(c->dwFlag & countryBit)) return 0;
    size_t n = 0;
    bool any = false;
    for (UNITSTRUCT& u : c->Unit) {
        if (!qualifies(u)) continue;
        any = true;
        // The loop stops only in the query case; otherwise every slot is tested, in slot order.
        if (!Collect(out, n, u)) break;
    }
    EndUnitList(out, n);
    // The result is 1 when any unit qualified, even if out was too small to hold it.
    return any ? 1 : 0;
}

int CZRKGameDoc::ListAutoMoveUnits(std::span<UNITSTRUCT*> out)
{
    return ListAutoUnits(kCountryAutoMove, out, [this](UNITSTRUCT& u) {
        // The unit must still be able to act, stand on the map under a standing-move order and
        // pass CheckMarch.
        if (!CanStillAct(u) || !(u.dwOrder & kOrderStandingMove) || CheckMarch(u) != 0 || !IsMapHex(u.nHex))
            return false;
        std::array<HEXINDEX, 7> near{};
        const int n = GetNeighbours(u.nHex, near);
        // m_dwHexMove is read as it stands; this list does not recompute it.
        for (int k = 0; k < n; ++k)
            if (Reached(m_dwHexMove[near[static_cast<size_t>(k)]])) return true;
        return false;
    });
}

int CZRKGameDoc::ListAutoConstructionUnits(std::span<UNITSTRUCT*> out)
{
    // Below 10 funds no construction is possible, so the list ends empty without a unit being
    // tested.
    if (!m_pCurCountry || m_pCurCountry->nFund < kAutoBuildFunds) {
        EndUnitList(out, 0);
        return 0;
    }
    const int country = m_GameData.nCurCountry;
    return ListAutoUnits(kCountryAutoBuild, out, [this, country](UNITSTRUCT& u) {
        if (!CanStillAct(u) || !IsMapHex(u.nHex) || CheckConstruction(u, 0) != 0) return false;
        const MAPCELL cell = m_dwHexCell[u.nHex];
        const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
        // Only income hexes that the current country owns can have their durability raised.
        if (CellOwner(cell) != country || !t || !IsIncomeHex(*t)) return false;
        return CheckDurabilityIncrease(m_GameData, m_dwHexCell, m_dwHexUnit, u, false) == 0;
    });
}

int CZRKGameDoc::ListAutoCaptureUnits(std::span<UNITSTRUCT*> out)
{
    return ListAutoUnits(kCountryAutoCapture, out,
                         [this](UNITSTRUCT& u) { return CanStillAct(u) && CheckOccupy(u) == 0; });
}

uint32_t AutoSupplyKey(const UNITSTRUCT& u)
{
    // The mode is clamped into 0..5 before the cost lookup. The low 15 bits are 0x8000 minus the
    // cost, so a cheaper change sorts first: a cost of 100 gives 0x7F9C.
    const int cost = GetArmsChangeCost(u, std::clamp(u.nMode, 0, 5));
    uint32_t key = static_cast<uint32_t>(std::clamp(0x8000 - cost, 0, 0x7FFF));
    uint32_t high = (u.dwFlag & kUnitSupplyAtHex) ? 0x20000000u : 0x10000000u;
    if (HasSupplyStock(u.nArms)) {
        // Low half the stock, high half its capacity.
        const uint32_t stock = GetSupplyStock(u);
        // For example, stock 30 with capacity 100 gives 60 < 100, which is below half: 0x40000000.
        // At half or more the high part becomes 0, replacing the supply-at-hex bit.
        high = (stock & 0xFFFFu) * 2 < (stock >> 16) ? 0x40000000u : 0u;
    }
    if (!(u.dwFlag & kUnitReplenishChecked)) {
        high += 0x08000000u;
    } else {
        const ARMSSTRUCT* a = ArmsRecord(u.nArms);
        const int missing = a ? std::max(0, a->nStrengthMax - u.nStrength) : 0;
        // Once replenishing has been checked, the high part is replaced outright by 256 minus the
        // missing strength, shifted up 16 bits. With a maximum of 10 and strength 7 this is 253 <<
        // 16, and a cost of 100 makes the key 0x00FD7F9C.
        high = static_cast<uint32_t>(std::max(0, 256 - missing)) << 16;
    }
    return high | key;
}

int CZRKGameDoc::ListAutoSupplyUnits(std::span<UNITSTRUCT*> out)
{
    EndUnitList(out, 0);
    COUNTRYSTRUCT* c = m_pCurCountry;
    // Computer countries always get the list; human ones only with the auto-supply flag.
    if (!c || !(IsCpuCountry(*c) || (c->dwFlag & kCountryAutoSupply))) return 0;
    std::vector<std::pair<uint32_t, UNITSTRUCT*>> found;
    for (UNITSTRUCT& u : c->Unit) {
        if (!(u.dwFlag & kUnitInUse) || (u.dwFlag & kUnitActed)) continue;
        // A unit is listed when either the resupply check or the replenish check returns 0.
        if (CheckResupply(u) != 0 && CheckReplenish(u) != 0) continue;
        if (out.empty()) return 1;
        found.emplace_back(AutoSupplyKey(u), &u);
    }
    // Sorted by key, largest first. The sort is stable, so equal keys keep their slot order.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    size_t n = 0;
    // As in Collect, at most size minus 1 units are stored, leaving room for the end mark.
    for (const auto& f : found)
        if (n + 1 < out.size()) out[n++] = f.second;
    EndUnitList(out, n);
    return found.empty() ? 0 : 1;
}

// --- production and deployment tests -------------------------------------------------------

namespace {

// Whether a unit type belongs to a production or deployment kind (1 naval,
// 2 ground, 3 air; kind 0, the capital ring and ground hexes, takes ground
// types).
bool IsTypeOfKind(int type, int kind)
{
    switch (kind) {
    case 1: return IsNavalArmsClass(type);
    case 0:
    case 2: return IsGroundArmsClass(type);
    case 3: return IsAirArmsClass(type);
    default: return false;
    }
}

// Rings round a capital that production and deployment look at.
constexpr int kPlacementRings = 5;
// A whole set of rings and its terminator.
constexpr size_t kPlacementHexes = GetHexCountInRadius(kPlacementRings) + 1;

// Writes the -1 terminator after n entries when there is room.
template <typename T>
void EndList(std::span<T> out, size_t n)
{
    // The -1 is converted to the element type, and nothing is written when the span is full or
    // empty.
    if (n < out.size()) out[n] = -1;
}

}  // namespace

int CZRKGameDoc::FilterPlacementHexes(int kind, std::span<const HEXINDEX> hexes, std::span<HEXINDEX> out)
{
    // Without a current country there are no free hexes.
    if (!m_pCurCountry) return 0;
    return FilterCandidateHexes(*m_pCurCountry, m_dwHexCell, m_dwHexUnit, kind, hexes, out, false);
}

int CZRKGameDoc::CheckProductionKind(int kind, std::span<const HEXINDEX> hexes, std::span<int32_t> typesOut,
                                     std::span<HEXINDEX> hexesOut)
{
    EndList(typesOut, 0);
    EndList(hexesOut, 0);
    if (!m_pCurCountry) return kErrNoPlacementHex;
    const COUNTRYSTRUCT& c = *m_pCurCountry;
    size_t types = 0;
    bool anyType = false, affordable = false;
    for (const auto& list : c.dwClassList) {
        // The first word of each class row is the production type. Zero, negative or all-ones
        // words are skipped.
        const int type = static_cast<int32_t>(list[0]);
        if (type <= 0 || !IsTypeOfKind(type, kind)) continue;
        anyType = true;
        if (types + 1 < typesOut.size()) typesOut[types++] = type;
        if (GetArmsUnitPrice(type) <= c.nFund) affordable = true;
    }
    EndList(typesOut, types);
    std::array<HEXINDEX, kPlacementHexes> scratch;
    // With no hex span from the caller, a local array the size of a full ring set plus its end
    // mark is filtered, so the count still works.
    std::span<HEXINDEX> out = hexesOut.empty() ? std::span<HEXINDEX>(scratch) : hexesOut;
    const int free = FilterPlacementHexes(kind, hexes, out);
    // The failures are tested in a fixed order: no free hex, then no type, then none affordable.
    // Free hexes with two naval types that all cost more than the funds give kErrNoAffordableType
    // (40).
    if (free <= 0) return kErrNoPlacementHex;
    if (!anyType) return kErrNoProducibleType;
    if (!affordable) return kErrNoAffordableType;
    return 0;
}

int CZRKGameDoc::CheckProductionPossible(COUNTRYSTRUCT& country)
{
    int count = country.nUnit;
    if ((m_dwGameOption & kOptionCampaign) && m_GameData.nCurCountry == 0) {
        // In a campaign, country 0's count also includes the reserve units in use, and the total
        // must stay under 250.
        for (const UNITSTRUCT& u : m_GameData.CarryUnit) count += (u.dwFlag & kUnitInUse) ? 1 : 0;
    }
    if (country.nUnit >= country.nUnitMax || count >= kUnitPoolLimit) return kErrUnitLimit;
    std::array<HEXINDEX, kPlacementHexes> ring;
    // The -1 fill means a capital off the map leaves an empty hex list, so every kind fails with
    // kErrNoPlacementHex.
    ring.fill(-1);
    if (IsMapHex(country.nCapital)) GetHexesInRange(country.nCapital, kPlacementRings, ring);
    int code = 0;
    // The kinds are tried naval, ground, then air, and the first success returns 0. If all three
    // fail, the air kind's code is returned.
    for (int kind = 1; kind <= 3; ++kind) {
        code = CheckProductionKind(kind, ring, {}, {});
        if (code == 0) break;
    }
    return code;
}

int CZRKGameDoc::CheckDeploymentKind(int kind, std::span<const HEXINDEX> hexes, std::span<int32_t> unitsOut,
                                     std::span<HEXINDEX> hexesOut)
{
    EndList(unitsOut, 0);
    EndList(hexesOut, 0);
    size_t units = 0;
    bool any = false;
    for (int i = 0; i < kCarryUnitCount; ++i) {
        const UNITSTRUCT& u = m_GameData.CarryUnit[i];
        // Reserve units flagged off-map are not offered. unitsOut receives indices into CarryUnit,
        // not unit pointers.
        if (!(u.dwFlag & kUnitInUse) || (u.dwFlag & kUnitOffMap) || !IsTypeOfKind(u.nArms, kind)) continue;
        any = true;
        if (units + 1 < unitsOut.size()) unitsOut[units++] = i;
    }
    EndList(unitsOut, units);
    std::array<HEXINDEX, kPlacementHexes> scratch;
    std::span<HEXINDEX> out = hexesOut.empty() ? std::span<HEXINDEX>(scratch) : hexesOut;
    // As for production, missing hexes are reported before missing units.
    if (FilterPlacementHexes(kind, hexes, out) <= 0) return kErrNoDeployHex;
    if (!any) return kErrNoReserveUnit;
    return 0;
}

int CZRKGameDoc::CheckDeploymentPossible()
{
    COUNTRYSTRUCT* c = m_pCurCountry;
    if (!c || c->nUnit >= c->nUnitMax) return kErrDeployUnitLimit;
    // Only country 0 deploys; the unit limit is tested first.
    if (m_GameData.nCurCountry != 0) return kErrDeployNotCountry0;
    std::array<HEXINDEX, kPlacementHexes> ring;
    ring.fill(-1);
    if (IsMapHex(c->nCapital)) GetHexesInRange(c->nCapital, kPlacementRings, ring);
    int code = 0;
    for (int kind = 1; kind <= 3; ++kind) {
        code = CheckDeploymentKind(kind, ring, {}, {});
        if (code == 0) break;
    }
    return code;
}

// --- consistency of the unit positions ------------------------------------------------------

int CZRKGameDoc::CheckUnitPositions()
{
    if (const auto answer = SeamAnswer(DocSeam::CheckUnitPositions)) return *answer;
    // The display-mark array is free between phases: it serves as the scratch map.
    std::fill(std::begin(m_dwHexMark), std::end(m_dwHexMark), 0xFFFFFFFFu);
    bool fault = false;
    const MapRect& r = m_rcMapArea;
    for (int ci = 0; ci < kCountryCount; ++ci) {
        const COUNTRYSTRUCT& c = m_GameData.Country[ci];
        if (!(c.dwFlag & kCountryPresent)) continue;
        for (int slot = 0; slot < kUnitSlots; ++slot) {
            const UNITSTRUCT& u = c.Unit[slot];
            // Carried units are skipped because they occupy no hex of their own.
            if (!(u.dwFlag & kUnitInUse) || (u.dwFlag & kUnitCarried)) continue;
            const char* typeName = TableText(Lib().UnitNameJ, u.nArms);
            if (!IsMapHex(u.nHex)) {
                Dialogs().MessageBox(platform::FormatText("%sの No.%d %sの座標が異常でし☆",
                                                          {FieldText(c.szName), slot, typeName}),
                                     kBoxOk | kBoxIconExclamation);
                fault = true;
                continue;
            }
            uint32_t& mark = m_dwHexMark[u.nHex];
            // The first unit on a hex claims it. Every later unit is reported against that first
            // one, so three units on one hex give two messages.
            if (mark == 0xFFFFFFFFu) {
                mark = MakeUnitRef(ci, slot);
                continue;
            }
            const int oc = RefCountry(mark), os = RefSlot(mark);
            const COUNTRYSTRUCT& other = m_GameData.Country[oc];
            // Coordinates are shown relative to the map area and counted from 1: column left + 4
            // is shown as 5.
            Dialogs().MessageBox(
                platform::FormatText("%sの No.%d %sと\n%sの No.%d %sが\n座標(%2d,%2d)で衝突してるっち☆",
                                     {FieldText(other.szName), os, TableText(Lib().UnitNameJ, other.Unit[os].nArms),
                                      FieldText(c.szName), slot, typeName, HexColumn(u.nHex) - r.left + 1,
                                      HexRow(u.nHex) - r.top + 1}),
                kBoxOk | kBoxIconExclamation);
            fault = true;
        }
    }
    // After the per-unit messages, one summary box is shown and 1 is returned.
    if (!fault) return 0;
    Dialogs().MessageBox("部隊の配置に異常が起きました。\nこの状態を開発元にお知らせください。", kBoxOk | kBoxIconStop);
    return 1;
}

}  // namespace zrv
