// The view's display toggles and switches through the command router, as
// the menu, the keys and the toolbar reach them, and the end of the action
// phase.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/HexGeometry.h"
#include "battle/view/BattleMenu.h"
#include "battle/view/ViewPlacement.h"
#include "view/OrderFixture.h"

namespace viewtest {
namespace {

constexpr uint32_t kOptAutoSaveAtPhaseEnd = 0x01000000u;

using DisplayCommandsTest = OrderTest;

// Each row sets the view state, the command mode, the current country's extra flags and the
// display word, then checks the marks State reports and what Run does to the word. Rows such as
// "flag marks kept" show that choosing a switch that is already on leaves the word as it is.
// "large while large is marked" shows that large counts as marked whenever kDispMovieStandardSize
// is clear.
TEST_F(DisplayCommandsTest, EachToggleIsEnabledAndMarkedByItsOwnBitsAndFlipsOnlyThem)
{
    // One row per command and starting situation; enabled and checked are what State must give
    // before Run touches anything.
    const struct {
        const char* name;
        int id;
        uint32_t state;    // view state word
        int mode;          // command mode
        uint32_t country;  // extra flags of the current country
        uint32_t before;   // display option word
        bool enabled, checked;
        uint32_t after;  // display option word after choosing it (when enabled)
    } cases[] = {
        {"hex lines on", kCmdHexLines, 0, kModeNone, 0, 0, true, false, kDispHexLines},
        {"hex lines off", kCmdHexLines, 0, kModeNone, 0, kDispHexLines, true, true, 0},
        {"old flags in the human phase", kCmdOwnerFlags, kViewHumanPhase, kModeChooseUnit, 0, 0, true, false,
         kDispOwnerFlags},
        {"old flags outside the human phase", kCmdOwnerFlags, 0, kModeChooseUnit, 0, 0, false, false, 0},
        {"old flags while moving", kCmdOwnerFlags, kViewHumanPhase, kModeMoveTarget, 0, 0, false, false, 0},
        {"units hidden", kCmdShowUnits, 0, kModeNone, 0, kDispUnits, true, true, 0},
        {"units of a computer country", kCmdShowUnits, 0, kModeNone, kCountryCpu, kDispUnits, false, true,
         kDispUnits},
        {"flag marks set", kCmdFlagMarks, 0, kModeNone, 0, 0, true, false, kDispOwnerFlags},
        {"flag marks kept", kCmdFlagMarks, 0, kModeNone, 0, kDispOwnerFlags, true, true, kDispOwnerFlags},
        {"colour marks set", kCmdColourMarks, 0, kModeNone, 0, kDispOwnerFlags, true, false, 0},
        {"colour marks kept", kCmdColourMarks, 0, kModeNone, 0, 0, true, true, 0},
        {"yellow: no effect", kCmdWindowColourYellow, 0, kModeNone, 0, 0, true, true, 0},
        {"grey marked by bits 20-22", kCmdWindowColourYellow + 2, 0, kModeNone, 0, 0x00200000u, true, true,
         0x00200000u},
        {"red unmarked on grey", kCmdWindowColourYellow + 4, 0, kModeNone, 0, 0x00200000u, true, false,
         0x00200000u},
        {"roads always", kCmdRoadsAlways, 0, kModeNone, 0, 0, true, false, kDispRoadsAlways},
        {"no-entry marks", kCmdNoEntryMarks, 0, kModeNone, 0, kDispNoEntryMarks, true, true, 0},
        {"standard movie size", kCmdMovieStandard, 0, kModeNone, 0, 0, true, false, kDispMovieStandardSize},
        {"large while large is marked flips to standard", kCmdMovieLarge, 0, kModeNone, 0, 0, true, true,
         kDispMovieStandardSize},
        {"large while standard", kCmdMovieLarge, 0, kModeNone, 0, kDispMovieStandardSize, true, false, 0},
        {"music: never enabled", kCmdMusic, kViewHumanPhase, kModeChooseUnit, 0, 0x00080000u, false, true,
         0x00080000u},
        {"battle scene always", kCmdBattleSceneAlways, 0, kModeNone, 0, 0x30000u, false, true, 0x30000u},
        {"battle scene own", kCmdBattleSceneOwn, 0, kModeNone, 0, 0x10000u, false, true, 0x10000u},
        {"battle scene none", kCmdBattleSceneNone, 0, kModeNone, 0, 0x20000u, false, true, 0x20000u},
        {"click restores the map", kCmdClickRestore, 0, kModeNone, 0, 0, true, false, kDispMapShown},
    };
    // Country 0 is the one whose flags the rows vary. Its flag word is rebuilt on every row, so
    // kCountryCpu from the computer-country row does not carry into the rows after it.
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        view->m_dwState = k.state;
        view->m_nCmdMode = k.mode;
        // kCountryPresent is set on every row; only the row's extra bits change.
        c.dwFlag = kCountryPresent | k.country;
        view->m_dwDispOption = k.before;
        // State is read before Run, so the marks describe the starting word and not the word after
        // the action.
        const CommandState s = view->Commands().State(k.id);
        EXPECT_EQ(s.enabled, k.enabled);
        EXPECT_EQ(s.checked, k.checked);
        // Run returns whether the action ran. A greyed command must return false and leave the
        // word alone, so the next check expects before instead of after; for example, "units of a
        // computer country" keeps kDispUnits.
        EXPECT_EQ(view->Commands().Run(k.id), k.enabled);
        EXPECT_EQ(view->m_dwDispOption, k.enabled ? k.after : k.before);
    }
}

// Whole-surface snapshots are compared with no RedrawMap call between Run and the snapshot, so the
// toggle itself must bring the change onto the DIB.
TEST_F(DisplayCommandsTest, HexLinesRedrawTheMapAtOnce)
{
    ShowMap(560, 420, {0, 0}, {40, 40, 60, 60});
    // Copies Width bytes from each row of the 8-bit surface into one buffer, so two images compare
    // equal only if every pixel matches.
    auto snapshot = [this] {
        const platform::Surface8& s = view->GetDib()->Surface();
        std::vector<uint8_t> all;
        for (int y = 0; y < s.Height(); ++y) all.insert(all.end(), s.Row(y), s.Row(y) + s.Width());
        return all;
    };
    // The lines are cleared and the map drawn by hand first, so the baseline has no lines whatever
    // display word the fixture starts with.
    view->m_dwDispOption &= ~kDispHexLines;
    view->RedrawMap(false);
    const std::vector<uint8_t> without = snapshot();
    ASSERT_TRUE(view->Commands().Run(kCmdHexLines));
    EXPECT_NE(snapshot(), without) << "the lines are drawn";
    // The second Run must give back the first image byte for byte, so drawing and removing the
    // lines must leave nothing behind.
    ASSERT_TRUE(view->Commands().Run(kCmdHexLines));
    EXPECT_EQ(snapshot(), without) << "and taken away";
}

// Once the sound device is released, State greys the command and also clears its option bit. Run
// is then refused and the bit stays clear.
TEST_F(DisplayCommandsTest, SoundEffectsAreGreyedAndClearedWithoutASoundDevice)
{
    view->Sound().ReleaseDirectSound();
    // Bit 0x00040000 is set by hand so the test can see the state query clear it.
    view->m_dwDispOption |= 0x00040000u;
    const CommandState s = view->Commands().State(kCmdSoundEffects);
    EXPECT_FALSE(s.enabled);
    EXPECT_FALSE(s.checked);
    // This is checked straight after State and before any Run, so the state query is what clears
    // the bit.
    EXPECT_EQ(view->m_dwDispOption & 0x00040000u, 0u);
    EXPECT_FALSE(view->Commands().Run(kCmdSoundEffects));
    EXPECT_EQ(view->m_dwDispOption & 0x00040000u, 0u);
}

// Each phase-end test starts in a human phase, with the view in its human-phase state and the
// dialog record empty. Checks on Boxes then see only what the phase end itself asks.
class PhaseEndTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        doc->m_GameData.nFlowState = PHASE_HUMAN;
        view->m_dwState = kViewHumanPhase;
        dialogs.Clear();
    }
    // The document's flow state; PHASE_ENDPHASE after a call means the phase end went through.
    int Flow() const { return doc->m_GameData.nFlowState; }
};

