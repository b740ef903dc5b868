/*
 * Tests the unit rule functions on the RuleTest fixture's game and rules objects. Each test writes
 * the fields it needs straight into game, rules, sensor or hexUnit, calls one rule function and
 * compares the result. Most tests are tables walked in a loop, with SCOPED_TRACE naming the row
 * that fails. The fixture's Place puts a unit of a given type into a country slot and hex, and
 * Board loads one unit onto another. Later checks often depend on the units and flags set up
 * earlier in the same test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitRules.h"
#include "engine/RuleFixture.h"

namespace zrv {
namespace {

using namespace zrvtest;

// Single bits of game->dwStateFlag that switch on the weather, snow and day/night options; rows
// combine them with |.
constexpr uint32_t kWeatherOn = 0x40000000u;
constexpr uint32_t kSnowOn = 0x20000000u;
constexpr uint32_t kDayNightOn = 0x10000000u;

// An empty subclass, so these tests get their own suite name while sharing everything RuleTest
// sets up.
class UnitRulesTest : public RuleTest {};

// The expected effect keeps the light result in the upper half (light 2 gives 0x20000, light 1
// gives 0x10000) and the weather class in the low bits, so both can be read from one value.
// Several weather codes share a class: 2 and 4 both give 2, and 3 and 5 both give 3.
TEST_F(UnitRulesTest, WeatherEffectKeepsClassAndLightApart)
{
    struct Case {
        uint32_t state;
        int weather, light, effect;
    } cases[] = {
        {0, 7, 2, 0},                  // both options off: nothing at all
        {kDayNightOn, 7, 2, 0x20000},  // night falls without weather too
        {kWeatherOn, 0, 2, 0},         // fine, light ignored without day/night
        {kWeatherOn, 1, 0, 1},
        {kWeatherOn, 2, 0, 2},
        {kWeatherOn, 4, 0, 2},
        {kWeatherOn, 3, 0, 3},
        {kWeatherOn, 5, 0, 3},
        {kWeatherOn, 6, 0, 4},
        {kWeatherOn, 7, 0, 5},
        {kWeatherOn | kDayNightOn, 7, 2, 0x20005},  // fog at night
        {kWeatherOn | kDayNightOn, 0, 1, 0x10000},  // moonlit night reads as light 1
    };
    // Each row writes all three inputs, so no row depends on the one before it.
    for (const Case& k : cases) {
        // Printed in hex so the option bits of a failing row can be read directly.
        SCOPED_TRACE(testing::Message() << std::hex << k.state << " weather " << k.weather);
        game->dwStateFlag = k.state;
        game->nWeather = k.weather;
        game->nLight = k.light;
        EXPECT_EQ(GetWeatherEffect(*game), k.effect);
    }
}

// Halving rounds up: 5 becomes 3 and 7 becomes 4. Fog together with night still gives 3 rather
// than 2, so the reductions never stack. A submerged submarine is halved whether or not weather is
// on.
TEST_F(UnitRulesTest, MovePointsHalveOnceForWeatherAndNight)
{
    // The base points are set here rather than taken from the fixture, so the odd values 5 and 7
    // show how the halving rounds.
    rules->Arms(kFixtureInfantry).nMovePoint = 5;
    rules->Arms(kFixtureFighter).nMovePoint = 20;
    rules->Arms(kFixtureDestroyer).nMovePoint = 12;
    rules->Arms(kFixtureSubmarine).nMovePoint = 7;
    struct Case {
        const char* name;
        int type;
        uint32_t state;
        int weather, light;
        bool inWater;
        int move;
    } cases[] = {
        {"fog: aircraft full", kFixtureFighter, kWeatherOn, 7, 0, false, 20},
        {"fog: infantry 5 -> 3", kFixtureInfantry, kWeatherOn, 7, 0, false, 3},
        {"fog: ship halved", kFixtureDestroyer, kWeatherOn, 7, 0, false, 6},
        {"night fog halves once", kFixtureInfantry, kWeatherOn | kDayNightOn, 7, 2, false, 3},
        {"night alone halves ground", kFixtureInfantry, kWeatherOn | kDayNightOn, 0, 2, false, 3},
        {"night spares ships", kFixtureDestroyer, kWeatherOn | kDayNightOn, 0, 2, false, 12},
        {"dusk spares ground", kFixtureInfantry, kWeatherOn | kDayNightOn, 0, 1, false, 5},
        {"storm halves ships", kFixtureDestroyer, kWeatherOn, 3, 0, false, 6},
        {"storm spares ground", kFixtureInfantry, kWeatherOn, 3, 0, false, 5},
        {"snow class halves ground", kFixtureInfantry, kWeatherOn, 6, 0, false, 3},
        {"snow class spares air", kFixtureFighter, kWeatherOn, 6, 0, false, 20},
        {"submerged on battery halved", kFixtureSubmarine, 0, 0, 0, true, 4},
        {"submerged ignores fog", kFixtureSubmarine, kWeatherOn, 7, 0, true, 4},
        {"surfaced submarine in storm", kFixtureSubmarine, kWeatherOn, 3, 0, false, 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        game->dwStateFlag = k.state;
        game->nWeather = k.weather;
        game->nLight = k.light;
        // A fresh zeroed record for each row, so the in-water bit or an nMove left by an earlier
        // row cannot leak into the next.
        UNITSTRUCT u{};
        u.nArms = k.type;
        u.dwFlag = kUnitInUse | (k.inWater ? kUnitInWater : 0);
        CalcUnitMovePoints(u, game.get());
        EXPECT_EQ(u.nMove, k.move);
    }
    // A type that never runs on battery alone keeps its points under water.
    rules->Arms(kFixtureSubmarine).dwArmsFlag |= 1u << 10;
    UNITSTRUCT u{};
    u.nArms = kFixtureSubmarine;
    u.dwFlag = kUnitInUse | kUnitInWater;
    // The game pointer is null here, and the call is still expected to give the full 7 for this
    // flagged type.
    CalcUnitMovePoints(u, nullptr);
    EXPECT_EQ(u.nMove, 7);
}

// Serial choice, traced: nNextSerial starts at 1, which the country's slot 5 holds. 2 is held by
// the pool's 1002 modulo 1000. Slot 6 holds 3 but is not in use, so 3 is taken and the next serial
// moves to 4.
TEST_F(UnitRulesTest, InitUnitRecordFillsTheRecordAndKeepsSerialsApart)
{
    COUNTRYSTRUCT& c = game->Country[1];
    // Serials 1 and 1002 are taken modulo 1000 by the country and by the pool.
    c.Unit[5].dwFlag = kUnitInUse;
    c.Unit[5].nSerial = 1;
    game->CarryUnit[100].dwFlag = kUnitInUse;
    game->CarryUnit[100].nSerial = 1002;
    // A record out of use does not count.
    c.Unit[6].nSerial = 3;
    c.nNextSerial = 1;
    // The CPU bit is cleared first, so the check after the call proves that InitUnitRecord set it.
    c.dwFlag &= ~0x40000000u;

    UNITSTRUCT& u = c.Unit[0];
    // Old experience is planted so the check below shows the record is reset to 0, not kept.
    u.nExp = 77;
    // Arguments in order: country, record, slot 0, hex, type, birth date 0x123, game, and the pool
    // searched for serial clashes.
    InitUnitRecord(&c, u, 0, MakeHex(10, 10), kFixtureSubmarine, 0x123, game.get(), game->CarryUnit);
    EXPECT_EQ(u.dwFlag, kUnitInUse | kUnitActed | kUnitSide1 | (3u << 24));
    EXPECT_EQ(u.nArms, kFixtureSubmarine);
    EXPECT_EQ(u.nHex, MakeHex(10, 10));
    EXPECT_EQ(u.nStrength, 1);  // counted in pieces
    EXPECT_EQ(u.nFuel, 50);
    EXPECT_EQ(u.nAmmo[0], 12);
    EXPECT_EQ(u.nBattery, 20);
    EXPECT_EQ(u.nExp, 0);
    // A record carried by nothing starts with this cargo value.
    EXPECT_EQ(u.dwCargo, 0xFFFF0000u);
    EXPECT_EQ(u.nMove, 8);
    EXPECT_EQ(u.nSerial, 3);
    EXPECT_EQ(c.nNextSerial, 4);
    EXPECT_EQ(u.refSelf, MakeUnitRef(1, 0));
    EXPECT_EQ(u.dwBirthDate, 0x123u);
    EXPECT_NE(c.dwFlag & 0x40000000u, 0u) << "a computer-controlled country is marked CPU-run";

    // Without a slot no serial is taken and the reference is the country alone.
    UNITSTRUCT loose{};
    // Slot -1, hex -1, a null game and an empty pool: the record is still filled, but no serial is
    // drawn.
    InitUnitRecord(&game->Country[0], loose, -1, -1, kFixtureTank, 0, nullptr, {});
    EXPECT_EQ(loose.refSelf, 0u);
    EXPECT_EQ(loose.nSerial, 0);
    // A tank starts at strength 10, where the submarine above started at 1.
    EXPECT_EQ(loose.nStrength, 10);
    EXPECT_EQ(loose.dwFlag & kUnitSide1, 0u);
    // Without a country: display 1, side 1.
    InitUnitRecord(nullptr, loose, -1, -1, kFixtureTank, 0, nullptr, {});
    EXPECT_EQ(loose.dwFlag, kUnitInUse | kUnitActed | kUnitSide1 | (1u << 24));
    // With a null country refSelf is 1, while country 0 with no slot gave 0.
    EXPECT_EQ(loose.refSelf, 1u);
}

TEST_F(UnitRulesTest, SerialsOfManyNewUnitsStayUniqueModulo1000)
{
    COUNTRYSTRUCT& c = game->Country[0];
    // Every pool entry is in use, so the serials handed out by Place below have to avoid half of
    // all residues.
    for (int i = 0; i < kCarryUnitCount; ++i) {
        game->CarryUnit[i].dwFlag = kUnitInUse;
        game->CarryUnit[i].nSerial = 1000 + 2 * i;  // every even residue below 500
    }
    for (int s = 0; s < kUnitSlots; ++s) Place(0, s, kFixtureInfantry, -1);
    for (int s = 0; s < kUnitSlots; ++s) {
        SCOPED_TRACE(s);
        // A result of 1 for every slot means each serial Place handed out clashes with neither
        // another slot nor any pool serial modulo 1000.
        EXPECT_EQ(IsSerialUnique(c.Unit[s], c.Unit, game->CarryUnit, c.Unit[s].nSerial), 1);
    }
}

TEST_F(UnitRulesTest, CarrierChainsAreBoundedAndLoopsRefused)
{
    UNITSTRUCT& ship = Place(0, 0, kRuleTransport, MakeHex(30, 30));
    UNITSTRUCT& inf = Place(0, 1, kFixtureInfantry, MakeHex(30, 31));
    Board(inf, ship);
    std::span<const UNITSTRUCT> units = game->Country[0].Unit;
    EXPECT_EQ(GetOutermostCarrier(units, inf), &ship);
    // The carried infantry reports its carrier's hex, (30,30), not the hex it was placed at.
    EXPECT_EQ(GetUnitMapHex(*game, inf), MakeHex(30, 30));
    EXPECT_EQ(GetUnitMapHex(*game, ship), MakeHex(30, 30));

    // A slot naming a record out of use, a slot beyond 63: the chain ends at the unit.
    UNITSTRUCT& lost = Place(0, 2, kFixtureInfantry, -1);
    lost.dwFlag |= kUnitCarried;
    // 40 names an empty slot, 64 is past the last slot, and 0xFFFE is a large value; in each case
    // the chain stops at the unit itself and the index check flags the carrier.
    for (int slot : {40, 64, 0xFFFE}) {
        SCOPED_TRACE(slot);
        lost.dwCargo = MakeCargo(slot, 0);
        EXPECT_EQ(GetOutermostCarrier(units, lost), &lost);
        EXPECT_EQ(GetCarrier(units, lost), nullptr);
        EXPECT_EQ(CheckUnitIndexes(units, lost), UnitIndexFault::Carrier);
    }

    // Two units carrying each other: refused, not followed for ever.
    UNITSTRUCT& a = Place(0, 3, kRuleTransport, -1);
    UNITSTRUCT& b = Place(0, 4, kRuleTransport, -1);
    a.dwFlag |= kUnitCarried | kUnitCarries;
    b.dwFlag |= kUnitCarried | kUnitCarries;
    // MakeCargo(slot, count): a names slot 4 (b), and b names slot 3 (a), so following carriers
    // would never end.
    a.dwCargo = MakeCargo(4, 1);
    b.dwCargo = MakeCargo(3, 1);
    EXPECT_EQ(GetOutermostCarrier(units, a), nullptr);
    // A refused chain has no map hex, so -1 is returned.
    EXPECT_EQ(GetUnitMapHex(*game, a), -1);
    EXPECT_EQ(CheckUnitIndexes(units, a), UnitIndexFault::Carrier);
    // Starts at -2 so the test can see it overwritten. With the country pointer null, the third
    // pointer receives the faulty unit slot: 2 is lost's slot, which still names slot 0xFFFE.
    int bad = -2;
    EXPECT_FALSE(CheckGameIndexes(*game, nullptr, &bad));
    EXPECT_EQ(bad, 2);
    std::array<UNITSTRUCT*, 8> list{};
    // Listing from a visits a and then b and stops instead of coming back to a; the entry after
    // the last unit is null.
    EXPECT_EQ(ListUnitAndCargo(game->Country[0].Unit, a, list), 2);
    EXPECT_EQ(list[0], &a);
    EXPECT_EQ(list[1], &b);
    EXPECT_EQ(list[2], nullptr);
}

TEST_F(UnitRulesTest, CargoListsNeverWritePastTheirCapacity)
{
    UNITSTRUCT& ship = Place(0, 0, kRuleTransport, MakeHex(30, 30));
    UNITSTRUCT& inner = Place(0, 1, kRuleTransport, -1);
    Board(inner, ship);
    // Slots 2 and 3 ride on ship and slots 4 and 5 on inner, so ship has three direct units and
    // five in all.
    for (int s = 2; s < 6; ++s) Board(Place(0, s, kFixtureInfantry, -1), s < 4 ? ship : inner);

    std::array<UNITSTRUCT*, 3> two{};
    // The span offers two places. The return counts all three direct units, but only two are
    // written and two[2], outside the span, stays null.
    EXPECT_EQ(ListCarriedUnits(game->Country[0].Unit, ship, std::span(two).first(2)), 3);
    EXPECT_EQ(two[2], nullptr) << "the third carried unit found no room and was not written";
    EXPECT_EQ(two[0], &inner);

    std::array<UNITSTRUCT*, 7> all{};
    // Six units in seven places. The order is ship, inner, 2, 3, 4, 5, and the place after the
    // last unit is null.
    EXPECT_EQ(ListUnitAndCargo(game->Country[0].Unit, ship, all), 6);
    EXPECT_EQ(all[0], &ship);
    EXPECT_EQ(all[1], &inner);  // breadth first: ship's cargo before inner's
    EXPECT_EQ(all[4], &game->Country[0].Unit[4]);
    EXPECT_EQ(all[6], nullptr);

    std::array<UNITSTRUCT*, 4> cut{};
    cut.fill(&ship);
    // Four places hold three units and a null end mark, and the planted &ship in cut[3] is
    // overwritten. So a list of capacity n holds at most n-1 units.
    EXPECT_EQ(ListUnitAndCargo(game->Country[0].Unit, ship, cut), 3);
    EXPECT_EQ(cut[3], nullptr);

    // Counts units of carry class 1 aboard ship; the expected count is 2.
    EXPECT_EQ(CountCarriedOfClass(game->Country[0].Unit, ship, 1), 2);
    // Detaching the last unit of a carrier clears its carrying bit.
    EXPECT_EQ(DetachFromCarrier(game->Country[0].Unit, game->Country[0].Unit[4]), &inner);
    EXPECT_EQ(CargoCount(inner.dwCargo), 1);
    EXPECT_EQ(DetachFromCarrier(game->Country[0].Unit, game->Country[0].Unit[5]), &inner);
    EXPECT_EQ(inner.dwFlag & kUnitCarries, 0u);
    // Ship rides on nothing, so there is no carrier to detach from.
    EXPECT_EQ(DetachFromCarrier(game->Country[0].Unit, ship), nullptr);
}

TEST_F(UnitRulesTest, CarrierRoomCountsCarrySpaceAndOddCarryClasses)
{
    // Room: class 1 two places, class 2 one; the carry-space slot holds pieces.
    UNITSTRUCT& ship = Place(0, 0, kRuleTransport, MakeHex(30, 30));
    struct Case {
        int pieces;
        std::array<int, kCarryClasses> capacity;
    } caps[] = {
        {0, {0, 2, 1, 0, 0, 0, 0}}, {1, {0, 3, 2, 0, 1, 0, 0}}, {5, {0, 4, 4, 0, 4, 0, 0}},  // capped at 4
    };
    // Each carry-space piece adds one place to classes 1, 2 and 4, up to 4 per class. With 5
    // pieces, class 1 would reach 2+5=7 and stops at 4.
    for (const Case& k : caps) {
        SCOPED_TRACE(k.pieces);
        ship.nAmmo[1] = k.pieces;
        EXPECT_EQ(GetCarrierCapacity(kRuleTransport, &ship), k.capacity);
        for (int c = 0; c < kCarryClasses; ++c)
            EXPECT_EQ(GetCarrierRoomOfClass(kRuleTransport, ship, c), k.capacity[static_cast<size_t>(c)]) << c;
    }
    // A class index past the last gives 0 rather than reading past the table.
    EXPECT_EQ(GetCarrierRoomOfClass(kRuleTransport, ship, kCarryClasses), 0) << "no such class";
    // A null unit gives the base capacity, the same as zero pieces.
    EXPECT_EQ(GetCarrierCapacity(kRuleTransport, nullptr), caps[0].capacity);

    // Room test: a slot of 1 piece gives nothing (count less one).
    ship.nAmmo[1] = 1;
    UNITSTRUCT& t1 = Place(0, 1, kFixtureTank, -1);  // carry class 3
    // The carry class changes after Place but before boarding, so the room checks below count the
    // tank as class 2.
    rules->Arms(kFixtureTank).nCarryClass = 2;
    Board(t1, ship);
    // With 1 piece the room check adds 1-1=0 to the class-2 base of 1. So one tank fits and the
    // second overfills; with 2 pieces it adds 1, which makes room for both.
    EXPECT_EQ(HasCarrierRoom(game->Country[0].Unit, ship, nullptr), 1);
    UNITSTRUCT& t2 = Place(0, 2, kFixtureTank, -1);
    Board(t2, ship);
    EXPECT_EQ(HasCarrierRoom(game->Country[0].Unit, ship, nullptr), 0);
    EXPECT_EQ(HasCarrierRoom(game->Country[0].Unit, ship, &t2), 1);
    ship.nAmmo[1] = 2;  // now one extra place for class 2
    EXPECT_EQ(HasCarrierRoom(game->Country[0].Unit, ship, nullptr), 1);

    // An aircraft of carry class -1 takes a class-0 place, never index -1.
    UNITSTRUCT& top = Place(0, 10, kRuleFlatTop, MakeHex(31, 30));
    UNITSTRUCT& f1 = Place(0, 11, kFixtureFighter, -1);
    UNITSTRUCT& f2 = Place(0, 12, kFixtureFighter, -1);
    UNITSTRUCT& f3 = Place(0, 13, kFixtureFighter, -1);
    // Two class-(-1) fighters fit the flat top's class-0 places and a third overfills them.
    Board(f1, top);
    Board(f2, top);
    EXPECT_EQ(HasCarrierRoom(game->Country[0].Unit, top, nullptr), 1);
    Board(f3, top);
    EXPECT_EQ(HasCarrierRoom(game->Country[0].Unit, top, nullptr), 0);
}

TEST_F(UnitRulesTest, StrengthFuelAndConditionLevels)
{
    UNITSTRUCT& guns = Place(0, 0, kRuleGuns, MakeHex(20, 20));
    struct Units {
        int strength, amount, units;
    } pieces[] = {{1, 0, 1}, {0, 0, 1}, {5, 0, 5}, {10, 0, 10}, {4, 1, 5}};
    // The result is strength plus amount, but never below 1. Strength 0 still gives 1, and
    // strength 4 plus 1 gives 5.
    for (const Units& k : pieces) {
        SCOPED_TRACE(k.strength);
        guns.nStrength = k.strength;
        EXPECT_EQ(GetStrengthUnits(guns, k.amount), k.units);
    }
    UNITSTRUCT& tank = Place(0, 1, kFixtureTank, MakeHex(20, 21));
    tank.nStrength = 3;
    EXPECT_EQ(GetStrengthUnits(tank, 2), 5);

    UNITSTRUCT& bomber = Place(0, 2, kRuleBomber, MakeHex(20, 22));
    // With nFuel at 0 the total still reports 10 with the drop-tank bit. Clearing nAmmo[1] brings
    // it to 0, so here the total comes from that slot.
    bomber.nFuel = 0;
    EXPECT_EQ(GetUnitFuelTotal(bomber), 10u | kFuelTotalDropTanks);
    EXPECT_EQ(GetUnitConditionLevels(bomber) >> 16, 3) << "drop tanks report fuel level 3 whatever the fuel";
    bomber.nAmmo[1] = 0;
    EXPECT_EQ(GetUnitFuelTotal(bomber), 0u);

    struct Level {
        int fuel, strength, levels;
    } levels[] = {
        {50, 10, 0}, {26, 10, 0}, {25, 10, 1 << 16}, {8, 10, 2 << 16},
        {30, 4, 1},  {30, 5, 0},  {30, 2, 2},        {0, 1, 2 << 16 | 2},
    };
    // The fuel level is in the upper half and the strength level in the low half. Fuel 26 is level
    // 0, 25 is level 1 and 8 is level 2. Strength 5 is level 0, 4 is level 1, and 2 or 1 is level
    // 2. The last row sets both halves.
    for (const Level& k : levels) {
        SCOPED_TRACE(testing::Message() << k.fuel << "/" << k.strength);
        tank.nFuel = k.fuel;
        tank.nStrength = k.strength;
        EXPECT_EQ(GetUnitConditionLevels(tank), k.levels);
    }
}

TEST_F(UnitRulesTest, CellCopyPutsWaderTypesInTheWaterUnlessARouteCarriesThem)
{
    UNITSTRUCT& am = Place(0, 0, kRuleAmphibian, MakeHex(20, 20));
    UNITSTRUCT& sub = Place(0, 1, kFixtureSubmarine, MakeHex(21, 20));
    const MAPCELL sea = WithTerrain(0, kFixtureSea);
    struct Case {
        const char* name;
        MAPCELL cell;
        bool inWater;
    } cases[] = {
        {"deep water", sea, true},
        {"plain", WithTerrain(0, kFixturePlain), false},
        {"bridge strong enough", WithDurability(WithRoutes(sea, 1), 10), false},
        {"bridge too weak", WithDurability(WithRoutes(sea, 1), 9), true},
        {"shallows are not deep", WithTerrain(0, kFixtureShallows), false},
    };
    // All rows run on the same unit in order, so the plain row after deep water shows that the bit
    // is cleared as well as set.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The bridge rows put the threshold at durability 10: route bit 1 at 10 carries this unit,
        // but at 9 it is in the water.
        SetUnitHexCell(am, k.cell);
        EXPECT_EQ(am.dwHexCell, k.cell);
        EXPECT_EQ((am.dwFlag & kUnitInWater) != 0, k.inWater);
    }
    // A 0 cell keeps the copy and the bit.
    SetUnitHexCell(am, sea);
    // A zero cell is ignored.
    SetUnitHexCell(am, 0);
    EXPECT_EQ(am.dwHexCell, sea);
    EXPECT_NE(am.dwFlag & kUnitInWater, 0u);
    EXPECT_EQ(GetUnitDomain(am), 4) << "a ground unit in the water counts as submerged";
    // Other domains keep bit 21: a submerged submarine stays submerged on land cells too.
    sub.dwFlag |= kUnitInWater;
    // A land cell leaves the submarine's bit as it was.
    SetUnitHexCell(sub, WithTerrain(0, kFixturePlain));
    EXPECT_NE(sub.dwFlag & kUnitInWater, 0u);
    EXPECT_EQ(GetUnitDomain(sub), 4);
    sub.dwFlag &= ~kUnitInWater;
    EXPECT_EQ(GetUnitDomain(sub), 3);
}

TEST_F(UnitRulesTest, PricesScaleWithStrength)
{
    EXPECT_EQ(GetArmsUnitPrice(kFixtureTank), 200);
    EXPECT_EQ(GetArmsUnitPrice(kRuleGuns), 20);
    // An unknown type prices at 0 rather than failing.
    EXPECT_EQ(GetArmsUnitPrice(9999), 0);
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, MakeHex(20, 20));
    tank.nStrength = 5;
    // For the tank at strength 5, ten fuel costs 5. One fuel rounds up to 1 and zero fuel costs
    // nothing.
    EXPECT_EQ(GetFuelPrice(tank, 10), 5);
    EXPECT_EQ(GetFuelPrice(tank, 1), 1) << "never below 1";
    EXPECT_EQ(GetFuelPrice(tank, 0), 0);
    EXPECT_EQ(GetRoundPrice(tank, 0, 4), 2);
    UNITSTRUCT& guns = Place(0, 1, kRuleGuns, MakeHex(20, 21));
    guns.nStrength = 3;
    EXPECT_EQ(GetRoundPrice(guns, 0, 4), 8) << "pieces pay per round whatever the strength";

    // Resupply cost: missing fuel and rounds of the current set.
    tank.nFuel = 40;
    tank.nAmmo[0] = 2;
    // 40 fuel and 2 rounds in the current set: missing fuel costs 5 and missing rounds cost 5.
    EXPECT_EQ(GetUnitResupplyCost(tank), 5 + 5);
    // Class 26 counts fuel only below a fifth.
    UNITSTRUCT& truck = Place(0, 2, kRuleSupplyTruck, MakeHex(20, 22));
    truck.nFuel = 10;
    truck.nAmmo[0] = 0;
    // At fuel 10 nothing is owed; one point lower, at 9, the truck owes 41.
    EXPECT_EQ(GetUnitResupplyCost(truck), 0);
    truck.nFuel = 9;
    EXPECT_EQ(GetUnitResupplyCost(truck), 41);
}

TEST_F(UnitRulesTest, BombsSupplyStockAndWeaponLoad)
{
    UNITSTRUCT& bomber = Place(0, 0, kRuleBomber, MakeHex(20, 20));
    // A freshly placed bomber starts with a bomb load state of 1.
    EXPECT_EQ(GetBombLoadState(bomber), 1);
    // Height 1 is set on both the game's map and the unit's own cell copy, so either source gives
    // the same terrain.
    game->dwHexCell[bomber.nHex] = WithTerrain(0, kFixturePlain);
    rules->Terrain(kFixturePlain).nHeight = 1;
    bomber.dwHexCell = WithTerrain(0, kFixturePlain);
    EXPECT_EQ(GetBombingRange(bomber), 3u);
    bomber.nAmmo[0] = 0;
    // Emptying slot 0 drops both the load state and the range to 0. A tank, which carries no
    // bombs, reports -1.
    EXPECT_EQ(GetBombLoadState(bomber), 0);
    EXPECT_EQ(GetBombingRange(bomber), 0u);
    UNITSTRUCT& tank = Place(0, 1, kFixtureTank, MakeHex(20, 21));
    EXPECT_EQ(GetBombLoadState(tank), -1);
    EXPECT_EQ(HasNoAttackWeapon(tank), 0);
    UNITSTRUCT& truck = Place(0, 2, kRuleSupplyTruck, MakeHex(20, 22));
    EXPECT_EQ(HasNoAttackWeapon(truck), 1);
    truck.nAmmo[0] = 3;
    // The stock packs 3 rounds in the low half and 5 in the upper half.
    EXPECT_EQ(GetSupplyStock(truck), 3u | 5u << 16);
    EXPECT_EQ(HasSupplyStock(kRuleSupplyTruck), 1);
    EXPECT_EQ(HasSupplyStock(kFixtureTank), 0);

    // Load: bit 3 of the weapon flags picks surface or air; jettison pending
    // leaves out droppables.
    bomber.nAmmo[0] = 4;
    rules->Weapon(kRuleBomber, 0).nLoad = 6;
    rules->Weapon(kRuleBomber, 0).dwWeaponFlag |= 1u << 3;
    // With bit 3 set, asking for kind 1 sums the load of 6 and kind 0 sums nothing.
    EXPECT_EQ(SumUnitWeaponValue(bomber, 1, -1), 6);
    EXPECT_EQ(SumUnitWeaponValue(bomber, 0, -1), 0);
    bomber.dwOrder |= kOrderJettisonPending;
    EXPECT_EQ(SumUnitWeaponValue(bomber, 1, -1), 0);
    EXPECT_EQ(SumUnitWeaponValue(bomber, 1, 9), 0);
}

TEST_F(UnitRulesTest, BaseHexesFollowTerrainRoutesAndSnow)
{
    // The trailing comments give each unit type's base kind, which the airfield table maps.
    UNITSTRUCT& fighter = Place(0, 0, kFixtureFighter, MakeHex(20, 20));  // base kind 3
    UNITSTRUCT& inf = Place(0, 1, kFixtureInfantry, MakeHex(20, 21));     // base kind 2
    const MAPCELL airfield = WithTerrain(0, kFixtureAirfield);            // 0x6200: kind 2 -> 2, kind 3 -> 6
    EXPECT_EQ(CanUseHexAsBase(fighter, *game, airfield, false), 1);
    EXPECT_EQ(CanUseHexAsBase(inf, *game, airfield, false), 1);
    EXPECT_EQ(CanUseHexAsBase(fighter, *game, WithTerrain(0, kFixturePlain), false), 0);
    // A railway of kind 3 serves kind 2 on plain terrain for ground units only.
    const MAPCELL rail = WithDurability(WithRoutes(WithTerrain(0, kFixturePlain), 1 << 3), 30);
    EXPECT_EQ(CanUseHexAsBase(inf, *game, rail, false), 1);
    EXPECT_EQ(CanUseHexAsBase(fighter, *game, rail, false), 0);
    // Bit 0 alone closes under snow.
    rules->Terrain(kFixturePlain).dwBaseField = 0x100;
    EXPECT_EQ(CanUseHexAsBase(inf, *game, WithTerrain(0, kFixturePlain), false), 1);
    // Both the weather bit and the snow bit are set; the airfield still serves as a base.
    game->dwStateFlag = kWeatherOn | kSnowOn;
    EXPECT_EQ(CanUseHexAsBase(inf, *game, WithTerrain(0, kFixturePlain), false), 0);
    EXPECT_EQ(CanUseHexAsBase(inf, *game, airfield, false), 1);
    // No-air-base terrain refuses the air classes (33-54), boarding or not;
    // class 58 is the carrier, a ship class, which it never refuses.
    rules->Terrain(kFixtureSea).dwBaseField = 0x6000;
    UNITSTRUCT& top = Place(0, 2, kRuleFlatTop, MakeHex(20, 22));
    // The boarding flag changes neither outcome: the fighter is refused either way, and the flat
    // top is accepted either way.
    EXPECT_EQ(CanUseHexAsBase(fighter, *game, WithTerrain(0, kFixtureSea), true), 0);
    EXPECT_EQ(CanUseHexAsBase(fighter, *game, WithTerrain(0, kFixtureSea), false), 0);
    EXPECT_EQ(CanUseHexAsBase(top, *game, WithTerrain(0, kFixtureSea), true), 1);
    EXPECT_EQ(CanUseHexAsBase(top, *game, WithTerrain(0, kFixtureSea), false), 1);
}

TEST_F(UnitRulesTest, EnterableNeighboursSkipBlockedAndHiddenHexes)
{
    const HEXINDEX here = MakeHex(20, 20);
    UNITSTRUCT& inf = Place(0, 0, kFixtureInfantry, here);
    HexNeighbours nb = GetNeighbourSlots(here);
    // Each of the first four neighbour slots is spoiled in a different way, so only slots 4 and 5
    // stay open.
    game->dwHexCell[nb[0]] = WithTerrain(0, kFixtureSea);      // no cost
    game->dwHexCell[nb[1]] |= kCellClosedSide0;                // blocked for side 0
    UNITSTRUCT& enemy = Place(1, 0, kFixtureInfantry, nb[2]);  // unseen enemy
    (*sensor)[static_cast<size_t>(nb[2])] = 0;
    // A zero sensor entry marks the hex as unseen. An unseen enemy and an unseen own unit both
    // block it, until own units are allowed.
    UNITSTRUCT& friendUnit = Place(0, 1, kFixtureInfantry, nb[3]);  // unseen own unit
    (*sensor)[static_cast<size_t>(nb[3])] = 0;
    (void)enemy;
    (void)friendUnit;
    // Up to six neighbours plus the -1 end mark.
    std::array<HEXINDEX, 7> out{};
    NeighbourSearch how;
    // The call returns 1 while writing two hexes. The hexes follow the neighbour slot order, and
    // the list ends at -1.
    EXPECT_EQ(ListEnterableNeighbourHexes(here, inf, *game, game->dwHexCell, *hexUnit, *sensor, how, out), 1);
    EXPECT_EQ(out[0], nb[4]);
    EXPECT_EQ(out[1], nb[5]);
    EXPECT_EQ(out[2], -1);
    how.ownUnitsAllowed = true;
    ListEnterableNeighbourHexes(here, inf, *game, game->dwHexCell, *hexUnit, *sensor, how, out);
    // Allowing own units puts nb[3] first, since nb[0] to nb[2] are still excluded.
    EXPECT_EQ(out[0], nb[3]);
    // A shared route crosses water when it carries the unit.
    game->dwHexCell[here] = WithDurability(WithRoutes(game->dwHexCell[here], 1), 20);
    game->dwHexCell[nb[0]] = WithDurability(WithRoutes(game->dwHexCell[nb[0]], 1), 20);
    how.ownUnitsAllowed = false;
    ListEnterableNeighbourHexes(here, inf, *game, game->dwHexCell, *hexUnit, *sensor, how, out);
    EXPECT_EQ(out[0], nb[0]);
    // A capacity of 2 holds one hex and the end mark.
    std::array<HEXINDEX, 2> small{};
    ListEnterableNeighbourHexes(here, inf, *game, game->dwHexCell, *hexUnit, *sensor, how, small);
    // With only two places the list still ends with -1 in the last place.
    EXPECT_EQ(small[1], -1);
}

}  // namespace
}  // namespace zrv

namespace zrv {
namespace {

using namespace zrvtest;

TEST_F(RuleTest, IndexesFromFilesAreChecked)
{
    // Starts from a valid tank, so each spoiled field below is the only fault.
    UNITSTRUCT& u = Place(0, 0, kFixtureTank, MakeHex(20, 20));
    std::span<const UNITSTRUCT> units = game->Country[0].Unit;
    EXPECT_EQ(CheckUnitIndexes(units, u), UnitIndexFault::None);
    EXPECT_TRUE(CheckGameIndexes(*game));
    struct Case {
        const char* name;
        // Each row holds lambdas that capture u and rules by reference. mend puts the value back
        // so the next row starts from a valid record and fixture.
        std::function<void()> spoil, mend;
        UnitIndexFault fault;
    } cases[] = {
        {"type", [&] { u.nArms = 5000; }, [&] { u.nArms = kFixtureTank; }, UnitIndexFault::Type},
        {"negative type", [&] { u.nArms = -1; }, [&] { u.nArms = kFixtureTank; }, UnitIndexFault::Type},
        {"mode", [&] { u.nMode = 6; }, [&] { u.nMode = 0; }, UnitIndexFault::Mode},
        {"class", [&] { rules->Arms(kFixtureTank).nClass = 63; },
         [&] { rules->Arms(kFixtureTank).nClass = 4; }, UnitIndexFault::Class},
        {"carry class", [&] { rules->Arms(kFixtureTank).nCarryClass = 7; },
         [&] { rules->Arms(kFixtureTank).nCarryClass = 3; }, UnitIndexFault::CarryClass},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Spoil, check, then mend inside the same pass; a check that stops early still runs mend,
        // because EXPECT does not abort.
        k.spoil();
        EXPECT_EQ(CheckUnitIndexes(units, u), k.fault);
        EXPECT_FALSE(CheckGameIndexes(*game));
        // The accessors stay harmless on the spoilt record.
        EXPECT_GE(GetUnitResupplyCost(u), 0);
        CalcUnitMovePoints(u, game.get());
        k.mend();
    }
    // Only the country record is spoiled here, and all unit fields are valid again.
    game->Country[1].nCountryId = 34;
    int bad = -1;
    // The second pointer receives the faulty country: country 1 here.
    EXPECT_FALSE(CheckGameIndexes(*game, &bad));
    EXPECT_EQ(bad, 1);
}

}  // namespace
}  // namespace zrv
