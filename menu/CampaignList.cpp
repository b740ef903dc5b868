/*
 * Builds the campaign list's rows from the library's scenario table and each scenario file's
 * header, then serves them as cell texts, an opening size and a double-click choice. The
 * constructor fills every row once, and the other methods only format or look up what it stored;
 * the outcome columns look up other rows by index.
 */
#include "menu/CampaignList.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "foundation/DataLibrary.h"
#include "foundation/DataFile.h"
#include "menu/MenuDoc.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"

namespace zrv {

namespace {

using platform::ColumnAlign;

}  // namespace

const std::array<ReportColumn, 9> CCampaignListDlg::kColumns{{
    {"番号", ColumnAlign::Right, 24},
    {"ファイル名", ColumnAlign::Left, 84},
    {"シナリオ名", ColumnAlign::Left, 156},
    {"地域", ColumnAlign::Left, 96},
    {"年月日時", ColumnAlign::Left, 96},
    {"ターン数", ColumnAlign::Right, 60},
    {"大勝利", ColumnAlign::Left, 168},
    {"勝利", ColumnAlign::Left, 168},
    {"引分け", ColumnAlign::Left, 168},
}};

CCampaignListDlg::CCampaignListDlg()
{
    // The row count is the smaller of the library's scenario limit and its table's size, never
    // below 0, so a negative limit gives an empty list.
    const int count = std::max(0, std::min<int>(Lib().g_nMaxScnr, static_cast<int>(Lib().ScenarioData.size())));
    m_rows.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const SCNRBASESTRUCT& s = Lib().ScenarioData[static_cast<size_t>(i)];
        Row& r = m_rows[static_cast<size_t>(i)];
        r.nIndex = i;
        platform::CopyField(r.szFile, platform::FieldText(s.szName));
        platform::CopyField(r.szArea, platform::FieldText(s.szArea));
        for (int k = 0; k < 3; ++k) r.nNext[static_cast<size_t>(k)] = s.Branch[k].nNext;
        SCNRHEADSTRUCT head{};
        // A header that cannot be read leaves the row with its file, area and follow-ups, but with
        // an empty title and a zero date and turn limit.
        if (ReadScenarioHeader(platform::ScenarioPath(platform::FieldText(r.szFile)), head) != kFileOk) continue;
        platform::CopyField(r.szTitle, platform::FieldText(head.szName));
        r.dwStartDate = head.dwStartDate;
        r.dwTurnLimit = head.dwTurnLimit;
    }
}

std::string CCampaignListDlg::FollowUpText(int32_t next) const
{
    char text[64];
    if (next < 0) {
        // A negative number is an ending, so -3 shows as "E3.(Ending)"; widening before negating
        // keeps the most negative value from overflowing.
        std::snprintf(text, sizeof text, "E%lld.(Ending)", -static_cast<long long>(next));
    } else if (next < static_cast<int32_t>(m_rows.size())) {
        const Row& r = m_rows[static_cast<size_t>(next)];
        // The title is bounded by its field's length, so the text stops inside the field even when
        // all 32 bytes are used.
        std::snprintf(text, sizeof text, "%2d.%.*s", next, static_cast<int>(strnlen(r.szTitle, sizeof r.szTitle)),
                      r.szTitle);
    } else {
        // A number past the last row shows only itself, as "45.?".
        std::snprintf(text, sizeof text, "%2d.?", next);
    }
    return text;
}

std::string CCampaignListDlg::CellText(int row, int column) const
{
    // Rows outside the list give empty text, and so do columns past 8, through the default case.
    if (row < 0 || row >= static_cast<int>(m_rows.size())) return {};
    const Row& r = m_rows[static_cast<size_t>(row)];
    char text[64] = "";
    switch (column) {
        case 0:
            std::snprintf(text, sizeof text, "%3d", r.nIndex);
            break;
        case 1:
            return std::string(platform::FieldText(r.szFile));
        case 2:
            return std::string(platform::FieldText(r.szTitle));
        case 3:
            return std::string(platform::FieldText(r.szArea));
        case 4:
            std::snprintf(text, sizeof text, "%2d.%2d.%2d %2d:00", DateYear(r.dwStartDate), DateMonth(r.dwStartDate),
                          DateDay(r.dwStartDate), DateHour(r.dwStartDate));
            break;
        case 5:
            std::snprintf(text, sizeof text, "%3d/%3d", HighHalf(r.dwTurnLimit), LowHalf(r.dwTurnLimit));
            break;
        case 6:
        case 7:
        case 8:
            return FollowUpText(r.nNext[static_cast<size_t>(column - 6)]);
        default:
            break;
    }
    return text;
}

ClientSize CCampaignListDlg::OpeningSize(int headerH, int rowH, const ListMetrics& metrics) const
{
    const int rows = static_cast<int>(m_rows.size());
    ClientSize size;
    // The columns add up to 1,020. The two edges and 4 more are added, and the vertical scroll bar
    // is added too when more than 20 rows must scroll.
    for (const ReportColumn& c : kColumns) size.width += c.width;
    size.width += 2 * metrics.cxEdge + 4;
    if (rows > kShownRows) size.width += metrics.cxVScroll;
    size.height = headerH + kShownRows * rowH + 2 * metrics.cxEdge;
    if (rows > kShownRows - 1) size.height -= metrics.cyHScroll - 1;
    return size;
}

void CCampaignListDlg::OnDoubleClick(int row)
{
    // A row outside the list, such as -1, leaves the earlier choice as it was.
    if (row >= 0 && row < static_cast<int>(m_rows.size())) m_nChosen = m_rows[static_cast<size_t>(row)].nIndex;
}

}  // namespace zrv
