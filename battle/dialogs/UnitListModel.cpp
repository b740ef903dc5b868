/*
 * Builds, orders and renders the rows of a unit list for the country the host names. Fill collects
 * the in-use units of that country and, when ShowsPool allows it, the in-use records of the game's
 * CarryUnit array. Sort orders the rows by the chosen column through SortKey and Compare. CellText
 * and RowIcon read the rows by index, and AppendRows and RemoveRows keep them in step as units and
 * their cargo come and go. m_pCountry is set only by Fill, and ShowsPool, TransportText, ClickRow
 * and Caption all read it, so Fill has to run before any of them.
 */
#include "battle/dialogs/UnitListModel.h"

#include <algorithm>

#include "battle/engine/GameDoc.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "platform/core/Format.h"

namespace zrv {
namespace {

using platform::ColumnAlign;
using platform::FormatText;

// Sort key of X and Y for a unit off the map.
constexpr int64_t kOffMapKey = 129;

// These icon ids follow the condition icons 0..8 that StateIconOf computes from the levels.
enum Icon : int { kIconPool = 9, kIconCarried = 10, kIconActed = 11, kIconOffMap = 12 };

int TypeNumber(const UNITSTRUCT& unit)
{
    // The low 16 bits of nArms are the last tie-break in Compare.
    return unit.nArms & 0xFFFF;
}

}  // namespace

// Built once on the first call and shared after that. Widths are in list character units, and the
// first column also holds the state icon.
const std::array<ReportColumn, kUnitListColumns>& UnitListColumns()
{
    static const std::array<ReportColumn, kUnitListColumns> columns{{
        {"番号", ColumnAlign::Right, 4 * kListCharWidth + kUnitListIconWidth},
        {"ﾀｲﾌﾟ", ColumnAlign::Left, 6 * kListCharWidth},
        {"Lv", ColumnAlign::Center, 4 * kListCharWidth},
        {"ユニット名", ColumnAlign::Left, 26 * kListCharWidth},
        {"機数", ColumnAlign::Right, 6 * kListCharWidth},
        {"燃料", ColumnAlign::Right, 6 * kListCharWidth},
        {"状態", ColumnAlign::Center, 6 * kListCharWidth},
        {" X", ColumnAlign::Right, 4 * kListCharWidth},
        {" Y", ColumnAlign::Right, 4 * kListCharWidth},
        {"輸送", ColumnAlign::Left, 17 * kListCharWidth},
    }};
    return columns;
}

// The fuel level comes from the high half of levels and the strength from the low half, which
// makes a 3 x 3 grid. For example, 0x00020001 gives 2 + 3 x 1 = 5, and 0x00030002 folds fuel 3 to
// 0 and gives 6. Each flag test overwrites the one before, so off-map beats pool, pool beats
// carried and carried beats acted.
int StateIconOf(int levels, uint32_t flags)
{
    int fuel = (levels >> 16) & 0xFFFF;
    const int strength = levels & 0xFFFF;
    if (fuel == 3) fuel = 0;
    int icon = fuel + 3 * strength;
    // A grid index outside 0..8 falls back to icon 0. For example, strength 3 with fuel 0 gives 9,
    // which becomes 0.
    if (icon < 0 || icon > 8) icon = 0;
    if (flags & kUnitActed) icon = kIconActed;
    if (flags & kUnitCarried) icon = kIconCarried;
    if (flags & kUnitInPool) icon = kIconPool;
    if (flags & kUnitOffMap) icon = kIconOffMap;
    return icon;
}

int UnitStateIcon(const UNITSTRUCT& unit)
{
    return StateIconOf(GetUnitConditionLevels(unit), unit.dwFlag);
}

// Uncarried units get 0, so they sort first. Any other cargo gets carrier + count x 65536 + 1, so
// the rows group by count and then by carrier. For example, carrier 5 with count 2 gives 131078,
// and carrier 0 with count 0 still gives 1.
int64_t TransportKey(const UNITSTRUCT& unit)
{
    if (unit.dwCargo == MakeCargo(kNoCarrier, 0)) return 0;
    return static_cast<int64_t>(CargoCarrier(unit.dwCargo)) + static_cast<int64_t>(CargoCount(unit.dwCargo)) * 65536 + 1;
}

// The sort starts in the same state that Fill resets to.
UnitListModel::UnitListModel(GAMEDATASTRUCT& game, ToolWindowHost& host, bool campaign)
    : m_game(game), m_host(host), m_bCampaign(campaign), m_sort(kUnitListColumns, 1)
{
}

// Before Fill, or when the host names no country, m_pCountry is null and the pool is hidden.
bool UnitListModel::ShowsPool() const
{
    return m_bCampaign && m_pCountry != nullptr && m_pCountry->nIndex == 0 &&
           (m_pCountry->dwFlag & kCountryHideReserve) == 0;
}

// Every Fill throws away the user's sort column. The pool rows are pushed after the country rows,
// and the stable sort keeps that order among rows whose keys are fully equal.
void UnitListModel::Fill()
{
    m_rows.clear();
    m_pCountry = m_host.ListCountry();
    // With no list country the list stays empty and m_pCountry stays null.
    if (m_pCountry == nullptr) return;
    for (UNITSTRUCT& u : m_pCountry->Unit)
        if (u.dwFlag & kUnitInUse) m_rows.push_back(&u);
    if (ShowsPool())
        for (UNITSTRUCT& u : m_game.CarryUnit)
            if (u.dwFlag & kUnitInUse) m_rows.push_back(&u);
    m_sort = ListSortState(kUnitListColumns, 1);
    Sort();
}

// An index outside 0..RowCount()-1 gives null, which CellText, RowIcon, ClickRow and RightClickRow
// treat as no row.
UNITSTRUCT* UnitListModel::RowUnit(int row) const
{
    return row >= 0 && row < RowCount() ? m_rows[static_cast<size_t>(row)] : nullptr;
}

// Matches rows by address, not by contents, with a linear scan. It returns -1 when the unit is
// absent.
int UnitListModel::FindRow(const UNITSTRUCT& unit) const
{
    auto it = std::find(m_rows.begin(), m_rows.end(), &unit);
    return it == m_rows.end() ? -1 : static_cast<int>(it - m_rows.begin());
}

// When this is false the X and Y columns show blanks.
bool UnitListModel::OnMap(const UNITSTRUCT& unit) const
{
    // A pool record's hex is a leftover of its last battle.
    return unit.nHex >= 0 && (unit.dwFlag & kUnitInPool) == 0 && m_host.IsUnitInMapArea(unit);
}

// A carried unit shows its carrier's serial, taken from the country array at the cargo's carrier
// slot. A carrier then appends the type text of each in-use unit in that array whose carrier is
// its own slot, so one unit can show both, as "12 " followed by type words. Pool records are not
// searched for cargo.
std::string UnitListModel::TransportText(const UNITSTRUCT& unit) const
{
    std::string text;
    if (unit.dwCargo == MakeCargo(kNoCarrier, 0) || m_pCountry == nullptr) return text;
    if (unit.dwFlag & kUnitCarried) {
        const int slot = CargoCarrier(unit.dwCargo);
        // A carrier slot outside the country's array adds nothing.
        if (slot >= 0 && slot < kUnitSlots)
            text += FormatText("%d ", {m_pCountry->Unit[static_cast<size_t>(slot)].nSerial & 0xFFFF});
    }
    if (unit.dwFlag & kUnitCarries) {
        const int own = RefSlot(unit.refSelf);
        for (const UNITSTRUCT& c : m_pCountry->Unit) {
            if ((c.dwFlag & kUnitInUse) == 0 || (c.dwFlag & kUnitCarried) == 0 || CargoCarrier(c.dwCargo) != own)
                continue;
            text += TableText(Lib().MsgUnitType, ClassOf(c));
            text += ' ';
        }
        // The blank after the last word goes; a carrier with no cargo found
        // keeps what it has.
        if (!text.empty() && text.back() == ' ') text.pop_back();
    }
    return text;
}

// The text for one cell. Column 3 is the name, looked up by the full nArms.
std::string UnitListModel::UnitText(const UNITSTRUCT& unit, int column) const
{
    const ARMSSTRUCT* arms = UnitArms(unit);
    switch (column) {
    case 0:
        return FormatText("%3d", {unit.nSerial & 0xFFFF});
    case 1:
        return TableText(Lib().MsgUnitType, ClassOf(unit));
    case 2:
        // Experience is shown in steps of 50, so 175 shows level 3. Negative experience uses table
        // entry -1.
        return TableText(Lib().MsgLevel, unit.nExp >= 0 ? unit.nExp / 50 : -1);
    case 3:
        return TableText(Lib().UnitNameJ, unit.nArms);
    case 4:
        // The strength is followed by 'P' when the arms count in pieces, otherwise by 'c', and
        // also by 'c' when UnitArms finds no arms. For example, 8 gives " 8c".
        return FormatText("%2d%c", {unit.nStrength, (arms != nullptr && CountedInPieces(*arms)) ? 'P' : 'c'});
    case 5:
        // The shown fuel is the low 16 bits of the fuel total plus the battery.
        return FormatText("%3d", {static_cast<int>(GetUnitFuelTotal(unit) & 0xFFFFu) + unit.nBattery});
    case 6:
        return TableText(Lib().MsgStatus, GetUnitListState(unit));
    case 7:
        if (!OnMap(unit)) return {};
        // Positions are 1-based from the map area's corner. For example, hex column 12 with a left
        // edge of 10 shows " 3".
        return FormatText("%2d", {HexColumn(unit.nHex) - m_game.rcMapArea.left + 1});
    case 8:
        if (!OnMap(unit)) return {};
        return FormatText("%2d", {HexRow(unit.nHex) - m_game.rcMapArea.top + 1});
    case 9:
        return TransportText(unit);
    default:
        return {};
    }
}

std::string UnitListModel::CellText(int row, int column) const
{
    const UNITSTRUCT* u = RowUnit(row);
    return u != nullptr ? UnitText(*u, column) : std::string();
}

int UnitListModel::RowIcon(int row) const
{
    const UNITSTRUCT* u = RowUnit(row);
    return u != nullptr ? UnitStateIcon(*u) : -1;
}

// Column 3 has no key here because Compare orders it by name text. The off-map test skips the
// host's map-area check that OnMap makes. Column 5 sorts by the raw nFuel field, not by the shown
// total.
int64_t UnitListModel::SortKey(const UNITSTRUCT& unit, int column) const
{
    const bool offMap = unit.nHex < 0 || (unit.dwFlag & kUnitInPool) != 0;
    switch (column) {
    case 0:
        return unit.nSerial & 0xFFFF;
    case 1:
        return ClassOf(unit);
    case 2:
        return unit.nExp;
    case 4:
        return unit.nStrength;
    case 5:
        return unit.nFuel;
    case 6:
        return GetUnitListState(unit);
    case 7:
        return offMap ? kOffMapKey : HexColumn(unit.nHex);
    case 8:
        return offMap ? kOffMapKey : HexRow(unit.nHex);
    case 9:
        return TransportKey(unit);
    default:
        return 0;
    }
}

// Returns a negative, zero or positive value. Only the chosen column follows the direction,
// because the order is flipped before the class and type-number tie-breaks, so ties always run
// ascending.
int UnitListModel::Compare(const UNITSTRUCT& a, const UNITSTRUCT& b, int column, bool descending) const
{
    int order = column == 3 ? CompareIgnoringAsciiCase(TableText(Lib().UnitNameJ, a.nArms),
                                                       TableText(Lib().UnitNameJ, b.nArms))
                            : KeyOrder(SortKey(a, column), SortKey(b, column));
    if (descending) order = -order;
    if (order == 0) order = KeyOrder(ClassOf(a), ClassOf(b));
    if (order == 0) order = KeyOrder(TypeNumber(a), TypeNumber(b));
    return order;
}

// The stable sort leaves rows with equal class and type number in their previous order.
void UnitListModel::Sort()
{
    const int column = m_sort.Column();
    const bool descending = m_sort.Descending();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const UNITSTRUCT* a, const UNITSTRUCT* b) {
        return Compare(*a, *b, column, descending) < 0;
    });
}

