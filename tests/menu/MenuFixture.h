/*
 * Sets up a test harness that wires the menu document and view to a data library holding three
 * scenarios, four cities and four nations, a temporary program folder with two scenario files, and
 * a shared block named per test and process. RecordingStarter, ScriptedMenuDialogs,
 * RecordingScenes and RecordingChildDialogs stand in for the battle launcher, the menu dialogs,
 * the scenes and the child dialogs: each counts or logs its calls and answers with values a test
 * puts in its fields. SetUp must run before Make, which builds the view and then the document and
 * points both at the same block. ReadBlock copies that block back for checks, and TearDown
 * destroys the document and view before it closes and unlinks the block.
 */
#pragma once
// The menu program's document and view on a fixture: a copy of the fixture
// library with three campaign scenarios, four world-situation cities and
// nations, a program folder of its own with two of the scenario files, a
// hand-over block of its own, settings in memory, scripted boxes and menu
// dialogs, a recording battle starter and recording scenes.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/FakeAudio.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/GameFiles.h"
#include "foundation/HandOver.h"
#include "menu/MenuDoc.h"
#include "menu/MenuView.h"
#include "platform/core/Paths.h"
#include "platform/core/Settings.h"
#include "platform/core/SharedBlock.h"
#include "support/FixtureLibrary.h"

