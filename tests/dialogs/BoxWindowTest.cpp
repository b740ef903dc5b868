// The game's boxes on a real display under a stacking window manager, on a
// desktop whose language is not Japanese: each kind of box carries the
// game's labels and answers with the button pressed.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/wx/AboutBox.h"
#include "platform/wx/MessageBoxes.h"
#include "platform/wx/OwnerKeys.h"
#include "support/CaseChecks.h"
#include "support/WxWaits.h"

// Points as the failures show them.
void PrintTo(const wxPoint& p, std::ostream* os)
{
    *os << "(" << p.x << ", " << p.y << ")";
}

namespace {

std::string Utf8(const wxString& s)
{
    return s.utf8_string();
}

// Acts on the box (or dialog) shown modally, from a timer inside its own
// loop, until the act says it is done with it.
class BoxPlayer : public wxTimer, public wxModalDialogHook {
public:
    explicit BoxPlayer(std::function<bool(wxDialog&)> act) : m_act(std::move(act))
    {
        Register();
        Start(20);
    }
    ~BoxPlayer() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        m_box = dialog;
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == m_box) m_box = nullptr;
    }
    void Notify() override
    {
        if (m_box == nullptr || !m_box->IsModal()) return;
        if (m_act(*m_box)) {
            m_box = nullptr;
        } else if (!m_said) {
            // A run that ctest ends at its limit says what it waited for.
            std::fprintf(stderr, "waiting for the box \"%s\" to be ready to act on\n", Utf8(m_box->GetTitle()).c_str());
            m_said = true;
        }
    }

private:
    std::function<bool(wxDialog&)> m_act;
    wxDialog* m_box = nullptr;
    bool m_said = false;
};

std::vector<wxButton*> Buttons(wxWindow& w)
{
    std::vector<wxButton*> out;
    for (wxWindow* c : w.GetChildren()) {
        if (auto* b = wxDynamicCast(c, wxButton); b != nullptr && b->IsShown()) out.push_back(b);
        for (wxButton* b : Buttons(*c)) out.push_back(b);
    }
    return out;
}

// Every kind of box the game asks, with the labels it must carry (in any
// order: the desktop decides where each goes), the one Enter presses, and
// the answer the game gets from the button pressed.
TEST(GameBoxes, EachKindCarriesTheGamesLabelsAndAnswersWithTheButtonPressed)
{
    struct Case {
        unsigned style;
        std::vector<std::string> labels;
        const char* enter;
        const char* pressed;
        int answer;
    };
    const Case cases[] = {
        {0x40, {"OK"}, "OK", "OK", 1},
        {0x21, {"OK", u8"キャンセル"}, "OK", u8"キャンセル", 2},
        {0x121, {"OK", u8"キャンセル"}, u8"キャンセル", "OK", 1},
        {0x23, {u8"はい", u8"いいえ", u8"キャンセル"}, u8"はい", u8"いいえ", 7},
        {0x24, {u8"はい", u8"いいえ"}, u8"はい", u8"はい", 6},
        {0x124, {u8"はい", u8"いいえ"}, u8"いいえ", u8"いいえ", 7},
        {0x15, {u8"再試行", u8"キャンセル"}, u8"再試行", u8"再試行", 4},
    };
    for (const Case& c : cases) {
        char name[16];
        std::snprintf(name, sizeof name, "style 0x%03X", c.style);
        SCOPED_TRACE(name);
        std::vector<std::string> shown;
        std::string enter;
        bool pressed = false;
        BoxPlayer player([&](wxDialog& box) {
            for (wxButton* b : Buttons(box)) {
                shown.push_back(Utf8(wxStripMenuCodes(b->GetLabel())));
                if (box.GetDefaultItem() == b) enter = shown.back();
            }
            for (wxButton* b : Buttons(box)) {
                if (Utf8(wxStripMenuCodes(b->GetLabel())) != c.pressed) continue;
                wxCommandEvent click(wxEVT_BUTTON, b->GetId());
                click.SetEventObject(b);
                b->ProcessWindowEvent(click);
                pressed = true;
                return true;
            }
            // No such button: the box goes as its close box would.
            box.EndModal(wxID_CANCEL);
            return true;
        });
        const int answer = platform::ShowMessageBox(nullptr, wxString::FromUTF8(u8"占領しますか"), "Velmorath", c.style);
        std::sort(shown.begin(), shown.end());
        std::vector<std::string> wanted = c.labels;
        std::sort(wanted.begin(), wanted.end());
        EXPECT_EQ(shown, wanted);
        EXPECT_EQ(enter, c.enter);
        EXPECT_TRUE(pressed) << "no button " << c.pressed;
        EXPECT_EQ(answer, c.answer);
    }
}

