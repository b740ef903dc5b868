/*
 * Carries out the computer player's action codes through the map view. ExecuteCpuAction selects
 * the unit and takes its map hex for the codes that concern a unit, then hands the code to Run.
 * Run flashes the hex where the order happens and calls the view's matching Execute operation. A
 * negative result from any step comes back as kRefused; success ends the view's selection and
 * resets its command mode. Merge, unload and production placement unpack a slot, a type or a hex
 * from their argument, and unload repeats through the unload finder while the view keeps
 * unloading. Route moves go only to the callback given to SetMoveToward.
 */
#include "battle/cpu/CpuActionExecutor.h"

#include <span>

#include "battle/engine/GameDoc.h"
#include "battle/engine/Sight.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"

namespace zrv {

namespace {

// Every refusal returns this value, and ExecuteCpuAction turns any negative result from Run into
// it.
constexpr int kRefused = -1;

// Codes that order no unit of their own.
constexpr bool HasUnit(int action)
{
    // Supply and production placement select no unit, so for them the hex passed to Run stays
    // kNoHex.
    return action != kCpuActSupply && action != kCpuActPlaceProduction;
}

}  // namespace

// Each order checks this before it acts: a nonzero answer from the view means a close request is
// pending, and the caller refuses the order.
bool CpuActionExecutor::Flash(HEXINDEX hex)
{
    return m_view.FlashHexMark(hex, false, false) != 0;
}

// Returns null when there is no current country, when the slot lies outside 0..kUnitSlots-1, or
// when that slot's unit is not in use. Merge and unload rely on this to refuse packed slots that
// no longer name a live unit.
UNITSTRUCT* CpuActionExecutor::CurrentCountryUnit(int slot)
{
    COUNTRYSTRUCT* cur = m_doc.m_pCurCountry;
    if (cur == nullptr || slot < 0 || slot >= kUnitSlots) return nullptr;
    UNITSTRUCT& u = cur->Unit[slot];
    return (u.dwFlag & kUnitInUse) ? &u : nullptr;
}

int CpuActionExecutor::ExecuteCpuAction(int action, UNITSTRUCT& unit, int argument)
{
    HEXINDEX hex = kNoHex;
    if (HasUnit(action)) {
        m_view.SetSelectedUnit(&unit);
        hex = GetUnitMapHex(m_doc.m_GameData, unit);
    }
    const int result = Run(action, unit, argument, hex);
    // A refusal leaves the view's selection as it is; only success ends it and sets command mode
    // 0.
    if (result < 0) return kRefused;
    m_view.EndSelection(true);
    m_view.SetCommandMode(0);
    return result;
}

int CpuActionExecutor::CpuMoveUnitToward(UNITSTRUCT& unit, HEXINDEX target, const CpuMoveFlags& flags)
{
    // Until SetMoveToward supplies a route move, every request is refused.
    return m_moveToward ? m_moveToward(unit, target, flags) : kRefused;
}

// The computer moved a unit of the side the map shows: that side sees it
// where it stands.
void CpuActionExecutor::ShowMoveToOwnSide(UNITSTRUCT& unit)
{
    // Detection is recomputed for every side slot first. The visible-side changes below apply only
    // when the side the map shows is in 0..kNeutralSide and equals the current country's side;
    // otherwise only detection changes.
    const std::span<uint32_t, kHexCount> coverage(m_doc.m_dwHexSearch);
    unit.dwOrder &= ~(kOrderClearOwnFog | kOrderReturnToCapital);
    for (int side = 0; side < kSideSlots; ++side) UpdateUnitDetection(unit, side, coverage);
    const COUNTRYSTRUCT* cur = m_doc.m_pCurCountry;
    const int side = m_view.GetViewingSide();
    if (cur == nullptr || side < 0 || side > kNeutralSide || cur->nSide != side) return;
    // Clears that side's hidden and sensed bits so the unit shows. On a map hex, and only when it
    // is not carried, it also sets the clear-fog order and drops the side's sight, radar and sonar
    // cover bits from the hex's search word.
    unit.dwFlag &= ~(HiddenFromSideBit(side) | SensedBySideBit(side));
    if (IsMapHex(unit.nHex) && !(unit.dwFlag & kUnitCarried)) {
        unit.dwOrder |= kOrderClearOwnFog;
        coverage[static_cast<size_t>(unit.nHex)] &= ~(CoverSightBit(side) | CoverRadarBit(side) | CoverSonarBit(side));
    }
}

int CpuActionExecutor::Run(int action, UNITSTRUCT& unit, int argument, HEXINDEX hex)
{
    // The argument is made unsigned so that the >> 16 unpacking below shifts in zeros. The order's
    // hex is read from dwWeaponMask through int32_t so a negative value stays negative.
    const uint32_t arg = static_cast<uint32_t>(argument);
    const auto orderHex = static_cast<HEXINDEX>(static_cast<int32_t>(unit.dwWeaponMask));
    switch (action) {
    case kCpuActSupply:
        // When the document lists no auto-supply units, the result is 0 and the view's supply run
        // is never called.
        if (!m_doc.ListAutoSupplyUnits({})) return 0;
        return m_view.RunAutoSupply();

    case kCpuActAttack: {
        // A stale choice: the target must still be a unit of the other side.
        UNITSTRUCT* target = m_doc.GetUnit(unit.refTarget);
        // The attacker's country comes from its own reference when it has one, else from the
        // current country; a null country or a same-side target refuses the order.
        const COUNTRYSTRUCT* own = IsUnitRef(unit.refSelf) ? &m_doc.m_GameData.Country[RefCountry(unit.refSelf)]
                                                            : m_doc.m_pCurCountry;
        if (target == nullptr || !(target->dwFlag & kUnitInUse) || own == nullptr ||
            m_doc.m_GameData.Country[RefCountry(unit.refTarget)].nSide == own->nSide)
            return kRefused;
        if (Flash(hex)) return kRefused;
        // The jettison-pending order is set only when all four hold: the fighter trait, a jettison
        // check of 0, a weapon-flag test of exactly 1, and an air-domain target.
        if ((GetClassTraits(ClassOf(unit)) & kTraitFighter) && CheckUnitJettison(unit) == 0 &&
            TestSelectedWeaponsFlag10(unit) == 1 && IsAirDomainUnit(*target))
            unit.dwOrder |= kOrderJettisonPending;
        // The weapon mask is the group the evaluation stored in dwWeaponMask.
        return m_view.ExecuteAttack(unit, *target, unit.dwWeaponMask);
    }

    case kCpuActOccupy:
        if (Flash(hex)) return kRefused;
        return m_view.ExecuteOccupation(unit, orderHex);

    case kCpuActBomb:
        if (Flash(hex)) return kRefused;
        // A bomber that is not in the air domain has the target hex flashed too.
        if (!IsAirDomainUnit(unit) && Flash(orderHex)) return kRefused;
        return m_view.ExecuteBombing(unit, orderHex);

    case kCpuActBombKeptHex: {
        if (Flash(hex)) return kRefused;
        unit.dwOrder &= ~kOrderBombingMarch;
        // The bombing-march bit is cleared even when nothing is found to bomb. That case returns
        // 0, which is not a refusal.
        if (CheckUnitBombing(m_doc.m_GameData, m_doc.m_dwHexCell, unit, hex) == kErrNothingToBomb) return 0;
        const int r = m_view.ExecuteBombing(unit, orderHex);
        if (r < 0) return kRefused;
        m_view.SetSelectedUnit(&unit);
        // A bomber lost in the raid leaves the view's lists too.
        if (!(unit.dwFlag & kUnitInUse)) m_view.ExecuteDispose(0);
        return r;
    }

    case kCpuActMove: {
        const int r = m_view.ExecuteCpuMove();
        if (r < 0) return kRefused;
        // Only a successful move updates what each side sees of the unit.
        ShowMoveToOwnSide(unit);
        return r;
    }

    case kCpuActMoveDone:
        m_doc.EndUnitAction(unit);
        // A nonzero argument makes CompleteUnitMove see the unit as not yet acted. The acted bit
        // is set again afterwards in every case.
        if (argument != 0) unit.dwFlag &= ~kUnitActed;
        m_view.CompleteUnitMove();
        unit.dwFlag |= kUnitActed;
        return 0;

    case kCpuActPlaceProduction: {
        // Packed argument: low 16 bits are the hex and high 16 bits the unit type; for example
        // 0x00050123 places type 5 on hex 0x123.
        const auto at = static_cast<HEXINDEX>(arg & 0xFFFFu);
        const int type = static_cast<int>(arg >> 16);
        if (Flash(at)) return kRefused;
        // Nothing placed is a refusal: the producer must not count it.
        if (m_view.ExecutePlaceUnit(type, at) == nullptr) return kRefused;
        m_view.RedrawHexIfVisible(at, true);
        return 0;
    }

    case kCpuActConstruct:
        if (Flash(hex)) return kRefused;
        return m_view.ExecuteConstruction(unit, 4, arg, unit.nHex) < 0 ? kRefused : 0;

    case kCpuActConstructOther:
        if (Flash(hex)) return kRefused;
        return m_view.ExecuteConstruction(unit, 3, 0, unit.nHex) < 0 ? kRefused : 0;

    case kCpuActDispose:
        if (Flash(hex)) return kRefused;
        // A successful dispose returns 1, where the other orders return 0.
        return m_view.ExecuteDispose(0) < 0 ? kRefused : 1;

    case kCpuActDisposeAircraftOutOfFuel:
    case kCpuActLoseShipOutOfFuel:
        if (Flash(hex)) return kRefused;
        // The view's dispose mode is 1 for an aircraft out of fuel and 2 for a ship.
        return m_view.ExecuteDispose(action == kCpuActDisposeAircraftOutOfFuel ? 1 : 2) < 0 ? kRefused : 0;

    case kCpuActMerge: {
        // High 16 bits name the partner's slot in the current country. A missing partner, or the
        // unit itself, is refused.
        UNITSTRUCT* partner = CurrentCountryUnit(static_cast<int>(arg >> 16));
        if (partner == nullptr || partner == &unit) return kRefused;
        int amount = static_cast<int>(arg & 0xFFFFu);
        // With the kMergeToPartner bit, the amount becomes the negative of its low byte; for
        // example, a low byte of 7 gives -7.
        if (amount & kMergeToPartner) amount = -(amount & 0xFF);
        if (Flash(hex) || Flash(GetUnitMapHex(m_doc.m_GameData, *partner))) return kRefused;
        const int r = m_view.ExecuteMerge(*partner, amount);
        // A merge result of zero is refused as well as a negative one.
        return r <= 0 ? kRefused : r;
    }

    case kCpuActLoad:
        // For load, the whole argument is the hex to load at.
        if (Flash(static_cast<HEXINDEX>(argument))) return kRefused;
        if (m_view.ExecuteLoad(unit, static_cast<HEXINDEX>(argument)) < 0) return kRefused;
        unit.dwSupplyFlag &= ~(kCpuUnitMakesWay | kCpuUnitSentBack);
        return 0;

    case kCpuActUnload: {
        // Each packed step holds the cargo slot in the high 16 bits and the hex in the low 16. The
        // kUnloadSearch bit is taken off and passed only to the finder.
        const bool search = (arg & kUnloadSearch) != 0;
        uint32_t next = arg & ~kUnloadSearch;
        int result = 0;
        bool first = true;
        // Once for each unit aboard at the start: a view that keeps saying
        // it unloaded cannot hold the order for ever.
        int rounds = CargoCount(unit.dwCargo);
        do {
            if (Flash(hex)) return kRefused;
            UNITSTRUCT* cargo = CurrentCountryUnit(static_cast<int>(next >> 16));
            // A missing first cargo refuses the order; a missing later cargo ends the order with
            // 0.
            if (cargo == nullptr) return first ? kRefused : 0;
            result = m_view.ExecuteUnload(unit, *cargo, static_cast<HEXINDEX>(next & 0xFFFFu));
            if (result < 0) return kRefused;
            // Nothing unloaded on the first cargo: the order did nothing.
            if (result == 0 && first) return kRefused;
            first = false;
            if (result != 0) {
                const int32_t found = m_unloadFinder ? m_unloadFinder(unit, search) : -1;
                // A negative answer, or no finder at all, ends the loop with result 0.
                if (found < 0) result = 0;
                else next = static_cast<uint32_t>(found);
            }
        } while (result != 0 && --rounds > 0);
        // The last unload's result, or 0 when the finder found no further cargo.
        return result;
    }

    case kCpuActEvolve:
        if (Flash(hex)) return kRefused;
        return m_view.ExecuteEvolve(argument) < 0 ? kRefused : 0;

    case kCpuActImprove:
        if (Flash(hex)) return kRefused;
        return m_view.ExecuteImprove(argument) < 0 ? kRefused : 0;

    case kCpuActDive:
        if (Flash(hex)) return kRefused;
        return m_view.ExecuteDive(unit) < 0 ? kRefused : 0;

    case kCpuActSurface:
    case kCpuActLoseSubmarineOutOfFuel:
        if (Flash(hex)) return kRefused;
        // Surface mode is 0 for a plain surfacing and 1 for a submarine out of fuel.
        return m_view.ExecuteSurface(unit, action == kCpuActSurface ? 0 : 1) < 0 ? kRefused : 0;

    case kCpuActEndAction:
        // Ending an action flashes nothing.
        return m_view.ExecuteEndAction(unit) < 0 ? kRefused : 0;

    default:
        // Unknown codes return 0, so ExecuteCpuAction ends the selection as it does after a
        // success.
        return 0;
    }
}

}  // namespace zrv
