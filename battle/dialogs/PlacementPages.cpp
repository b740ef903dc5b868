/*
 * Models the per-kind pages of the production and deployment windows, with no window of their own.
 * PlacementPageModel holds the shared state: rows of (key, icon), the candidate hexes, the
 * selected row, the shown key, and the sort column and direction. Init drives setup in this order:
 * the subclass's FillRows, then Sort, selecting row 0, the texts, the view's placement mode and
 * the hex marks. ProductPageModel keys rows by arms type and checks each price against the
 * country's funds. SetupPageModel keys rows by carry-over pool index and also keeps m_pool in
 * arrival order. Selecting a row arms the view through SetPlaceIndex and SetPlaceArmed;
 * RefreshRowIcons disarms the view first and re-arms it only for a ready row.
 */
#include "battle/dialogs/PlacementPages.h"

#include <algorithm>
#include <cstdio>

#include "battle/engine/CountryOps.h"
#include "battle/engine/GameFlow.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DataLibrary.h"
#include "foundation/Utility.h"
#include "platform/core/Text.h"

namespace zrv {
namespace {

// Placement rings round the capital.
constexpr int kRings = 5;

// Formats one int into a 32-byte buffer; snprintf cuts off anything longer, and "%3d" of 7 gives "
// 7".
std::string Printf(const char* format, int value)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, format, value);
    return buf;
}

const char* ClassWord(int cls)
{
    return TableText(Lib().MsgUnitType, cls);
}

// Collapses a difference to -1, 0 or 1, so the compare functions return a fixed range; for
// example, prices 300 and 120 give 1.
int Sign(int v)
{
    return v < 0 ? -1 : v > 0 ? 1 : 0;
}

}  // namespace

// Maps the page numbering (1 air, 2 ground, 3 naval) onto the engine's reversed numbering, so page
// 1 becomes 3. Any other value gives 0.
int EngineKindOfPage(int pageKind)
{
    switch (pageKind) {
    case kPageAir: return 3;
    case kPageGround: return 2;
    case kPageNaval: return 1;
    default: return 0;
    }
}

// Naval is tested before ground and air, so a type that passes several tests takes the first
// match. A type with no arms record gives 0.
int PageKindOfType(int type)
{
    if (ArmsRecord(type) == nullptr) return 0;
    if (IsNavalArmsClass(type)) return kPageNaval;
    if (IsGroundArmsClass(type)) return kPageGround;
    if (IsAirArmsClass(type)) return kPageAir;
    return 0;
}

const char* PageTitle(int pageKind)
{
    switch (pageKind) {
    case kPageAir: return "航空";
    case kPageGround: return "地上";
    case kPageNaval: return "艦艇";
    default: return "";
    }
}

// Slots that GetHexesInRange does not write keep the -1 from fill, and readers stop there. A
// capital off the map leaves every slot -1.
std::array<HEXINDEX, 92> ListHexesInRings(const COUNTRYSTRUCT& country)
{
    std::array<HEXINDEX, 92> ring;
    ring.fill(-1);
    if (IsMapHex(country.nCapital)) GetHexesInRange(country.nCapital, kRings, ring);
    return ring;
}

// Walks both strings byte by byte in step. Null pointers count as empty strings. Only A to Z in a
// non-trail position are lowered, and bytes compare unsigned; for example, "abc" against "ABD"
// gives -1 at the third byte.
int CompareNamesNoCase(const char* a, const char* b)
{
    if (a == nullptr) a = "";
    if (b == nullptr) b = "";
    bool trailA = false, trailB = false;
    for (size_t i = 0;; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        const bool foldX = !trailA, foldY = !trailB;
        // The previous byte was an SJIS lead, so this byte is a trail byte. A trail byte is never
        // itself taken as a lead, so the flag clears on the following step.
        trailA = !trailA && platform::IsSjisLead(x);
        trailB = !trailB && platform::IsSjisLead(y);
        if (foldX && x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (foldY && y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return x < y ? -1 : 1;
        // x equals y at this point, so a zero means both strings ended together.
        if (x == 0) return 0;
    }
}

// --- the shared page ----------------------------------------------------------------------------

PlacementPageModel::PlacementPageModel(CZRKGameDoc& doc, PlacementView& view, int kind)
    : m_doc(doc), m_view(view), m_nKind(kind), m_pCountry(doc.m_pCurCountry)
{
}

// Clears rows, hexes and selection before FillRows, so showing the page again does not duplicate
// rows. The -1 selection keeps Sort from reading a row that no longer exists.
void PlacementPageModel::Init(std::span<const HEXINDEX> ring)
{
    m_bInitialised = true;
    m_rows.clear();
    m_hexes.clear();
    m_nSelected = -1;
    FillRows(ring);
    // Sorts ascending on the remembered column; the per-column direction flags are not used or
    // changed here.
    Sort(m_nSortColumn, false);
    // Select is virtual, so the subclass decides what gets shown and whether the view is armed.
    SelectRow(m_rows.empty() ? -1 : 0);
    UpdateTexts();
    // PlacementMode is 2 on production pages and 3 on deployment pages.
    m_view.SetCommandMode(PlacementMode());
    MarkCandidateHexes();
}

// Linear scan that returns the first row with the key, or -1.
int PlacementPageModel::FindRow(int key) const
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].key == key) return static_cast<int>(i);
    return -1;
}