// Until the display has handled what was asked of it; the test's own limit
// ends a wait that never comes.
void Until(const char* what, const std::function<bool()>& done)
{
    zrvtest::PumpUntil(what, done);
}

wxPoint Centre(const wxRect& r)
{
    return {r.x + r.width / 2, r.y + r.height / 2};
}

// Where the box asked over owner (as a program's service asks, with main
// for the main window) stands once it is on the screen: its frame's centre.
wxPoint BoxCentre(wxWindow* owner, wxWindow* main)
{
    wxPoint centre(-1, -1);
    BoxPlayer player([&](wxDialog& box) {
        // Once the window manager has framed it.
        const wxRect shown = platform::ShownFrame(&box);
        if (shown.width < box.GetClientSize().x || shown.height <= box.GetClientSize().y) return false;
        centre = Centre(shown);
        box.EndModal(wxID_OK);
        return true;
    });
    EXPECT_EQ(platform::DialogParent(main), owner) << "the box belongs to the window expected";
    platform::ShowMessageBox(main, "question", "Velmorath", 0x40);
    return centre;
}

// Where a box owned by the file chooser is placed (its centre), with where
// the chooser stands on the screen meanwhile.
wxPoint CentreOverChooser(wxWindow* main, wxRect& chooserShown)
{
    wxPoint centre(-1, -1);
    wxFileDialog chooser(main, "choose", "/tmp", "", "*", wxFD_OPEN);
    wxTimer ask;
    bool said = false, saidStill = false;
    ask.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const wxRect before = platform::ShownFrame(&chooser);
        if (!chooser.IsModal() || before.width <= 1) {
            if (!said) std::fprintf(stderr, "waiting for the file chooser to stand on the screen\n");
            said = true;
            return;
        }
        wxDialog box(&chooser, wxID_ANY, "box", wxDefaultPosition, wxSize(240, 120));
        platform::CentreOverOwner(box, main);
        // The window manager may still move the chooser it has just shown
        // (a transient window goes over its owner): the box is judged
        // against the place it was centred on, one the chooser held all
        // the while.
        chooserShown = platform::ShownFrame(&chooser);
        if (chooserShown != before) {
            if (!saidStill) std::fprintf(stderr, "waiting for the file chooser to hold still\n");
            saidStill = true;
            return;
        }
        ask.Stop();
        centre = Centre(wxRect(box.GetPosition(), box.GetSize()));
        chooser.EndModal(wxID_CANCEL);
    });
    ask.Start(20);
    chooser.ShowModal();
    return centre;
}