// A column outside the list is ignored. Otherwise the sort state takes the click and the rows are
// re-sorted at once.
void UnitListModel::ClickColumn(int column)
{
    if (column < 0 || column >= kUnitListColumns) return;
    m_sort.Click(column);
    Sort();
}

// Walks the cargo tree depth first. Each in-use, carried unit whose carrier is this carrier's own
// slot is passed to f, and then its own cargo is walked. With carriersOnly the scan for cargo
// stops at units without kUnitCarries, but every unit found is still passed to f. seen must have
// one entry per unit in units.
template <class F>
void UnitListModel::WalkCargo(std::span<UNITSTRUCT> units, const UNITSTRUCT& carrier, std::vector<bool>& seen,
                              bool carriersOnly, F&& f)
{
    if (carriersOnly && (carrier.dwFlag & kUnitCarries) == 0) return;
    const int own = RefSlot(carrier.refSelf);
    for (size_t i = 0; i < units.size(); ++i) {
        UNITSTRUCT& u = units[i];
        if (seen[i] || (u.dwFlag & kUnitInUse) == 0 || (u.dwFlag & kUnitCarried) == 0 ||
            CargoCarrier(u.dwCargo) != own)
            continue;
        // The unit is marked before the recursion, so a carrier chain that loops back ends instead
        // of recursing forever.
        seen[i] = true;
        f(u);
        WalkCargo(units, u, seen, carriersOnly, f);
    }
}