bool PlacementPageModel::IsCandidateHex(HEXINDEX hex) const
{
    return std::find(m_hexes.begin(), m_hexes.end(), hex) != m_hexes.end();
}

// Only candidate hexes showing no unit get bit 1, ORed into their existing mark so the other bits
// survive.
void PlacementPageModel::MarkCandidateHexes()
{
    m_view.ClearHexMarks(false);
    for (HEXINDEX hex : m_hexes)
        if (!m_view.HexShowsUnit(hex)) m_view.SetPlacementMark(hex, m_view.PlacementMark(hex) | 1u);
    m_view.RedrawMap(false);
}

void PlacementPageModel::UpdateTexts()
{
    m_texts.remaining = Printf("%3d", Remaining());
    UpdateOwnTexts();
}

// Out-of-range columns are ignored. Each column sorts with its own stored direction and then flips
// it, so the first click sorts ascending and the next one descending.
void PlacementPageModel::ColumnClick(int column)
{
    if (column < 0 || column >= ColumnCount()) return;
    m_nSortColumn = column;
    const size_t c = static_cast<size_t>(column);
    Sort(column, m_bSortDescending[c]);
    m_bSortDescending[c] = !m_bSortDescending[c];
}

// The view's check must return 0 before the other window's command is posted.
void PlacementPageModel::OtherCommand()
{
    if (OtherCommandCode() == 0) m_view.PostViewCommand(OtherCommandId());
}

// m_bLastDescending is stored so AddType and AddPoolUnit re-sort the same way. The selection is
// saved by key before the sort and found again after it.
void PlacementPageModel::Sort(int column, bool descending)
{
    m_bLastDescending = descending;
    const int selectedKey = m_nSelected >= 0 ? m_rows[static_cast<size_t>(m_nSelected)].key : -1;
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const PlacementRow& a, const PlacementRow& b) {
        int r = CompareKeys(a.key, b.key, column);
        // The direction flips only the column result; CompareTies always orders ascending.
        if (descending) r = -r;
        if (r == 0) r = CompareTies(a.key, b.key);
        return r < 0;
    });
    // The selection stays with its row.
    m_nSelected = selectedKey >= 0 ? FindRow(selectedKey) : -1;
}

// Also gives kIconNoRoom when there are no candidate hexes at all.
int PlacementPageModel::FreeIcon() const
{
    if (Remaining() <= 0) return kIconNoRoom;
    for (HEXINDEX hex : m_hexes)
        if (!m_view.HexShowsUnit(hex)) return kIconReady;
    return kIconNoRoom;
}

void PlacementPageModel::Arm(int index)
{
    m_view.SetPlaceIndex(index);
    m_view.SetPlaceArmed(true);
}

void PlacementPageModel::AppendRow(int key, int icon)
{
    m_rows.push_back({key, icon});
}

// Keeps m_nSelected on the same row. Rows after the deleted one move up, so selection 4 becomes 3
// when row 2 goes; deleting the selected row clears the selection.
void PlacementPageModel::DeleteRow(int row)
{
    m_rows.erase(m_rows.begin() + row);
    if (m_nSelected == row)
        m_nSelected = -1;
    else if (m_nSelected > row)
        --m_nSelected;
}

// --- production ---------------------------------------------------------------------------------

ProductPageModel::ProductPageModel(CZRKGameDoc& doc, PlacementView& view, int kind)
    : PlacementPageModel(doc, view, kind)
{
    // Production pages open sorted by the class column.
    m_nSortColumn = 2;
}

