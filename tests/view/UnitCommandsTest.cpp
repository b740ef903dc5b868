// The unit orders through the command router, as the menu, the toolbar, the
// command bars and the keys reach them: when each is enabled and marked, what
// it asks and what it does; the full-automatic pass, the march dialog and the
// clicks that complete the orders on the map.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <memory>
#include <vector>

#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/Construction.h"
#include "battle/engine/OrderBackends.h"
#include "battle/view/BattleMenu.h"
#include "battle/view/MainFrameLogic.h"
#include "platform/core/Format.h"
#include "view/OrderFixture.h"

namespace viewtest {
namespace {

constexpr uint32_t kCountryErrorMessages = 0x04000000u;
constexpr uint32_t kOrderMarchSet = 0x40000000u;

using Kind = ScriptedDialogService::DialogKind;

// A hub that writes down the windows it was asked for.
class RecordingHub : public ViewToolHub {
public:
    bool CreateToolWindow(ToolWindow which) override
    {
        created.push_back(which);
        return true;
    }
    void DestroyToolWindow(ToolWindow which) override { destroyed.push_back(which); }
    bool OpenProductionWindow() override
    {
        ++production;
        return true;
    }
    std::vector<ToolWindow> created, destroyed;
    int production = 0;
};

class UnitCommandsTest : public OrderTest {
protected:
    void SetUp() override
    {
        OrderTest::SetUp();
        view->SetToolHub(&hub);
        view->m_dwState = kViewHumanPhase;
        view->m_dwDispOption |= kDispMapShown;
        doc->m_GameData.nFlowState = PHASE_HUMAN;
        dialogs.Clear();
    }
    void TearDown() override
    {
        view->SetToolHub(nullptr);
        OrderTest::TearDown();
    }
    COUNTRYSTRUCT& Own() { return doc->m_GameData.Country[0]; }
    CommandState State(int id) { return view->Commands().State(id); }
    bool Run(int id) { return view->Commands().Run(id); }