// A box comes centred over the window it belongs to as the screen shows it:
// the tool window the player used last, the main window once that tool
// window has been dragged mostly off the screen (centred on it, the box
// would sit in the screen's corner), and the file chooser, whose size only
// the toolkit knows. Centres agree to half a title bar: the box is placed
// before the window manager frames it.
TEST(GameBoxes, ABoxComesCentredOverTheWindowItBelongsTo)
{
    constexpr int kSlack = 12;
    auto near = [](wxPoint a, wxPoint b) { return std::abs(a.x - b.x) <= kSlack && std::abs(a.y - b.y) <= kSlack; };
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 100), wxSize(800, 600));
    frame->Show();
    frame->Raise();
    Until("the main window in front", [&] { return frame->IsActive() && !platform::ShownFrame(frame).IsEmpty(); });
    auto* tool = new wxDialog(frame, wxID_ANY, "list", wxPoint(150, 150), wxSize(420, 300));
    tool->Show();
    tool->Raise();
    Until("the tool window in front", [&] { return tool->IsActive() && !platform::ShownFrame(tool).IsEmpty(); });

    const wxPoint overTool = BoxCentre(tool, frame);
    EXPECT_PRED2(near, overTool, Centre(platform::ShownFrame(tool)));

    // Dragged up and left until little of it shows.
    const wxRect before = platform::ShownFrame(tool);
    tool->Move(-330, -220);
    Until("the tool window dragged", [&] { return platform::ShownFrame(tool).GetPosition() != before.GetPosition(); });
    const wxPoint overMain = BoxCentre(tool, frame);
    EXPECT_PRED2(near, overMain, Centre(platform::ShownFrame(frame)));
    tool->Destroy();

    // A box the file chooser raises (a file of another unit-data version)
    // goes where a box it owns is placed.
    wxRect chooserShown;
    const wxPoint overChooser = CentreOverChooser(frame, chooserShown);
    EXPECT_PRED2(near, overChooser, Centre(chooserShown));
    frame->Destroy();
    Until("the windows to go", [] { return wxTopLevelWindows.empty(); });
}

// The about box over the menu program's screen, which has no title bar: it
// is wide enough for the window manager to write its whole caption in its
// bar, beside the window's icon and its three boxes (each as wide as the bar
// is tall, one more for the gaps between them), in the face most window
// managers write captions in, the system's font in bold. The bar is the
// one the window manager gave the box. It comes centred over the screen.
TEST(GameBoxes, TheAboutBoxOverABorderlessScreenHoldsItsCaption)
{
    auto* screen = new wxFrame(nullptr, wxID_ANY, "Velmorath", wxPoint(320, 272), wxSize(640, 480), wxBORDER_NONE);
    screen->Show();
    screen->Raise();
    Until("the screen shown", [&] { return screen->IsActive() && !platform::ShownFrame(screen).IsEmpty(); });
    int bar = 0, client = 0, textW = 0;
    wxPoint centre;
    {
        platform::AboutBox about(screen, 100, "Velmorath", 101, "ver 1.00");
        BoxPlayer player([&](wxDialog& box) {
            const wxRect shown = platform::ShownFrame(&box);
            if (shown.height <= box.GetClientSize().y) return false;
            bar = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, &box);
            client = box.GetClientSize().x;
            centre = Centre(shown);
            const wxFont face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
            box.GetTextExtent(box.GetTitle(), &textW, nullptr, nullptr, nullptr, &face);
            box.EndModal(wxID_OK);
            return true;
        });
        about.ShowModal();
    }
    EXPECT_GT(bar, 0) << "the window manager framed the box";
    EXPECT_GE(client, textW + 6 * bar);
    const wxPoint middle = Centre(platform::ShownFrame(screen));
    EXPECT_LE(std::abs(centre.x - middle.x), 12);
    EXPECT_LE(std::abs(centre.y - middle.y), 12);
    screen->Destroy();
    Until("the windows to go", [] { return wxTopLevelWindows.empty(); });
}