// Both ways in must refuse. The router refuses through its enable test. OnEndPhase refuses through
// its own checks, because the context menu calls it directly and not through the router.
TEST_F(PhaseEndTest, NothingHappensWhileBusyOrInAFullAutoRun)
{
    const struct {
        const char* name;
        uint32_t state;
        uint32_t option;
    } cases[] = {
        {"busy", kViewHumanPhase | kViewBusy, 0},
        {"full-auto run", kViewHumanPhase, kOptFullAutoRunning},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        view->m_dwState = k.state;
        // The whole option word is overwritten, so the busy row runs with no game options set at
        // all.
        doc->m_dwGameOption = k.option;
        EXPECT_FALSE(view->Commands().State(kCmdEndPhase).enabled);
        EXPECT_FALSE(view->Commands().Run(kCmdEndPhase));
        view->OnEndPhase();  // the context menu's way in
        EXPECT_EQ(Flow(), PHASE_HUMAN);
        EXPECT_TRUE(dialogs.Boxes().empty());
    }
}

// Four moves let the click on the own unit open the move-target mode. The phase end then has an
// order under way that it must cancel first.
TEST_F(PhaseEndTest, AHumanPhaseEndsAfterTheOrderUnderWayIsCancelled)
{
    own->nMove = 4;
    ASSERT_EQ(view->ClickHex(kOwnHex, nullptr), 1);
    ASSERT_EQ(view->m_nCmdMode, kModeMoveTarget);
    ASSERT_TRUE(view->Commands().State(kCmdEndPhase).enabled);
    ASSERT_TRUE(view->Commands().Run(kCmdEndPhase));
    // Cancelling the order drops the selection, returns to choosing a unit and clears the hex
    // marks before the flow moves on.
    EXPECT_EQ(view->m_pSelUnit, nullptr);
    EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);
    EXPECT_EQ(view->m_dwHexMarkView[kOwnHex], 0u) << "marks cleared";
    EXPECT_EQ(Flow(), PHASE_ENDPHASE);
    // kCountryConfirmWindow is set only in the confirmation test, so no message box may appear
    // here.
    EXPECT_TRUE(dialogs.Boxes().empty()) << "no question without the confirmation option";
}

