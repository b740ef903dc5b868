#pragma once
// The ordinary orders of a computer-run country's units: the lists of units
// to act on, sorted by key, and the walk that sends each toward a hex to
// take, occupies it, or attacks where it stands.

#include <cstdint>
#include <span>

#include "battle/cpu/CpuTurnState.h"
#include "foundation/GameRecords.h"

namespace zrv {

class CZRKGameDoc;

// The kinds of list the computer orders its units by, each with a key of its
// own. The candidate lists (BuildCandidateList) take the units that may
// still act; a kind with no key of its own there takes every unit, as
// kCandidateAll does. The action lists (BuildActionList, CpuActUnits) take
// the units to send somewhere.
enum UnitListKind : int {
    kCandidateAll = 0,           // every unit by strength << 24 + price << 8 + experience
    kCandidateKeyKind = 1,       // key-kind units by strength << 16 + experience
    kCandidateByCapital = 2,     // distance to the capital, supply needs first
    kCandidateStock = 3,         // units with supply stock, by the stock left
    kCandidateRefit = 4,         // distance to the capital, the neediest first
    kCandidateBombers = 5,       // units armed to bomb, by the engine's value
    kActionMakeWay = 6,          // units marked to make way, by their withdrawal rating
    kCandidateCarriers = 7,      // carriers by their load
    kCandidateUnmoved = 8,       // the unmoved-class units, naval first
    kActionByBase = 9,           // every unit, by its base search
    kActionKeyKindNearBase = 10,  // key-kind units on a landing hex or with a base next to them
    kCandidateScouts = 11,       // fast units far from the enemy, ground first
};

// The current country's units for list kind, sorted by key (keys compare as
// signed words; ascending or not) into out, ended by kNoUnit; their number
// (at most 64). A unit qualifies in use and not acted, and unless marked
// units are included without computer-player bits 13 and 22; a carried unit
// only with allowCarried, aboard a carrier that has not acted, in
// weather that lets carriers launch, standing at its carrier's hex.
int BuildCandidateList(CZRKGameDoc& doc, UnitListKind kind, bool ascending, bool allowCarried,
                       bool includeMarked, std::span<UnitRef> out);

// The current country's fit units that need strength (computer-player bit
// 18; unless strengthOnly, bit 14 clear too) or fuel and ammunition (bit
// 17), the neediest first: (255 - fuel for fuel-using types) << 23 + the
// price of the strength (at most 127) << 16 + strength << 8 + experience.
int ListUnitsNeedingStrength(CZRKGameDoc& doc, bool strengthOnly, std::span<UnitRef> out);
int ListUnitsNeedingFuel(CZRKGameDoc& doc, std::span<UnitRef> out);

// The units of the current country for an action list kind, sorted by key
// (ascending or not) into out (ended by kNoUnit); their number; none for
// another kind. kActionByBase: every unit, by its base search (distance << 16
// | cost, or the distance to the capital + 0x10000000 without a base) + (250
// - strength) << 8; kActionKeyKindNearBase: key-kind units on a naval
// deployment hex or with a base at distance 1, by the same key;
// kActionMakeWay: units marked to make way, by their withdrawal rating.
int BuildActionList(CZRKGameDoc& doc, CpuTurnState& state, UnitListKind kind, bool ascending,
                    std::span<UnitRef> out);

// Walks the list of kind and orders each unit toward the hex it should
// take: 1 when some unit acted, 0 none, -1 an order failed.
int CpuActUnits(CZRKGameDoc& doc, CpuTurnState& state, UnitListKind kind, bool reachableOnly,
                bool allowSwaps);

// The merge of unit with partner when strength can pass between them
// (action 11); the executor's result, 0 when nothing passes.
int CpuMergeInto(CZRKGameDoc& doc, UNITSTRUCT& unit, UNITSTRUCT& partner);

}  // namespace zrv
