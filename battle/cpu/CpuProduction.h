#pragma once
// What a computer-run country produces with its war funds: the production
// category the producer works on (1, 2, 4, 8 for hex lists 0 to 3; 16 and
// above ends production for the turn), the air rule, the planner with its
// tallies, needs and class acceptance, the type ratings, the production hex,
// and the room or money made for a new unit.
//
// Category 1 produces ground types round the capital (hex list 0), 2 air
// types on air hexes (list 1), 4 ground types (list 2) and 8 naval types
// (list 3); a choice is always a type of the category's kind on a hex where
// the placement test lets it stand.

#include <array>
#include <cstdint>
#include <span>

#include "battle/cpu/CpuTurnState.h"
#include "foundation/GameRecords.h"

namespace zrv {

class CZRKGameDoc;

// Flag word bit 29: air production was refused this turn.
inline constexpr uint32_t kCpuFlagAirRefused = 0x20000000u;
// The document's counters: units produced this turn, units produced since
// the last plan (bit 31 once a production hex was cleared since it), and
// the categories that produced nothing since the last plan.
inline constexpr int kCpuProducedThisTurn = 0;
inline constexpr int kCpuProducedSincePlan = 1;
inline constexpr int kCpuDryCategories = 2;
inline constexpr int32_t kCpuHexCleared = INT32_MIN;
// Candidate hexes of one list at most: five rings round the capital.
inline constexpr int kCpuCandidateCap = 91;
// Funds below which a unit on the capital ends production.
inline constexpr int kCpuCapitalHeldFunds = 250;

// Per-class tallies: strength << 16 | count.
using ClassTally = std::array<int32_t, kClassCount>;
constexpr int TallyCount(int32_t t) { return t & 0xFFFF; }
constexpr int TallyStrength(int32_t t) { return static_cast<int>(static_cast<uint32_t>(t) >> 16); }

// The production category's hex list (1 -> 0, 2 -> 1, 4 -> 2, 8 -> 3), -1
// for no category, and the engine's production kind of that list (0 the
// capital ring and ground hexes, 3 air, 2 ground, 1 naval).
int ProductionCategoryIndex(uint32_t category);
int ProductionKindOfIndex(int index);

// --- the category ---------------------------------------------------------------------------
struct ProductionCategoryInput {
    uint32_t flags = 0;
    bool produced = false;
    bool capitalInside = false;
};
// The flag word with the next category.
uint32_t NextProductionCategory(const ProductionCategoryInput& in, const COUNTRYSTRUCT& country,
                                const GAMEDATASTRUCT& game, std::span<const MAPCELL, kHexCount> cells,
                                std::span<const UnitRef, kHexCount> unitMap);
// 1 when an air unit should be produced.
int ShouldProduceAir(const COUNTRYSTRUCT& country, uint32_t flags, const GAMEDATASTRUCT& game,
                     std::span<const MAPCELL, kHexCount> cells);
// Air units among the country's units in use, in percent; 0 without units.
int AirUnitShare(const COUNTRYSTRUCT& country);

// --- ratings -------------------------------------------------------------------------------
// Over the present countries of the other side: every air unit in use adds
// its strength in the high half and 1 in the low half.
uint32_t CountEnemyAirStrength(int country, const GAMEDATASTRUCT& game);
// The type's fire against need 0 (air) or 1 (surface): rating B << 16 |
// rating A, A from the weapons that fire at range 1, B from those that
// reach beyond it; each the best weapon group plus the type's defence.
uint32_t RateTypeForNeed(int type, int need);
// The preference list of a need (-1-free, its length in the span).
std::span<const int8_t> ProductionPreference(int need, bool night);
// The types ranked for need, best first, into out; their number. List mode
// ranks by the need's preference list, rate mode by the rating.
int RankTypesForNeed(int need, std::span<const int32_t> types, std::span<int32_t> out, bool rateMode, bool night);

// --- class acceptance ------------------------------------------------------------------------
struct ProductionTallies {
    // The affordable current type of each class, 0 for none.
    std::array<int32_t, kClassCount> affordable{};
    ClassTally own{};        // strength capped at 10 per unit
    ClassTally enemySide{};  // the other side's units
    ClassTally ownSide{};    // the own side's units, own country included
    // The other side's units within the tally radius, by domain 0 to 4.
    std::array<int32_t, 5> enemyByDomain{};
    // Those of them not hidden from the own side (no rule reads it yet).
    std::array<int32_t, 5> enemyNotHiddenByDomain{};
    // The own answering strength by domain.
    std::array<uint32_t, 5> answering{};
};
struct ProductionSituation {
    bool threatened = false;
    bool night = false;
    int need = -1;
    int income = 0;
    int allowance = 0;          // infantry strength the country keeps
    uint32_t enemyAir = 0;      // CountEnemyAirStrength
};
int CpuAcceptProductionClass(int cls, const COUNTRYSTRUCT& country, const GAMEDATASTRUCT& game,
                             const ProductionTallies& t, const ProductionSituation& s);
// Classes 0 to 62 whose units answer enemy domain d, and how: the own
// units' packed answering strength by domain (radius 0: every unit).
std::array<uint32_t, 5> TallyAnsweringPower(const COUNTRYSTRUCT& country, int radius);
// The classes dropped from a threatened defensive plan.
std::span<const int8_t> ProductionDroppedClasses();

// --- hexes ----------------------------------------------------------------------------------
// How many engineers the type's work needs: reachable own city hexes to
// raise and ruined works, halved, at most unit limit / 16 + 1, at least 1.
int CountWorkSitesForType(CZRKGameDoc& doc, CpuTurnState& state, int type, const COUNTRYSTRUCT& country);
// The free candidate (list ended by -1 or its end) from which the type
// reaches a base hex at the lowest route cost; -1 when none.
HEXINDEX ChooseProductionHex(CZRKGameDoc& doc, CpuTurnState& state, int type, std::span<const HEXINDEX> candidates,
                             const COUNTRYSTRUCT& country, bool allowCities);

// --- the planner and the producer --------------------------------------------------------------
// The choice for the category index from the candidate hexes and the types
// of its kind (both lists end with -1 or their span): type << 16 | hex, 0
// for nothing to produce, -1 when no hex qualifies.
int32_t CpuPlanProductionChoice(CZRKGameDoc& doc, CpuTurnState& state, int index, std::span<const HEXINDEX> candidates,
                                std::span<const int32_t> kindTypes, bool firstCall);
// A new plan: the category anew, the since-plan counters cleared, bit 22 of
// every own unit cleared; the country's income, which it also keeps.
int CpuPlanProduction(CZRKGameDoc& doc, CpuTurnState& state);
// One unit of the current category at most; 1 while the category is below 16.
int CpuProduceUnits(CZRKGameDoc& doc, CpuTurnState& state, bool firstCall);
// Moves one own unit off a ground production hex, once per plan; 1 after a move.
int CpuClearProductionHex(CZRKGameDoc& doc, CpuTurnState& state);
// Disbands the unit the disposal rating names; 1 when it went.
int CpuDisbandForProduction(CZRKGameDoc& doc, CpuTurnState& state, int kind);
// In a defensive turn short of funds for the dearest ground type: disbands the distant unit (no refund) unless the enemy is stronger
// near the capital; 1 when one went.
int CpuDisbandForFunds(CZRKGameDoc& doc, CpuTurnState& state);

// Puts the production routines into the driver's table.
void AddCpuProductionRoutines(CpuRoutineTable& table);

}  // namespace zrv
