// Captions on a real display: each floating command bar shows its whole
// caption in the bar the toolkit paints for it, with room left before its
// close box, and the about box is wide enough for the window manager to
// write its caption. The bars' pictures are kept (argument 1: a folder).
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/settings.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "battle/view/MainFrameLogic.h"
#include "battle/view/wx/CommandBar.h"
#include "platform/core/Text.h"
#include "platform/wx/AboutBox.h"
#include "platform/wx/Screenshot.h"
#include "support/CaseChecks.h"

namespace zrv {
namespace {

std::string g_pictures = ".";

// Runs the toolkit's events until done() holds; every step waits for an
// event, and the test's own time limit ends a wait that never comes.
template <class Done>
void RunUntil(Done done)
{
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    while (!done()) loop.Dispatch();
    while (loop.Pending()) loop.Dispatch();
}

// The columns of a picture's band of rows [top, bottom) that hold a pixel
// other than the band's background (its leftmost pixel in the middle row).
std::vector<bool> InkedColumns(const wxImage& image, int top, int bottom, int from, int to)
{
    const int mid = (top + bottom) / 2;
    const unsigned char r = image.GetRed(from, mid), g = image.GetGreen(from, mid), b = image.GetBlue(from, mid);
    std::vector<bool> inked(static_cast<size_t>(image.GetWidth()), false);
    for (int x = from; x < to; ++x)
        for (int y = top; y < bottom; ++y)
            if (image.GetRed(x, y) != r || image.GetGreen(x, y) != g || image.GetBlue(x, y) != b) inked[x] = true;
    return inked;
}

// The caption's ink width as the toolkit draws it alone: its small face,
// white on black.
int CaptionInkWidth(const wxString& caption)
{
    wxBitmap bitmap(200, 40);
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxBLACK_BRUSH);
        dc.Clear();
        dc.SetFont(*wxSMALL_FONT);
        dc.SetTextForeground(*wxWHITE);
        dc.DrawText(caption, 4, 4);
    }
    const wxImage image = bitmap.ConvertToImage();
    const std::vector<bool> inked = InkedColumns(image, 0, 40, 0, 200);
    int first = -1, last = -1;
    for (int x = 0; x < 200; ++x)
        if (inked[x]) {
            if (first < 0) first = x;
            last = x;
        }
    return first < 0 ? 0 : last - first + 1;
}

TEST(CaptionsWindow, EachCommandBarShowsItsWholeCaption)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(0, 0), wxSize(600, 400));
    frame->Show();
    int x = 40;
    for (const CommandBarSpec& spec : CommandBars()) {
        const wxString caption = wxString::FromUTF8(platform::SjisToUtf8(CommandBarCaption(spec)));
        SCOPED_TRACE(caption.utf8_string());
        std::vector<wxBitmap> images(spec.buttons.size());
        auto* bar = new CommandBar(frame, spec, images, {});
        // The bar's caption is painted with its buttons: once they are, it is.
        bool painted = false;
        wxWindow* button = bar->GetChildren().GetFirst()->GetData();
        button->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
            painted = true;
            e.Skip();
        });
        bar->ShowAt(wxPoint(x, 60));
        RunUntil([&] { return painted && bar->IsShownOnScreen(); });
        bar->Update();

        const wxRect area = bar->GetScreenRect();
        const wxBitmap picture = platform::GrabScreen(area);
        ASSERT_TRUE(picture.IsOk());
        platform::SaveScreenshot(picture, g_pictures + "/command_bar_" + std::to_string(spec.controlId) + ".png");
        const wxImage image = picture.ConvertToImage();

        // The caption band lies above the client area, inside the frame's
        // edge, which is as wide on every side.
        const wxPoint client = bar->ClientToScreen(wxPoint(0, 0));
        const int edge = client.x - area.x, top = edge, bottom = client.y - area.y - edge;
        ASSERT_GT(bottom - top, 4);
        const std::vector<bool> inked = InkedColumns(image, top, bottom, edge + 1, area.width - edge);
        // From the right: the close box, a gap, then the caption's last column.
        int at = area.width - edge - 1;
        while (at > edge && !inked[at]) --at;
        while (at > edge && inked[at]) --at;  // the close box
        const int boxLeft = at + 1;
        while (at > edge && !inked[at]) --at;
        const int textRight = at;
        int textLeft = edge + 1;
        while (textLeft < textRight && !inked[textLeft]) ++textLeft;
        EXPECT_GT(textRight, edge) << "a caption is shown";
        EXPECT_GE(textRight - textLeft + 1, CaptionInkWidth(caption)) << "the whole caption";
        EXPECT_GE(boxLeft - textRight - 1, textLeft - edge) << "as much room before the close box as before the text";
        // The buttons keep their size, two a row, inside the bar.
        const wxSize clientSize = bar->GetClientSize();
        EXPECT_GE(clientSize.x, kBarButtonsPerRow * kBarButtonWidth);
        for (wxWindow* child : bar->GetChildren()) {
            EXPECT_EQ(child->GetSize(), wxSize(kBarButtonWidth, kBarButtonHeight));
            EXPECT_TRUE(wxRect(clientSize).Contains(child->GetRect()));
        }
        x += area.width + 20;
    }
    frame->Destroy();
}

TEST(CaptionsWindow, TheAboutBoxIsWideEnoughForItsCaption)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "frame", wxPoint(0, 0), wxSize(600, 400));
    frame->Show();
    {
        platform::AboutBox box(frame, 100, "Velmorath", 101, "ver 1.00");
        // The bar's face and its icon and three boxes, each at least as wide
        // as the caption's text is tall.
        const wxFont face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
        int w = 0, h = 0;
        box.GetTextExtent(box.GetTitle(), &w, &h, nullptr, nullptr, &face);
        EXPECT_GE(box.GetClientSize().x, w + 4 * h);
    }
    frame->Destroy();
}

}  // namespace
}  // namespace zrv

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (argc > 1) zrv::g_pictures = argv[1];
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // A display test without a display has checked nothing.
        std::fprintf(stderr, "needs a display\n");
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) return 1;
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    const int result = casechecks::RunAllCases();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
