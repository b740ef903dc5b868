// The clicks that complete a move or an attack: the destination of a move
// (mode 4), an attack target beside the pending move (mode 5) and the target
// of the attack command (mode 8).
#include <algorithm>

#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/OrderBackends.h"
#include "battle/engine/UnitRules.h"
#include "battle/view/ZRKGameView.h"
#include "foundation/DialogService.h"

namespace zrv {

// The document's move and take-back tell the view to draw the unit at its
// start again; the pending move keeps showing it at its destination.
CZRKGameView::PendingDisplay CZRKGameView::SavePendingDisplay(HEXINDEX start) const
{
    PendingDisplay d;
    d.start = start;
    if (IsMapHex(start)) d.startCode = m_dwHexUnitCode[static_cast<size_t>(start)];
    if (IsMapHex(m_nTargetHex)) d.targetCode = m_dwHexUnitCode[static_cast<size_t>(m_nTargetHex)];
    return d;
}

void CZRKGameView::RestorePendingDisplay(const PendingDisplay& d)
{
    if (IsMapHex(d.start)) m_dwHexUnitCode[static_cast<size_t>(d.start)] = d.startCode;
    if (IsMapHex(m_nTargetHex)) m_dwHexUnitCode[static_cast<size_t>(m_nTargetHex)] = d.targetCode;
}

CZRKGameView::ClickOutcome CZRKGameView::ClickMoveDestination(HEXINDEX hex)
{
    UNITSTRUCT* sel = m_pSelUnit;
    if (sel == nullptr || m_pDoc == nullptr || !IsMapHex(hex) ||
        (m_pDoc->m_dwHexMove[hex] & kReachNotDestination) != 0)
        return ClickOutcome::Ignored;
    const bool carried = (sel->dwFlag & kUnitCarried) != 0;
    const int result = ExecuteMove(hex);
    LogEffect("move", result, hex);
    if (result == -1 || result == 4) return ClickOutcome::Acted;
    if (carried && result == 3) {
        EndSelection(true);
        return ClickOutcome::Acted;
    }
    // A route ending on a unit's hex boards it: the load bar follows.
    const bool onUnit = IsMapHex(m_nTargetHex) && IsUnitRef(m_pDoc->m_dwHexUnit[m_nTargetHex]) &&
                        m_pDoc->m_dwHexUnit[m_nTargetHex] != sel->refSelf;
    const int command = onUnit ? kCmdViewCmdBarLoad : kCmdViewCmdBarMove;
    m_nCandidateHex.fill(-1);
    if (command == kCmdViewCmdBarMove) FillAttackCandidates();
    m_nCmdMode = kModeMovePending;
    if (m_pFrame != nullptr) m_pFrame->SendCommand(command);
    return ClickOutcome::Acted;
}

void CZRKGameView::FillAttackCandidates()
{
    m_nCandidateHex.fill(-1);
    UNITSTRUCT* sel = m_pSelUnit;
    if (sel == nullptr || m_pDoc == nullptr || !IsMapHex(m_nTargetHex)) return;
    // The attack test decides; a country that keeps failing commands enabled
    // (with their messages) is offered the same targets as any other.
    if (m_pDoc->CheckAttackFromHex(*sel, m_nTargetHex) != 0) return;
    // The targets as they would stand after the move: the move is applied
    // for the search and taken back.
    UNITSTRUCT saved{};
    const HEXINDEX start = GetUnitMapHex(m_pDoc->m_GameData, *sel);
    const PendingDisplay shown = SavePendingDisplay(start);
    const bool moved = start != m_nTargetHex && MoveUnitTo(*m_pDoc, *sel, m_nTargetHex, &saved).Done();
    std::array<UNITSTRUCT*, 65> targets{};
    ListTargetsInRange(*sel, m_pDoc->m_GameData, true, false, targets);
    if (moved) (void)UndoUnitMove(*m_pDoc, *sel, saved);
    RestorePendingDisplay(shown);
    size_t n = 0;
    for (UNITSTRUCT* t : targets) {
        if (t == nullptr || n + 1 >= m_nCandidateHex.size()) break;
        const HEXINDEX h = GetUnitMapHex(m_pDoc->m_GameData, *t);
        if (IsMapHex(h)) m_nCandidateHex[n++] = h;
    }
    if (n > 0) MarkHexList(4, true);
}

CZRKGameView::ClickOutcome CZRKGameView::ClickMovePending(HEXINDEX hex)
{
    if (hex != m_nTargetHex) return ClickAttackTarget(hex);
    // A click on the moved unit confirms the move: onto a unit standing at
    // the route's end it boards it, elsewhere the move ends there.
    UNITSTRUCT* sel = m_pSelUnit;
    if (sel == nullptr || m_pDoc == nullptr) return ClickOutcome::Ignored;
    HEXINDEX end = GetRouteEndHex(*sel, m_nRoute);
    if (!IsMapHex(end)) end = GetUnitMapHex(m_pDoc->m_GameData, *sel);
    const bool other = IsMapHex(end) && IsUnitRef(m_pDoc->m_dwHexUnit[end]) &&
                       m_pDoc->m_dwHexUnit[end] != sel->refSelf;
    (void)m_commands.Run(other ? kCmdLoad : kCmdMoveEnd);
    RefreshStatusStrip(hex, true, sel, false);
    return ClickOutcome::Acted;
}

CZRKGameView::ClickOutcome CZRKGameView::ClickAttackTarget(HEXINDEX hex)
{
    UNITSTRUCT* sel = m_pSelUnit;
    if (sel == nullptr || m_pDoc == nullptr || !IsMapHex(hex)) return ClickOutcome::Ignored;
    // Only a marked candidate counts.
    if (!OnList(m_nCandidateHex, hex)) return ClickOutcome::Ignored;
    UNITSTRUCT* target = GetUnitOnHex(hex);
    if (target == nullptr) return ClickOutcome::Ignored;
    const int mode = m_nCmdMode;
    // The pending move is made now; the decision may take it back.
    m_dwState |= kViewOrderEntry;
    // The bars' closing must not show the pending move again: it is made now.
    CloseCommandBars(false);
    bool movedFirst = false;
    const PendingDisplay shown = SavePendingDisplay(GetUnitMapHex(m_pDoc->m_GameData, *sel));
    if (IsMapHex(m_nTargetHex) && GetUnitMapHex(m_pDoc->m_GameData, *sel) != m_nTargetHex)
        movedFirst = MoveUnitTo(*m_pDoc, *sel, m_nTargetHex, &m_SavedUnit).Done();
    MarkHex4(hex);
    uint32_t mask = 0;
    if (AskAttackDecision(*sel, *target, true, movedFirst, false, mask) == kAnswerOk) {
        m_nCmdMode = kModeNone;
        ExecuteAttack(*sel, *target, mask);
        return ClickOutcome::Acted;
    }
    if (movedFirst) (void)UndoUnitMove(*m_pDoc, *sel, m_SavedUnit);
    RestorePendingDisplay(shown);
    CancelCurrentCommand();
    if (mode == kModeMovePending) m_nCmdMode = kModeMovePending;
    return ClickOutcome::Acted;
}

}  // namespace zrv
