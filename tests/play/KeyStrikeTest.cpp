// The keys the test players press, on a real display: a key whose release
// reaches the server late is still one stroke. The server repeats a key held
// past its repeat delay; on a busy machine the release the player sends after
// a round trip may come that late, and a repeated Up chose the item above the
// one a menu step went for.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>

#include <X11/Xlib.h>

#include <functional>

#include "platform/wx/play/KeyInput.h"

namespace platform {
namespace {

// Past the repeat delay of the virtual display (660 ms), with room for a
// server that is slow to take the release.
constexpr unsigned long kLateReleaseMs = 1500;

class KeyStrikeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_frame = new wxFrame(nullptr, wxID_ANY, "keys", wxPoint(40, 40), wxSize(300, 200));
        m_panel = new wxPanel(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS);
        m_panel->Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxPaintDC dc(m_panel);
            m_painted = true;
        });
        m_panel->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
            ++m_downs;
            e.Skip();
        });
        m_frame->Show();
        m_panel->SetFocus();
        while (!m_painted) wxYield();
    }

    void TearDown() override
    {
        SetKeyHeldForTest(nullptr);
        m_frame->Destroy();
        wxTheApp->ProcessIdle();
    }

    // The key presses the program has had once everything the strike made
    // has come.
    int DownsAfter(const std::function<bool()>& strike)
    {
        m_downs = 0;
        EXPECT_TRUE(strike());
        const unsigned long mark = PutInputMark();
        while (!InputMarkTaken(mark)) wxYield();
        return m_downs;
    }

    wxFrame* m_frame = nullptr;
    wxPanel* m_panel = nullptr;
    bool m_painted = false;
    int m_downs = 0;
};

TEST_F(KeyStrikeTest, AKeyReleasedLateIsStruckOnceAndTheServerRepeatsKeysAgainAfter)
{
    struct Case {
        const char* name;
        std::function<bool()> strike;
    } const cases[] = {
        {"Up through the simulator", [] { return StrikeKey(WXK_UP); }},
        {"a letter through the simulator", [] { return StrikeKey('q'); }},
        {"Down into the top window", [] { return PressKeyInTopWindow(WXK_DOWN); }},
    };
    SetKeyHeldForTest([] { wxMilliSleep(kLateReleaseMs); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DownsAfter(c.strike), 1);
    }
    // The server's own repetition is as it was: a person's key held down
    // still repeats.
    XKeyboardState state;
    XGetKeyboardControl(wxGetX11Display(), &state);
    EXPECT_EQ(state.global_auto_repeat, AutoRepeatModeOn);
}

}  // namespace
}  // namespace platform
