/*
 * Builds the page list of a unit type's sheet and tracks the active page. AddPages fills the list,
 * and PageChanged has no effect until LaidOut has been called. RefreshCurrentPage and PageChanged
 * together defer repainting the current-state page until it is shown again.
 */
#include "battle/dialogs/SpecSheetModel.h"

#include "foundation/DataLibrary.h"

namespace zrv {

SpecSheetModel::SpecSheetModel(int armsType, UNITSTRUCT* unit, bool setsOnly)
    : m_nArms(armsType), m_pUnit(unit), m_bSetsOnly(setsOnly)
{
}

void SpecSheetModel::AddPages()
{
    m_pages.clear();
    m_dwFlag &= ~kSheetHasCurrentPage;
    const ARMSSTRUCT* a = ArmsRecord(m_nArms);
    if (a == nullptr) return;
    bool markFitted = false;
    // The current-state page is added first, so when present it is index 0. It needs a unit, a
    // type with a first set, and a sheet not limited to sets.
    if (!m_bSetsOnly && a->Arm[0].nSetId != kSetKindNone && m_pUnit != nullptr) {
        m_dwFlag |= kSheetHasCurrentPage;
        AddPage(kSpecPageCurrent, nullptr, false);
        markFitted = true;
    }
    int sets = 0;
    for (int s = 0; s < kSpecMaxSets; ++s) {
        // Set 0 is always listed; later sets stop at the first empty one.
        if (s > 0 && a->Arm[s].nSetId == kSetKindNone) break;
        AddPage(s, &a->Arm[s], markFitted);
        ++sets;
    }
    if (!m_bSetsOnly && sets > 1) AddPage(kSpecPageAllWeapons, nullptr, false);
}

void SpecSheetModel::AddPage(int set, const ARMSET* record, bool markFitted)
{
    SpecPage p;
    p.set = set;
    p.setRecord = record;
    p.titleIndex = set == kSpecPageCurrent ? kEPackCurrent
                   : set == kSpecPageAllWeapons ? kEPackAllWeapons
                   : record != nullptr          ? record->nSetId
                                                : 0;
    // Only when a current page exists does the set matching the unit's mode get the fitted variant
    // of its title.
    if (markFitted && m_pUnit != nullptr && m_pUnit->nMode == set) p.titleIndex += kEPackFittedOffset;
    // A set id from the library past the end of the titles shows no title.
    p.title = TableText(Lib().MsgEPackType, p.titleIndex);
    m_pages.push_back(std::move(p));
}

void SpecSheetModel::LaidOut(int first)
{
    m_nActive = first;
    m_bLaidOut = true;
}

bool SpecSheetModel::PageChanged(int index)
{
    // Page changes before layout are ignored.
    if (!m_bLaidOut) return false;
    m_nActive = index;
    if (m_report) m_report(index);
    // Returns true once when page 0 is shown after a deferred refresh, clearing the request.
    if ((m_dwFlag & kSheetRepaintCurrent) && index == 0) {
        m_dwFlag &= ~kSheetRepaintCurrent;
        return true;
    }
    return false;
}

SpecSheetModel::Refresh SpecSheetModel::RefreshCurrentPage()
{
    if ((m_dwFlag & kSheetHasCurrentPage) == 0) return Refresh::None;
    // Another page is showing, so the repaint waits until page 0 comes back.
    if (m_nActive != 0) {
        m_dwFlag |= kSheetRepaintCurrent;
        return Refresh::Later;
    }
    return Refresh::Now;
}

}  // namespace zrv
