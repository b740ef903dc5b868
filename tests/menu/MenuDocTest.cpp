// The menu document: the launcher's block, the battle window's placement,
// the campaign steps, the resume command and the readers.

#include "menu/MenuCommandIds.h"
#include "menu/MenuFixture.h"

#include <algorithm>
#include <cstring>

#include "foundation/FilePreview.h"
#include "platform/core/Format.h"
#include "platform/core/Text.h"

namespace menutest {
namespace {

// Checks the menu document through the fixture's shared launcher block, settings store, scenario
// files and fake message boxes, dialogs, scenes and battle starter. Most tests call Make with a
// block command to build the document and view, then drive a launch, a campaign step or a menu
// command. They read the outcome back from the block, the starter's recorded launches, the boxes
// shown and the campaign record. Free helpers for window placement, city counting, save naming and
// file previews are checked case by case, and the Resume fixture writes saved game and campaign
// files for the resume command to open.
class MenuDoc : public MenuFixture {
protected:
    // Overwrites the whole block with one byte, so any byte a launch leaves alone still shows that
    // byte afterwards.
    void FillBlock(uint8_t byte)
    {
        std::vector<uint8_t> all(kGameMenuBlockSize, byte);
        block.Write(0, all.data(), all.size());
    }
    // Gives an empty string when the key is absent from the Settings section.
    std::string Setting(const char* key) { return settings.ReadString("Settings", key).value_or(""); }
};

TEST_F(MenuDoc, BattleWindowPlacement)
{
    struct Case {
        const char* text;
        uint32_t menuFlags;
        const char* show;
    };
    // Each text must be exactly four numbers, x y width height, judged against a 1024 by 768
    // screen; anything else gives max. A width equal to the screen width already gives max while
    // 1023 by 767 at the origin is kept, and the maximised menu flag overrides a valid text.
    const Case cases[] = {
        {"10 20 800 600", 0, "10,20,800,600"},
        {"10 20 1024 600", 0, "max"},
        {"-1 20 800 600", 0, "max"},
        {"10 20 800", 0, "max"},
        {"10 20 800 600 5", 0, "max"},
        {"", 0, "max"},
        {"10 20 0 600", 0, "max"},
        {"0 0 1023 767", 0, "0,0,1023,767"},
        {"10 20 800 600", kMenuBattleMaximised, "max"},
        // Garbage stored by hand: no window from it.
        {"garbage", 0, "max"},
        {"99999999999 0 800 600", 0, "max"},
        {"10 20 -800 -600", 0, "max"},
        // A window that would start off the screen shows nothing of itself;
        // one that only runs over its edge is kept.
        {"1024 20 800 600", 0, "max"},
        {"10 768 800 600", 0, "max"},
        {"1000 700 800 600", 0, "1000,700,800,600"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(BattleWindowPlacement(c.text, c.menuFlags, 1024, 768), c.show);
    }
}

TEST_F(MenuDoc, NewCampaignBlockIsZeroButTheWorldTables)
{
    Make(GMC_GAMERUNNING);
    // 0xABCD1234 puts 0xCD into bits 16-23, and the 0xEE fill elsewhere makes the expected word
    // 0xEECDEEEE.
    view->SetViewFlags(0xABCD1234);
    FillBlock(0xEE);
    doc->LaunchBattle(GMC_NEWCAMPAIGN, 0, "C:\\x\\Scenario\\FIXTURE.SC2");
    const GAMEMENUSTRUCT& b = ReadBlock();
    EXPECT_EQ(b.nCommand, uint32_t(GMC_NEWCAMPAIGN));
    EXPECT_EQ(b.nParam, 0);
    EXPECT_STREQ(b.szPath, "C:\\x\\Scenario\\FIXTURE.SC2");
    EXPECT_EQ(b.dwViewOption, 0xEECDEEEEu);  // only bits 16-23 from the view
    // A new campaign sets the movie field to 1, while the reserved field keeps the fill.
    EXPECT_EQ(b.nMovie, 1);
    EXPECT_EQ(b.dwReserved, 0xEEEEEEEEu);
    const uint8_t* rec = reinterpret_cast<const uint8_t*>(&b.Campaign);
    // Walks every byte of the campaign record: only the two 16-byte world tables may be non-zero,
    // and they carry the scenario's values checked below.
    for (size_t i = 0; i < sizeof(CAMPAIGNSTRUCT); ++i) {
        const bool city = i >= offsetof(CAMPAIGNSTRUCT, dwWorldCity) && i < offsetof(CAMPAIGNSTRUCT, dwWorldCity) + 16;
        const bool nation =
            i >= offsetof(CAMPAIGNSTRUCT, dwWorldNation) && i < offsetof(CAMPAIGNSTRUCT, dwWorldNation) + 16;
        if (!city && !nation && rec[i] != 0) FAIL() << "byte " << i << " of the record";
    }
    EXPECT_EQ(b.Campaign.dwWorldCity[1], 1u);
    EXPECT_EQ(b.Campaign.dwWorldNation[3], 1u);
    // The side data and the block's last byte keep the fill, so the launch writes only the fields
    // checked above.
    const uint8_t* side = reinterpret_cast<const uint8_t*>(&b.Side);
    EXPECT_EQ(side[0], 0xEE);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(&b)[kGameMenuBlockSize - 1], 0xEE);
    EXPECT_TRUE(view->Launched());
    ASSERT_EQ(starter.launches.size(), 1u);
    // With no GameWindow setting stored, the battle is told to show maximised.
    EXPECT_EQ(starter.launches[0].env, std::vector<std::string>{"ZRV_SHOW=max"});
}

TEST_F(MenuDoc, CampaignScenarioBlockCarriesTheRecordAndItsIndex)
{
    Make(GMC_GAMERUNNING);
    FillBlock(0x11);
    doc->m_pCampaign->nNextScenario = 2;
    std::strcpy(doc->m_pCampaign->szTitle, "次");
    doc->m_pCampaign->History[3].dwScenario = 77;
    // The stored placement reaches the battle's environment as comma-separated values.
    settings.WriteString("Settings", "GameWindow", "5 6 700 500");
    doc->LaunchBattle(GMC_CAMPAIGNSCENARIO, 0x81, "");
    const GAMEMENUSTRUCT& b = ReadBlock();
    EXPECT_EQ(b.nCommand, uint32_t(GMC_CAMPAIGNSCENARIO));
    EXPECT_EQ(b.nParam, 0x81);
    // The reserved field carries the record's next scenario index, 2 here.
    EXPECT_EQ(b.dwReserved, 2u);
    EXPECT_STREQ(b.szPath, "");
    // The record is copied into the block byte for byte, title and history entry included.
    EXPECT_EQ(std::memcmp(&b.Campaign, doc->m_pCampaign.get(), sizeof(CAMPAIGNSTRUCT)), 0);
    EXPECT_EQ(starter.launches.at(0).env, std::vector<std::string>{"ZRV_SHOW=5,6,700,500"});
}

TEST_F(MenuDoc, BattleThatCannotStartIsReportedAndTheMenuGoesOn)
{
    Make(GMC_GAMERUNNING);
    view->OnInitialUpdate();
    // The fake starter now fails, so the launch has to undo what it began.
    starter.succeed = false;
    boxes.Clear();
    // Started from the briefing's world map: the title comes back to take clicks.
    view->SetScreenState(CZRKMenuView::kWorldMap);
    doc->LaunchBattle(GMC_NEWCAMPAIGN, 0, "x");
    EXPECT_FALSE(view->Launched());
    EXPECT_EQ(view->ScreenState(), CZRKMenuView::kTitle);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("No such file"), std::string::npos);
    // Afterwards the block's command reads GMC_GAMERUNNING, not the command of the failed launch.
    EXPECT_EQ(ReadBlock().nCommand, uint32_t(GMC_GAMERUNNING));
    std::vector<int> posted;
    view->SetCommandPoster([&](int id) { posted.push_back(id); });
    // A press at this point on the title posts the new campaign command, so the title takes clicks
    // again.
    view->OnMouseMove(31, 217);
    view->OnLButtonDown(31, 217);
    EXPECT_EQ(posted, std::vector<int>{kCmdNewCampaign});
}

TEST_F(MenuDoc, InitCampaignFillsTheRecordFromTheScenario)
{
    Make(GMC_GAMERUNNING);
    // InitCampaign copies these flags into the record's view option unchanged.
    view->SetViewFlags(0x280C0000);
    ASSERT_TRUE(doc->InitCampaign(0));
    const CAMPAIGNSTRUCT& c = *doc->m_pCampaign;
    EXPECT_EQ(c.nNextScenario, 0);
    EXPECT_STREQ(c.szTitle, "初陣");
    // The date, options, player flag, version and world tables are read from the fixture's
    // scenario for index 0.
    EXPECT_EQ(c.dwDate, 0x0629290Au);
    EXPECT_EQ(c.dwGameOption, 0xCC000000u);
    EXPECT_EQ(c.dwViewOption, 0x280C0000u);
    EXPECT_EQ(c.dwPlayerFlag, 0x80000600u);
    EXPECT_EQ(std::string(c.szUnitVersion, 4), "FIX1");
    EXPECT_EQ(c.nHistory, 0);
    EXPECT_EQ(c.nLastScenario, 0);
    EXPECT_EQ(c.dwWorldCity[3], 1u);
    EXPECT_EQ(c.dwWorldNation[1], 1u);

    // A missing file, or one of another unit-data version: nothing changes.
    WriteScenario("FIXTURE.SC2", "別版", "OTHER");
    // A heap copy of the record lets the three failing calls be checked to leave every byte as it
    // was.
    auto before = std::make_unique<CAMPAIGNSTRUCT>(c);
    EXPECT_FALSE(doc->InitCampaign(0));
    EXPECT_FALSE(doc->InitCampaign(1));
    EXPECT_FALSE(doc->InitCampaign(3));
    EXPECT_EQ(std::memcmp(before.get(), &c, sizeof c), 0);
}

TEST_F(MenuDoc, NewCampaignLaunchesTheFirstScenarioAfterItsBriefing)
{
    Make(GMC_GAMERUNNING);
    doc->RunCommand(kCmdNewCampaign);
    // The briefing for scenario 0 plays first, and only then is the battle launched with that
    // scenario's file.
    EXPECT_EQ(scenes.briefings, std::vector<int>{0});
    ASSERT_EQ(starter.launches.size(), 1u);
    EXPECT_EQ(starter.launches[0].command, uint32_t(GMC_NEWCAMPAIGN));
    EXPECT_EQ(starter.launches[0].path, platform::ProgramFolder() + "Scenario\\FIXTURE.SC2");

    // An aborted briefing launches nothing.
    starter.launches.clear();
    // Clears the launched state left by the first run before the second attempt.
    view->SetLaunched(false);
    scenes.briefingAnswer = 1;
    doc->RunCommand(kCmdNewCampaign);
    EXPECT_TRUE(starter.launches.empty());
}

TEST_F(MenuDoc, CheckCampaignStartAsksWhenIndexAndFileDisagree)
{
    struct Case {
        const char* name;
        int index;
        const char* file;
        std::vector<int> answers;
        bool result;
        int indexAfter;
        size_t questions;
    };
    // Each case gives the record's next index and file, the queued answers, and the expected
    // result, index afterwards and number of questions. Index 2's file is EXTRA.SC2 and the match
    // ignores case. Refusing the repair brings a second question whose Yes keeps the old index,
    // and an index outside the table is repaired like any mismatch.
    const Case cases[] = {
        {"agree", 2, "EXTRA.SC2", {}, true, 2, 0},
        {"agree in another case", 2, "extra.sc2", {}, true, 2, 0},
        {"found elsewhere, repaired", 0, "EXTRA.SC2", {kAnswerYes}, true, 2, 1},
        {"found elsewhere, refused, forced", 0, "EXTRA.SC2", {kAnswerNo, kAnswerYes}, true, 0, 2},
        {"not found, forced", 1, "NOWHERE.SC2", {kAnswerYes}, true, 1, 1},
        {"not found, refused", 1, "NOWHERE.SC2", {kAnswerNo}, false, 1, 1},
        {"index outside the table", 99, "EXTRA.SC2", {kAnswerYes}, true, 2, 1},
    };
    // One document serves every case; each sets both record fields before the call.
    Make(GMC_GAMERUNNING);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        for (int a : c.answers) boxes.QueueAnswer(a);
        doc->m_pCampaign->nNextScenario = c.index;
        std::strcpy(doc->m_pCampaign->szNextFile, c.file);
        EXPECT_EQ(doc->CheckCampaignStart(), c.result);
        EXPECT_EQ(doc->m_pCampaign->nNextScenario, c.indexAfter);
        EXPECT_EQ(boxes.Boxes().size(), c.questions);
    }
}

