#pragma once
// The weapon encyclopedia as a plain object: the unit types the weapon guide
// has registered, their six columns, the order the column headers choose and
// the new marks cleared when it closes. The window in menu/wx shows it.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zrv {

inline constexpr int kGuideColumns = 6;
inline constexpr int kGuideVisibleRows = 20;
struct GuideColumn {
    const char* header;
    bool right;
    int width;
};
inline constexpr std::array<GuideColumn, kGuideColumns> kGuideColumnTable = {{
    {"番号", true, 48},
    {"兵器名", false, 156},
    {"タイプ", false, 96},
    {"生産国籍", false, 132},
    {"費用", true, 48},
    {"確認日付", false, 60},
}};
inline constexpr const char* kGuideCaption = "兵器図鑑 (%d)";

// The performance popups: four slots, each showing a unit type or none (-1).
inline constexpr int kPerformancePopups = 4;
inline constexpr int kPopupOpenEffect = 35;
// Which popup to use for a type: -(i + 2) when popup i already shows it,
// else the first free one, else -1 (all busy: ErrorMessage[26]).
int ChoosePerformancePopup(std::span<const int> shownTypes, int type);

class CWeaponGuideDlg {
public:
    // entries: the document's guide block; entries beyond the library's unit
    // types are never listed.
    explicit CWeaponGuideDlg(std::span<uint32_t> entries);

    // The unit types listed, in the order shown.
    const std::vector<int>& Rows() const { return m_rows; }
    std::string Caption() const;
    // The text of a cell (CP932) and whether the type's entry is new.
    std::string CellText(int type, int column) const;
    bool IsNew(int type) const;
    uint32_t Entry(int type) const;

    int SortColumn() const { return m_nSortColumn; }
    bool Descending() const { return m_direction[static_cast<size_t>(m_nSortColumn)] != 0; }
    // A header click: that column sorts, in the other direction than last time.
    void OnColumnClick(int column);
    // Whether type a comes before type b in the order of column.
    bool Before(int a, int b, int column, bool descending) const;

    // Closing: every new mark is cleared; true when one was (the guide is
    // then written back).
    bool ClearNewMarks();
    // Closing as the window does: the marks cleared and, when one was, the
    // guide written (false: nothing written, or the write failed).
    bool Close();

private:
    void Sort();
    int64_t Key(int type, int column) const;

    std::span<uint32_t> m_entries;
    std::vector<int> m_rows;
    int m_nSortColumn = 0;
    std::array<int, kGuideColumns> m_direction{};
};

}  // namespace zrv