TEST_F(PhaseEndTest, ASelectionTheRightButtonCannotEndIsClearedWithoutLooping)
{
    // A unit selected with no command unit in a mode where the right button
    // has nothing to step back: the phase end clears it without the right
    // button's report of the odd state and without the map's menu.
    const struct {
        const char* name;
        int mode;
    } cases[] = {
        {"choosing a unit", kModeChooseUnit},
        {"production placement", kModeProduction},
        {"deployment placement", kModeDeployment},
        {"the computer's mode", kModeNone},
        {"a confirmed move's window", kModeMoveDone},
    };
    // Dialogs, menus and the flow are reset on every row, so a failing row cannot leave its box or
    // menu for the next row to trip over.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.Clear();
        frame->menus.clear();
        doc->m_GameData.nFlowState = PHASE_HUMAN;
        // A selected unit with no command unit is the odd state; only the mode changes from row to
        // row.
        view->m_pSelUnit = own;
        view->m_pCmdUnit = nullptr;
        view->m_nCmdMode = k.mode;
        view->OnEndPhase();
        EXPECT_EQ(view->m_pSelUnit, nullptr);
        EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);
        // The streamed text is evaluated only when the expectation fails, so front() is read only
        // when Boxes holds something.
        EXPECT_TRUE(dialogs.Boxes().empty()) << dialogs.Boxes().front().text;
        // front() of menus is reached only on failure for the same reason.
        EXPECT_TRUE(frame->menus.empty()) << "a menu at " << frame->menus.front().at.x << ","
                                          << frame->menus.front().at.y;
        EXPECT_EQ(Flow(), PHASE_ENDPHASE);
    }
}