TEST_F(MenuDoc, NextCampaignStepTurnsToTheExtraScenarioOnceEnoughCitiesAreHeld)
{
    Make(GMC_GAMERUNNING);
    // A reference, so each step's changes to the record are seen here.
    CAMPAIGNSTRUCT& c = *doc->m_pCampaign;
    // Ending: the view plays it, nothing else.
    c.nNextScenario = -1;
    doc->NextCampaignStep();
    EXPECT_EQ(scenes.endings, std::vector<int>{-1});
    EXPECT_EQ(child.situations, 0);

    // Two of four cities held by the player's side: 5 - 2 > 0, and the extra
    // scenario lies outside the (empty) ideology range: nothing but the situation.
    c.nNextScenario = 1;
    c.dwGameOption = 0;
    doc->NextCampaignStep();
    EXPECT_EQ(c.nNextScenario, 1);
    EXPECT_EQ(c.dwGameOption & 0x200000u, 0u);
    EXPECT_EQ(child.situations, 1);

    // Five held (the count reaches the sum): the extra scenario.
    lib.g_nCampaignWinSum = 2;
    doc->NextCampaignStep();
    EXPECT_EQ(c.nNextScenario, 2);
    EXPECT_NE(c.dwGameOption & 0x200000u, 0u);
    EXPECT_STREQ(c.szTitle, "追加戦");
    EXPECT_STREQ(c.szNextFile, "EXTRA.SC2");

    // Bit 21 set: no second test.
    c.nNextScenario = 1;
    // With bit 21 now set, the step keeps index 1 although the win sum would still allow the
    // switch.
    doc->NextCampaignStep();
    EXPECT_EQ(c.nNextScenario, 1);

    // Extra scenario inside the ideology range and too few cities: only bit 21.
    lib.g_nCampaignWinSum = 5;
    // A range of 1 to 2 contains the extra scenario's index 2.
    lib.g_nIdeologyScnrStart = 1;
    lib.g_nIdeologyScnrEnd = 2;
    c.dwGameOption = 0;
    doc->NextCampaignStep();
    EXPECT_EQ(c.nNextScenario, 1);
    EXPECT_NE(c.dwGameOption & 0x200000u, 0u);
}