// A box with a short message and no icon, over a main window with a title
// bar of its own: the box is as narrow as its message would make it, yet
// still wide enough for its whole caption, measured as the about box's is.
TEST(GameBoxes, ABoxWithAShortMessageHoldsItsCaption)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 100), wxSize(800, 600));
    frame->Show();
    frame->Raise();
    Until("the main window in front", [&] { return frame->IsActive() && !platform::ShownFrame(frame).IsEmpty(); });
    int bar = 0, client = 0, textW = 0;
    BoxPlayer player([&](wxDialog& box) {
        const wxRect shown = platform::ShownFrame(&box);
        if (shown.height <= box.GetClientSize().y) return false;
        bar = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, &box);
        client = box.GetClientSize().x;
        const wxFont face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
        box.GetTextExtent(box.GetTitle(), &textW, nullptr, nullptr, nullptr, &face);
        box.EndModal(wxID_OK);
        return true;
    });
    platform::ShowMessageBox(frame, wxString::FromUTF8(u8"ありません。"), "Velmorath", 0x00);
    EXPECT_GT(bar, 0) << "the window manager framed the box";
    EXPECT_GE(client, textW + 6 * bar);
    frame->Destroy();
    Until("the windows to go", [] { return wxTopLevelWindows.empty(); });
}

// A question goes with the window the player acted in last, whatever stands
// over what: a tool window opened (in front with the keyboard) or clicked,
// the main window once its map is clicked though tool windows stand over it,
// the tool window a key was pressed in though its owner takes the key. A
// modal dialog takes every question while it stands. Never a window only
// shown, nor one hidden or closed (still waiting to be deleted).
TEST(GameBoxes, AQuestionGoesWithTheWindowThePlayerActedInLast)
{
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(640, 480));
    // The frame's only child fills it.
    auto* map = new wxButton(frame, wxID_ANY, "map");
    frame->Show();
    frame->Raise();
    Until("the main window in front", [&] { return frame->IsActive() && !platform::ShownFrame(frame).IsEmpty(); });
    // Opened as a window manager maps a window: in front, with the keyboard.
    auto open = [&](wxTopLevelWindow* w) {
        w->Show();
        w->Raise();
        Until("a window opened in front", [&] { return w->IsActive(); });
    };
    // Placed as the game places its tool windows, side by side over the
    // main window's top left; the map is the rest of it.
    auto tool = [&](const char* title, int x) {
        auto* w = new wxDialog(frame, wxID_ANY, title, wxDefaultPosition, wxSize(200, 120));
        new wxButton(w, wxID_ANY, "row", wxPoint(10, 10), wxSize(150, 40));
        w->Move(x, 40);
        return w;
    };
    // Shown by the program itself, never used: no question moves to it.
    auto* overview = new wxFrame(frame, wxID_ANY, "overview", wxPoint(500, 40), wxSize(80, 80),
                                 wxCAPTION | wxFRAME_TOOL_WINDOW | wxFRAME_FLOAT_ON_PARENT);
    overview->Show();
    wxDialog* list = tool("list", 20);
    wxDialog* spec = tool("spec", 240);
    wxWindow* row = list->GetChildren().front();
    // The list hands the keys it leaves alone to the main window, which
    // takes them.
    bool handedOn = false;
    row->Bind(wxEVT_KEY_DOWN, [row](wxKeyEvent& e) { platform::ForwardKeyToOwner(*row, e); });
    frame->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent&) { handedOn = true; });
    open(list);
    open(spec);
    EXPECT_EQ(platform::DialogParent(frame), spec) << "the tool window opened last";
    wxUIActionSimulator sim;
    // A click as a window manager hands it on: the window clicked comes
    // forward with the keyboard. Near the bottom right, clear of the tool
    // windows over the map.
    auto click = [&](wxWindow* w) {
        const wxSize size = w->GetClientSize();
        const wxPoint at = w->ClientToScreen(wxPoint(size.x - 20, size.y - 20));
        sim.MouseMove(at.x, at.y);
        sim.MouseClick();
        Until("the click to give the window clicked the keyboard", [&] { return wxWindow::FindFocus() == w; });
    };

    click(map);
    EXPECT_EQ(platform::DialogParent(frame), frame) << "the main window clicked last, under the tool windows";
    click(row);
    EXPECT_EQ(platform::DialogParent(frame), list) << "the tool window clicked last";
    click(map);
    ASSERT_EQ(platform::DialogParent(frame), frame);
    click(row);
    sim.Char('x');
    Until("the key handed on to the main window", [&] { return handedOn; });
    EXPECT_EQ(platform::DialogParent(frame), list) << "the key was pressed in the list, though the main window took it";

    // A modal dialog over the list: what is asked while it stands goes
    // over it, though the player's last act was elsewhere.
    click(map);
    wxWindow* inside = nullptr;
    const wxWindow* standing = nullptr;
    {
        wxDialog modal(list, wxID_ANY, "weapons", wxDefaultPosition, wxSize(200, 120));
        standing = &modal;
        wxTimer ask;
        ask.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!modal.IsModal() || !modal.IsShown()) return;
            ask.Stop();
            inside = platform::DialogParent(frame);
            modal.EndModal(wxID_CANCEL);
        });
        ask.Start(20);
        modal.ShowModal();
    }
    EXPECT_EQ(inside, standing) << "over the modal dialog";

    // Closed: hidden at once, deleted later.
    click(map);
    click(spec->GetChildren().front());
    ASSERT_EQ(platform::DialogParent(frame), spec);
    spec->Destroy();
    EXPECT_EQ(platform::DialogParent(frame), frame) << "not over the window closed";
    // Hidden: with the main window hidden too, no window of the program is
    // a place for a question, the one only shown neither.
    list->Hide();
    frame->Hide();
    Until("the windows hidden", [&] { return platform::ShownFrame(list).IsEmpty() && platform::ShownFrame(frame).IsEmpty(); });
    EXPECT_EQ(platform::DialogParent(frame), nullptr) << "not over the windows hidden, nor the one only shown";
    frame->Destroy();
    Until("the windows to go", [] { return wxTopLevelWindows.empty(); });
}

