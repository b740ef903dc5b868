/*
 * Tests for the unit command rules. Each Check function returns 0 when the command is allowed and
 * a refusal code otherwise; the effect functions change the unit, its country and the map cell
 * they are given. The tests use the RuleTest fixture: Place puts a unit on a hex or, with -1, off
 * the map; Board puts a unit aboard a carrier; ScriptedDraws supplies the random draws in order,
 * and UsedUp checks that all were taken. Most tests run a chain of steps through ExpectCodes. Each
 * step changes the state the earlier steps left behind, so a chain only holds in the order it is
 * written.
 */
#include <gtest/gtest.h>

#include <functional>

#include "battle/engine/Combat.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitCommands.h"
#include "engine/RuleFixture.h"

namespace zrv {
namespace {

using namespace zrvtest;

// Bits of game->dwStateFlag that the tests set so that nWeather, snow and nLight count in the
// rules; SetWeather writes the weather and day/night bits together.
constexpr uint32_t kWeatherOn = 0x40000000u;
constexpr uint32_t kSnowOn = 0x20000000u;
constexpr uint32_t kDayNightOn = 0x10000000u;
// Most tested units stand on kHere, and kHere is where cells are rewritten; kEast holds a second
// unit whose cell stays as the fixture built it.
const HEXINDEX kHere = MakeHex(20, 20);
const HEXINDEX kEast = MakeHex(20, 21);

// The RuleTest fixture with two more countries and helpers that set weather, rewrite cells and run
// chains of expected codes.
class UnitCommandsTest : public RuleTest {
protected:
    void SetUp() override
    {
        RuleTest::SetUp();
        // Country 2 is an ally of country 0 (same country id, same side);
        // country 3 is neutral.
        for (int i : {2, 3}) {
            // Owner indices 2 and 3 in the cells below point at these countries; the ally and
            // neutral refusal codes in the bombing, occupation and supply tests depend on them.
            COUNTRYSTRUCT& c = game->Country[i];
            c.dwFlag = kCountryPresent;
            c.nIndex = i;
            c.nSide = i == 2 ? 0 : 2;
            c.nCountryId = i == 2 ? 1 : 3;
        }
    }
    // Replaces the whole flag word, so any snow bit set earlier is cleared; light 0 is the daytime
    // value in the bombing cases, where 1 is dusk and 2 is night.
    void SetWeather(int weather, int light = 0)
    {
        game->dwStateFlag = kWeatherOn | kDayNightOn;
        game->nWeather = weather;
        game->nLight = light;
    }
    // The rule checks read a unit's own dwHexCell, for example CheckSupplyAtHex(tank.dwHexCell),
    // so every unit whose nHex is the hex gets the new cell too; carried units with nHex -1 are
    // left alone.
    void SetCell(HEXINDEX hex, MAPCELL cell)
    {
        game->dwHexCell[hex] = cell;
        for (COUNTRYSTRUCT& c : game->Country) {
            for (UNITSTRUCT& u : c.Unit) {
                if (u.nHex == hex) u.dwHexCell = cell;
            }
        }
    }
    // A read-only view of the map, for checks that take the cells apart from the game.
    std::span<const MAPCELL, kHexCount> Cells() const { return game->dwHexCell; }

