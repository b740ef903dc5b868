// The real file dialogs under a display: the dialog the service opens carries
// the kind's filter (and, for a game save, its cost), a cancel leaves the proposal alone, and a
// chosen file comes back as a program path. The test plays the player from
// a timer inside the dialog's own loop.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "battle/dialogs/FileDialogs.h"
#include "battle/dialogs/wx/WxDialogService.h"
#include "foundation/GameFiles.h"
#include "foundation/DataLibrary.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/wx/MessageBoxes.h"
#include "support/FixtureLibrary.h"
#include "support/CaseChecks.h"
#include "support/WxWaits.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

// Learns of the service's file dialog as it is shown modally, then acts on
// it from a timer inside the dialog's loop, tick after tick until the act
// says it is done. The chooser fills its panels in its own time, slower on a
// busy machine, so there is no count of ticks: an act that never finishes is
// ended by the test's time limit, after the line naming the test.
class Player : public wxTimer, public wxModalDialogHook {
public:
    explicit Player(std::function<bool(wxFileDialog&)> act) : m_act(std::move(act))
    {
        Register();
        Start(50);
    }
    ~Player() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        // Only the file dialog: a box over it leaves it the one played. The
        // toolkit's chooser enters twice (its own modal call and its
        // dialog's): one showing.
        if (auto* file = wxDynamicCast(dialog, wxFileDialog); file != nullptr && file != m_dialog) {
            m_dialog = file;
            ++shown;
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dialog == m_dialog) m_dialog = nullptr;
    }
    void Notify() override
    {
        if (m_dialog == nullptr || !m_dialog->IsModal()) return;
        seen = true;
        if (m_act(*m_dialog)) Stop();
    }
    bool seen = false;
    // How many times a file dialog has been shown.
    int shown = 0;

private:
    std::function<bool(wxFileDialog&)> m_act;
    wxFileDialog* m_dialog = nullptr;
};