// The engine fills both lists, and each list ends at its first entry that is not positive (types)
// or is negative (hexes). m_nShown becomes the first type the engine lists, or -1 when it lists
// none.
bool ProductPageModel::FillRows(std::span<const HEXINDEX> ring)
{
    std::array<int32_t, kClassCount + 1> types;
    std::array<HEXINDEX, 92> hexes;
    m_doc.CheckProductionKind(EngineKindOfPage(m_nKind), ring, types, hexes);
    for (HEXINDEX h : hexes) {
        if (h < 0) break;
        m_hexes.push_back(h);
    }
    m_nShown = types[0] > 0 ? types[0] : -1;
    for (int32_t t : types) {
        if (t <= 0) break;
        AppendRow(t, PriceIcon(t, kIconReady));
    }
    return true;
}

// A price above the funds gives kIconNoFunds whatever the fallback; otherwise the fallback is
// returned. Without a country the funds count as 0.
int ProductPageModel::PriceIcon(int type, int fallback) const
{
    const int funds = m_pCountry != nullptr ? m_pCountry->nFund : 0;
    return GetArmsUnitPrice(type) > funds ? kIconNoFunds : fallback;
}

// Three columns: name, price and class word, matching ColumnCount.
std::vector<std::string> ProductPageModel::RowTexts(int row) const
{
    const int type = Row(row).key;
    std::string price;
    FormatAmount(price, GetArmsUnitPrice(type), true, false);
    return {TableText(Lib().UnitNameJ, type), price, ClassWord(ClassOfType(type))};
}

PlacementCardLayout ProductPageModel::Card() const
{
    return LayoutProductCard(m_nShown, m_pCountry != nullptr ? m_pCountry->nDisplay : 0);
}

// Room is nUnitMax minus nUnit. In a campaign, country index 0 is also capped by kUnitPoolLimit
// minus its units and the in-use carry units: max 40, units 30, limit 50, pool 15 gives min(10, 5)
// = 5. The result never goes below 0.
int ProductPageModel::Remaining() const
{
    if (m_pCountry == nullptr) return 0;
    int n = m_pCountry->nUnitMax - m_pCountry->nUnit;
    if ((m_doc.m_dwGameOption & kOptionCampaign) != 0 && m_pCountry->nIndex == 0) {
        int pool = 0;
        for (const UNITSTRUCT& u : m_doc.m_GameData.CarryUnit) pool += (u.dwFlag & kUnitInUse) ? 1 : 0;
        n = std::min(n, kUnitPoolLimit - (m_pCountry->nUnit + pool));
    }
    return std::max(0, n);
}

void ProductPageModel::UpdateOwnTexts()
{
    FormatAmount(m_texts.funds, m_pCountry != nullptr ? m_pCountry->nFund : 0, false, true);
    // The performance and evolution buttons are enabled only while a type is shown.
    m_texts.performance = m_texts.evolution = m_nShown > 0;
}

// The price test wins over the room test: a row that costs too much shows kIconNoFunds even when
// there is no room. The other command is enabled when the deploy check returns 0.
void ProductPageModel::RefreshRowIcons()
{
    const int fallback = FreeIcon();
    for (PlacementRow& r : m_rows) r.icon = PriceIcon(r.key, fallback);
    m_view.SetPlaceArmed(false);
    if (m_nSelected >= 0 && m_rows[static_cast<size_t>(m_nSelected)].icon == kIconReady)
        Arm(m_rows[static_cast<size_t>(m_nSelected)].key);
    m_texts.other = m_view.CheckDeployCommand() == 0;
}

// An out-of-range row means no selection. The view is always disarmed first; it is re-armed only
// when the shown type changes and its price fits the funds.
void ProductPageModel::Select(int row)
{
    m_nSelected = row >= 0 && row < RowCount() ? row : -1;
    m_view.SetPlaceArmed(false);
    const int type = m_nSelected >= 0 ? m_rows[static_cast<size_t>(m_nSelected)].key : -1;
    if (type == m_nShown) return;
    m_nShown = type;
    if (m_nSelected >= 0 && PriceIcon(type, kIconReady) == kIconReady) Arm(type);
}

void ProductPageModel::OpenPerformance()
{
    if (m_nShown > 0) m_view.OpenPerformanceWindow(nullptr, m_nShown, 0, true);
}

void ProductPageModel::OpenEvolutionTable()
{
    if (m_nShown > 0) m_view.ShowEvolutionTable(m_nShown, nullptr, m_pCountry != nullptr ? m_pCountry->nIndex : -1);
}

