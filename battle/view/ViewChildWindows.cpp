// The view's tool windows as the orders and the document see them: the four
// performance windows with what each shows, the unit list's rows, the tables
// and closing them all. Each call does nothing while its window is closed;
// the hub makes, tells and destroys the windows.
#include "battle/engine/UnitRules.h"
#include "battle/engine/BattleSounds.h"
#include "battle/view/ZRKGameView.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"

namespace zrv {
namespace {

// ErrorMessage entry: every performance window is in use.
constexpr int kErrNoPerformanceWindow = 26;

// Bounds check used before any slot index touches m_SpecWnd, so a negative or too-large slot is
// ignored instead of read.
bool IsSlot(int slot)
{
    return slot >= 0 && slot < kPerformanceSlots;
}

}  // namespace

// --- performance windows -------------------------------------------------------------------

int CZRKGameView::FindSpecWndSlot(const UNITSTRUCT* unit, int arms) const
{
    // Returns a code with three ranges. -(slot + 2) means a window already shows this unit with
    // these arms (slot 0 gives -2, slot 3 gives -5). A value of 0 or more is the first free slot.
    // -1 means every slot is taken. A slot with arms < 0 is free. The match is searched first, so
    // asking twice for the same sheet never opens a second window.
    for (int slot = 0; slot < kPerformanceSlots; ++slot) {
        const SpecSlot& s = m_SpecWnd[static_cast<size_t>(slot)];
        if (s.arms >= 0 && s.arms == arms && s.unit == unit) return -(slot + 2);
    }
    for (int slot = 0; slot < kPerformanceSlots; ++slot)
        if (m_SpecWnd[static_cast<size_t>(slot)].arms < 0) return slot;
    return -1;
}

// Counts only the performance slots; the unit list and the tables are not looked at here.
int CZRKGameView::HasOpenChildWindow() const
{
    for (const SpecSlot& s : m_SpecWnd)
        if (s.arms >= 0) return 1;
    return 0;
}

int CZRKGameView::OpenPerformanceWindow(UNITSTRUCT* unit, int arms, int country, bool bReport)
{
    // A type outside the table has no sheet to show (a damaged record).
    if (ArmsRecord(arms) == nullptr) return 0;
    const int slot = FindSpecWndSlot(unit, arms);
    // Decodes the "already open" code back to its slot, e.g. -3 becomes slot 1, and focuses that
    // window instead of opening another.
    if (slot <= -2) {
        m_pHub->FocusPerformanceWindow(-(slot + 2));
        return 1;
    }
    // Only -1 is left here, meaning all slots are in use; the box is shown only when the caller
    // asks for a report.
    if (slot < 0) {
        if (bReport) Dialogs().MessageBox(ErrorText(kErrNoPerformanceWindow), kBoxOk | kBoxIconExclamation);
        return 0;
    }
    PlaySE(kSoundPerformanceWindow);
    // A window that could not be made leaves its slot free.
    if (m_pHub->ShowPerformanceWindow(slot, arms, unit, country, 0))
        m_SpecWnd[static_cast<size_t>(slot)] = {unit, arms};
    return 1;
}

void CZRKGameView::RefreshPerformanceWindow(UNITSTRUCT& unit, bool bAll)
{
    // bAll forces both change bits, so every window on this unit reloads both its record and its
    // arms.
    if (bAll) unit.dwOrder |= kOrderRecordChanged | kOrderArmsChanged;
    for (int slot = 0; slot < kPerformanceSlots; ++slot) {
        const SpecSlot& s = m_SpecWnd[static_cast<size_t>(slot)];
        // Only the first slot showing this unit is told; the break ends the search there.
        if (s.arms < 0 || s.unit != &unit) continue;
        if (unit.dwOrder & kOrderRecordChanged) m_pHub->PerformanceUnitChanged(slot);
        if (unit.dwOrder & kOrderArmsChanged) m_pHub->PerformanceArmsChanged(slot);
        break;
    }
    // The change bits are cleared even when no window shows the unit, so a change made while it is
    // closed is not replayed later.
    unit.dwOrder &= ~(kOrderRecordChanged | kOrderArmsChanged);
}

void CZRKGameView::CloseSpecWndOfUnit(const UNITSTRUCT* unit, int arms)
{
    const int found = FindSpecWndSlot(unit, arms);
    // Closes only the window that matches both unit and arms; a free-slot or -1 result closes
    // nothing.
    if (found <= -2) ClosePerformanceSlot(-(found + 2));
}

void CZRKGameView::ClosePerformanceSlot(int slot)
{
    // The slot is freed first: a window destroyed here may ask again.
    if (!IsSlot(slot) || m_SpecWnd[static_cast<size_t>(slot)].arms < 0) return;
    m_SpecWnd[static_cast<size_t>(slot)] = {};
    m_pHub->DestroyPerformanceWindow(slot);
}

// --- the unit list -----------------------------------------------------------------------------

int CZRKGameView::AddUnitListEntry(UNITSTRUCT& unit, int mode)
{
    if (!IsToolWindowOpen(ToolWindow::UnitList)) return 0;
    UNITSTRUCT* entry = &unit;
    int flag = 0;
    // The mode chooses the row group. Mode 0 takes the outermost carrier of the unit. Mode 1 keeps
    // the unit but still counts it as a group when it carries others. Any other mode, such as 2,
    // takes the unit's own rows with flag 0.
    if (mode == 0 || mode == 1) {
        UNITSTRUCT* outer = &unit;
        if (mode == 0 && m_pDoc != nullptr) {
            // A looping carrier chain (a damaged file) keeps the unit itself.
            if (UNITSTRUCT* o = GetOutermostCarrier(m_pDoc->m_GameData, unit)) outer = o;
        }
        if (outer != &unit || (unit.dwFlag & kUnitCarries) != 0) {
            entry = outer;
            flag = 1;
        }
    }
    // The chosen entry's rows are removed. The returned flag tells the caller whether they were a
    // carrier group, so it can append the same group back.
    m_pHub->RemoveUnitListRows(*entry, flag != 0);
    m_pHub->UpdateUnitListTitle();
    return flag;
}

void CZRKGameView::UpdateUnitListEntry(UNITSTRUCT& unit, bool bOutermost)
{
    if (!IsToolWindowOpen(ToolWindow::UnitList)) return;
    UNITSTRUCT* entry = &unit;
    if (bOutermost && m_pDoc != nullptr)
        if (UNITSTRUCT* o = GetOutermostCarrier(m_pDoc->m_GameData, unit)) entry = o;
    m_pHub->AppendUnitListRows(*entry, bOutermost);
}

void CZRKGameView::RefreshUnitListUnit(UNITSTRUCT& unit, int mode, bool bForce)
{
    // Only units of the country now playing are shown in the list; others are ignored before their
    // change bit is read.
    if (m_pCurCountry == nullptr || RefCountry(unit.refSelf) != m_pCurCountry->nIndex) return;
    if (!bForce && (unit.dwOrder & kOrderListChanged) == 0) return;
    // The change bit is cleared before the open-window check, so a change while the list is closed
    // is dropped.
    unit.dwOrder &= ~kOrderListChanged;
    if (!IsToolWindowOpen(ToolWindow::UnitList)) return;
    const int flag = AddUnitListEntry(unit, mode);
    UNITSTRUCT* update = &unit;
    // Mirrors the entry AddUnitListEntry removed: in mode 0, a grouped unit is re-added through
    // its outermost carrier.
    if (flag != 0 && mode == 0 && m_pDoc != nullptr)
        if (UNITSTRUCT* o = GetOutermostCarrier(m_pDoc->m_GameData, unit)) update = o;
    UpdateUnitListEntry(*update, flag != 0);
    m_pHub->UpdateUnitListTitle();
}

void CZRKGameView::AddUnitsToUnitList(std::span<UNITSTRUCT> units)
{
    if (!IsToolWindowOpen(ToolWindow::UnitList)) return;
    for (UNITSTRUCT& u : units)
        if (u.dwFlag & kUnitInUse) AddUnitListEntry(u, 2);
    m_pHub->UpdateUnitListTitle();
}

void CZRKGameView::UpdateUnitsInUnitList(std::span<UNITSTRUCT> units)
{
    if (!IsToolWindowOpen(ToolWindow::UnitList)) return;
    for (UNITSTRUCT& u : units)
        if (u.dwFlag & kUnitInUse) UpdateUnitListEntry(u, false);
    m_pHub->UpdateUnitListTitle();
}

void CZRKGameView::SelectUnitListRow(const UNITSTRUCT* unit)
{
    if (unit != nullptr && IsToolWindowOpen(ToolWindow::UnitList)) m_pHub->SelectUnitListRow(*unit);
}

void CZRKGameView::RefreshUnitWindows(UNITSTRUCT& unit, int listMode)
{
    RefreshUnitListUnit(unit, listMode, true);
    RefreshPerformanceWindow(unit, true);
}

// --- tables and all of them --------------------------------------------------------------------

void CZRKGameView::RefreshDevelopmentTable()
{
    if (IsToolWindowOpen(ToolWindow::DevelopmentTable)) m_pHub->RefreshDevelopmentTable();
}

void CZRKGameView::ClosePlacementWindows()
{
    if (m_pHub->IsProductionWindowOpen()) m_pHub->CloseProductionWindow();
    if (m_pHub->IsDeploymentWindowOpen()) m_pHub->CloseDeploymentWindow();
}

void CZRKGameView::NotifyProductionWindow(int retired, int added)
{
    if (m_nCmdMode == kModeProduction) m_pHub->ProducibleTypesChanged(retired, added);
}

void CZRKGameView::CloseChildWindows()
{
    // Production and deployment windows close first, then the four tool windows, then every
    // performance slot.
    ClosePlacementWindows();
    for (ToolWindow w : {ToolWindow::UnitList, ToolWindow::DevelopmentTable, ToolWindow::TerrainTable,
                         ToolWindow::SituationTable})
        CloseToolWindow(w);
    for (int slot = 0; slot < kPerformanceSlots; ++slot) ClosePerformanceSlot(slot);
}

void CZRKGameView::ResetChildWindows()
{
    CloseChildWindows();
    // A reset also closes the command bars, which CloseChildWindows leaves open.
    CloseCommandBars(true);
}

}  // namespace zrv
