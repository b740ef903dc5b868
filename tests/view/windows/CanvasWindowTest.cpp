// The canvas that shows the 8-bit pictures of the map, the status strip, the
// overview and the menu, on a display: its backing image and the size its
// owner is told stay within the screens however large the window is made,
// and follow the window back down, keeping the pixels still shown.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "platform/wx/SurfaceCanvas.h"
#include "support/CaseChecks.h"

// Sizes in failures as the window system gives them.
void PrintTo(const wxSize& s, std::ostream* os)
{
    *os << s.x << " x " << s.y;
}

namespace platform {
namespace {

wxSize Screens()
{
    wxRect all;
    for (unsigned i = 0; i < wxDisplay::GetCount(); ++i) all.Union(wxDisplay(i).GetGeometry());
    return all.GetSize();
}

TEST(Canvas, BackingStaysWithinTheScreensAndFollowsTheWindow)
{
    const wxSize screens = Screens();
    ASSERT_GT(screens.x, 0);
    ASSERT_LT(screens.x, 32000);
    ASSERT_LT(screens.y, 32000);
    // A small window on the screen: the canvas inside it is made larger than
    // any screen, as a window resized past the screen makes its canvas.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "canvas", wxPoint(0, 0), wxSize(400, 300));
    auto* canvas = new SurfaceCanvas(frame, wxID_ANY, 0);
    wxSize told;
    canvas->SetSizeHandler([&told](int w, int h) { told = wxSize(w, h); });
    frame->Show();

    // One red pixel block at the top left, blitted once.
    Surface8 red(16, 16);
    (*red.Table())[1] = RgbQuad{0, 0, 255, 0};
    red.Fill(1);
    bool blitted = false;

    struct Case {
        int w, h;
    };
    const Case cases[] = {{200, 150}, {32000, 32000}, {640, 32000}, {32000, 100},
                          {300, 200}, {32000, 32000}, {120, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        canvas->SetSize(0, 0, c.w, c.h);
        const wxSize shown(std::min(c.w, screens.x), std::min(c.h, screens.y));
        // The toolkit sends the size event as it sizes the window.
        EXPECT_EQ(told, shown) << "the size the owner is told";
        if (!blitted) {
            canvas->Blit(red, red.Bounds(), 0, 0);
            blitted = true;
        } else {
            // A blit of one pixel elsewhere: the backing is brought to the
            // window's size.
            canvas->Blit(red, {100, 80, 101, 81}, 0, 0);
        }
        EXPECT_EQ(canvas->BackingWidth(), shown.x);
        EXPECT_EQ(canvas->BackingHeight(), shown.y);
        ASSERT_NE(canvas->Pixels(), nullptr);
        EXPECT_EQ(canvas->Pixels()[size_t(10) * size_t(canvas->BackingWidth()) + 10], 0x00FF0000u)
            << "a pixel still shown keeps its colour";
    }
    frame->Destroy();
}

}  // namespace
}  // namespace platform

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // A display test without a display has checked nothing.
        std::fprintf(stderr, "needs a display\n");
        return 1;
    }
    wxApp::SetInstance(new wxApp);
    int wxArgc = 1;
    if (!wxEntryStart(wxArgc, argv)) return 1;
    wxTheApp->CallOnInit();
    const int result = casechecks::RunAllCases();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
