/*
 * Exercises a supply truck's construction rules against the rule fixture: the refusal codes of
 * each check, durability work, airfields, fortresses, repair, ice, and route laying and removal.
 * The fixture keeps three views of one hex: the live copy in `live`, the game's own dwHexCell, and
 * the truck's cached dwHexCell. SetCell writes all three, so a check sees one consistent state.
 * After each Build, the test reads whichever of the three that work should change. Check and Build
 * forward the shared game, live map, hex-unit map and truck to CheckConstructionKind and
 * ExecuteConstructionEffect, and every test starts from a fresh SetUp, so rule edits and funds
 * never carry over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>

#include "battle/engine/Construction.h"
#include "battle/engine/HexGeometry.h"
#include "engine/RuleFixture.h"

namespace zrv {
namespace {

using namespace zrvtest;

// State-flag words written to game->dwStateFlag. The weather bit alone lets ice and mud count, and
// snow is only ever set together with it.
constexpr uint32_t kWeatherOn = 0x40000000u;
constexpr uint32_t kSnowOn = 0x20000000u;
// The truck's hex. All single-hex work below targets it unless a neighbour is named.
const HEXINDEX kHere = MakeHex(20, 20);
// Route bits inside a MAPCELL, read back through kCellRouteMask. Bits 27 and 28 are the two
// railway kinds, and conversion turns 27 into 28, as LayingAndRemovingRoutesChangesBothMaps
// traces.
constexpr MAPCELL kRoad = 1u << 24;
constexpr MAPCELL kRoute2 = 1u << 26;
constexpr MAPCELL kRail27 = 1u << 27;
constexpr MAPCELL kRail28 = 1u << 28;

class ConstructionTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        // The live map starts as a copy of the game map, so both agree until a test edits one
        // through SetCell.
        live = std::make_unique<std::array<MAPCELL, kHexCount>>();
        std::copy(std::begin(game->dwHexCell), std::end(game->dwHexCell), live->begin());
        // The truck pointer lets SetCell keep the unit's cached cell in step with the maps.
        truck = &Place(0, 0, kRuleSupplyTruck, kHere);
    }
    // Checks read the live map and the truck's cached cell, while effects are verified against all
    // three views, so every cell edit in these tests goes through here.
    void SetCell(HEXINDEX hex, MAPCELL cell)
    {
        (*live)[static_cast<size_t>(hex)] = cell;
        game->dwHexCell[hex] = cell;
        if (truck && truck->nHex == hex) truck->dwHexCell = cell;
    }
    // Returns 0 when work of this kind is allowed, or the refusal code otherwise. `acted` reports
    // whether the truck has already acted this turn.
    int Check(int kind, bool acted = false)
    {
        return CheckConstructionKind(*game, *live, *hexUnit, *truck, kind, acted);
    }
    // `value` is the durability step count or the route word, depending on `kind`. A hex of -1
    // leaves the target to the effect, and the route tests pass one explicitly.
    void Build(int kind, uint32_t value = 0, HEXINDEX hex = -1)
    {
        ExecuteConstructionEffect(*game, *live, *truck, kind, value, hex);
    }
    // Country 0 owns the truck and pays for every Build.
    int& Funds() { return game->Country[0].nFund; }

    std::unique_ptr<std::array<MAPCELL, kHexCount>> live;
    UNITSTRUCT* truck = nullptr;
};

TEST_F(ConstructionTest, UnitCheckAndEquipmentUse)
{
    UNITSTRUCT& tank = Place(0, 1, kFixtureTank, MakeHex(21, 21));
    // Any unit other than the supply truck is refused with 129 before its own fields are looked
    // at.
    EXPECT_EQ(CheckUnitConstruction(tank), 129);
    struct Case {
        const char* name;
        uint32_t flags;
        int rounds, fuel, code;
    } cases[] = {
        {"carried", kUnitCarried, 3, 50, 130},
        {"no rounds", 0, 0, 50, 131},
        {"fuel 9", 0, 3, 9, 132},
        {"fuel 10", 0, 3, 10, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // kUnitInUse stays set in every case, so only the listed condition varies. The cases reuse
        // one truck, so each case sets all three fields.
        truck->dwFlag = kUnitInUse | k.flags;
        truck->nAmmo[1] = k.rounds;
        truck->nFuel = k.fuel;
        EXPECT_EQ(CheckUnitConstruction(*truck), k.code);
    }
    // Durability work with exactly 10 fuel leaves 0, one round less, acted.
    SetCell(kHere, WithDurability(game->dwHexCell[kHere], 10));
    EXPECT_EQ(Check(kBuildDurability), 0);
    Build(kBuildDurability, 10);
    EXPECT_EQ(truck->nFuel, 0);
    EXPECT_EQ(truck->nAmmo[1], 2);
    EXPECT_NE(truck->dwFlag & kUnitActed, 0u);
    // The construction slot is 1, the same nAmmo index that the rounds checks above read and that
    // the build decremented from 3 to 2.
    EXPECT_EQ(FindConstructionSlot(*truck), 1);
}

TEST_F(ConstructionTest, DurabilityStopsAt250AndSnowHalvesTheGain)
{
    rules->Terrain(kFixturePlain).nDurableRate = 200;  // 20 per strength point of 10
    SetCell(kHere, WithDurability(game->dwHexCell[kHere], 245));
    const int before = Funds();
    // The one-step gain is 20, but the cell is at 245, so only 5 can land before the cap.
    EXPECT_EQ(CalcDurabilityGain(*game, *truck, kFixturePlain, 1), 20);
    Build(kBuildDurability, 1);
    EXPECT_EQ(CellDurability((*live)[kHere]), 250);
    EXPECT_EQ(CellDurability(game->dwHexCell[kHere]), 250);
    EXPECT_EQ(CellDurability(truck->dwHexCell), 250);
    // The fund cost is 10 per step regardless of how much of the gain the cap cut off.
    EXPECT_EQ(truck->nExp, 1) << "5 added / 5";
    EXPECT_EQ(Funds(), before - 10);
    // At 250 the check refuses with 139.
    EXPECT_EQ(Check(kBuildDurability), 139);

    game->dwStateFlag = kWeatherOn | kSnowOn;
    // Snow halves the per-step gain, from 20 to 10, and three steps give 30.
    EXPECT_EQ(CalcDurabilityGain(*game, *truck, kFixturePlain, 1), 10);
    EXPECT_EQ(CalcDurabilityGain(*game, *truck, kFixturePlain, 3), 30);
    SetCell(kHere, WithDurability(game->dwHexCell[kHere], 0));
    rules->Terrain(kFixturePlain).nDurableRate = 0;
    // A rate of 0 refuses with 140.
    EXPECT_EQ(Check(kBuildDurability), 140);
    rules->Terrain(kFixturePlain).nDurableRate = 4;
    truck->nStrength = 1;
    // Rate 4 at strength 1 rounds the one-step gain down to 0, which the check turns into 141.
    EXPECT_EQ(Check(kBuildDurability), 141) << "the gain for one point is 0";
    Funds() = 9;
    EXPECT_EQ(Check(kBuildDurability), 134);
    // When the truck has acted, 136 is reported ahead of the funds refusal 134.
    EXPECT_EQ(Check(kBuildDurability, true), 136);

    // The affordable steps stop where the durability would pass 250.
    game->dwStateFlag = 0;
    rules->Terrain(kFixturePlain).nDurableRate = 10;
    truck->nStrength = 10;
    Funds() = 1000;
    SetCell(kHere, WithDurability(game->dwHexCell[kHere], 246));
    // From 246, four steps reach 250. With 1000 funds, the cap is the only limit.
    EXPECT_EQ(GetDurabilityIncreaseLimit(*game, *live, *truck), 4);
    Funds() = 40;
    // Each step costs 10 and 10 must remain, so 40 funds allow 40-10 = 30, which is three steps.
    EXPECT_EQ(GetDurabilityIncreaseLimit(*game, *live, *truck), 3) << "funds stay at least 10";
    Funds() = 0;
    // Even with no funds, the limit reports 1 rather than 0.
    EXPECT_EQ(GetDurabilityIncreaseLimit(*game, *live, *truck), 1);
}

TEST_F(ConstructionTest, AirfieldsFortressesAndRepair)
{
    // WithTerrain on 0 gives a bare desert cell with no airfield, so only building one is allowed.
    SetCell(kHere, WithTerrain(0, kFixtureDesert));
    Funds() = 10000;
    EXPECT_EQ(Check(kBuildRemoveAirfield), 143);
    EXPECT_EQ(Check(kBuildAirfield), 0);
    Build(kBuildAirfield);
    EXPECT_EQ(CellTerrain((*live)[kHere]), kFixtureDesertAirfield);
    EXPECT_EQ(CellDurability((*live)[kHere]), 50);
    EXPECT_EQ(CellOwner((*live)[kHere]), 0) << "an occupiable result takes the builder's owner";
    // The airfield costs 5000 and starts at durability 50.
    EXPECT_EQ(Funds(), 5000);
    EXPECT_EQ(Check(kBuildAirfield), 142);
    // The build used a round, fuel and the acted flag, so they are restored before the second
    // piece of work.
    truck->nAmmo[1] = 3;
    truck->nFuel = 50;
    truck->dwFlag &= ~kUnitActed;
    Build(kBuildRemoveAirfield);
    EXPECT_EQ(CellTerrain((*live)[kHere]), kFixtureDesert);
    EXPECT_EQ(CellOwner((*live)[kHere]), -1);
    // Removal costs 100 and leaves the hex unowned.
    EXPECT_EQ(Funds(), 4900);
    EXPECT_EQ(CellTerrain(game->dwHexCell[kHere]), kFixtureDesert);

    // Fortress on plain; its terrain keeps its routes, so building sets all
    // five, and removing it clears them again.
    SetCell(kHere, WithOwner(WithTerrain(0, kFixturePlain), 1));
    // Bit 25 in the fortress terrain's flags keeps its routes, as the comment above says, which is
    // what makes the build set the route bits.
    rules->Terrain(kFixtureFort).dwTrrnFlag |= 1u << 25;
    EXPECT_EQ(Check(kBuildFortress), 0);
    EXPECT_EQ(Check(kBuildRemoveFortress), 143);
    Build(kBuildFortress);
    EXPECT_EQ(CellTerrain((*live)[kHere]), kFixtureFort);
    // 0x1F is all five route bits, set on both maps and mirrored into the truck's cell.
    EXPECT_EQ(CellRoutes((*live)[kHere]), 0x1F);
    EXPECT_EQ(CellRoutes(game->dwHexCell[kHere]), 0x1F);
    EXPECT_EQ(truck->dwHexCell, (*live)[kHere]);
    Build(kBuildRemoveFortress);
    EXPECT_EQ(CellTerrain((*live)[kHere]), kFixturePlain);
    EXPECT_EQ(CellRoutes((*live)[kHere]), 0);
    EXPECT_EQ(CellOwner((*live)[kHere]), -1) << "plain is not occupiable";

    // Repair: only a hex at durability 0 with a repaired form.
    truck->nAmmo[1] = 3;
    truck->nFuel = 50;
    // The hex still has durability, so repair is refused with 137.
    EXPECT_EQ(Check(kBuildRepair), 137);
    SetCell(kHere, WithDurability((*live)[kHere], 0));
    EXPECT_EQ(Check(kBuildRepair), 0);
    rules->Terrain(kFixturePlain).nBuiltForm = 0;
    // With no repaired form defined, repair is refused with 138.
    EXPECT_EQ(Check(kBuildRepair), 138);
    Funds() = 499;
    // Funds of 499 bring back 134 even with no repaired form, so the funds check comes before the
    // form check.
    EXPECT_EQ(Check(kBuildRepair), 134);
}

TEST_F(ConstructionTest, IceFreezesTheLiveFormOnly)
{
    // The airfield freezes into city once ice reaches 5.
    rules->Terrain(kFixtureDesertAirfield).nIceLimit = 5;
    rules->Terrain(kFixtureDesertAirfield).nFrozenForm = kFixtureCity;
    SetCell(kHere, WithTerrain(0, kFixtureDesert));
    game->nIceLevel = 5;
    Build(kBuildAirfield);
    // Ice level 5 alone does nothing while the weather bit is off.
    EXPECT_EQ(CellTerrain((*live)[kHere]), kFixtureDesertAirfield) << "ice counts only with the weather on";
    SetCell(kHere, WithTerrain(0, kFixtureDesert));
    game->dwStateFlag = kWeatherOn;
    Build(kBuildAirfield);
    EXPECT_EQ(CellTerrain((*live)[kHere]), kFixtureCity);
    // Only the live map takes the frozen form. The game map keeps the airfield as built.
    EXPECT_EQ(CellTerrain(game->dwHexCell[kHere]), kFixtureDesertAirfield);
    game->nIceLevel = 4;
    // Ice 4 is below the limit of 5, so the built terrain stays an airfield.
    EXPECT_EQ(GetBuiltTerrain(kBuildAirfield, kFixtureDesert, 4), kFixtureDesertAirfield);
}

TEST_F(ConstructionTest, RouteLayingOptionsByFundsSidesAndMud)
{
    // The output is pairs of hex and option word, ended by -1. The own hex plus six neighbours
    // give 7 pairs, and 14 + 1 terminator makes 15.
    std::array<int32_t, 15> out{};
    HexNeighbours nb = GetNeighbourSlots(kHere);
    // A railway of kind 27 on the unit's hex; an occupied and a closed neighbour.
    SetCell(kHere, WithDurability(game->dwHexCell[kHere] | kRail27, 20));
    // Country 1's tank occupies the first neighbour, so that hex cannot be offered.
    Place(1, 0, kFixtureTank, nb[0]);
    SetCell(nb[1], game->dwHexCell[nb[1]] | kCellClosedSide0);
    Funds() = 149;
    EXPECT_EQ(ListRouteLayingOptions(*game, *live, *hexUnit, *truck, false, out), 0);
    EXPECT_EQ(out[0], kHere);
    EXPECT_EQ(static_cast<uint32_t>(out[1]), kLayConversion) << "funds 149: conversion only";
    // With 149 funds, only the own hex is listed, and out[2] = -1 ends the list.
    EXPECT_EQ(out[2], -1);

    Funds() = 200;
    EXPECT_EQ(ListRouteLayingOptions(*game, *live, *hexUnit, *truck, false, out), 0);
    // The own hex: conversion plus the road beside its one route.
    EXPECT_EQ(static_cast<uint32_t>(out[1]), kLayConversion | kLayRoad | kRoad);
    int listed = 0;
    for (int k = 2; out[static_cast<size_t>(k)] >= 0; k += 2) {
        ++listed;
        EXPECT_NE(out[static_cast<size_t>(k)], nb[0]) << "occupied";
        EXPECT_NE(out[static_cast<size_t>(k)], nb[1]) << "closed to the side";
        EXPECT_EQ(static_cast<uint32_t>(out[static_cast<size_t>(k) + 1]),
                  kLayRoad | kRoad | kLayRailway | kRail27);
    }
    // Six neighbours less the occupied and the closed one leave 4, each offering a road and
    // kind-27 railway.
    EXPECT_EQ(listed, 4);
    EXPECT_EQ(ListRouteLayingOptions(*game, *live, *hexUnit, *truck, true, out), 0);
    // An acted truck gets only the own hex's conversion.
    EXPECT_EQ(out[2], -1) << "acted: conversion only";

    // Mud: no road, the route bit stays in the word.
    rules->Road(0).nRainLimit = 4;
    game->dwStateFlag = kWeatherOn;
    game->nRainLevel = 4;
    ListRouteLayingOptions(*game, *live, *hexUnit, *truck, false, out);
    // out[3] is the word of the first listed neighbour.
    EXPECT_EQ(static_cast<uint32_t>(out[3]), kRoad | kLayRailway | kRail27);

    Funds() = 49;
    // With 49 funds, nothing is affordable, so the call returns 134.
    EXPECT_EQ(ListRouteLayingOptions(*game, *live, *hexUnit, *truck, false, out), 134);
    Funds() = 149;
    SetCell(kHere, game->dwHexCell[kHere] & ~kRail27);
    // With no railway on the own hex to convert, 149 funds give 135 instead of a list.
    EXPECT_EQ(ListRouteLayingOptions(*game, *live, *hexUnit, *truck, false, out), 135);
    // Railway of the two ids that lay the other kind.
    game->Country[0].nCountryId = 15;
    // Country id 15 is one of the two ids that lay kind 28 instead of 27.
    EXPECT_EQ(GetRailwayBit(game->Country[0]), kRail28);
}

TEST_F(ConstructionTest, LayingAndRemovingRoutesChangesBothMaps)
{
    const HEXINDEX east = GetNeighbour(kHere, 0);
    Funds() = 1000;
    Build(kBuildLayRoute, kLayRailway | kRail27, east);
    EXPECT_EQ((*live)[east] & kCellRouteMask, kRail27);
    EXPECT_EQ(game->dwHexCell[east] & kCellRouteMask, kRail27);
    // Laying a railway costs 150, from 1000 down to 850.
    EXPECT_EQ(Funds(), 850);
    // The target is a neighbour, so the truck's cached cell keeps no route.
    EXPECT_EQ(truck->dwHexCell & kCellRouteMask, 0u) << "the unit stands elsewhere";
    truck->dwFlag &= ~kUnitActed;
    Build(kBuildLayRoute, kLayConversion, east);
    // Conversion swaps kind 27 for 28 and costs 50.
    EXPECT_EQ((*live)[east] & kCellRouteMask, kRail28);
    EXPECT_EQ(Funds(), 800);

    SetCell(kHere, WithDurability(game->dwHexCell[kHere] | kRoute2 | kRoad, 30));
    std::array<int32_t, 15> out{};
    EXPECT_EQ(ListRouteRemovalOptions(*game, *live, *hexUnit, *truck, false, out), 0);
    // Both removable routes on the hex are offered together.
    EXPECT_EQ(static_cast<uint32_t>(out[1]), kRoute2 | kRoad);
    EXPECT_EQ(ListRouteRemovalOptions(*game, *live, *hexUnit, *truck, true, out), 136);
    Funds() = 99;
    // With 99 funds, nothing can be removed, so the call returns 134.
    EXPECT_EQ(ListRouteRemovalOptions(*game, *live, *hexUnit, *truck, false, out), 134);
    Funds() = 499;
    ListRouteRemovalOptions(*game, *live, *hexUnit, *truck, false, out);
    EXPECT_EQ(static_cast<uint32_t>(out[1]), kRoad) << "bit 26 costs 500";
    Funds() = 500;
    Build(kBuildRemoveRoute, kRoute2, kHere);
    // Removing bit 26 takes all 500 funds, and only the road remains in all three views.
    EXPECT_EQ(Funds(), 0);
    EXPECT_EQ((*live)[kHere] & kCellRouteMask, kRoad);
    EXPECT_EQ(game->dwHexCell[kHere] & kCellRouteMask, kRoad);
    EXPECT_EQ(truck->dwHexCell & kCellRouteMask, kRoad);
}

TEST_F(ConstructionTest, AnyWorkAndItsRefusal)
{
    Funds() = 1000;
    EXPECT_EQ(Check(kBuildAny), 0);
    // An acted truck gets 133 for the combined kind.
    EXPECT_EQ(Check(kBuildAny, true), 133) << "acted: nothing is left, fortress removal refused too";
    truck->nFuel = 0;
    // Zero fuel gives 132, the same code as the fuel-9 case in the unit check.
    EXPECT_EQ(Check(kBuildAny), 132);
}

}  // namespace
}  // namespace zrv