    RecordingHub hub;
};

TEST_F(UnitCommandsTest, AUnitOrderIsEnabledByHumanInputItsUnitAndItsTestOrTheExplainingCountry)
{
    // A tank cannot dive (its test says 144); it can be disposed of.
    const struct {
        const char* name;
        int id;
        uint32_t state;
        bool commandUnit, selected;
        uint32_t country;
        bool enabled;
    } cases[] = {
        {"dive refused by its test", kCmdDive, kViewHumanPhase, true, false, 0, false},
        {"dive refused but explained", kCmdDive, kViewHumanPhase, true, false, kCountryErrorMessages, true},
        {"dive outside the human phase", kCmdDive, 0, true, false, kCountryErrorMessages, false},
        {"dive without a unit", kCmdDive, kViewHumanPhase, false, false, kCountryErrorMessages, false},
        {"dispose with the command unit", kCmdDispose, kViewHumanPhase, true, false, 0, true},
        {"dispose with only a selected unit", kCmdDispose, kViewHumanPhase, false, true, 0, false},
        {"performance of the selected unit", kCmdPerformance, kViewHumanPhase, false, true, 0, true},
        {"end action needs the command bars' unit", kCmdEndAction, kViewHumanPhase, false, true, 0, false},
        {"end action with it", kCmdEndAction, kViewHumanPhase, true, false, 0, true},
        {"move end without a pending move", kCmdMoveEnd, kViewHumanPhase, false, true, 0, false},
        {"force table for a human country", kCmdForceTable, 0, false, false, 0, true},
        {"force table for a computer country", kCmdForceTable, 0, false, false, kCountryCpu, false},
        {"weapon table outside a campaign", kCmdWeaponTable, 0, false, false, 0, false},
        {"music settings with the music off", kCmdMusicSettings, kViewHumanPhase, false, false, 0, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        view->m_dwState = k.state;
        view->m_nCmdMode = kModeChooseUnit;
        view->m_pCmdUnit = k.commandUnit ? own : nullptr;
        view->m_pSelUnit = k.selected ? own : nullptr;
        Own().dwFlag = kCountryPresent | k.country;
        EXPECT_EQ(State(k.id).enabled, k.enabled);
    }
}

TEST_F(UnitCommandsTest, EveryCommandAPlayerCanReachHasAHandlerAndTheUnitOrdersWaitForHumanInput)
{
    view->Commands().AddDocumentCommands(*doc);
    // What a player reaches: the menu bar, the toolbar, the five bars, the
    // keys and the map's context menu.
    std::set<int> reached;
    for (int id : MenuCommandIds(BattleMenuBar())) reached.insert(id);
    for (int id : MenuCommandIds(MapContextMenu())) reached.insert(id);
    for (const BarButton& b : ToolbarButtons())
        if (b.id != 0) reached.insert(b.id);
    for (const MenuAccelerator& a : BattleAccelerators()) reached.insert(a.id);
    std::set<int> barButtons;
    for (const CommandBarSpec& bar : CommandBars())
        for (const BarButton& b : bar.buttons) barButtons.insert(b.id);
    reached.insert(barButtons.begin(), barButtons.end());
    // The frame's own commands are routed by the frame itself.
    std::set<int> frameOwn = {kCmdSoundTest, kCmdHelpFinder, kCmdGameExit, kCmdAppAbout};
    for (const CommandBarSpec& bar : CommandBars()) {
        frameOwn.insert(bar.toggleCommand);
        if (bar.catchCommand != 0) frameOwn.insert(bar.catchCommand);
    }
    for (int id : reached) {
        if (frameOwn.count(id) != 0) continue;
        EXPECT_TRUE(view->Commands().Has(id)) << "no handler for " << id;
    }
    // Every button of a command bar is a unit order or the deployment
    // window: with a unit at hand none runs outside human input.
    view->m_pCmdUnit = own;
    view->m_pSelUnit = own;
    Own().dwFlag |= kCountryErrorMessages;
    view->m_dwState = 0;
    for (int id : barButtons) {
        if (id == kCmdDeploy) continue;
        EXPECT_FALSE(State(id).enabled) << id;
        EXPECT_FALSE(Run(id)) << id;
    }
    EXPECT_TRUE(dialogs.Boxes().empty());
}

// Every unit order of the command table under the rules they share: no
// human input or no unit of the kind it needs, and it is greyed; the
// fixture's tank, whose test refuses some orders, greys those unless the
// country wants refusals explained, and then choosing one shows the test's
// message; an order the tank may give asks its question (always, or only
// with the confirmation option), and a No leaves the game as it was.
TEST_F(UnitCommandsTest, EveryUnitOrderRowFollowsTheCommonRules)
{
    enum class Unit { Any, Command, Selected, Addressed };
    const struct {
        const char* name;
        int id;
        Unit needs;
        int code;              // the tank's test at its own hex; 0 passes
        const char* question;  // asked when the order may be given
        bool always;           // asked without the confirmation option
    } rows[] = {
        {"召還", kCmdRecall, Unit::Any, 152, nullptr, false},
        {"潜航", kCmdDive, Unit::Any, 144, "潜航しますか", false},
        {"浮上", kCmdSurface, Unit::Any, 149, "浮上しますか", false},
        {"処分", kCmdDispose, Unit::Command, 0, "処分してもよろしいですか？", true},
        {"改良", 32815, Unit::Any, 71, nullptr, false},
        {"補給", kCmdSupply, Unit::Command, 51, "補給しますか", false},
        {"進化", 32814, Unit::Any, 33, nullptr, false},
        {"武装", 32829, Unit::Any, 75, nullptr, false},
        {"投棄", 32804, Unit::Any, 91, "投棄しますか", false},
        {"合流", kCmdMerge, Unit::Any, 96, nullptr, false},
        {"搭載", 32818, Unit::Addressed, 0, nullptr, false},
        {"占領", kCmdOccupy, Unit::Any, 99, "占領しますか", false},
        {"攻撃", kCmdAttack, Unit::Any, 105, nullptr, false},
        {"爆撃", 32807, Unit::Any, 110, "爆撃しますか", false},
        {"降車", 32808, Unit::Any, 121, nullptr, false},
        {"行軍", kCmdMarch, Unit::Any, 0, nullptr, false},
        {"移動", kCmdMove, Unit::Command, 0, nullptr, false},
        {"工事", 32806, Unit::Any, 129, nullptr, false},
        {"路線設置", 32836, Unit::Selected, 129, nullptr, false},
        {"路線撤去", 32837, Unit::Selected, 129, nullptr, false},
        {"地形修復", 32838, Unit::Selected, 129, nullptr, false},
        {"耐久増加", 32839, Unit::Selected, 129, nullptr, false},
        {"要塞設置", 32840, Unit::Selected, 129, nullptr, false},
        {"要塞撤去", 32841, Unit::Selected, 129, nullptr, false},
        {"空港設置", 32931, Unit::Selected, 129, nullptr, false},
        {"空港撤去", 32932, Unit::Selected, 129, nullptr, false},
        {"行動終了", kCmdEndAction, Unit::Command, 0, "行動を終了してもよろしいですか？", true},
    };
    own->nMove = 6;
    (void)doc->RefreshUnitHexCell(*own);
    auto ready = [&](Unit needs) {
        view->m_dwState = kViewHumanPhase;
        view->m_nCmdMode = kModeChooseUnit;
        view->m_nTargetHex = -1;
        view->m_pCmdUnit = needs == Unit::Selected ? nullptr : own;
        view->m_pSelUnit = needs == Unit::Selected ? own : nullptr;
        Own().dwFlag = kCountryPresent;
        dialogs.Clear();
    };
    for (const auto& k : rows) {
        SCOPED_TRACE(k.name);
        ready(k.needs);
        Own().dwFlag |= kCountryErrorMessages;
        view->m_dwState = 0;
        EXPECT_FALSE(State(k.id).enabled) << "outside human input";
        EXPECT_FALSE(Run(k.id));
        ready(k.needs);
        Own().dwFlag |= kCountryErrorMessages;
        if (k.needs == Unit::Selected) {
            view->m_pSelUnit = nullptr;
            view->m_pCmdUnit = own;
        } else if (k.needs == Unit::Command) {
            view->m_pCmdUnit = nullptr;
            view->m_pSelUnit = own;
        } else {
            view->m_pCmdUnit = nullptr;
        }
        EXPECT_FALSE(State(k.id).enabled) << "without the unit it needs";

        ready(k.needs);
        std::vector<uint8_t> game;
        auto keep = [&] {
            game.assign(reinterpret_cast<const uint8_t*>(&doc->m_GameData),
                        reinterpret_cast<const uint8_t*>(&doc->m_GameData + 1));
        };
        auto unchanged = [&] { return std::memcmp(game.data(), &doc->m_GameData, game.size()) == 0; };
        if (k.code != 0) {
            EXPECT_FALSE(State(k.id).enabled) << "refused by its test";
            Own().dwFlag |= kCountryErrorMessages;
            keep();
            ASSERT_TRUE(State(k.id).enabled) << "kept for its message";
            ASSERT_TRUE(Run(k.id));
            ASSERT_EQ(dialogs.Boxes().size(), 1u);
            EXPECT_EQ(dialogs.Boxes()[0].text, ErrorText(k.code));
            EXPECT_TRUE(unchanged());
            EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);
            continue;
        }
        ASSERT_TRUE(State(k.id).enabled);
        if (k.question == nullptr) continue;
        ASSERT_TRUE(k.always) << "an order the tank may give with a question only on the option";
        keep();
        dialogs.QueueAnswer(kAnswerNo);
        ASSERT_TRUE(Run(k.id));
        ASSERT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_EQ(dialogs.Boxes()[0].text, k.question);
        EXPECT_TRUE(unchanged()) << "a No changes nothing";
    }
}

TEST_F(UnitCommandsTest, AFailingOrderKeptEnabledShowsItsTestsMessageAndChangesNothing)
{
    Own().dwFlag |= kCountryErrorMessages;
    view->m_pCmdUnit = own;
    const UNITSTRUCT before = *own;
    ASSERT_TRUE(Run(kCmdDive));
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, ErrorText(doc->CheckDive(*own)));
    EXPECT_EQ(std::memcmp(&before, own, sizeof before), 0);
    EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);
}

