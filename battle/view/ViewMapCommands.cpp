// The commands that choose the map: the view map or the HQ map for the
// player, and the map the computer's turns are shown on.
#include <cstdint>

#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/GameDoc.h"
#include "battle/view/BattleMenu.h"
#include "battle/view/ZRKGameView.h"

namespace zrv {

// Registers the map-choice commands, which all work through the map bits of m_dwDispOption.
void CZRKGameView::RegisterMapCommands()
{
    CommandRouter& r = m_commands;
    auto cpuCountry = [this] { return m_pCurCountry != nullptr && IsCpuCountry(*m_pCurCountry); };
    // Masks out every bit but the two CPU-map bits, so the marks below can compare against exact
    // combinations.
    auto cpuBits = [this] { return m_dwDispOption & (kDispHqMapFast | kDispHqMapCpu); };

    // Offered on a CPU country's turn at any time, or to a human only while a unit is being
    // chosen.
    r.Add(kCmdOldHqView, {[this, cpuCountry] {
                              return cpuCountry() ||
                                     ((m_dwState & kViewHumanPhase) != 0 && m_nCmdMode == kModeChooseUnit);
                          },
                          nullptr, [this, cpuCountry] {
                              // On a CPU turn the choice is decided by kDispHqMap, not by the CPU
                              // bits. With the HQ map shown it switches to the view map, otherwise
                              // to the fast HQ map.
                              if (cpuCountry()) {
                                  if (m_dwDispOption & kDispHqMap)
                                      ShowCpuTurnMap(false, false);
                                  else
                                      ShowCpuTurnMap(true, true);
                                  return;
                              }
                              ShowHqMap((m_dwDispOption & kDispHqMap) == 0);
                          }});
    // The view-map and HQ-map actions act only when the state differs, so choosing the checked
    // item leaves the scroll position alone.
    r.Add(kCmdViewMap, {nullptr, [this] { return (m_dwDispOption & kDispHqMap) == 0; }, [this] {
                            if (m_dwDispOption & kDispHqMap) ShowHqMap(false);
                        }});
    r.Add(kCmdHqMap, {nullptr, [this] { return (m_dwDispOption & kDispHqMap) != 0; }, [this] {
                          if ((m_dwDispOption & kDispHqMap) == 0) ShowHqMap(true);
                      }});
    // The CPU HQ map is checked when kDispHqMapCpu is set without kDispHqMapFast, and the fast one
    // when both are set. The CPU view map is checked whenever kDispHqMapCpu is clear, whatever the
    // fast bit holds.
    r.Add(kCmdCpuHqMap, {nullptr, [cpuBits] { return cpuBits() == kDispHqMapCpu; },
                         [this] { ShowCpuTurnMap(true, false); }});
    r.Add(kCmdCpuHqMapFast, {nullptr, [cpuBits] { return cpuBits() == (kDispHqMapCpu | kDispHqMapFast); },
                             [this] { ShowCpuTurnMap(true, true); }});
    r.Add(kCmdCpuViewMap, {nullptr, [this] { return (m_dwDispOption & kDispHqMapCpu) == 0; },
                           [this] { ShowCpuTurnMap(false, false); }});
}

// Switches between the maps by kDispHqMap and recomputes the map extent either way.
void CZRKGameView::ShowHqMap(bool hq)
{
    // The scroll is saved only when coming from the view map, so a repeated HQ request cannot
    // overwrite it with the HQ map's own position.
    if (hq) {
        // Where the view map was left, for its return.
        if ((m_dwDispOption & kDispHqMap) == 0) m_ptViewMapScroll = GetScrollPosition();
        m_dwDispOption |= kDispHqMap;
    } else {
        m_dwDispOption &= ~kDispHqMap;
        // The return to the saved scroll is deferred: it is only queued through
        // kViewPendingScroll.
        m_ptPendingScroll = m_ptViewMapScroll;
        m_dwState |= kViewPendingScroll;
    }
    RecalcMapExtent(true);
}

void CZRKGameView::ShowCpuTurnMap(bool hq, bool fast)
{
    // hq sets kDispHqMapCpu, and !hq clears it. The fast bit is set for hq && fast, cleared for hq
    // alone, and left as it was for !hq. So (false, false) keeps the old fast choice.
    const auto apply = [hq, fast](uint32_t& word) {
        if (hq)
            word |= kDispHqMapCpu;
        else
            word &= ~kDispHqMapCpu;
        if (hq && fast)
            word |= kDispHqMapFast;
        else if (hq)
            word &= ~kDispHqMapFast;
    };
    apply(m_dwDispOption);
    // With no document, only the view's own word is changed.
    if (m_pDoc == nullptr) return;
    // From the current country on, wrapping after the eighth record; a
    // multi-play game stops at the next country a player runs.
    COUNTRYSTRUCT* countries = m_pDoc->m_GameData.Country;
    const COUNTRYSTRUCT* current = m_pDoc->m_pCurCountry;
    // Falls back to the first record when the current-country pointer is null or lies outside the
    // country array.
    const int first = current != nullptr && current >= countries && current < countries + kCountryCount
                          ? static_cast<int>(current - countries)
                          : 0;
    bool firstVisited = true;
    for (int n = 0; n < kCountryCount; ++n) {
        COUNTRYSTRUCT& c = countries[(first + n) % kCountryCount];
        if ((c.dwFlag & kCountryPresent) == 0) continue;
        // The first present country is always updated; only later ones can stop the loop.
        if (!firstVisited && c.nControl == 0 && (m_pDoc->m_dwGameOption & kOptMultiPlay) != 0) break;
        firstVisited = false;
        apply(c.dwViewOption);
    }
    // The view's current country must be a CPU one for the document's viewing country and the
    // progress window to change.
    if (m_pCurCountry == nullptr || !IsCpuCountry(*m_pCurCountry)) return;
    m_pDoc->UpdateViewingCountry(true, !hq);
    if (hq)
        OpenProgressWindow();
    else
        CloseProgressWindow();
}

}  // namespace zrv
