// The full-row list on a real display: a row selected by a real click is
// highlighted to the last column only, the other rows' background reaches
// the client's edge, a right-aligned column too narrow for its text shows it
// shortened and left-aligned, a double click and the arrow keys report their
// rows. The picture is kept (argument 1: its path).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/settings.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <cstdlib>
#include <string>

#include "platform/core/Text.h"
#include "platform/wx/FullRowListCtrl.h"
#include "platform/wx/play/ScriptPlayer.h"
#include "support/CaseChecks.h"
#include "support/WxWaits.h"

namespace platform {
namespace {

std::string g_picture = "full_row_list.png";

using zrvtest::InputSeen;
using zrvtest::PumpUntil;

// Shows the frame and returns once the list has been drawn on the screen:
// only then do its client points stand where a click lands.
void ShowAndWait(wxFrame& frame, wxWindow& list)
{
    auto painted = std::make_shared<bool>(false);
    list.Bind(wxEVT_PAINT, [painted](wxPaintEvent& e) {
        *painted = true;
        e.Skip();
    });
    frame.Show();
    frame.Raise();
    PumpUntil("the list on the screen", [&] { return *painted; });
}

// Sends an input event and returns once the program has taken as many more
// events of the kind as the input makes.
void Await(InputSeen& seen, wxEventType kind, int more, const char* what, const std::function<void()>& send)
{
    const int want = seen.Count(kind) + more;
    send();
    PumpUntil(what, [&] { return seen.Count(kind) >= want; });
}

void DestroyAndWait(wxFrame* frame)
{
    frame->Destroy();
    PumpUntil("the frame to go", [&] {
        return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), frame) == wxTopLevelWindows.end();
    });
}

TEST(FullRowListWindow, SelectionShorteningAndFill)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(40, 40), wxSize(400, 200));
    frame->SetClientSize(360, 150);
    auto* list = new FullRowListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 120));
    list->SetColumns({{Utf8ToSjis(u8"部隊"), ColumnAlign::Left, 90}, {Utf8ToSjis(u8"戦力"), ColumnAlign::Right, 60}});
    list->AppendRow({Utf8ToSjis(u8"連邦歩兵"), "12"});
    list->AppendRow({Utf8ToSjis(u8"連邦戦車"), "123456789012"});  // wider than its column
    list->AppendRow({Utf8ToSjis(u8"連邦戦闘機隊の長い名前"), "7"});
    std::vector<int> changed, doubled;
    list->onItemChanged = [&](int row) { changed.push_back(row); };
    list->onDoubleClick = [&](int row) { doubled.push_back(row); };
    ShowAndWait(*frame, *list);
    InputSeen seen;

    // A real click on the second row.
    const int rowH = list->RowHeight(), headerH = list->HeaderHeight();
    const int y1 = headerH + rowH + rowH / 2;
    wxUIActionSimulator sim;
    const wxPoint at = list->ClientToScreen(wxPoint(40, y1));
    sim.MouseMove(at.x, at.y);
    Await(seen, wxEVT_LEFT_UP, 1, "the click on the second row", [&] { sim.MouseClick(); });
    EXPECT_EQ(list->GetSelection(), 1);
    ASSERT_FALSE(changed.empty());
    EXPECT_EQ(changed.back(), 1);
    ASSERT_TRUE(ScriptPlayer::SaveWindowPicture(*list, g_picture));

    wxImage shot(wxString::FromUTF8(g_picture), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    auto colour = [&](int x, int y) { return wxColour(shot.GetRed(x, y), shot.GetGreen(x, y), shot.GetBlue(x, y)); };
    // The picture is the list's client area: its pixels are client points.
    const wxColour high = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour window = colour(250, headerH + rowH / 2);
    EXPECT_NE(high, window) << "the selected row is highlighted";
    int end = 0;
    for (int x = 5; x < shot.GetWidth(); ++x)
        if (colour(x, y1) == high) end = x;
    EXPECT_GE(end, 146) << "the highlight runs under both columns";
    EXPECT_LE(end, 149) << "and ends at the last column (150 wide)";
    EXPECT_EQ(colour(250, y1), window) << "right of the columns the selected row shows the window colour";
    EXPECT_EQ(colour(250, headerH + 2 * rowH + rowH / 2), window) << "an unselected row is filled to the edge";
    // The shortened number is drawn left-aligned: ink near the column's left.
    int inkLeft = -1;
    for (int x = 90; x < 150 && inkLeft < 0; ++x)
        for (int y = y1 - 2; y <= y1 + 2; ++y)
            if (colour(x, y) != high) {
                inkLeft = x;
                break;
            }
    EXPECT_GE(inkLeft, 90);
    EXPECT_LT(inkLeft, 100) << "a shortened right-aligned text starts at the left";

    // Down arrow and a double click.
    Await(seen, wxEVT_KEY_UP, 1, "the down arrow", [&] { sim.Char(WXK_DOWN); });
    EXPECT_EQ(list->GetSelection(), 2);
    const wxPoint at0 = list->ClientToScreen(wxPoint(40, headerH + rowH / 2));
    sim.MouseMove(at0.x, at0.y);
    // Two presses and releases: the second release ends the double click.
    Await(seen, wxEVT_LEFT_UP, 2, "the double click on the first row", [&] { sim.MouseDblClick(); });
    ASSERT_FALSE(doubled.empty());
    EXPECT_EQ(doubled.back(), 0);
    const auto rows = platform::ListRowsForLog(*list);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], u8"*連邦歩兵 | 12");
    DestroyAndWait(frame);
}