namespace menutest {

using namespace zrv;

// Logs every launch request and, while succeed is true, fills the shared block the way a launcher
// would, so a test can read back what a battle would receive.
class RecordingStarter : public BattleStarter {
public:
    // One logged LaunchBattle call; the fill callback is not kept, only its effect on the block.
    struct Launch {
        uint32_t command;
        int32_t param;
        std::string path;
        std::vector<std::string> env;
    };
    bool LaunchBattle(uint32_t command, int32_t param, const std::string& path,
                      const std::function<void(platform::SharedBlock&)>& fill, const std::vector<std::string>& env,
                      std::string* why) override
    {
        // Logged before the success check, so refused launches are counted too.
        launches.push_back({command, param, path, env});
        // With succeed false the block is left untouched, and why, if given, gets an
        // operating-system style error text.
        if (!succeed) {
            if (why) *why = "No such file or directory";
            return false;
        }
        // As the start-up's launcher writes it: argument, path, the caller's
        // fields, the command last.
        char text[kPathLength] = {};
        // At most sizeof text - 1 bytes are copied into the zero-filled array, so a path as long
        // as the array loses its last byte and the text stays terminated.
        std::memcpy(text, path.data(), std::min(path.size(), sizeof text - 1));
        block->Write(offsetof(GAMEMENUSTRUCT, nParam), &param, sizeof param);
        block->Write(offsetof(GAMEMENUSTRUCT, szPath), text, sizeof text);
        if (fill) fill(*block);
        // Offset 0 is the command word, the same word that SetUp and Make write; it goes in after
        // fill, so the caller's fields cannot overwrite it.
        block->WriteU32(0, command);
        return true;
    }
    // Must point at a block before any successful launch, because it is dereferenced without a
    // check; SetUp sets it.
    platform::SharedBlock* block = nullptr;
    bool succeed = true;
    std::vector<Launch> launches;
};

// Answers the three menu dialogs from its fields: an empty path, or a settingsAnswer other than
// OK, acts as the player cancelling.
class ScriptedMenuDialogs : public MenuDialogs {
public:
    int ResumeFileDialog(std::string& path) override
    {
        ++resumeAsked;
        if (whileResumeOpen) whileResumeOpen();
        // An empty resumePath cancels and leaves the caller's path unchanged.
        if (resumePath.empty()) return kAnswerCancel;
        path = resumePath;
        return kAnswerOk;
    }
    int CampaignSaveDialog(std::string& path) override
    {
        // Records the name offered to the player before answering, even when the answer is cancel.
        proposed = path;
        if (savePath.empty()) return kAnswerCancel;
        path = savePath;
        return kAnswerOk;
    }
    int CampaignSettingsDialog(uint32_t& word) override
    {
        ++settingsAsked;
        if (whileSettingsOpen) whileSettingsOpen();
        // The word changes only on OK, so a cancel leaves the caller's word as it was.
        if (settingsAnswer == kAnswerOk) word = settingsWord;
        return settingsAnswer;
    }
    std::string resumePath, savePath, proposed;
    // Defaults to cancel, so a test that sets nothing sees every settings dialog declined.
    int settingsAnswer = kAnswerCancel;
    uint32_t settingsWord = 0;
    int resumeAsked = 0, settingsAsked = 0;
    // Run while the dialog stands (a close of the program, say).
    std::function<void()> whileResumeOpen, whileSettingsOpen;
};

class RecordingScenes : public MenuScenes {
public:
    bool StartLogos() override
    {
        ++logos;
        // With showLogos false no logos are reported, and a first start then stays on the title
        // screen.
        return showLogos;
    }
    int RunResultScene() override
    {
        ++results;
        return resultAnswer;
    }
    int StartBriefing(int kind) override
    {
        briefings.push_back(kind);
        return briefingAnswer;
    }
    // Only nNextScenario of the campaign record is kept.
    void StartEnding(const CAMPAIGNSTRUCT& record) override { endings.push_back(record.nNextScenario); }
    void ShowWorldMap(int scenario) override { maps.push_back(scenario); }
    bool showLogos = false;
    int resultAnswer = 0, briefingAnswer = 0;
    int logos = 0, results = 0;
    std::vector<int> briefings, endings, maps;
};

// ShowWorldSituation always reports success; popups keeps show and hide calls in order as text,
// such as "show 2 10 20" for city 2 at 10,20.
class RecordingChildDialogs : public MenuChildDialogs {
public:
    bool ShowWorldSituation() override
    {
        ++situations;
        return true;
    }
    // Only the number of entries is kept.
    void WeaponEncyclopedia(std::span<uint32_t> entries) override { encyclopedia = entries.size(); }
    void ShowCityPopup(int city, int x, int y) override
    {
        popups.push_back("show " + std::to_string(city) + " " + std::to_string(x) + " " + std::to_string(y));
    }
    void HideCityPopup() override { popups.push_back("hide"); }
    std::vector<std::string> popups;
    int situations = 0;
    size_t encyclopedia = 0;
};

// Builds a zeroed scenario entry, its name cut to fit the terminated field and its map rectangle
// stored as left, top, right, bottom.
inline SCNRBASESTRUCT Scenario(const char* name, int l, int t, int r, int b)
{
    SCNRBASESTRUCT s{};
    std::strncpy(s.szName, name, sizeof s.szName - 1);
    s.rcMap[0] = l;
    s.rcMap[1] = t;
    s.rcMap[2] = r;
    s.rcMap[3] = b;
    return s;
}

class MenuFixture : public testing::Test {
protected:
    void SetUp() override
    {
        lib = zrvtest::FixtureLibrary();
        // Only FIXTURE.SC2 and EXTRA.SC2 get files written below; SECOND.SC2 is listed with no
        // file behind it.
        scenarios = {Scenario("FIXTURE.SC2", 10, 20, 31, 41), Scenario("SECOND.SC2", -5, -5, 0, 0),
                     Scenario("EXTRA.SC2", 100, 100, 200, 300)};
        lib.ScenarioData = scenarios;
        lib.g_nMaxScnr = 3;
        cities = {};
        for (int i = 0; i < 4; ++i) cities[i].nValue = i % 2;  // cities held by nations 0 and 1
        lib.IWCityData = cities;
        nations = {0, 1, 0, 1};  // nations 0 and 2 on the player's side
        lib.IWCountryData = nations;
        lib.g_nMaxIWCity = 4;
        lib.g_nMaxIWNation = 4;
        lib.g_nCampaignWinSum = 5;
        lib.g_nExtraScenario = 2;
        lib.g_nIdeologyScnrStart = 2;
        lib.g_nIdeologyScnrEnd = 1;
        // The library, the message boxes and the audio are registered globally; TearDown clears
        // all three so no later test sees this fixture's objects.
        SetLib(&lib);
        SetDialogs(&boxes);
        platform::SetAudio(&audio);

        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // The test name plus the process id keeps folders and block names apart between tests and
        // between runs at the same time.
        const std::string id = std::string(info->name()) + "-" + std::to_string(getpid());
        folder = std::filesystem::temp_directory_path() / ("velmorath-menu-" + id);
        // Removes what an earlier run of the same name left behind, so the tree starts empty.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "Scenario");
        std::filesystem::create_directories(folder / "Data");
        // The program folder points at the temporary tree, so the document's file lookups find the
        // files written next.
        platform::SetProgramFolder(folder.string());
        WriteScenario("FIXTURE.SC2", "初陣", "FIX1");
        WriteScenario("EXTRA.SC2", "追加戦", "FIX1");

        // The scene block the view makes is the test's own, too.
        shmSuffix = ".mt" + std::to_string(getpid());
        // The suffix changes the names of the blocks the view creates, so a test can list any the
        // view leaves behind by that suffix.
        setenv("VELMORATH_SHM_SUFFIX", shmSuffix.c_str(), 1);
        blockName = "/velmorath-menutest-" + id;
        // A stale block of the same name is unlinked so Create starts on a new one.
        shm_unlink(blockName.c_str());
        ASSERT_TRUE(block.Create(blockName, kGameMenuBlockSize));
        // Starts as a first start; Make overwrites this word with its own code.
        block.WriteU32(0, GMC_FIRSTSTART);
        starter.block = &block;
    }

