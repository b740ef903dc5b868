#pragma once
// The campaign list "キャンペーン一覧" (154) without its window: one row per
// scenario of the library's table with its file, title, area, start date,
// turn limits and the scenario that follows each outcome, so that a
// campaign can be started at any scenario (the test command
// "キャンペーン開始テスト"). A double click picks a row; the chosen index
// stays -1 otherwise.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/dialogs/ReportListRules.h"

namespace zrv {

class CCampaignListDlg {
public:
    static constexpr const char* kCaption = "キャンペーン一覧";
    static constexpr int kList = 1166;
    static constexpr int kShownRows = 20;
    static const std::array<ReportColumn, 9> kColumns;

    struct Row {
        int32_t nIndex = 0;
        char szFile[16] = {};
        char szTitle[32] = {};
        char szArea[32] = {};
        uint32_t dwStartDate = 0;
        uint32_t dwTurnLimit = 0;
        std::array<int32_t, 3> nNext{};
    };

    // Fills the rows from the library and the scenario files' headers.
    CCampaignListDlg();

    const std::vector<Row>& Rows() const { return m_rows; }
    // The texts of a row (CP932).
    std::string CellText(int row, int column) const;
    // The client size that shows every column and 20 rows, with the list's
    // header and row heights.
    ClientSize OpeningSize(int headerH, int rowH, const ListMetrics& metrics) const;

    // A double click on row (-1: none) picks it.
    void OnDoubleClick(int row);
    int Chosen() const { return m_nChosen; }

private:
    std::string FollowUpText(int32_t next) const;

    std::vector<Row> m_rows;
    int m_nChosen = -1;
};

}  // namespace zrv