TEST_F(UnitCommandsTest, DisposeAndEndActionAlwaysAskAndANoChangesNothing)
{
    const struct {
        const char* name;
        int id;
        const char* question;
    } cases[] = {
        {"dispose", kCmdDispose, "処分してもよろしいですか？"},
        {"end action", kCmdEndAction, "行動を終了してもよろしいですか？"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        dialogs.Clear();
        view->m_nCmdMode = kModeChooseUnit;
        view->m_pCmdUnit = own;
        const UNITSTRUCT before = *own;
        dialogs.QueueAnswer(kAnswerNo);
        ASSERT_TRUE(Run(k.id));
        ASSERT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_EQ(dialogs.Boxes()[0].text, k.question) << "asked without the confirmation option";
        EXPECT_EQ(std::memcmp(&before, own, sizeof before), 0);
        EXPECT_EQ(frame->enabled, (std::vector<bool>{false, true})) << "the map and frame are off while asked";
        frame->enabled.clear();
    }
    dialogs.QueueAnswer(kAnswerYes);
    view->m_pCmdUnit = own;
    ASSERT_TRUE(Run(kCmdEndAction));
    EXPECT_NE(own->dwFlag & kUnitActed, 0u);
    EXPECT_EQ(view->m_pSelUnit, nullptr);
    own->dwFlag &= ~kUnitActed;
    dialogs.QueueAnswer(kAnswerYes);
    view->m_pCmdUnit = own;
    ASSERT_TRUE(Run(kCmdDispose));
    EXPECT_EQ(own->dwFlag & kUnitInUse, 0u);
    EXPECT_EQ(view->m_pSelUnit, nullptr);
}

TEST_F(UnitCommandsTest, DiveAsksOnlyWithTheConfirmationOption)
{
    // A submarine at sea.
    const HEXINDEX sea = MakeHex(52, 52);
    SetTerrain(sea, kSea);
    UNITSTRUCT* sub = Place(0, 5, sea, zrvtest::kFixtureSubmarine);
    doc->RefreshUnitHexCell(*sub);
    view->m_pCmdUnit = sub;
    ASSERT_EQ(doc->CheckDive(*sub), 0) << "the fixture submarine can dive";
    ASSERT_TRUE(Run(kCmdDive));
    EXPECT_TRUE(dialogs.Boxes().empty());
    EXPECT_NE(sub->dwFlag & kUnitInWater, 0u);
    // Up again, now with the question.
    Own().dwFlag |= kCountryConfirmWindow;
    view->m_pCmdUnit = sub;
    dialogs.QueueAnswer(kAnswerNo);
    ASSERT_TRUE(Run(kCmdSurface));
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, "浮上しますか");
    EXPECT_NE(sub->dwFlag & kUnitInWater, 0u) << "No: still under water";
}