namespace {

// Marks the unit's own record as seen, so that a chain looping back to it ends.
std::vector<bool> SeenFrom(std::span<UNITSTRUCT> units, const UNITSTRUCT& unit)
{
    std::vector<bool> seen(units.size(), false);
    // If the unit is not inside this span, nothing is marked.
    if (!units.empty() && &unit >= units.data() && &unit < units.data() + units.size())
        seen[static_cast<size_t>(&unit - units.data())] = true;
    return seen;
}

}  // namespace

// The add helper skips units that already have a row, so repeated calls never duplicate rows.
// Cargo is walked without the carriersOnly limit, and the whole list is re-sorted at the end.
void UnitListModel::AppendRows(UNITSTRUCT& unit, bool withCargo)
{
    auto add = [this](UNITSTRUCT& u) {
        if (FindRow(u) < 0) m_rows.push_back(&u);
    };
    add(unit);
    if (withCargo) {
        std::span<UNITSTRUCT> units = UnitArrayOf(m_game, unit);
        std::vector<bool> seen = SeenFrom(units, unit);
        WalkCargo(units, unit, seen, false, add);
    }
    Sort();
}

// Returns false and leaves the cargo alone when the unit itself has no row. Erasing keeps the
// order of the remaining rows, so no re-sort follows.
bool UnitListModel::RemoveRows(UNITSTRUCT& unit, bool withCargo)
{
    const int row = FindRow(unit);
    if (row < 0) return false;
    m_rows.erase(m_rows.begin() + row);
    if (withCargo) {
        std::span<UNITSTRUCT> units = UnitArrayOf(m_game, unit);
        std::vector<bool> seen = SeenFrom(units, unit);
        WalkCargo(units, unit, seen, true, [this](UNITSTRUCT& u) {
            const int r = FindRow(u);
            if (r >= 0) m_rows.erase(m_rows.begin() + r);
        });
    }
    return true;
}

