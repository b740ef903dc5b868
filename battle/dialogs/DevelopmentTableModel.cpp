/*
 * Lists the classes of the list country, one row per class in its class mask whose class list is
 * not empty. Each row shows the class's short name, its full name and the type it produces now.
 * Fill rebuilds the rows and sorts them by the sort state's column, and a column click toggles the
 * order through m_sort. A double click opens the evolution table for the row's type, and a right
 * click opens the performance window for the produced type.
 */
#include "battle/dialogs/DevelopmentTableModel.h"

#include <algorithm>

#include "battle/engine/CountryOps.h"
#include "foundation/DataLibrary.h"

namespace zrv {
namespace {

using platform::ColumnAlign;

// The type's name, or "" for anything that is not a type of the library
// (an empty entry, a rejected type, a number past the table).
const char* TypeName(int type)
{
    return ArmsRecord(type) != nullptr ? TableText(Lib().UnitNameJ, type) : "";
}

}  // namespace

const std::array<ReportColumn, kDevelopmentColumns>& DevelopmentTableColumns()
{
    // Widths are counted in list character widths: 6, 16 and 26.
    static const std::array<ReportColumn, kDevelopmentColumns> columns{{
        {"略名", ColumnAlign::Left, 6 * kListCharWidth},
        {"正式名称", ColumnAlign::Left, 16 * kListCharWidth},
        {"生産ユニット名", ColumnAlign::Left, 26 * kListCharWidth},
    }};
    return columns;
}

DevelopmentTableModel::DevelopmentTableModel(ToolWindowHost& host) : m_host(host), m_sort(kDevelopmentColumns, 1) {}

std::vector<DevelopmentTableModel::Row> DevelopmentTableModel::RowsOf(const COUNTRYSTRUCT* country)
{
    std::vector<Row> rows;
    if (country == nullptr) return rows;
    for (int cls = 0; cls < kClassCount; ++cls) {
        const ClassList& list = country->dwClassList[cls];
        // A class outside the mask, or one whose empty-list check gives a non-zero code, gets no
        // row.
        if (!ClassInSet(country->dwClassMask, cls) || GetEmptyClassListCode(list) != 0) continue;
        Row row{cls, ClassListEntry(list[0])};
        // When the first entry is negative, the row takes the first positive entry, or else the
        // last word's entry. Entries −1, 0, 5 give 5.
        if (row.type < 0) {
            row.type = ClassListEntry(list[kClassListWords - 1]);
            for (uint32_t e : list)
                if (ClassListEntry(e) > 0) {
                    row.type = ClassListEntry(e);
                    break;
                }
        }
        rows.push_back(row);
    }
    return rows;
}

void DevelopmentTableModel::Fill()
{
    m_rows = RowsOf(m_host.ListCountry());
    Sort(false);
}

std::string DevelopmentTableModel::CellText(int row, int column) const
{
    if (row < 0 || row >= RowCount()) return "";
    const Row& r = m_rows[static_cast<size_t>(row)];
    switch (column) {
        case 0:
            return TableText(Lib().MsgUnitType, r.cls);
        case 1:
            return TableText(Lib().MsgUnitTypeJ, r.cls);
        case 2: {
            // The type produced now; a class without one shows a blank.
            const COUNTRYSTRUCT* c = m_host.ListCountry();
            // The column reads the class list's first entry again, not the row's stored type.
            const int produced = c != nullptr ? ClassListEntry(c->dwClassList[r.cls][0]) : -1;
            const char* name = TypeName(produced);
            // A class without a produced type shows a single space, not an empty text.
            return *name != '\0' ? name : " ";
        }
        default:
            return "";
    }
}

void DevelopmentTableModel::ClickColumn(int column)
{
    if (column < 0 || column >= kDevelopmentColumns) return;
    Sort(m_sort.Click(column));
}

int DevelopmentTableModel::Compare(const Row& a, const Row& b, int column, bool descending)
{
    int order = 0;
    switch (column) {
        // Column 1 has no case of its own, so it orders by class alone.
        case 0:
            order = CompareIgnoringAsciiCase(TableText(Lib().MsgUnitType, a.cls), TableText(Lib().MsgUnitType, b.cls));
            break;
        case 2:
            order = CompareIgnoringAsciiCase(TypeName(a.type), TypeName(b.type));
            break;
        default:
            break;
    }
    // Level texts fall back to the class, so that the order is total.
    if (order == 0) order = KeyOrder(a.cls, b.cls);
    // Descending order just negates the result, which includes the class tie-break.
    return descending ? -order : order;
}

void DevelopmentTableModel::Sort(bool descending)
{
    const int column = m_sort.Column();
    // The comparison is total, and stable_sort also keeps equal rows in their current order.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [&](const Row& a, const Row& b) { return Compare(a, b, column, descending) < 0; });
}

void DevelopmentTableModel::DoubleClickRow(int row)
{
    if (row < 0 || row >= RowCount()) return;
    const int t = m_rows[static_cast<size_t>(row)].type;
    // Only a positive type that the library knows opens the evolution table.
    if (t > 0 && ArmsRecord(t) != nullptr) m_host.OpenEvolutionTable(t, nullptr, -1);
}

void DevelopmentTableModel::RightClickRow(int row)
{
    const COUNTRYSTRUCT* c = m_host.ListCountry();
    if (c == nullptr || row < 0 || row >= RowCount()) return;
    const Row& r = m_rows[static_cast<size_t>(row)];
    // A row without a positive type opens nothing, even when the class produces something now.
    if (r.type <= 0) return;
    const int produced = ClassListEntry(c->dwClassList[r.cls][0]);
    if (produced > 0 && ArmsRecord(produced) != nullptr) m_host.OpenPerformanceWindow(nullptr, produced, 0, true);
}

ClientSize DevelopmentTableModel::OpeningSize(const RowRect& firstRow, const ListMetrics& metrics) const
{
    return OpeningSize(firstRow, RowCount(), metrics);
}

ClientSize DevelopmentTableModel::OpeningSize(const RowRect& firstRow, int rows, const ListMetrics& metrics)
{
    // The height covers at most kDevelopmentShownRows rows.
    const int shown = std::min(rows, kDevelopmentShownRows);
    ClientSize s;
    s.width = firstRow.right + 2 * metrics.cxEdge + 4;
    // The row rectangle is inclusive, hence the +1. A first row from top 20 to bottom 35 is 16
    // high, so 5 rows give 80 + 20 + 2 = 102.
    s.height = (firstRow.bottom - firstRow.top + 1) * shown + firstRow.top + 2;
    // The vertical scroll bar's width is added only when there are more rows than are shown.
    if (rows > kDevelopmentShownRows) s.width += metrics.cxVScroll;
    // Once the rows reach the shown count, the height is cut by the horizontal scroll bar's height
    // less 2.
    if (rows > kDevelopmentShownRows - 1) s.height -= metrics.cyHScroll - 2;
    return s;
}

}  // namespace zrv