    // Runs each step on a fresh copy of the game and expects its code.
    struct Step {
        // Shown through SCOPED_TRACE, so a failing step can be told apart from the others.
        const char* name;
        // May be null, in which case the step checks the state as the earlier steps left it.
        std::function<void()> change;
        int code;
    };
    // Applies each change to the same game and unit, in list order, and then compares check() with
    // the step's code. Nothing is copied or restored between steps.
    void ExpectCodes(const std::function<int()>& check, std::initializer_list<Step> steps)
    {
        for (const Step& s : steps) {
            SCOPED_TRACE(s.name);
            if (s.change) s.change();
            EXPECT_EQ(check(), s.code);
        }
    }
};

TEST_F(UnitCommandsTest, DiveAndSurfaceCodes)
{
    UNITSTRUCT& sub = Place(0, 0, kFixtureSubmarine, kHere);
    UNITSTRUCT& tank = Place(0, 1, kFixtureTank, kEast);
    // A unit that is not a submarine is refused with 144 before its position is looked at.
    EXPECT_EQ(CheckDive(*game, tank), 144);
    // The codes follow the order of the steps: 146 on land, 0 at sea, 145 when already submerged,
    // 147 in a storm with arms bit 9 and a battery of 1, 0 again in fine weather because fuel can
    // pay, and 148 once the fuel is gone.
    ExpectCodes([&] { return CheckDive(*game, sub); },
                {
                    {"on land", nullptr, 146},
                    {"at sea", [&] { SetCell(kHere, WithTerrain(0, kFixtureSea)); }, 0},
                    {"already down", [&] { sub.dwFlag |= kUnitInWater; }, 145},
                    {"storm drains a weak battery",
                     [&] {
                         sub.dwFlag &= ~kUnitInWater;
                         rules->Arms(kFixtureSubmarine).dwArmsFlag |= 1u << 9;
                         sub.nBattery = 1;
                         SetWeather(3);
                     },
                     147},
                    {"fine weather: fuel counts", [&] { SetWeather(0); }, 0},
                    {"no fuel either", [&] { sub.nFuel = 0; }, 148},
                });
    // The third argument true stops the check before fuel and battery are looked at, so the sub
    // with no fuel, which got 148 just above, passes here.
    EXPECT_EQ(CheckDive(*game, sub, true), 0) << "a site-only query stops before the reserve";
    // Surfacing codes: 149 when not submerged, 151 when submerged with both battery and fuel at 0,
    // and 0 once one battery point is back.
    ExpectCodes([&] { return CheckSurface(sub); }, {
                                                       {"not down", nullptr, 149},
                                                       {"nothing left",
                                                        [&] {
                                                            sub.dwFlag |= kUnitInWater;
                                                            sub.nBattery = 0;
                                                        },
                                                        151},
                                                       {"battery", [&] { sub.nBattery = 1; }, 0},
                                                   });
    tank.dwFlag |= kUnitInWater;
    // Checked after the submerged test: a submerged unit of a non-diving type gets 150.
    EXPECT_EQ(CheckSurface(tank), 150);

    // Dive on battery alone costs battery; otherwise fuel, then battery.
    sub.dwFlag &= ~(kUnitInWater | kUnitActed);
    rules->Arms(kFixtureSubmarine).dwArmsFlag &= ~(1u << 9);
    sub.nBattery = 5;
    sub.nFuel = 3;
    DiveUnit(*game, sub);
    EXPECT_EQ(sub.nBattery, 4);
    EXPECT_EQ(sub.nFuel, 3);
    EXPECT_EQ(sub.dwFlag & (kUnitActed | kUnitInWater | kUnitMoved), kUnitActed | kUnitInWater | kUnitMoved);
    EXPECT_EQ(sub.nMove, 4);
    // Bit 10 together with zero fuel: the surfacing cost is taken from the battery, 4 down to 3,
    // and fuel stays at 0 instead of going negative.
    rules->Arms(kFixtureSubmarine).dwArmsFlag |= 1u << 10;
    sub.nFuel = 0;
    SurfaceUnit(*game, sub, false);
    EXPECT_EQ(sub.nFuel, 0);
    EXPECT_EQ(sub.nBattery, 3) << "fuel that would go below 0 comes from the battery";
    EXPECT_EQ(sub.dwFlag & kUnitInWater, 0u);
}

TEST_F(UnitCommandsTest, BombingCodesInOrder)
{
    UNITSTRUCT& bomber = Place(0, 0, kRuleBomber, kHere);
    UNITSTRUCT& tank = Place(0, 1, kFixtureTank, kEast);
    const HEXINDEX target = MakeHex(22, 20);
    // A unit that cannot bomb gets 110, even with no target hex.
    EXPECT_EQ(CheckUnitBombing(*game, Cells(), tank, -1), 110);
    // In this chain most steps clear the refusal the step before it caused, so the codes are the
    // checks in the order they are made, from the bombs through weather, class, carrying and
    // durability to the owner.
    auto check = [&] { return CheckUnitBombing(*game, Cells(), bomber, target); };
    ExpectCodes(check,
                {
                    {"bombs empty", [&] { bomber.nAmmo[0] = 0; }, 111},
                    {"rain",
                     [&] {
                         // Refills the bombs so that the rain refusal 115 can show.
                         bomber.nAmmo[0] = 4;
                         SetWeather(2);
                     },
                     115},
                    {"class 54 overrides", [&] { rules->Arms(kRuleBomber).nClass = 54; }, 116},
                    {"class 54 in fine weather", [&] { SetWeather(0); }, 116},
                    {"carried",
                     [&] {
                         // Class 56 undoes the override, and the carried flag now refuses with 117
                         // in fine weather.
                         rules->Arms(kRuleBomber).nClass = 56;
                         bomber.dwFlag |= kUnitCarried;
                     },
                     117},
                    {"durability 0", [&] { bomber.dwFlag &= ~kUnitCarried; }, 112},
                    {"durability 1", [&] { SetCell(target, WithDurability(game->dwHexCell[target], 1)); }, 0},
                    {"durability 1 on a floored terrain",
                     [&] { SetCell(target, WithTerrain(game->dwHexCell[target], kFixtureFort)); }, 112},
                    {"unowned", [&] { SetCell(target, WithDurability(game->dwHexCell[target], 30)); }, 0},
                    {"own", [&] { SetCell(target, WithOwner(game->dwHexCell[target], 0)); }, 113},
                    {"ally", [&] { SetCell(target, WithOwner(game->dwHexCell[target], 2)); }, 118},
                    {"neutral", [&] { SetCell(target, WithOwner(game->dwHexCell[target], 3)); }, 114},
                    {"enemy", [&] { SetCell(target, WithOwner(game->dwHexCell[target], 1)); }, 0},
                });
    // With the fifth argument true, a neutral-owned target that gave 114 in the chain is accepted.
    SetCell(target, WithOwner(game->dwHexCell[target], 3));
    EXPECT_EQ(CheckUnitBombing(*game, Cells(), bomber, target, true), 0) << "any owner accepted";
    // Target -1 skips every test of the hex.
    EXPECT_EQ(CheckUnitBombing(*game, Cells(), bomber, -1), 0) << "no target hex";
    // Marching types bomb in any weather.
    SetWeather(3);
    // Arms bit 4 lets the bomber through the storm that SetWeather(3) just turned on.
    rules->Arms(kRuleBomber).dwArmsFlag |= 1u << 4;
    EXPECT_EQ(CheckUnitBombing(*game, Cells(), bomber, -1), 0);
}

TEST_F(UnitCommandsTest, BombingEffectDrawsOnceAndDividesByWeatherAndLight)
{
    // Power: 30 x 1 against domain 2; raw = (10 x 30 + 0) / 10 = 30.
    UNITSTRUCT& bomber = Place(0, 0, kRuleBomber, kHere);
    // The city's ruin form is plain, so a decisive raid turns the cell into plain terrain.
    rules->Terrain(kFixtureCity).nRuinForm = kFixturePlain;
    struct Case {
        const char* name;
        int weather, light;
        bool nightFlag;
        int cls;
        int strength;
        int durability;
        // With -1 the case gets an empty ScriptedDraws, and UsedUp must still hold after the raid.
        int draw;  // -1: no draw expected
        // Damage done, capped at the cell's durability, plus kRaidDecisive when the durability
        // reaches 0; for example the ruined case has durability 20, damage 33, so the result is 20
        // with the flag.
        uint32_t result;
        // 100 minus the damage: the divisors round up, so cloudy gives 33/2 -> 17 and leaves 83,
        // and night gives 33/4 -> 9 and leaves 91.
        int durabilityAfter;
    } cases[] = {
        // damage = 30 + 30 x (draw % 50 + 1) / 100: draw 9 -> 30 + 3 = 33
        {"fine day", 0, 0, false, 56, 10, 100, 9, 33, 67},
        {"cloudy halves", 1, 0, false, 56, 10, 100, 9, 17, 83},
        {"night quarters, also in cloudy weather", 1, 2, false, 56, 10, 100, 9, 9, 91},
        {"night flag halves", 0, 2, true, 56, 10, 100, 9, 17, 83},
        {"dusk halves", 0, 1, false, 56, 10, 100, 9, 17, 83},
        {"night flag at dusk: no divisor", 0, 1, true, 56, 10, 100, 9, 33, 67},
        {"night flag at dusk keeps the weather's", 1, 1, true, 56, 10, 100, 9, 17, 83},
        {"rain has no divisor", 2, 0, false, 56, 10, 100, 9, 33, 67},
        {"strength 0: no draw, damage 1", 0, 0, false, 56, 0, 100, -1, 1, 99},
        {"ruined", 0, 0, false, 56, 10, 20, 9, 20 | kRaidDecisive, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Weather and light are both switched on in every case so that only the case's values
        // decide the divisor.
        game->dwStateFlag = kWeatherOn | kDayNightOn;
        game->nWeather = k.weather;
        game->nLight = k.light;
        // Bit 8 is the case's night flag; the whole arms flag word is replaced, so nothing carries
        // over from the case before.
        rules->Arms(kRuleBomber).dwArmsFlag = k.nightFlag ? 1u << 8 : 0u;
        bomber.nStrength = k.strength;
        // Ammo and experience are reset each case because every raid spends one bomb, 4 down to 3,
        // and adds to nExp.
        bomber.nAmmo[0] = 4;
        bomber.nExp = 0;
        MAPCELL cell = WithOwner(WithDurability(WithTerrain(0, kFixtureCity), k.durability), 1);
        ScriptedDraws draws = k.draw < 0 ? ScriptedDraws{} : ScriptedDraws{k.draw};
        EXPECT_EQ(BombHex(*game, bomber, cell, draws), k.result);
        EXPECT_TRUE(draws.UsedUp());
        EXPECT_EQ(CellDurability(cell), k.durabilityAfter);
        EXPECT_EQ(bomber.nAmmo[0], 3);
        EXPECT_EQ(bomber.nCpuScore, 1);
        // Only decisive raids change terrain and owner: the city becomes its ruin form, the owner
        // becomes -1, and the bomber stores the new cell as its own.
        if (k.result & kRaidDecisive) {
            EXPECT_EQ(CellTerrain(cell), kFixturePlain);
            EXPECT_EQ(CellOwner(cell), -1);
            EXPECT_EQ(bomber.dwHexCell, cell) << "an aircraft takes the new cell";
        }
    }
    // A floored terrain keeps durability 1; class 31 ground units halve at night.
    MAPCELL fort = WithDurability(WithTerrain(0, kFixtureFort), 5);
    // All state flags are off, so neither weather nor light divides the damage.
    game->dwStateFlag = 0;
    bomber.nExp = 0;
    bomber.nAmmo[0] = 4;
    bomber.nStrength = 10;
    ScriptedDraws one{0};
    // Draw 0 gives 30 + 30 x 1 / 100 = 30 damage, but the fort's durability stops at 1, so only 4
    // of its 5 points go and the result is 4.
    EXPECT_EQ(BombHex(*game, bomber, fort, one), 4u);
    EXPECT_EQ(CellDurability(fort), 1);
    EXPECT_EQ(bomber.nExp, 3) << "30 / 10";

    // A ground gun unit with weapon bit 5 and class 31 bombs the cell as well; SetWeather(0, 2)
    // makes it night.
    UNITSTRUCT& guns = Place(0, 1, kRuleGuns, kEast);
    rules->Weapon(kRuleGuns, 0).dwWeaponFlag |= 1u << 5;
    rules->Arms(kRuleGuns).nClass = 31;
    guns.nStrength = 10;
    SetWeather(0, 2);
    MAPCELL cell = WithDurability(WithTerrain(0, kFixturePlain), 100);
    // Draw 9 gives 10 + 10 x 10 / 100 = 11, halved at night and rounded up to 6.
    ScriptedDraws d{9};
    EXPECT_EQ(BombHex(*game, guns, cell, d), 6u) << "raw 10 + 1 = 11, halved up";
}

TEST_F(UnitCommandsTest, OccupationCapturesAtEqualDamage)
{
    // Occupation weapon of the infantry: attack 6 against domain 2 (fixture: {1, 6, 1, ...} -> 1).
    rules->SetSlot(kFixtureInfantry, 1, RuleLibrary::Gun(20, 2, {0, 0, 5, 0, 0}, {0, 0, 0, 0}), 3);
    // Bit 6 is the only flag left on the weapon.
    rules->Weapon(kFixtureInfantry, 1).dwWeaponFlag = 1u << 6;
    UNITSTRUCT& inf = Place(0, 0, kFixtureInfantry, kHere);
    inf.nExp = 0;
    // raw = 10 x 5 / 10 = 5; draw 0 -> 5 + 5 x 1 / 100 = 5
    struct Case {
        const char* name;
        int light;
        int durability;
        uint32_t result;
        int owner, durabilityAfter;
    } cases[] = {
        {"equal captures", 0, 5, 5 | kRaidDecisive, 0, 20},
        {"short of it", 0, 6, 5, 1, 1},
        {"night halves rounding up", 2, 3, 3 | kRaidDecisive, 0, 20},
        {"night: 3 of 4", 2, 4, 3, 1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Only the day/night bit is on, so weather has no effect here and light 2 halves 5 to 3.
        game->dwStateFlag = kDayNightOn;
        game->nLight = k.light;
        // Refills the occupation weapon, which each attempt uses.
        inf.nAmmo[1] = 3;
        MAPCELL cell = WithOwner(WithDurability(WithTerrain(0, kFixtureCity), k.durability), 1);
        ScriptedDraws draws{0};
        EXPECT_EQ(OccupyHex(*game, inf, cell, draws), k.result);
        EXPECT_TRUE(draws.UsedUp());
        EXPECT_EQ(CellOwner(cell), k.owner);
        EXPECT_EQ(CellDurability(cell), k.durabilityAfter);
        // Whether or not the hex is taken, the unit stores the changed cell as its own.
        EXPECT_EQ(inf.dwHexCell, cell);
    }
}

TEST_F(UnitCommandsTest, OccupyAttackAndDisbandCodes)
{
    UNITSTRUCT& inf = Place(0, 0, kFixtureInfantry, kHere);
    UNITSTRUCT& tank = Place(0, 1, kFixtureTank, MakeHex(30, 30));
    // A unit that cannot occupy is refused with 99 before the hex is looked at.
    EXPECT_EQ(CheckOccupy(*game, Cells(), tank, kHere), 99);
    auto check = [&] { return CheckOccupy(*game, Cells(), inf, kHere); };
    // Refusals in check order: carried 103, a plain that cannot be held 100, then by owner of a
    // city: own 101, ally 104, neutral 102; unowned and enemy cities give 0.
    ExpectCodes(check, {
                           {"carried", [&] { inf.dwFlag |= kUnitCarried; }, 103},
                           {"plain cannot be held", [&] { inf.dwFlag &= ~kUnitCarried; }, 100},
                           {"unowned city", [&] { SetCell(kHere, WithTerrain(0, kFixtureCity)); }, 0},
                           {"own", [&] { SetCell(kHere, WithOwner(game->dwHexCell[kHere], 0)); }, 101},
                           {"ally", [&] { SetCell(kHere, WithOwner(game->dwHexCell[kHere], 2)); }, 104},
                           {"neutral", [&] { SetCell(kHere, WithOwner(game->dwHexCell[kHere], 3)); }, 102},
                           {"enemy", [&] { SetCell(kHere, WithOwner(game->dwHexCell[kHere], 1)); }, 0},
                       });
    // Hex -1 skips every test of the hex, so the infantry still on an enemy city's map gets 0.
    EXPECT_EQ(CheckOccupy(*game, Cells(), inf, -1), 0);

    EXPECT_EQ(CheckUnitDisband(inf), 0);
    // Arms bit 4 makes the type undisbandable, code 29.
    rules->Arms(kFixtureInfantry).dwArmsFlag |= 1u << 4;
    EXPECT_EQ(CheckUnitDisband(inf), 29);

    UNITSTRUCT& ship = Place(0, 2, kFixtureDestroyer, MakeHex(10, 10));
    // The ship is refused with 105 until an enemy tank stands two columns away. After that a storm
    // gives 108, and carried gives 109 even in the storm, so the carried test comes before the
    // weather test.
    ExpectCodes([&] { return CheckUnitAttack(*game, ship); },
                {
                    {"nobody near", nullptr, 105},
                    {"enemy in reach", [&] { Place(1, 0, kFixtureTank, MakeHex(10, 12)); }, 0},
                    {"storm", [&] { SetWeather(3); }, 108},
                    {"carried", [&] { ship.dwFlag |= kUnitCarried; }, 109},
                });
    UNITSTRUCT& truck = Place(0, 3, kRuleSupplyTruck, MakeHex(11, 11));
    EXPECT_EQ(CheckUnitAttack(*game, truck), 106);
    // Clearing the state flags takes the storm out of the rules, so the tank with an empty first
    // ammo slot is refused with 107.
    game->dwStateFlag = 0;
    tank.nAmmo[0] = 0;
    EXPECT_EQ(CheckUnitAttack(*game, tank), 107);
}

TEST_F(UnitCommandsTest, LoadMergeJettisonCodes)
{
    SetCell(kHere, WithTerrain(0, kFixtureAirfield));
    UNITSTRUCT& ship = Place(0, 0, kRuleTransport, kHere);          // room: class 1 x2, class 2 x1
    UNITSTRUCT& guns = Place(0, 1, kRuleGuns, kEast);               // class 1
    UNITSTRUCT& tank = Place(0, 2, kFixtureTank, MakeHex(21, 20));  // class 3
    UNITSTRUCT& fighter = Place(0, 3, kFixtureFighter, MakeHex(21, 21));
    ship.nAmmo[1] = 0;
    // Each refusal reaches a different test: the class 3 tank has no room aboard, 88, and the
    // fighter gets 85. The guns get 87 because airfield terrain has no base field of the ship's
    // kind.
    EXPECT_EQ(CheckBoardCarrier(*game, tank, ship), 88);
    EXPECT_EQ(CheckBoardCarrier(*game, fighter, ship), 85);
    EXPECT_EQ(CheckBoardCarrier(*game, guns, ship), 87) << "the airfield is no base for the ship";
    // Setting the field 0x6 at bit 4 of the airfield's base field gives the ship's base kind 1 a
    // base there, and the guns may board.
    rules->Terrain(kFixtureAirfield).dwBaseField |= 0x6u << 4;  // base kind 1
    EXPECT_EQ(CheckBoardCarrier(*game, guns, ship), 0);
    ship.nStrength = 5;
    guns.nStrength = 6;
    // A passenger stronger than the carrier is refused with 86; equal strength, set next, is
    // allowed.
    EXPECT_EQ(CheckBoardCarrier(*game, guns, ship), 86);
    guns.nStrength = 5;
    // Two more guns aboard fill both class 1 places, so the third guns unit gets 89.
    Board(Place(0, 4, kRuleGuns, -1), ship);
    Board(Place(0, 5, kRuleGuns, -1), ship);
    EXPECT_EQ(CheckBoardCarrier(*game, guns, ship), 89);
    guns.dwFlag |= kUnitCarried;
    EXPECT_EQ(CheckBoardCarrier(*game, guns, ship), 90);

    // Merge: a tank of the same type next door with room below 2 x full - own.
    UNITSTRUCT& t2 = Place(0, 6, kFixtureTank, MakeHex(21, 19));
    // The flags accumulate over the steps, so each later code is checked before the earlier ones:
    // carries 94 before carried 97, before pieces 95, before march type 98. The full-strength
    // refusal 96 goes once t2 drops to 9.
    ExpectCodes([&] { return CheckMergeUnitState(*game, *hexUnit, tank); },
                {
                    {"both at full strength", nullptr, 96},
                    {"room for the partner", [&] { t2.nStrength = 9; }, 0},
                    {"march type", [&] { rules->Arms(kFixtureTank).dwArmsFlag |= 1u << 4; }, 98},
                    {"pieces", [&] { rules->Arms(kFixtureTank).dwArmsFlag |= 1u << 1; }, 95},
                    {"carried", [&] { tank.dwFlag |= kUnitCarried; }, 97},
                    {"carries", [&] { tank.dwFlag |= kUnitCarries; }, 94},
                });

    UNITSTRUCT& bomber = Place(0, 7, kRuleBomber, MakeHex(30, 30));
    // Again the refusals pile up: carried 93 is checked before pending 91, which is checked before
    // empty 92.
    ExpectCodes([&] { return CheckUnitJettison(bomber); },
                {
                    {"loaded bombs", nullptr, 0},
                    {"empty", [&] { bomber.nAmmo[0] = 0; }, 92},
                    {"pending", [&] { bomber.dwOrder |= kOrderJettisonPending; }, 91},
                    {"carried", [&] { bomber.dwFlag |= kUnitCarried; }, 93},
                });
    // The transport has nothing it can drop and gets the same code as a pending jettison.
    EXPECT_EQ(CheckUnitJettison(ship), 91) << "nothing droppable";

    // Jettison with a minimum use of 6 and 2 already moved takes 4 from the tanks.
    bomber.nAmmo[0] = 4;
    bomber.nMoved = 2;
    // nMoved is raised from 2 to the minimum use of 6; every bomb in slot 0 is dropped, and slot 1
    // is left at 6.
    JettisonStores(bomber, 6);
    EXPECT_EQ(bomber.nMoved, 6);
    EXPECT_EQ(bomber.nAmmo[1], 6);
    EXPECT_EQ(bomber.nAmmo[0], 0);
}

TEST_F(UnitCommandsTest, MergeTransferDilutesAndEmptiesTheGiver)
{
    UNITSTRUCT a{};
    a.nStrength = 6;
    a.nFuel = 30;
    a.nExp = 100;
    a.nAmmo[0] = 10;
    UNITSTRUCT b{};
    b.nStrength = 4;
    b.nFuel = 50;
    b.nExp = 0;
    b.nAmmo[0] = 0;
    MergeBuffer first = CopyUnitToMergeBuffer(a);
    MergeBuffer second = CopyUnitToMergeBuffer(b);
    // Moving 4 strength from second into first gives 10 strength. Fuel, experience and ammo become
    // strength-weighted averages: fuel (30 x 6 + 50 x 4) / 10 = 38, experience (100 x 6 + 0 x 4) /
    // 10 = 60, ammo (10 x 6 + 0) / 10 = 6. The giver is left at 0 in every field.
    TransferMergeStrength(first, second, 4);
    EXPECT_EQ(first.strength, 10);
    EXPECT_EQ(first.fuel, (30 * 6 + 50 * 4) / 10);
    EXPECT_EQ(first.exp, 60);
    EXPECT_EQ(first.ammo[0], 6);
    EXPECT_EQ(second.strength, 0);
    EXPECT_EQ(second.fuel, 0);
    EXPECT_EQ(second.exp, 0);
    EXPECT_EQ(second.ammo[0], 0);
    // A negative amount moves strength back: second gets 3 points and takes first's averaged
    // experience of 60.
    TransferMergeStrength(first, second, -3);
    EXPECT_EQ(second.strength, 3);
    EXPECT_EQ(second.exp, 60);
    // Writes the buffer back into the unit.
    WriteMergeBuffer(second, b);
    EXPECT_EQ(b.nStrength, 3);
}

TEST_F(UnitCommandsTest, SupplyChecksKeepTheirFlagBits)
{
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
    COUNTRYSTRUCT& c = game->Country[0];
    // Codes in check order as far as the steps clear them: a full unit 61, missing fuel 0, funds
    // of 5 for fuel but not a round 54, funds of 30 0. The last two steps pile up, so submerged 63
    // is checked before march type 62.
    ExpectCodes([&] { return CheckSupplyFromOwner(*game, tank); },
                {
                    {"full", nullptr, 61},
                    {"fuel missing", [&] { tank.nFuel = 10; }, 0},
                    {"fuel and a round missing, funds for fuel only",
                     [&] {
                         tank.nAmmo[0] = 11;
                         rules->Weapon(kFixtureTank, 0).nRoundPrice = 30;  // 30 x 10 / 10
                         c.nFund = 5;
                     },
                     54},
                    {"funds for a round", [&] { c.nFund = 30; }, 0},
                    {"march type", [&] { rules->Arms(kFixtureTank).dwArmsFlag |= 1u << 4; }, 62},
                    {"submerged", [&] { tank.dwFlag |= kUnitInWater; }, 63},
                });
    tank.dwFlag &= ~kUnitInWater;
    rules->Arms(kFixtureTank).dwArmsFlag = 0;
    // Both wants flags are set beforehand so that the check can be seen to clear them before it
    // decides.
    tank.dwFlag |= kUnitWantsFuel | kUnitWantsRounds;
    c.nFund = 0;
    tank.nFuel = 50;
    EXPECT_EQ(CheckSupplyFromOwner(*game, tank), 54);
    EXPECT_EQ(tank.dwFlag & (kUnitWantsFuel | kUnitWantsRounds), 0u) << "cleared first";
    c.nFund = 30;
    // With full fuel and one round short, only the wants-rounds bit is set again once the funds
    // can pay.
    EXPECT_EQ(CheckSupplyFromOwner(*game, tank), 0);
    EXPECT_EQ(tank.dwFlag & (kUnitWantsFuel | kUnitWantsRounds), kUnitWantsRounds);

    // Replenishment: bit 8 from the first refusal after "supplied" on.
    SetCell(kHere, WithOwner(WithTerrain(0, kFixtureCity), 0));  // base kind 2 field 6
    // The first four codes follow the check order as the steps clear them: full 70, below full 0,
    // funds of 19 below the price 20 give 68, an enemy-owned hex 67. After that the changes pile
    // up: the plain gives 65, and a replenish rate of 0 gives 64 and is checked before the base
    // field. Carried 66 is checked ahead of both.
    ExpectCodes(
        [&] { return CheckReplenish(*game, tank); },
        {
            {"full strength", nullptr, 70},
            {"below full", [&] { tank.nStrength = 5; }, 0},
            {"too poor", [&] { c.nFund = 19; }, 68},
            {"enemy hex",
             [&] {
                 c.nFund = 100;
                 SetCell(kHere, WithOwner(game->dwHexCell[kHere], 1));
             },
             67},
            {"no base field", [&] { SetCell(kHere, WithOwner(WithTerrain(0, kFixturePlain), 0)); }, 65},
            {"never replenished", [&] { rules->Arms(kFixtureTank).nReplenish = 0; }, 64},
            {"carried", [&] { tank.dwFlag |= kUnitCarried; }, 66},
        });
    // The last refusals leave the checked bit set; with kUnitSupplied set as well the check
    // refuses with 58 and clears it.
    EXPECT_NE(tank.dwFlag & kUnitReplenishChecked, 0u);
    tank.dwFlag |= kUnitSupplied;
    EXPECT_EQ(CheckReplenish(*game, tank), 58);
    EXPECT_EQ(tank.dwFlag & kUnitReplenishChecked, 0u);
}

TEST_F(UnitCommandsTest, HexSupplyRulesAndFuelOnlyOwners)
{
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
    auto resupply = [&] { return CheckSupplyAtHex(*game, tank, tank.dwHexCell, SupplyMode::Resupply); };
    auto base = [&] { return CheckSupplyAtHex(*game, tank, tank.dwHexCell, SupplyMode::Base); };
    // On the plain, Resupply refuses with 51 and Base with 56, so the two modes test different
    // things.
    EXPECT_EQ(resupply(), 51) << "plain has no base field";
    EXPECT_EQ(base(), 56);
    SetCell(kHere, WithTerrain(0, kFixtureCity));
    // An unowned city passes the Base test but refuses a resupply with 53.
    EXPECT_EQ(resupply(), 53) << "unowned";
    EXPECT_EQ(base(), 0);
    SetCell(kHere, WithOwner(game->dwHexCell[kHere], 2));
    // Ally country id 1 -> own id 1: the diagonal 0x82 lets it supply.
    EXPECT_EQ(resupply(), 0);
    SetCell(kHere, WithOwner(game->dwHexCell[kHere], 3));
    EXPECT_EQ(resupply(), 53);
    // Supply(1, 3) is set to 0x01, a fuel-only entry, so the neutral owner sells fuel: a tank
    // short of fuel gets 55 and one with full fuel is refused with 53.
    rules->Supply(1, 3) = 0x01;
    tank.nFuel = 10;
    EXPECT_EQ(resupply(), 55) << "fuel only";
    tank.nFuel = 50;
    EXPECT_EQ(resupply(), 53) << "fuel only, and the fuel is full";
    // A type with base kind -1 is refused with 50 before the owner is looked at.
    rules->Arms(kFixtureTank).nBaseKind = -1;
    EXPECT_EQ(resupply(), 50);

    // Bit 0 alone is no supply base: 56, and 57 in snow.
    rules->Arms(kFixtureTank).nBaseKind = 2;
    rules->Terrain(kFixturePlain).dwBaseField = 0x100;
    SetCell(kHere, WithTerrain(0, kFixturePlain));
    EXPECT_EQ(base(), 56);
    game->dwStateFlag = kWeatherOn | kSnowOn;
    // Snow turns the same refusal into 57.
    EXPECT_EQ(base(), 57);

    // A supply core at a fuel-only hex buys fuel but no rounds.
    game->dwStateFlag = 0;
    SetCell(kHere, WithOwner(WithTerrain(0, kFixtureCity), 3));
    tank.nFuel = 10;
    tank.nAmmo[0] = 5;
    tank.dwFlag |= kUnitWantsFuel | kUnitWantsRounds;
    SupplyRequest request;
    request.budget = 1000;
    ScriptedDraws none{};
    // At the neutral city that sells only fuel, the tank pays 40 of the budget of 1000 to fill
    // fuel from 10 to 50. Its 5 rounds are not topped up, and both wants flags are cleared.
    EXPECT_EQ(SupplyUnit(*game, tank, request, none), 1000 - 40);
    EXPECT_EQ(tank.nFuel, 50);
    EXPECT_EQ(tank.nAmmo[0], 5);
    EXPECT_EQ(tank.dwFlag & (kUnitWantsFuel | kUnitWantsRounds), 0u);
    EXPECT_NE(tank.dwFlag & (kUnitSupplied | kUnitBought), 0u);
}

// A scan asks the owner supply rule and the resupply test of one unit at
// every hex; the table answers each terrain and owner once. Over every
// terrain and owner, with the other bits of the cell stirred, it gives what
// the rules give, for units of each kind, short of fuel or not, on the map
// or carried, whose countries have allies, neutrals and enemies owning hexes.
TEST_F(UnitCommandsTest, CellSupplyRulesAnswerAsTheRulesAtEveryCell)
{
    // Supply entries and a plain base field chosen to give fuel-only, partial and allied answers
    // in the scan below.
    rules->Supply(1, 3) = 0x01;  // fuel only
    rules->Supply(1, 2) = 0x80;
    rules->Supply(2, 1) = 0x82;
    rules->Terrain(kFixturePlain).dwBaseField = 0x444;
    rules->Refresh();
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
    UNITSTRUCT& thirsty = Place(0, 1, kFixtureTank, kEast);
    thirsty.nFuel = 1;
    // The units belong to countries 0 to 3 and are of different kinds, short of fuel or not, on
    // the map or carried, so that the table is built for each combination.
    UNITSTRUCT& fighter = Place(1, 0, kFixtureFighter, MakeHex(30, 30));
    UNITSTRUCT& ship = Place(2, 0, kFixtureDestroyer, MakeHex(40, 40));
    ship.nFuel = 0;
    UNITSTRUCT& truck = Place(3, 0, kRuleSupplyTruck, MakeHex(50, 50));
    UNITSTRUCT& carried = Place(0, 2, kFixtureTank, MakeHex(60, 60));
    carried.dwFlag |= kUnitCarried;

    int supplied = 0, refused = 0;
    for (UNITSTRUCT* u : {&tank, &thirsty, &fighter, &ship, &truck, &carried}) {
        SCOPED_TRACE(u->nArms);
        // One table per unit, reused for both rounds over every cell.
        CellSupplyRules table(*game, *u);
        // Twice over, so that the second round is answered from the table.
        for (int round = 0; round < 2; ++round) {
            for (int terrain = 0; terrain < kTerrainCount; ++terrain) {
                for (int owner = -1; owner < 15; ++owner) {
                    // Mixes terrain, owner and round into the other bits of the cell and masks out
                    // the terrain and owner fields. The table must then answer by terrain and
                    // owner alone, whatever the remaining bits hold.
                    const MAPCELL stir =
                        (static_cast<MAPCELL>(terrain * 40503 + owner * 977 + round) * 2654435761u) &
                        ~(kCellTerrainMask | kCellOwnerMask);
                    const MAPCELL cell = WithOwner(WithTerrain(stir, terrain), owner);
                    const bool owns = CheckOwnerSupply(*game, *u, cell) == 0;
                    // The fifth argument true asks the same site-only form of the resupply test
                    // that the table is compared with.
                    const bool resupplies =
                        CheckSupplyAtHex(*game, *u, cell, SupplyMode::Resupply, true) == 0;
                    // ASSERT stops at the first cell that differs and reports its terrain and
                    // owner.
                    ASSERT_EQ(table.OwnerSupplies(cell), owns) << terrain << " " << owner;
                    ASSERT_EQ(table.Resupplies(cell), resupplies) << terrain << " " << owner;
                    (owns || resupplies ? supplied : refused) += 1;
                }
            }
        }
    }
    // Both counters must grow, so the scan shows both answers and not only one.
    EXPECT_GT(supplied, 0);
    EXPECT_GT(refused, 0);
}

TEST_F(UnitCommandsTest, ReplenishmentDrawsOnlyWhenItCanBuy)
{
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);  // replenish 2, price 20
    int budget = 1000;
    {
        ScriptedDraws none{};
        // An empty draw list proves that none of these four cases draws: full, above full, a rate
        // of 0, and the maximum-rate flag, which returns the rate 2 at once.
        EXPECT_EQ(ReplenishStrength(tank, budget, false, none), 0) << "full: no draw";
        tank.nStrength = 12;
        EXPECT_EQ(ReplenishStrength(tank, budget, false, none), 0) << "above full: no draw";
        tank.nStrength = 5;
        rules->Arms(kFixtureTank).nReplenish = 0;
        EXPECT_EQ(ReplenishStrength(tank, budget, false, none), 0) << "r = 0: no draw";
        rules->Arms(kFixtureTank).nReplenish = 2;
        EXPECT_EQ(ReplenishStrength(tank, budget, true, none), 2) << "maximum rate: no draw";
    }
    tank.nStrength = 5;
    tank.nExp = 100;
    // Draw 3 asks for 3 % 2 + 1 = 2 points, but budget 30 at price 20 buys only 1, leaving 10.
    ScriptedDraws one{3};  // 3 % 2 + 1 = 2
    budget = 30;           // pays for one point only
    EXPECT_EQ(ReplenishStrength(tank, budget, false, one), 1);
    EXPECT_TRUE(one.UsedUp());
    EXPECT_EQ(budget, 10);
    EXPECT_EQ(tank.nStrength, 6);
    // The new point counts at half the experience: (1 x 50 + 5 x 100) / 6 = 91.
    EXPECT_EQ(tank.nExp, (1 * 100 / 2 + 5 * 100) / 6) << "the new point dilutes experience";

    // Pieces types keep their experience.
    UNITSTRUCT& guns = Place(0, 1, kRuleGuns, kEast);
    guns.nExp = 100;
    budget = 1000;
    // Draw 1 gives 1 % 2 + 1 = 2 points, and the guns, a pieces type, keep 100 experience.
    ScriptedDraws two{1};
    EXPECT_EQ(ReplenishStrength(guns, budget, false, two), 2);
    EXPECT_EQ(guns.nExp, 100);
}

TEST_F(UnitCommandsTest, ArmsChangeAndFreeResupply)
{
    // Mode 1 of the tank is given 4 rounds in its first slot.
    rules->Arms(kFixtureTank).Arm[1] = {2, {4, 0, 0, 0, 0, 0, 0, 0}};
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
    // The first three refusals: 76 on the plain, 0 on an owned city, 77 while carrying another
    // unit. Infantry gets 75 on the next check.
    EXPECT_EQ(CheckUnitArmsChange(*game, tank), 76) << "no supply at the hex";
    SetCell(kHere, WithOwner(WithTerrain(0, kFixtureCity), 0));
    EXPECT_EQ(CheckUnitArmsChange(*game, tank), 0);
    tank.dwFlag |= kUnitCarries;
    EXPECT_EQ(CheckUnitArmsChange(*game, tank), 77);
    tank.dwFlag &= ~kUnitCarries;
    UNITSTRUCT& inf = Place(0, 1, kFixtureInfantry, kEast);
    EXPECT_EQ(CheckUnitArmsChange(*game, inf), 75);

    const uint32_t flags = tank.dwFlag;
    tank.nFuel = 45;
    game->Country[0].nFund = 100;
    // The cost -3 is a 12 credit less 4 and 5; the fund afterwards shows the same amounts, 100 +
    // 12 - 5 - 4 = 103, while fuel is topped from 45 to 50 and slot 0 gets the mode's 4 rounds.
    EXPECT_EQ(GetArmsChangeCost(tank, 1), -12 + 4 + 5);
    ScriptedDraws none{};
    ChangeUnitArms(*game, tank, 1, none);
    EXPECT_EQ(tank.dwFlag, flags) << "the flag word is put back";
    EXPECT_EQ(tank.nMode, 1);
    EXPECT_EQ(tank.nAmmo[0], 4);
    EXPECT_EQ(tank.nFuel, 50);
    EXPECT_EQ(game->Country[0].nFund, 100 + 12 - 5 - 4);

    // Free full resupply: strength comes back pass by pass until nothing is spent.
    tank.nStrength = 5;
    tank.nFuel = 0;
    // With rate 2 each draw gives draw % 2 + 1 points: strength goes 5, 6, 7, 8, 10. The pass at
    // full strength spends nothing and takes no draw, which ends the loop.
    ScriptedDraws draws{0, 0, 0, 1};  // 1, 1, 1, then 2 points
    FreeFullResupply(*game, tank, 10, draws);
    EXPECT_EQ(tank.nStrength, 10);
    EXPECT_EQ(tank.nFuel, 50);
    EXPECT_TRUE(draws.UsedUp()) << "a full unit draws nothing";
    EXPECT_EQ(tank.dwFlag & kUnitWantsFuel, 0u);
}

TEST_F(UnitCommandsTest, EvolutionAndImprovementCodes)
{
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
    COUNTRYSTRUCT& c = game->Country[0];
    const int cls = rules->Arms(kFixtureTank).nClass;
    // Every class list entry is 0xFFFFFFFF until one is set, and the no-next-type code 36 relies
    // on that.
    for (auto& w : c.dwClassList[cls]) w = 0xFFFFFFFFu;
    // Codes in check order as the steps clear them: evolution step 9 gives 32, experience 249
    // gives 33, no next type 36, funds 99 against a price of 100 gives 37, and with 100 the check
    // passes. Off the map it is 38.
    ExpectCodes([&] { return CheckEvolution(*game, tank, true, -1); },
                {
                    {"step 9 before experience", [&] { rules->Arms(kFixtureTank).nEvolution = 9; }, 32},
                    {"249 experience",
                     [&] {
                         rules->Arms(kFixtureTank).nEvolution = 0;
                         tank.nExp = 249;
                     },
                     33},
                    {"no next type", [&] { tank.nExp = 250; }, 36},
                    {"too dear",
                     [&] {
                         c.dwClassList[cls][1] = kRuleGuns;
                         c.nFund = 99;
                     },
                     37},
                    {"paid", [&] { c.nFund = 100; }, 0},
                    {"off the map", [&] { tank.nHex = -1; }, 38},
                });
    // The class list entry set in the chain is the only target returned.
    EXPECT_EQ(GetEvolutionTargets(c, tank), static_cast<uint32_t>(kRuleGuns));

    // Bit 0x01000000 in dwArmsAvail makes an improvement candidate available. On the plain at
    // kHere the tank is refused with 72 until arms bit 2 lets it improve away from supply. A 500
    // candidate against funds of 200 refuses with 73 even though the cheap one is still there.
    ExpectCodes([&] { return CheckImprovement(*game, tank); },
                {
                    {"no candidate available", nullptr, 71},
                    {"not at a supply hex",
                     [&] {
                         tank.nHex = kHere;
                         c.dwArmsAvail[kFixtureRetired] = 0x01000000u;
                     },
                     72},
                    {"away from supply allowed", [&] { rules->Arms(kFixtureTank).dwArmsFlag |= 1u << 2; }, 0},
                    {"a dear candidate refuses even beside a cheap one",
                     [&] {
                         rules->Arms(kFixtureTank).wImprove[1] = kRuleTransport;
                         rules->Arms(kRuleTransport).nPrice = 500;
                         c.dwArmsAvail[kRuleTransport] = 0x01000000u;
                         c.nFund = 200;
                     },
                     73},
                    {"carries", [&] { tank.dwFlag |= kUnitCarries; }, 74},
                });

    // The change itself: funds, type, experience reset only for evolution.
    tank.dwFlag &= ~kUnitCarries;
    tank.nExp = 250;
    c.nFund = 1000;
    ScriptedDraws none{};
    // Evolution (true) resets experience to 0 and takes the price of 100.
    ChangeUnitType(*game, tank, kRuleGuns, true, none);
    EXPECT_EQ(tank.nArms, kRuleGuns);
    EXPECT_EQ(tank.nExp, 0);
    EXPECT_EQ(c.nFund, 900);
    // The seen bit is set for the country and its ally, country 2, and not for the enemy, country
    // 1.
    EXPECT_NE(c.dwArmsAvail[kRuleGuns] & 0x20000000u, 0u) << "marked seen";
    EXPECT_NE(game->Country[2].dwArmsAvail[kRuleGuns] & 0x20000000u, 0u) << "passed on to the ally";
    EXPECT_EQ(game->Country[1].dwArmsAvail[kRuleGuns], 0u);
    EXPECT_NE(tank.dwFlag & (kUnitActed | kUnitSupplied), 0u);
}

TEST_F(UnitCommandsTest, RecallCodes)
{
    UNITSTRUCT& ship = Place(0, 0, kRuleTransport, MakeHex(42, 40));  // next to the capital (40, 40)
    // Three guns aboard make four units with the ship, and only three carry records are left free.
    for (int s = 1; s <= 3; ++s) Board(Place(0, s, kRuleGuns, -1), ship);
    for (int i = 0; i < kCarryUnitCount - 3; ++i) game->CarryUnit[i].dwFlag = kUnitInUse;
    // The first steps clear refusals in check order: no campaign 152, too few free records 153,
    // 156 until the hex is a naval deployment hex owned by country 0. After that the changes pile
    // up, so a foreign unit on the hex, 154, is checked before computer control, 155.
    ExpectCodes([&] { return CheckRecall(*game, Cells(), *hexUnit, ship); },
                {
                    {"no campaign", nullptr, 152},
                    {"3 free records, 4 units", [&] { game->dwGameOption |= kOptionCampaign; }, 153},
                    {"4 free", [&] { game->CarryUnit[0].dwFlag = 0; }, 156},
                    {"naval deployment hex",
                     [&] {
                         rules->Terrain(kFixturePlain).dwTrrnFlag |= 1u << 30;
                         SetCell(ship.nHex, WithOwner(game->dwHexCell[ship.nHex], 0));
                     },
                     0},
                    {"computer-run", [&] { game->Country[0].dwFlag |= 0x40000000u; }, 155},
                    {"somebody else on the hex", [&] { (*hexUnit)[ship.nHex] = MakeUnitRef(1, 5); }, 154},
                });
}

TEST_F(UnitCommandsTest, UnloadCodesAndEffect)
{
    const HEXINDEX sea = MakeHex(30, 30);
    SetCell(sea, WithTerrain(0, kFixtureSea));
    // With every neighbour of the sea hex sea as well, no unit can be unloaded until one neighbour
    // is made land.
    for (HEXINDEX nb : GetNeighbourSlots(sea)) SetCell(nb, WithTerrain(0, kFixtureSea));
    UNITSTRUCT& ship = Place(0, 0, kRuleTransport, sea);
    auto check = [&] { return CheckUnloadTargetHex(*game, Cells(), *hexUnit, *sensor, ship, true); };
    // The cases run in this order: an empty carrier gets 121; with cargo, no carry space and no
    // base at sea give 123; with space back, only sea around gives 124. The weather limit on the
    // carry space brings back 123 in a storm, and a base field on the sea then gives 126.
    EXPECT_EQ(check(), 121);
    UNITSTRUCT& inf = Place(0, 1, kFixtureInfantry, -1);
    Board(inf, ship);
    ship.nAmmo[1] = 0;
    EXPECT_EQ(check(), 123) << "no carry space left and no base at sea";
    ship.nAmmo[1] = 2;
    EXPECT_EQ(check(), 124) << "nothing but sea around";
    SetCell(GetNeighbour(sea, 0), WithTerrain(0, kFixturePlain));
    EXPECT_EQ(check(), 0);
    SetWeather(3);
    EXPECT_EQ(check(), 123) << "the carry space works only in weather below class 2";
    rules->Terrain(kFixtureSea).dwBaseField = 0x60;
    EXPECT_EQ(check(), 126);
    // Weather is off again so that class 58 gives 122; class 36 restores the type before the
    // carried test gives 125.
    game->dwStateFlag = 0;
    rules->Arms(kRuleTransport).nClass = 58;
    EXPECT_EQ(check(), 122);
    rules->Arms(kRuleTransport).nClass = 36;
    ship.dwFlag |= kUnitCarried;
    EXPECT_EQ(check(), 125);
    ship.dwFlag &= ~kUnitCarried;

    const HEXINDEX land = GetNeighbour(sea, 0);
    // Unloading the only cargo onto the land neighbour uses one carry space, 2 down to 1, and
    // clears kUnitCarries. The infantry is placed, marked acted and entered in hexUnit, and takes
    // the land cell as its own.
    EXPECT_TRUE(UnloadUnit(*game, game->dwHexCell, *hexUnit, *sensor, ship, inf, land));
    EXPECT_EQ(ship.nAmmo[1], 1);
    EXPECT_EQ(ship.dwFlag & kUnitCarries, 0u);
    EXPECT_EQ(inf.nHex, land);
    EXPECT_EQ(inf.dwFlag & kUnitCarried, 0u);
    EXPECT_NE(inf.dwFlag & kUnitActed, 0u);
    EXPECT_EQ(CargoCarrier(inf.dwCargo), kNoCarrier);
    EXPECT_EQ((*hexUnit)[land], inf.refSelf);
    EXPECT_EQ(inf.dwHexCell, game->dwHexCell[land]);
}

}  // namespace
}  // namespace zrv

namespace zrv {
namespace {

using namespace zrvtest;

TEST_F(RuleTest, ComputerFormsOfUnloadAndFuelStarvation)
{
    // A fighter out of fuel is stranded only where it cannot be refuelled.
    UNITSTRUCT& fighter = Place(0, 0, kFixtureFighter, MakeHex(20, 20));
    EXPECT_FALSE(IsFuelStarvedFixedUnit(*game, fighter)) << "fuel left";
    fighter.nFuel = 0;
    EXPECT_TRUE(IsFuelStarvedFixedUnit(*game, fighter));
    // An airfield owned by country 0 has a base field for the fighter's kind 3, so the same empty
    // tanks are no longer stranding.
    fighter.dwHexCell = WithOwner(WithTerrain(0, kFixtureAirfield), 0);  // base kind 3: field 6
    EXPECT_FALSE(IsFuelStarvedFixedUnit(*game, fighter));

    // Could the ship put its infantry ashore from a given sea hex?
    const HEXINDEX sea = MakeHex(30, 30);
    game->dwHexCell[sea] = WithTerrain(0, kFixtureSea);
    for (HEXINDEX nb : GetNeighbourSlots(sea)) game->dwHexCell[nb] = WithTerrain(0, kFixtureSea);
    UNITSTRUCT& ship = Place(0, 1, kRuleTransport, MakeHex(10, 10));
    UNITSTRUCT& inf = Place(0, 2, kFixtureInfantry, -1);
    Board(inf, ship);
    const UNITSTRUCT* cargo[] = {&inf};
    // The ship is tested at a sea hex it does not stand on; no neighbour is land yet, so no hex
    // for the cargo is found.
    EXPECT_FALSE(CanUnloadToAnyHex(*game, game->dwHexCell, *hexUnit, *sensor, ship, sea, cargo));
    game->dwHexCell[GetNeighbour(sea, 2)] = WithTerrain(0, kFixturePlain);
    EXPECT_TRUE(CanUnloadToAnyHex(*game, game->dwHexCell, *hexUnit, *sensor, ship, sea, cargo));
    // Only the given hex is used for the test; the ship's position is not moved.
    EXPECT_EQ(ship.nHex, MakeHex(10, 10)) << "nothing changes";
}

}  // namespace
}  // namespace zrv

namespace zrv {
namespace {

using namespace zrvtest;

TEST_F(RuleTest, SupplyFromASupplyUnit)
{
    const HEXINDEX here = MakeHex(20, 20);
    game->dwHexCell[here] = WithTerrain(0, kFixtureCity);  // a base for kind 2
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, here);
    tank.nAmmo[0] = 2;
    // With no supplier next to it, the tank is refused with 60; off the map it gets 52 even with a
    // stocked truck beside it.
    EXPECT_EQ(CheckUnitSupply(*game, *hexUnit, tank), 60) << "no supplier next to it";
    UNITSTRUCT& truck = Place(0, 1, kRuleSupplyTruck, GetNeighbour(here, 0));
    truck.nAmmo[0] = 5;
    EXPECT_EQ(CheckUnitSupply(*game, *hexUnit, tank), 0);
    truck.nAmmo[0] = 0;
    EXPECT_EQ(CheckUnitSupply(*game, *hexUnit, tank), 60) << "an empty stock pays for nothing";
    truck.nAmmo[0] = 5;
    tank.nHex = -1;
    EXPECT_EQ(CheckUnitSupply(*game, *hexUnit, tank), 52);
    tank.nHex = here;