TEST_F(MenuDoc, NextCampaignStepNamesAnUnreadableExtraScenarioWithNothing)
{
    // The extra scenario's file is removed before the document is made.
    std::filesystem::remove(folder / "Scenario" / "EXTRA.SC2");
    Make(GMC_GAMERUNNING);
    CAMPAIGNSTRUCT& c = *doc->m_pCampaign;
    // A win sum of 0 makes the switch certain, so only the missing file's effect on the title is
    // seen.
    lib.g_nCampaignWinSum = 0;
    c.nNextScenario = 0;
    std::strcpy(c.szTitle, "old");
    doc->NextCampaignStep();
    EXPECT_EQ(c.nNextScenario, 2);
    // The unreadable file leaves an empty title, not the previous one.
    EXPECT_STREQ(c.szTitle, "");
}

TEST_F(MenuDoc, RecordIndexesOutsideTheirTablesEndOnTheTitle)
{
    Make(GMC_GAMERUNNING);
    CAMPAIGNSTRUCT& c = *doc->m_pCampaign;
    // Neither an index past the table nor a large negative one is taken as the -1 ending.
    for (int32_t index : {3, 999, -100000}) {
        SCOPED_TRACE(index);
        // Each pass starts from the world map so that the return to the title can be seen.
        view->SetScreenState(CZRKMenuView::kWorldMap);
        c.nNextScenario = index;
        doc->NextCampaignStep();
        EXPECT_EQ(view->ScreenState(), CZRKMenuView::kTitle);
        EXPECT_TRUE(scenes.endings.empty());
        EXPECT_EQ(child.situations, 0);
    }
}