// A selected row's icon is half the highlight; a drag on a header divider
// sets the column's width (and sorts nothing); columns wider than the list
// scroll sideways, and a divider is still found where it is shown.
TEST(FullRowListWindow, SelectedIconsBlendDividersDragAndColumnsScroll)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "list", wxPoint(40, 40), wxSize(400, 200));
    frame->SetClientSize(360, 150);
    auto* list = new FullRowListCtrl(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 120));
    list->SetColumns({{"A", ColumnAlign::Left, 90}, {"B", ColumnAlign::Right, 60}});
    wxImage strip(24, 12);
    strip.SetRGB(wxRect(0, 0, 12, 12), 200, 0, 0);
    strip.SetRGB(wxRect(12, 0, 12, 12), 255, 255, 255);
    list->SetImages(wxBitmap(strip), 12, 12);
    list->AppendRow({"x", "1"}, 0);
    list->AppendRow({"y", "2"}, 0);
    std::vector<int> sorted;
    list->onColumnClick = [&](int c) { sorted.push_back(c); };
    ShowAndWait(*frame, *list);
    InputSeen seen;
    wxUIActionSimulator sim;
    const int rowH = list->RowHeight(), headerH = list->HeaderHeight();
    auto screen = [&](int x, int y) { return list->ClientToScreen(wxPoint(x, y)); };

    // Select the second row; its icon and the first row's.
    wxPoint at = screen(60, headerH + rowH + rowH / 2);
    sim.MouseMove(at.x, at.y);
    Await(seen, wxEVT_LEFT_UP, 1, "the click on the second row", [&] { sim.MouseClick(); });
    ASSERT_EQ(list->GetSelection(), 1);
    ASSERT_TRUE(ScriptPlayer::SaveWindowPicture(*list, g_picture + ".icons.png"));
    wxImage shot(wxString::FromUTF8(g_picture + ".icons.png"), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(shot.IsOk());
    const wxColour high = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const RowRgb want = BlendWithHighlight({200, 0, 0}, {high.Red(), high.Green(), high.Blue()});
    const int iconY = headerH + rowH + rowH / 2;
    EXPECT_NEAR(shot.GetRed(6, iconY), want.r, 2);
    EXPECT_NEAR(shot.GetGreen(6, iconY), want.g, 2);
    EXPECT_NEAR(shot.GetBlue(6, iconY), want.b, 2);
    EXPECT_EQ(shot.GetRed(6, headerH + rowH / 2), 200) << "an unselected row's icon keeps its colour";

    // Drag the first column's divider from 90 to 150, each step sent once
    // the list has taken the last (each point differs from the one before,
    // so each move arrives as a motion).
    auto drag = [&](int fromX, int toX) {
        wxPoint p = screen(fromX, headerH / 2);
        Await(seen, wxEVT_MOTION, 1, "the pointer on the divider", [&] { sim.MouseMove(p.x, p.y); });
        Await(seen, wxEVT_LEFT_DOWN, 1, "the press on the divider", [&] { sim.MouseDown(); });
        for (int step = 1; step <= 4; ++step) {
            p = screen(fromX + (toX - fromX) * step / 4, headerH / 2);
            Await(seen, wxEVT_MOTION, 1, "the drag's move", [&] { sim.MouseMove(p.x, p.y); });
        }
        Await(seen, wxEVT_LEFT_UP, 1, "the release of the divider", [&] { sim.MouseUp(); });
    };
    drag(90, 150);
    EXPECT_EQ(list->GetColumnWidth(0), 150);
    EXPECT_TRUE(sorted.empty()) << "a divider's drag sorts nothing";

    // Wider than the list: the columns scroll sideways.
    list->SetColumnWidth(1, 400);
    EXPECT_GT(list->GetScrollRange(wxHORIZONTAL), list->GetClientSize().x);
    wxScrollWinEvent scroll(wxEVT_SCROLLWIN_THUMBTRACK, 100, wxHORIZONTAL);
    scroll.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(scroll);
    EXPECT_EQ(list->ScrollX(), 100);
    // Column 0's divider now shows at 50.
    drag(50, 20);
    EXPECT_EQ(list->GetColumnWidth(0), 120);
    EXPECT_TRUE(sorted.empty());
    DestroyAndWait(frame);
}

}  // namespace
}  // namespace platform

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) platform::g_picture = argv[1];
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // A display test without a display has checked nothing.
        std::fprintf(stderr, "needs a display\n");
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    const int result = casechecks::RunAllCases();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