class FileDialogWindow : public testing::Test {
protected:
    void SetUp() override
    {
        unsetenv("VELMORATH_EXIT_AFTER_IDLE");
        unsetenv("VELMORATH_LOG_STDERR");
        root = fs::path(testing::TempDir()) / ("filedlgwin_" + std::to_string(getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "Data");
        fs::create_directories(root / "Scenario");
        platform::SetProgramFolder(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

// Notes each message box shown modally: its owner and its text.
class BoxWatcher : public wxModalDialogHook {
public:
    BoxWatcher() { Register(); }
    ~BoxWatcher() override { Unregister(); }
    int Enter(wxDialog* dialog) override
    {
        if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) {
            // A box the toolkit draws itself enters twice (its own modal
            // call and its dialog's): one box.
            if (depth++ > 0) return wxID_NONE;
            ++shown;
            open = true;
            owner = dialog->GetParent();
            this->dialog = dialog;
            text = box->GetMessage().utf8_string();
        }
        return wxID_NONE;
    }
    void Exit(wxDialog* dialog) override
    {
        if (dynamic_cast<wxMessageDialogBase*>(dialog) != nullptr && --depth == 0) open = false;
    }
    int shown = 0;
    int depth = 0;
    bool open = false;
    wxWindow* owner = nullptr;
    wxDialog* dialog = nullptr;
    std::string text;
};

// Answers each box from inside its own loop, as the player clicks its
// buttons: the labels of press in turn (a box past them, or without that
// label, is closed). Notes the labels of the first box and its default.
class BoxAnswerer : public wxTimer {
public:
    BoxAnswerer(BoxWatcher& boxes, std::vector<std::string> press) : m_boxes(boxes), m_press(std::move(press))
    {
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Answer(); });
        Start(20);
    }
    std::vector<std::string> labels;
    std::string enter;

private:
    void Answer()
    {
        if (!m_boxes.open || m_boxes.dialog == nullptr || !m_boxes.dialog->IsModal() || m_pressed == m_boxes.shown)
            return;
        const size_t n = static_cast<size_t>(m_boxes.shown) - 1;
        const std::string press = n < m_press.size() ? m_press[n] : std::string();
        std::vector<wxWindow*> todo(m_boxes.dialog->GetChildren().begin(), m_boxes.dialog->GetChildren().end());
        wxButton* button = nullptr;
        for (size_t i = 0; i < todo.size(); ++i) {
            for (wxWindow* c : todo[i]->GetChildren()) todo.push_back(c);
            auto* b = wxDynamicCast(todo[i], wxButton);
            if (b == nullptr || !b->IsShown()) continue;
            const std::string label = wxStripMenuCodes(b->GetLabel()).utf8_string();
            if (n == 0) {
                labels.push_back(label);
                if (m_boxes.dialog->GetDefaultItem() == b) enter = label;
            }
            if (label == press) button = b;
        }
        m_pressed = m_boxes.shown;
        if (button == nullptr) {
            m_boxes.dialog->EndModal(wxID_CANCEL);
            return;
        }
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
    }
    BoxWatcher& m_boxes;
    std::vector<std::string> m_press;
    int m_pressed = 0;
};

TEST_F(FileDialogWindow, AnOpenDialogShowsTheKindsFilterAndACancelKeepsTheProposal)
{
    WxDialogService service;
    wxString wildcard;
    Player player([&](wxFileDialog& d) {
        wildcard = d.GetWildcard();
        d.EndModal(wxID_CANCEL);
        return true;
    });
    std::string path = "keep";
    EXPECT_EQ(service.OpenFileDialog(path, ".SC2"), kAnswerCancel);
    EXPECT_TRUE(player.seen) << "the dialog was shown";
    EXPECT_EQ(path, "keep");
    EXPECT_EQ(wildcard.utf8_string(), JoinFilter(DescribeFileDialog(".SC2", "", false)));
}

// The labels of the extra controls a dialog shows (UTF-8).
std::string ExtraLabels(wxFileDialog& d)
{
    std::string labels;
    std::function<void(wxWindow*)> walk = [&](wxWindow* w) {
        if (w == nullptr) return;
        if (auto* text = wxDynamicCast(w, wxStaticText)) labels += text->GetLabel().utf8_string();
        for (wxWindow* child : w->GetChildren()) walk(child);
    };
    walk(d.GetExtraControl());
    return labels;
}

TEST_F(FileDialogWindow, ASaveDialogHandsBackTheChosenFileAsAProgramPath)
{
    WxDialogService service;
    service.SetSaveCost([] { return 25600; });
    std::string shownCost;
    const fs::path chosen = root / "Data" / "S410305A.DG2";
    // The file chooser takes a new path over in its own time: OK only once
    // the dialog says it holds it, as a player's click would come.
    const wxString target = wxString::FromUTF8(chosen.string());
    bool pathSet = false;
    Player player([&](wxFileDialog& d) {
        if (!pathSet) {
            shownCost = ExtraLabels(d);
            d.SetPath(target);
            pathSet = true;
        }
        if (d.GetPath() != target) return false;
        d.EndModal(wxID_OK);
        return true;
    });
    // The file is not there: the save asks whether to create it.
    BoxWatcher boxes;
    BoxAnswerer answers(boxes, {u8"はい"});
    std::string path = "S410305A.DG2";
    ASSERT_EQ(service.SaveFileDialog(path, ".DG2"), kAnswerOk);
    answers.Stop();
    EXPECT_EQ(boxes.shown, 1);
    EXPECT_TRUE(player.seen);
    EXPECT_NE(shownCost.find("$25,600"), std::string::npos) << shownCost;
    EXPECT_EQ(path, platform::ProgramFolder() + "Data\\S410305A.DG2");
    EXPECT_EQ(platform::ToNativePath(path), chosen.string());
}

TEST_F(FileDialogWindow, TheOpenDialogsPanelPreviewsEachFileSelected)
{
    // Two scenarios; the panel follows the selection from one to the other.
    const char* names[] = {"Window Front", "Other Front"};
    fs::path files[2];
    for (int i = 0; i < 2; ++i) {
        auto g = std::make_unique<GAMEDATASTRUCT>();
        std::memcpy(g->Head.szName, names[i], std::strlen(names[i]) + 1);
        g->Head.dwStartDate = PackDate(41, 6, 22, 4);
        const std::vector<uint8_t> bytes = BuildScenarioFile(*g);
        files[i] = root / "Scenario" / (i == 0 ? "a.SC2" : "b.SC2");
        std::ofstream(files[i], std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    WxDialogService service;
    std::string shown[2];
    int step = 0;
    bool pathSet = false;
    Player player([&](wxFileDialog& d) {
        if (!pathSet) {
            d.SetPath(wxString::FromUTF8(files[step].string()));
            pathSet = true;
        }
        shown[step] = ExtraLabels(d);
        if (shown[step].find(names[step]) == std::string::npos) return false;
        if (++step < 2) {
            pathSet = false;
            return false;
        }
        d.EndModal(wxID_CANCEL);
        return true;
    });
    std::string path;
    EXPECT_EQ(service.OpenFileDialog(path, ".SC2"), kAnswerCancel);
    EXPECT_TRUE(player.seen);
    for (int i = 0; i < 2; ++i) EXPECT_NE(shown[i].find(names[i]), std::string::npos) << shown[i];
}

TEST_F(FileDialogWindow, EachFileCommandsChooserCarriesItsLibraryTitle)
{
    SetLib(&zrvtest::FixtureLibrary());
    WxDialogService service;
    struct Case {
        const char* extension;
        bool save;
        int entry;  // MsgCommon entry; -1: a fixed title
        const char* fixed;
    } cases[] = {
        {".DG2", false, 0, nullptr}, {".DC2", false, 4, nullptr}, {".SC2", false, 3, nullptr},
        {".DG2", true, 12, nullptr}, {".DM2", true, -1, u8"マルチプレイ保存"},
    };
    for (const Case& c : cases) {
        wxString title;
        Player player([&](wxFileDialog& d) {
            // The caption the chooser was made with (the window manager
            // draws it; the toolkit keeps no copy of its own).
            title = d.GetMessage();
            d.EndModal(wxID_CANCEL);
            return true;
        });
        std::string path = "S1.DG2";
        const int r = c.save ? service.SaveFileDialog(path, c.extension) : service.OpenFileDialog(path, c.extension);
        EXPECT_EQ(r, kAnswerCancel);
        EXPECT_TRUE(player.seen) << c.extension;
        const std::string want =
            c.entry >= 0 ? platform::SjisToUtf8(TableText(Lib().MsgCommon, c.entry)) : std::string(c.fixed);
        EXPECT_EQ(title.utf8_string(), want) << c.extension << (c.save ? " save" : " open");
    }
    SetLib(nullptr);
}

// A save to a file that is there, and to one that is not: the chooser hands
// the name back without a question of its own, and the game's box asks, in
// its words and with its labels, about the file the save writes (a name
// typed without an extension gets the kind's): whether to replace it,
// keeping the file as the default, or whether to create it. No brings the
// chooser back with the name chosen; Yes hands the file to the save.
TEST_F(FileDialogWindow, ASaveAsksInTheGamesBoxAboutTheFileItWritesAndNoChoosesAgain)
{
    std::ofstream(root / "Data" / "POOL.DG2") << "x";
    const struct {
        const char* typed;    // the name put in the chooser
        const char* written;  // the file the save writes
        const char* question;
        const char* enter;  // the default button
    } cases[] = {
        {"POOL.DG2", "POOL.DG2", kMsgReplaceFile, u8"いいえ"},
        {"FRESH", "FRESH.DG2", kMsgCreateFile, u8"はい"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        WxDialogService service;
        const wxString target = wxString::FromUTF8((root / "Data" / c.typed).string());
        std::vector<std::string> proposed;  // the name each chooser came with
        Player player([&](wxFileDialog& d) {
            if (proposed.size() < static_cast<size_t>(player.shown)) {
                proposed.push_back(d.GetFilename().utf8_string());
                d.SetPath(target);
            }
            if (d.GetPath() != target) return false;
            d.EndModal(wxID_OK);
            return player.shown == 2;
        });
        // Each box as the player reads it, answered No, then Yes.
        BoxWatcher boxes;
        BoxAnswerer answers(boxes, {u8"いいえ", u8"はい"});
        std::string path = "C410621D.DG2";
        EXPECT_EQ(service.SaveFileDialog(path, ".DG2"), kAnswerOk);
        answers.Stop();
        EXPECT_EQ(path, platform::ProgramFolder() + "Data\\" + c.typed);
        EXPECT_EQ(boxes.shown, 2) << "asked each time the file was chosen";
        const std::string written = platform::Utf8ToSjis((root / "Data" / c.written).string());
        EXPECT_EQ(boxes.text, platform::SjisToUtf8(platform::FormatText(c.question, {written})));
        std::sort(answers.labels.begin(), answers.labels.end());
        EXPECT_EQ(answers.labels, (std::vector<std::string>{u8"いいえ", u8"はい"}));
        EXPECT_EQ(answers.enter, c.enter);
        ASSERT_EQ(player.shown, 2) << "No brings the chooser back";
        // The chooser may have given the typed name its filter's extension
        // by the time it is read: the same file either way.
        EXPECT_TRUE(proposed[1] == c.typed || proposed[1] == c.written)
            << "with the name chosen, not " << proposed[1];
        EXPECT_FALSE(fs::exists(root / "Data" / "FRESH.DG2")) << "the dialog writes nothing";
    }
}

// The chooser's selection as the toolkit itself changes it, with no press of
// the player's: it does so while it reads a folder, in its own time. Its
// headers are not part of the build, so the calls are looked up in the
// running program.
struct ToolkitSelection {
    ToolkitSelection()
    {
        unselectAll = reinterpret_cast<decltype(unselectAll)>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_unselect_all"));
        select = reinterpret_cast<decltype(select)>(dlsym(RTLD_DEFAULT, "gtk_file_chooser_select_filename"));
        ok = unselectAll != nullptr && select != nullptr;
    }
    void (*unselectAll)(void*) = nullptr;
    int (*select)(void*, const char*) = nullptr;
    bool ok = false;
};

// The warning comes once, over the chooser, and the preview follows. The
// toolkit reporting the file again later, after an idle pass with nothing
// selected (as it does while it reads the folder on a busy machine), is no
// selection of the player's and does not warn again.
TEST_F(FileDialogWindow, AFileOfAnotherUnitVersionWarnsOverTheChooserThenPreviews)
{
    SetLib(&zrvtest::FixtureLibrary());
    auto g = std::make_unique<GAMEDATASTRUCT>();
    const char* name = "Version Front";
    std::memcpy(g->Head.szName, name, std::strlen(name) + 1);
    g->Head.dwStartDate = PackDate(41, 6, 22, 4);
    const std::vector<uint8_t> bytes = BuildScenarioFile(*g);
    const fs::path file = root / "Scenario" / "v.SC2";
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // The program now runs with another unit-data version.
    DataLibrary other = zrvtest::FixtureLibrary();
    other.g_szUnitVersion = "OTHER";
    SetLib(&other);

    const ToolkitSelection toolkit;
    ASSERT_TRUE(toolkit.ok) << "the toolkit's selection calls";
    WxDialogService service;
    BoxWatcher boxes;
    std::string shown;
    std::string repeated;  // the preview after the toolkit's own repeat
    wxFileDialog* chooser = nullptr;
    // What the chooser has done with everything sent to it so far: a call
    // queued now runs after the selection reports (and the boxes) they led to.
    bool caughtUp = true;
    auto catchUp = [&](wxFileDialog& d) {
        caughtUp = false;
        d.CallAfter([&] { caughtUp = true; });
    };
    int step = 0;
    Player player([&](wxFileDialog& d) {
        chooser = &d;
        // The box is answered once it runs its own loop. Not with keys: a
        // second key sent while the first is still on its way would reach the
        // chooser once the box is gone, and open the file.
        if (boxes.open) {
            if (boxes.dialog != nullptr && boxes.dialog->IsModal()) boxes.dialog->EndModal(wxID_OK);
            return false;
        }
        if (!caughtUp) return false;
        switch (step) {
        case 0:
            d.SetPath(wxString::FromUTF8(file.string()));
            break;
        case 1:  // warned, and previewed
            shown = ExtraLabels(d);
            if (boxes.shown == 0 || shown.find(name) == std::string::npos) return false;
            toolkit.unselectAll(d.GetHandle());
            catchUp(d);
            break;
        case 2:  // gone idle with nothing selected
            if (!d.GetCurrentlySelectedFilename().empty()) return false;
            toolkit.select(d.GetHandle(), file.c_str());
            catchUp(d);
            break;
        case 3:
            repeated = ExtraLabels(d);
            if (repeated.find(name) == std::string::npos) return false;
            d.EndModal(wxID_CANCEL);
            return true;
        }
        ++step;
        return false;
    });
    std::string path;
    EXPECT_EQ(service.OpenFileDialog(path, ".SC2"), kAnswerCancel);
    EXPECT_EQ(boxes.shown, 1) << "the version warning came once";
    EXPECT_EQ(boxes.owner, chooser) << "over the chooser";
    EXPECT_NE(boxes.text.find("FIX1"), std::string::npos) << boxes.text;
    EXPECT_NE(shown.find(name), std::string::npos) << shown;
    EXPECT_NE(repeated.find(name), std::string::npos) << repeated;
    SetLib(nullptr);
}


// Where a row of the chooser's file list is on the screen, found through the
// toolkit under wx (GTK 3): wx has no word for the rows. Its headers are not
// part of the build, so the calls are looked up in the running program.
class ChooserRows {
public:
    ChooserRows()
    {
        auto find = [this](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(RTLD_DEFAULT, name));
            ok = ok && f != nullptr;
        };
        find(containerType, "gtk_container_get_type");
        find(treeType, "gtk_tree_view_get_type");
        find(isA, "g_type_check_instance_is_a");
        find(forall, "gtk_container_forall");
        find(mapped, "gtk_widget_get_mapped");
        find(pathNew, "gtk_tree_path_new_from_string");
        find(pathFree, "gtk_tree_path_free");
        find(column, "gtk_tree_view_get_column");
        find(cellArea, "gtk_tree_view_get_cell_area");
        find(binToWidget, "gtk_tree_view_convert_bin_window_to_widget_coords");
        find(translate, "gtk_widget_translate_coordinates");
        find(toplevel, "gtk_widget_get_toplevel");
        find(window, "gtk_widget_get_window");
        find(origin, "gdk_window_get_origin");
    }
    // A point in the middle height of the row's first cell, x pixels into it;
    // false while the list is not on the screen with that row in it.
    bool Row(wxFileDialog& d, int row, int x, wxPoint& at) const
    {
        void* tree = ok ? FindList(d.GetHandle()) : nullptr;
        if (tree == nullptr) return false;
        void* path = pathNew(std::to_string(row).c_str());
        int cell[4] = {0, 0, 0, 0};  // x, y, width, height
        cellArea(tree, path, column(tree, 0), cell);
        pathFree(path);
        if (cell[3] <= 0 || cell[2] <= x) return false;
        int wx = 0, wy = 0, tx = 0, ty = 0, ox = 0, oy = 0;
        binToWidget(tree, cell[0] + x, cell[1] + cell[3] / 2, &wx, &wy);
        void* top = toplevel(tree);
        if (!translate(tree, top, wx, wy, &tx, &ty)) return false;
        origin(window(top), &ox, &oy);
        at = wxPoint(ox + tx, oy + ty);
        return true;
    }
    bool ok = true;

private:
    void* FindList(void* w) const
    {
        if (isA(w, treeType()) && mapped(w)) return w;
        if (!isA(w, containerType())) return nullptr;
        struct Search {
            const ChooserRows* rows;
            void* found = nullptr;
        } search{this};
        forall(w, [](void* child, void* data) {
            auto* s = static_cast<Search*>(data);
            if (s->found == nullptr) s->found = s->rows->FindList(child);
        }, &search);
        return search.found;
    }
    unsigned long (*containerType)() = nullptr;
    unsigned long (*treeType)() = nullptr;
    int (*isA)(void*, unsigned long) = nullptr;
    void (*forall)(void*, void (*)(void*, void*), void*) = nullptr;
    int (*mapped)(void*) = nullptr;
    void* (*pathNew)(const char*) = nullptr;
    void (*pathFree)(void*) = nullptr;
    void* (*column)(void*, int) = nullptr;
    void (*cellArea)(void*, void*, void*, int*) = nullptr;
    void (*binToWidget)(void*, int, int, int*, int*) = nullptr;
    int (*translate)(void*, void*, int, int, int*, int*) = nullptr;
    void* (*toplevel)(void*) = nullptr;
    void* (*window)(void*) = nullptr;
    int (*origin)(void*, int*, int*) = nullptr;
};

// The player selects the file with the pointer (the list may have selected
// it first by itself), answers the warning, deselects it with Ctrl+click and
// selects it again: a second warning. Answering a box never brings another.
TEST_F(FileDialogWindow, AFileOfAnotherUnitVersionWarnsAgainWhenThePlayerSelectsItAgain)
{
    SetLib(&zrvtest::FixtureLibrary());
    auto g = std::make_unique<GAMEDATASTRUCT>();
    const char* name = "Version Front";
    std::memcpy(g->Head.szName, name, std::strlen(name) + 1);
    const std::vector<uint8_t> bytes = BuildScenarioFile(*g);
    std::ofstream(root / "Scenario" / "v.SC2", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    DataLibrary other = zrvtest::FixtureLibrary();
    other.g_szUnitVersion = "OTHER";
    SetLib(&other);

    const ChooserRows rows;
    ASSERT_TRUE(rows.ok) << "the toolkit's list calls";
    WxDialogService service;
    BoxWatcher boxes;
    wxUIActionSimulator sim;
    // A box runs its own loop, inside the chooser's timer tick that caused it
    // when the pointer's click is handed on at once: answered by a timer of
    // its own.
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (boxes.open && boxes.dialog != nullptr && boxes.dialog->IsModal()) boxes.dialog->EndModal(wxID_OK);
    });
    answer.Start(50);
    // What the chooser has done with everything sent to it so far: a call
    // queued now runs after the selection reports (and the boxes) they led to.
    bool caughtUp = true;
    auto catchUp = [&](wxFileDialog& d) {
        caughtUp = false;
        d.CallAfter([&] { caughtUp = true; });
    };
    auto click = [&](const wxPoint& at, bool control) {
        sim.MouseMove(at.x, at.y);
        if (control) sim.KeyDown(WXK_CONTROL);
        sim.MouseClick();
        if (control) sim.KeyUp(WXK_CONTROL);
    };
    int step = 0;
    Player player([&](wxFileDialog& d) {
        // Each step once the boxes are answered and the chooser has handled
        // the step before.
        if (boxes.open || !caughtUp) return false;
        // Each click a little further along the row: two clicks on one spot
        // would be a double click, which opens the file.
        wxPoint at;
        if (!rows.Row(d, 0, 10 + 20 * step, at)) return false;
        const bool previewed = ExtraLabels(d).find(name) != std::string::npos;
        switch (step) {
        case 0:  // select
        case 3:  // select again
            click(at, false);
            break;
        case 1:  // deselect, once the file is selected and its box answered
        case 5:
            if (!previewed || boxes.shown == 0) return false;
            click(at, true);
            break;
        case 2:  // until the chooser has gone idle with nothing selected
        case 4:  // until the box of the new selection has been shown, if any
        case 6:
            if (previewed == (step != 4)) return false;
            catchUp(d);
            break;
        default:
            d.EndModal(wxID_CANCEL);
            return true;
        }
        ++step;
        return false;
    });
    std::string path;
    EXPECT_EQ(service.OpenFileDialog(path, ".SC2"), kAnswerCancel);
    answer.Stop();
    EXPECT_EQ(boxes.shown, 2) << "one warning for each time the file was selected";
    SetLib(nullptr);
}

// A question raised while the player works in a tool window (the unit list
// floats over the main window with no parent of its own) opens over that
// window; with no window of the program in use, over the main window.
TEST(ToolWindowQuestions, ABoxRaisedFromAToolWindowOpensOverIt)
{
    using zrvtest::PumpUntil;
    auto gone = [](wxWindow* w) {
        return std::find(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), w) == wxTopLevelWindows.end();
    };
    auto* frame = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(0, 0), wxSize(640, 480));
    new wxButton(frame, wxID_ANY, "map", wxPoint(400, 300), wxSize(120, 40));
    frame->Show();
    auto* tool = new wxDialog(nullptr, wxID_ANY, "list", wxPoint(60, 60), wxSize(300, 200));
    auto* row = new wxButton(tool, wxID_ANY, "row", wxPoint(10, 10), wxSize(200, 40));
    bool painted = false, entered = false, clicked = false;
    tool->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        painted = true;
        e.Skip();
    });
    row->Bind(wxEVT_ENTER_WINDOW, [&](wxMouseEvent& e) {
        entered = true;
        e.Skip();
    });
    row->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { clicked = true; });
    tool->Show();
    // The row's place on the screen is known once the tool window is drawn;
    // the pointer goes over it, and the click follows once the row has seen
    // the pointer come.
    PumpUntil("the tool window on the screen", [&] { return painted; });
    wxUIActionSimulator sim;
    // A click as a window manager hands it on: the window clicked comes
    // forward with the keyboard.
    tool->Raise();
    const wxPoint at = row->ClientToScreen(wxPoint(20, 20));
    sim.MouseMove(at.x, at.y);
    PumpUntil("the pointer over the tool window's row", [&] { return entered; });
    sim.MouseClick();
    PumpUntil("the click on the row", [&] { return clicked; });
    PumpUntil("the tool window in front", [&] { return tool->IsActive(); });
    EXPECT_EQ(platform::DialogParent(frame), tool);

    WxDialogService service;
    service.SetParent(frame);
    BoxWatcher boxes;
    // Answered from inside the box's own loop once it runs.
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (boxes.open && boxes.dialog != nullptr && boxes.dialog->IsModal()) boxes.dialog->EndModal(wxID_OK);
    });
    answer.Start(20);
    service.MessageBox("処分してもよろしいですか？",
                       kBoxOkCancel | kBoxIconQuestion);
    answer.Stop();
    EXPECT_EQ(boxes.shown, 1);
    EXPECT_EQ(boxes.owner, tool) << "the box opened over the tool window";

    tool->Destroy();
    PumpUntil("the tool window to go", [&] { return gone(tool); });
    EXPECT_EQ(platform::DialogParent(frame), frame);
    frame->Destroy();
    PumpUntil("the main window to go", [&] { return gone(frame); });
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
    if (!wxEntryStart(argc, argv)) return 1;
    wxTheApp->CallOnInit();
    const int result = casechecks::RunAllCases();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return result;
}