TEST_F(MenuDoc, CampaignCitiesCountOnlyNationsOfTheTable)
{
    // The record is value-initialised, so every city left unset is held by nation 0.
    CAMPAIGNSTRUCT c{};
    c.dwWorldNation[0] = 0;
    c.dwWorldNation[1] = 1;
    c.dwWorldNation[2] = 0;
    c.dwWorldNation[3] = 0;
    c.dwWorldNation[4] = 0;  // beyond g_nMaxIWNation
    // Holders for cities 0 to 6. Nations 0, 2 and 3 are marked 0 and nation 1 is marked 1, so side
    // 0 counts cities 0, 2 and 3. Holder 4 is not counted although its entry is 0, and holders 58
    // and 0xFFFFFFFF lie outside the table.
    const uint32_t holders[] = {0, 1, 2, 3, 4, 58, 0xFFFFFFFF};
    for (size_t i = 0; i < std::size(holders); ++i) c.dwWorldCity[i] = holders[i];
    EXPECT_EQ(CountCampaignCities(c, 7, 0), 3);
    // With a count of 2 only cities 0 and 1 are examined, and city 1's holder, nation 1, is marked
    // 1, which counts only for side 1 in the next call.
    EXPECT_EQ(CountCampaignCities(c, 2, 0), 1);
    EXPECT_EQ(CountCampaignCities(c, 7, 1), 1);
    // The count is cut to the 240 cities of the record; those left at 0 are nation 0's.
    EXPECT_EQ(CountCampaignCities(c, 100000, 0), 3 + (240 - 7));
}

TEST_F(MenuDoc, ScenarioCentreRoundsHalvesDown)
{
    // Index 3 is past the table, as in the out-of-range test above; both 3 and -1 give the origin.
    EXPECT_EQ(ScenarioCentre(0), (PointI{20, 30}));
    EXPECT_EQ(ScenarioCentre(1), (PointI{-3, -3}));
    EXPECT_EQ(ScenarioCentre(3), (PointI{0, 0}));
    EXPECT_EQ(ScenarioCentre(-1), (PointI{0, 0}));
}

