/*
 * Tests the saving and loading of game files, the save cost, default save names, the document's
 * modified flag and the recent-file list. The fixture gives each test its own temporary program
 * folder with a Data subfolder, so every platform::DataPath lands inside it. Saves run through
 * doc->SaveGame or RunCommand, with dialog answers queued beforehand. Each result is checked by
 * reading the written file back with ReadGameFile or ReadCampaignFile. Failed writes are forced
 * with a file size limit or with a folder that takes the target name. Those tests check that the
 * fund, the cost and any old file are left as they were, and that one message box is shown.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/GameFileCommands.h"
#include "battle/engine/OrderBackends.h"
#include "battle/engine/GameStart.h"
#include "engine/DocFixture.h"
#include "foundation/GameFiles.h"
#include "foundation/RecentFiles.h"
#include "platform/core/Settings.h"
#include "platform/core/Paths.h"
#include "support/Sjis.h"

namespace zrv {
namespace {

namespace fs = std::filesystem;

// Each call doubles the cost, starting from 100 when it is 0: 0→100, 100→200, up to 25600→50000,
// where 51200 is cut to the ceiling. At 50000 the cost stays put. A true second argument gives 0
// whatever the current cost is.
TEST(SaveCost, RisesToItsCeilingAndIsFreeWhenAsked)
{
    int cost = 0;
    const int want[] = {100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 50000, 50000};
    for (int w : want) {
        cost = NextSaveCost(cost, false);
        EXPECT_EQ(cost, w);
    }
    EXPECT_EQ(NextSaveCost(400, true), 0);
}

TEST(SaveNames, DefaultNamesAndExtensions)
{
    // The same PackDate fields shape the name: (41,3,7,22) gives "S410307L", and the campaign form
    // of (5,12,31,0) gives "C 51231A", with a space before the one-digit year.
    EXPECT_EQ(DefaultSaveName(PackDate(41, 3, 7, 22), false), "S410307L.DG2");
    EXPECT_EQ(DefaultSaveName(PackDate(5, 12, 31, 0), true), "C 51231A.DG2");
    struct Case {
        const char* in;
        const char* want;
    } cases[] = {
        {"a\\b\\Game", "a\\b\\Game.DG2"},
        {"a\\.local\\Game", "a\\.local\\Game.DG2"},  // a dotted folder does not count
        {"a\\b\\Game.sav", "a\\b\\Game.sav"},
        {"Game", "Game.DG2"},
    };
    // Only the last backslash-separated element is searched for a dot, so ".local" does not count
    // as an extension and an existing ".sav" is kept.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        std::string p = c.in;
        AppendExtensionIfNone(p, ".DG2");
        EXPECT_EQ(p, c.want);
    }
}

// Each test gets a folder named from the process id and the test name, so tests running in
// parallel do not share save files. The version and date are fixed so that headers and default
// names are the same on every run.
class GameFileCommandsTest : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        root = fs::temp_directory_path() / ("velmorath-files-" + std::to_string(::getpid()) + "-" +
                                            testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears anything left by an earlier run that had the same pid and test name.
        fs::remove_all(root);
        fs::create_directories(root / "Data");
        platform::SetProgramFolder(root.string());
        doc->m_GameData.nVersion = 0x120;
        doc->m_GameData.dwDateTime = PackDate(41, 1, 10, 4);
    }
    void TearDown() override
    {
        std::error_code ec;
        // Gives the owner full rights on Data again so that remove_all can enter it and clear it,
        // whatever mode it was left in.
        fs::permissions(root / "Data", fs::perms::owner_all, ec);
        fs::remove_all(root, ec);
        DocFixture::TearDown();
    }
    // Always country 0, even after SetCurrentCountry moves the current country elsewhere.
    COUNTRYSTRUCT& Cur() { return doc->m_GameData.Country[0]; }

    fs::path root;
};

// Fund 150 and cost 100: the first save charges 100, which leaves 50, and doubles the cost to 200.
// The second save needs 200 with only 50 in hand, so it is refused and the fund stays at 50.
TEST_F(GameFileCommandsTest, SaveChargesTheCostAndRefusesWhenFundsFallShort)
{
    Cur().nFund = 150;
    Cur().nSaveCost = 100;
    doc->m_dwGameOption |= kOptionCampaign;  // the reader takes campaign saves only
    dialogs.QueueSaveFile(kAnswerOk, platform::DataPath("First"));
    ASSERT_TRUE(doc->RunCommand(kCmdGameSave));
    EXPECT_TRUE(fs::exists(root / "Data" / "First.DG2"));
    EXPECT_EQ(Cur().nFund, 50);
    EXPECT_EQ(Cur().nSaveCost, 200);
    // The file holds the state after the save.
    auto read = std::make_unique<GAMEDATASTRUCT>();
    ASSERT_EQ(ReadGameFile(platform::DataPath("First.DG2"), *read, nullptr), 0);
    EXPECT_EQ(read->Country[0].nFund, 50);
    EXPECT_EQ(read->Country[0].nSaveCost, 200);

    // Counting the boxes first lets the check pin down exactly one new message from the refused
    // save.
    const size_t boxes = dialogs.Boxes().size();
    ASSERT_TRUE(doc->RunCommand(kCmdGameSave));
    ASSERT_EQ(dialogs.Boxes().size(), boxes + 1);
    EXPECT_SJIS_EQ(dialogs.Boxes().back().text, "消費軍事費不足で保存できません ($   200 必要)");  // FormatAmount pads the figure
    EXPECT_EQ(Cur().nFund, 50);
}

// The first save charges 25600 and the cost becomes 50000, not 51200. The second charges 50000 and
// the cost stays there, so the fund is 1000000 - 75600 = 924400.
TEST_F(GameFileCommandsTest, CostStopsAtItsCeilingAndCampaignBonusMakesSavesFree)
{
    Cur().nFund = 1000000;
    Cur().nSaveCost = 25600;
    ASSERT_TRUE(doc->SaveGame(platform::DataPath("A")));
    EXPECT_EQ(Cur().nSaveCost, 50000);
    ASSERT_TRUE(doc->SaveGame(platform::DataPath("A")));
    EXPECT_EQ(Cur().nSaveCost, 50000);
    EXPECT_EQ(Cur().nFund, 1000000 - 25600 - 50000);
    doc->m_GameData.nCampaign = kCampaignFreeSaves;
    ASSERT_TRUE(doc->SaveGame(platform::DataPath("A")));
    EXPECT_EQ(Cur().nSaveCost, 0);
}

// A limit on the size of the files the process writes, for the length of a
// scope: the write fails part-way for any user, root included (the signal
// the limit raises is ignored, so the write returns an error instead).
class FileSizeLimit {
public:
    // Saves the old limits, then lowers only the soft limit and keeps the hard one. SIGXFSZ is
    // ignored before the limit drops, so a write past the limit never finds the default handler in
    // place.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    // The limit is restored before the handler, so no write can go over the limit while the
    // default action is back in force.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Whether setrlimit took the lower limit; the test asserts it, so a system that refuses it
    // fails loudly and does not pass by accident.
    bool Set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
    bool m_set = false;
};

// The first save (fund 500, cost 100) succeeds, leaving fund 400 and cost 200. The second save
// runs out of room part-way, and the byte-for-byte compare shows the old Old.DG2 was not touched.
TEST_F(GameFileCommandsTest, ASaveThatCannotBeWrittenCostsNothingAndSaysSo)
{
    Cur().nFund = 500;
    Cur().nSaveCost = 100;
    ASSERT_TRUE(doc->SaveGame(platform::DataPath("Old")));
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(platform::ReadWholeFile(platform::DataPath("Old.DG2"), before));
    const size_t boxes = dialogs.Boxes().size();
    // Captured after the first save, because that save already charged and doubled the cost.
    const int fund = Cur().nFund, cost = Cur().nSaveCost;
    {
        // The disk takes a few bytes of the new file and no more.
        FileSizeLimit limit(512);
        ASSERT_TRUE(limit.Set());
        // The limit's scope ends before the checks below, so reading the file back is not limited.
        EXPECT_FALSE(doc->SaveGame(platform::DataPath("Old")));
    }
    EXPECT_EQ(Cur().nFund, fund);
    EXPECT_EQ(Cur().nSaveCost, cost);
    EXPECT_EQ(dialogs.Boxes().size(), boxes + 1);  // ErrorMessage[14] with the path
    ASSERT_TRUE(platform::ReadWholeFile(platform::DataPath("Old.DG2"), after));
    EXPECT_EQ(after, before);
}

TEST_F(GameFileCommandsTest, ASaveWhoseFileCannotBeReplacedCostsNothingAndSaysSo)
{
    // The same failure for any user, root included: the name is taken by a
    // folder with something in it, so the finished file cannot be renamed
    // over it.
    fs::create_directories(root / "Data" / "Busy.DG2");
    // A non-empty folder cannot be replaced by a rename, so the save fails only at its last step.
    std::ofstream(root / "Data" / "Busy.DG2" / "keep") << "x";
    Cur().nFund = 500;
    Cur().nSaveCost = 100;
    const size_t boxes = dialogs.Boxes().size();
    EXPECT_FALSE(doc->SaveGame(platform::DataPath("Busy")));
    EXPECT_EQ(Cur().nFund, 500);
    EXPECT_EQ(Cur().nSaveCost, 100);
    EXPECT_EQ(dialogs.Boxes().size(), boxes + 1);
    EXPECT_TRUE(fs::exists(root / "Data" / "Busy.DG2" / "keep"));
    // Only Busy.DG2 should remain, which shows that the failed save removed its temporary file.
    int entries = 0;
    for (const auto& e : fs::directory_iterator(root / "Data")) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1) << "a temporary file was left behind";
}

// Every case clears the flag, runs one step and compares the flag with the expected value. The
// cases share u and spare, so their order matters.
TEST_F(GameFileCommandsTest, PlayMarksTheDocumentModifiedAndOnlyAWholeSaveClearsIt)
{
    UNITSTRUCT& u = Cur().Unit[0];
    u.dwFlag = kUnitInUse;
    u.nArms = zrvtest::kFixtureInfantry;
    // Pointer difference from the start of the array: 0 here. It builds the unit's own reference.
    const int own = static_cast<int>(&Cur() - doc->m_GameData.Country);
    u.refSelf = MakeUnitRef(own, 0);
    // Starts out of use, so the "refused order" case below fails to delete it. The later case puts
    // it in use so the same call goes through.
    UNITSTRUCT& spare = Cur().Unit[1];
    const struct {
        const char* name;
        std::function<void()> step;
        bool modifies;
    } cases[] = {
        {"a turn advances", [&] { doc->StepNewTurn(); }, true},
        {"a computer order runs", [&] { doc->ExecuteCpuAction(kCpuActConstruct, u, 0); }, true},
        {"a unit ends its action", [&] {
             // The new turn above took it out of play where the fixture left
             // it; the action must end for a unit in use.
             u.dwFlag = kUnitInUse;
             doc->EndUnitAction(u);
         }, true},
        {"a game starts", [&] { doc->EnterStartPhase(); }, true},
        {"a refused order", [&] { (void)zrv::DeleteUnit(*doc, spare, false); }, false},
        {"a player's order goes through", [&] {
             spare.dwFlag = kUnitInUse;
             spare.nArms = zrvtest::kFixtureInfantry;
             spare.refSelf = MakeUnitRef(own, 1);
             (void)zrv::DeleteUnit(*doc, spare, false);
         }, true},
        {"a command changes the state", [&] { doc->RunCommand(kCmdDayNight); }, true},
        {"the forecast only tells", [&] { doc->RunCommand(kCmdWeatherForecast); }, false},
        {"a cancelled save", [&] {
             dialogs.QueueSaveFile(kAnswerCancel);
             // An empty path makes SaveGame ask for a name, and the queued cancel ends the save
             // without writing.
             doc->SaveGame({});
         }, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        doc->SetModifiedFlag(false);
        k.step();
        EXPECT_EQ(doc->IsModified(), k.modifies);
    }

    // Saves clear it; one that could not be written leaves it as it was.
    fs::create_directories(root / "Data" / "Busy.DG2");
    std::ofstream(root / "Data" / "Busy.DG2" / "keep") << "x";
    doc->SetModifiedFlag();
    EXPECT_FALSE(doc->SaveGame(platform::DataPath("Busy")));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->SaveGame(platform::DataPath("Whole")));
    EXPECT_FALSE(doc->IsModified());

    auto record = std::make_unique<CAMPAIGNSTRUCT>();
    doc->SetModifiedFlag();
    // The campaign writer meets the same failure, and it clears the flag only when the file is
    // written.
    EXPECT_FALSE(doc->WriteCampaignFile(platform::DataPath("Busy.DG2"), *record));
    EXPECT_TRUE(doc->IsModified());
    ASSERT_TRUE(doc->WriteCampaignFile(platform::DataPath("Camp"), *record));
    EXPECT_FALSE(doc->IsModified());

    // The automatic save at the start of a phase writes the game as well.
    doc->SetModifiedFlag();
    // Here it returns PHASE_HUMAN and writes the fixed auto-save name in Data.
    EXPECT_EQ(doc->AutoSave(), PHASE_HUMAN);
    EXPECT_TRUE(fs::exists(root / "Data" / u8"自動セーブ.DG2"));
    EXPECT_FALSE(doc->IsModified());
}

// The save must write the game data byte for byte, padding included. The option word in the read
// data must equal the document's options.
TEST_F(GameFileCommandsTest, SaveThenLoadGivesTheSameGame)
{
    Cur().nFund = 777;
    doc->m_GameData.nTurn = 6;
    doc->m_dwGameOption |= kOptHistoryEvents | kOptionCampaign;
    ASSERT_TRUE(doc->SaveGame(platform::DataPath("Same")));
    auto read = std::make_unique<GAMEDATASTRUCT>();
    ASSERT_EQ(ReadGameFile(platform::DataPath("Same.DG2"), *read, nullptr), 0);
    EXPECT_EQ(std::memcmp(read.get(), &doc->m_GameData, sizeof *read), 0);
    EXPECT_EQ(read->dwGameOption, doc->m_dwGameOption);
}

TEST_F(GameFileCommandsTest, CancelledSaveChangesNothing)
{
    Cur().nFund = 500;
    Cur().nSaveCost = 100;
    dialogs.QueueSaveFile(kAnswerCancel);
    // With no path, the dialog offers the default name from SetUp's date, "S410110C.DG2". The name
    // starts with S because the campaign option is off.
    EXPECT_FALSE(doc->SaveGame({}));
    EXPECT_EQ(Cur().nFund, 500);
    ASSERT_FALSE(dialogs.AskedDialogs().empty());
    EXPECT_EQ(dialogs.AskedDialogs().back().text, "S410110C.DG2");
}

TEST_F(GameFileCommandsTest, SaveIsOfferedOnlyToAHumanOutsideMultiPlay)
{
    // Enabled only for a human current country outside multi-play.
    EXPECT_TRUE(doc->GetCommandState(kCmdGameSave).enabled);
    doc->m_dwGameOption |= kOptMultiPlay;
    EXPECT_FALSE(doc->GetCommandState(kCmdGameSave).enabled);
    doc->m_dwGameOption &= ~kOptMultiPlay;
    doc->SetCurrentCountry(1);  // computer-run
    EXPECT_FALSE(doc->GetCommandState(kCmdGameSave).enabled);
}

TEST_F(GameFileCommandsTest, CampaignFileRoundTripsWithoutCost)
{
    Cur().nFund = 100;
    Cur().nSaveCost = 100;
    auto record = std::make_unique<CAMPAIGNSTRUCT>();
    record->nVersion = 0x120;
    record->nNextScenario = 0;
    record->dwGameOption = kOptionCampaign;
    record->nFundBonus = 4321;
    dialogs.QueueSaveFile(kAnswerOk, platform::DataPath("Camp"));
    // An empty path asks for a name. The answer "Camp" gets ".DC2" added and becomes
    // m_strGameFile. A campaign file charges nothing, so the fund stays at 100.
    ASSERT_TRUE(doc->WriteCampaignFile({}, *record));
    EXPECT_EQ(Cur().nFund, 100);
    EXPECT_EQ(doc->m_strGameFile, platform::DataPath("Camp.DC2"));
    auto read = std::make_unique<CAMPAIGNSTRUCT>();
    ASSERT_EQ(ReadCampaignFile(platform::DataPath("Camp.DC2"), *read, nullptr), 0);
    EXPECT_EQ(read->nFundBonus, 4321);
}

TEST_F(GameFileCommandsTest, LoadCommandRefusedDuringFullAutoAndCancelDoesNothing)
{
    doc->m_dwGameOption |= kOptFullAutoRunning;
    EXPECT_FALSE(doc->GetCommandState(kCmdGameResume).enabled);
    // Called directly, past the disabled command state, it still only shows the refusal.
    doc->RunLoadCommand();
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "全行動中はできません！");
    doc->m_dwGameOption &= ~kOptFullAutoRunning;
    // No open-file answer is queued, so the dialog cancels. The dialog was still asked, with
    // ".DG2" as its text.
    ASSERT_TRUE(doc->RunCommand(kCmdGameResume));  // cancelled: the game stays
    EXPECT_EQ(doc->m_GameData.dwDateTime, PackDate(41, 1, 10, 4));
    ASSERT_FALSE(dialogs.AskedDialogs().empty());
    EXPECT_EQ(dialogs.AskedDialogs().back().text, ".DG2");
}

TEST_F(GameFileCommandsTest, LoadCommandOfAFileThatIsNotThereKeepsTheGame)
{
    doc->m_GameData.nTurn = 12;
    dialogs.QueueOpenFile(kAnswerOk, platform::DataPath("Missing.DG2"));
    // The command reports itself handled even though the load failed. The game in memory, turn 12,
    // stays.
    ASSERT_TRUE(doc->RunCommand(kCmdGameResume));
    EXPECT_EQ(doc->m_GameData.nTurn, 12);
    EXPECT_EQ(dialogs.Boxes().size(), 1u);  // the reader's message
}

TEST_F(GameFileCommandsTest, CampaignSaveOfThePlayerMergesTheWeaponGuide)
{
    Cur().dwArmsAvail[3] = kAvailSeen;
    // The weapon guide is written only by campaign saves. The plain save first shows that no guide
    // comes from it.
    ASSERT_TRUE(doc->SaveGame(platform::DataPath("Plain")));
    EXPECT_FALSE(fs::exists(root / "Data" / kWeaponGuideName));  // not a campaign
    doc->m_dwGameOption |= kOptionCampaign;
    ASSERT_TRUE(doc->SaveGame(platform::DataPath("Camp")));
    EXPECT_TRUE(fs::exists(root / "Data" / kWeaponGuideName));
}

TEST_F(GameFileCommandsTest, RecentFilesShowInTheMenuWithTheSystemsSeparator)
{
    RecentFileList list(nullptr);
    list.Add(platform::DataPath("自動セーブ.DG2"));
    // The menu text puts "&" and the index plus one before the path: index 0 gives "&1" and index
    // 3 gives "&4".
    const std::string text = platform::SjisToUtf8(RecentFileMenuText(0, list.Entry(0)));
    EXPECT_EQ(text, "&1 " + (root / "Data" / u8"自動セーブ.DG2").string());
    EXPECT_EQ(platform::SjisToUtf8(RecentFileMenuText(3, "X.DG2")), "&4 X.DG2");
}

// Adding an entry puts it first, and re-adding moves it there. A fifth distinct entry drops the
// oldest. Trace: A; B A; C B A; D C B A; B D C A; E B D C, where A is dropped.
TEST(RecentFiles, NewestFirstFourAtMostKeptInTheStore)
{
    platform::MemorySettingsStore store;
    RecentFileList list(&store);
    for (const char* p : {"A.DG2", "B.DG2", "C.DG2", "D.DG2", "B.DG2", "E.DG2"}) list.Add(p);
    const std::vector<std::string> want{"E.DG2", "B.DG2", "D.DG2", "C.DG2"};
    EXPECT_EQ(list.Entries(), want);
    // Another list on the same store reads what this one wrote, CP932 included.
    list.Add("データ\\表.DG2");
    RecentFileList again(&store);
    again.Load();
    EXPECT_EQ(again.Entries(), list.Entries());
    EXPECT_EQ(again.Entry(0), "データ\\表.DG2");
    EXPECT_EQ(store.ReadString(kRecentFileSection, "File1"), std::optional<std::string>(u8"データ\\表.DG2"));
    // The second Remove finds nothing and returns false. Each Remove writes the store, as the
    // third list shows.
    EXPECT_TRUE(again.Remove("B.DG2"));
    EXPECT_FALSE(again.Remove("B.DG2"));
    RecentFileList third(&store);
    third.Load();
    EXPECT_EQ(third.Entries(), (std::vector<std::string>{"データ\\表.DG2", "E.DG2", "D.DG2"}));
    // Past the last entry, Entry gives an empty string.
    EXPECT_EQ(third.Entry(3), "");
}

}  // namespace
}  // namespace zrv