// Column 0 compares names with ASCII case folded, column 1 compares price, column 2 compares
// class; any other column counts as equal.
int ProductPageModel::CompareKeys(int a, int b, int column) const
{
    switch (column) {
    case 0: return CompareNamesNoCase(TableText(Lib().UnitNameJ, a), TableText(Lib().UnitNameJ, b));
    case 1: return Sign(GetArmsUnitPrice(a) - GetArmsUnitPrice(b));
    case 2: return Sign(ClassOfType(a) - ClassOfType(b));
    default: return 0;
    }
}

int ProductPageModel::CompareTies(int a, int b) const
{
    return Sign(ClassOfType(a) - ClassOfType(b));
}

// Returns 0 when the type has no row. Only a selected row moves the selection: to row 0 while rows
// remain, otherwise to none.
int ProductPageModel::RemoveType(int retired)
{
    // The retired type goes whatever is selected: left in the list it could
    // still be chosen and produced.
    const int row = FindRow(retired);
    if (row < 0) return 0;
    // Read before DeleteRow, which clears m_nSelected for the deleted row.
    const bool wasSelected = row == m_nSelected;
    const int before = RowCount();
    DeleteRow(row);
    if (wasSelected) {
        if (before > 1) {
            Select(0);
        } else {
            // Nothing left to show or place.
            Select(-1);
        }
    }
    return 1;
}

void ProductPageModel::AddType(int type)
{
    // Rejects non-positive types, types with no arms record and types already listed.
    if (type <= 0 || ArmsRecord(type) == nullptr || FindRow(type) >= 0) return;
    AppendRow(type, PriceIcon(type, kIconReady));
    // Selected before sorting, so Sort carries the selection to the row's sorted place.
    Select(RowCount() - 1);
    Sort(m_nSortColumn, m_bLastDescending);
}

// --- deployment ---------------------------------------------------------------------------------

SetupPageModel::SetupPageModel(CZRKGameDoc& doc, PlacementView& view, int kind) : PlacementPageModel(doc, view, kind)
{
    // Deployment pages open sorted by the class column.
    m_nSortColumn = 4;
}

UNITSTRUCT* SetupPageModel::PoolUnit(int index) const
{
    // Returns null for indexes outside the carry-over array.
    if (index < 0 || index >= kCarryUnitCount) return nullptr;
    return &m_doc.m_GameData.CarryUnit[index];
}

bool SetupPageModel::FillRows(std::span<const HEXINDEX> ring)
{
    // Every record of the pool may be of this kind: room for all of them
    // and the end mark.
    std::vector<int32_t> units(kCarryUnitCount + 1, -1);
    std::array<HEXINDEX, 92> hexes;
    m_doc.CheckDeploymentKind(EngineKindOfPage(m_nKind), ring, units, hexes);
    for (HEXINDEX h : hexes) {
        if (h < 0) break;
        m_hexes.push_back(h);
    }
    m_pool.clear();
    for (int32_t i : units) {
        if (i < 0) break;
        m_pool.push_back(i);
        AppendRow(i, kIconReady);
    }
    // m_pool keeps the engine's order; the first pool entry is what the page shows.
    m_nShown = m_pool.empty() ? -1 : m_pool.front();
    return true;
}

std::vector<std::string> SetupPageModel::RowTexts(int row) const
{
    const UNITSTRUCT* u = PoolUnit(Row(row).key);
    // An index outside the pool gives five empty columns.
    if (u == nullptr) return {"", "", "", "", ""};
    const ARMSSTRUCT* a = ArmsRecord(u->nArms);
    const char piece = a != nullptr && CountedInPieces(*a) ? 'P' : 'c';
    char strength[32];
    std::snprintf(strength, sizeof strength, "%2d%c", u->nStrength, piece);
    // The serial is shown as unsigned 16-bit, so -1 prints as 65535. The level entry is nExp / 50,
    // so 120 experience gives entry 2.
    return {Printf("%3d", static_cast<uint16_t>(u->nSerial)), TableText(Lib().UnitNameJ, u->nArms),
            TableText(Lib().MsgLevel, u->nExp / 50), strength, ClassWord(ClassOf(*u))};
}

PlacementCardLayout SetupPageModel::Card() const
{
    return LayoutSetupCard(PoolUnit(m_nShown), m_pCountry != nullptr ? m_pCountry->nDisplay : 0);
}

int SetupPageModel::Remaining() const
{
    // Unlike production, there is no campaign pool cap here.
    return m_pCountry != nullptr ? std::max(0, m_pCountry->nUnitMax - m_pCountry->nUnit) : 0;
}