class Resume : public MenuDoc {
protected:
    // Flag carried by a saved arms entry and by the weapon guide for a type the player has seen.
    static constexpr uint32_t kGuideSeen = 0x20000000u;
    // Writes a zeroed saved game, with a fixed name and turn 3, into the data folder and returns
    // its data path; campaign sets the campaign option bit.
    std::string WriteGame(const char* name, bool campaign, const char* version)
    {
        auto g = std::make_unique<GAMEDATASTRUCT>();
        std::memset(g.get(), 0, sizeof(GAMEDATASTRUCT));
        std::strcpy(g->Head.szName, "初陣");
        // Eight bytes with no terminator when the version fills them.
        std::memcpy(g->Head.szUnitVersion, version,
                    std::min(std::strlen(version), sizeof g->Head.szUnitVersion));
        g->dwGameOption = campaign ? kOptionCampaign : 0;
        g->nTurn = 3;
        g->Country[0].dwArmsAvail[1] = kGuideSeen | 0x2B0201;  // a type the player has seen
        WriteBytes(folder / "Data" / name, BuildGameFile(*g));
        return platform::DataPath(name);
    }
    // Writes a zeroed campaign record with the given next index and file, a fixed title and unit
    // version FIX1, and returns its data path.
    std::string WriteCampaign(const char* name, int next, const char* file)
    {
        auto c = std::make_unique<CAMPAIGNSTRUCT>();
        std::memset(c.get(), 0, sizeof(CAMPAIGNSTRUCT));
        c->nNextScenario = next;
        std::strcpy(c->szNextFile, file);
        std::strcpy(c->szTitle, "保存");
        // strncpy pads the rest of the eight version bytes with zeros.
        std::strncpy(c->szUnitVersion, "FIX1", 8);
        WriteBytes(folder / "Data" / name, BuildCampaignFile(*c));
        return platform::DataPath(name);
    }
};

TEST_F(Resume, SavedCampaignGameLaunchesWithItsPath)
{
    Make(GMC_GAMERUNNING);
    // A campaign save of the current unit version resumes as a load-game launch with the file's
    // own path.
    menuDialogs.resumePath = WriteGame("GAME.DG2", true, "FIX1");
    doc->RunCommand(kCmdResume);
    ASSERT_EQ(starter.launches.size(), 1u);
    EXPECT_EQ(starter.launches[0].command, uint32_t(GMC_LOADGAME));
    EXPECT_EQ(starter.launches[0].path, menuDialogs.resumePath);
    EXPECT_STREQ(ReadBlock().szPath, menuDialogs.resumePath.c_str());
    // The weapon guide takes the types the campaign's player has seen.
    std::array<uint32_t, kArmsCount> guide{};
    ASSERT_EQ(ReadWeaponGuide(guide), kFileOk);
    // The guide entry keeps the seen flag and type bits from the save and also gains 0x04000000.
    EXPECT_EQ(guide[1], kGuideSeen | 0x04000000u | 0x2B0201);
    EXPECT_EQ(guide[2], (2u << 12) | 2u);
}

// The save of a single battle resumes as the battle it is: the battle
// program loads it, and the weapon guide, which follows campaign games only,
// is left as it was.
TEST_F(Resume, SavedSingleBattleLaunchesAndLeavesTheWeaponGuide)
{
    Make(GMC_GAMERUNNING);
    menuDialogs.resumePath = WriteGame("ONE.DG2", false, "FIX1");
    doc->RunCommand(kCmdResume);
    EXPECT_TRUE(boxes.Boxes().empty()) << (boxes.Boxes().empty() ? "" : boxes.Boxes()[0].text);
    ASSERT_EQ(starter.launches.size(), 1u);
    EXPECT_EQ(starter.launches[0].command, uint32_t(GMC_LOADGAME));
    EXPECT_EQ(starter.launches[0].path, menuDialogs.resumePath);
    std::array<uint32_t, kArmsCount> guide{};
    // No guide file exists afterwards, so the reader reports that it cannot open one.
    EXPECT_EQ(ReadWeaponGuide(guide), kFileCannotOpen) << "no guide written";
}

