// The file dialogs' filters, opening folders and proposed names per file
// kind, and the chosen path handed back as a program path.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "battle/dialogs/FileDialogs.h"
#include "battle/dialogs/wx/WxDialogService.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/GameFiles.h"
#include "foundation/Utility.h"
#include "platform/core/Format.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "support/FixtureLibrary.h"
#include "support/Sjis.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

// Gives each test a fresh temporary program folder holding Data, Scenario and a folder with a
// Japanese name, and makes it the program folder. The program path helpers used below
// (ProgramFolder, DataPath, ChosenProgramPath) then resolve inside this tree.
class FileDialogsTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test's name keep parallel runs and different tests apart, e.g.
        // filedlg_1234_EachKindHasItsFilterFolderAndName.
        root = fs::path(testing::TempDir()) / ("filedlg_" + std::to_string(getpid()) + "_" +
                                               testing::UnitTest::GetInstance()->current_test_info()->name());
        // Removing first clears a tree left behind by an earlier run that had the same pid and
        // test name.
        fs::remove_all(root);
        fs::create_directories(root / "Data");
        fs::create_directories(root / "Scenario");
        // A non-ASCII folder makes the tests cross between native UTF-8 paths and the program's
        // CP932 paths.
        fs::create_directories(root / u8"セーブ");
        // Must run before any case table is built, since the tables call platform::ProgramFolder()
        // and DataPath.
        platform::SetProgramFolder(root.string());
    }
    void TearDown() override { fs::remove_all(root); }
    fs::path root;
};

