// The start command the battle program takes from the block, the return
// command it writes back, and the application's idle pass and pump guard.

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>

#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/GameApp.h"
#include "platform/core/Process.h"
#include "startup/StartFixture.h"

namespace startuptest {
namespace {

using HandOver = StartFixture;

constexpr uint32_t kOptExtendedMap = 1u << 14;

// Each case builds a fresh document wired to the fixture's view and link and zeroes the block's
// record. It fills in only the fields that command reads. ReadStartupCommand must then return the
// command number, overwrite the block's command with GMC_GAMERUNNING and raise no dialog box,
// whether or not the command starts a game.
TEST_F(HandOver, EveryStartCommandStartsItsKindOfGameAndIsTakenWithCodeZero)
{
    // A saved game for commands 3 and 8, made by another document.
    CZRKGameDoc maker(&clock);
    // The turn is set only after saving, so the file keeps the saved turn while the in-memory
    // image has turn 7; turn 7 under command 8 therefore shows the image in the block was used,
    // not a file.
    const std::string save = SaveFixtureGame(maker);
    maker.m_GameData.nTurn = 7;

    // A flowState of 0 marks a command that starts no game; an optionBits of 0 makes the mask
    // check below pass trivially.
    struct Case {
        uint32_t command;
        const char* path;
        // What tells the start apart: flow state and option bits afterwards.
        int flowState;
        uint32_t optionBits;
    };
    // Held in a named string so the c_str pointers stored in the table stay valid for the whole
    // loop.
    const std::string scenarioPath = ScenarioFile();
    // Commands 0, 1, 6, 7 and 99 start nothing. Command 8's path names no real file, so anything
    // it loads must come from the block's image.
    const Case cases[] = {
        {0, "", 0, 0},
        {1, "", 0, 0},
        {2, scenarioPath.c_str(), PHASE_START, kOptScenarioStart},
        {3, save.c_str(), PHASE_CLOSETURN, kOptScenarioStart},
        {4, scenarioPath.c_str(), PHASE_START, kOptNewCampaign},
        {5, scenarioPath.c_str(), PHASE_START, kOptionCampaign},
        {6, scenarioPath.c_str(), 0, 0},
        {7, scenarioPath.c_str(), 0, 0},
        {8, "NOT-READ.DG2", PHASE_CLOSETURN, kOptScenarioStart},
        {99, scenarioPath.c_str(), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command);
        doc = std::make_unique<CZRKGameDoc>(&clock);
        doc->SetView(&view);
        doc->SetHandOver(link.get());
        dialogs.Clear();
        // The record is shared across cases, so it is cleared before each one to drop what the
        // last case wrote.
        GAMEMENUSTRUCT& b = block->Record();
        std::memset(&b, 0, sizeof b);
        b.nCommand = c.command;
        // Copying at most one byte less than the field after the memset leaves the last byte zero,
        // so the path is always terminated.
        std::strncpy(b.szPath, c.path, sizeof b.szPath - 1);
        // Command 2 takes its option word and turn limit from the menu's
        // settings, command 5 its option word and start date from the record.
        b.Campaign.dwGameOption = c.command == 5 ? (kOptScenarioStart | kOptionCampaign) : kOptScenarioStart;
        // For command 2 the date field carries 10, which the check below reads back as the last
        // turn; the other commands get the fixture's start date.
        b.Campaign.dwDate = c.command == 2 ? 10 : kFixtureStart;
        // Only command 8 needs a game image; the other cases leave it zeroed.
        if (c.command == 8) std::memcpy(&b.Image, &maker.m_GameData, sizeof b.Image);

        EXPECT_EQ(doc->ReadStartupCommand(), static_cast<int>(c.command));
        EXPECT_EQ(block->Record().nCommand, static_cast<uint32_t>(GMC_GAMERUNNING));
        // If a box did appear, its first message is printed to show why.
        EXPECT_TRUE(dialogs.Boxes().empty()) << (dialogs.Boxes().empty() ? "" : dialogs.Boxes()[0].text);
        EXPECT_EQ(doc->m_GameData.nFlowState, c.flowState);
        // Masking checks only that the listed bits are set; other bits may also be present.
        EXPECT_EQ(doc->m_dwGameOption & c.optionBits, c.optionBits);
        if (c.command == 3 || c.command == 8) {
            // The save of a single battle loads as a single battle.
            EXPECT_EQ(doc->m_dwGameOption & kOptionCampaign, 0u);
        }
        if (c.command == 8) {
            EXPECT_EQ(doc->m_GameData.nTurn, 7);
        }
        if (c.command == 2) {
            EXPECT_EQ(LastTurn(doc->m_GameData.Head.dwTurnLimit), 10);
        }
        // A command that starts nothing leaves the scenario name empty.
        if (c.flowState == 0) {
            EXPECT_EQ(doc->m_GameData.Head.szName[0], '\0');
        }
    }
}

TEST_F(HandOver, CampaignScenarioTakesLevelAndViewBitsFromTheRecord)
{
    GAMEMENUSTRUCT& b = block->Record();
    b.nCommand = GMC_CAMPAIGNSCENARIO;
    // The level the campaign scenario must copy into nCampaign.
    b.nParam = 2;
    b.dwViewOption = 0x00FF0001u;
    b.Campaign.dwViewOption = 0x00020002u;
    b.Campaign.dwDate = kFixtureStart;
    b.Campaign.dwGameOption = kOptScenarioStart | kOptionCampaign;
    view.calls.clear();
    ASSERT_EQ(doc->ReadStartupCommand(), 5);
    EXPECT_EQ(doc->m_GameData.nCampaign, 2);
    // Bits 0-1 and 16-17 from the record, the rest from the block; the view
    // takes bits 18-23 and 0-1.
    const uint32_t expected = (0x00FF0001u & ~0x00030003u) | 0x00020002u;
    char wanted[64];
    // Worked through: 0x00FF0001 with bits 0-1 and 16-17 cleared is 0x00FC0000, and or-ing in the
    // record's 0x00020002 gives 0x00FE0002. 0x00FC0003 is the mask of bits 18-23 and 0-1 that the
    // view takes.
    std::snprintf(wanted, sizeof wanted, "ApplyViewOptions(%08X,%08X)", expected, 0x00FC0003u);
    // The view logs each call as a formatted string; a matching entry anywhere in the log passes.
    EXPECT_NE(std::find(view.calls.begin(), view.calls.end(), wanted), view.calls.end());
}

// A campaign record in the block whose date or funds bonus are stray bytes
// starts nothing: the block's error, no scenario, the command still taken.
TEST_F(HandOver, ACampaignRecordOutOfRangeIsRefused)
{
    struct Case {
        const char* name;
        uint32_t date;
        int32_t bonus;
        bool starts;
    };
    // A bonus of up to 9999999 either way is accepted and 10000000 is refused. Dates must be real
    // calendar dates with hours 0-23, and 29 February is accepted only in the leap year used here.
    const Case cases[] = {
        {"the fixture's record", kFixtureStart, 5000, true},
        {"a bonus as large as the funds may be", kFixtureStart, 9999999, true},
        {"a loss as large", kFixtureStart, -9999999, true},
        {"the 29th of February of a leap year", PackDate(44, 2, 29, 6), 0, true},
        {"random bytes: 88/60/206 207h", 0xCF58'3CCEu, 0, false},
        {"month 13", PackDate(41, 13, 1, 0), 0, false},
        {"day 0", PackDate(41, 6, 0, 0), 0, false},
        {"the 31st of June", PackDate(41, 6, 31, 0), 0, false},
        {"the 29th of February of another year", PackDate(41, 2, 29, 0), 0, false},
        {"hour 24", PackDate(41, 6, 22, 24), 0, false},
        {"funds of stray bytes", kFixtureStart, -1327915264, false},
        {"a bonus past the funds' limit", kFixtureStart, 10000000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        doc = std::make_unique<CZRKGameDoc>(&clock);
        doc->SetView(&view);
        doc->SetHandOver(link.get());
        dialogs.Clear();
        GAMEMENUSTRUCT& b = block->Record();
        std::memset(&b, 0, sizeof b);
        b.nCommand = GMC_CAMPAIGNSCENARIO;
        b.Campaign.dwGameOption = kOptScenarioStart | kOptionCampaign;
        b.Campaign.dwDate = c.date;
        b.Campaign.nFundBonus = c.bonus;
        // A refused record still returns its command number and is marked taken, so the menu side
        // never sees it pending.
        EXPECT_EQ(doc->ReadStartupCommand(), GMC_CAMPAIGNSCENARIO);
        EXPECT_EQ(block->Record().nCommand, static_cast<uint32_t>(GMC_GAMERUNNING));
        // A refusal shows exactly one box, and a start shows none.
        EXPECT_EQ(dialogs.Boxes().size(), c.starts ? 0u : 1u);
        EXPECT_EQ(doc->m_GameData.nFlowState, c.starts ? PHASE_START : 0);
        if (c.starts) {
            // An accepted date is stored unchanged as the scenario's start date.
            EXPECT_EQ(doc->m_GameData.Head.dwStartDate, c.date);
        }
    }
}

// GMC_FIRSTSTART starts no game, so only the flags' effects show. Bit 7 clears the preset
// history-events option. Bit 2 sets country 0's new-weapons flag only in a campaign. The
// big-victory-turns menu command is removed in every case except bit 8, including the case with no
// flag set.
TEST_F(HandOver, StartFlagsSetTheirOptionsAndTrimTheMenu)
{
    struct Case {
        int bit;
        bool campaign;
        uint32_t set;      // option bits that must be set afterwards
        uint32_t cleared;  // option bits that must be clear
        bool country0Bit21;
        bool keepsMenuItem;
    };
    const Case cases[] = {
        {-1, false, 0, 0, false, false},       {0, false, kOptExtendedMap, 0, false, false},
        {1, false, 1u << 11, 0, false, false}, {4, false, 1u << 10, 0, false, false},
        {6, false, 1u << 8, 0, false, false},  {7, false, 0, kOptHistoryEvents, false, false},
        {2, false, 0, 0, false, false},        {2, true, 0, 0, true, false},
        {8, false, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "bit " << c.bit << (c.campaign ? " in a campaign" : ""));
        doc = std::make_unique<CZRKGameDoc>(&clock);
        doc->SetView(&view);
        doc->SetHandOver(link.get());
        // History events are preset so that bit 7's clearing is visible, and campaign is set where
        // bit 2's campaign-only effect is tested.
        doc->m_dwGameOption = kOptHistoryEvents | (c.campaign ? kOptionCampaign : 0);
        GAMEMENUSTRUCT& b = block->Record();
        std::memset(&b, 0, sizeof b);
        b.nCommand = GMC_FIRSTSTART;  // starts nothing: only the flags act
        // A bit of -1 stands for no start flag at all.
        b.dwStartFlag = c.bit < 0 ? 0 : 1u << c.bit;
        view.calls.clear();
        doc->ReadStartupCommand();
        EXPECT_EQ(doc->m_dwGameOption & c.set, c.set);
        EXPECT_EQ(doc->m_dwGameOption & c.cleared, 0u);
        EXPECT_EQ((doc->m_GameData.Country[0].dwFlag & kCountryNewWeaponsDayOne) != 0, c.country0Bit21);
        bool removed =
            std::find(view.calls.begin(), view.calls.end(),
                      "RemoveMenuCommand(" + std::to_string(kCmdBigVictoryTurns) + ")") != view.calls.end();
        EXPECT_EQ(removed, !c.keepsMenuItem);
        // Nothing else changes: the option word holds only what was set.
        uint32_t base = kOptHistoryEvents | (c.campaign ? kOptionCampaign : 0);
        // Any bit outside the expected ones and the preset base fails the case.
        EXPECT_EQ(doc->m_dwGameOption & ~(c.set | base), 0u);
    }
}

// A block that writes down the order of the fields written.
class OrderedBlock : public HeapHandOverBlock {
public:
    // Records each write's offset in call order before passing the write on, so a test can tell
    // which field went last.
    bool Write(size_t offset, const void* data, size_t length) override
    {
        writes.push_back(offset);
        return HeapHandOverBlock::Write(offset, data, length);
    }
    std::vector<size_t> writes;
};

// For commands 6 and 7, handing back must write the command and parameter and make the command the
// final write. It must start exactly one menu program from the link's folder, with the sound
// stopped before that start.
TEST_F(HandOver, HandingBackWritesTheCommandLastStopsSoundAndStartsTheMenuProgram)
{
    struct Case {
        int command;
        int param;
    };
    for (Case c : {Case{6, 0}, Case{7, 2}}) {
        SCOPED_TRACE(c.command);
        OrderedBlock ordered;
        // A sentinel view option: only command 6 replaces it with the view's current option, and
        // command 7 leaves it as written.
        ordered.Record().dwViewOption = 0x11111111u;
        RecordingStarter rec;
        HandOverLink l(ordered, rec, "/opt/velmorath/");
        doc->SetHandOver(&l);
        view.calls.clear();
        size_t callsWhenStarted = 0;
        // Captures how many view calls had happened at the moment the starter ran, so call order
        // can be checked afterwards.
        rec.onStart = [&] { callsWhenStarted = view.calls.size(); };

        doc->RunMenuProgram(c.command, c.param);
        ASSERT_FALSE(ordered.writes.empty());
        EXPECT_EQ(ordered.writes.back(), offsetof(GAMEMENUSTRUCT, nCommand));
        EXPECT_EQ(ordered.Record().nCommand, static_cast<uint32_t>(c.command));
        EXPECT_EQ(ordered.Record().nParam, c.param);
        EXPECT_EQ(ordered.Record().dwViewOption, c.command == 6 ? view.GetViewOption() : 0x11111111u);
        ASSERT_EQ(rec.started.size(), 1u);
        EXPECT_EQ(rec.started[0], "/opt/velmorath/ZRVMenu");
        // The sound stopped before the menu program started.
        ASSERT_GE(callsWhenStarted, 1u);
        // Only the calls made before the start are searched.
        EXPECT_NE(std::find(view.calls.begin(), view.calls.begin() + static_cast<long>(callsWhenStarted),
                            "StopAllSound()"),
                  view.calls.begin() + static_cast<long>(callsWhenStarted));
        EXPECT_TRUE(l.HandedBack());
        EXPECT_TRUE(dialogs.Boxes().empty());
        // Restores the fixture's link before the local one goes out of scope.
        doc->SetHandOver(link.get());
    }
}

TEST_F(HandOver, TheIdlePassStopsSteppingOnceTheGameIsHandedBackEvenWhenTheMenuCannotStart)
{
    for (bool menuStarts : {true, false}) {
        SCOPED_TRACE(menuStarts ? "menu started" : "menu failed");
        HeapHandOverBlock b;
        RecordingStarter rec;
        rec.succeed = menuStarts;
        // The folder here has no trailing slash, yet the failure text below expects the same
        // joined path as with a slash.
        HandOverLink l(b, rec, "/opt/velmorath");
        doc->SetHandOver(&l);
        dialogs.Clear();
        CZRKGameApp app;
        app.WatchDocument(*doc);
        int steps = 0;
        app.SetStep([&steps] {
            ++steps;
            return true;
        });
        // The first pass runs one step and reports work to continue; after the hand-back the next
        // pass returns false without stepping, so steps stays at 1 even if the menu failed to
        // start.
        EXPECT_TRUE(app.RunIdlePass());
        doc->RunMenuProgram(7, 1);
        EXPECT_FALSE(app.RunIdlePass());
        EXPECT_EQ(steps, 1);
        // The code stays for whichever menu program comes next.
        EXPECT_EQ(b.Record().nCommand, 7u);
        EXPECT_EQ(l.MenuStarted(), menuStarts);
        if (menuStarts) {
            EXPECT_TRUE(dialogs.Boxes().empty());
        } else {
            ASSERT_EQ(dialogs.Boxes().size(), 1u);
            // A failed start shows one box naming the full path of the menu program.
            EXPECT_NE(dialogs.Boxes()[0].text.find("/opt/velmorath/ZRVMenu"), std::string::npos);
        }
        doc->SetHandOver(link.get());
    }
}

// The menu program a battle hands back to, ended while the battle program
// still runs, is left for whoever takes it in once the battle ends, so that
// its end is known there; the idle passes do not collect it.
TEST_F(HandOver, AMenuProgramThatEndedFirstIsLeftForWhoeverTakesItIn)
{
    // The spawned program is a direct child of the test process, so the test can reap it itself.
    const platform::SpawnResult menu = platform::Spawn("/bin/true");
    ASSERT_TRUE(menu.ok);
    // Until it has ended: it waits as a zombie.
    siginfo_t info{};
    // WNOWAIT waits until the child has exited but leaves it unreaped.
    ASSERT_EQ(waitid(P_PID, static_cast<id_t>(menu.pid), &info, WEXITED | WNOWAIT), 0);
    CZRKGameApp app;
    app.WatchDocument(*doc);
    app.SetStep([] { return true; });
    // Three idle passes must not reap the child.
    for (int i = 0; i < 3; ++i) app.RunIdlePass();
    int status = -1;
    // WNOHANG returns the pid only because the child is still unreaped; the status shows it exited
    // with 0.
    EXPECT_EQ(waitpid(menu.pid, &status, WNOHANG), menu.pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(HandOver, ADamagedImageIsRefusedAndTheCommandStillTaken)
{
    CZRKGameDoc maker(&clock);
    // The return value is unused; only the game data the save fills into maker is needed.
    SaveFixtureGame(maker);
    struct Case {
        const char* name;
        std::function<void(GAMEDATASTRUCT&)> damage;
    };
    // Each case damages one field of an otherwise valid image.
    const Case cases[] = {
        {"capital off the map", [](GAMEDATASTRUCT& g) { g.Country[0].nCapital = 20000; }},
        {"current country absent", [](GAMEDATASTRUCT& g) { g.nCurCountry = 5; }},
        {"current country out of range", [](GAMEDATASTRUCT& g) { g.nCurCountry = 8; }},
        {"side 3", [](GAMEDATASTRUCT& g) { g.Country[1].nSide = 3; }},
        {"history 129", [](GAMEDATASTRUCT& g) { g.nHistory = 129; }},
        {"unit of type 0", [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].nArms = 0; }},
        {"unit type past the library", [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].nArms = 7; }},
        {"carrier slot 70", [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].dwCargo = MakeCargo(70, 0); }},
        {"unit hex off the map", [](GAMEDATASTRUCT& g) { g.Country[0].Unit[0].nHex = 16384; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GAMEMENUSTRUCT& b = block->Record();
        std::memset(&b, 0, sizeof b);
        b.nCommand = GMC_SCENARIOIMAGE;
        // A fresh copy in each case keeps the damage from earlier cases out.
        std::memcpy(&b.Image, &maker.m_GameData, sizeof b.Image);
        c.damage(b.Image);
        dialogs.Clear();
        // The document's state is compared byte for byte before and after, so a refused image must
        // change nothing.
        const std::vector<uint8_t> before = Snapshot();
        EXPECT_EQ(doc->ReadStartupCommand(), GMC_SCENARIOIMAGE);
        EXPECT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_EQ(block->Record().nCommand, static_cast<uint32_t>(GMC_GAMERUNNING));
        EXPECT_TRUE(Snapshot() == before);
    }
}

TEST_F(HandOver, APathThatFillsItsFieldIsReadNoFurther)
{
    GAMEMENUSTRUCT& b = block->Record();
    std::memset(b.szPath, 'A', sizeof b.szPath);
    b.Campaign.nVersion = 0x41414141;  // what an unbounded read would run into
    // BlockPath stops at the field's length, so none of the following 'A' bytes in nVersion are
    // appended.
    EXPECT_EQ(BlockPath(b).size(), kPathLength);
}

TEST(PumpGuard, DropsOnlyCloseAndExitRequestsWhileBusyAndNotMinimised)
{
    const PumpMessage messages[] = {PumpMessage::Other,    PumpMessage::Close,     PumpMessage::Quit,
                                    PumpMessage::SysClose, PumpMessage::FileClose, PumpMessage::AppExit};
    for (PumpMessage m : messages) {
        for (bool busy : {false, true}) {
            for (bool minimised : {false, true}) {
                SCOPED_TRACE(testing::Message() << "message " << static_cast<int>(m) << " busy " << busy
                                                << " minimised " << minimised);
                // Only close and exit requests are dropped, and only while busy and not minimised.
                // The loops cover all 24 combinations of message, busy and minimised.
                EXPECT_EQ(ShouldDropWhileBusy(m, busy, minimised),
                          m != PumpMessage::Other && busy && !minimised);
            }
        }
    }
}

}  // namespace
}  // namespace startuptest
