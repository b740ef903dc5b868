// The unit orders of the battle menu, the toolbar, the five command bars and
// the keys: for each, when it is enabled (and marked), and what choosing it
// does. A command tests its rule again when chosen, since a key reaches it
// without a menu being shown; a refusal shows the rule's message. Orders that
// complete with a click on the map leave the view in their command mode; the
// click handlers are ViewOrderClicks.cpp's.
#include <algorithm>
#include <array>

#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/Combat.h"
#include "battle/engine/Construction.h"
#include "battle/engine/GameFlow.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/OrderBackends.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/view/BattleMenu.h"
#include "battle/view/OrderPrompts.h"
#include "battle/view/ZRKGameView.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "platform/core/Format.h"

namespace zrv {

namespace {

// Message codes.
constexpr int kErrNoCountry = 1;
constexpr int kErrNoIdleUnit = 27;
constexpr int kErrUnitLimitZero = 43;
constexpr int kErrMarchType = 84;
constexpr int kErrNoCarrier = 85;


const char* const kAskDive = "潜航しますか";
const char* const kAskSurface = "浮上しますか";
const char* const kAskDispose = "処分してもよろしいですか？";
const char* const kAskSupply = "補給しますか";
const char* const kAskJettison = "投棄しますか";
const char* const kAskOccupy = "占領しますか";
const char* const kAskEndAction = "行動を終了してもよろしいですか？";

bool IsBombingMarchType(const UNITSTRUCT& unit)
{
    const ARMSSTRUCT* a = UnitArms(unit);
    return a != nullptr && IsMarchType(*a);
}

}  // namespace

// --- tests --------------------------------------------------------------------------------

int CZRKGameView::CheckNextUnitCommand() const
{
    if (m_pCurCountry == nullptr) return kErrNoCountry;
    return FindNextIdleUnit(*m_pCurCountry, m_nNextUnitSlot) < 0 ? kErrNoIdleUnit : 0;
}

int CZRKGameView::CheckAtPendingHex(UNITSTRUCT& unit, const std::function<int(UNITSTRUCT&)>& test)
{
    if (m_pDoc == nullptr) return kErrNoCountry;
    const HEXINDEX start = GetUnitMapHex(m_pDoc->m_GameData, unit);
    if (&unit != m_pSelUnit || !IsMapHex(m_nTargetHex) || start == m_nTargetHex) return test(unit);
    // The move is made for the test and taken back: what it wrote (the
    // unit, the two hex entries, the order count, the view's codes) is put
    // back as it was.
    const PendingDisplay shown = SavePendingDisplay(start);
    const UnitRef there = m_pDoc->m_dwHexUnit[m_nTargetHex];
    const uint32_t orders = m_pDoc->m_nOrdersDone;
    const bool modified = m_pDoc->m_bModified;
    UNITSTRUCT saved{};
    const bool moved = MoveUnitTo(*m_pDoc, unit, m_nTargetHex, &saved).Done();
    const int code = test(unit);
    if (moved) {
        (void)UndoUnitMove(*m_pDoc, unit, saved);
        m_pDoc->m_dwHexUnit[m_nTargetHex] = there;
        m_pDoc->m_nOrdersDone = orders;
        m_pDoc->m_bModified = modified;
    }
    RestorePendingDisplay(shown);
    return code;
}

int CZRKGameView::CheckConstructionCommand(int kind)
{
    UNITSTRUCT* unit = m_pSelUnit;
    if (m_pDoc == nullptr || unit == nullptr) return kErrNoCountry;
    // A pending move that is not yet made costs its fuel: the test sees the
    // unit as it would stand after it. The charge also counts the move and
    // draws on drop tanks and the battery, so the whole record is put back:
    // the menus run this test on every update, and restoring the fuel alone
    // let the move counter grow with each one.
    const UNITSTRUCT before = *unit;
    const bool charge = IsMapHex(m_nTargetHex) && (m_dwState & kViewMoveUndoable) == 0 &&
                        GetUnitMapHex(m_pDoc->m_GameData, *unit) != m_nTargetHex;
    if (charge) {
        const int cost = ReachCost(m_pDoc->m_dwHexMove[m_nTargetHex]);
        ConsumeMoveFuel(*unit, cost, IsOnBatteryOnly(*unit, GetWeatherEffect(m_pDoc->m_GameData)));
    }
    int code = m_pDoc->CheckConstruction(*unit, kind);
    if (code == 0 && (kind == kBuildLayRoute || kind == kBuildRemoveRoute)) {
        std::array<int32_t, 2 * 512> pairs{};
        pairs.fill(-1);
        const std::span<const MAPCELL, kHexCount> cells(m_pDoc->m_dwHexCell);
        const std::span<const UnitRef, kHexCount> hexUnit(m_pDoc->m_dwHexUnit);
        const bool acted = (unit->dwFlag & kUnitActed) != 0;
        code = kind == kBuildLayRoute
                   ? ListRouteLayingOptions(m_pDoc->m_GameData, cells, hexUnit, *unit, acted, pairs)
                   : ListRouteRemovalOptions(m_pDoc->m_GameData, cells, hexUnit, *unit, acted, pairs);
        size_t n = 0;
        for (size_t i = 0; i + 1 < pairs.size() && pairs[i] >= 0 && n + 1 < m_RouteChoice.size(); i += 2)
            m_RouteChoice[n++] = {pairs[i], pairs[i + 1]};
        m_RouteChoice[n] = {-1, 0};
    }
    if (charge) *unit = before;
    return code;
}

// --- the steps every order shares ---------------------------------------------------------

bool CZRKGameView::ConfirmOrder(const char* text, bool always)
{
    if (!always && (m_pCurCountry == nullptr || (m_pCurCountry->dwFlag & kCountryConfirmWindow) == 0))
        return true;
    EnableViewAndFrame(false);
    const int answer = Dialogs().MessageBox(text, kBoxYesNo | kBoxIconQuestion);
    EnableViewAndFrame(true);
    return answer == kAnswerYes;
}

void CZRKGameView::SupplyStep(bool bRedraw)
{
    UNITSTRUCT* unit = m_pCmdUnit != nullptr ? m_pCmdUnit : m_pSelUnit;
    if (m_pDoc == nullptr || unit == nullptr) return;
    GameDraws draws(m_pDoc->Random());
    (void)SupplyUnit(*m_pDoc, *unit, true, draws);
    RefreshUnitWindows(*unit, 2);
    SetUnitCode(*unit);
    if (bRedraw) RedrawMapAndStatus(unit, true);
}

int CZRKGameView::ShowEvolutionTable(int arms, UNITSTRUCT* unit, int country)
{
    // The unit's own figures go with the table only for a country that
    // wants its units shown there.
    const COUNTRYSTRUCT* c = country >= 0 && country < kCountryCount && m_pDoc != nullptr
                                 ? &m_pDoc->m_GameData.Country[country]
                                 : m_pCurCountry;
    if (c == nullptr || (c->dwFlag & kCountryEvolutionOwn) == 0) unit = nullptr;
    int chosen = -1;
    return Dialogs().EvolutionTableDialog(arms, unit, country, false, chosen);
}

bool CZRKGameView::InHumanPhase() const
{
    return (m_dwState & kViewHumanPhase) != 0;
}

bool CZRKGameView::HumanPhaseStarted() const
{
    return InHumanPhase() && (m_dwDispOption & kDispMapShown) != 0;
}

bool CZRKGameView::PassesOrExplained(int code) const
{
    return code == 0 || (m_pCurCountry != nullptr && (m_pCurCountry->dwFlag & kCountryErrorMessages) != 0);
}

bool CZRKGameView::RefuseOrder(int code)
{
    if (code == 0) return false;
    Dialogs().MessageBox(ErrorText(code), kBoxOk | kBoxIconExclamation);
    return true;
}

UNITSTRUCT* CZRKGameView::OrderUnitFor(OrderUnit which) const
{
    return which == OrderUnit::CommandUnit ? m_pCmdUnit : CommandTargetUnit();
}

UNITSTRUCT* CZRKGameView::BeginUnitOrder(OrderUnit which, const UnitTest& test)
{
    UNITSTRUCT* u = OrderUnitFor(which);
    if (u == nullptr || m_pDoc == nullptr || RefuseOrder(test(*u))) return nullptr;
    if (m_pCmdUnit != nullptr) m_pSelUnit = m_pCmdUnit;
    return u;
}

void CZRKGameView::AddUnitOrder(int id, OrderUnit which, UnitTest test, std::function<void(UNITSTRUCT&)> act)
{
    auto enabled = [this, which, test] {
        if (!InHumanPhase()) return false;
        UNITSTRUCT* u = OrderUnitFor(which);
        return u != nullptr && PassesOrExplained(test(*u));
    };
    m_commands.Add(id, {enabled, nullptr, [this, which, test, act] {
                            if (UNITSTRUCT* u = BeginUnitOrder(which, test)) act(*u);
                        }});
}

void CZRKGameView::CloseBarsAfterOrder(bool keep)
{
    // Marked as order entry first, so that the main bar does not drop the
    // selection on its way out.
    m_dwState |= kViewOrderEntry;
    CloseCommandBars(keep);
}

void CZRKGameView::ReturnToUnitChoice()
{
    m_nCmdMode = kModeChooseUnit;
    m_pSelUnit = nullptr;
    m_pCmdUnit = nullptr;
}

void CZRKGameView::MakePendingMove(UNITSTRUCT& unit)
{
    if (&unit != m_pSelUnit || !IsMapHex(m_nTargetHex)) return;
    if (GetUnitMapHex(m_pDoc->m_GameData, unit) == m_nTargetHex) return;
    if (MoveUnitTo(*m_pDoc, unit, m_nTargetHex, &m_SavedUnit).Done()) m_dwState |= kViewMoveUndoable;
}

// --- the unit orders, group by group ------------------------------------------------------

void CZRKGameView::RegisterUnitCommands()
{
    RegisterNextUnitCommands();
    RegisterRecallAndDiveCommands();
    RegisterFullAutoCommands();
    RegisterTableWindowCommands();
    RegisterPlacementCommands();
    RegisterRefitCommands();
    RegisterCarrierCommands();
    RegisterCombatCommands();
    RegisterMoveCommands();
    RegisterConstructionCommands();
    RegisterModalTableCommands();
}

// 次部隊 (the command bar's button and the key) and 首都: the pointer goes to
// the next unit that has not acted, or to the capital.
void CZRKGameView::RegisterNextUnitCommands()
{
    CommandRouter& r = m_commands;
    auto nextUnit = [this](bool key) {
        if (key && (m_dwState & kViewBusy)) return;
        if (RefuseOrder(CheckNextUnitCommand())) return;
        const int slot = FindNextIdleUnit(*m_pCurCountry, m_nNextUnitSlot);
        m_nNextUnitSlot = slot;
        const UNITSTRUCT& unit = m_pCurCountry->Unit[static_cast<size_t>(slot)];
        const HEXINDEX hex = m_pDoc != nullptr ? GetUnitMapHex(m_pDoc->m_GameData, unit) : unit.nHex;
        if ((m_pCurCountry->dwFlag & kCountryNoNextUnitPointer) == 0)
            MoveCursorToHex(hex);
        else
            CenterOnHex(hex);
        PlaySE(kSoundNextUnit);
        if (FlashHexMark(hex, false, false)) return;
        if (key) {
            if (m_pFrame != nullptr) {
                const uint32_t state = m_dwState;
                if (state & kViewMainCommandBar) m_pFrame->SendCommand(kCmdViewCmdBarMain);
                if (state & kViewDisposeBar) m_pFrame->SendCommand(kCmdViewCmdBarMain);
            }
            return;
        }
        // The selection ends here: a move it left shown but not made goes
        // with it, or its destination would outlive it.
        TakeBackPendingMove();
        CloseBarsAfterOrder(false);
        ReturnToUnitChoice();
    };
    auto nextUnitEnabled = [this] {
        return HumanPhaseStarted() && PassesOrExplained(CheckNextUnitCommand());
    };
    r.Add(kCmdNextUnit, {nextUnitEnabled, nullptr, [=] { nextUnit(false); }});
    r.Add(kCmdNextUnitKey, {nextUnitEnabled, nullptr, [=] { nextUnit(true); }});
    r.Add(kCmdCapital, {[this] { return HumanPhaseStarted(); }, nullptr,
                        [this] {
                            const COUNTRYSTRUCT* c = m_pDoc != nullptr ? m_pDoc->m_pCurCountry : nullptr;
                            if (c == nullptr) return;
                            GoToCapital(c);
                            if (IsHexOnViewMap(c->nCapital)) FlashHexMark(c->nCapital, false, false);
                        }});
}

// 召還, 潜航, 浮上: the unit leaves play, or goes under or above the water,
// where it stands (a recall makes the pending move first).
void CZRKGameView::RegisterRecallAndDiveCommands()
{
    const UnitTest recall = [this](UNITSTRUCT& u) {
        return CheckAtPendingHex(u, [this](UNITSTRUCT& v) { return m_pDoc->CheckRecall(v); });
    };
    AddUnitOrder(kCmdRecall, OrderUnit::AnyUnit, recall, [this](UNITSTRUCT& u) {
        if (&u == m_pSelUnit && IsMapHex(m_nTargetHex) &&
            GetUnitMapHex(m_pDoc->m_GameData, u) != m_nTargetHex)
            (void)MoveUnitAndEndAction(*m_pDoc, u, m_nTargetHex);
        if (m_pSelUnit != nullptr) EndSelection(true);
        CloseBarsAfterOrder(false);
        ExecuteRecall(u);
        RedrawMapAndStatus(nullptr, true);
        ClearHexMarks(true);
        ReturnToUnitChoice();
    });
    const UnitTest dive = [this](UNITSTRUCT& u) { return m_pDoc->CheckDive(u); };
    AddUnitOrder(kCmdDive, OrderUnit::AnyUnit, dive, [this](UNITSTRUCT& u) {
        if (!ConfirmOrder(kAskDive, false)) return;
        CloseBarsAfterOrder(false);
        ExecuteDive(u);
        ReturnToUnitChoice();
    });
    const UnitTest surface = [this](UNITSTRUCT& u) { return m_pDoc->CheckSurface(u); };
    AddUnitOrder(kCmdSurface, OrderUnit::AnyUnit, surface, [this](UNITSTRUCT& u) {
        if (!ConfirmOrder(kAskSurface, false)) return;
        CloseBarsAfterOrder(false);
        ExecuteSurface(u, 0);
        ReturnToUnitChoice();
    });
}

// 全自動開始 and the four lists it works through (move, construction,
// capture, supply), each a country flag the player turns on and off.
void CZRKGameView::RegisterFullAutoCommands()
{
    CommandRouter& r = m_commands;
    r.Add(kCmdFullAuto, {[this] {
                             if (!HumanPhaseStarted() || m_nCmdMode != kModeChooseUnit ||
                                 m_pSelUnit != nullptr || m_pCmdUnit != nullptr || m_pDoc == nullptr ||
                                 (m_pDoc->m_dwGameOption & kOptFullAutoRunning))
                                 return false;
                             return m_pDoc->ListAutoSupplyUnits({}) || m_pDoc->ListAutoCaptureUnits({}) ||
                                    m_pDoc->ListAutoConstructionUnits({}) || m_pDoc->ListAutoMoveUnits({});
                         },
                         nullptr, [this] { RunFullAutoPass(); }});
    const std::pair<int, uint32_t> autoBits[] = {{kCmdAutoMove, kCountryAutoMove},
                                                 {kCmdAutoBuild, kCountryAutoBuild},
                                                 {kCmdAutoOccupy, kCountryAutoCapture},
                                                 {kCmdAutoSupply, kCountryAutoSupply}};
    for (const auto& [id, flagBit] : autoBits) {
        const uint32_t bit = flagBit;  // a structured binding cannot be captured everywhere
        r.Add(id,
              {[this] { return InHumanPhase() && m_nCmdMode == kModeChooseUnit && m_pCurCountry != nullptr; },
               [this, bit] { return m_pCurCountry != nullptr && (m_pCurCountry->dwFlag & bit) != 0; },
               [this, bit] {
                   if (m_pCurCountry != nullptr) m_pCurCountry->dwFlag ^= bit;
               }});
    }
}

// The modeless tables (部隊表, 開発表, 地形表, 状況表): each command opens its
// window, or closes it when it is open, and is marked while it is open.
void CZRKGameView::RegisterTableWindowCommands()
{
    CommandRouter& r = m_commands;
    const std::pair<int, ToolWindow> windows[] = {{kCmdUnitList, ToolWindow::UnitList},
                                                  {kCmdDevelopmentTable, ToolWindow::DevelopmentTable},
                                                  {kCmdTerrainTable, ToolWindow::TerrainTable},
                                                  {kCmdSituationTable, ToolWindow::SituationTable}};
    for (const auto& [id, which] : windows) {
        r.Add(id, {[this] { return InHumanPhase(); }, [this, w = which] { return IsToolWindowOpen(w); },
                   [this, w = which] {
                       if (IsToolWindowOpen(w))
                           CloseToolWindow(w);
                       else
                           OpenToolWindow(w);
                   }});
    }
}

// 生産 and 配置: the production or the deployment window opens (the other
// one closes); the placement itself is the window's.
void CZRKGameView::RegisterPlacementCommands()
{
    CommandRouter& r = m_commands;
    auto placement = [this](bool deployment) {
        const int mode = deployment ? kModeDeployment : kModeProduction;
        if (m_nCmdMode == mode) {
            // The window of the placement under way only comes forward.
            if (deployment)
                m_pHub->OpenDeploymentWindow();
            else
                m_pHub->OpenProductionWindow();
            return;
        }
        const int code = deployment ? CheckDeployCommand() : CheckProduceCommand();
        if (code == kErrUnitLimit && !deployment) {
            const int limit = m_pCurCountry != nullptr ? m_pCurCountry->nUnitMax : 0;
            const std::string text = limit == 0 ? ErrorText(kErrUnitLimitZero)
                                                : platform::FormatText(ErrorText(kErrUnitLimit), {limit});
            Dialogs().MessageBox(text, kBoxOk | kBoxIconExclamation);
            return;
        }
        if (RefuseOrder(code)) return;
        if (deployment ? m_pHub->IsDeploymentWindowOpen() : m_pHub->IsProductionWindowOpen()) return;
        // The placement takes the map's clicks and marks from the order of a
        // selected unit: that order ends first, or the unit would stay
        // selected with no order once the window closes.
        DropSelection();
        if (deployment)
            m_pHub->CloseProductionWindow();
        else
            m_pHub->CloseDeploymentWindow();
        const COUNTRYSTRUCT* c = m_pDoc != nullptr ? m_pDoc->m_pCurCountry : nullptr;
        if (c != nullptr && IsMapHex(c->nCapital) && !HexToCell(c->nCapital, false)) CenterOnHex(c->nCapital);
        if (deployment)
            m_pHub->OpenDeploymentWindow();
        else
            m_pHub->OpenProductionWindow();
    };
    r.Add(kCmdProduce, {[this] { return InHumanPhase() && PassesOrExplained(CheckProduceCommand()); },
                        nullptr, [=] { placement(false); }});
    r.Add(kCmdDeploy, {[this] { return InHumanPhase() && PassesOrExplained(CheckDeployCommand()); }, nullptr,
                       [=] { placement(true); }});
}

// Orders on the unit itself that need no map click: 処分, 改良, 補給, 性能
// (its performance window), 進化, 武装 and 投棄.
void CZRKGameView::RegisterRefitCommands()
{
    CommandRouter& r = m_commands;
    const UnitTest disband = [](UNITSTRUCT& u) { return CheckUnitDisband(u); };
    AddUnitOrder(kCmdDispose, OrderUnit::CommandUnit, disband, [this](UNITSTRUCT& u) {
        if (!ConfirmOrder(kAskDispose, true)) return;
        CloseBarsAfterOrder(false);
        m_pSelUnit = &u;
        ExecuteDispose(0);
        ReturnToUnitChoice();
    });
    const UnitTest improve = [this](UNITSTRUCT& u) { return m_pDoc->CheckImprovement(u); };
    AddUnitOrder(kCmdImprove, OrderUnit::AnyUnit, improve, [this](UNITSTRUCT& u) {
        CloseBarsAfterOrder(true);
        std::array<int, 16> candidates{};
        candidates.fill(-1);
        const COUNTRYSTRUCT* c = m_pCurCountry;
        int n = c != nullptr ? GetImprovementCandidates(*c, u, candidates) : 0;
        n = std::clamp(n, 0, static_cast<int>(candidates.size()) - 1);
        int page = -1;
        m_pSelUnit = &u;
        if (Dialogs().ImproveSheet(std::span<const int>(candidates.data(), static_cast<size_t>(n)), u,
                                   c != nullptr ? c->nDisplay : 0, page) == kAnswerOk &&
            page >= 0 && page < n)
            ExecuteImprove(candidates[static_cast<size_t>(page)]);
        ReturnToUnitChoice();
    });
    const UnitTest supply = [this](UNITSTRUCT& u) {
        const int code = m_pDoc->CheckResupply(u);
        return code == 0 || m_pDoc->CheckReplenish(u) == 0 ? 0 : code;
    };
    AddUnitOrder(kCmdSupply, OrderUnit::CommandUnit, supply, [this](UNITSTRUCT& u) {
        if (!ConfirmOrder(kAskSupply, false)) return;
        CloseBarsAfterOrder(false);
        m_pCmdUnit = &u;
        PlaySE(kSoundSupply);
        SupplyStep(true);
        ReturnToUnitChoice();
    });
    r.Add(kCmdPerformance, {[this] { return InHumanPhase() && CommandTargetUnit() != nullptr; }, nullptr,
                            [this] {
                                UNITSTRUCT* u = CommandTargetUnit();
                                if (u != nullptr) OpenPerformanceWindow(u, u->nArms, 0, true);
                            }});
    const UnitTest evolve = [this](UNITSTRUCT& u) { return m_pDoc->CheckEvolution(u); };
    AddUnitOrder(kCmdEvolve, OrderUnit::AnyUnit, evolve, [this](UNITSTRUCT& u) {
        CloseBarsAfterOrder(true);
        m_pSelUnit = &u;
        int chosen = -1;
        if (Dialogs().EvolutionTableDialog(u.nArms, &u, -1, true, chosen) == kAnswerOk && chosen >= 0)
            ExecuteEvolve(chosen);
        ReturnToUnitChoice();
    });
    const UnitTest arms = [this](UNITSTRUCT& u) { return m_pDoc->CheckArmsChange(u); };
    AddUnitOrder(kCmdArms, OrderUnit::AnyUnit, arms, [this](UNITSTRUCT& u) {
        CloseBarsAfterOrder(true);
        m_pSelUnit = &u;
        int set = -1;
        const int funds = m_pCurCountry != nullptr ? m_pCurCountry->nFund : 0;
        if (Dialogs().ArmsDialog(u, funds, set) == kAnswerOk && set >= 0) ExecuteArmsChange(set);
        ReturnToUnitChoice();
    });
    const UnitTest jettison = [this](UNITSTRUCT& u) { return m_pDoc->CheckJettison(u); };
    AddUnitOrder(kCmdJettison, OrderUnit::AnyUnit, jettison, [this](UNITSTRUCT& u) {
        if (!ConfirmOrder(kAskJettison, false)) return;
        CloseBarsAfterOrder(false);
        if (&u == m_pSelUnit && IsMapHex(m_nTargetHex)) {
            // Carried out when the selection ends with the move.
            u.dwOrder |= kOrderJettisonPending;
            SetStatusHex(m_nTargetHex, false);
            CancelCurrentCommand();
            return;
        }
        m_pSelUnit = &u;
        ExecuteJettison(u, false);
        ReturnToUnitChoice();
    });
}

// Orders between a unit and another of its side: 合流 (the partner is
// chosen on the map), 搭載 onto the carrier at the pending hex, and 降車 (the
// hex is chosen on the map).
void CZRKGameView::RegisterCarrierCommands()
{
    CommandRouter& r = m_commands;
    const UnitTest merge = [this](UNITSTRUCT& u) {
        return CheckAtPendingHex(u, [this](UNITSTRUCT& v) { return m_pDoc->CheckMerge(v); });
    };
    AddUnitOrder(kCmdMerge, OrderUnit::AnyUnit, merge, [this](UNITSTRUCT& u) {
        CloseBarsAfterOrder(false);
        m_pSelUnit = &u;
        m_nMergeHex.fill(-1);
        (void)CheckAtPendingHex(u, [this](UNITSTRUCT& v) {
            std::array<HEXINDEX, 7> out{};
            out.fill(-1);
            ListMergePartners(m_pDoc->m_GameData, m_pDoc->m_dwHexUnit, v, out);
            std::copy(out.begin(), out.end(), m_nMergeHex.begin());
            m_nMergeHex.back() = -1;
            return 0;
        });
        MarkMergeHexes();
        m_nCmdMode = kModeMerge;
    });
    const UnitTest board = [this](UNITSTRUCT& u) {
        const HEXINDEX hex = IsMapHex(m_nTargetHex) ? m_nTargetHex : -1;
        UNITSTRUCT* carrier = IsMapHex(hex) ? GetUnitOnHex(hex) : nullptr;
        if (carrier == nullptr || carrier == &u) return kErrNoCarrier;
        return CheckBoardCarrier(m_pDoc->m_GameData, u, *carrier);
    };
    r.Add(kCmdLoad, {[this] { return InHumanPhase() && CommandTargetUnit() != nullptr; }, nullptr,
                     [=, this] {
                         UNITSTRUCT* u = BeginUnitOrder(OrderUnit::AnyUnit, board);
                         if (u == nullptr) return;
                         const HEXINDEX hex = m_nTargetHex;
                         CloseBarsAfterOrder(false);
                         m_pSelUnit = u;
                         ExecuteLoad(*u, hex);
                         ReturnToUnitChoice();
                     }});
    auto unloadCode = [this](UNITSTRUCT& u) {
        const HEXINDEX hex =
            &u == m_pSelUnit && IsMapHex(m_nTargetHex) ? m_nTargetHex : GetUnitMapHex(m_pDoc->m_GameData, u);
        // The carrier's unload bits are the test's to set; the update side
        // leaves them as they were.
        const uint32_t flags = u.dwFlag;
        u.dwFlag &= ~(kUnitAaVolleyDone | kUnitNoAttackAfterUnload);
        int code = m_pDoc->CheckUnloadHex(u, hex);
        if (code == 0 && m_pDoc->CheckAttackFromHex(u, hex) == 0) u.dwFlag |= kUnitNoAttackAfterUnload;
        const uint32_t tested = u.dwFlag;
        u.dwFlag = flags;
        return std::pair<int, uint32_t>(code, tested);
    };
    const UnitTest unload = [=](UNITSTRUCT& u) { return unloadCode(u).first; };
    AddUnitOrder(kCmdUnload, OrderUnit::AnyUnit, unload, [=, this](UNITSTRUCT& u) {
        const auto [code, tested] = unloadCode(u);
        (void)code;
        u.dwFlag = tested;
        CloseBarsAfterOrder(false);
        m_pSelUnit = &u;
        m_dwState &= ~kViewMoveUndoable;
        MakePendingMove(u);
        // The carrier's covering fire, listed by the unload dialog and
        // decided by the attack decision, is that of a unit that moved first
        // when the move was made.
        m_bMoveFirst = (m_dwState & kViewMoveUndoable) ? 1 : 0;
        m_nCmdMode = kModeUnload;
        m_nCmdSubMode = 0;
        std::array<HEXINDEX, 7> near{};
        near.fill(-1);
        const int n = GetNeighbours(GetUnitMapHex(m_pDoc->m_GameData, u), near);
        m_nCandidateHex.fill(-1);
        for (int i = 0; i < n && i < 6; ++i)
            m_nCandidateHex[static_cast<size_t>(i)] = near[static_cast<size_t>(i)];
        ClickUnload(GetUnitMapHex(m_pDoc->m_GameData, u));
    });
}

// Orders against the enemy: 占領 and an aircraft's 爆撃 act where the unit
// stands (after its pending move); 攻撃 and the others' 爆撃 mark their
// targets and wait for the click. A hex of an ally passes the test: the
// order asks first whether the alliance may go.
void CZRKGameView::RegisterCombatCommands()
{
    auto withoutAlliance = [](int code) { return code == kErrOccupyAlly || code == kErrBombAlly ? 0 : code; };
    auto ownOrPending = [this](const UNITSTRUCT& u) {
        return u.nHex >= 0 && &u == m_pSelUnit && IsMapHex(m_nTargetHex)
                   ? m_nTargetHex
                   : GetUnitMapHex(m_pDoc->m_GameData, u);
    };
    auto occupyCode = [this](UNITSTRUCT& u) {
        return CheckAtPendingHex(u, [this](UNITSTRUCT& v) { return m_pDoc->CheckOccupy(v); });
    };
    const UnitTest occupy = [=](UNITSTRUCT& u) { return withoutAlliance(occupyCode(u)); };
    AddUnitOrder(kCmdOccupy, OrderUnit::AnyUnit, occupy, [=, this](UNITSTRUCT& u) {
        const int code = occupyCode(u);
        const HEXINDEX hex = ownOrPending(u);
        if (!ConfirmOrder(kAskOccupy, false)) return;
        if (code == kErrOccupyAlly) {
            if (!ConfirmOrder(kAskAlliance, true)) return;
            MakeHexOwnerEnemy(hex);
        }
        CloseBarsAfterOrder(false);
        m_pSelUnit = &u;
        MakePendingMove(u);
        ExecuteOccupation(u, hex, 0);
    });
    const UnitTest attack = [this](UNITSTRUCT& u) {
        return m_pDoc->CheckAttackFromHex(u, &u == m_pSelUnit && IsMapHex(m_nTargetHex)
                                                 ? m_nTargetHex
                                                 : GetUnitMapHex(m_pDoc->m_GameData, u));
    };
    AddUnitOrder(kCmdAttack, OrderUnit::AnyUnit, attack, [this](UNITSTRUCT& u) {
        CloseBarsAfterOrder(false);
        m_pSelUnit = &u;
        std::array<UNITSTRUCT*, 65> targets{};
        (void)CheckAtPendingHex(u, [&](UNITSTRUCT& v) {
            return ListTargetsInRange(v, m_pDoc->m_GameData, IsMapHex(m_nTargetHex), false, targets);
        });
        m_nCandidateHex.fill(-1);
        size_t n = 0;
        for (UNITSTRUCT* t : targets) {
            if (t == nullptr || n + 1 >= m_nCandidateHex.size()) break;
            const HEXINDEX h = GetUnitMapHex(m_pDoc->m_GameData, *t);
            if (IsMapHex(h)) m_nCandidateHex[n++] = h;
        }
        MarkHexList(4, false);
        m_nCmdMode = kModeAttack;
    });
    auto bombCode = [=, this](UNITSTRUCT& u) {
        // An aircraft bombs where it stands; the others choose a hex later.
        const HEXINDEX hex = IsAirDomainUnit(u) ? ownOrPending(u) : -1;
        return CheckAtPendingHex(u,
                                 [this, hex](UNITSTRUCT& v) { return m_pDoc->CheckBombing(v, hex, false); });
    };
    const UnitTest bomb = [=](UNITSTRUCT& u) { return withoutAlliance(bombCode(u)); };
    AddUnitOrder(kCmdBomb, OrderUnit::AnyUnit, bomb, [=, this](UNITSTRUCT& u) {
        const int code = bombCode(u);
        const HEXINDEX hex = ownOrPending(u);
        bool asked = false;
        if (code == kErrBombAlly) {
            if (!ConfirmOrder(kAskAlliance, true)) return;
            MakeHexOwnerEnemy(hex);
            asked = true;
        }
        CloseBarsAfterOrder(false);
        m_pSelUnit = &u;
        if (!IsAirDomainUnit(u)) {
            MarkBombingRange();
            m_nCmdMode = kModeBombing;
            return;
        }
        if (!asked && !ConfirmOrder(kAskBomb, false)) return;
        MakePendingMove(u);
        // The order ends the selection itself.
        (void)ExecuteBombing(u, hex);
    });
}

// Where a unit goes and the end of its action: 行軍 (the march dialog), 移動
// (its reach marked, or the march dialog for a bombing march type), 移動終了
// at the pending hex, and 行動終了 where it stands.
void CZRKGameView::RegisterMoveCommands()
{
    CommandRouter& r = m_commands;
    // The march search runs whatever the answer: the march dialog reads the
    // date of arrival from the reach it leaves. A unit with a march order
    // may open the dialog (to clear or look at the target) even when the
    // search finds nothing in reach.
    const UnitTest marchTest = [this](UNITSTRUCT& u) {
        const int code = m_pDoc->CheckMarch(u);
        return (u.dwOrder & kOrderStandingMove) ? 0 : code;
    };
    const UnitTest march = [=](UNITSTRUCT& u) {
        return IsBombingMarchType(u) ? kErrMarchType : marchTest(u);
    };
    AddUnitOrder(kCmdMarch, OrderUnit::AnyUnit, march, [this](UNITSTRUCT& u) {
        // The march leaves from where the unit stands: a move shown but not
        // made is taken back before the dialog, which may end the selection.
        if (&u == m_pSelUnit) TakeBackPendingMove();
        CloseBarsAfterOrder(false);
        m_pSelUnit = &u;
        RunMarchDialog(false);
    });
    const UnitTest move = [=, this](UNITSTRUCT& u) {
        return IsBombingMarchType(u) ? marchTest(u) : m_pDoc->CheckMove(u);
    };
    AddUnitOrder(kCmdMove, OrderUnit::CommandUnit, move, [this](UNITSTRUCT& u) {
        if (IsBombingMarchType(u)) {
            CloseBarsAfterOrder(false);
            m_pSelUnit = &u;
            RunMarchDialog(true);
            return;
        }
        // The reach the test left in the document is marked.
        BeginMoveMode(&u);
    });
    r.Add(kCmdMoveEnd, {[this] {
                            return InHumanPhase() && m_pSelUnit != nullptr &&
                                   m_nCmdMode == kModeMovePending && IsMapHex(m_nTargetHex) &&
                                   m_dwHexUnitCode[static_cast<size_t>(m_nTargetHex)] != 0;
                        },
                        nullptr,
                        [this] {
                            UNITSTRUCT* u = m_pSelUnit;
                            if (u == nullptr || m_pDoc == nullptr) return;
                            CloseBarsAfterOrder(false);
                            if (GetUnitMapHex(m_pDoc->m_GameData, *u) != m_nTargetHex)
                                (void)MoveUnitAndEndAction(*m_pDoc, *u, m_nTargetHex);
                            else
                                (void)EndUnitAction(*m_pDoc, *u, true);
                            EndSelection(true);
                            SetUnitCode(*u);
                            RefreshUnitWindows(*u, 2);
                            ClearHexMarks(true);
                            ReturnToUnitChoice();
                        }});
    r.Add(kCmdEndAction, {[this] { return InHumanPhase() && HasCommandUnit() != 0; }, nullptr,
                          [this] {
                              UNITSTRUCT* u = m_pCmdUnit;
                              if (u == nullptr || m_pDoc == nullptr || !ConfirmOrder(kAskEndAction, true))
                                  return;
                              m_pSelUnit = u;
                              CloseBarsAfterOrder(false);
                              ExecuteEndAction(*u);
                              ReturnToUnitChoice();
                          }});
}

// 工事 and the construction bar's kinds for the selected unit: the routes
// wait for a choice on the map, the others are carried out at once
// (耐久増加 after its dialog).
void CZRKGameView::RegisterConstructionCommands()
{
    CommandRouter& r = m_commands;
    auto buildEnabled = [this](int kind) {
        return [this, kind] {
            return InHumanPhase() && m_pSelUnit != nullptr &&
                   PassesOrExplained(CheckConstructionCommand(kind));
        };
    };
    auto buildBegin = [this](int kind) -> UNITSTRUCT* {
        if (m_pSelUnit == nullptr || m_pDoc == nullptr) return nullptr;
        if (RefuseOrder(CheckConstructionCommand(kind))) return nullptr;
        return m_pSelUnit;
    };
    // The construction bar closes without cancelling the order. Only a bar
    // that stands is marked so: a mark left by an order from the menu would
    // keep the next close of the bar from cancelling its command.
    auto closeBarQuietly = [this] {
        if (m_dwState & kViewConstructionBar) m_dwState |= kViewBarClosedQuietly;
        CloseBarsAfterOrder(false);
    };
    r.Add(kCmdBuild, {[=, this] {
                          // The command bar's unit is the one that builds.
                          UNITSTRUCT* keep = m_pSelUnit;
                          if (m_pCmdUnit != nullptr) m_pSelUnit = m_pCmdUnit;
                          const bool on = buildEnabled(kBuildAny)();
                          m_pSelUnit = keep;
                          return on;
                      },
                      nullptr,
                      [=, this] {
                          if (m_pCmdUnit != nullptr) m_pSelUnit = m_pCmdUnit;
                          if (buildBegin(kBuildAny) == nullptr) return;
                          CloseBarsAfterOrder(false);
                          BeginConstructionCommand();
                      }});
    for (int kind : {kBuildLayRoute, kBuildRemoveRoute}) {
        r.Add(kind == kBuildLayRoute ? kCmdLayRoute : kCmdRemoveRoute,
              {buildEnabled(kind), nullptr, [=, this] {
                   if (buildBegin(kind) == nullptr) return;
                   closeBarQuietly();
                   MarkRouteChoice(1);
                   m_nCmdMode = kModeRoute;
                   m_nCmdSubMode = kind;
               }});
    }
    const std::pair<int, int> plainKinds[] = {{kCmdRepairTerrain, kBuildRepair},
                                              {kCmdBuildFortress, kBuildFortress},
                                              {kCmdRemoveFortress, kBuildRemoveFortress},
                                              {kCmdBuildAirfield, kBuildAirfield},
                                              {kCmdRemoveAirfield, kBuildRemoveAirfield}};
    for (const auto& [id, kind] : plainKinds) {
        r.Add(id, {buildEnabled(kind), nullptr, [=, this, k = kind] {
                       UNITSTRUCT* u = buildBegin(k);
                       if (u == nullptr) return;
                       closeBarQuietly();
                       ExecuteConstruction(*u, k, 0, -1);
                       EndSelection(true);
                       ReturnToUnitChoice();
                   }});
    }
    r.Add(kCmdRaiseDurability,
          {buildEnabled(kBuildDurability), nullptr, [=, this] {
               UNITSTRUCT* u = buildBegin(kBuildDurability);
               if (u == nullptr) return;
               closeBarQuietly();
               const int amount =
                   Dialogs().DurabilityDialog(*u, GetDurabilityDialogSteps(m_pDoc->m_GameData, *u));
               if (amount <= 0) {
                   BeginConstructionCommand();
                   return;
               }
               ExecuteConstruction(*u, kBuildDurability, static_cast<uint32_t>(amount), -1);
               EndSelection(true);
               ReturnToUnitChoice();
           }});
}

// The modal windows: the music settings (while music is on), and for a
// human country 戦力表 and 兵器表 (in a campaign).
void CZRKGameView::RegisterModalTableCommands()
{
    CommandRouter& r = m_commands;
    r.Add(
        kCmdMusicSettings,
        {[this] { return InHumanPhase() && m_nCmdMode == kModeChooseUnit && (m_dwDispOption & kDispMusic); },
         nullptr, [] { Dialogs().BgmSettingsDialog(); }});
    auto humanCountry = [this] {
        return m_pDoc != nullptr && m_pDoc->m_pCurCountry != nullptr && !IsCpuCountry(*m_pDoc->m_pCurCountry);
    };
    r.Add(kCmdForceTable, {humanCountry, nullptr, [] { Dialogs().ForceTableDialog(); }});
    r.Add(kCmdWeaponTable, {[=, this] { return humanCountry() && (m_pDoc->m_dwGameOption & kOptionCampaign); },
                            nullptr, [] { Dialogs().WeaponTableDialog(); }});
}

void CZRKGameView::BeginConstructionCommand()
{
    UNITSTRUCT* u = m_pSelUnit;
    if (u == nullptr || m_pDoc == nullptr) return;
    if (m_pFrame != nullptr) m_pFrame->SendCommand(kCmdViewCmdBarBuild);
    // The pending move is made once, whatever the construction chosen.
    if (IsMapHex(m_nTargetHex) && (m_dwState & kViewMoveUndoable) == 0 &&
        GetUnitMapHex(m_pDoc->m_GameData, *u) != m_nTargetHex &&
        MoveUnitTo(*m_pDoc, *u, m_nTargetHex, &m_SavedUnit).Done())
        m_dwState |= kViewMoveUndoable;
    MarkSourceAndTarget(GetUnitMapHex(m_pDoc->m_GameData, *u), -1);
    m_nCmdMode = kModeRoute;
    m_nCmdSubMode = 0;
}

// --- the full-automatic pass ------------------------------------------------------------------

int CZRKGameView::RunFullAutoPass()
{
    if (m_pDoc == nullptr || (m_pDoc->m_dwGameOption & kOptFullAutoRunning)) return 0;
    m_pDoc->m_dwGameOption |= kOptFullAutoRunning;
    auto closing = [this] { return (m_dwState & kViewCloseRequested) != 0; };
    std::array<UNITSTRUCT*, kUnitSlots + 1> list{};
    // A close request ends the pass here, before its reset: the window is
    // going, and nothing may start another step in the meantime.
    auto stop = [] { return -1; };

    // Supply.
    list.fill(nullptr);
    if (m_pDoc->ListAutoSupplyUnits(list) && RunAutoSupply() < 0) return stop();
    if (closing()) return stop();

    // Capture, one unit at a time on its own hex, until one does not go
    // through as a plain capture.
    list.fill(nullptr);
    m_pDoc->ListAutoCaptureUnits(list);
    for (UNITSTRUCT* u : list) {
        if (u == nullptr) break;
        m_pSelUnit = u;
        m_pCmdUnit = nullptr;
        m_nTargetHex = -1;
        const int result = ExecuteOccupation(*u, GetUnitMapHex(m_pDoc->m_GameData, *u), 0);
        if (result < 0 || closing()) return stop();
        if (result != 0) break;
    }

    // Durability works while the test lets them.
    list.fill(nullptr);
    m_pDoc->ListAutoConstructionUnits(list);
    for (UNITSTRUCT* u : list) {
        if (u == nullptr) break;
        for (int guard = 0; guard < kMaxDurability; ++guard) {
            m_pSelUnit = u;
            if (m_pDoc->CheckConstruction(*u, kBuildDurability) != 0) break;
            const int amount = m_pDoc->GetDurabilityIncreaseLimit(*u);
            if (amount <= 0) break;
            ExecuteConstruction(*u, kBuildDurability, static_cast<uint32_t>(amount), -1);
            const HEXINDEX hex = GetUnitMapHex(m_pDoc->m_GameData, *u);
            if (FlashHexMark(hex, false, false) || closing()) return stop();
            SetStatusHex(hex, false);
        }
    }

    // Marches: a move refused on the way leaves that unit where it is.
    list.fill(nullptr);
    m_pDoc->ListAutoMoveUnits(list);
    for (UNITSTRUCT* u : list) {
        if (u == nullptr) break;
        if (m_pDoc->CheckMove(*u) != 0) continue;
        m_pSelUnit = u;
        (void)m_pDoc->CpuMoveUnitToward(*u, u->nMarchHex, kMarchMoveFlags);
        if (closing()) return stop();
        if ((u->dwFlag & kUnitInUse) && GetUnitMapHex(m_pDoc->m_GameData, *u) == u->nMarchHex)
            u->dwOrder &= ~kOrderStandingMove;
    }

    m_nCmdMode = kModeChooseUnit;
    m_pSelUnit = nullptr;
    m_pCmdUnit = nullptr;
    m_nTargetHex = -1;
    m_pDoc->m_dwGameOption &= ~kOptFullAutoRunning;
    RedrawMapAndStatus(nullptr, true);
    return 0;
}

// --- the march dialog -------------------------------------------------------------------------

void CZRKGameView::RunMarchDialog(bool fromMove)
{
    UNITSTRUCT* u = m_pSelUnit;
    if (u == nullptr || m_pDoc == nullptr) return;
    const HEXINDEX own = GetUnitMapHex(m_pDoc->m_GameData, *u);
    MarkSourceAndTarget(own, (u->dwOrder & kOrderStandingMove) ? u->nMarchHex : -1);
    const int result = Dialogs().MarchDialog(*u, !IsBombingMarchType(*u));
    if (result == kMarchSet) {
        // The march test leaves the reach in the document.
        (void)m_pDoc->CheckMarch(*u);
        if (IsBombingMarchType(*u))
            MarkReachableHexes();
        else
            MarkMoveRange();
        m_nCmdMode = kModeMarch;
        return;
    }
    ClearHexMarks(true);
    m_nCmdMode = kModeChooseUnit;
    CenterOnUnit(*u);
    m_pSelUnit = nullptr;
    if (!fromMove) {
        BeginCmdWindowSelect(u);
        return;
    }
    if (result == kMarchClosed) {
        u->dwOrder &= ~(kOrderStandingMove | kOrderMarch);
        BeginCmdWindowSelect(u);
        return;
    }
    if (u->dwOrder & kOrderStandingMove) ExecuteEndAction(*u);
}

void CZRKGameView::OnMarchTargetSet()
{
    UNITSTRUCT* u = m_pSelUnit;
    if (u == nullptr) return;
    if (IsBombingMarchType(*u)) {
        RunMarchDialog(true);
        return;
    }
    // The march command with its test, as the menu would run it: the search
    // runs also for the unit that now has its order, since the dialog reads
    // the arrival from its reach.
    if (m_pDoc != nullptr) {
        const int code = m_pDoc->CheckMarch(*u);
        if (!(u->dwOrder & kOrderStandingMove) && code != 0) return;
        RunMarchDialog(false);
    }
}

}  // namespace zrv
