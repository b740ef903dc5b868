// The mark the test player settles on, on a real display: input sent on a
// connection of its own (as the input simulator sends it) has been handled
// by the program once the mark put after it has been taken, not before; a
// click that lands on no window of the program keeps no mark waiting.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include "platform/wx/play/KeyInput.h"
#include "support/CaseChecks.h"

namespace platform {
namespace {

// The toolkit handles what it has come by so far.
void Pass()
{
    wxYield();
}

class InputMarkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "mark", wxPoint(40, 40), wxSize(300, 200));
        m_panel = new wxPanel(m_frame);
        m_panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(m_panel);
            m_painted = true;
        });
        m_panel->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent& e) {
            ++m_downs;
            e.Skip();
        });
        m_panel->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            ++m_ups;
            m_markTakenAtUp = InputMarkTaken(m_mark);
            e.Skip();
        });
        m_frame->Show();
        while (!m_painted) Pass();
        m_input = XOpenDisplay(nullptr);
        ASSERT_NE(m_input, nullptr);
    }

    void TearDown() override
    {
        if (m_input != nullptr) XCloseDisplay(m_input);
        m_frame->Destroy();
        // The frame goes at the next idle time.
        wxTheApp->ProcessIdle();
    }

    // A left click at a screen point, sent and synced on the second
    // connection: the server has made its events, the program has not read
    // them.
    void ClickOnOtherConnection(int x, int y)
    {
        XTestFakeMotionEvent(m_input, -1, x, y, CurrentTime);
        XTestFakeButtonEvent(m_input, 1, True, CurrentTime);
        XTestFakeButtonEvent(m_input, 1, False, CurrentTime);
        XSync(m_input, False);
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    bool m_painted = false;
    int m_downs = 0;
    int m_ups = 0;
    unsigned long m_mark = 0;     // the mark put after the click
    bool m_markTakenAtUp = true;  // whether it was taken when the release came
    Display* m_input = nullptr;
};

TEST_F(InputMarkTest, TakenOnlyOnceTheClickBeforeItIsHandled)
{
    const wxRect r = m_panel->GetScreenRect();
    ClickOnOtherConnection(r.x + r.width / 2, r.y + r.height / 2);
    m_mark = PutInputMark();
    ASSERT_NE(m_mark, 0u);
    EXPECT_FALSE(InputMarkTaken(m_mark)) << "the mark waits in the toolkit's queue";
    EXPECT_EQ(m_ups, 0);
    while (!InputMarkTaken(m_mark)) Pass();
    EXPECT_EQ(m_downs, 1);
    EXPECT_EQ(m_ups, 1);
    EXPECT_FALSE(m_markTakenAtUp) << "the mark stood behind the release";
}

TEST_F(InputMarkTest, AClickBesideTheProgramKeepsNoMarkWaiting)
{
    // Far from the frame: the click goes to the root window, not to the
    // program.
    ClickOnOtherConnection(1200, 1000);
    const unsigned long mark = PutInputMark();
    while (!InputMarkTaken(mark)) Pass();
    EXPECT_EQ(m_downs, 0);
    EXPECT_EQ(m_ups, 0);
}

}  // namespace
}  // namespace platform

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    wxTheApp->CallOnInit();
    const int code = casechecks::RunAllCases();
    wxEntryCleanup();
    return code;
}