// The production and deployment windows as the view meets them: one opens
// with the command bars closed and the view in its placement mode; closed by
// the player, it clears its marks and gives the choice of a unit back.
class PlacementWindows : public ViewToolHub {
public:
    // Holds a reference to the view, so the view must outlive these windows.
    explicit PlacementWindows(CZRKGameView& view) : m_view(view) {}
    // Opening always succeeds, and a second open simply replaces the mode held in open.
    bool OpenProductionWindow() override { return Open(kModeProduction); }
    bool OpenDeploymentWindow() override { return Open(kModeDeployment); }
    bool IsProductionWindowOpen() const override { return open == kModeProduction; }
    bool IsDeploymentWindowOpen() const override { return open == kModeDeployment; }
    // Closing one kind while the other kind is open does nothing.
    void CloseProductionWindow() override
    {
        if (open == kModeProduction) Close();
    }
    void CloseDeploymentWindow() override
    {
        if (open == kModeDeployment) Close();
    }
    // The window's own close button.
    void Close()
    {
        // A fresh ViewPlacement is made on the same view for each call, so nothing is kept in it
        // between the open and the close.
        ViewPlacement side(m_view);
        side.ClearHexMarks(true);
        side.SetPlaceArmed(false);
        // The mode goes back to choosing a unit only if the view is still in this window's mode. A
        // mode changed by something else in the meantime is left alone.
        if (side.CommandMode() == open) side.SetCommandMode(kModeChooseUnit);
        // Cleared after the mode check, because the check compares against it.
        open = 0;
    }
    // 0 while no window is open, otherwise kModeProduction or kModeDeployment; the test reads it
    // after Run to see which window opened.
    int open = 0;

private:
    bool Open(int mode)
    {
        ViewPlacement side(m_view);
        // The command windows come first, then the mode and the arming. open is set last, once the
        // view is in the window's mode.
        side.ReopenCommandWindows(true);
        side.SetCommandMode(mode);
        side.SetPlaceArmed(true);
        open = mode;
        return true;
    }
    CZRKGameView& m_view;
};

// Installs the fake windows as the view's tool hub and stocks country 0, so both production and
// deployment have something to offer.
class PlacementOverSelectionTest : public PhaseEndTest {
protected:
    void SetUp() override
    {
        PhaseEndTest::SetUp();
        windows = std::make_unique<PlacementWindows>(*view);
        view->SetToolHub(windows.get());
        view->m_dwDispOption |= kDispMapShown;
        // A tank may be produced, and one waits in the pool, for the city
        // ring round the capital.
        COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
        c.nCapital = MakeHex(45, 45);
        // The ring at range 1 fits in eight slots. GetHexesInRange returns how many it filled, and
        // only those entries are used.
        std::array<HEXINDEX, 8> ring{};
        const int n = GetHexesInRange(c.nCapital, 1, ring);
        // Every ring hex becomes a city owned by country 0, which gives the placement modes
        // somewhere to put a unit.
        for (int i = 0; i < n; ++i) doc->m_dwHexCell[ring[static_cast<size_t>(i)]] = WithOwner(WithTerrain(0, kCity), 0);
        c.dwClassList[4][0] = static_cast<uint32_t>(zrvtest::kFixtureTank);
        // A fund this large keeps cost from ever blocking production.
        c.nFund = 1000000;
        // A carried-unit record of the same tank, flagged as being in the pool, gives deployment
        // something to place.
        InitUnitRecord(&c, doc->m_GameData.CarryUnit[0], -1, -1, zrvtest::kFixtureTank, 0, &doc->m_GameData,
                       doc->m_GameData.CarryUnit);
        doc->m_GameData.CarryUnit[0].dwFlag |= kUnitInPool;
    }
    // The hub is unset before the base teardown, so the view no longer points at windows once the
    // fixture destroys them.
    void TearDown() override
    {
        view->SetToolHub(nullptr);
        PhaseEndTest::TearDown();
    }
    std::unique_ptr<PlacementWindows> windows;
};

