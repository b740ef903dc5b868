#pragma once
// The computer's carriers: where their cargo can get off, which cargo gets
// off where, the hex a carrier heads for, and the routines that move
// carriers and unload them.

#include <cstdint>

#include "battle/cpu/CpuTurnState.h"
#include "foundation/GameRecords.h"

namespace zrv {

class CZRKGameDoc;

// An unload answer with this bit is the unload check's refusal code.
inline constexpr int32_t kUnloadRefused = INT32_MIN;
inline constexpr int32_t kUnloadNoNeighbour = kUnloadRefused | 124;
inline constexpr int32_t kUnloadRough = kUnloadRefused | 126;
// A transport destination beyond the target.
inline constexpr int32_t kDestinationBeyond = 0x8000;

// The rating of hex for cargo heading to goal, lower is better: the
// distance, + 0x10000 for each neighbour the cargo's side cannot see; with
// strict + 0x100000 for each seen neighbour holding an enemy unit and
// + 0x1000000 for each neighbour the enemy side owns.
int32_t CpuRateUnloadHex(CZRKGameDoc& doc, HEXINDEX hex, const UNITSTRUCT& cargo, HEXINDEX goal, bool strict);
// Marks with reach bit 25 the hexes of the carrier's reach (the document's
// reach map) from which its cargo can get off; a ship without a reachable
// enemy capital marks only home-area hexes. The carrier's own hex when the
// cargo can get off there, else 0.
HEXINDEX CpuMarkUnloadHexes(CZRKGameDoc& doc, UNITSTRUCT& carrier);
// The next cargo to unload at the carrier's hex: (cargo slot << 16) | hex,
// -1 when none, or the unload check's code | bit 31. With next the check
// asks the weather, as the unload command does: a storm over deep water
// gives 126.
int32_t CpuFindUnloadTarget(CZRKGameDoc& doc, UNITSTRUCT& carrier, bool next, bool toward);
// Of the hexes with reach bit 25 and without bits 30 and 31 (those with bit
// 23 the side cannot see left out), the one nearest hex; hex without one.
HEXINDEX CpuFindSaferHex(CZRKGameDoc& doc, HEXINDEX hex, int side);
// From the land area of a standard land unit at hex (in the turn state's
// land cost map): the unload hexes of the carrier's reach get bit 24; of
// those the carrier does not stand on, the one the land unit reaches
// cheapest, a hex with a seen unit passed over. (hex << 16) | their number,
// hex -1 when none was kept.
int32_t CpuFindLandingHex(CZRKGameDoc& doc, CpuTurnState& state, HEXINDEX hex, const UNITSTRUCT& carrier);
// The shore hex for a target, from the land area of a unit of landType (0:
// the standard land unit) at target. Mode 0 over the unload hexes: the
// carrier's own hex at once, else by carrier cost the best free unseen hex
// more than 5 from the capital, or an alternative beside an open hex or
// next to the carrier not crowded by three loaded ships of the side, or the
// cheapest of all. Other modes: the hexes of the carrier's reach it may use
// as a base, by land cost. (hex << 16) | hexes counted; bit 24 on each.
int32_t CpuFindShoreHex(CZRKGameDoc& doc, CpuTurnState& state, int landType, HEXINDEX target, int mode,
                        const UNITSTRUCT& carrier);
// Where the carrier goes with its cargo, over its reach in the document's
// reach map: with aircraft aboard the base hexes (or the hex next to one)
// they may take, else for an air carrier the home-area unload hex nearest
// the objective, else the shore or landing hex toward the nearest enemy
// capital (a ground carrier in a defensive turn the capital). | 0x8000 when
// the hex lies beyond the target; -1 with order-word bit 24.
int32_t CpuFindTransportDestination(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& carrier, bool defensive);
// One carrier's turn: wait, move toward its destination and unload, or end
// its action where it stands. 1 acted, 0 nothing, -1 refused.
int CpuTransportUnit(CZRKGameDoc& doc, CpuTurnState& state, UNITSTRUCT& carrier, bool firstKind);
int CpuRunTransports(CZRKGameDoc& doc, CpuTurnState& state);

}  // namespace zrv