// Counts the rows that can still act, the non-pool rows and the pool rows. The pool count shows
// only when the pool is listed, for example "部隊表 (3/10/2)".
std::string UnitListModel::Caption() const
{
    int canAct = 0, notPool = 0, pool = 0;
    for (const UNITSTRUCT* u : m_rows) {
        if (CanStillAct(*u)) ++canAct;
        if (u->dwFlag & kUnitInPool)
            ++pool;
        else
            ++notPool;
    }
    if (ShowsPool()) return FormatText("部隊表 (%d/%d/%d)", {canAct, notPool, pool});
    return FormatText("部隊表 (%d/%d)", {canAct, notPool});
}

// State 4 goes straight to the disposal prompt. States 0..3 centre the view on the unit and show
// its status. Other states do nothing.
void UnitListModel::ClickRow(int row)
{
    UNITSTRUCT* unit = RowUnit(row);
    if (unit == nullptr) return;
    const int state = GetUnitListState(*unit);
    bool dispose = state == 4;
    if (state >= 0 && state <= 3) {
        const HEXINDEX hex = m_host.CentreOnUnit(*unit);
        m_host.ShowStatusOf(hex, unit);
        // A successful flash of a valid hex ends the click. States 2 and 3 end here even when the
        // flash fails.
        if (hex >= 0 && m_host.FlashUnitHex(hex)) return;
        if (state >= 2) return;
        // A unit of state 0 or 1 outside the map area is offered for disposal instead of being
        // pointed at.
        if (!m_host.IsUnitInMapArea(*unit)) {
            dispose = true;
        } else {
            if (m_pCountry != nullptr && (m_pCountry->dwFlag & kCountryNoNextUnitPointer)) return;
            m_host.PointAndClickHex(hex, *unit);
            return;
        }
    }
    if (!dispose) return;
    // Disposal is refused while the deployment window is open, and otherwise needs an OK from the
    // user.
    if (m_host.IsDeploymentOpen()) {
        Dialogs().MessageBox("配置ウィンドウを一旦閉じてください", kBoxOk | kBoxIconExclamation);
        return;
    }
    if (Dialogs().MessageBox("処分してもよろしいですか？", kBoxOkCancel | kBoxIconQuestion) == kAnswerOk)
        m_host.DisposeUnit(*unit);
}

void UnitListModel::RightClickRow(int row)
{
    if (UNITSTRUCT* unit = RowUnit(row)) m_host.OpenPerformanceWindow(unit, unit->nArms, 0, true);
}

// The widths come from the column table.
std::array<int, kUnitListColumns> UnitListModel::DefaultWidths()
{
    std::array<int, kUnitListColumns> w{};
    for (size_t i = 0; i < w.size(); ++i) w[i] = UnitListColumns()[i].width;
    return w;
}

// With no first row rectangle, the empty-row default sizes the window.
ClientSize UnitListModel::OpeningSize(const RowRect* firstRow, const ListMetrics& metrics) const
{
    return ListOpeningSize(firstRow != nullptr ? *firstRow : kUnitListEmptyRow, kUnitListShownRows, RowCount(),
                           metrics);
}

}  // namespace zrv
