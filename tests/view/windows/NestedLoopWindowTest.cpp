// The battle view's own event loops (the animation wait, the presentation's
// turn) with a dialog that opens inside them and stays past their time: the
// wait's timer comes round while the dialog's loop runs. The toolkit's checks
// are fatal here, so a loop asked to end while another runs inside it fails
// the run; each loop must end once the dialog has gone.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/timer.h>

#include <cstdio>
#include <cstdlib>

#include "battle/view/wx/WxMessagePump.h"
#include "battle/view/wx/WxWaitService.h"
#include "support/CaseChecks.h"

namespace zrv {
namespace {

constexpr int kPeriodMs = 10;

// A modal dialog that ends itself after ticks of its own timer of the same
// period as the loop under test, so that loop's timer comes due meanwhile.
class LingeringDialog final : public wxDialog {
public:
    explicit LingeringDialog(int ticks) : wxDialog(nullptr, wxID_ANY, "wait"), m_left(ticks), m_timer(this)
    {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            if (--m_left <= 0) {
                m_timer.Stop();
                EndModal(wxID_OK);
            }
        });
        m_timer.Start(kPeriodMs);
    }

private:
    int m_left;
    wxTimer m_timer;
};

// Opens the dialog from the loop under test, once that loop runs.
void OpenDialogLater(bool& closed)
{
    closed = false;
    wxTheApp->CallAfter([&closed] {
        LingeringDialog dialog(20);
        dialog.ShowModal();
        closed = true;
    });
}

TEST(NestedLoops, AnimationWaitEndsOnceTheDialogInsideItHasGone)
{
    bool closed = false;
    OpenDialogLater(closed);
    WxWaitService wait;
    EXPECT_FALSE(wait.WaitTicks(3, kPeriodMs));
    EXPECT_TRUE(closed);
}

TEST(NestedLoops, PresentationTurnEndsOnceTheDialogInsideItHasGone)
{
    bool closed = false;
    OpenDialogLater(closed);
    EXPECT_TRUE(PumpEventsOnce(kPeriodMs * 2));
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace zrv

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
    // The loops under test only run inside a running one, as in the program.
    int result = 0;
    wxTheApp->CallAfter([&result] {
        result = casechecks::RunAllCases();
        wxTheApp->ExitMainLoop();
    });
    wxTheApp->OnRun();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