TEST_F(UnitCommandsTest, FullAutoIsOfferedOnlyWithNothingSelectedNoRunAndSomethingToDo)
{
    EXPECT_FALSE(State(kCmdFullAuto).enabled) << "nothing on the four lists";
    // A march order with somewhere to go puts the tank on the march list.
    own->nMove = 6;
    own->dwOrder |= kOrderMarchSet;
    own->nMarchHex = MakeHex(50, 58);
    Own().dwFlag |= 0x00001000u;
    ASSERT_EQ(doc->ListAutoMoveUnits({}), 1);
    EXPECT_TRUE(State(kCmdFullAuto).enabled);
    const struct {
        const char* name;
        std::function<void()> set, undo;
    } cases[] = {
        {"a unit selected", [&] { view->m_pSelUnit = own; }, [&] { view->m_pSelUnit = nullptr; }},
        {"a unit addressed", [&] { view->m_pCmdUnit = own; }, [&] { view->m_pCmdUnit = nullptr; }},
        {"a pass under way", [&] { doc->m_dwGameOption |= kOptFullAutoRunning; },
         [&] { doc->m_dwGameOption &= ~kOptFullAutoRunning; }},
        {"not choosing a unit", [&] { view->m_nCmdMode = kModeMoveTarget; },
         [&] { view->m_nCmdMode = kModeChooseUnit; }},
        {"outside the human phase", [&] { view->m_dwState = 0; }, [&] { view->m_dwState = kViewHumanPhase; }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        k.set();
        EXPECT_FALSE(State(kCmdFullAuto).enabled);
        k.undo();
    }
}

TEST_F(UnitCommandsTest, ARefusedMarchMoveDoesNotStopThePassButACloseRequestDoes)
{
    own->nMove = 6;
    own->dwOrder |= kOrderMarchSet;
    own->nMarchHex = MakeHex(50, 58);
    Own().dwFlag |= 0x00001000u;
    // The program's stand-in executor refuses every move of the computer's kind.
    ASSERT_TRUE(Run(kCmdFullAuto));
    EXPECT_EQ(doc->m_dwGameOption & kOptFullAutoRunning, 0u) << "the pass went to its end";
    EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);
    EXPECT_EQ(view->m_pSelUnit, nullptr);
    EXPECT_NE(own->dwOrder & kOrderMarchSet, 0u) << "not arrived: the order stays";
    // Standing on its march hex, the unit loses the order.
    own->nMarchHex = kOwnHex;
    ASSERT_EQ(view->RunFullAutoPass(), 0);
    EXPECT_EQ(own->dwOrder & kOrderMarchSet, 0u);
    // A close request ends the pass before its reset.
    own->dwOrder |= kOrderMarchSet;
    own->nMarchHex = MakeHex(50, 58);
    view->m_dwState |= kViewCloseRequested;
    EXPECT_EQ(view->RunFullAutoPass(), -1);
    EXPECT_NE(doc->m_dwGameOption & kOptFullAutoRunning, 0u) << "no reset after a close request";
}

TEST_F(UnitCommandsTest, TheFourAutomaticListsAreCountryBitsWithTheirMarks)
{
    const std::pair<int, uint32_t> rows[] = {{kCmdAutoMove, 0x1000u},
                                             {kCmdAutoBuild, 0x2000u},
                                             {kCmdAutoOccupy, 0x4000u},
                                             {kCmdAutoSupply, 0x8000u}};
    for (const auto& [id, bit] : rows) {
        SCOPED_TRACE(id);
        Own().dwFlag = kCountryPresent;
        EXPECT_FALSE(State(id).checked);
        ASSERT_TRUE(Run(id));
        EXPECT_EQ(Own().dwFlag, kCountryPresent | bit);
        EXPECT_TRUE(State(id).checked);
        view->m_nCmdMode = kModeMoveTarget;
        EXPECT_FALSE(State(id).enabled) << "only while choosing a unit";
        view->m_nCmdMode = kModeChooseUnit;
    }
}

TEST_F(UnitCommandsTest, TheUnitListIsCreatedWhenClosedAndClosedWhenOpen)
{
    EXPECT_FALSE(State(kCmdUnitList).checked);
    ASSERT_TRUE(Run(kCmdUnitList));
    ASSERT_EQ(hub.created, std::vector<ToolWindow>{ToolWindow::UnitList});
    EXPECT_TRUE(State(kCmdUnitList).checked);
    ASSERT_TRUE(Run(kCmdUnitList));
    EXPECT_EQ(hub.destroyed, std::vector<ToolWindow>{ToolWindow::UnitList});
    EXPECT_FALSE(State(kCmdUnitList).checked);
}

TEST_F(UnitCommandsTest, ProductionAtTheUnitLimitNamesTheLimitOrSaysThereIsNone)
{
    Own().dwFlag |= kCountryErrorMessages;
    const struct {
        int limit;
        std::string text;
    } cases[] = {
        {0, ErrorText(43)},
        {12, platform::FormatText(ErrorText(42), {12})},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.limit);
        dialogs.Clear();
        Own().nUnitMax = k.limit;
        Own().nUnit = k.limit;
        ASSERT_EQ(view->CheckProduceCommand(), 42);
        ASSERT_TRUE(Run(kCmdProduce));
        ASSERT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_EQ(dialogs.Boxes()[0].text, k.text);
        EXPECT_EQ(hub.production, 0);
    }
    view->m_nCmdMode = kModeProduction;
    ASSERT_TRUE(Run(kCmdProduce));
    EXPECT_EQ(hub.production, 1) << "in mode 2 the window only comes forward";
}

