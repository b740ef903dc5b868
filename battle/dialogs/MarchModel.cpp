/*
 * Builds the march or bombing-target dialog's three lines from the unit's standing order and the
 * document's reach words, and carries out 解除 and 確認. The constructor calls Refresh, and Clear
 * calls it again after dropping the order bits, so after each of these the lines and the two
 * enable flags match the unit's dwOrder and nMarchHex. Confirm relies on the flag Refresh left.
 * The optional view only gets sounds and hex marks.
 */
#include "battle/dialogs/MarchModel.h"

#include "battle/engine/BattleSounds.h"
#include "battle/engine/Calendar.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitRules.h"
#include "foundation/DialogService.h"
#include "platform/core/Format.h"

namespace zrv {

std::string MarchArrivalText(uint32_t reachWord, int movePoints, uint32_t now, bool bombing)
{
    // Tested before the division, so zero move points never reach it.
    if ((reachWord & kReachNotDestination) != 0 || movePoints <= 0) return "到達できません";
    const int cost = static_cast<int>(reachWord & 0xFFFFu);
    // The low 16 bits of the reach word are the route cost. For example, cost 7 with 3 move points
    // gives (7 - 1) / 3 = 2 turns, or 3 for a bombing target.
    int turns = (cost - 1) / movePoints + (bombing ? 1 : 0);
    uint32_t date = now;
    // Each turn adds two hours. The date word then prints as its bytes 2, 1 and 0, then the top
    // byte as the hour.
    for (; turns > 0; --turns) date = AddTwoHours(date);
    return platform::FormatText("最短到達日 %2d.%2d.%2d %2d:00",
                                {static_cast<int>((date >> 16) & 0xFF), static_cast<int>((date >> 8) & 0xFF),
                                 static_cast<int>(date & 0xFF), static_cast<int>(date >> 24)});
}

MarchModel::MarchModel(CZRKGameDoc& doc, UNITSTRUCT& unit, bool march, DialogView* view)
    : m_doc(doc), m_unit(unit), m_bMarch(march), m_pView(view)
{
    Refresh();
}

void MarchModel::Refresh()
{
    m_distance.clear();
    m_arrival.clear();
    const HEXINDEX target = m_unit.nMarchHex;
    // A target hex that is no hex of the map (a damaged record) is shown as
    // none; it can still be cleared.
    const bool set = (m_unit.dwOrder & kOrderStandingMove) != 0;
    // m_bClear stays on exactly when the order bit is set, so a target off the map can still be
    // dropped. Distance and arrival stay empty.
    if (!set || !IsMapHex(target)) {
        m_target = "目標：指定されていません";
        m_bClear = set;
        m_bConfirm = false;
        return;
    }
    const MapRect& area = m_doc.m_rcMapArea;
    // Coordinates count from 1 at the map area's top-left, so column area.left shows as 1.
    m_target = platform::FormatText("目標：座標(%2d,%2d)",
                                    {HexColumn(target) - area.left + 1, HexRow(target) - area.top + 1});
    const HEXINDEX own = GetUnitMapHex(m_doc.m_GameData, m_unit);
    // Shows distance 0 when the unit itself stands on no map hex.
    m_distance = platform::FormatText("距離：%3d", {IsMapHex(own) ? GetHexDistance(own, target) : 0});
    // !m_bMarch adds the bombing target's extra turn.
    m_arrival = MarchArrivalText(m_doc.m_dwHexMove[target], m_unit.nMove, m_doc.m_GameData.dwDateTime, !m_bMarch);
    m_bClear = m_bConfirm = true;
}

bool MarchModel::Clear()
{
    const COUNTRYSTRUCT* country = m_doc.m_pCurCountry;
    // Asks only when there is a current country with the confirm-window flag. Any answer but Yes
    // leaves the order untouched.
    if (country != nullptr && (country->dwFlag & kCountryConfirmWindow) != 0 &&
        Dialogs().MessageBox("目標を消去しますか", kBoxYesNo | kBoxIconQuestion) != kAnswerYes)
        return false;
    if (m_pView != nullptr) m_pView->PlayDialogSound(kSoundClear);
    // Both bits go, so Refresh then reports no target and disables 確認.
    m_unit.dwOrder &= ~(kOrderStandingMove | kOrderMarch);
    Refresh();
    // A target of -1 marks only the unit's own hex.
    if (m_pView != nullptr) m_pView->MarkSourceAndTarget(GetUnitMapHex(m_doc.m_GameData, m_unit), -1);
    return true;
}

bool MarchModel::Confirm()
{
    const HEXINDEX target = m_unit.nMarchHex;
    if (!m_bConfirm || !IsMapHex(target)) return false;
    // Without a view there is nothing to show, yet the target counts as confirmed.
    if (m_pView == nullptr) return true;
    m_pView->PlayDialogSound(kSoundConfirm);
    // A true return means the flashing was cut short, so both hexes stay unmarked.
    if (m_pView->FlashHexMark(target)) return false;
    m_pView->MarkSourceAndTarget(GetUnitMapHex(m_doc.m_GameData, m_unit), target);
    return true;
}

}  // namespace zrv