TEST_F(FileDialogsTest, EachKindHasItsFilterFolderAndName)
{
    const std::string program = root.string();
    const std::string data = (root / "Data").string();
    const std::string scenarios = (root / "Scenario").string();
    // One dialog kind per case: the extension, the proposed CP932 name or path and whether it
    // saves, followed by the expected title, the filter joined with '|', the opening folder and
    // the preset file name.
    const struct {
        const char* name;
        const char* extension;
        std::string proposed;  // CP932
        bool save;
        std::string title, filter, folder, file;
    } cases[] = {
        {"scenario choice opens in the scenario folder", ".SC2", "", false, u8"開く",
         u8"シナリオデータ (*.SC2)|*.SC2;*.sc2|全ファイル (*.*)|*", scenarios, ""},
        {"game load opens in the data folder", ".DG2", "", false, u8"開く",
         u8"ゲーム保存データ (*.DG2)|*.DG2;*.dg2|全ファイル (*.*)|*", data, ""},
        {"campaign load opens in the data folder", ".dc2", "", false, u8"開く",
         u8"シナリオ間保存データ (*.DC2)|*.DC2;*.dc2|全ファイル (*.*)|*", data, ""},
        {"game save proposes the default name", ".DG2", "S410305A.DG2", true, u8"名前を付けて保存",
         u8"ゲーム保存データ (*.DG2)|*.DG2;*.dg2|全ファイル (*.*)|*", data, "S410305A.DG2"},
        {"multi-play save", ".DM2", "Mp410305.DM2", true, u8"マルチプレイ保存",
         u8"マルチプレイ保存データ(*.DM2)|*.DM2;*.dm2|全ファイル (*.*)|*", data, "Mp410305.DM2"},
        {"a path opens in its own folder", ".DG2",
         platform::ProgramFolder() + platform::Utf8ToSjis(u8"セーブ\\表.DG2"), true, u8"名前を付けて保存",
         u8"ゲーム保存データ (*.DG2)|*.DG2;*.dg2|全ファイル (*.*)|*", (root / u8"セーブ").string(),
         u8"表.DG2"},
        {"a folder that is gone: the kind's folder", ".DC2", platform::ProgramFolder() + "Gone\\C410305A.DC2",
         true, u8"名前を付けて保存", u8"シナリオ間保存データ (*.DC2)|*.DC2;*.dc2|全ファイル (*.*)|*", data,
         "C410305A.DC2"},
        {"an unknown kind lists every file", ".TXT", "", false, u8"開く", u8"全ファイル (*.*)|*", program,
         ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // The filter is compared in its '|'-joined form, in which descriptions and patterns
        // alternate. A proposed path written with backslashes under the program folder opens in
        // its own folder with only the file name preset. A proposed path whose folder does not
        // exist falls back to the kind's folder but keeps the name.
        const FileDialogSetup s = DescribeFileDialog(k.extension, k.proposed, k.save);
        EXPECT_EQ(s.save, k.save);
        EXPECT_EQ(s.title, k.title);
        EXPECT_EQ(JoinFilter(s), k.filter);
        EXPECT_EQ(s.folder, k.folder);
        EXPECT_EQ(s.name, k.file);
    }
}

TEST_F(FileDialogsTest, WithoutItsFolderAKindOpensInTheProgramFolder)
{
    // With both kind folders gone, every kind falls back to the program folder, including .SC2 and
    // .DG2.
    fs::remove_all(root / "Data");
    fs::remove_all(root / "Scenario");
    for (const char* extension : {".SC2", ".DG2", ".DC2", ".DM2"}) {
        SCOPED_TRACE(extension);
        EXPECT_EQ(DescribeFileDialog(extension, "", false).folder, root.string());
    }
}

TEST_F(FileDialogsTest, TheChosenPathComesBackAsAProgramPathThatFindsTheFile)
{
    // A real file with a Japanese name, so the converted path can be checked against the disk.
    const fs::path file = root / u8"セーブ" / u8"第一戦.DG2";
    std::ofstream(file) << "x";
    const std::string chosen = ChosenProgramPath(file.string());
    // The program path uses backslashes, like the proposed paths in the first test, so no '/' may
    // survive.
    EXPECT_EQ(chosen.find('/'), std::string::npos) << "the program's own separators";
    // 13 is the UTF-8 byte length of the name: three 3-byte characters (9) plus ".DG2" (4).
    EXPECT_EQ(platform::SjisToUtf8(chosen).substr(platform::SjisToUtf8(chosen).size() - 13), u8"第一戦.DG2");
    // Converting back to native must give the original path, so the round trip loses nothing.
    EXPECT_EQ(platform::ToNativePath(chosen), file.string());
    EXPECT_TRUE(platform::FileExistsSjis(chosen));
}

// A save asks first about the file the save writes (a name without a dot
// gets the kind's extension): whether to replace it when it is there, to
// create it when it is not. Yes writes, No chooses again, a question nobody
// answered (closed with the program) cancels.
TEST_F(FileDialogsTest, ASaveAsksWhetherToReplaceOrCreateTheFileItWrites)
{
    // POOL.DG2 and MULTI.DM2 exist and NEW does not, so existence alone picks the replace or the
    // create question. Cases such as POOL as .DM2 show that the appended extension decides which
    // file is checked. NEW.v2 already has a dot, so nothing is appended.
    std::ofstream(root / "Data" / "POOL.DG2") << "x";
    std::ofstream(root / "Data" / "MULTI.DM2") << "x";
    // The replace box carries an exclamation icon and makes the second button (No) the default.
    // The create box only asks, with a question icon.
    const unsigned replace = kBoxYesNo | kBoxIconExclamation | kBoxDefButton2;
    const unsigned create = kBoxYesNo | kBoxIconQuestion;
    const struct {
        const char* chosen;  // below the data folder
        const char* extension;
        int answer;
        const char* asked;     // the file the question names
        const char* question;  // the format the box is made from
        SaveChoice choice;
    } cases[] = {
        {"POOL.DG2", ".DG2", kAnswerYes, "POOL.DG2", kMsgReplaceFile, SaveChoice::Write},
        {"POOL.DG2", ".DG2", kAnswerNo, "POOL.DG2", kMsgReplaceFile, SaveChoice::ChooseAgain},
        {"POOL.DG2", ".DG2", kAnswerCancel, "POOL.DG2", kMsgReplaceFile, SaveChoice::Cancel},
        {"POOL.DG2", ".DG2", kAnswerNotAsked, "POOL.DG2", kMsgReplaceFile, SaveChoice::Cancel},
        {"POOL", ".DG2", kAnswerNo, "POOL.DG2", kMsgReplaceFile, SaveChoice::ChooseAgain},
        {"MULTI", ".DM2", kAnswerYes, "MULTI.DM2", kMsgReplaceFile, SaveChoice::Write},
        {"POOL", ".DM2", kAnswerYes, "POOL.DM2", kMsgCreateFile, SaveChoice::Write},
        {"NEW.DG2", ".DG2", kAnswerNo, "NEW.DG2", kMsgCreateFile, SaveChoice::ChooseAgain},
        {"NEW", ".DC2", kAnswerYes, "NEW.DC2", kMsgCreateFile, SaveChoice::Write},
        {"NEW.v2", ".DG2", kAnswerNo, "NEW.v2", kMsgCreateFile, SaveChoice::ChooseAgain},
        {"NEW", ".DG2", kAnswerCancel, "NEW.DG2", kMsgCreateFile, SaveChoice::Cancel},
        {"NEW", ".DG2", kAnswerNotAsked, "NEW.DG2", kMsgCreateFile, SaveChoice::Cancel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " as " + c.extension + " answered " + std::to_string(c.answer));
        // A new scripted service per case, so Boxes() holds only this case's box. The queued
        // answer is what that box returns.
        ScriptedDialogService boxes;
        boxes.QueueAnswer(c.answer);
        // DataPath turns the chosen name into a program path below the Data folder.
        EXPECT_EQ(ConfirmSaveFile(boxes, platform::DataPath(c.chosen), c.extension), c.choice);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        // The expected text is the question format filled with the full path of the asked file, in
        // CP932.
        const std::string named = platform::Utf8ToSjis((root / "Data" / c.asked).string());
        EXPECT_EQ(boxes.Boxes()[0].text, platform::FormatText(c.question, {named}));
        // Compares the format pointers: each case stores one of the two message constants
        // themselves.
        EXPECT_EQ(boxes.Boxes()[0].style, c.question == kMsgReplaceFile ? replace : create);
    }
    // Asking writes nothing.
    EXPECT_FALSE(fs::exists(root / "Data" / "NEW.DG2"));
    EXPECT_FALSE(fs::exists(root / "Data" / "NEW"));
}

TEST_F(FileDialogsTest, TheSaveDialogsCostLineUsesTheLibrarysTextAsAFormat)
{
    // All 14 MsgCommon entries start empty. SetLib installs the library globally for SaveCostText,
    // and it is cleared at the end so no later code sees this local object.
    std::array<const char*, 14> common{};
    common.fill("");
    DataLibrary lib;
    lib.MsgCommon = common;
    SetLib(&lib);
    // The amount is "$" with thousands commas, padded to six characters. For example 0 gives "$"
    // plus five spaces plus "0", and 100 gives "$   100". 25,600 and 50,000 already fill six
    // characters.
    const struct {
        const char* format;
        int cost;
        const char* want;
    } cases[] = {
        {"保存費用　%s", 25600, "保存費用　$25,600"},
        {"保存費用　%s", 0, "保存費用　$     0"},  // the amount keeps its column
        {"%s%d", 100, "$   100"},                  // a text that wants more than the amount
        {"", 50000, "$50,000"},                    // no text: the amount alone
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.format);
        common[13] = k.format;
        EXPECT_SJIS_EQ(SaveCostText(k.cost), k.want);
    }
    SetLib(nullptr);
}