// A unit chosen on the map, then 生産 or 配置 and the window closed again:
// the unit's order ended as the window opened (a pending move taken back),
// so nothing is left selected. The phase then ends without a word, and the
// right button before it offers the map's menu where it was pressed.
TEST_F(PlacementOverSelectionTest, APlacementWindowOverAChosenUnitLeavesNoSelectionBehind)
{
    ASSERT_EQ(view->CheckProduceCommand(), 0);
    ASSERT_EQ(view->CheckDeployCommand(), 0);
    // The three states a chosen unit can be in when the placement command arrives.
    enum class Chosen { MoveRange, PendingMove, CommandWindow };
    const struct {
        const char* name;
        Chosen chosen;
        int command;
        int placement;
        bool rightButton;  // pressed on the map once the window is closed
    } cases[] = {
        {"its range shown, production, the phase end", Chosen::MoveRange, kCmdProduce, kModeProduction, false},
        {"its range shown, production, the right button", Chosen::MoveRange, kCmdProduce, kModeProduction, true},
        {"its range shown, deployment, the phase end", Chosen::MoveRange, kCmdDeploy, kModeDeployment, false},
        {"its range shown, deployment, the right button", Chosen::MoveRange, kCmdDeploy, kModeDeployment, true},
        {"its move pending, production", Chosen::PendingMove, kCmdProduce, kModeProduction, true},
        {"its command window up, deployment", Chosen::CommandWindow, kCmdDeploy, kModeDeployment, true},
    };
    const HEXINDEX destination = MakeHex(50, 52);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.Clear();
        frame->menus.clear();
        doc->m_GameData.nFlowState = PHASE_HUMAN;
        view->m_nCmdMode = kModeChooseUnit;
        view->m_pSelUnit = view->m_pCmdUnit = nullptr;
        // With no moves left the click brings up the unit's command window; with four moves it
        // shows the move range.
        own->nMove = k.chosen == Chosen::CommandWindow ? 0 : 4;
        ASSERT_EQ(view->ClickHex(kOwnHex, nullptr), 1);
        // A second click on the destination leaves the move pending, with the unit drawn at the
        // destination while the document still has it on its own hex.
        if (k.chosen == Chosen::PendingMove) {
            view->ClickHex(destination, nullptr);
            ASSERT_EQ(view->m_nCmdMode, kModeMovePending);
            ASSERT_EQ(view->m_dwHexUnitCode[destination], MakeUnitDisplayCode(*own));
        }
        // Either pointer is enough to count as a unit being chosen.
        ASSERT_TRUE(view->m_pSelUnit != nullptr || view->m_pCmdUnit != nullptr);

        ASSERT_TRUE(view->Commands().Run(k.command));
        ASSERT_EQ(windows->open, k.placement);
        EXPECT_EQ(view->m_nCmdMode, k.placement);
        EXPECT_EQ(view->m_pSelUnit, nullptr);
        // The pending move is taken back as the window opens. The unit is on its own hex in the
        // document and on screen, and nothing is drawn at the destination.
        EXPECT_EQ(view->m_nTargetHex, -1);
        EXPECT_EQ(own->nHex, kOwnHex);
        EXPECT_EQ(doc->m_dwHexUnit[kOwnHex], own->refSelf);
        EXPECT_EQ(view->m_dwHexUnitCode[kOwnHex], MakeUnitDisplayCode(*own));
        EXPECT_EQ(view->m_dwHexUnitCode[destination], 0u) << "nobody is drawn where the move was to end";
        // Closed through the fake window's own button, as the player would do it.
        windows->Close();
        EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);
        EXPECT_EQ(view->m_pSelUnit, nullptr);
        EXPECT_EQ(view->m_pCmdUnit, nullptr);

        if (k.rightButton) {
            // With nothing selected, the right button gives exactly one menu, placed at the point
            // where it was pressed.
            view->OnContextMenu({120, 90});
            ASSERT_EQ(frame->menus.size(), 1u);
            EXPECT_EQ(frame->menus[0].at, (PointI{120, 90}));
        }
        ASSERT_TRUE(view->Commands().Run(kCmdEndPhase));  // the menu's item or the bar's
        EXPECT_EQ(Flow(), PHASE_ENDPHASE);
        EXPECT_EQ(view->m_pSelUnit, nullptr);
        EXPECT_TRUE(dialogs.Boxes().empty()) << dialogs.Boxes().front().text;
        // The menu count stays at whatever the right button left behind; the phase end adds no
        // menu of its own.
        EXPECT_EQ(frame->menus.size(), k.rightButton ? 1u : 0u) << "no menu of the phase end's own";
    }
}