    // Budget 5 x 10; the 2 rounds sold back (+2), 12 bought (-12): 40 left,
    // so the stock keeps 4 and the supplier gains 3.
    SupplyRequest request;
    request.supplier = &truck;
    ScriptedDraws none{};
    // The return value is the stock the truck keeps, 4.
    EXPECT_EQ(SupplyUnit(*game, tank, request, none), 4);
    EXPECT_EQ(tank.nAmmo[0], 12);
    EXPECT_EQ(truck.nAmmo[0], 4);
    EXPECT_EQ(truck.nExp, 3);
    EXPECT_NE(tank.dwFlag & kUnitBought, 0u);
}

TEST_F(RuleTest, ImpactPictureKinds)
{
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, MakeHex(20, 20));
    UNITSTRUCT& fighter = Place(0, 1, kFixtureFighter, MakeHex(21, 20));
    UNITSTRUCT& ship = Place(0, 2, kFixtureDestroyer, MakeHex(22, 20));
    const HEXINDEX sea = MakeHex(23, 20);
    game->dwHexCell[sea] = WithTerrain(0, kFixtureSea);
    struct Case {
        const char* name;
        UNITSTRUCT* target;
        int weaponType;
        HEXINDEX hex;
        int kind;
    } cases[] = {
        {"small arms", &tank, 5, tank.nHex, 0},
        {"type 23", &tank, 23, tank.nHex, 3},
        {"ground", &tank, 12, tank.nHex, 4},
        {"air", &fighter, 12, fighter.nHex, 1},
        {"ship", &ship, 12, ship.nHex, 2},
        {"off the target on land", &ship, 12, MakeHex(30, 30), 4},
        {"off the target on water", &tank, 12, sea, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(GetImpactEffectKind(*k.target, k.weaponType, k.hex, game->dwHexCell), k.kind);
    }
    // A submerged ground unit on its own hex gets the water kind 2.
    tank.dwFlag |= kUnitInWater;
    EXPECT_EQ(GetImpactEffectKind(tank, 12, tank.nHex, game->dwHexCell), 2);
}

}  // namespace
}  // namespace zrv