TEST_F(UnitCommandsTest, NextUnitVisitsTheSlotAfterTheLastWrappingAndSkippingThoseThatCannotAct)
{
    UNITSTRUCT* second = Place(0, 3, MakeHex(48, 48), zrvtest::kFixtureTank);
    UNITSTRUCT* acted = Place(0, 5, MakeHex(47, 47), zrvtest::kFixtureTank);
    acted->dwFlag |= kUnitActed;
    UNITSTRUCT* outside = Place(0, 7, MakeHex(20, 20), zrvtest::kFixtureTank);
    (void)outside;
    Board(9, *second);
    view->m_nNextUnitSlot = -1;
    ASSERT_TRUE(Run(kCmdNextUnit));
    EXPECT_EQ(view->m_nNextUnitSlot, 0);
    ASSERT_TRUE(Run(kCmdNextUnit));
    EXPECT_EQ(view->m_nNextUnitSlot, 3);
    ASSERT_TRUE(Run(kCmdNextUnit));
    EXPECT_EQ(view->m_nNextUnitSlot, 0) << "acted, outside and carried units are passed over";
    EXPECT_EQ(std::count(sounds->effects.begin(), sounds->effects.end(), 40), 3);
    EXPECT_EQ(view->m_pSelUnit, nullptr);
    EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);

    // No unit left: 27, and the command is greyed.
    for (UNITSTRUCT* u : {own, second}) u->dwFlag |= kUnitActed;
    EXPECT_EQ(view->CheckNextUnitCommand(), 27);
    EXPECT_FALSE(State(kCmdNextUnit).enabled);
    view->SetCurrentCountry(-1, nullptr);
    EXPECT_EQ(view->CheckNextUnitCommand(), 1);
}

TEST_F(UnitCommandsTest, TheNextUnitKeyIsIgnoredWhileBusyAndClosesTheOpenBarsByTheMainBarsCommand)
{
    view->m_dwState |= kViewBusy;
    ASSERT_TRUE(Run(kCmdNextUnitKey));
    EXPECT_EQ(view->m_nNextUnitSlot, -1);
    view->m_dwState &= ~kViewBusy;
    view->m_pSelUnit = own;
    view->m_nCmdMode = kModeMoveTarget;
    ASSERT_TRUE(Run(kCmdNextUnitKey));
    EXPECT_EQ(view->m_nNextUnitSlot, 0);
    EXPECT_EQ(view->m_pSelUnit, own) << "the selection stays";
    EXPECT_EQ(view->m_nCmdMode, kModeMoveTarget);
    // One main bar command for each open bar of the two.
    view->m_dwState |= kViewMainCommandBar | kViewDisposeBar;
    frame->commands.clear();
    ASSERT_TRUE(Run(kCmdNextUnitKey));
    EXPECT_EQ(std::count(frame->commands.begin(), frame->commands.end(), 32820), 2);
}

TEST_F(UnitCommandsTest, ViewSideTestsAtThePendingHexLeaveTheDocumentAsTheyFoundIt)
{
    const HEXINDEX target = MakeHex(50, 51);
    own->nMove = 6;
    (void)doc->RefreshUnitHexCell(*own);  // the unit's copy of its cell, as in play
    ASSERT_EQ(doc->CheckMove(*own), 0);
    view->m_pSelUnit = own;
    view->m_nTargetHex = target;
    view->m_nCmdMode = kModeMovePending;
    auto copy = std::make_unique<std::vector<uint8_t>>();
    auto snapshot = [this] {
        std::vector<uint8_t> v;
        auto add = [&v](const void* p, size_t n) {
            v.insert(v.end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
        };
        add(&doc->m_GameData, sizeof doc->m_GameData);
        add(doc->m_dwHexCell, sizeof doc->m_dwHexCell);
        add(doc->m_dwHexUnit, sizeof doc->m_dwHexUnit);
        add(doc->m_dwHexMove, sizeof doc->m_dwHexMove);
        add(&doc->m_nOrdersDone, sizeof doc->m_nOrdersDone);
        add(&doc->m_bModified, sizeof doc->m_bModified);
        add(view->m_dwHexUnitCode.data(), sizeof view->m_dwHexUnitCode);
        return v;
    };
    // Every order a bar offers, and the menu's own.
    std::set<int> ids;
    for (const CommandBarSpec& bar : CommandBars())
        for (const BarButton& b : bar.buttons) ids.insert(b.id);
    for (int id : {kCmdFullAuto, kCmdAutoMove, kCmdNextUnitKey, kCmdCapital, kCmdProduce}) ids.insert(id);
    // The march test is the document's own and leaves its reach in the
    // reach map, where the march dialog reads it.
    const size_t reachAt = sizeof doc->m_GameData + sizeof doc->m_dwHexCell + sizeof doc->m_dwHexUnit;
    for (int id : ids) {
        SCOPED_TRACE(id);
        const std::vector<uint8_t> before = snapshot();
        (void)State(id);
        std::vector<uint8_t> after = snapshot();
        if (id == kCmdMarch)
            std::copy(before.begin() + reachAt, before.begin() + reachAt + sizeof doc->m_dwHexMove,
                      after.begin() + reachAt);
        const auto diff = std::mismatch(after.begin(), after.end(), before.begin());
        EXPECT_TRUE(diff.first == after.end()) << "first change at byte " << (diff.first - after.begin()) << " of "
                                               << after.size() << " (game data " << sizeof doc->m_GameData << ")";
    }
}

TEST_F(UnitCommandsTest, TheMarchCommandsDialogSetsTheTargetOrGivesTheCommandWindowBack)
{
    own->nMove = 6;
    ASSERT_EQ(doc->CheckMarch(*own), 0);
    // OK: the reach is marked and the next click sets the target.
    view->m_pCmdUnit = own;
    ScriptedDialogService::Reply set;
    set.result = kMarchSet;
    dialogs.QueueReply(Kind::March, set);
    ASSERT_TRUE(Run(kCmdMarch));
    EXPECT_EQ(view->m_nCmdMode, kModeMarch);
    EXPECT_EQ(view->m_pSelUnit, own);
    // The click: the order, its hex, sound 33; the dialog again (closed).
    const HEXINDEX target = MakeHex(50, 52);
    ASSERT_EQ(doc->m_dwHexMove[target] & 0xC0000000u, 0u);
    sounds->effects.clear();
    frame->commands.clear();
    view->ClickHex(target, nullptr);
    EXPECT_NE(own->dwOrder & kOrderMarchSet, 0u);
    EXPECT_EQ(own->nMarchHex, target);
    EXPECT_EQ(sounds->effects, std::vector<int>{33});
    ASSERT_EQ(dialogs.AskedDialogs().size(), 2u) << "the view's own message runs the march command again";
    // Any answer but OK from the march command: mode 1 with the command window.
    EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);
    EXPECT_EQ(view->m_pCmdUnit, own);
    EXPECT_EQ(view->m_pSelUnit, nullptr);
    EXPECT_EQ(std::count(frame->commands.begin(), frame->commands.end(), 32820), 1);
}

