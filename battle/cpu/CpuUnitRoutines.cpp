/*
 * Gathers the computer player's unit routines into one CpuRoutineTable and wires the action
 * executor's callbacks to the document and turn state. Each table entry is a lambda that unpacks
 * the generic CpuRoutineArgs fields a, b and c into the typed parameters of its routine. Fields
 * used as flags count as true when nonzero. Routines that need no turn state ignore it.
 * CpuKeepSupplyMarks, the one routine defined here, mirrors supply needs into order bits so they
 * can be read from dwOrder.
 */
#include "battle/cpu/CpuUnitRoutines.h"

#include "battle/cpu/CpuAttackOrders.h"
#include "battle/cpu/CpuActionExecutor.h"
#include "battle/cpu/CpuBombing.h"
#include "battle/cpu/CpuCapitals.h"
#include "battle/cpu/CpuGuard.h"
#include "battle/cpu/CpuManoeuvre.h"
#include "battle/cpu/CpuMerge.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuProduction.h"
#include "battle/cpu/CpuSupply.h"
#include "battle/cpu/CpuTransport.h"
#include "battle/cpu/CpuUnitCare.h"
#include "battle/cpu/CpuUnitOrders.h"
#include "battle/cpu/CpuWithdrawal.h"
#include "battle/cpu/CpuWorks.h"
#include "battle/engine/GameDoc.h"