void SetupPageModel::UpdateOwnTexts()
{
    const UNITSTRUCT* u = PoolUnit(m_nShown);
    m_texts.performance = u != nullptr;
    const int cls = u != nullptr ? ClassOf(*u) : -1;
    // Enabled only for a class in range whose entry in the country's class list makes
    // GetEmptyClassListCode return 0.
    m_texts.evolution = m_pCountry != nullptr && cls >= 0 && cls < kClassCount &&
                        GetEmptyClassListCode(m_pCountry->dwClassList[cls]) == 0;
}

void SetupPageModel::RefreshRowIcons()
{
    // There is no price test here, so every row gets the same FreeIcon. The other command follows
    // the produce check.
    const int icon = FreeIcon();
    for (PlacementRow& r : m_rows) r.icon = icon;
    m_view.SetPlaceArmed(false);
    if (m_nSelected >= 0 && m_rows[static_cast<size_t>(m_nSelected)].icon == kIconReady)
        Arm(m_rows[static_cast<size_t>(m_nSelected)].key);
    m_texts.other = m_view.CheckProduceCommand() == 0;
}

void SetupPageModel::Select(int row)
{
    // Choosing the index already shown returns early and leaves the view disarmed.
    m_nSelected = row >= 0 && row < RowCount() ? row : -1;
    m_view.SetPlaceArmed(false);
    const int index = m_nSelected >= 0 ? m_rows[static_cast<size_t>(m_nSelected)].key : -1;
    if (index == m_nShown) return;
    m_nShown = index;
    // The view's click tests the mark and the room.
    if (m_nSelected >= 0) Arm(index);
}

void SetupPageModel::OpenPerformance()
{
    if (UNITSTRUCT* u = PoolUnit(m_nShown)) m_view.OpenPerformanceWindow(u, u->nArms, 0, true);
}

void SetupPageModel::OpenEvolutionTable()
{
    if (UNITSTRUCT* u = PoolUnit(m_nShown))
        m_view.ShowEvolutionTable(u->nArms, u, m_pCountry != nullptr ? m_pCountry->nIndex : -1);
}

int SetupPageModel::CompareKeys(int a, int b, int column) const
{
    const UNITSTRUCT* x = PoolUnit(a);
    const UNITSTRUCT* y = PoolUnit(b);
    // An index outside the pool compares equal to any other.
    if (x == nullptr || y == nullptr) return 0;
    switch (column) {
    case 0: return Sign(static_cast<uint16_t>(x->nSerial) - static_cast<uint16_t>(y->nSerial));
    case 1: return CompareNamesNoCase(TableText(Lib().UnitNameJ, x->nArms), TableText(Lib().UnitNameJ, y->nArms));
    case 2: return Sign(x->nExp - y->nExp);
    case 3: return Sign(x->nStrength - y->nStrength);
    case 4: return Sign(ClassOf(*x) - ClassOf(*y));
    default: return 0;
    }
}

// Ties are ordered by class, then by serial, both ascending.
int SetupPageModel::CompareTies(int a, int b) const
{
    const int byClass = CompareKeys(a, b, 4);
    return byClass != 0 ? byClass : CompareKeys(a, b, 0);
}

// With 5 rows and the last one selected, row 3 becomes selected. Removing row 2 selects the new
// row 2, which held the row after it.
void SetupPageModel::RemoveSelectedRow()
{
    if (m_nSelected < 0) return;
    const int row = m_nSelected;
    const int rows = RowCount();
    // The key is read before DeleteRow removes the row.
    const int index = m_rows[static_cast<size_t>(row)].key;
    DeleteRow(row);
    // The pool list keeps its order of arrival but for the gap, which its
    // last entry fills.
    auto at = std::find(m_pool.begin(), m_pool.end(), index);
    if (at != m_pool.end()) {
        *at = m_pool.back();
        m_pool.pop_back();
    }
    if (rows > 1) {
        Select(row == rows - 1 ? std::max(0, rows - 2) : row);
    } else {
        // The last row went: nothing is shown or offered any more.
        Select(-1);
    }
}

// Rejects indexes outside the pool and units already listed; a new unit joins the end of m_pool.
void SetupPageModel::AddPoolUnit(int index)
{
    if (PoolUnit(index) == nullptr || FindRow(index) >= 0) return;
    AppendRow(index, kIconReady);
    m_pool.push_back(index);
    Select(RowCount() - 1);
    Sort(m_nSortColumn, m_bLastDescending);
}

}  // namespace zrv
