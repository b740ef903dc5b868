// The view's side of every order without an exchange of fire: the document's
// back-end, then the animation, the sound and the refresh of the map, the
// status strip and the tool windows. Human commands, map clicks and the
// computer player all end here, so an order looks and sounds the same
// whoever gives it. -1 from an order means a close request cut an animation
// short: its caller stops at once.
#include <algorithm>
#include <array>

#include "battle/engine/Judgement.h"
#include "battle/engine/BattleSounds.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/OrderBackends.h"
#include "battle/engine/Sight.h"
#include "battle/engine/UnitRules.h"
#include "battle/view/OrderPrompts.h"
#include "battle/view/ZRKGameView.h"
#include "foundation/DialogService.h"
#include "platform/core/Format.h"

namespace zrv {

namespace {

// Sound per dispose kind, indexed by ExecuteDispose's kind 0 to 2; any other kind plays no sound.
constexpr int kDisposeSounds[3] = {21, 30, 31};

// Caps how many entries RunSupplyList visits in one pass, even when the list holds more before its
// first null.
constexpr int kMaxSupplyEntries = 64;

}  // namespace

// --- common steps -----------------------------------------------------------------------

void CZRKGameView::RedrawUnit(UNITSTRUCT& unit)
{
    // The hex's display code is rebuilt before the redraw so the map and status strip show the
    // unit's new state rather than a stale code.
    SetHexUnitDisplay(unit);
    RedrawMapAndStatus(&unit, true);
}

void CZRKGameView::AfterUnitRemoved(UNITSTRUCT& unit, bool bRedraw)
{
    // The view's cleanup after the document has dropped the unit: its list row, an optional
    // redraw, the spec sheet for its current nArms, and the command bars, which may still refer to
    // it.
    AddUnitListEntry(unit, 1);
    if (bRedraw) RedrawMapAndStatus(&unit, false);
    CloseSpecWndOfUnit(&unit, unit.nArms);
    CloseCommandBars(true);
}

void CZRKGameView::RemoveUnitFromPlay(UNITSTRUCT& unit, bool bRedraw)
{
    // The view cleanup below runs even without a document, so the windows never keep showing the
    // unit.
    if (m_pDoc != nullptr) (void)DeleteUnit(*m_pDoc, unit, false);
    AfterUnitRemoved(unit, bRedraw);
}

// --- unit orders --------------------------------------------------------------------------

void CZRKGameView::ExecuteRecall(UNITSTRUCT& unit)
{
    if (m_pDoc == nullptr) return;
    PlaySE(kSoundLoad);
    // The unit and its cargo are listed before the recall, while they are still linked in the unit
    // array, so the loop below can reach every recalled record.
    std::array<UNITSTRUCT*, kUnitSlots + 1> list{};
    const int n = ListUnitAndCargo(UnitArrayOf(m_pDoc->m_GameData, unit), unit, list);
    const bool recalled = RecallUnitsToReserve(*m_pDoc, unit).Done();
    RefreshPerformanceWindow(unit, false);
    // The performance window is refreshed whether or not the recall succeeded; the list rows
    // change only on success with the list window open.
    if (!recalled || !IsToolWindowOpen(ToolWindow::UnitList)) return;
    // Each recalled unit's row gives way to its carry-over record's.
    for (int i = 0; i < n; ++i) {
        UNITSTRUCT& u = *list[static_cast<size_t>(i)];
        AddUnitListEntry(u, 2);
        // nCpuScore is read here as the index of the unit's carry-over record; out-of-range values
        // skip the row update.
        if (u.nCpuScore >= 0 && u.nCpuScore < kCarryUnitCount)
            UpdateUnitListEntry(m_pDoc->m_GameData.CarryUnit[static_cast<size_t>(u.nCpuScore)], false);
    }
    m_pHub->UpdateUnitListTitle();
}

void CZRKGameView::ExecuteJettison(UNITSTRUCT& unit, bool settleFuel)
{
    if (m_pDoc == nullptr) return;
    (void)JettisonUnitStores(*m_pDoc, unit, settleFuel);
    // The flags and refreshes go to the selected unit when there is one, otherwise to the unit
    // that jettisoned.
    UNITSTRUCT* sel = m_pSelUnit != nullptr ? m_pSelUnit : &unit;
    sel->dwOrder |= kOrderRecordChanged | kOrderArmsChanged;
    RefreshPerformanceWindow(*sel, false);
    SetStatusHex(GetUnitMapHex(m_pDoc->m_GameData, *sel), false);
}

void CZRKGameView::ExecuteDive(UNITSTRUCT& unit)
{
    if (m_pDoc == nullptr) return;
    PlaySE(kSoundDive);
    (void)DiveUnit(*m_pDoc, unit);
    RefreshUnitListUnit(unit, 2, true);
    RedrawUnit(unit);
}

void CZRKGameView::ExecuteSurface(UNITSTRUCT& unit, int argument)
{
    if (m_pDoc == nullptr) return;
    PlaySE(kSoundDive);
    (void)SurfaceUnit(*m_pDoc, unit, argument != 0);
    RefreshUnitListUnit(unit, 2, true);
    RedrawUnit(unit);
}

int CZRKGameView::ExecuteArmsChange(int weaponSet)
{
    // Returns 1 even when nothing was done, so callers cannot tell a skipped change from a made
    // one.
    if (m_pDoc == nullptr || m_pSelUnit == nullptr) return 1;
    GameDraws draws(m_pDoc->Random());
    (void)ChangeUnitArms(*m_pDoc, *m_pSelUnit, weaponSet, draws);
    // Set after the back-end call so the performance window below redraws the new weapon set.
    m_pSelUnit->dwOrder |= kOrderArmsChanged;
    RefreshPerformanceWindow(*m_pSelUnit, false);
    RefreshStatusStrip(-1, true, m_pSelUnit, false);
    return 1;
}

int CZRKGameView::ExecuteEvolve(int newType)
{
    if (m_pDoc == nullptr || m_pSelUnit == nullptr) return 1;
    PlaySE(kSoundEvolution);
    GameDraws draws(m_pDoc->Random());
    // Read before EvolveUnit rewrites nArms, because the open spec sheet is keyed by the former
    // type.
    const int former = m_pSelUnit->nArms;
    (void)EvolveUnit(*m_pDoc, *m_pSelUnit, newType, draws);
    RefreshUnitListUnit(*m_pSelUnit, 2, true);
    // The sheet shows the former type: it closes.
    CloseSpecWndOfUnit(m_pSelUnit, former);
    RedrawUnit(*m_pSelUnit);
    return 1;
}

int CZRKGameView::ExecuteImprove(int newType)
{
    if (m_pDoc == nullptr || m_pSelUnit == nullptr) return 1;
    PlaySE(kSoundEvolution);
    GameDraws draws(m_pDoc->Random());
    // Same reason as in ExecuteEvolve: the sheet keyed by the former type must be found after
    // nArms changes.
    const int former = m_pSelUnit->nArms;
    (void)ImproveUnit(*m_pDoc, *m_pSelUnit, newType, draws);
    RefreshUnitListUnit(*m_pSelUnit, 2, true);
    CloseSpecWndOfUnit(m_pSelUnit, former);
    RedrawUnit(*m_pSelUnit);
    return 1;
}

int CZRKGameView::ExecuteMerge(UNITSTRUCT& target, int amount)
{
    if (m_pDoc == nullptr || m_pSelUnit == nullptr) return 0;
    // Both units are worked on as buffers; the records change only through CommitMerge.
    MergeBuffer a = CopyUnitToMergeBuffer(*m_pSelUnit), b = CopyUnitToMergeBuffer(target);
    TransferMergeStrength(a, b, amount);
    const OrderResult r = CommitMerge(*m_pDoc, *m_pSelUnit, target, a, b, amount);
    // A failed commit or a zero value leaves both units unflagged and the view untouched.
    if (!r.Done() || r.value == 0) return 0;
    m_pSelUnit->dwFlag |= kUnitActed;
    target.dwFlag |= kUnitActed;
    RefreshChangedUnits(m_pSelUnit, &target);
    RefreshStatusStrip(-1, true, m_pSelUnit, false);
    return 1;
}

void CZRKGameView::ExecuteDispose(int kind)
{
    UNITSTRUCT* sel = m_pSelUnit;
    if (m_pDoc == nullptr || sel == nullptr) return;
    UNITSTRUCT* carrier = nullptr;
    // The carrier is found before removal, while the selected record still links to it.
    if (sel->dwFlag & kUnitCarried) carrier = GetCarrier(UnitArrayOf(m_pDoc->m_GameData, *sel), *sel);
    RemoveUnitFromPlay(*sel, true);
    if (kind >= 0 && kind < 3) PlaySE(kDisposeSounds[kind]);
    if (carrier != nullptr) {
        // The carrier's display code is recomputed so its hex no longer shows the disposed cargo.
        SetUnitCode(*carrier);
        RedrawHexIfVisible(GetUnitMapHex(m_pDoc->m_GameData, *carrier), true);
    }
    // Cleared last because RemoveUnitFromPlay and the carrier refresh above still use sel.
    m_pSelUnit = nullptr;
}

// --- new units ------------------------------------------------------------------------------

UNITSTRUCT* CZRKGameView::ExecutePlaceUnit(int armsType, HEXINDEX hex)
{
    if (m_pDoc == nullptr || m_pDoc->m_pCurCountry == nullptr) return nullptr;
    const OrderResult r = ProduceUnitAtHex(*m_pDoc, hex, armsType);
    // r.value is a slot in the current country's unit array; anything outside 0 to kUnitSlots-1 is
    // treated as failure.
    if (!r.Done() || r.value < 0 || r.value >= kUnitSlots) return nullptr;
    UNITSTRUCT& unit = m_pDoc->m_pCurCountry->Unit[r.value];
    PlaySE(kSoundProduction);
    LogEffect("place", hex, armsType);
    SetUnitCode(unit);
    RefreshStatusStrip(hex, true, &unit, false);
    // Sight around the new unit is worked out before its list row is added.
    SearchAroundUnit(unit);
    RefreshUnitListUnit(unit, 2, true);
    return &unit;
}

int CZRKGameView::ExecuteReserveDeploy(int poolIndex, HEXINDEX hex)
{
    if (m_pDoc == nullptr || m_pDoc->m_pCurCountry == nullptr) return 0;
    const OrderResult r = PlaceReserveUnit(*m_pDoc, hex, poolIndex);
    // Returns 0 on failure, 1 on success.
    if (!r.Done() || r.value < 0 || r.value >= kUnitSlots) return 0;
    UNITSTRUCT& unit = m_pDoc->m_pCurCountry->Unit[r.value];
    PlaySE(kSoundDeployment);
    SetUnitCode(unit);
    SearchAroundUnit(unit);
    if (IsToolWindowOpen(ToolWindow::UnitList)) {
        // The carry-over record's row gives way to the new unit's.
        AddUnitListEntry(m_pDoc->m_GameData.CarryUnit[static_cast<size_t>(poolIndex)], 2);
        UpdateUnitListEntry(unit, false);
    }
    return 1;
}

// --- supply ---------------------------------------------------------------------------------

int CZRKGameView::RunSupplyList(std::span<UNITSTRUCT* const> units)
{
    if (m_pDoc == nullptr) return 0;
    int visited = 0;
    for (UNITSTRUCT* unit : units) {
        // The list ends at its first null; a full list is cut off after kMaxSupplyEntries units.
        if (unit == nullptr || visited >= kMaxSupplyEntries) break;
        // Each unit becomes the command unit in turn; after the loop it is left at the last unit
        // visited.
        m_pCmdUnit = unit;
        ++visited;
        GameDraws draws(m_pDoc->Random());
        const OrderResult r = SupplyUnit(*m_pDoc, *unit, true, draws);
        RefreshUnitWindows(*unit, 2);
        SetUnitCode(*unit);
        // Only a unit that actually received supply gets the sound, the flash and the status
        // update.
        if (r.Done() && r.value != 0) {
            PlaySE(kSoundSupply);
            const HEXINDEX hex = GetUnitMapHex(m_pDoc->m_GameData, *unit);
            // A true return from the flash means a close request; -1 stops the whole list at once.
            if (FlashHexMark(hex, false, false)) return -1;
            SetStatusHex(hex, false);
        }
    }
    return visited;
}

int CZRKGameView::RunAutoSupply()
{
    if (m_pDoc == nullptr) return 0;
    std::array<UNITSTRUCT*, kUnitSlots + 1> list{};
    // Each pass lists the eligible units afresh, so units supplied in an earlier pass are judged
    // again.
    auto pass = [&] {
        list.fill(nullptr);
        m_pDoc->ListAutoSupplyUnits(list);
        return RunSupplyList(list);
    };
    // The first pass's count only gates on -1. A second pass always runs, and a third only if the
    // second visited any unit: 5 then 2 visits runs a third pass; 5 then 0 returns 0.
    if (pass() < 0) return -1;
    int result = pass();
    if (result > 0) result = pass();
    return result;
}

// --- moves ----------------------------------------------------------------------------------

int CZRKGameView::ExecuteMove(HEXINDEX hex)
{
    UNITSTRUCT* sel = m_pSelUnit;
    // 3 is also the result when the move finds no free hex.
    if (m_pDoc == nullptr || sel == nullptr) return 3;
    GAMEDATASTRUCT& game = m_pDoc->m_GameData;
    const HEXINDEX start = GetUnitMapHex(game, *sel);
    m_nRoute.fill(-1);
    // The last entry stays the route's end mark.
    const OrderResult r =
        MoveUnitAlongRoute(*m_pDoc, *sel, hex, std::span<HEXINDEX>(m_nRoute.data(), m_nRoute.size() - 1));
    const int result = r.Done() ? r.value : kWalkNoFreeHex;
    ClearHexMarks(true);
    // On failure the start hex is marked, the target falls back to the unit's current hex, and 3
    // is returned.
    if (result == kWalkNoFreeHex) {
        MarkSourceAndTarget(start, -1);
        m_nTargetHex = GetUnitMapHex(game, *sel);
        return 3;
    }
    // The route's last valid entry becomes the end hex, or the clicked hex if the route is empty;
    // a route 12, 13, 14, -1 gives 14.
    HEXINDEX last = hex;
    for (int h : m_nRoute) {
        if (h < 0) break;
        last = h;
    }
    m_nTargetHex = last;
    if (AnimateUnitMove(*sel, last)) return -1;
    // Also sets m_nTargetHex to last, which EndSelection later reads to finish or undo the detach.
    DetachUnitFromCarrier(last);
    // Only an ambush result can lead to defensive fire; every other result goes back to the caller
    // unchanged.
    if (result != kWalkAmbushed) return result;
    UNITSTRUCT* enemy = m_pDoc->FindDefensiveFireUnit(*sel, last);
    if (enemy == nullptr) return result;
    // The unit stands at the route's end for the enemy's fire; its former
    // record is kept for a take-back.
    (void)MoveUnitTo(*m_pDoc, *sel, last, &m_SavedUnit);
    if (FlashHexMark(GetUnitMapHex(game, *enemy), false, false)) return -1;
    // The flag is held only for the exchange; it is cleared once the exchange returns normally.
    sel->dwFlag |= kUnitUnderDefensiveFire;
    m_nAttackKind = 0;
    if (RunCombatExchange(*enemy, *sel, static_cast<uint32_t>(enemy->nCpuScore), 0, false, false, false,
                          false))
        return -1;
    sel->dwFlag &= ~kUnitUnderDefensiveFire;
    sel->dwFlag |= kUnitActed;
    RefreshChangedUnits(sel, nullptr);
    // A unit that is no longer in use, or has nArms 0, after the fire is not redrawn.
    if ((sel->dwFlag & kUnitInUse) && sel->nArms > 0) RedrawUnitAtHex(last, *sel);
    // Broken by the fire, the move ends the selection even when the unit
    // survives.
    EndSelection(true);
    return 4;
}

int CZRKGameView::ExecuteCpuMove()
{
    UNITSTRUCT* sel = m_pSelUnit;
    if (m_pDoc == nullptr || sel == nullptr) return 3;
    const HEXINDEX target = sel->nCpuTarget;
    // CheckMove nonzero refuses the move; the box shows the target as column (hex modulo kMapSize)
    // and row (hex divided by kMapSize).
    if (m_pDoc->CheckMove(*sel) != 0) {
        Dialogs().MessageBox(
            platform::FormatText("Can't Move!! (%2d,%2d)", {target % kMapSize, target / kMapSize}), kBoxOk);
        return 3;
    }
    int result = ExecuteMove(target);
    if (result == -1) return -1;
    m_nCmdMode = kModeNone;
    if (result == 4) return 4;
    // A carried unit whose move came back as 3 stays aboard, and the target hex is cleared.
    if ((sel->dwFlag & kUnitCarried) && result == 3) {
        m_nTargetHex = -1;
        return 3;
    }
    // With 3 the unit goes to the hex ExecuteMove left in m_nTargetHex; otherwise to the route's
    // last entry, or to the CPU target if the route is empty.
    HEXINDEX last = result == 3 ? m_nTargetHex : target;
    for (int h : m_nRoute) {
        if (h < 0) break;
        if (result != 3) last = h;
    }
    // Occupied means the hex holds a unit reference other than the moving unit's own.
    const bool occupied =
        IsMapHex(last) && IsUnitRef(m_pDoc->m_dwHexUnit[last]) && m_pDoc->m_dwHexUnit[last] != sel->refSelf;
    if (result == 3 || !occupied) {
        (void)MoveUnitTo(*m_pDoc, *sel, last, nullptr);
    } else {
        // The unit boards the carrier there by the load order that follows.
        sel->nCpuTarget = last;
        // 5 tells the caller that a load order must follow.
        result = 5;
    }
    return result;
}

void CZRKGameView::CompleteUnitMove()
{
    UNITSTRUCT* sel = m_pSelUnit;
    if (m_pDoc == nullptr || sel == nullptr) return;
    const COUNTRYSTRUCT* viewer = m_pDoc->m_pViewCountry;
    // Only when the acting country is on a different side from a fogged viewer: a unit that the
    // viewer's side cannot perceive at its hex loses kSupplySeen. The side is clamped to 0 to 2.
    if (viewer != nullptr && m_pCurCountry != nullptr && m_pCurCountry->nSide != viewer->nSide &&
        (viewer->dwFlag & kCountryFog)) {
        const HEXINDEX hex = GetUnitMapHex(m_pDoc->m_GameData, *sel);
        const int side = std::clamp(viewer->nSide, 0, 2);
        if (!IsMapHex(hex) || !IsUnitPerceived(*sel, m_pDoc->m_dwHexSearch[hex], side))
            sel->dwSupplyFlag &= ~kSupplySeen;
    }
    RefreshChangedUnits(sel, nullptr);
    if (sel->dwFlag & kUnitInUse) RedrawUnitAtHex(GetUnitMapHex(m_pDoc->m_GameData, *sel), *sel);
    EndSelection(true);
    m_nCmdMode = kModeNone;
}

// --- map orders -------------------------------------------------------------------------------

void CZRKGameView::ExecuteConstruction(UNITSTRUCT& unit, int kind, uint32_t value, HEXINDEX hex)
{
    if (m_pDoc == nullptr) return;
    const HEXINDEX own = GetUnitMapHex(m_pDoc->m_GameData, unit);
    // A negative hex means the unit's own hex; the status strip below always shows the own hex,
    // not the worked one.
    if (hex < 0) hex = own;
    (void)zrv::ExecuteConstruction(*m_pDoc, unit, kind, value, hex);
    // Kinds 1, 3, 4, 5 and 7 play the build sound, 2, 6 and 8 the remove sound, and any other kind
    // is silent.
    switch (kind) {
        case 1:
        case 3:
        case 4:
        case 5:
        case 7:
            PlaySE(kSoundConstructionBuild);
            break;
        case 2:
        case 6:
        case 8:
            PlaySE(kSoundConstructionRemove);
            break;
        default:
            break;
    }
    NotifySituationTable(2);
    SetStatusHex(own, false);
    RefreshChangedUnits(&unit, nullptr);
}

int CZRKGameView::ExecuteOccupation(UNITSTRUCT& unit, HEXINDEX hex, int argument)
{
    (void)argument;
    if (m_pDoc == nullptr || !IsMapHex(hex)) return 0;
    MAPCELL& cell = m_pDoc->m_dwHexCell[hex];
    const MAPCELL saved = cell;
    GameDraws draws(m_pDoc->Random());
    const OrderResult r = OccupyHex(*m_pDoc, unit, hex, draws);
    const int result = r.Done() ? r.value : 0;
    // The hex keeps its former look while the view comes round to it.
    const MAPCELL taken = cell;
    cell = saved;
    CenterOnUnit(unit);
    cell = taken;
    // The animation gets the low 16 bits of the result and starts from the saved look; a close
    // request returns -1 before any completion.
    if (AnimateHexDamage(hex, saved, result & 0xFFFF, true)) return -1;
    uint32_t done = 0;
    // Only a negative result completes the occupation; otherwise done stays 0 and neither a fall
    // nor a game end can follow.
    if (result < 0) {
        const OrderResult c = CompleteOccupation(*m_pDoc, unit, hex, saved, static_cast<uint32_t>(result));
        done = c.Done() ? static_cast<uint32_t>(c.value) : 0;
        // The occupation sound plays only when bits 16 to 30 of done are all clear.
        if ((done & 0x7FFF0000u) == 0) PlaySE(kSoundOccupation);
    }
    if (done & kOccupyCountryFalls) {
        // Bits 16 to 19 of done name the fallen country: 0x000A0000 gives 10, used only if below
        // kCountryCount.
        const int fallen = static_cast<int>((done >> 16) & 0xF);
        if (fallen < kCountryCount) {
            COUNTRYSTRUCT& country = m_pDoc->m_GameData.Country[fallen];
            m_pDoc->PlayCountrySideSound(country);
            if ((m_pDoc->m_dwGameOption & kOptNoCapitalOrSurrenderBoxes) == 0)
                Dialogs().MessageBox(
                    platform::FormatText("「%s」は降伏しました", {FieldText(country.szName)}), kBoxOk);
        }
        // A fall can change many hexes, so the whole display map is rebuilt rather than this
        // unit's code alone.
        RebuildUnitDisplayMap();
    } else {
        SetUnitCode(unit);
    }
    ClearHexMarks(true);
    RefreshStatusStrip(-1, true, &unit, false);
    RefreshUnitWindows(unit, 2);
    NotifySituationTable(3);
    EndSelection(true);
    // The game-end bit stops the action phase and moves the flow to judgement; 1 tells the caller.
    if (done & kOccupyGameEnds) {
        m_pDoc->EndActionPhase(false);
        m_pDoc->SetFlowState(PHASE_JUDGE);
        return 1;
    }
    return 0;
}

void CZRKGameView::ExecuteLoad(UNITSTRUCT& unit, HEXINDEX carrierHex)
{
    if (m_pDoc == nullptr) return;
    const OrderResult r = LoadUnitOnCarrier(*m_pDoc, unit, carrierHex);
    UNITSTRUCT* carrier = nullptr;
    const int country = RefCountry(unit.refSelf);
    // r.value is the carrier's slot in the unit's own country, taken from refSelf; both indexes
    // are range-checked before use.
    if (r.Done() && r.value >= 0 && r.value < kUnitSlots && country >= 0 && country < kCountryCount)
        carrier = &m_pDoc->m_GameData.Country[country].Unit[r.value];
    if (carrier != nullptr) RefreshUnitWindows(*carrier, 0);
    RefreshPerformanceWindow(unit, true);
    // The sound plays even when the load failed.
    PlaySE(kSoundLoad);
    if (carrier != nullptr) SetUnitDisplayAt(*carrier, carrierHex);
    ClearHexMarks(true);
    EndSelection(true);
}

void CZRKGameView::ExecuteEndAction(UNITSTRUCT& unit)
{
    if (m_pDoc == nullptr) return;
    (void)EndUnitAction(*m_pDoc, unit, true);
    // Redrawn from the unit's map hex, which for a carried unit leaves the code unchanged.
    SetUnitDisplayAt(unit, GetUnitMapHex(m_pDoc->m_GameData, unit));
    ClearHexMarks(true);
}

}  // namespace zrv
