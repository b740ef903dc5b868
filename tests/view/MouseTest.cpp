// The mouse on the map: the hex under the pointer, what a left click, a
// double click and the right button do in each state, and the multi-play
// password asked before a country's map is shown.
#include <gtest/gtest.h>

#include "battle/engine/GameFlow.h"
#include "battle/engine/HexGeometry.h"
#include "view/OrderFixture.h"

namespace viewtest {
namespace {

using MouseTest = OrderTest;

constexpr uint32_t kAvailSeen = 0x20000000u;

// Each of the four probes lies one pixel outside one edge of m_rcMapClient. The probes at left-1
// and top-1 sit just before the rectangle, while right and bottom are used as they are, so the
// test treats those two edges as exclusive.
TEST_F(MouseTest, ThePointOutsideTheMapsRectangleIsNoHexInEitherScale)
{
    // A map narrower and shorter than the window is centred in it.
    ShowMap(800, 600, {0, 0}, {40, 40, 45, 45});
    // Runs the same probes with the HQ bit cleared and then set, so each scale is checked against
    // the client rectangle computed for it.
    for (bool hq : {false, true}) {
        SCOPED_TRACE(hq ? "HQ map" : "view map");
        // Only kDispHqMap is toggled; the other display bits stay as ShowMap set them.
        view->m_dwDispOption =
            hq ? (view->m_dwDispOption | kDispHqMap) : (view->m_dwDispOption & ~kDispHqMap);
        // This must run after the toggle, because m_rcMapClient on the next line is read from what
        // it computes.
        view->RecalcMapExtent(false);
        const platform::Rect r = view->m_rcMapClient;
        // A positive left and top show that the map is centred with a margin, so left-1 and top-1
        // still lie inside the window.
        ASSERT_GT(r.left, 0);
        ASSERT_GT(r.top, 0);
        for (PointI p : {PointI{r.left - 1, r.top + 5}, PointI{r.left + 5, r.top - 1},
                         PointI{r.right, r.top + 5}, PointI{r.left + 5, r.bottom}})
            EXPECT_EQ(view->ClientPointToHex(p.x, p.y), -1) << p.x << "," << p.y;
        // A point 30 pixels inside the corner acts as a control: -1 above must come from being
        // outside, not from a lookup that fails everywhere.
        EXPECT_NE(view->ClientPointToHex(r.left + 30, r.top + 30), -1);
    }
}

TEST_F(MouseTest, AClientPointFindsTheHexDrawnThere)
{
    // Scrolled so that neither axis is centred.
    ShowMap(560, 420, {100, 84});
    // Neighbouring columns and rows with even and odd coordinates, so any stagger between rows or
    // columns is exercised.
    for (HEXINDEX hex : {MakeHex(40, 40), MakeHex(41, 40), MakeHex(43, 45), MakeHex(44, 42)}) {
        SCOPED_TRACE(hex);
        const PointI cell = ExpectedCell(hex);  // buffer = window + (56, 42)
        // ExpectedCell gives buffer coordinates, so the (56, 42) offset is removed and (28, 30)
        // added to reach the cell's middle. For example, a cell at buffer (200, 150) is probed at
        // window (172, 138).
        EXPECT_EQ(view->ClientPointToHex(cell.x - 56 + 28, cell.y - 42 + 30), hex)
            << "the middle of the cell";
    }
}

TEST_F(MouseTest, OnTheHqMapOddRowsLieFourPixelsRight)
{
    ShowMap(560, 420, {0, 0}, {0, 0, 127, 127});
    view->m_dwDispOption |= kDispHqMap;
    // With a zero origin and a client rectangle at the window's corner, client points are map
    // pixels, so the cases need no offset.
    view->m_ptMapOrigin = {0, 0};
    view->m_rcMapClient = {0, 0, 560, 420};
    // On row 0, column 1 starts by x=8. On row 1, x=11 is still column 0 and x=12 is column 1,
    // which is the four-pixel shift. (40, 13) falls on row 2, an even row with no shift, at column
    // 5, which fits columns 8 pixels wide.
    const struct {
        PointI p;
        HEXINDEX hex;
    } cases[] = {
        {{3, 2}, MakeHex(0, 0)},  {{8, 2}, MakeHex(0, 1)},  {{3, 7}, MakeHex(1, 0)},
        {{11, 7}, MakeHex(1, 0)}, {{12, 7}, MakeHex(1, 1)}, {{40, 13}, MakeHex(2, 5)},
    };
    for (const auto& k : cases)
        EXPECT_EQ(view->ClientPointToHex(k.p.x, k.p.y), k.hex) << k.p.x << "," << k.p.y;
}

TEST_F(MouseTest, ThePointerIsTrackedOnlyWhileTheMapIsShown)
{
    // A sentinel that OnMouseMove must leave unchanged while the map is hidden.
    view->m_nCursorHex = 123;
    view->m_dwDispOption &= ~kDispMapShown;
    view->OnMouseMove({50, 50});
    EXPECT_EQ(view->m_nCursorHex, 123);
    // A hidden map also sends nothing to the strip.
    EXPECT_TRUE(strip.calls.empty());

    ShowMap(560, 420, {0, 0});
    // The new layout left the strip without a hex.
    ASSERT_FALSE(strip.calls.empty());
    EXPECT_EQ(strip.calls.back().hex, -1);
    // Cleared so that only the call made by the move is counted.
    strip.calls.clear();
    // The expected hex comes from the same mapping that OnMouseMove uses.
    const HEXINDEX hex = view->ClientPointToHex(50, 50);
    view->OnMouseMove({50, 50});
    EXPECT_EQ(view->m_nCursorHex, hex);
    ASSERT_EQ(strip.calls.size(), 1u);
    EXPECT_EQ(strip.calls[0].hex, hex);
    // With no unit selected, the strip gets a null unit and findUnit set.
    EXPECT_EQ(strip.calls[0].unit, nullptr);
    EXPECT_TRUE(strip.calls[0].findUnit);
    // The same hex again shows nothing new.
    view->OnMouseMove({51, 51});
    EXPECT_EQ(strip.calls.size(), 1u);
}

TEST_F(MouseTest, WhileAMoveIsPendingTheStripShowsTheUnitAtItsDestination)
{
    ShowMap(560, 420, {0, 0});
    view->m_pSelUnit = own;
    view->m_nTargetHex = MakeHex(50, 52);
    // Turns a hex into the window point at its cell's middle, using the same offsets as
    // AClientPointFindsTheHexDrawnThere.
    auto pointAt = [&](HEXINDEX hex) {
        const PointI c = ExpectedCell(hex);
        return PointI{c.x - 56 + 28, c.y - 42 + 30};
    };
    view->m_rcMapHexes = {44, 44, 60, 60};
    ShowMap(560, 420, {0, 0}, {44, 44, 60, 60});
    // At the pending destination, the selected unit itself is passed to the strip. At the unit's
    // own hex, the strip gets no unit and findUnit is off. Anywhere else, the ordinary null unit
    // with findUnit set is passed.
    const struct {
        const char* name;
        HEXINDEX hex;
        bool sel;
        bool find;
    } cases[] = {
        {"destination", MakeHex(50, 52), true, true},
        {"own hex", kOwnHex, false, false},
        {"elsewhere", MakeHex(47, 47), false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        strip.calls.clear();
        // Resetting to -1 makes every case a new hex, so each move yields exactly one strip call.
        view->m_nCursorHex = -1;
        const PointI p = pointAt(k.hex);
        // Confirms that pointAt really lands on the case's hex inside the shown rectangle before
        // the strip result is trusted.
        ASSERT_EQ(view->ClientPointToHex(p.x, p.y), k.hex);
        view->OnMouseMove(p);
        ASSERT_EQ(strip.calls.size(), 1u);
        EXPECT_EQ(strip.calls[0].unit, k.sel ? own : nullptr);
        EXPECT_EQ(strip.calls[0].findUnit, k.find);
    }
}

TEST_F(MouseTest, AClickWhenTheGameIsOverReturnsToTheTitleInEveryMode)
{
    doc->m_GameData.nFlowState = PHASE_GAMEOVER;
    // Covers every mode from kModeNone to kModeBombing inclusive. Each click must reach
    // RunMenuProgram with the arguments 6 and 0.
    for (int mode = kModeNone; mode <= kModeBombing; ++mode) {
        SCOPED_TRACE(mode);
        // Forgetting the recorded arguments stops a call left from the previous mode from
        // satisfying the checks.
        seam.ForgetArguments(DocSeam::RunMenuProgram);
        view->m_nCmdMode = mode;
        view->OnLButtonDown({10, 10});
        EXPECT_EQ(seam.LastFirst(DocSeam::RunMenuProgram), 6);
        EXPECT_EQ(seam.LastSecond(DocSeam::RunMenuProgram), 0);
    }
}

TEST_F(MouseTest, TheClickThatEndsTheInformationScreen)
{
    // Single play always shows the map and advances nFlowState to m_nNextFlowState. In multi-play
    // this happens only after the stored password is typed. A wrong answer, or an empty answer
    // queue, leaves the screen hidden in PHASE_WAITCLICK.
    const struct {
        const char* name;
        bool multiPlay;
        std::vector<ScriptedDialogService::PasswordAnswer> answers;
        bool shown;
    } cases[] = {
        {"single player", false, {}, true},
        {"multi-play, right password", true, {{kAnswerOk, "secret"}}, true},
        {"multi-play, wrong password", true, {{kAnswerOk, "guess"}}, false},
        {"multi-play, nobody to ask", true, {}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.Clear();
        for (const auto& a : k.answers) dialogs.QueuePassword(a.answer, a.text);
        COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
        // Seven bytes copy the terminator together with the six letters.
        std::copy_n("secret", 7, c.szPassword);
        // Turn 3 is past turn 1, so the answer is compared with the stored password rather than
        // registered, as TheMultiPlayPassword shows.
        doc->m_GameData.nTurn = 3;
        doc->m_dwGameOption = k.multiPlay ? kOptMultiPlay : 0;
        doc->m_GameData.nFlowState = PHASE_WAITCLICK;
        doc->m_nNextFlowState = PHASE_COUNTRYSTART;
        // The map is hidden again in each case because the previous case may have shown it.
        view->m_dwDispOption &= ~kDispMapShown;
        view->m_nCmdMode = kModeChooseUnit;
        view->OnLButtonDown({10, 10});
        EXPECT_EQ((view->m_dwDispOption & kDispMapShown) != 0, k.shown);
        EXPECT_EQ(doc->m_GameData.nFlowState, k.shown ? PHASE_COUNTRYSTART : PHASE_WAITCLICK);
    }
}

TEST_F(MouseTest, AClickOnTheInformationScreenOfAnotherPhaseSelectsOnlyAtAKnownHex)
{
    doc->m_GameData.nFlowState = PHASE_HUMAN;
    view->m_dwDispOption &= ~kDispMapShown;
    view->m_nCursorHex = -1;
    view->OnLButtonDown({10, 10});
    EXPECT_EQ(view->m_pSelUnit, nullptr);
    // The click point stays (10, 10). Whether a unit is selected depends on m_nCursorHex, not on
    // the point passed.
    view->m_nCursorHex = kOwnHex;
    view->OnLButtonDown({10, 10});
    EXPECT_EQ(view->m_pSelUnit, own);
}

TEST_F(MouseTest, TheRightButtonByCommandMode)
{
    // The exact text of the one box expected when mode 1 has a selection but no command unit.
    const std::string oddState =
        "直前に何を行った(やった)のか報告してくれー\nこの現象は本来あり得ない\nこの後多分、暴走するっス";
    struct Case {
        const char* name;
        int mode;
        int phase;
        uint32_t state;
        bool cmdUnit, selUnit;
        bool cancelled;  // the order steps back (mode 1, no selection)
        bool menu;
        std::vector<int> commands;
        std::vector<std::string> boxes;
    };
    // Modes 0 and 6 do nothing, and neither does mode 1 at the end of a phase or with m_dwState of
    // 0. With a command unit and the main command bar, mode 1 steps back and also sends 32820.
    // Without a command unit it opens the menu. Mode 5 sends 32822, plus 32835 when the load bar
    // is open. Modes 4, 7, 8, 10 and 12 step back.
    const Case cases[] = {
        {"mode 0", kModeNone, PHASE_HUMAN, kViewHumanPhase, false, true, false, false, {}, {}},
        {"mode 6", kModeMoveDone, PHASE_HUMAN, kViewHumanPhase, true, true, false, false, {}, {}},
        {"mode 1 at the end of the phase",
         kModeChooseUnit,
         PHASE_ENDPHASE,
         kViewHumanPhase,
         true,
         true,
         false,
         false,
         {},
         {}},
        {"mode 1 with a command unit",
         kModeChooseUnit,
         PHASE_HUMAN,
         kViewHumanPhase | kViewMainCommandBar,
         true,
         true,
         true,
         false,
         {32820},
         {}},
        {"mode 1, nothing selected",
         kModeChooseUnit,
         PHASE_HUMAN,
         kViewHumanPhase,
         false,
         false,
         false,
         true,
         {},
         {}},
        {"mode 1, selected without a command unit",
         kModeChooseUnit,
         PHASE_HUMAN,
         kViewHumanPhase,
         false,
         true,
         false,
         true,
         {},
         {oddState}},
        {"mode 1 outside the human input",
         kModeChooseUnit,
         PHASE_HUMAN,
         0,
         false,
         false,
         false,
         false,
         {},
         {}},
        {"mode 5",
         kModeMovePending,
         PHASE_HUMAN,
         kViewHumanPhase | kViewMoveBar | kViewLoadBar,
         false,
         true,
         false,
         false,
         {32822, 32835},
         {}},
        {"mode 5, only the move bar open",
         kModeMovePending,
         PHASE_HUMAN,
         kViewHumanPhase | kViewMoveBar,
         false,
         true,
         false,
         false,
         {32822},
         {}},
        {"mode 4", kModeMoveTarget, PHASE_HUMAN, kViewHumanPhase, false, true, true, false, {}, {}},
        {"mode 7", kModeMerge, PHASE_HUMAN, kViewHumanPhase, false, true, true, false, {}, {}},
        {"mode 8", kModeAttack, PHASE_HUMAN, kViewHumanPhase, false, true, true, false, {}, {}},
        {"mode 10", kModeMarch, PHASE_HUMAN, kViewHumanPhase, false, true, true, false, {}, {}},
        {"mode 12", kModeBombing, PHASE_HUMAN, kViewHumanPhase, false, true, true, false, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.Clear();
        frame->commands.clear();
        frame->menus.clear();
        view->m_nCmdMode = k.mode;
        view->m_dwState = k.state;
        // m_nTargetHex is reset in each case so a pending destination cannot carry over into the
        // next mode.
        view->m_nTargetHex = -1;
        view->m_pCmdUnit = k.cmdUnit ? own : nullptr;
        view->m_pSelUnit = k.selUnit ? own : nullptr;
        doc->m_GameData.nFlowState = k.phase;
        // (20, 30) is only the point where a menu would open, checked below.
        view->CancelOrContextMenu(20, 30);
        // Stepping back means mode 1 with no selection. Otherwise both the mode and the selection
        // are left as they were.
        if (k.cancelled) {
            EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);
            EXPECT_EQ(view->m_pSelUnit, nullptr);
        } else {
            EXPECT_EQ(view->m_nCmdMode, k.mode);
            EXPECT_EQ(view->m_pSelUnit, k.selUnit ? own : nullptr);
        }
        EXPECT_EQ(frame->commands, k.commands);
        ASSERT_EQ(frame->menus.size(), k.menu ? 1u : 0u);
        if (k.menu) {
            EXPECT_EQ(frame->menus[0].at, (PointI{20, 30}));
        }
        std::vector<std::string> boxes;
        for (const auto& b : dialogs.Boxes()) boxes.push_back(b.text);
        EXPECT_EQ(boxes, k.boxes);
    }
}

TEST_F(MouseTest, TheContextMenuGreysWhatCannotBeDoneUnlessErrorsAreExplained)
{
    view->m_nCmdMode = kModeChooseUnit;
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    // 32825 and 32826 are always greyed, 32795 is added when no unit is idle, and 32788 is added
    // when kViewBusy is set. The country flag 0x04000000 removes all greying.
    const struct {
        const char* name;
        uint32_t state;
        int phase;
        bool idleUnit;
        uint32_t countryFlags;
        std::vector<int> greyed;
    } cases[] = {
        // The fixture's country can neither produce nor deploy.
        {"an idle unit, the phase may end", kViewHumanPhase, PHASE_HUMAN, true, 0, {32825, 32826}},
        {"no idle unit", kViewHumanPhase, PHASE_HUMAN, false, 0, {32795, 32825, 32826}},
        {"busy: the phase may not end",
         kViewHumanPhase | kViewBusy,
         PHASE_HUMAN,
         true,
         0,
         {32825, 32826, 32788}},
        {"errors explained: nothing greyed",
         kViewHumanPhase | kViewBusy,
         PHASE_HUMAN,
         false,
         0x04000000u,
         {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        frame->menus.clear();
        view->m_dwState = k.state;
        doc->m_GameData.nFlowState = k.phase;
        // The flags are rebuilt from kCountryPresent in each case, so the previous case's extra
        // bit cannot leak in.
        c.dwFlag = kCountryPresent | k.countryFlags;
        // Setting kUnitActed on own makes the fixture count no unit as idle.
        own->dwFlag = k.idleUnit ? (own->dwFlag & ~kUnitActed) : (own->dwFlag | kUnitActed);
        view->CancelOrContextMenu(1, 2);
        ASSERT_EQ(frame->menus.size(), 1u);
        // Vectors are compared, so the order of the greyed IDs matters as well as their set.
        EXPECT_EQ(frame->menus[0].greyed, k.greyed);
    }
}

TEST_F(MouseTest, NothingOnTheRightButtonDuringAFullAutoRun)
{
    doc->m_dwGameOption = kOptFullAutoRunning;
    view->m_nCmdMode = kModeAttack;
    view->m_pSelUnit = own;
    view->m_dwState = kViewHumanPhase;
    // kOptFullAutoRunning alone stops the steps back that mode 8 would otherwise take.
    view->CancelOrContextMenu(0, 0);
    EXPECT_EQ(view->m_nCmdMode, kModeAttack);
    EXPECT_EQ(view->m_pSelUnit, own);
}

TEST_F(MouseTest, ADoubleClick)
{
    ShowMap(560, 420, {0, 0}, {40, 40, 60, 60});
    COUNTRYSTRUCT& viewer = doc->m_GameData.Country[0];
    struct Case {
        const char* name;
        HEXINDEX hex;
        int mode;
        uint32_t state;
        uint32_t cellBits;
        uint32_t viewerFlags;
        uint32_t enemyFlags;
        bool seen;
        std::vector<int> sounds;
        int boxes;
        std::vector<int> commands;
    };
    // Nothing happens on an empty hex, while busy, in mode 5, on a cell with 0x00100000, or for a
    // computer-run viewer. Under kCountryFog, an enemy carrying 0x2000 or 0x10000 is also passed
    // over. Otherwise an unseen type plays 43, plus one box under kCountryConfirmWindow, and a
    // seen type there plays 35. In mode 4, 32820 is sent.
    const Case cases[] = {
        {"an empty hex", MakeHex(45, 45), kModeChooseUnit, 0, 0, 0, 0, true, {}, 0, {}},
        {"busy", kEnemyHex, kModeChooseUnit, kViewBusy, 0, 0, 0, false, {}, 0, {}},
        {"mode 5", kEnemyHex, kModeMovePending, 0, 0, 0, 0, false, {}, 0, {}},
        {"fogged hex", kEnemyHex, kModeChooseUnit, 0, 0x00100000u, 0, 0, false, {}, 0, {}},
        {"hidden from the viewer", kEnemyHex, kModeChooseUnit, 0, 0, kCountryFog, 0x2000u, false, {}, 0, {}},
        {"a contact of the viewer",
         kEnemyHex,
         kModeChooseUnit,
         0,
         0,
         kCountryFog,
         0x10000u,
         false,
         {},
         0,
         {}},
        {"hidden, but no fog of war", kEnemyHex, kModeChooseUnit, 0, 0, 0, 0x2000u, false, {43}, 0, {}},
        {"computer-run viewer", kEnemyHex, kModeChooseUnit, 0, 0, kCountryCpu, 0, false, {}, 0, {}},
        {"unseen type", kEnemyHex, kModeChooseUnit, 0, 0, 0, 0, false, {43}, 0, {}},
        {"unseen type, told", kEnemyHex, kModeChooseUnit, 0, 0, kCountryConfirmWindow, 0, false, {43}, 1, {}},
        {"seen type: its performance window", kEnemyHex, kModeChooseUnit, 0, 0, kCountryConfirmWindow, 0, true, {35}, 0, {}},
        {"choosing a destination", kEnemyHex, kModeMoveTarget, 0, 0, 0, 0, false, {}, 0, {32820}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.Clear();
        frame->commands.clear();
        sounds->effects.clear();
        view->m_nCursorHex = k.hex;
        view->m_nCmdMode = k.mode;
        view->m_dwState = k.state;
        // A selected unit is needed only when choosing a destination, and it must be cleared for
        // the other cases.
        view->m_pSelUnit = k.mode == kModeMoveTarget ? own : nullptr;
        view->m_pCmdUnit = nullptr;
        doc->m_dwHexCell[kEnemyHex] = kPlain | k.cellBits;
        viewer.dwFlag = kCountryPresent | k.viewerFlags;
        // Both bits the cases use, 0x2000 and 0x10000, are cleared first, so only the case's own
        // enemyFlags apply.
        enemy->dwFlag = (enemy->dwFlag & ~0x12000u) | k.enemyFlags;
        // kAvailSeen marks the enemy's arms as seen; zero leaves them unseen.
        viewer.dwArmsAvail[enemy->nArms] = k.seen ? kAvailSeen : 0;
        // The point is ignored here: the hex comes from m_nCursorHex, set above.
        view->OnLButtonDblClk({0, 0});
        EXPECT_EQ(sounds->effects, k.sounds);
        EXPECT_EQ(dialogs.Boxes().size(), static_cast<size_t>(k.boxes));
        if (k.boxes) {
            EXPECT_EQ(dialogs.Boxes()[0].text, "未確認兵器です");
        }
        EXPECT_EQ(frame->commands, k.commands);
    }
}

TEST_F(MouseTest, TheMultiPlayPassword)
{
    using A = ScriptedDialogService::PasswordAnswer;
    const std::string tooShort = "パスワードは最低３文字入力してください";
    const std::string wrong = "パスワードが違います！";
    const std::string ask =
        "マルチプレイはパスワードが必要です。\n最初にパスワードを半角７文字以内で入力してください。";
    struct Case {
        const char* name;
        int turn;
        std::vector<A> answers;
        int result;
        std::string stored;  // szPassword afterwards
        std::vector<std::string> boxes;
    };
    // The registration message is built around the stored password, here the seven letters of the
    // first case.
    const std::string registered = [](const char* p) {
        return std::string("パスワードは ") + p +
               " で登録されました。今後、ゲーム開始時にこのパスワードを入力してください。\n"
               "パスワードが一致しないとゲームができなくなるので忘れないようにしてください";
    }("abcdefg");
    // On turn 1, "ab" is too short, a Cancel is answered with the same box, and "abcdefgXYZ" is
    // cut to its first seven bytes. With no answers left, the function returns 0 and "old" stays.
    // On later turns the answer must match "old" exactly, case included.
    const Case cases[] = {
        {"turn 1 registers", 1, {{kAnswerOk, "abcdefg"}}, 1, "abcdefg", {ask, registered}},
        {"turn 1: two letters, then cancel, then good",
         1,
         {{kAnswerOk, "ab"}, {kAnswerCancel, "ignored"}, {kAnswerOk, "abcdefgXYZ"}},
         1,
         "abcdefg",
         {ask, tooShort, tooShort, registered}},
        {"turn 1: nobody to ask", 1, {}, 0, "old", {ask}},
        {"later turn, right", 4, {{kAnswerOk, "old"}}, 1, "old", {}},
        {"later turn, wrong case", 4, {{kAnswerOk, "OLD"}}, 0, "old", {wrong}},
        {"later turn, cancelled until nobody asks", 4, {{kAnswerCancel, ""}}, 0, "old", {tooShort}},
    };
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.Clear();
        // The whole field is zeroed first, because only three bytes are copied with no terminator,
        // and the zeroed rest ends the string.
        std::fill(std::begin(c.szPassword), std::end(c.szPassword), '\0');
        std::copy_n("old", 3, c.szPassword);
        for (const A& a : k.answers) dialogs.QueuePassword(a.answer, a.text);
        EXPECT_EQ(view->CheckSidePassword(c, k.turn), k.result);
        // FieldText reads the fixed-size field as text.
        EXPECT_EQ(std::string(FieldText(c.szPassword)), k.stored);
        std::vector<std::string> boxes;
        for (const auto& b : dialogs.Boxes()) boxes.push_back(b.text);
        EXPECT_EQ(boxes, k.boxes);
    }
}

TEST_F(MouseTest, AFullWidthPasswordIsCutAtACharacterBoundary)
{
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    // Four two-byte characters are 8 bytes: three fit.
    dialogs.QueuePassword(kAnswerOk, "あいうえ");
    // On turn 1, the answer is registered rather than compared.
    ASSERT_EQ(view->CheckSidePassword(c, 1), 1);
    EXPECT_EQ(std::string(FieldText(c.szPassword)), "あいう");
    // Seven bytes of one byte and three two-byte characters: "ab" and two.
    dialogs.QueuePassword(kAnswerOk, "abあいう");
    ASSERT_EQ(view->CheckSidePassword(c, 1), 1);
    // "ab" plus two two-byte characters is 6 bytes. A third would make 8, past the seven bytes
    // that also cut "abcdefgXYZ" to "abcdefg".
    EXPECT_EQ(std::string(FieldText(c.szPassword)), "abあい");
}

TEST_F(MouseTest, ACloseRequestEndsThePasswordQuestion)
{
    COUNTRYSTRUCT& c = doc->m_GameData.Country[0];
    dialogs.QueuePassword(kAnswerCancel);
    dialogs.QueuePassword(kAnswerOk, "whatever");
    // The flag is set before the call. Otherwise the queued Cancel and Ok would be used up, and
    // turn 2 would compare "whatever" with the stored password.
    view->m_dwState |= kViewCloseRequested;
    EXPECT_EQ(view->CheckSidePassword(c, 2), 0);
    // No dialog was opened at all, not even the first prompt.
    EXPECT_TRUE(dialogs.AskedDialogs().empty());
}

TEST_F(MouseTest, TheWindowsRectangleIsStoredWithItsWidthAndHeight)
{
    platform::MemorySettingsStore settings;
    view->SetSettings(&settings);
    // The rectangle is treated as inclusive: 649-10+1 = 640 and 499-20+1 = 480 are the stored
    // width and height.
    EXPECT_TRUE(view->SaveWindowRect("GameWindow", {10, 20, 649, 499}));
    EXPECT_EQ(settings.ReadString("Settings", "GameWindow"), "10 20 640 480");
    view->SetSettings(nullptr);
    // Without a settings store, nothing is written and false is returned.
    EXPECT_FALSE(view->SaveWindowRect("GameWindow", {10, 20, 649, 499}));
}

TEST_F(MouseTest, TheUnitOnAHex)
{
    // -1 and kHexCount are just outside the valid range and give null rather than indexing the
    // cell table.
    EXPECT_EQ(view->GetUnitOnHex(-1), nullptr);
    EXPECT_EQ(view->GetUnitOnHex(kHexCount), nullptr);
    EXPECT_EQ(view->GetUnitOnHex(MakeHex(45, 45)), nullptr);
    EXPECT_EQ(view->GetUnitOnHex(kEnemyHex), enemy);
}

TEST_F(MouseTest, TheInformationScreenShowsTheTurnsText)
{
    ShowMap(560, 420, {0, 0});
    std::copy_n("Alpha", 6, doc->m_GameData.Country[0].szName);
    // This value lacks kDispMapShown, so the map is hidden and the information banner is built.
    doc->NotifyView(kNotifyViewOptions, 0x00040000);
    EXPECT_EQ(view->m_dwDispOption & kDispMapShown, 0u);
    // The banner must equal FormatTurnInfoText for the current country, whose name appears in it.
    EXPECT_EQ(view->m_szBanner, FormatTurnInfoText(doc->m_GameData, doc->m_pCurCountry));
    EXPECT_NE(view->m_szBanner.find("Alpha"), std::string::npos);
    // Hiding the map also sends the strip a call with no hex.
    ASSERT_FALSE(strip.calls.empty());
    EXPECT_EQ(strip.calls.back().hex, -1);

    // With bit 31 the map comes back.
    doc->NotifyView(kNotifyViewOptions, static_cast<int>(kDispMapShown | 0x00040000));
    EXPECT_TRUE(view->m_dwDispOption & kDispMapShown);
}

TEST_F(MouseTest, TheCaptionNamesTheScenario)
{
    view->UpdateWindowTitle();
    EXPECT_EQ(frame->caption, "Velmorath");
    // Nine bytes copy the terminator too. With a scenario name, the caption becomes the base text,
    // two spaces and the name in brackets.
    std::copy_n("Ardennes", 9, doc->m_GameData.Head.szName);
    view->UpdateWindowTitle();
    EXPECT_EQ(frame->caption, "Velmorath  [ Ardennes ]");
}

TEST_F(MouseTest, TheFastHqMapOfAComputerPhaseSkipsTheStripAndTheRedraw)
{
    // A separate recording strip keeps the fixture's strip calls out of the count.
    RecordingStrip quiet;
    view->SetStatusStrip(&quiet);
    view->m_dwDispOption |= kDispHqMap | kDispHqMapFast;
    doc->m_GameData.Country[0].dwFlag |= kCountryCpu;
    view->RefreshStatusStrip(5, true, nullptr, true);
    view->SetStatusHex(5, true);
    EXPECT_TRUE(quiet.calls.empty());
    // Nothing is recorded, but the blink word is set to 0x80000000.
    EXPECT_EQ(quiet.m_dwBlink, 0x80000000u);
    view->SetStatusHex(-1, false);
    // Clearing the hex makes exactly one call and resets the blink word to 0.
    ASSERT_EQ(quiet.calls.size(), 1u) << "no hex is shown even then";
    EXPECT_EQ(quiet.m_dwBlink, 0u);
    // A human country's HQ map shows everything.
    doc->m_GameData.Country[0].dwFlag &= ~kCountryCpu;
    view->RefreshStatusStrip(5, true, own, false);
    EXPECT_EQ(quiet.calls.size(), 2u);
    // The fixture's strip is put back so the view does not keep a pointer to quiet, which goes out
    // of scope at the end of the test.
    view->SetStatusStrip(&strip);
}

}  // namespace
}  // namespace viewtest
