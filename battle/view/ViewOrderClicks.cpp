// The clicks that complete an order the unit commands entered: the merge
// partner (mode 7), the unload with its covering fire (mode 9), the march
// target (mode 10), the route site (mode 11) and the bombing target (mode
// 12), and the placement of a produced or carried-over unit (modes 2 and 3).
// The move and the attack are ViewMoveClicks.cpp's. A click outside a
// mode's candidates is ignored.
#include <algorithm>
#include <array>

#include "battle/engine/MoveRange.h"
#include "battle/engine/BattleSounds.h"
#include "battle/engine/OrderBackends.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/view/OrderPrompts.h"
#include "battle/view/ZRKGameView.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"

namespace zrv {

namespace {

// Passed to ErrorText when the chosen unload hex already holds a unit.
constexpr int kErrUnloadHexTaken = 127;

}  // namespace

// --- merge ----------------------------------------------------------------------------------------

CZRKGameView::ClickOutcome CZRKGameView::ClickMergePartner(HEXINDEX hex)
{
    // Only a hex on the merge list counts, and it must hold another unit of the country in
    // m_nCurArmy.
    UNITSTRUCT* sel = m_pSelUnit;
    if (sel == nullptr || m_pDoc == nullptr || !IsMapHex(hex) || !OnList(m_nMergeHex, hex))
        return ClickOutcome::Ignored;
    UNITSTRUCT* partner = GetUnitOnHex(hex);
    if (partner == nullptr || partner == sel || RefCountry(partner->refSelf) != m_nCurArmy)
        return ClickOutcome::Ignored;
    // The display codes are captured before the move, so a declined merge can put back what was
    // drawn.
    const PendingDisplay shown = SavePendingDisplay(GetUnitMapHex(m_pDoc->m_GameData, *sel));
    bool moved = false;
    // The pending move is made only when a target is set and differs from the unit's hex. moved
    // records this so the take-back runs only after a real move.
    if (IsMapHex(m_nTargetHex) && GetUnitMapHex(m_pDoc->m_GameData, *sel) != m_nTargetHex)
        moved = MoveUnitTo(*m_pDoc, *sel, m_nTargetHex, &m_SavedUnit).Done();
    // Once the dialog has been shown, the click counts as acted on whether it is accepted or
    // declined.
    MarkSourceAndTarget(-1, hex);
    if (Dialogs().MergeDialog(*sel, *partner) == kAnswerOk) {
        RefreshChangedUnits(sel, partner);
        EndSelection(true);
        return ClickOutcome::Acted;
    }
    if (moved) (void)UndoUnitMove(*m_pDoc, *sel, m_SavedUnit);
    RestorePendingDisplay(shown);
    CancelCurrentCommand();
    return ClickOutcome::Acted;
}

// --- unload ---------------------------------------------------------------------------------------

void CZRKGameView::FinishUnload()
{
    // Both paths clear kViewMoveUndoable. A carrier that has fired its AA volley ends its action
    // instead of having its move taken back.
    m_bMoveFirst = 0;
    UNITSTRUCT* carrier = m_pSelUnit;
    if (carrier != nullptr && m_pDoc != nullptr && (carrier->dwFlag & kUnitAaVolleyDone)) {
        ExecuteEndAction(*carrier);
        RefreshChangedUnits(carrier, nullptr);
        EndSelection(true);
        m_dwState &= ~kViewMoveUndoable;
        return;
    }
    if ((m_dwState & kViewMoveUndoable) && carrier != nullptr && m_pDoc != nullptr) {
        // The start hex is the one saved in m_SavedUnit before the move, so the display codes
        // restored are those around that move.
        const PendingDisplay shown = SavePendingDisplay(m_SavedUnit.nHex);
        (void)UndoUnitMove(*m_pDoc, *carrier, m_SavedUnit);
        RestorePendingDisplay(shown);
    }
    m_dwState &= ~kViewMoveUndoable;
    CancelCurrentCommand();
}

// m_nCmdSubMode drives the steps. 0 runs the dialog, 1 waits for a placement hex for the chosen
// cargo, and 2 waits for a covering-fire target. A continue goes back to sub-mode 0 in the same
// click, so the dialog reopens at once.
CZRKGameView::ClickOutcome CZRKGameView::ClickUnload(HEXINDEX hex)
{
    UNITSTRUCT* carrier = m_pSelUnit;
    if (carrier == nullptr || m_pDoc == nullptr) return ClickOutcome::Ignored;
    GAMEDATASTRUCT& game = m_pDoc->m_GameData;
    // Each pass of this loop is one run of the unload dialog.
    for (;;) {
        if (m_nCmdSubMode == 0) {
            std::array<UNITSTRUCT*, kUnitSlots + 1> all{};
            // The count is clamped to 0..kUnitSlots to fit the list, which has one spare slot.
            const int n = std::clamp(ListCarriedUnits(UnitArrayOf(game, *carrier), *carrier, all), 0, kUnitSlots);
            std::array<UNITSTRUCT*, kMaxCargoListed> cargo{};
            // Only the first kMaxCargoListed carried units are offered in the dialog.
            const int listed = std::min(n, kMaxCargoListed);
            std::copy_n(all.begin(), listed, cargo.begin());
            m_pUnloadUnit = nullptr;
            const int result =
                Dialogs().UnloadDialog(*carrier, std::span<UNITSTRUCT* const>(cargo.data(), static_cast<size_t>(listed)));
            // A negative result closes the unload: the move is taken back or the action is ended.
            if (result < 0) {
                FinishUnload();
                return ClickOutcome::Acted;
            }
            if (result == kUnloadCoveringFire) {
                MarkHexList(4, false);
                m_nCmdSubMode = 2;
                return ClickOutcome::Acted;
            }
            // The result counts from 1, so 2 picks cargo[1]. A unit already set in m_pUnloadUnit
            // during the dialog is kept.
            if (m_pUnloadUnit == nullptr && result <= listed) m_pUnloadUnit = cargo[static_cast<size_t>(result - 1)];
            MarkHexList(1, false);
            m_nCmdSubMode = 1;
            return ClickOutcome::Acted;
        }
        // In sub-modes 1 and 2, a hex outside the marked candidates is ignored and the sub-mode
        // stays as it is.
        if (!IsMapHex(hex) || !OnList(m_nCandidateHex, hex)) return ClickOutcome::Ignored;
        if (m_nCmdSubMode == 1) {
            // An occupied hex gets a message, and the view stays in sub-mode 1 for another hex.
            if (IsUnitRef(m_pDoc->m_dwHexUnit[hex])) {
                Dialogs().MessageBox(ErrorText(kErrUnloadHexTaken), kBoxOk | kBoxIconExclamation);
                return ClickOutcome::Acted;
            }
            if (m_pUnloadUnit == nullptr) return ClickOutcome::Ignored;
            // A negative result keeps the sub-mode, 0 finishes the unload, and a positive result
            // reruns the dialog with the carrier marked.
            const int again = ExecuteUnload(*carrier, *m_pUnloadUnit, hex);
            if (again < 0) return ClickOutcome::Acted;
            if (again == 0) {
                FinishUnload();
                return ClickOutcome::Acted;
            }
            MarkSourceAndTarget(GetUnitMapHex(game, *carrier), -1);
            m_nCmdSubMode = 0;
            continue;
        }
        // Sub-mode 2: covering fire before the unload.
        UNITSTRUCT* target = GetUnitOnHex(hex);
        if (target == nullptr) return ClickOutcome::Ignored;
        uint32_t mask = 0;
        // A declined attack keeps sub-mode 2, so another target can be clicked.
        if (AskAttackDecision(*carrier, *target, true, m_bMoveFirst != 0, false, mask) != kAnswerOk)
            return ClickOutcome::Acted;
        if (ExecuteAttackBeforeUnload(*carrier, *target, mask) < 0) return ClickOutcome::Acted;
        RefreshChangedUnits(carrier, target);
        // After the fire, the dialog runs again only if the carrier is still in use and its own
        // hex passes the unload check. Otherwise the unload is finished.
        if ((carrier->dwFlag & kUnitInUse) &&
            m_pDoc->CheckUnloadHex(*carrier, GetUnitMapHex(game, *carrier)) == 0) {
            m_nCmdSubMode = 0;
            continue;
        }
        FinishUnload();
        return ClickOutcome::Acted;
    }
}

// --- march ------------------------------------------------------------------------------------------

CZRKGameView::ClickOutcome CZRKGameView::ClickMarchTarget(HEXINDEX hex)
{
    // The hex must be a valid destination in m_dwHexMove. For march-type arms it must also be
    // bombable, and an allied target must be confirmed and made an enemy first.
    UNITSTRUCT* sel = m_pSelUnit;
    if (sel == nullptr || m_pDoc == nullptr || !IsMapHex(hex)) return ClickOutcome::Ignored;
    const uint32_t reach = m_pDoc->m_dwHexMove[hex];
    if (reach & kReachNotDestination) return ClickOutcome::Ignored;
    const ARMSSTRUCT* arms = UnitArms(*sel);
    const bool bombing = arms != nullptr && IsMarchType(*arms);
    if (bombing) {
        if ((reach & kReachBombable) == 0) return ClickOutcome::Ignored;
        if (m_pDoc->CheckBombing(*sel, hex, false) == kErrBombAlly) {
            if (!ConfirmOrder(kAskAlliance, true)) return ClickOutcome::Acted;
            MakeHexOwnerEnemy(hex);
        }
    }
    ClearHexMarks(true);
    PlaySE(kSoundConfirm);
    // A true result from FlashHexMark ends the click before any order is written.
    if (FlashHexMark(hex, false, false)) return ClickOutcome::Acted;
    // Every march sets kOrderStandingMove, and only march-type arms add kOrderMarch. The target
    // hex is stored for the later turns.
    sel->dwOrder |= kOrderStandingMove;
    if (bombing) sel->dwOrder |= kOrderMarch;
    sel->nMarchHex = hex;
    m_nCmdMode = kModeChooseUnit;
    OnMarchTargetSet();
    return ClickOutcome::Acted;
}

// --- route construction -----------------------------------------------------------------------------

CZRKGameView::ClickOutcome CZRKGameView::ClickRouteSite(HEXINDEX hex)
{
    UNITSTRUCT* sel = m_pSelUnit;
    // Only sub-modes 1 and 2 take a site; they are passed on as the construction kind.
    if (sel == nullptr || m_pDoc == nullptr || !IsMapHex(hex) || m_nCmdSubMode < 1 || m_nCmdSubMode > 2)
        return ClickOutcome::Ignored;
    const RouteChoice* choice = nullptr;
    // The choice list ends at the first negative hex.
    for (const RouteChoice& rc : m_RouteChoice) {
        if (rc.hex < 0) break;
        if (rc.hex == hex) {
            choice = &rc;
            break;
        }
    }
    if (choice == nullptr) return ClickOutcome::Ignored;
    MarkSourceAndTarget(hex, -1);
    SetStatusHex(hex, false);
    const int kind = m_nCmdSubMode;
    const int chosen = Dialogs().RouteBuildDialog(*sel, hex, choice->value, kind);
    // A result of 0 goes back to the construction command without building anything.
    if (chosen == 0) {
        BeginConstructionCommand();
        return ClickOutcome::Acted;
    }
    ExecuteConstruction(*sel, kind, static_cast<uint32_t>(chosen), hex);
    // Kind 1 ends the selection and makes the move no longer undoable.
    if (kind == 1) {
        m_dwState &= ~kViewMoveUndoable;
        EndSelection(true);
        return ClickOutcome::Acted;
    }
    // A removal leaves the unit where it stands: the selection goes.
    m_nTargetHex = -1;
    m_nRoute.fill(-1);
    m_nCmdMode = kModeChooseUnit;
    m_pSelUnit = nullptr;
    return ClickOutcome::Acted;
}

// --- bombing -----------------------------------------------------------------------------------------

CZRKGameView::ClickOutcome CZRKGameView::ClickBombingTarget(HEXINDEX hex)
{
    UNITSTRUCT* sel = m_pSelUnit;
    if (sel == nullptr || m_pDoc == nullptr || !IsMapHex(hex)) return ClickOutcome::Ignored;
    // Only a hex marked in bombing range counts.
    if ((m_pDoc->m_dwHexMark[hex] & kMarkInBombingRange) == 0) return ClickOutcome::Ignored;
    if (m_pDoc->CheckBombing(*sel, hex, false) == kErrBombAlly) {
        if (!ConfirmOrder(kAskAlliance, true)) return ClickOutcome::Acted;
        MakeHexOwnerEnemy(hex);
    }
    if (FlashHexMark(hex, false, false)) return ClickOutcome::Acted;
    if (!ConfirmOrder(kAskBomb, false)) return ClickOutcome::Acted;
    // Only a non-negative result returns to unit choice. Otherwise the bombing mode stays, so
    // another target can be clicked.
    if (ExecuteBombing(*sel, hex) >= 0) m_nCmdMode = kModeChooseUnit;
    return ClickOutcome::Acted;
}

// --- placement ---------------------------------------------------------------------------------------

void CZRKGameView::ClickPlacement(HEXINDEX hex)
{
    // The hub is told of the hex only when the placement succeeds: a non-null unit for production,
    // a non-zero result for deployment.
    if (m_pDoc == nullptr || !CanPlaceHere()) return;
    if (m_nCmdMode == kModeProduction) {
        if (ExecutePlaceUnit(m_nPlaceArms, hex) != nullptr) m_pHub->UnitProducedAt(hex);
    } else if (m_nCmdMode == kModeDeployment) {
        if (ExecuteReserveDeploy(m_nPlaceArms, hex) != 0) m_pHub->CarryOverPlacedAt(hex);
    }
}

}  // namespace zrv
