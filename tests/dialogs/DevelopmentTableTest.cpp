// The development table without a window: which classes get a row, the
// type each row stands for, the column clicks' order, what a double and a
// right click open, and the first size of the window.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/dialogs/DevelopmentTableModel.h"
#include "dialogs/DevelopmentFixture.h"

namespace {

using namespace zrv;
using namespace devtest;

class DevHost : public ToolWindowHost {
public:
    void CloseToolWindow(ToolWindow) override {}
    void ClosePerformanceSlot(int) override {}
    COUNTRYSTRUCT* ListCountry() const override { return country; }
    void OpenEvolutionTable(int arms, UNITSTRUCT* unit, int c) override
    {
        calls.push_back("evolution " + std::to_string(arms) + (unit != nullptr ? " unit" : "") + " " +
                        std::to_string(c));
    }
    int OpenPerformanceWindow(UNITSTRUCT* unit, int arms, int c, bool report) override
    {
        calls.push_back("performance " + std::to_string(arms) + (unit != nullptr ? " unit" : "") + " " +
                        std::to_string(c) + (report ? " report" : ""));
        return 1;
    }
    COUNTRYSTRUCT* country = nullptr;
    std::vector<std::string> calls;
};

constexpr int kNone = -1;

// Classes in use: 1 (produces kC1 + 2), 2 (no produced type, first positive
// entry kC2 + 1), 5 (chain of rejected types only: not listed), 7 (bit not
// set: not listed), 40 (second word; produces a number past the library),
// 62 (no produced type and no positive entry: entry 9 stands, -1).
struct DevTable : Fixture {
    DevHost host;
    std::vector<const char*> shortNames;
    std::vector<std::string> shortTexts;
    DevTable()
    {
        shortTexts = {"z0", "b1", "A2", "a3", "c4", "d5", "e6", "f7"};
        for (const std::string& t : shortTexts) shortNames.push_back(t.c_str());
        evo.lib.MsgUnitType = shortNames;
        host.country = &Country();
        Use(1);
        SetList(1, {kC1 + 2, kC1, kC1 + 1, kC1 + 2, kNone, kNone, kNone, kNone, kNone, kNone});
        Use(2);
        SetList(2, {kNone, kNone, kC2 + 1, kC2 + 2, kNone, kNone, kNone, kNone, kNone, kNone});
        Use(5);
        SetList(5, {kNone, kRejected, kRejected, kNone, kNone, kNone, kNone, kNone, kNone, kNone});
        SetList(7, {kC1, kC1, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone});
        Use(40);
        SetList(40, {5000, kC1, kC1 + 1, kNone, kNone, kNone, kNone, kNone, kNone, kNone});
        Use(62);
        SetList(62, {kNone, kRejected, 0, kNone, kNone, kNone, kNone, kNone, kNone, kNone});
    }
    void Use(int cls) { Country().dwClassMask[cls / 32] |= 1u << (cls % 32); }
};

std::vector<int> Classes(const DevelopmentTableModel& m)
{
    std::vector<int> out;
    for (int r = 0; r < m.RowCount(); ++r) out.push_back(m.RowAt(r).cls);
    return out;
}

TEST(DevelopmentTable, RowsTypesAndTexts)
{
    DevTable f;
    const std::vector<DevelopmentTableModel::Row> rows = DevelopmentTableModel::RowsOf(&f.Country());
    ASSERT_EQ(rows.size(), 4u);
    const int want[][2] = {{1, kC1 + 2}, {2, kC2 + 1}, {40, 5000}, {62, kNone}};
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].cls, want[i][0]);
        EXPECT_EQ(rows[i].type, want[i][1]);
    }
    EXPECT_TRUE(DevelopmentTableModel::RowsOf(nullptr).empty());

    DevelopmentTableModel m(f.host);
    m.Fill();
    ASSERT_EQ(m.RowCount(), 4);
    // Sorted by 正式名称 (the class) ascending at first.
    EXPECT_EQ(Classes(m), (std::vector<int>{1, 2, 40, 62}));
    EXPECT_EQ(m.CellText(0, 0), "b1");
    EXPECT_EQ(m.CellText(0, 1), "CLS1");
    EXPECT_EQ(m.CellText(0, 2), "UNITJ9");
    // No produced type, or one the library does not have: a blank.
    EXPECT_EQ(m.CellText(1, 2), " ");
    EXPECT_EQ(m.CellText(2, 2), " ");
    EXPECT_EQ(m.CellText(3, 2), " ");
    // Classes past the text tables show nothing, a row past the rows too.
    EXPECT_EQ(m.CellText(2, 0), "");
    EXPECT_EQ(m.CellText(9, 0), "");
}