TEST_F(Resume, FilesNeitherReaderTakesAreExplained)
{
    struct Case {
        const char* name;
        std::function<std::string()> make;
        // Index of the error text the single box must show.
        int message;
    };
    const Case cases[] = {
        {"other unit data", [&] { return WriteGame("OLD.DG2", true, "OTHER"); }, 21},
        {"single battle of other unit data", [&] { return WriteGame("ONEOLD.DG2", false, "OTHER"); }, 21},
        {"save cut off",
         [&] {
             std::string p = WriteGame("CUT.DG2", false, "FIX1");
             // Sets the file's size to 100000 bytes, which must give message 13, like the damaged
             // campaign file below.
             std::filesystem::resize_file(folder / "Data" / "CUT.DG2", 100000);
             return p;
         },
         13},
        {"foreign file",
         [&] {
             // Sixty-four bytes of 'x' that neither reader takes.
             WriteBytes(folder / "Data" / "JUNK.DG2", std::vector<uint8_t>(64, 'x'));
             return platform::DataPath("JUNK.DG2");
         },
         10},
        {"damaged campaign file",
         [&] {
             std::string p = WriteCampaign("BAD.DC2", 2, "EXTRA.SC2");
             std::filesystem::resize_file(folder / "Data" / "BAD.DC2", 100);
             return p;
         },
         13},
        {"no file", [&] { return platform::DataPath("NONE.DG2"); }, 12},
    };
    Make(GMC_GAMERUNNING);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        menuDialogs.resumePath = c.make();
        doc->RunCommand(kCmdResume);
        // Every case ends in one box and no launch.
        EXPECT_TRUE(starter.launches.empty());
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        EXPECT_EQ(boxes.Boxes()[0].text, ErrorText(c.message));
    }
}

TEST_F(Resume, CampaignFileAsksForTheDifficultyOnlyWhenAllowed)
{
    struct Case {
        const char* name;
        bool allowed;
        std::vector<int> answers;
        int settingsAnswer;
        uint32_t word;
        bool launched;
        int level;
        size_t boxesShown;
    };
    // Each case gives whether the difficulty flag is set, the queued answers, how the settings
    // dialog ends and the word it returns, and the expected launch, level and box count. The level
    // passed on is the word only when the question, the settings dialog and the warning after a
    // non-zero word are all accepted. A zero word brings no warning.
    const Case cases[] = {
        {"not allowed", false, {}, kAnswerOk, 0x081, true, 0, 0},
        {"allowed, no", true, {kAnswerNo}, kAnswerOk, 0x081, true, 0, 1},
        {"yes, nothing checked", true, {kAnswerYes}, kAnswerOk, 0, true, 0, 1},
        {"yes, cancelled", true, {kAnswerYes}, kAnswerCancel, 0x081, true, 0, 1},
        {"yes, word, warning cancelled", true, {kAnswerYes, kAnswerCancel}, kAnswerOk, 0x081, false, 0, 2},
        {"yes, word, warning accepted", true, {kAnswerYes, kAnswerOk}, kAnswerOk, 0x081, true, 0x081, 2},
    };
    Make(GMC_GAMERUNNING);
    menuDialogs.resumePath = WriteCampaign("CAMP.DC2", 2, "EXTRA.SC2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.Clear();
        // Each case clears the previous launch and the view's launched state.
        starter.launches.clear();
        view->SetLaunched(false);
        doc->m_dwMenuFlags = c.allowed ? kMenuDifficultyAllowed : 0;
        for (int a : c.answers) boxes.QueueAnswer(a);
        menuDialogs.settingsAnswer = c.settingsAnswer;
        menuDialogs.settingsWord = c.word;
        doc->RunCommand(kCmdResume);
        EXPECT_EQ(boxes.Boxes().size(), c.boxesShown);
        ASSERT_EQ(starter.launches.size(), c.launched ? 1u : 0u);
        if (!c.launched) continue;
        EXPECT_EQ(starter.launches[0].command, uint32_t(GMC_CAMPAIGNSCENARIO));
        EXPECT_EQ(starter.launches[0].param, c.level);
        const GAMEMENUSTRUCT& b = ReadBlock();
        EXPECT_EQ(b.nParam, c.level);
        // The reserved field carries the saved next index, 2.
        EXPECT_EQ(b.dwReserved, 2u);
        EXPECT_STREQ(b.Campaign.szTitle, "保存");
    }
    // The first box, the difficulty question, is a Yes/No question whose second button is the
    // default.
    EXPECT_EQ(boxes.Boxes().empty() ? 0u : boxes.Boxes()[0].style, kBoxYesNo | kBoxIconQuestion | kBoxDefButton2);
}

