// The test player's click steps, on a real display: a step that clicks into
// a window of the program is done only once that window has had the press
// and the release, however long somebody holds the pointer first, as a
// window manager does with a click into a window that is not its active
// one. Another connection stands in for the window manager here: it holds
// every press on the screen for itself and lets it go on to the window only
// when the test says so.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>

// After the toolkit's headers: these define words such as None and Success.
#include <X11/Xlib.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/PlayLog.h"
#include "platform/wx/play/ClickArrival.h"
#include "platform/wx/play/KeyInput.h"
#include "platform/wx/play/ScriptPlayer.h"
#include "support/WxWaits.h"

namespace platform {
namespace {

using Step = ScriptPlayer::Step;

// The player's log, in a file of this run's own.
const std::string& LogFile()
{
    static const std::string file = [] {
        char dir[] = "/tmp/vclick-XXXXXX";
        if (mkdtemp(dir) == nullptr) return std::string();
        const std::string path = std::string(dir) + "/play.log";
        setenv("VELMORATH_PLAY_LOG", path.c_str(), 1);
        StartPlayLog("ZRVGame");
        return PlayLogFile();
    }();
    return file;
}

std::vector<std::string> LogLines()
{
    std::vector<std::string> lines;
    std::ifstream in(LogFile());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class ClickArrivalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(LogFile().empty());
        m_frame = new wxFrame(nullptr, wxID_ANY, "clicks", wxPoint(40, 40), wxSize(300, 200));
        m_panel = new wxPanel(m_frame);
        m_panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(m_panel);
            m_painted = true;
        });
        // A second press soon after the first on one place is a double
        // click: a press all the same.
        const auto press = [this](wxMouseEvent& e) {
            ++m_presses;
            e.Skip();
        };
        m_panel->Bind(wxEVT_LEFT_DOWN, press);
        m_panel->Bind(wxEVT_LEFT_DCLICK, press);
        m_panel->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
            ++m_releases;
            e.Skip();
        });
        m_frame->Show();
        zrvtest::PumpUntil("the frame painted", [this] { return m_painted; });
        m_holder = XOpenDisplay(nullptr);
        ASSERT_NE(m_holder, nullptr);
        m_player.SetTarget(m_frame);
        // What the program has had when the step after the click runs.
        m_player.Register("seen", [this](const ScriptPlayer::Words&, std::string&) {
            m_pressesSeen = m_presses;
            m_releasesSeen = m_releases;
            // Lets anything still held go, so that the run ends either way.
            LetGo();
            return Step::Done;
        });
        m_player.Register("clickscreen", [](const ScriptPlayer::Words& w, std::string& error) {
            if (w.size() < 2) return error = "no point", Step::Failed;
            ScriptPlayer::ClickAt(std::atoi(w[0].c_str()), std::atoi(w[1].c_str()), false);
            return Step::Done;
        });
    }

    void TearDown() override
    {
        SetClickAwaitedForTest(nullptr);
        if (m_holder != nullptr) {
            XUngrabPointer(m_holder, CurrentTime);
            XUngrabButton(m_holder, AnyButton, AnyModifier, DefaultRootWindow(m_holder));
            XAllowEvents(m_holder, AsyncPointer, CurrentTime);
            XCloseDisplay(m_holder);
        }
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    // Every press on the screen goes to the holder first, with the pointer
    // held until it lets the press go on (a window manager's grab for its
    // click to raise and activate a window).
    void HoldPresses()
    {
        XGrabButton(m_holder, AnyButton, AnyModifier, DefaultRootWindow(m_holder), False,
                    ButtonPressMask | ButtonReleaseMask, GrabModeSync, GrabModeAsync, None, None);
        XSync(m_holder, False);
    }
    // The press held goes on to the window under the pointer, with what came
    // after it; nothing when none is held.
    void LetGo()
    {
        XAllowEvents(m_holder, ReplayPointer, CurrentTime);
        XSync(m_holder, False);
    }

    // Plays lines to their end; whether the script ran through.
    bool Play(std::vector<std::string> lines)
    {
        bool finished = false, ok = false;
        m_player.SetLines(std::move(lines));
        m_player.Start([&](bool result) {
            finished = true;
            ok = result;
        });
        zrvtest::PumpUntil("the script's end", [&] { return finished; });
        return ok;
    }

    wxPoint PanelMiddle() const
    {
        const wxSize s = m_panel->GetClientSize();
        return m_frame->ScreenToClient(m_panel->ClientToScreen(wxPoint(s.x / 2, s.y / 2)));
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    bool m_painted = false;
    int m_presses = 0;
    int m_releases = 0;
    int m_pressesSeen = -1;
    int m_releasesSeen = -1;
    Display* m_holder = nullptr;
    ScriptPlayer m_player;
};

TEST_F(ClickArrivalTest, AClickHeldPastTheInputMarkIsAwaitedBeforeTheNextStep)
{
    const wxPoint at = PanelMiddle();
    const std::string where = std::to_string(at.x) + " " + std::to_string(at.y);
    struct Case {
        const char* step;
        int clicks;
    } const cases[] = {{"click", 1}, {"dclick", 2}};
    HoldPresses();
    // The holder lets a press go only once the program has taken a mark put
    // after it was sent: by then a player that settled on the mark alone
    // would have gone on to the next step.
    unsigned long mark = 0;
    SetClickAwaitedForTest([&] {
        if (mark == 0) mark = PutInputMark();
        if (InputMarkTaken(mark)) LetGo();
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        m_presses = m_releases = 0;
        mark = 0;
        ASSERT_TRUE(Play({std::string(c.step) + " " + where, "seen"}));
        EXPECT_NE(mark, 0u) << "the player never waited for the click";
        EXPECT_EQ(m_pressesSeen, c.clicks);
        EXPECT_EQ(m_releasesSeen, c.clicks);
    }
}

TEST_F(ClickArrivalTest, AClickBesideTheProgramIsNotAwaited)
{
    // Far from the frame, on the bare screen: nothing of the program can
    // have it, and the step goes on at once.
    ASSERT_TRUE(Play({"clickscreen 1200 1000", "seen"}));
    EXPECT_EQ(m_pressesSeen, 0);
    EXPECT_TRUE(ClicksArrived());
}

TEST_F(ClickArrivalTest, AClickThatNeverComesFailsItsStepSayingSo)
{
    // Another program holds the pointer: every click goes to it.
    ASSERT_EQ(XGrabPointer(m_holder, DefaultRootWindow(m_holder), False, ButtonPressMask | ButtonReleaseMask,
                           GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XSync(m_holder, False);
    const wxPoint at = PanelMiddle();
    const wxPoint screen = m_frame->ClientToScreen(at);
    const std::string step = "click " + std::to_string(at.x) + " " + std::to_string(at.y);
    // The upper limit of the wait, short: the click cannot come.
    m_player.SetClickWaitMs(1500);
    EXPECT_FALSE(Play({step, "log after the click"}));
    const std::string expected = "FAILED line 1 \"" + step + "\": the click at " + std::to_string(screen.x) +
                                 "," + std::to_string(screen.y) +
                                 " never reached the window under the pointer: 0 of 1 presses and 0 of 1 "
                                 "releases came";
    const std::vector<std::string> lines = LogLines();
    bool found = false, after = false;
    for (const std::string& l : lines) {
        found = found || l == expected;
        after = after || l == "after the click";
    }
    EXPECT_TRUE(found) << "the log has no line\n  " << expected;
    EXPECT_FALSE(after) << "the step after the click ran";
    EXPECT_EQ(m_presses, 0);
    EXPECT_TRUE(ClicksArrived()) << "a failed script awaits nothing more";
}

}  // namespace
}  // namespace platform