TEST(DevelopmentTable, ColumnClicks)
{
    struct Case {
        const char* name;
        std::vector<int> clicks;
        std::vector<int> order;
        bool descending;
        std::vector<int> refreshed;  // a refresh: the last column ascending
    };
    const Case cases[] = {
        {"first click on 正式名称 sorts descending", {1}, {62, 40, 2, 1}, true, {1, 2, 40, 62}},
        {"second click on 正式名称 ascending", {1, 1}, {1, 2, 40, 62}, false, {1, 2, 40, 62}},
        // "z0" is past the text table's classes 40 and 62, which show "" and
        // fall back to their class.
        {"略名 ascending, folding ASCII case, ties by class", {0}, {40, 62, 2, 1}, false, {40, 62, 2, 1}},
        {"略名 twice", {0, 0}, {1, 2, 62, 40}, true, {40, 62, 2, 1}},
        // Column 2 by the row's type: kC1 + 2 "UNITJ9", kC2 + 1 "UNITJ15";
        // 5000 (past the library) and -1 have no name.
        {"生産ユニット名 ascending by the row's type", {2}, {40, 62, 2, 1}, false, {40, 62, 2, 1}},
        {"a column outside the list changes nothing", {3}, {1, 2, 40, 62}, false, {1, 2, 40, 62}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DevTable f;
        DevelopmentTableModel m(f.host);
        m.Fill();
        for (int column : c.clicks) m.ClickColumn(column);
        EXPECT_EQ(Classes(m), c.order);
        EXPECT_EQ(m.SortState().Descending(), c.descending);
        m.Fill();
        EXPECT_EQ(Classes(m), c.refreshed);
    }
}

TEST(DevelopmentTable, CompareIsATotalOrder)
{
    DevTable f;
    // Rows whose texts are level (both past the tables, or the same
    // invalid type) still order by class, and both ways agree.
    const DevelopmentTableModel::Row a{40, -1}, b{62, static_cast<int>(0x80000009u)}, c{41, 5000};
    for (int column = 0; column < kDevelopmentColumns; ++column) {
        SCOPED_TRACE(column);
        EXPECT_LT(DevelopmentTableModel::Compare(a, b, column, false), 0);
        EXPECT_GT(DevelopmentTableModel::Compare(b, a, column, false), 0);
        EXPECT_GT(DevelopmentTableModel::Compare(a, b, column, true), 0);
        EXPECT_LT(DevelopmentTableModel::Compare(a, c, column, false), 0);
        EXPECT_EQ(DevelopmentTableModel::Compare(a, a, column, false), 0);
    }
}

TEST(DevelopmentTable, DoubleAndRightClicks)
{
    DevTable f;
    DevelopmentTableModel m(f.host);
    m.Fill();
    // Rows: 1 (kC1 + 2), 2 (kC2 + 1, nothing produced), 40 (5000), 62 (0).
    for (int r = 0; r < m.RowCount(); ++r) {
        m.DoubleClickRow(r);
        m.RightClickRow(r);
    }
    m.DoubleClickRow(-1);
    m.RightClickRow(7);
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{
                                "evolution 9 -1", "performance 9 0 report",  // class 1
                                "evolution 15 -1",                            // class 2 produces nothing
                            }));

    // The right click shows the class's produced type, not the row's type.
    f.SetList(2, {kC2 + 2, kNone, kC2 + 1, kC2 + 2, kNone, kNone, kNone, kNone, kNone, kNone});
    f.host.calls.clear();
    m.RightClickRow(1);
    EXPECT_EQ(f.host.calls, (std::vector<std::string>{"performance 16 0 report"}));
}

TEST(DevelopmentTable, OpeningSize)
{
    const RowRect first{0, 18, 288, 32};
    const ListMetrics metrics{2, 16, 15};
    struct Case {
        int rows, width, height;
    };
    const Case cases[] = {
        {0, 288 + 8, 18 + 2},
        {3, 288 + 8, 3 * 15 + 18 + 2},
        {19, 288 + 8, 19 * 15 + 18 + 2},
        {20, 288 + 8, 20 * 15 + 18 + 2 - 13},
        {25, 288 + 8 + 16, 20 * 15 + 18 + 2 - 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows);
        const ClientSize s = DevelopmentTableModel::OpeningSize(first, c.rows, metrics);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
    }
}

}  // namespace