// A march dialog answered with anything but 設定 gives the command window
// back; 移動 chosen there enters the move with its unit, and a click on a
// reachable hex moves it.
TEST_F(UnitCommandsTest, AMoveChosenAfterAClosedMarchDialogKeepsItsUnitAndTakesTheClick)
{
    own->nMove = 4;
    view->BeginCmdWindowSelect(own);
    ASSERT_TRUE(view->m_dwState & kViewMainCommandBar);
    ASSERT_TRUE(Run(kCmdMarch));  // closed without 設定
    ASSERT_EQ(view->m_pCmdUnit, own);
    ASSERT_TRUE(view->m_dwState & kViewMainCommandBar);
    ASSERT_TRUE(Run(kCmdMove));
    EXPECT_EQ(view->m_nCmdMode, kModeMoveTarget);
    EXPECT_EQ(view->m_pSelUnit, own);
    const HEXINDEX to = MakeHex(50, 52);
    view->ClickHex(to, nullptr);
    EXPECT_EQ(view->m_nCmdMode, kModeMovePending);
    EXPECT_EQ(view->m_nTargetHex, to);
}

// The march dialog of a unit that already has a target reads the arrival from
// the march search, as for a unit without one, not from the one-turn move
// search its selection left: a target three turns away can be reached.
TEST_F(UnitCommandsTest, TheMarchDialogOfAUnitWithATargetReadsTheMarchSearch)
{
    own->nMove = 2;
    const HEXINDEX target = MakeHex(50, 56);
    own->dwOrder |= kOrderMarchSet;
    own->nMarchHex = target;
    ASSERT_EQ(view->ClickHex(kOwnHex, nullptr), 1);  // the move search of this turn
    ASSERT_NE(doc->m_dwHexMove[target] & 0xC0000000u, 0u) << "beyond this turn's move";
    view->ClickHex(kOwnHex, nullptr);  // its command window
    ASSERT_EQ(view->m_pCmdUnit, own);
    uint32_t reach = 0xFFFFFFFFu;
    ScriptedDialogService::Reply closed;
    closed.result = kMarchClosed;
    closed.effect = [&] { reach = doc->m_dwHexMove[target]; };
    dialogs.QueueReply(Kind::March, closed);
    ASSERT_TRUE(Run(kCmdMarch));
    EXPECT_EQ(reach & 0xC0000000u, 0u) << "the march search reaches the target";
    EXPECT_GT(reach & 0xFFFFu, 2u) << "in more than one turn";
}

// The durability dialog offers as many strength points as the funds pay for
// at 10 each, up to the unit's strength; the full-automatic pass keeps 10 in
// hand, the dialog does not.
TEST_F(UnitCommandsTest, TheDurabilityDialogOffersWhatTheFundsPayForUpToTheUnitsStrength)
{
    // The tank carries a construction tool in its first slot, the plain may be
    // built up.
    DataLibrary lib = Lib();
    std::vector<WEAPONSTRUCT> weapons(lib.WeaponData.begin(), lib.WeaponData.end());
    weapons[static_cast<size_t>(zrvtest::kFixtureTank * kWeaponSlots)].byType = kWeaponTypeConstruction;
    lib.WeaponData = weapons;
    std::vector<TRRNSTRUCT> terrain(lib.TerrainBase.begin(), lib.TerrainBase.end());
    terrain[static_cast<size_t>(zrvtest::kFixturePlain)].nDurableRate = 10;
    lib.TerrainBase = terrain;
    const DataLibrary* before = &Lib();
    SetLib(&lib);
    doc->m_dwHexCell[kOwnHex] = WithDurability(WithTerrain(0, zrvtest::kFixturePlain), 0);
    (void)doc->RefreshUnitHexCell(*own);
    own->nAmmo[0] = 5;
    own->nFuel = 50;
    const struct {
        int funds, strength, offered;
    } cases[] = {{100, 10, 10}, {95, 10, 9}, {1000, 6, 6}, {10, 10, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "funds " << k.funds << " strength " << k.strength);
        Own().nFund = k.funds;
        own->nStrength = k.strength;
        view->m_pSelUnit = own;
        view->m_nCmdMode = kModeChooseUnit;
        dialogs.Clear();
        ASSERT_EQ(view->CheckConstructionCommand(kBuildDurability), 0);
        ASSERT_TRUE(Run(kCmdRaiseDurability));
        const auto& asked = dialogs.AskedDialogs();
        const auto it = std::find_if(asked.begin(), asked.end(), [](const auto& a) { return a.kind == Kind::Durability; });
        ASSERT_NE(it, asked.end());
        EXPECT_EQ(it->value, k.offered);
    }
    SetLib(before);
}

