#pragma once
// What the steps of a country's phase share with their callers: the unit and
// country bits they read and write, and the small rules that can be checked
// on their own. The steps themselves are members of CZRKGameDoc.

#include <cstdint>

#include "battle/engine/UnitRules.h"
#include "foundation/GameRecords.h"

namespace zrv {

// Unit flag bits (UNITSTRUCT::dwFlag) cleared at the end of a phase: acted,
// and the bits 0-12 of what the unit did in it.
inline constexpr uint32_t kUnitPhaseBits = kUnitActed | 0x00001FFFu;
// Country view options a computer phase opens with: the map, owners by
// flags and units shown, no hex lines and no no-entry marks.
inline constexpr uint32_t kViewCpuPhaseSet = kDispMapShown | kDispOwnerFlags | kDispUnits;
inline constexpr uint32_t kViewCpuPhaseClear = kDispHexLines | kDispNoEntryMarks;
// A country's view once its player is shown it: the map with its units.
inline constexpr uint32_t kViewCountryShown = kDispMapShown | kDispUnits;

// Funds never grow beyond this.
inline constexpr int kFundMax = 9999999;

// Enemy units nearer than this to a capital press it to move.
inline constexpr int kCapitalThreatDistance = 6;
// Percent chance that a capital moves with n enemy units near it: 10 for
// each unit beyond the fifth.
constexpr int CapitalRelocationChance(int enemyUnits)
{
    return (enemyUnits * 5 - 25) * 2;
}

// A campaign scenario after the first, on its first turn.
bool IsCampaignOpeningTurn(const GAMEDATASTRUCT& game, uint32_t gameOption);

}  // namespace zrv