// The program closes while a dialog of the resume stands: whatever the dialog
// then answers, nothing more is asked and no battle starts.
TEST_F(Resume, CloseDuringADialogEndsTheResumeThere)
{
    struct Case {
        const char* name;
        bool campaignFile;
        bool closeInSettings;
        int settingsAnswer;
    };
    const Case cases[] = {
        {"game file chosen as the close came", false, false, kAnswerOk},
        {"campaign file chosen as the close came", true, false, kAnswerOk},
        {"settings ended by the close", true, true, kAnswerCancel},
        {"settings confirmed as the close came", true, true, kAnswerOk},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case makes a new document and view before arranging its close.
        Make(GMC_GAMERUNNING);
        boxes.Clear();
        starter.launches.clear();
        doc->m_dwMenuFlags = kMenuDifficultyAllowed;
        boxes.QueueAnswer(kAnswerYes);
        menuDialogs.resumePath =
            c.campaignFile ? WriteCampaign("CAMP.DC2", 2, "EXTRA.SC2") : WriteGame("GAME.DG2", true, "FIX1");
        menuDialogs.settingsAnswer = c.settingsAnswer;
        menuDialogs.settingsWord = 0x081;
        // Exactly one hook sets closing: during the file dialog in the first two cases, during the
        // settings dialog in the others.
        menuDialogs.whileResumeOpen = c.closeInSettings ? std::function<void()>() : [&] { doc->SetClosing(); };
        menuDialogs.whileSettingsOpen = c.closeInSettings ? [&] { doc->SetClosing(); } : std::function<void()>();
        doc->RunCommand(kCmdResume);
        EXPECT_TRUE(starter.launches.empty());
        // Only the settings cases show a box, the difficulty question asked before that dialog; a
        // close during the file dialog stops the resume before any question.
        EXPECT_EQ(boxes.Boxes().size(), c.closeInSettings ? 1u : 0u);
        EXPECT_TRUE(scenes.briefings.empty());
        EXPECT_FALSE(view->Launched());
    }
}

TEST_F(Resume, PreviewDescribesGameAndCampaignFilesOrSaysWhyNot)
{
    const std::string game = WriteGame("GAME.DG2", true, "FIX1");
    const std::string campaign = WriteCampaign("CAMP.DC2", 2, "EXTRA.SC2");
    const std::string single = WriteGame("ONE.DG2", false, "FIX1");
    // A game save's preview quotes its name and turn; a campaign save's preview quotes its title.
    EXPECT_NE(ResumePreviewText(game).find("『初陣』"), std::string::npos);
    EXPECT_NE(ResumePreviewText(game).find("(TURN3)"), std::string::npos);
    EXPECT_NE(ResumePreviewText(campaign).find("「保存"), std::string::npos);
    // A single battle's save is described as any saved game.
    EXPECT_NE(ResumePreviewText(single).find("『初陣』"), std::string::npos);
    EXPECT_NE(ResumePreviewText(single).find("(TURN3)"), std::string::npos);
}

TEST_F(MenuDoc, CampaignSaveWritesACopyTheBattleReadsAndKeepsTheRecord)
{
    Make(GMC_GAMERUNNING);
    std::strcpy(doc->m_pCampaign->szTitle, "途中");
    doc->m_pCampaign->nNextScenario = 2;
    auto before = std::make_unique<CAMPAIGNSTRUCT>(*doc->m_pCampaign);
    // The dialog's choice, not the argument, names the file written: Camp has no dot, so it
    // becomes Camp.DC2.
    menuDialogs.savePath = platform::DataPath("Camp");
    doc->m_bModified = true;
    ASSERT_TRUE(doc->SaveCampaignAs(platform::DataPath("default.DC2")));
    // A successful save clears the modified flag and leaves the record unchanged.
    EXPECT_FALSE(doc->m_bModified);
    EXPECT_EQ(std::memcmp(before.get(), doc->m_pCampaign.get(), sizeof(CAMPAIGNSTRUCT)), 0);
    auto back = std::make_unique<CAMPAIGNSTRUCT>();
    // Reading the written copy back under the Warn policy returns 0 and gives the same bytes.
    ASSERT_EQ(ReadCampaignFile(platform::DataPath("Camp.DC2"), *back, nullptr, UnitVersionPolicy::Warn), 0);
    EXPECT_EQ(std::memcmp(before.get(), back.get(), sizeof(CAMPAIGNSTRUCT)), 0);

    // Cancelled, or a folder that cannot take the file: FALSE, and the record untouched.
    menuDialogs.savePath.clear();
    // An empty dialog path counts as a cancel and gives false.
    EXPECT_FALSE(doc->SaveCampaignAs(""));
    menuDialogs.savePath = platform::ProgramFolder() + "NoFolder\\Camp.DC2";
    boxes.Clear();
    // A folder that does not exist makes the save fail with one box.
    EXPECT_FALSE(doc->SaveCampaignAs(""));
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(std::memcmp(before.get(), doc->m_pCampaign.get(), sizeof(CAMPAIGNSTRUCT)), 0);
}