// The unload dialog lists the carrier's covering fire as the decision that
// follows judges it: as after a move exactly when 降車 made the pending move.
TEST_F(UnitCommandsTest, TheUnloadJudgesCoveringFireAsMovedFirstWhenItMadeThePendingMove)
{
    // The tank carries its infantry in a carry space of its second slot, so
    // it may unload wherever it stands.
    DataLibrary lib = Lib();
    std::vector<WEAPONSTRUCT> weapons(lib.WeaponData.begin(), lib.WeaponData.end());
    weapons[static_cast<size_t>(zrvtest::kFixtureTank * kWeaponSlots + 1)].byType = kWeaponTypeCarrySpace;
    lib.WeaponData = weapons;
    const DataLibrary* before = &Lib();
    SetLib(&lib);
    own->nAmmo[1] = 1;
    Board(4, *own);
    own->nMove = 6;
    for (const bool pending : {false, true}) {
        SCOPED_TRACE(pending ? "after a pending move" : "where it stood");
        view->m_pSelUnit = nullptr;
        view->m_pCmdUnit = nullptr;
        view->m_nCmdMode = kModeChooseUnit;
        ASSERT_EQ(view->ClickHex(kOwnHex, nullptr), 1);
        if (pending) {
            ASSERT_EQ(view->ClickHex(MakeHex(50, 52), nullptr), 0);
            ASSERT_EQ(view->m_nCmdMode, kModeMovePending);
        } else {
            view->ClickHex(kOwnHex, nullptr);  // its command window
        }
        int moveFirst = -1;
        ScriptedDialogService::Reply cancel;
        cancel.result = kUnloadCancel;
        cancel.effect = [&] { moveFirst = view->MoveFirst() ? 1 : 0; };
        dialogs.QueueReply(Kind::Unload, cancel);
        ASSERT_EQ(doc->CheckUnloadHex(*own, pending ? MakeHex(50, 52) : kOwnHex), 0);
        ASSERT_TRUE(Run(kCmdUnload));
        EXPECT_EQ(moveFirst, pending ? 1 : 0);
        // The cancelled dialog took the move back.
        EXPECT_EQ(own->nHex, kOwnHex);
        view->CancelCurrentCommand();
    }
    SetLib(before);
}

TEST_F(UnitCommandsTest, AnOccupiedUnloadHexIsRefusedWithItsMessage)
{
    UNITSTRUCT* cargo = Board(4, *own);
    view->m_pSelUnit = own;
    view->m_nCmdMode = kModeUnload;
    view->m_nCmdSubMode = 1;
    view->m_pUnloadUnit = cargo;
    view->m_nCandidateHex.fill(-1);
    view->m_nCandidateHex[0] = kEnemyHex;
    view->m_nCandidateHex[1] = MakeHex(45, 45);
    view->ClickHex(MakeHex(46, 46), nullptr);
    EXPECT_TRUE(dialogs.Boxes().empty()) << "not a candidate: ignored";
    view->ClickHex(kEnemyHex, nullptr);
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, ErrorText(127));
    EXPECT_NE(cargo->dwFlag & kUnitCarried, 0u);
}

TEST_F(UnitCommandsTest, ACancelledFirstUnloadDialogTakesAMadeMoveBack)
{
    Board(4, *own);
    own->nMove = 6;
    ASSERT_EQ(doc->CheckMove(*own), 0);
    const HEXINDEX target = MakeHex(50, 51);
    view->m_pSelUnit = own;
    view->m_nTargetHex = target;
    view->m_nCmdMode = kModeMovePending;
    ASSERT_TRUE(MoveUnitTo(*doc, *own, target, &view->m_SavedUnit).Done());
    view->m_dwState |= kViewMoveUndoable;
    view->m_nCmdSubMode = 0;
    view->m_nCmdMode = kModeUnload;
    view->ClickUnload(target);  // the dialog is cancelled
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1u);
    EXPECT_EQ(dialogs.AskedDialogs()[0].kind, Kind::Unload);
    EXPECT_EQ(own->nHex, kOwnHex) << "back where it started";
    EXPECT_EQ(view->m_dwState & kViewMoveUndoable, 0u);
    EXPECT_EQ(view->m_nCmdMode, kModeMovePending) << "the pending move is shown again";
}