// A file of another unit-data version warns each time the player selects it
// again: after another file, and after a press of the player's (a click or a
// key) brought it back. A report the toolkit repeats does not warn twice,
// with or without nothing selected between, however late it comes.
TEST(FileSelections, AFileIsNewEachTimeThePlayerSelectsItAgain)
{
    // Newly reports whether a path counts as a fresh selection, given the player's press count so
    // far. At step 8, for example, presses rose from 2 to 3 since a.SC2 was last reported, so
    // a.SC2 is fresh again. Steps 4 to 6 keep the count at 0, so the repeats of a.SC2 are not
    // fresh, even with empty reports in between.
    FileSelections s;
    const struct {
        unsigned long presses;  // the player's presses in the chooser so far
        const char* path;
        bool fresh;
    } steps[] = {
        {0, "", false},        {0, "/d/a.SC2", true},  {0, "/d/a.SC2", false},
        // The toolkit's reports for one selection, and its folder read later.
        {0, "", false},        {0, "/d/a.SC2", false}, {0, "", false},
        {0, "/d/a.SC2", false},
        // The player deselects, then selects the same file.
        {2, "", false},        {3, "/d/a.SC2", true},  {3, "", false},
        {3, "/d/a.SC2", false},
        // Another file and back, by the player or by the toolkit.
        {4, "/d/b.SC2", true}, {5, "/d/a.SC2", true},  {5, "/d/b.SC2", true},
        {5, "/d/b.SC2", false},
        // A folder change: nothing, then the first file of the new folder.
        {6, "", false},        {6, "/e/c.SC2", true},  {6, "/e/c.SC2", false},
    };
    // Numbers the steps so that a failure names the step that broke.
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(testing::Message() << "step " << n++ << " presses " << step.presses << " " << step.path);
        EXPECT_EQ(s.Newly(step.path, step.presses), step.fresh);
    }
}