    void TearDown() override
    {
        // The document goes first, then the view it points to, and both before the block they use
        // is closed.
        doc.reset();
        view.reset();
        block.Close();
        shm_unlink(blockName.c_str());
        unsetenv("VELMORATH_SHM_SUFFIX");
        SetDialogs(nullptr);
        SetLib(nullptr);
        platform::SetAudio(nullptr);
        // Errors are ignored, so a failed cleanup cannot fail the test.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    void WriteScenario(const char* file, const char* title, const char* version)
    {
        auto g = std::make_unique<GAMEDATASTRUCT>();
        // Zeroed, so every field except the title and the start date is 0.
        std::memset(g.get(), 0, sizeof(GAMEDATASTRUCT));
        std::strncpy(g->Head.szName, title, sizeof g->Head.szName - 1);
        g->Head.dwStartDate = 0x0629290Au;
        // The writer stamps the library's unit-data version; another one is
        // put into a plain file afterwards (its check value is not tested).
        std::vector<uint8_t> bytes = BuildScenarioFile(*g, false);
        constexpr size_t kFraming = 10;
        // The assertion keeps the stamp offset below on the header's field; if the framing or the
        // body size changed, the test stops here instead of writing into the wrong bytes.
        ASSERT_EQ(bytes.size(), kFraming + kScenarioFileBody);
        char* stamp = reinterpret_cast<char*>(bytes.data()) + kFraming + offsetof(SCNRHEADSTRUCT, szUnitVersion);
        // All 8 bytes are cleared and the version is copied without a terminator, so "FIX1" fills
        // 4 bytes and leaves 4 zeros.
        std::memset(stamp, 0, 8);
        std::memcpy(stamp, version, std::min<size_t>(std::strlen(version), 8));
        WriteBytes(folder / "Scenario" / file, bytes);
    }

    static void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // Document and view as the application wires them.
    void Make(uint32_t code = GMC_FIRSTSTART)
    {
        block.WriteU32(0, code);
        // The view is made before the document, because the document is handed the view; both
        // share the fixture's in-memory settings.
        view = std::make_unique<CZRKMenuView>(&settings);
        view->SetBlock(&block);
        view->SetScenes(&scenes);
        view->SetChildDialogs(&child);
        // Deferred actions and sound effects from the view land in fixture fields for the tests to
        // read.
        view->SetDeferredActionSink([this](int a) { deferred = a; });
        view->SetEffectHook([this](int e) { effects.push_back(e); });
        view->SetClientSize(640, 480);
        doc = std::make_unique<CZRKMenuDoc>(&settings);
        doc->SetBlock(&block);
        doc->SetView(view.get());
        doc->SetStarter(&starter);
        doc->SetMenuDialogs(&menuDialogs);
        // Runs last, after every link has been set.
        doc->OnNewDocument();
    }

    GAMEMENUSTRUCT& ReadBlock()
    {
        // Allocated once and reused; each call reads the whole struct again, so earlier references
        // show the block as of the latest call.
        if (!image) image = std::make_unique<GAMEMENUSTRUCT>();
        block.Read(0, image.get(), sizeof(GAMEMENUSTRUCT));
        return *image;
    }

    DataLibrary lib;
    std::array<SCNRBASESTRUCT, 3> scenarios{};
    std::array<IWCITYSTRUCT, 4> cities{};
    std::array<int32_t, 4> nations{};
    std::filesystem::path folder;
    std::string blockName, shmSuffix;
    platform::SharedBlock block;
    // Held in memory and shared by view and document, so ViewFlags stored by one run can be read
    // by the next run in the same test.
    platform::MemorySettingsStore settings;
    ScriptedDialogService boxes;
    ScriptedMenuDialogs menuDialogs;
    RecordingStarter starter;
    RecordingScenes scenes;
    RecordingChildDialogs child;
    std::unique_ptr<CZRKMenuView> view;
    std::unique_ptr<CZRKMenuDoc> doc;
    std::unique_ptr<GAMEMENUSTRUCT> image;
    int deferred = 0;
    std::vector<int> effects;
    testaudio::FakeAudio audio;
};

}  // namespace menutest