TEST_F(PhaseEndTest, TheConfirmationOptionAsksAndCancelKeepsThePhase)
{
    // Turns on the question that the phase end asks first.
    doc->m_GameData.Country[0].dwFlag |= kCountryConfirmWindow;
    dialogs.QueueAnswer(kAnswerCancel);
    view->OnEndPhase();
    // Only the cancelled call has asked so far, and the flow stays in the human phase.
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(Flow(), PHASE_HUMAN);
    // The second call asks again, and the queued OK lets the phase end.
    dialogs.QueueAnswer(kAnswerOk);
    view->OnEndPhase();
    EXPECT_EQ(Flow(), PHASE_ENDPHASE);
}

// For a computer country the selection and the mode are left as they are, and no save happens even
// with the autosave bit set. m_strGameFile staying unchanged is what shows no save ran.
TEST_F(PhaseEndTest, AComputerPhaseGoesStraightToTheDocumentWithoutSaving)
{
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    c.dwFlag |= kCountryCpu;
    view->m_pSelUnit = own;  // left alone: the computer's order is its own
    view->m_nCmdMode = kModeMoveTarget;
    doc->m_dwGameOption |= kOptAutoSaveAtPhaseEnd;
    const std::string before = doc->m_strGameFile;
    view->OnEndPhase();
    EXPECT_EQ(view->m_pSelUnit, own);
    EXPECT_EQ(doc->m_strGameFile, before) << "no save";
    EXPECT_EQ(Flow(), PHASE_ENDPHASE);
}

// The program folder is pointed at a temporary folder named after the process id, so runs in
// parallel do not share a file. Only EXPECTs follow, so the folder is always restored and removed.
TEST_F(PhaseEndTest, TheAutosaveWritesWithoutCostAndRestoresTheCost)
{
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("zrv-phase-end-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "Data");
    const std::string stage = platform::ProgramFolderNative();
    platform::SetProgramFolder(root.string());
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    c.nFund = 5000;
    c.nSaveCost = 800;
    doc->m_dwGameOption |= kOptAutoSaveAtPhaseEnd;
    view->OnEndPhase();
    // The autosave is written under Data in the program folder.
    const fs::path file = root / "Data" / "AutoSavE.DG2";
    EXPECT_TRUE(fs::exists(file));
    // The fund is unchanged even though nSaveCost is 800, and nSaveCost itself is put back
    // afterwards.
    EXPECT_EQ(c.nFund, 5000) << "the save cost nothing (the saved image became the game)";
    EXPECT_EQ(c.nSaveCost, 800) << "the cost is restored";
    EXPECT_EQ(Flow(), PHASE_ENDPHASE);
    platform::SetProgramFolder(stage);
    fs::remove_all(root);
}

}  // namespace
}  // namespace viewtest