TEST_F(FileDialogsTest, AnUnattendedRunNeverOpensAFileDialog)
{
    // No display is needed: the dialog is cancelled before any window exists.
    setenv("VELMORATH_EXIT_AFTER_IDLE", "1", 1);
    WxDialogService service;
    for (const char* extension : {".SC2", ".DG2", ".DC2", ".DM2"}) {
        SCOPED_TRACE(extension);
        std::string path = "S410305A.DG2";
        // Both dialogs must cancel for every kind and leave the proposed path unchanged.
        EXPECT_EQ(service.OpenFileDialog(path, extension), kAnswerCancel);
        EXPECT_EQ(service.SaveFileDialog(path, extension), kAnswerCancel);
        EXPECT_EQ(path, "S410305A.DG2") << "the proposal is left as it was";
    }
    unsetenv("VELMORATH_EXIT_AFTER_IDLE");
}

}  // namespace
}  // namespace zrv

namespace zrv {
namespace {

// Files of every kind in the data and scenario folders, read back by the
// open dialogs' information panel.
class FilePreviewTest : public FileDialogsTest {
protected:
    // The base SetUp runs first so that the folders exist. The scripted service then records any
    // box a preview raises, so the tests can check that none appeared. TearDown undoes both in
    // reverse order.
    void SetUp() override
    {
        FileDialogsTest::SetUp();
        SetDialogs(&dialogs);
    }
    void TearDown() override
    {
        SetDialogs(nullptr);
        FileDialogsTest::TearDown();
    }
    // Writes bytes at rel (below the program folder) and returns its program path.
    std::string Write(const std::string& rel, const std::vector<uint8_t>& bytes)
    {
        // rel uses '/' below the root; the returned path is the program form that the previews
        // take.
        const fs::path p = root / rel;
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return ChosenProgramPath(p.string());
    }
    // The file's modification time, in local time as "YYYY/MM/DD HH:MM". This is the last line a
    // preview shows.
    static std::string FileTime(const std::string& path)
    {
        struct stat st {};
        EXPECT_EQ(::stat(platform::ToNativePath(path).c_str(), &st), 0);
        std::tm local{};
        localtime_r(&st.st_mtime, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y/%m/%d %H:%M", &local);
        return text;
    }
    static std::string Date(uint32_t packed, bool withHour, bool withPrefix)
    {
        std::string out;
        FormatDateText(packed, out, withHour, withPrefix);
        return out;
    }
    // A minimal saved game. Each memcpy length counts the terminating zero: "Test Front" is 10+1,
    // "FIX1" is 4+1 and "Northland" is 9+1.
    static std::unique_ptr<GAMEDATASTRUCT> Game()
    {
        auto g = std::make_unique<GAMEDATASTRUCT>();
        std::memcpy(g->Head.szName, "Test Front", 11);
        std::memcpy(g->Head.szUnitVersion, "FIX1", 5);
        g->Head.dwStartDate = PackDate(41, 6, 22, 4);
        g->Head.byCampaign = 1;
        g->dwGameOption = kOptionCampaign;  // what marks a saved game
        g->dwDateTime = PackDate(41, 7, 3, 14);
        g->nCurCountry = 1;
        std::memcpy(g->Country[1].szName, "Northland", 10);
        return g;
    }

    zrvtest::ScopedFixtureLibrary library;
    ScriptedDialogService dialogs;
};

TEST_F(FilePreviewTest, ASavedGameShowsItsScenarioDateCountryAndTurn)
{
    // With a campaign history the turn counts from the hand-over, so history 2 and turn 5 show
    // TURN4. History 1 on turn 1 shows MsgCommon entry 15 instead of a number. Country -1 leaves
    // the brackets empty.
    const struct {
        const char* name;
        int history, turn, country;
        const char* turnText;
        const char* countryName;
    } cases[] = {
        {"a single scenario", 0, 5, 1, "(TURN5)", "Northland"},
        {"a continued campaign counts from its hand-over", 2, 5, 1, "(TURN4)", "Northland"},
        {"the hand-over turn itself", 1, 1, 1, "(COMMON15)", "Northland"},
        // The reader lets "no country" through: the panel names nobody.
        {"no country to move", 0, 3, -1, "(TURN3)", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        auto g = Game();
        g->nHistory = k.history;
        g->nTurn = k.turn;
        g->nCurCountry = k.country;
        // Each case rewrites the same file, so FileTime reads this case's write.
        const std::string path = Write("Data/a.DG2", BuildGameFile(*g));
        EXPECT_SJIS_EQ(FilePreviewText(".DG2", path, false),
                       std::string("COMMON2『Test Front』\n") + Date(g->dwDateTime, true, false) + " [" +
                           k.countryName + "]" + k.turnText + "\n" + FileTime(path));
    }
    // No preview, however its fields were set, raised a box.
    EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(FilePreviewTest, CampaignFilesAndScenariosShowTheirDateAndName)
{
    auto record = std::make_unique<CAMPAIGNSTRUCT>();
    std::memcpy(record->szTitle, "Second Winter", 14);
    std::memcpy(record->szUnitVersion, "FIX1", 5);
    record->dwDate = PackDate(42, 1, 10, 6);
    const std::string dc2 = Write("Data/c.DC2", BuildCampaignFile(*record));
    // The campaign title is padded to 24 characters: "Second Winter" is 13 plus 11 spaces. The
    // scenario name below, "Test Front", is 10 plus 14 spaces.
    EXPECT_SJIS_EQ(FilePreviewText(".DC2", dc2, false),
                   Date(record->dwDate, true, true) + " 「Second Winter           」\n\n" + FileTime(dc2));

    auto g = Game();
    const std::string sc2 = Write("Scenario/s.SC2", BuildScenarioFile(*g));
    EXPECT_SJIS_EQ(FilePreviewText(".SC2", sc2, false),
                   Date(g->Head.dwStartDate, true, true) + " [Test Front              ]\n\n" + FileTime(sc2));
    EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(FilePreviewTest, AFileTheReaderRefusesShowsTheReadersMessage)
{
    auto g = Game();
    // The game is written before byCampaign is cleared. Only the scenario written in the case
    // table carries the cleared flag.
    const std::string game = Write("Data/g.DG2", BuildGameFile(*g));
    std::vector<uint8_t> damaged = BuildGameFile(*g);
    // Flipping one byte in the middle of the body leaves a file the reader refuses as damaged.
    damaged[damaged.size() / 2] ^= 0x55;
    g->Head.byCampaign = 0;
    const struct {
        const char* name;
        const char* extension;
        std::string path;
        bool campaignGame;
        int message;
    } cases[] = {
        {"nothing selected", ".DG2", "", false, 12},
        {"a file that is not there", ".DC2", platform::DataPath("none.DC2"), false, 12},
        {"a saved game offered as a scenario", ".SC2", game, false, 10},
        {"a damaged body", ".DG2", Write("Data/d.DG2", damaged), false, 13},
        {"a scenario not made for a campaign, in a campaign", ".SC2",
         Write("Scenario/n.SC2", BuildScenarioFile(*g)), true, 12},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_SJIS_EQ(FilePreviewText(k.extension, k.path, k.campaignGame), ErrorText(k.message));
    }
    // A .DM2 file gets no preview text, even when the file is a readable game.
    EXPECT_EQ(FilePreviewText(".DM2", game, false), "") << "the multi-play save is not previewed";
}

TEST_F(FilePreviewTest, EachDialogsTitleComesFromTheLibrary)
{
    const struct {
        const char* extension;
        bool save;
        // A title comes either from MsgCommon at the given entry, converted to UTF-8 for
        // comparison, or from a fixed UTF-8 text.
        int entry;  // MsgCommon entry; -1: the fixed title below
        const char* fixed;
    } cases[] = {
        {".DG2", false, 0, nullptr},  {".DC2", false, 4, nullptr},        {".SC2", false, 3, nullptr},
        {".DG2", true, 12, nullptr},  {".DM2", true, -1, u8"マルチプレイ保存"}, {".DC2", true, -1, u8"名前を付けて保存"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.extension) + (k.save ? " save" : " open"));
        const std::string want = k.entry >= 0 ? platform::SjisToUtf8(TableText(Lib().MsgCommon, k.entry)) : k.fixed;
        EXPECT_EQ(DescribeFileDialog(k.extension, "", k.save).title, want);
    }
}

TEST_F(FilePreviewTest, APathLongerThanTheBufferPreviewsAsNoFile)
{
    auto g = Game();
    const std::vector<uint8_t> bytes = BuildGameFile(*g);
    // Names that make the program path 259 bytes (with its zero, the
    // buffer's 260) and one byte more.
    const size_t fixedPart = ChosenProgramPath((root / "Data" / "g.DG2").string()).size();
    // Keeps both padding counts positive.
    ASSERT_LT(fixedPart, 200u);
    const std::string fits = Write("Data/g" + std::string(259 - fixedPart, 'x') + ".DG2", bytes);
    const std::string tooLong = Write("Data/g" + std::string(260 - fixedPart, 'x') + ".DG2", bytes);
    ASSERT_EQ(fits.size(), 259u);
    ASSERT_EQ(tooLong.size(), 260u);
    // The 259-byte path is read and shows the game's name, while the 260-byte path previews as if
    // no file were chosen.
    EXPECT_NE(FilePreviewText(".DG2", fits, false).find("Test Front"), std::string::npos);
    EXPECT_SJIS_EQ(FilePreviewText(".DG2", tooLong, false), ErrorText(12));
}

}  // namespace
}  // namespace zrv