// A box asked for once a dialog has closed stands where it is put, over
// the main window: closing a window takes its frame away, and the toolkit
// then knows a dialog's frame as one of no size, for the next dialog too.
TEST(GameBoxes, ABoxAfterADialogHasClosedStandsOverTheMainWindow)
{
    constexpr int kSlack = 12;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(100, 100), wxSize(800, 600));
    frame->Show();
    frame->Raise();
    Until("the main window in front", [&] { return frame->IsActive() && !platform::ShownFrame(frame).IsEmpty(); });
    auto* done = new wxDialog(frame, wxID_ANY, "production", wxDefaultPosition, wxSize(360, 300));
    done->Move(140, 140);
    done->Show();
    done->Raise();
    Until("the dialog framed in front", [&] {
        const wxRect shown = platform::ShownFrame(done);
        return done->IsActive() && shown.width >= done->GetClientSize().x && shown.height > done->GetClientSize().y;
    });
    // The window manager takes the frame away as the dialog goes, and the
    // toolkit takes its frame's size from it: none.
    done->Hide();
    Until("the dialog's frame taken away", [&] { return done->m_decorSize.top == 0; });
    frame->Raise();
    Until("the main window in front again", [&] { return frame->IsActive(); });

    const wxPoint at = BoxCentre(frame, frame);
    const wxPoint middle = Centre(platform::ShownFrame(frame));
    EXPECT_LE(std::abs(at.x - middle.x), kSlack) << "box centre " << at.x << "," << at.y;
    EXPECT_LE(std::abs(at.y - middle.y), kSlack) << "main window centre " << middle.x << "," << middle.y;
    done->Destroy();
    frame->Destroy();
    Until("the windows to go", [] { return wxTopLevelWindows.empty(); });
}

}  // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        // A display test without a display has checked nothing.
        std::fprintf(stderr, "needs a display\n");
        return 1;
    }
    // A desktop whose language is not Japanese, whatever the machine's:
    // the toolkit's own labels would be English.
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("LANGUAGE");
    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv)) return 1;
    wxTheApp->CallOnInit();
    const int result = casechecks::RunAllCases();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