TEST_F(MenuDoc, CampaignSaveNameGetsItsExtensionOnlyWithoutADot)
{
    struct Case {
        const char* chosen;
        const char* written;
    };
    // Only a dot in the last path component counts, so dotted folders still get .DC2, and a
    // trailing dot keeps the name as typed.
    const Case cases[] = {{"Camp", "Camp.DC2"},
                          {"Camp.v2", "Camp.v2"},
                          {"C:\\home\\.local\\Camp", "C:\\home\\.local\\Camp.DC2"},
                          {"/home/u/.local/Camp", "/home/u/.local/Camp.DC2"},
                          {"C:\\Data\\Camp.", "C:\\Data\\Camp."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        EXPECT_EQ(CampaignSaveName(c.chosen), c.written);
    }
}

// The save dialog asks about the file it will write: to replace one that is
// there (the name typed without a dot stands for its .DC2), to create one that
// is not; No keeps the dialog.
TEST_F(MenuDoc, CampaignSaveAsksToReplaceOrCreateTheFileItWrites)
{
    // Only OLD.DC2 exists in the data folder, so only its cases give the replace question.
    WriteBytes(folder / "Data" / "OLD.DC2", std::vector<uint8_t>(4, 0));
    struct Case {
        const char* chosen;
        int answer;
        const char* question;  // the format the box is made from
        const char* named;     // the file it names
        bool go;
    };
    const Case cases[] = {
        {"OLD.DC2", kAnswerYes, kMsgReplaceFile, "OLD.DC2", true},
        {"OLD.DC2", kAnswerNo, kMsgReplaceFile, "OLD.DC2", false},
        {"OLD", kAnswerYes, kMsgReplaceFile, "OLD.DC2", true},
        {"NEW", kAnswerYes, kMsgCreateFile, "NEW.DC2", true},
        {"NEW.v2", kAnswerNo, kMsgCreateFile, "NEW.v2", false},
    };
    Make(GMC_GAMERUNNING);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        boxes.Clear();
        boxes.QueueAnswer(c.answer);
        EXPECT_EQ(ConfirmCampaignSave(platform::DataPath(c.chosen)), c.go);
        ASSERT_EQ(boxes.Boxes().size(), 1u);
        // The box names the file in native path form converted to Shift JIS and filled into the
        // question's format.
        const std::string named = platform::Utf8ToSjis(platform::ToNativePath(platform::DataPath(c.named)));
        EXPECT_EQ(boxes.Boxes()[0].text, platform::FormatText(c.question, {named}));
    }
}

TEST_F(MenuDoc, MenuFlagsAndTheCommandTable)
{
    Make(GMC_GAMERUNNING);
    // A new document starts from the default flags, and the checked state shows that they include
    // keeping the weapon rows.
    EXPECT_EQ(doc->m_dwMenuFlags, kMenuFlagsDefault);
    CommandState s;
    ASSERT_TRUE(doc->QueryCommand(kCmdKeepWeaponRows, s));
    EXPECT_TRUE(s.checked);
    doc->RunCommand(kCmdKeepWeaponRows);
    doc->RunCommand(kCmdBattleMaximised);
    doc->RunCommand(kCmdDifficultyAllowed);
    // Each command toggles its flag, and the three toggles leave exactly the difficulty and
    // maximised flags.
    EXPECT_EQ(doc->m_dwMenuFlags, kMenuDifficultyAllowed | kMenuBattleMaximised);
    // Title-only commands go grey off the title.
    view->SetScreenState(CZRKMenuView::kWorldMap);
    // These three commands are disabled on the world map.
    for (int id : {kCmdResume, kCmdNewCampaign, kCmdWeaponGuide}) {
        ASSERT_TRUE(doc->QueryCommand(id, s));
        EXPECT_FALSE(s.enabled) << id;
    }
    // Destroying the document stores the flags as MenuFlags under Settings.
    doc.reset();
    EXPECT_EQ(settings.ReadInt("Settings", "MenuFlags").value_or(0), long(kMenuDifficultyAllowed | kMenuBattleMaximised));
}

TEST_F(MenuDoc, CodeSevenCopiesTheCampaignRecordOnce)
{
    CAMPAIGNSTRUCT c{};
    c.nNextScenario = 2;
    std::strcpy(c.szTitle, "続き");
    block.Write(offsetof(GAMEMENUSTRUCT, Campaign), &c, sizeof c);
    Make(GMC_CAMPAIGNNEXT);
    EXPECT_STREQ(doc->m_pCampaign->szTitle, "続き");
    std::strcpy(c.szTitle, "二度目");
    block.Write(offsetof(GAMEMENUSTRUCT, Campaign), &c, sizeof c);
    // A second OnNewDocument after the block is rewritten keeps the first title, so the record is
    // taken from the block only once.
    doc->OnNewDocument();
    EXPECT_STREQ(doc->m_pCampaign->szTitle, "続き");
}

TEST_F(MenuDoc, WeaponGuideMissingSaysSo)
{
    Make(GMC_GAMERUNNING);
    boxes.Clear();
    doc->RunCommand(kCmdWeaponGuide);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, kMsgNoWeaponGuide);
    // No encyclopedia is opened when the guide is missing.
    EXPECT_EQ(child.encyclopedia, 0u);
}

}  // namespace
}  // namespace menutest
