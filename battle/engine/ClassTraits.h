#pragma once
// The traits word of each unit class (the library's ArmsData class, 0..62):
// what the rules read of a class besides its number. Every bit a rule reads
// is named below; bits 14 and 25 are set in the table, but no rule reads them.

#include <array>
#include <cstdint>

#include "foundation/GameRecords.h"

namespace zrv {

inline constexpr std::array<uint32_t, kClassCount> kClassTraits = {
    0x8,        0x9,        0x1090C,    0x1090F,    0x1090C,    0x1090C,    0x1090C,   0x1090C,     // 0-7
    0x1090C,    0x1090C,    0x7,        0x1090D,    0x1000A,    0x10007,    0xA,       0x2000006,   // 8-15
    0x2000006,  0x2000005,  0x1000007,  0x1000007,  0x24440000, 0x24440000, 0x10082,   0x2000082,   // 16-23
    0x2000081,  0x3000083,  0x2440005,  0x2440040,  0x14440000, 0x0,        0x2480000, 0x2440000,   // 24-31
    0x0,        0x40049200, 0x40040000, 0x40049200, 0x840000,   0x940000,   0x840000,  0x14C40000,  // 32-39
    0x20840000, 0x14C40000, 0x844000,   0x40049200, 0x40040000, 0x940000,   0x840000,  0x40049200,  // 40-47
    0x840000,   0x40041200, 0x840000,   0x20840000, 0x14C40000, 0x844000,   0x0,       0x1226000,   // 48-55
    0x1322400,  0x1322400,  0x1022000,  0x220000,   0xC400000,  0xC400000,  0x400000,               // 56-62
};

// The traits of a class; 0 for a class outside the table.
constexpr uint32_t ClassTraits(int cls)
{
    return cls >= 0 && cls < kClassCount ? kClassTraits[static_cast<size_t>(cls)] : 0;
}

static_assert(kClassTraits[62] == 0x400000, "one word per class, in class order");

// Bits 0-3: a weight that sorts cargo, heaviest first.
inline constexpr uint32_t kTraitCargoWeightMask = 0x0000000Fu;

// Bits 6-9: the computer may not build the class at a harder campaign level
// (kLevelBarredBuilds below). Bit 6 is the engineer's alone, and the rating
// of a type against aircraft counts its close weapons double by it too.
inline constexpr uint32_t kTraitEngineer = 1u << 6;
inline constexpr uint32_t kTraitLevelBarsTowedGun = 1u << 7;
inline constexpr uint32_t kTraitLevelBarsTank = 1u << 8;
inline constexpr uint32_t kTraitLevelBarsFighter = 1u << 9;
// Bits 10-12: a harder campaign level takes the class's units away at the
// start (kLevelTakenUnits below): the cruisers and battleships, the tanks,
// the fighters.
inline constexpr uint32_t kTraitLevelTakesHeavyShip = 1u << 10;
inline constexpr uint32_t kTraitLevelTakesTank = 1u << 11;
inline constexpr uint32_t kTraitLevelTakesFighter = 1u << 12;

// A strong enemy of the class near the capital keeps the computer from
// building ships: a surface warship stops destroyers and submarines, any
// warship the bigger ships and the carrier.
inline constexpr uint32_t kTraitSurfaceWarship = 1u << 13;
inline constexpr uint32_t kTraitWarship = 1u << 17;

// The computer accepts a costly attack only on what its class hits: aircraft
// with kTraitHitsAir, ground units with kTraitHitsGround.
inline constexpr uint32_t kTraitHitsAir = 1u << 15;
inline constexpr uint32_t kTraitHitsGround = 1u << 16;
// A unit of the class on the capital does not count as holding it.
inline constexpr uint32_t kTraitNeverHoldsCapital = 1u << 18;
// Troops about to take a hex: the bombing rating spares hexes near them.
inline constexpr uint32_t kTraitTakesHexes = 1u << 19;
// The attack rating weighs a target by the fortress it stands on.
inline constexpr uint32_t kTraitAttacksFortresses = 1u << 20;
// The computer accepts losses against ships.
inline constexpr uint32_t kTraitFightsShips = 1u << 21;
// On the objective country a target of the class has no priority of its own.
inline constexpr uint32_t kTraitMinorTarget = 1u << 22;
// Any loss against aircraft rules the attack out.
inline constexpr uint32_t kTraitAvoidsAirLoss = 1u << 23;
// The class goes first for aircraft with cargo and for bombers with bombs, as
// the fighters do.
inline constexpr uint32_t kTraitHuntsLadenAircraft = 1u << 24;
// An empty unit of the class stays where it is, and the computer disbands
// it by the capital.
inline constexpr uint32_t kTraitStaysPut = 1u << 26;
// The bombing rating spares a port near own units of the class.
inline constexpr uint32_t kTraitNeedsPorts = 1u << 27;
// The computer never sends a unit of the class to attack: the transport
// train and aircraft (bit 28), the transport truck, the amphibious vehicle
// and two bombers (bit 29).
inline constexpr uint32_t kTraitBusyAirOrRailTransport = 1u << 28;
inline constexpr uint32_t kTraitBusyVehicleOrBomber = 1u << 29;
// The fighters: they need no ammunition, take on a target of domain 2 with
// their air modes, and count apart among the aircraft a unit chooses its
// mode against; the computer drops their tanks before air combat, keeps them
// out of heavy anti-aircraft fire and sends them after laden aircraft.
inline constexpr uint32_t kTraitFighter = 1u << 30;

// The level word's bits (COUNTRYSTRUCT::nLevel) and the traits of the classes
// each takes away.
struct LevelTraits {
    int32_t level;
    uint32_t traits;
};
inline constexpr LevelTraits kLevelBarredBuilds[] = {
    {kLevelBarEngineers, kTraitEngineer},
    {kLevelBarTowedGuns, kTraitLevelBarsTowedGun},
    {kLevelBarTanks, kTraitLevelBarsTank},
    {kLevelBarFighters, kTraitLevelBarsFighter},
};
inline constexpr LevelTraits kLevelTakenUnits[] = {
    {kLevelTakeHeavyShips, kTraitLevelTakesHeavyShip},
    {kLevelTakeTanks, kTraitLevelTakesTank},
    {kLevelTakeFighters, kTraitLevelTakesFighter},
};

}  // namespace zrv
