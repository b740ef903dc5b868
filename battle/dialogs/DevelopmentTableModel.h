#pragma once
// The development table (開発表) without a window: one row for each class the
// current country uses that has a development chain, with the type the class
// produces now; the column clicks' order, the first size of the window and
// what a double or right click on a row opens. The window shows the rows in
// this order and passes the player's clicks here.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/dialogs/ReportListRules.h"
#include "battle/engine/ViewToolHub.h"
#include "foundation/GameRecords.h"

namespace zrv {

inline constexpr int kDevelopmentColumns = 3;
// The window opens showing at most this many rows.
inline constexpr int kDevelopmentShownRows = 20;

// The columns: 略名, 正式名称, 生産ユニット名.
const std::array<ReportColumn, kDevelopmentColumns>& DevelopmentTableColumns();

class DevelopmentTableModel {
public:
    struct Row {
        int cls = 0;   // the development class
        int type = -1;  // the produced type, else the first positive chain entry, else entry 9
    };

    // host: the view (its current country, the evolution table and the
    // performance windows).
    explicit DevelopmentTableModel(ToolWindowHost& host);

    // The rows of the current country in class order, then sorted by the
    // sort column ascending (as a refresh sorts).
    void Fill();
    // The rows of country (null: none) in class order, unsorted.
    static std::vector<Row> RowsOf(const COUNTRYSTRUCT* country);

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const Row& RowAt(int row) const { return m_rows.at(static_cast<size_t>(row)); }
    std::string CellText(int row, int column) const;

    // --- sorting ---------------------------------------------------------------
    // A column's title clicked: that column sorts, descending while its
    // toggle is set (the first click on 正式名称 sorts descending).
    void ClickColumn(int column);
    // Sorts by the sort column, descending or not.
    void Sort(bool descending);
    const ListSortState& SortState() const { return m_sort; }
    // a before b (negative) or after (positive) in column; rows of different
    // classes never compare level.
    static int Compare(const Row& a, const Row& b, int column, bool descending);

    // --- the player --------------------------------------------------------------
    // A double click: the evolution table of the row's type (none when it
    // is not a type).
    void DoubleClickRow(int row);
    // A right click: the performance window of the type the row's class
    // produces now, when there is one.
    void RightClickRow(int row);

    // The client size the window opens with, from the first row's rectangle.
    ClientSize OpeningSize(const RowRect& firstRow, const ListMetrics& metrics) const;
    static ClientSize OpeningSize(const RowRect& firstRow, int rows, const ListMetrics& metrics);

private:
    ToolWindowHost& m_host;
    std::vector<Row> m_rows;
    ListSortState m_sort;
};

}  // namespace zrv