namespace zrv {

// Each placed, uncarried unit has both display bits cleared before they are set again from
// dwSupplyFlag, so a need resolved since the last call stops showing. Carried units keep whatever
// marks they had. The result is always 0, so as a routine it never reports that something acted.
int CpuKeepSupplyMarks(CZRKGameDoc& doc)
{
    COUNTRYSTRUCT* c = doc.m_pCurCountry;
    if (c == nullptr) return 0;
    for (UNITSTRUCT& u : c->Unit) {
        if (!(u.dwFlag & kUnitInUse) || (u.dwFlag & kUnitCarried)) continue;
        u.dwOrder &= ~(kOrderShowsNeedsStock | kOrderShowsNeedsStrength);
        if (u.dwSupplyFlag & kSupplyNeedsStock) u.dwOrder |= kOrderShowsNeedsStock;
        if (u.dwSupplyFlag & kSupplyNeedsStrength) u.dwOrder |= kOrderShowsNeedsStrength;
    }
    return 0;
}

// Every entry shares one signature, so routines that take fewer arguments simply ignore the unused
// fields or state. The caller picks a routine by its CpuRoutine key and fills the args.
CpuRoutineTable CpuUnitRoutines()
{
    CpuRoutineTable table;
    table.Set(CpuRoutine::KeepSupplyMarks,
              [](CZRKGameDoc& doc, CpuTurnState&, const CpuRoutineArgs&) { return CpuKeepSupplyMarks(doc); });
    // a.a is cast to UnitListKind without a range check; a.b becomes reachableOnly and a.c
    // allowSwaps.
    table.Set(CpuRoutine::ActUnits, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs& a) {
        return CpuActUnits(doc, state, static_cast<UnitListKind>(a.a), a.b != 0, a.c != 0);
    });
    table.Set(CpuRoutine::MarkSupplyNeeds, [](CZRKGameDoc& doc, CpuTurnState&, const CpuRoutineArgs& a) {
        return CpuMarkSupplyNeeds(doc, a.a != 0);
    });
    table.Set(CpuRoutine::DiveUnits, [](CZRKGameDoc& doc, CpuTurnState&, const CpuRoutineArgs&) { return CpuDiveUnits(doc); });
    table.Set(CpuRoutine::ImproveUnits,
              [](CZRKGameDoc& doc, CpuTurnState&, const CpuRoutineArgs&) { return CpuImproveUnits(doc); });
    table.Set(CpuRoutine::EvolveUnits,
              [](CZRKGameDoc& doc, CpuTurnState&, const CpuRoutineArgs&) { return CpuEvolveUnits(doc); });
    table.Set(CpuRoutine::ChooseAirArms,
              [](CZRKGameDoc& doc, CpuTurnState&, const CpuRoutineArgs&) { return CpuChooseAirArms(doc); });
    table.Set(CpuRoutine::AssignObjectiveGroup,
              [](CZRKGameDoc& doc, CpuTurnState&, const CpuRoutineArgs&) { return CpuAssignObjectiveGroup(doc); });
    table.Set(CpuRoutine::DisbandWeakUnits,
              [](CZRKGameDoc& doc, CpuTurnState&, const CpuRoutineArgs&) { return CpuDisbandWeakUnits(doc); });
    table.Set(CpuRoutine::AttackUnits, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs& a) {
        return CpuAttackUnits(doc, state, a.a != 0);
    });
    // Unlike AttackUnits, which reads a.a as a flag, this passes a.a through as a plain integer.
    table.Set(CpuRoutine::AttackBestUnit, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs& a) {
        return CpuAttackBestUnit(doc, state, a.a);
    });
    table.Set(CpuRoutine::RefuelUnits, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs& a) {
        // Both a.a and a.b are passed through as integers, not flags.
        return CpuRefuelUnits(doc, state, a.a, a.b);
    });
    table.Set(CpuRoutine::MoveToSupply,
              [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) { return CpuMoveToSupply(doc, state); });
    table.Set(CpuRoutine::ResupplyUnits, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs& a) {
        return CpuResupplyUnits(doc, state, a.a != 0);
    });
    table.Set(CpuRoutine::SurfaceUnits,
              [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) { return CpuSurfaceUnits(doc, state); });
    table.Set(CpuRoutine::EvacuateWeakUnits, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) {
        return CpuEvacuateWeakUnits(doc, state);
    });
    table.Set(CpuRoutine::JoinUnits, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs& a) {
        return CpuJoinUnits(doc, state, a.a);
    });
    table.Set(CpuRoutine::MergeUnits,
              [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) { return CpuMergeUnits(doc, state); });
    table.Set(CpuRoutine::BuildWorks, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs& a) {
        return CpuBuildWorks(doc, state, a.a);
    });
    table.Set(CpuRoutine::OrderBombingMarch, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) {
        return CpuOrderBombingMarch(doc, state);
    });
    table.Set(CpuRoutine::BombTargets,
              [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) { return CpuBombTargets(doc, state); });
    table.Set(CpuRoutine::ManoeuvreUnits, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) {
        return CpuManoeuvreUnits(doc, state);
    });
    table.Set(CpuRoutine::RallyToCapital, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) {
        return CpuRallyToCapital(doc, state);
    });
    table.Set(CpuRoutine::ReturnToBase,
              [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) { return CpuReturnToBase(doc, state); });
    table.Set(CpuRoutine::DisbandReturnedUnits, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) {
        return CpuDisbandReturnedUnits(doc, state);
    });
    table.Set(CpuRoutine::WithdrawAndMerge, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) {
        return CpuWithdrawAndMerge(doc, state);
    });
    table.Set(CpuRoutine::ScoutObjective, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) {
        return CpuScoutObjective(doc, state);
    });
    table.Set(CpuRoutine::MarkHomeArea,
              [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) { return CpuMarkHomeArea(doc, state); });
    table.Set(CpuRoutine::GuardCapital,
              [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) { return CpuGuardCapital(doc, state); });
    table.Set(CpuRoutine::RunTransports,
              [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) { return CpuRunTransports(doc, state); });
    table.Set(CpuRoutine::RedeployNearCapital, [](CZRKGameDoc& doc, CpuTurnState& state, const CpuRoutineArgs&) {
        return CpuRedeployNearCapital(doc, state);
    });
    // The production routines go into the same table after the unit routines.
    AddCpuProductionRoutines(table);
    return table;
}

// Both lambdas capture doc and state by reference, so these two must outlive every use of the
// executor's callbacks.
void ConnectCpuOrders(CpuActionExecutor& executor, CZRKGameDoc& doc, CpuTurnState& state)
{
    executor.SetMoveToward([&doc, &state](UNITSTRUCT& unit, HEXINDEX target, const CpuMoveFlags& flags) {
        return CpuMoveUnitToward(doc, state, unit, target, flags);
    });
    // The third argument is always true; only the search flag comes from the executor.
    executor.SetUnloadFinder([&doc](UNITSTRUCT& carrier, bool search) {
        return CpuFindUnloadTarget(doc, carrier, true, search);
    });
}

}  // namespace zrv