TEST_F(UnitCommandsTest, TheBombingClickCountsOnlyHexesInRange)
{
    view->m_pSelUnit = own;
    view->m_nCmdMode = kModeBombing;
    doc->m_dwHexMark[kEnemyHex] = 0;
    view->ClickHex(kEnemyHex, nullptr);
    EXPECT_EQ(view->m_nCmdMode, kModeBombing);
    EXPECT_EQ(view->m_pSelUnit, own);
}

TEST_F(UnitCommandsTest, TheMergeClickCountsOnlyAPartnerHexAndACancelStepsBack)
{
    UNITSTRUCT* partner = Place(0, 2, MakeHex(50, 51), zrvtest::kFixtureTank);
    view->RebuildUnitDisplayMap();
    view->m_pSelUnit = own;
    view->m_nCmdMode = kModeMerge;
    view->m_nMergeHex.fill(-1);
    view->m_nMergeHex[0] = partner->nHex;
    view->ClickHex(MakeHex(45, 45), nullptr);
    EXPECT_TRUE(dialogs.AskedDialogs().empty());
    view->ClickHex(partner->nHex, nullptr);
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1u);
    EXPECT_EQ(dialogs.AskedDialogs()[0].kind, Kind::Merge);
    EXPECT_EQ(view->m_pSelUnit, nullptr) << "cancelled without a pending move: the selection ends";
    dialogs.Clear();
    view->m_pSelUnit = own;
    view->m_nCmdMode = kModeMerge;
    ScriptedDialogService::Reply ok;
    ok.result = kAnswerOk;
    dialogs.QueueReply(Kind::Merge, ok);
    view->ClickHex(partner->nHex, nullptr);
    EXPECT_EQ(view->m_pSelUnit, nullptr);
    EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);
}

// A move shown but not made, and then a command that opens a window (or the
// main bar's 次部隊): the command leaves the order whole, or ends it with the
// move taken back, the unit drawn where it stands and no destination left
// behind for the next unit. Never a destination without its unit.
TEST_F(UnitCommandsTest, ACommandOverAPendingMoveLeavesItWholeOrTakesTheMoveBack)
{
    const HEXINDEX destination = MakeHex(50, 52);
    enum class After { Whole, Ended, MarchTarget };
    const struct {
        const char* name;
        int command;
        int marchAnswer;  // the march dialog's answer, where it opens
        After after;
    } cases[] = {
        {"the performance window beside the order", kCmdPerformance, 0, After::Whole},
        {"the unit list", kCmdUnitList, 0, After::Whole},
        {"the force table", kCmdForceTable, 0, After::Whole},
        {"the march dialog closed: the command window", kCmdMarch, kMarchClosed, After::Ended},
        {"the march dialog's OK: the march target from where it stands", kCmdMarch, kMarchSet,
         After::MarchTarget},
        {"the main bar's next unit", kCmdNextUnit, 0, After::Ended},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        view->m_nCmdMode = kModeChooseUnit;
        view->m_pSelUnit = view->m_pCmdUnit = nullptr;
        view->m_nTargetHex = -1;
        view->m_dwState = kViewHumanPhase;
        if (view->IsToolWindowOpen(ToolWindow::UnitList)) view->CloseToolWindow(ToolWindow::UnitList);
        doc->m_dwHexUnit[kOwnHex] = own->refSelf;
        view->RebuildUnitDisplayMap();
        own->nMove = 6;
        dialogs.Clear();
        if (k.marchAnswer != 0) {
            ScriptedDialogService::Reply reply;
            reply.result = k.marchAnswer;
            dialogs.QueueReply(Kind::March, reply);
        }
        ASSERT_EQ(view->ClickHex(kOwnHex, nullptr), 1);
        view->ClickHex(destination, nullptr);
        ASSERT_EQ(view->m_nCmdMode, kModeMovePending);
        ASSERT_EQ(view->m_dwHexUnitCode[destination], MakeUnitDisplayCode(*own));

        ASSERT_TRUE(Run(k.command));
        EXPECT_EQ(own->nHex, kOwnHex) << "the move was never made";
        if (k.after == After::Whole) {
            EXPECT_EQ(view->m_nCmdMode, kModeMovePending);
            EXPECT_EQ(view->m_pSelUnit, own);
            EXPECT_EQ(view->m_nTargetHex, destination);
            EXPECT_EQ(view->m_dwHexUnitCode[destination], MakeUnitDisplayCode(*own));
            continue;
        }
        EXPECT_EQ(view->m_nTargetHex, -1);
        EXPECT_EQ(doc->m_dwHexUnit[kOwnHex], own->refSelf);
        EXPECT_EQ(view->m_dwHexUnitCode[kOwnHex], MakeUnitDisplayCode(*own));
        EXPECT_EQ(view->m_dwHexUnitCode[destination], 0u);
        if (k.after == After::MarchTarget) {
            EXPECT_EQ(view->m_nCmdMode, kModeMarch);
            EXPECT_EQ(view->m_pSelUnit, own);
        } else {
            EXPECT_EQ(view->m_nCmdMode, kModeChooseUnit);
            EXPECT_EQ(view->m_pSelUnit, nullptr);
        }
    }
}

}  // namespace
}  // namespace viewtest
