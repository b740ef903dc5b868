/*
 * Tests the combat rules on a RuleTest fixture: hit percentages, firing order and height, weapon
 * reach under weather and light, single shots and scatter, expected damage, counter-weapon choice,
 * experience credit, and whole exchanges run through hook objects. Each test places units with
 * Place on a country and slot at fixed hexes, edits the rule library for the arms involved, then
 * calls the engine functions directly. ScriptedDraws hands out an exact list of rolls, and UsedUp
 * confirms every roll was taken, so each path is pinned to its number of draws. RecordingHooks and
 * SceneHooks stand in for the interface and count what an exchange reports. ExchangeTest wraps one
 * tank-against-infantry exchange in Fight, so its tests vary only the tank's value, the infantry's
 * initiative and its strength.
 */
#include <gtest/gtest.h>

#include "battle/engine/Combat.h"
#include "battle/engine/HexGeometry.h"
#include "engine/RuleFixture.h"

namespace zrv {
namespace {

using namespace zrvtest;

// SetWeather always writes these two bits together into dwStateFlag, so every weather and light
// case in these tests runs with both switched on.
constexpr uint32_t kWeatherOn = 0x40000000u;
constexpr uint32_t kDayNightOn = 0x10000000u;
// The two hexes are one column apart; most tests put the attacker on kHere and the target on kEast
// so that they fight at range 1.
const HEXINDEX kHere = MakeHex(20, 20);
const HEXINDEX kEast = MakeHex(20, 21);

class CombatTest : public RuleTest {
protected:
    // dwStateFlag is overwritten rather than or-ed, so any other state bit an earlier step set is
    // cleared. Weather and light use the numbering the case names below show: 1 cloudy, 2 night, 3
    // storm, 6 sandstorm.
    void SetWeather(int weather, int light)
    {
        game->dwStateFlag = kWeatherOn | kDayNightOn;
        game->nWeather = weather;
        game->nLight = light;
    }
};

// Each expected percent is traced step by step in the comment beside its case; the rule edits made
// before the table apply to every case.
TEST_F(CombatTest, HitPercentFollowsExperienceDefenceCoverAndCaps)
{
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
    UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, kEast);  // plain: cover 5
    UNITSTRUCT& fighter = Place(1, 1, kFixtureFighter, MakeHex(21, 20));
    UNITSTRUCT& bomber = Place(0, 1, kRuleBomber, MakeHex(19, 20));
    // Infantry air defence 30 matters only when the bomber fires. Fighter surface defence 25 turns
    // the tank's 200 into 200 x 75 / 100 = 150. No cover step follows for an air target, so the
    // result is (150 + 5) / 10 = 15.
    rules->Arms(kFixtureInfantry).nDefenceAir = 30;
    rules->Arms(kFixtureFighter).nDefenceSurface = 25;
    // packed carries the weapon value in its low bits, plus flags such as kPackIgnoresCover.
    // percent is the rounded result after the x10 scale is divided back out, capped at 999 as the
    // last case shows.
    struct Case {
        const char* name;
        UNITSTRUCT* shooter;
        UNITSTRUCT* target;
        int shooterExp, targetExp;
        uint32_t packed;
        int percent;
    } cases[] = {
        // base = max(1, e + v) x 10, x (100 - defence) / 100, x (100 - cover) / 100, (x + 5) / 10
        {"plain value 8", &tank, &inf, 0, 0, 8, 8},                 // 80 -> 76 -> 8
        {"experience", &tank, &inf, 100, 50, 8, 14},                // e 7: 150 -> 142 -> 14
        {"low experience floors at 1", &tank, &inf, 0, 250, 8, 1},  // e -12: 10 -> 9 -> 1
        {"cover", &tank, &inf, 0, 0, 20, 19},                       // 200 -> 190 -> 19
        {"type 23 ignores cover", &tank, &inf, 0, 0, 20 | kPackIgnoresCover, 20},
        {"air defence", &bomber, &inf, 0, 0, 20, 13},                // 200 -> 140 -> 133 -> 13
        {"air target has no cover", &tank, &fighter, 0, 0, 20, 15},  // 200 -> 150 -> 15
        {"cap 999", &tank, &inf, 0, 0, 5000, 999},
    };
    // Each case overwrites both units' nExp, so a case depends only on the rule edits above and
    // not on the case before it.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.shooter->nExp = k.shooterExp;
        k.target->nExp = k.targetExp;
        // SCOPED_TRACE attaches the case name to any failure here, since all cases share this one
        // assertion.
        EXPECT_EQ(GetHitPercent(*k.shooter, *k.target, k.packed), k.percent);
    }
}

// GetInitiativeValue takes a mask of weapon slots and two flags; the expectations below show how
// each flag and a gun's load change the firing-order value.
TEST_F(CombatTest, FiringOrderEvasionAndHeight)
{
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
    UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, kEast);
    EXPECT_EQ(GetInitiativeValue(tank, 0, false, false), 0) << "empty mask";
    EXPECT_EQ(GetInitiativeValue(tank, 1, false, false), 5);
    EXPECT_EQ(GetInitiativeValue(tank, 1, false, true), 3);
    EXPECT_EQ(GetInitiativeValue(tank, 1, true, false), 1) << "initiative 0 minus the air load 1";
    // With flag bit 3 set, the gun's load of 5 enters the surface value and brings it down from 5
    // to 1. Setting bit 4 as well, with kOrderJettisonPending on the unit, leaves the load out
    // again and restores 5.
    WEAPONSTRUCT& gun = rules->Weapon(kFixtureTank, 0);
    gun.dwWeaponFlag = 1u << 3;  // counts against surface
    gun.nLoad = 5;
    EXPECT_EQ(GetInitiativeValue(tank, 1, false, false), 1) << "load reaches the initiative";
    gun.dwWeaponFlag |= 1u << 4;  // droppable: out of the load while a jettison is pending
    tank.dwOrder |= kOrderJettisonPending;
    EXPECT_EQ(GetInitiativeValue(tank, 1, false, false), 5);

    UNITSTRUCT& fighter = Place(1, 1, kFixtureFighter, MakeHex(21, 20));
    // The table shows that evasion against a surface shooter stays 0 up to height 5, then grows: 2
    // at height 6 and 6 at height 8. The two checks after the loop give 0 for an air shooter,
    // whatever the target.
    struct Evasion {
        int height, evasion;
    } heights[] = {{0, 0}, {5, 0}, {6, 2}, {8, 6}};
    for (const Evasion& k : heights) {
        SCOPED_TRACE(k.height);
        rules->Arms(kFixtureFighter).nHeight = k.height;
        EXPECT_EQ(GetAirTargetEvasion(tank, fighter), k.evasion);
    }
    EXPECT_EQ(GetAirTargetEvasion(fighter, fighter), 0) << "air against air";
    EXPECT_EQ(GetAirTargetEvasion(fighter, inf), 0);

    // With city terrain at height 2 and the infantry standing on it, the tank firing at it gets
    // -1, but only when the third argument is true. The raised unit firing down at the tank gets
    // 0.
    rules->Terrain(zrvtest::kFixtureCity).nHeight = 2;
    inf.dwHexCell = WithTerrain(0, zrvtest::kFixtureCity);
    EXPECT_EQ(GetHeightPenalty(tank, inf, true, *game), -1);
    EXPECT_EQ(GetHeightPenalty(tank, inf, false, *game), 0);
    EXPECT_EQ(GetHeightPenalty(inf, tank, true, *game), 0);
}

TEST_F(CombatTest, ReachUnderWeatherAndLight)
{
    // Infantry with an anti-air value 6 and a surface value 10; a fighter with 12 against ground.
    rules->SetSlot(kFixtureInfantry, 0, RuleLibrary::Gun(1, 1, {6, 10, 10, 0, 0}, {1, 1, 1, 1}), 20);
    // The fighter's slot-0 gun carries the value 12 against ground that the fine-day case expects;
    // height 4 keeps the fighter an air target for the infantry's anti-air value.
    rules->SetSlot(kFixtureFighter, 0, RuleLibrary::Gun(3, 12, {8, 12, 12, 0, 0}, {1, 1, 1, 1}), 12);
    rules->Arms(kFixtureFighter).nHeight = 4;
    UNITSTRUCT& inf = Place(0, 0, kFixtureInfantry, kHere);
    UNITSTRUCT& enemyInf = Place(1, 0, kFixtureInfantry, kEast);
    UNITSTRUCT& fighter = Place(1, 1, kFixtureFighter, MakeHex(21, 20));
    struct Case {
        const char* name;
        int weather, light;
        bool nightFlag;
        int infVsAir, fighterVsGround, infVsGround;
    } cases[] = {
        {"fine day", 0, 0, false, 6, 12, 10},
        {"cloudy: no air-ground fire either way", 1, 0, false, 0, 0, 10},
        {"dawn: aircraft lose a third", 0, 1, false, 6, 8, 10},
        {"night without the flag", 0, 2, false, 2, 0, 4},
        {"night with the flag", 0, 2, true, 6, 4, 10},
        {"sandstorm clears ground types", 6, 0, false, 0, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetWeather(k.weather, k.light);
        // Bit 8 of dwArmsFlag is set or cleared on both arms in every case. The night rows show
        // it: without the bit, infantry keeps 2 of 6 and 4 of 10 and the fighter nothing. With it,
        // infantry has its full values and the fighter 4.
        for (int t : {kFixtureInfantry, kFixtureFighter}) {
            rules->Arms(t).dwArmsFlag =
                (rules->Arms(t).dwArmsFlag & ~(1u << 8)) | (k.nightFlag ? 1u << 8 : 0u);
        }
        // v is filled per slot by each call, and only v[0], slot 0's value after weather and
        // light, is checked; the third call uses an enemy infantry on ground for the
        // surface-to-surface value.
        std::array<int, 8> v{};
        FindUsableWeapons(inf, fighter, *game, false, 0, v, true);
        EXPECT_EQ(v[0], k.infVsAir);
        FindUsableWeapons(fighter, inf, *game, false, 0, v, true);
        EXPECT_EQ(v[0], k.fighterVsGround);
        FindUsableWeapons(inf, enemyInf, *game, false, 0, v, true);
        EXPECT_EQ(v[0], k.infVsGround);
    }
    // Storm clears ships: the destroyer has nothing left.
    UNITSTRUCT& ship = Place(0, 1, kFixtureDestroyer, MakeHex(22, 20));
    // Storm weather with light 0 leaves the destroyer no usable weapon, and the function's return
    // value is 0 in that case.
    SetWeather(3, 0);
    std::array<int, 8> v{};
    EXPECT_EQ(FindUsableWeapons(ship, enemyInf, *game, false, 0, v, true), 0);
}

// The quick test of a hex, worked out once for a unit tried on many hexes,
// agrees with the full target list of the unit standing there: in reach of
// ground, air and sea targets at various ranges, under weather that takes
// some weapons away, with and without ammunition.
TEST_F(CombatTest, TheTargetTestOfAHexAgreesWithTheTargetList)
{
    // Slot 0 fires at adjacent ground only; slot 1 reaches 2-3 hexes at
    // ground and sea; slot 2 reaches air at 1-4.
    rules->SetSlot(kFixtureTank, 0, RuleLibrary::Gun(1, 1, {0, 10, 10, 0, 0}, {1, 1, 1, 1}), 10);
    // Only slot 1 has a sea value (6), so the destroyer placed 14 columns away can only be a
    // target through it, and only when it lies 2 to 3 hexes from the probed hex.
    rules->SetSlot(kFixtureTank, 1, RuleLibrary::Gun(2, 1, {0, 8, 8, 6, 0}, {2, 3, 2, 3}), 10);
    rules->SetSlot(kFixtureTank, 2, RuleLibrary::Gun(3, 1, {5, 0, 0, 0, 0}, {1, 4, 0, 0}), 10);
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, MakeHex(30, 30));
    Place(1, 0, kFixtureInfantry, MakeHex(24, 27));
    Place(1, 1, kFixtureFighter, MakeHex(35, 36));
    Place(1, 2, kFixtureDestroyer, MakeHex(30, 44));
    UNITSTRUCT& hidden = Place(1, 3, kFixtureInfantry, MakeHex(40, 30));
    // Setting kUnitCarried keeps this unit on its hex in the unit table but out of both the reach
    // test and the target list; the comparison below would catch it if one side counted it.
    hidden.dwFlag |= kUnitCarried;  // off the map: never a target

    struct Case {
        const char* name;
        int weather, light;
        bool emptyLongGun;
    } cases[] = {
        {"fine day", 0, 0, false},
        {"cloudy", 1, 0, false},
        {"night", 0, 2, false},
        {"the long gun empty", 0, 0, true},
    };
    // home lets the tank be put back after each probe: ListTargetsInRange works from tank.nHex,
    // while AnyTargetFrom takes the probed hex and the reach computed once from the home position.
    const HEXINDEX home = tank.nHex;
    VisibleEnemies enemies;
    std::array<UNITSTRUCT*, kCountryCount * kUnitSlots + 1> out;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetWeather(k.weather, k.light);
        // Emptying slot 1's ammunition must take its 2 to 3 hex reach away in both functions
        // alike.
        tank.nAmmo[1] = k.emptyLongGun ? 0 : 10;
        // The enemy list and the reach are rebuilt for every case, because weather, light and the
        // emptied gun change which weapons count.
        ListVisibleEnemies(0, *game, enemies);
        TargetReach reach = GetTargetReach(tank, *game, true, false);
        int some = 0, none = 0;
        // Rows and columns 18 to 49 take in all the placed targets and many hexes beyond any
        // reach. The two EXPECT_GT checks after the loops make sure the grid had both outcomes, so
        // agreement is not trivially all-true or all-false.
        for (int row = 18; row < 50; ++row) {
            for (int column = 18; column < 50; ++column) {
                const HEXINDEX h = MakeHex(row, column);
                const bool any = AnyTargetFrom(tank, *game, h, reach, enemies);
                tank.nHex = h;
                const int listed = ListTargetsInRange(tank, *game, true, false, out, &enemies);
                tank.nHex = home;
                // ASSERT_EQ stops the test at the first disagreeing hex, reporting its row and
                // column instead of flooding the output.
                ASSERT_EQ(any, listed > 0) << "row " << row << " column " << column;
                (any ? some : none) += 1;
            }
        }
        EXPECT_GT(some, 0);
        EXPECT_GT(none, 0);
    }
}

TEST_F(CombatTest, EngagementRefusesLowFlyersAndWeather)
{
    rules->SetSlot(kFixtureFighter, 0, RuleLibrary::Gun(3, 12, {8, 12, 12, 0, 0}, {1, 1, 1, 1}), 12);
    UNITSTRUCT& low = Place(0, 0, kFixtureFighter, kHere);
    UNITSTRUCT& high = Place(1, 0, kRuleBomber, kEast);
    UNITSTRUCT& inf = Place(1, 1, kFixtureInfantry, MakeHex(21, 20));
    rules->Arms(kFixtureFighter).nHeight = 4;
    // Engagement needs the two aircraft at a matching height: rule height 4 gives 0 and 8 gives 1.
    // The function returns a count-like 0 or 1 here.
    EXPECT_EQ(CanEngageAdjacent(*game, high, low), 0) << "the bomber flies at 8";
    rules->Arms(kFixtureFighter).nHeight = 8;
    EXPECT_EQ(CanEngageAdjacent(*game, high, low), 1);
    EXPECT_EQ(CanEngageAdjacent(*game, low, inf), 0) << "infantry never engages aircraft";
    EXPECT_EQ(CanEngageAdjacent(*game, inf, low), 1);
    // Cloudy weather, then night without arms bit 8, each turn the infantry's otherwise allowed
    // engagement of the fighter into 0.
    SetWeather(1, 0);
    EXPECT_EQ(CanEngageAdjacent(*game, inf, low), 0) << "cloudy: no air attack on the ground";
    SetWeather(0, 2);
    EXPECT_EQ(CanEngageAdjacent(*game, inf, low), 0) << "night without the flag";
}

TEST_F(CombatTest, FireRollsEveryShotInSlotOrder)
{
    // Pieces: 10 of 10 with 3 weapons = 3 shots at 10%; a double weapon fires 6.
    rules->Weapon(kRuleGuns, 0).nPieces = 3;
    // With 3 pieces and strength 10, the guns fire 3 shots at 10 percent each: one shot per piece,
    // not one per strength point.
    UNITSTRUCT& guns = Place(0, 0, kRuleGuns, kHere);
    guns.nStrength = 10;
    UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, kEast);
    std::array<COMBATHITSTRUCT, 4> buf{};
    {
        CombatHitList list(buf);
        // Three scripted draws for three shots, two of them hits. In totals the shots sit in the
        // low half and the hits in the high half. In the hit record dwHit holds the shots high and
        // the percentage low.
        ScriptedDraws draws{5, 95, 109};
        uint32_t totals = 0;
        EXPECT_EQ(FireAtUnit(guns, inf, 1, *game, false, 0, list, nullptr, &totals, nullptr, draws), 2);
        EXPECT_TRUE(draws.UsedUp());
        EXPECT_EQ(totals, 3u | 2u << 16);
        ASSERT_EQ(list.Written().size(), 1u);
        EXPECT_EQ(list.Written()[0].pUnit, &inf);
        EXPECT_EQ(list.Written()[0].dwHit, 3u << 16 | 10u);
    }
    // Bit 0 of the weapon flag makes a double weapon, doubling the shots to 6; all six draws of 1
    // hit.
    rules->Weapon(kRuleGuns, 0).dwWeaponFlag |= 1u;
    {
        CombatHitList list(buf);
        ScriptedDraws draws{1, 1, 1, 1, 1, 1};
        uint32_t used = 0;
        EXPECT_EQ(FireAtUnit(guns, inf, 1, *game, false, 0, list, &used, nullptr, nullptr, draws), 6);
        EXPECT_TRUE(draws.UsedUp());
        // Ammunition falls by one round per slot per call, however many shots the slot fires. used
        // comes back as a mask of slots that fired, here slot 0 only.
        EXPECT_EQ(guns.nAmmo[0], 7) << "one round per slot per exchange";
        EXPECT_EQ(used, 1u);
    }
    // A given per-slot count replaces the packed one.
    {
        CombatHitList list(buf);
        ScriptedDraws draws{99, 99};
        // counts[0] = 1 with the double flag still set gives two shots, hence two draws; both are
        // 99, so no hit.
        std::array<int, 8> counts{1};
        EXPECT_EQ(FireAtUnit(guns, inf, 1, *game, false, 0, list, nullptr, nullptr, &counts, draws), 0);
        EXPECT_TRUE(draws.UsedUp());
    }

    // Not in pieces: strength shots at the group percentage (8), then the
    // double weapon's second series; hits capped at the target's strength.
    UNITSTRUCT& tank = Place(0, 1, kFixtureTank, MakeHex(21, 21));
    tank.nStrength = 4;
    inf.nStrength = 3;
    {
        CombatHitList list(buf);
        // Only the first record is checked: 4 shots in the high half and 8 percent in the low half
        // of dwHit.
        ScriptedDraws draws{0, 7, 8, 50};
        uint32_t totals = 0;
        EXPECT_EQ(FireAtUnit(tank, inf, 1, *game, false, 0, list, nullptr, &totals, nullptr, draws), 2);
        EXPECT_TRUE(draws.UsedUp());
        EXPECT_EQ(list.Written()[0].dwHit, 4u << 16 | 8u);
    }
    rules->Weapon(kFixtureTank, 0).dwWeaponFlag |= 1u;
    // The tallies are reset because the earlier call already credited them; the checks below then
    // count only this exchange.
    tank.dwTally0 = 0;
    inf.dwTally1 = 0;
    {
        CombatHitList list(buf);
        // With the double flag, strength 4 fires two series of 4, taking eight draws. Seven hit,
        // and totals keeps all seven, but the return value and the destroyed tallies stop at the
        // target's strength 3.
        ScriptedDraws draws{0, 1, 2, 3, 4, 5, 6, 99};
        uint32_t totals = 0;
        EXPECT_EQ(FireAtUnit(tank, inf, 1, *game, false, 0, list, nullptr, &totals, nullptr, draws), 3);
        EXPECT_TRUE(draws.UsedUp());
        EXPECT_EQ(totals, 8u | 7u << 16) << "hits before the cap";
        EXPECT_EQ(HighHalf(tank.dwTally0), 0);
        EXPECT_EQ(LowHalf(tank.dwTally0), 3) << "ground units destroyed";
        EXPECT_EQ(LowHalf(inf.dwTally1), 3) << "own losses";
    }
}

TEST_F(CombatTest, ScatterMissesCostASecondDraw)
{
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
    // At distance 2 the chance to land on the target hex is 50 per shot, as the comment on the
    // next call puts it.
    UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, MakeHex(20, 22));  // distance 2: chance 50
    ImpactTable table;
    {
        // Draw 10 lands on the target: record 0 takes the target hex, one shot in count[0] for
        // slot 0, and mask bit 0 for that slot.
        ScriptedDraws draws{10};
        ScatterImpacts(tank, inf, 1, *game, table, false, draws);
        EXPECT_TRUE(draws.UsedUp());
        EXPECT_EQ(table[0].hex, inf.nHex);
        EXPECT_EQ(table[0].count[0], 1);
        EXPECT_EQ(table[0].mask, 1u);
    }
    {
        // Draw 70 misses, so a second draw, 3, picks the neighbour; record 4 holds the neighbour
        // in direction 3.
        ScriptedDraws draws{70, 3};
        ScatterImpacts(tank, inf, 1, *game, table, false, draws);
        EXPECT_TRUE(draws.UsedUp());
        EXPECT_EQ(table[4].count[0], 1);
        EXPECT_EQ(table[4].hex, GetNeighbour(inf.nHex, 3));
    }
    // Evasion takes the chance of a height-8 aircraft from 50 to 44.
    UNITSTRUCT& bomber = Place(1, 1, kRuleBomber, MakeHex(22, 20));
    {
        // With the bomber's evasion the chance is 44, so draw 44 misses and draw 0 sends the shot
        // to record 1. With the last argument true there is no evasion, and 44 lands on the
        // target.
        ScriptedDraws draws{44, 0};
        ScatterImpacts(tank, bomber, 1, *game, table, false, draws);
        EXPECT_EQ(table[1].count[0], 1);
        ScriptedDraws again{44};
        ScatterImpacts(tank, bomber, 1, *game, table, true, again);
        // count[0] is 1 again after earlier calls wrote into the same table, so each call starts
        // the table afresh.
        EXPECT_EQ(table[0].count[0], 1) << "no evasion";
    }
}

TEST_F(CombatTest, ExpectedDamageCapsAndDraws)
{
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
    UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, kEast);
    std::array<int, 8> values{8};
    EXPECT_EQ(CalcCombatDamage(tank, inf, 1, values, nullptr, false), 8);  // 10 x 8 / 10
    values[0] = 5000;                                                      // 999 %
    // With a value of 5000 the percentage is 999. The cap flag true limits damage to 10 x 10 shots
    // = 100, whereas false limits it to 10 x target strength.
    EXPECT_EQ(CalcCombatDamage(tank, inf, 1, values, nullptr, true), 100) << "10 x shots stays";
    inf.nStrength = 3;
    EXPECT_EQ(CalcCombatDamage(tank, inf, 1, values, nullptr, false), 30) << "10 x target strength";
    values[0] = 8;
    tank.nStrength = 5;
    {
        ScriptedDraws draws{0, 99, 7};  // (5 + 1) / 2 rolls: two hits -> 20, plus (5 / 2) x 8 / 10 = 1
        EXPECT_EQ(CalcCombatDamage(tank, inf, 1, values, &draws, false), 21);
        EXPECT_TRUE(draws.UsedUp());
    }
    // Pieces: per slot (n + 1) / 2 rolls of 100, n / 2 times p, all / 10.
    rules->Weapon(kRuleGuns, 0).nPieces = 3;
    UNITSTRUCT& guns = Place(0, 1, kRuleGuns, MakeHex(21, 20));
    guns.nStrength = 10;
    inf.nStrength = 10;
    values[0] = 10;  // 10 %
    EXPECT_EQ(CalcCombatDamage(guns, inf, 1, values, nullptr, false), 3);
    {
        ScriptedDraws draws{1, 50};  // one hit of two rolls: (100 + 1 x 10) / 10
        EXPECT_EQ(CalcCombatDamage(guns, inf, 1, values, &draws, false), 11);
        EXPECT_TRUE(draws.UsedUp());
    }
    values[0] = 5000;
    EXPECT_EQ(CalcCombatDamage(guns, inf, 1, values, nullptr, false), 30) << "10 x shots";
    // For pieces the cap flag true keeps the uncapped 299, whereas false limits to 10 x 3 shots =
    // 30. GetBestWeaponDamage reports the 999 percentage itself.
    EXPECT_EQ(CalcCombatDamage(guns, inf, 1, values, nullptr, true), 299) << "no cap for pieces";
    EXPECT_EQ(GetBestWeaponDamage(guns, inf, 1, values), 999);
}

TEST_F(CombatTest, WeaponGroupChoiceByCounterMode)
{
    // ChooseWeaponGroup returns -1 when the decision is left to the player, and otherwise 0 or 1
    // for whether a group answers.
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
    UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, kEast);
    std::array<int, 8> values{8};
    WeaponChoice how;
    // Mode 3 leaves the choice open, and mode 4 gives a human-run unit no answer but a
    // computer-run one an answer. Mode 0 answers only while slot 0 has a positive value.
    how.counterMode = 3;
    EXPECT_EQ(ChooseWeaponGroup(tank, inf, values, *game, how), -1) << "the player chooses";
    how.counterMode = 4;
    EXPECT_EQ(ChooseWeaponGroup(tank, inf, values, *game, how), 0);
    how.isCpu = true;
    EXPECT_EQ(ChooseWeaponGroup(tank, inf, values, *game, how), 1) << "computer players always answer";
    how.isCpu = false;
    how.counterMode = 0;
    EXPECT_EQ(ChooseWeaponGroup(tank, inf, values, *game, how), 1);
    values[0] = 0;
    EXPECT_EQ(ChooseWeaponGroup(tank, inf, values, *game, how), 0);
}

TEST_F(CombatTest, ExperienceFromTheRuns)
{
    UNITSTRUCT& a = Place(0, 0, kFixtureTank, kHere);
    UNITSTRUCT& d = Place(1, 0, kFixtureInfantry, kEast);
    UNITSTRUCT& by = Place(1, 1, kFixtureInfantry, MakeHex(21, 20));
    UNITSTRUCT& ship = Place(1, 2, kFixtureDestroyer, MakeHex(21, 21));
    a.nExp = 0;
    d.nExp = 40;
    by.nExp = 245;
    // a hit d for 3 (40 % on 6 shots) and the bystander for 1; d answered with 2 hits.
    d.nStrength = 7;
    by.nStrength = 9;
    a.nStrength = 8;
    // Each entry is {unit, damage, shots << 16 | percent}, and {nullptr, -1, 0} ends a run. The
    // first run is the attacker's fire on d, the bystander and the ship; the second is d's answer
    // on a.
    std::array<COMBATHITSTRUCT, 8> runs = {{
        {&d, 3, 6u << 16 | 40u},
        {&by, 1, 20u << 16 | 150u},
        {&ship, 1, 1u << 16 | 50u},
        {nullptr, -1, 0},
        {&a, 2, 4u << 16 | 30u},
        {nullptr, -1, 0},
    }};
    ship.nExp = 0;
    // a is both the firer and the credited attacker, d the defender; the 10s are the strengths the
    // credit divides by, as the traced figures show.
    AddCombatExperience(*game, &a, &a, 10, &d, 10, runs);
    // a: fires ceil(3 x 40 / 20) = 6, ceil(1 x 245 / 20) = 13, ceil(1 x 10 / 20) = 1;
    //    hit: ceil(30 x 4 / (2 x 10)) = 6 -> 26, x 1.1 -> (286 + 9) / 10 = 29
    EXPECT_EQ(a.nExp, 29);
    // d: hit ceil(40 x 6 / 20) = 12; fires ceil(2 x 29... uses a's experience before the credit: 0 -> 10) /
    // 20 = 1
    EXPECT_EQ(d.nExp, 40 + 12 + 1);
    // The bystander would get 245 + 13 but stops at 250.
    EXPECT_EQ(by.nExp, 250) << "capped also for bystanders";
    EXPECT_EQ(ship.nExp, 0) << "naval bystanders are not credited at once";

    // A firer destroyed by the answer divides by its strength before the exchange.
    a.nExp = 0;
    a.nStrength = 0;
    d.nExp = 0;
    d.dwFlag |= kUnitUnderDefensiveFire;
    std::array<COMBATHITSTRUCT, 4> lost = {{{&d, 3, 6u << 16 | 40u}, {nullptr, -1, 0}, {nullptr, -1, 0}}};
    // Here d is the firer and a the credited attacker with strength 5 passed in, so the credit
    // becomes ceil(3 x 10 / 10) = 3 for a.
    AddCombatExperience(*game, &d, &a, 5, &d, 10, lost);
    EXPECT_EQ(d.nExp, 0) << "bit 7: nothing as a target";
    EXPECT_EQ(a.nExp, 3) << "ceil(3 x 10 / 10)";
}

// Counts what the exchange reports and removes destroyed units.
class RecordingHooks : public CombatHooks {
public:
    int damaged = 0;
    int destroyed = 0;
    int animations = 0;
    int asked = 0;
    int answer = 0;
    // Returns the preset answer, 0 unless a test changes it, and counts how often the exchange
    // asked.
    int AskReturnFire(UNITSTRUCT&, UNITSTRUCT&) override
    {
        ++asked;
        return answer;
    }
    bool AnimateShots(const UNITSTRUCT&, std::span<const COMBATHITSTRUCT>) override
    {
        ++animations;
        return true;
    }
    void UnitDamaged(UNITSTRUCT&) override { ++damaged; }
    // Counts the loss, then defers to the base hook, which removes the destroyed unit as the class
    // comment states.
    void UnitDestroyed(UNITSTRUCT& u) override
    {
        ++destroyed;
        CombatHooks::UnitDestroyed(u);
    }
};

TEST_F(CombatTest, WholeExchangeRunsHeadlessAndReplaysWithTheSeed)
{
    rules->SetSlot(kFixtureInfantry, 0, RuleLibrary::Gun(1, 1, {1, 30, 30, 0, 0}, {1, 1, 1, 1}), 20);
    rules->SetSlot(kFixtureTank, 0, RuleLibrary::Gun(2, 8, {0, 40, 40, 2, 0}, {1, 1, 1, 1}), 12);
    // Slot 0 of both countries is cleared before placing, so every fight starts from identical
    // units whatever the previous fight left.
    auto fight = [&](uint32_t seed, std::array<int, 6>& out, RecordingHooks& hooks) {
        game->Country[0].Unit[0] = UNITSTRUCT{};
        game->Country[1].Unit[0] = UNITSTRUCT{};
        UNITSTRUCT& tank = Place(0, 0, kFixtureTank, kHere);
        UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, kEast);
        GameRandom random(seed);
        GameDraws draws(random);
        // The defender belongs to country 1, which the expectation below treats as computer-run,
        // so it answers without AskReturnFire deciding.
        ExchangeOutcome o = RunCombatExchange(*game, *hexUnit, tank, inf, 1, draws, hooks);
        // out packs the firing order, both strengths, both experiences and the number of random
        // draws, so two fights compare in one EXPECT_EQ.
        out = {o.order, tank.nStrength, inf.nStrength, tank.nExp, inf.nExp, static_cast<int>(random.Draws())};
        EXPECT_EQ(o.defenderMask, 1u) << "the computer-run defender answers";
        EXPECT_EQ(tank.nAmmo[0], 11);
        return o;
    };
    std::array<int, 6> first{}, second{}, other{};
    RecordingHooks h1, h2, h3;
    fight(7, first, h1);
    fight(7, second, h2);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first[0], 0) << "equal order values (5 and 5)";
    EXPECT_EQ(h1.animations, 1) << "both sides fire together: one step";
    EXPECT_LT(first[1] + first[2], 20) << "somebody was hit";
    EXPECT_GT(first[3], 0);
    // Both sides start at strength 10 and fire together, so twenty draws in all.
    EXPECT_EQ(first[5], 20) << "ten shots each side";
    bool differs = false;
    // Seeds 8 to 19 are tried until one gives a different outcome; a fixed seed must replay
    // exactly, while the seed must still matter.
    for (uint32_t seed = 8; seed < 20 && !differs; ++seed) {
        fight(seed, other, h3);
        differs = other != first;
    }
    EXPECT_TRUE(differs) << "the seed decides";
}

}  // namespace
}  // namespace zrv

namespace zrv {
namespace {

using namespace zrvtest;

class ExchangeTest : public RuleTest {
protected:
    struct Result {
        int order;
        int tankAfter, infAfter;
        uint64_t draws;
        int animations;
    };
    // Tank (country 0) attacks infantry (country 1, computer-run) next to it.
    Result Fight(int tankValue, int infInitiative, int infStrength, uint32_t seed = 3)
    {
        rules->SetSlot(kFixtureInfantry, 0, RuleLibrary::Gun(1, 1, {1, 30, 30, 0, 0}, {1, 1, 1, 1}), 20);
        // Index 2 of nInitiative is the one the order uses here: 2 makes the infantry slower than
        // the tank's 5, and 5 makes them equal.
        rules->Weapon(kFixtureInfantry, 0).nInitiative[2] = infInitiative;
        rules->SetSlot(kFixtureTank, 0, RuleLibrary::Gun(2, 8, {0, tankValue, tankValue, 2, 0}, {1, 1, 1, 1}),
                       12);
        UNITSTRUCT& tank = Place(0, 0, kFixtureTank, MakeHex(20, 20));
        UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, MakeHex(20, 21));
        inf.nStrength = infStrength;
        GameRandom random(seed);
        GameDraws draws(random);
        RecordingHooks hooks;
        ExchangeOutcome o = RunCombatExchange(*game, *hexUnit, tank, inf, 1, draws, hooks);
        return {o.order, tank.nStrength, inf.nStrength, random.Draws(), hooks.animations};
    }
};

TEST_F(ExchangeTest, TheSlowerSideAnswersWithWhatIsLeft)
{
    // Order 3 means the tank fires first and the infantry answers in a second animation step. The
    // defender's draws equal its strength left after the tank's 10 shots.
    Result r = Fight(30, 2, 10);
    EXPECT_EQ(r.order, 3);
    EXPECT_EQ(r.animations, 2) << "one after the other";
    EXPECT_EQ(r.draws, 10u + static_cast<uint64_t>(r.infAfter))
        << "the defender fires with its strength left";
}

TEST_F(ExchangeTest, ADestroyedDefenderAnswersNothingUnlessBothFireTogether)
{
    // Value 5000 caps at 999 and destroys the strength-1 infantry. If it is slower it never
    // answers, so only the tank's 10 draws happen and the tank keeps 10.
    Result gone = Fight(5000, 2, 1);
    EXPECT_EQ(gone.infAfter, 0);
    EXPECT_EQ(gone.draws, 10u);
    EXPECT_EQ(gone.tankAfter, 10);
    // With equal order both fire at once, so the infantry's one shot adds the eleventh draw.
    Result together = Fight(5000, 5, 1);
    EXPECT_EQ(together.order, 0);
    EXPECT_EQ(together.draws, 11u) << "equal order: the defender fires with its full strength";
}

TEST_F(ExchangeTest, LevelTenNeverAnswersAndBothSidesSeeTheOtherType)
{
    game->dwDateTime = PackDate(41, 3, 5, 8);
    // Bit 10 of nLevel stops the defender's answer. Each side's availability entry for the other's
    // arm then gets the or-ed flag and the date packed without its fourth field.
    game->Country[1].nLevel = 1 << 10;
    Result r = Fight(30, 2, 10);
    EXPECT_EQ(r.draws, 10u) << "no answer";
    EXPECT_EQ(r.tankAfter, 10);
    EXPECT_EQ(game->Country[0].dwArmsAvail[kFixtureInfantry], 0x20000000u | PackDate(41, 3, 5));
    EXPECT_EQ(game->Country[1].dwArmsAvail[kFixtureTank], 0x20000000u | PackDate(41, 3, 5));
}

TEST_F(ExchangeTest, FireBeyondAdjacentRangeIsScatteredOverTheHexes)
{
    // The range 1 to 3 gun lets the tank hit the infantry 2 hexes away, where the infantry's own
    // gun cannot reach back.
    rules->SetSlot(kFixtureTank, 0, RuleLibrary::Gun(2, 8, {0, 30, 30, 2, 0}, {1, 1, 1, 3}), 12);
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, MakeHex(20, 20));
    UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, MakeHex(20, 22));
    EXPECT_EQ(ChooseCounterWeapons(*game, inf, tank), 0) << "the infantry cannot reach back";
    std::array<COMBATHITSTRUCT, 16> buf{};
    std::array<HEXINDEX, 16> hexes{};
    {
        // Chance 50 at distance 2: draw 10 lands on the target, then ten rolls.
        ScriptedDraws draws{10, 0, 0, 0, 99, 99, 99, 99, 99, 99, 99};
        CombatHitList list(buf);
        CombatHexList hexList(hexes);
        // The list holds the hit run and the two run terminators, and the hex list mirrors it with
        // -1 ends. The spent round takes ammunition from 12 to 11.
        ResolveCombat(*game, *hexUnit, tank, inf, 1, 0, false, false, list, draws, &hexList);
        EXPECT_TRUE(draws.UsedUp());
        ASSERT_EQ(list.Written().size(), 3u);
        EXPECT_EQ(list.Written()[0].pUnit, &inf);
        EXPECT_EQ(list.Written()[0].nDamage, 3);
        EXPECT_EQ(hexList.Written()[0], inf.nHex);
        EXPECT_EQ(hexList.Written()[1], -1);
        EXPECT_EQ(hexList.Written()[2], -1);
        EXPECT_EQ(tank.nAmmo[0], 11);
    }
    {
        // A miss goes to a neighbour record; nobody stands there, the round is spent anyway.
        ScriptedDraws draws{70, 3};
        CombatHitList list(buf);
        CombatHexList hexList(hexes);
        ResolveCombat(*game, *hexUnit, tank, inf, 1, 0, false, false, list, draws, &hexList);
        EXPECT_TRUE(draws.UsedUp());
        EXPECT_EQ(list.Written().size(), 2u) << "two empty runs";
        EXPECT_EQ(hexList.Written()[0], GetNeighbour(inf.nHex, 3));
        EXPECT_EQ(tank.nAmmo[0], 10);
    }
}

TEST_F(ExchangeTest, TheExchangeAddsUpItsShotsForTheScene)
{
    rules->SetSlot(kFixtureTank, 0, RuleLibrary::Gun(2, 8, {0, 30, 30, 2, 0}, {1, 1, 1, 3}), 12);
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, MakeHex(20, 20));
    UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, MakeHex(20, 22));
    std::array<COMBATHITSTRUCT, 16> buf{};
    std::array<HEXINDEX, 16> hexes{};
    {
        // Scattered onto the target: the fire there is the attacker's total.
        ScriptedDraws draws{10, 0, 0, 0, 99, 99, 99, 99, 99, 99, 99};
        CombatHitList list(buf);
        CombatHexList hexList(hexes);
        // Both impact tables are cleared per exchange, so the stale hex 1234 must read -1
        // afterwards.
        CombatTotals totals;
        totals.impact[1][2].hex = 1234;  // stale: every exchange clears both tables
        ResolveCombat(*game, *hexUnit, tank, inf, 1, 0, false, false, list, draws, &hexList, &totals);
        const COMBATHITSTRUCT& hit = list.Written()[0];
        // The attacker total carries the shots of the hit record in its low half and the rolled
        // hits, 3, in its high half.
        const uint32_t shots = hit.dwHit >> 16;
        EXPECT_EQ(totals.attacker, shots | 3u << 16) << "shots low, hits rolled high";
        EXPECT_EQ(totals.defender, 0u);
        EXPECT_EQ(totals.picture, (std::array<uint32_t, 7>{})) << "pictures only with the collect flag";
        EXPECT_EQ(totals.impact[0][0].hex, inf.nHex);
        EXPECT_NE(totals.impact[0][0].mask, 0u);
        EXPECT_EQ(totals.impact[1][2].hex, -1);
    }
    {
        // A miss to an empty neighbour: no fire at the target, nothing totalled.
        ScriptedDraws draws{70, 3};
        CombatHitList list(buf);
        CombatHexList hexList(hexes);
        CombatTotals totals;
        ResolveCombat(*game, *hexUnit, tank, inf, 1, 0, false, false, list, draws, &hexList, &totals);
        EXPECT_EQ(totals.attacker, 0u);
        bool landed = false;
        for (const ImpactRecord& r : totals.impact[0]) landed |= r.hex == GetNeighbour(inf.nHex, 3) && r.mask;
        EXPECT_TRUE(landed);
    }
    // Twelve seeds cover both landings on the target and scatters, resetting ammunition and
    // strength so each run starts alike.
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        // With the collect flag every record with shots fills its picture
        // word: the fire on the target's hex, or the heaviest slot's count.
        SCOPED_TRACE(seed);
        tank.nAmmo[0] = 12;
        inf.nStrength = 10;
        GameRandom random(seed);
        GameDraws draws(random);
        CombatHitList list(buf);
        CombatTotals totals;
        ResolveCombat(*game, *hexUnit, tank, inf, 1, 0, false, true, list, draws, nullptr, &totals);
        EXPECT_EQ(totals.attacker, 0u) << "the collect flag keeps the side totals";
        for (size_t r = 0; r < 7; ++r) {
            const ImpactRecord& rec = totals.impact[0][r];
            uint32_t expected = 0;
            // Each record with a slot mask expects its heaviest slot count; record 0, when it fell
            // on the target and its word is non-zero, expects shots low and damage high instead.
            if (rec.mask) expected = static_cast<uint32_t>(*std::max_element(rec.copy.begin(), rec.copy.end()));
            if (r == 0 && rec.mask && list.Written()[0].pUnit == &inf) {
                const COMBATHITSTRUCT& hit = list.Written()[0];
                const uint32_t word = (hit.dwHit >> 16) | static_cast<uint32_t>(hit.nDamage) << 16;
                if (word != 0) expected = word;
            }
            EXPECT_EQ(totals.picture[r], expected) << "record " << r;
        }
    }
}

// Records the scene it is handed, as the unit strengths stood at that moment.
class SceneHooks : public RecordingHooks {
public:
    bool wanted = false;
    int scenes = 0;
    int order = 0;
    uint32_t attackerMask = 0, defenderMask = 0;
    int attackerShown = 0, defenderShown = 0;
    int hitEnds = 0, hexEnds = 0;
    bool WantsBattleScene(const UNITSTRUCT&, const UNITSTRUCT&) override { return wanted; }
    // The scene is copied as handed over, so strengths are those before any damage is applied.
    void ShowBattleScene(const CombatScene& s) override
    {
        ++scenes;
        order = s.order;
        attackerMask = s.attackerMask;
        defenderMask = s.defenderMask;
        attackerShown = s.attacker.nStrength;
        defenderShown = s.defender.nStrength;
        // A negative nDamage ends a hit run and -1 ends a firing-hex run; the test expects two of
        // each for the two sides.
        for (const COMBATHITSTRUCT& h : s.hits) hitEnds += h.nDamage < 0;
        for (HEXINDEX h : s.firingHexes) hexEnds += h == -1;
    }
};

TEST_F(ExchangeTest, AWantedSceneShowsTheWholeExchangeOnceBeforeTheDamage)
{
    // Sequential (infantry slower) and together (equal order values).
    for (int infInitiative : {2, 5}) {
        SCOPED_TRACE(infInitiative);
        // Indexed by the wanted flag, so the same fight with and without a scene can be compared
        // for the outcome.
        std::array<int, 2> after[2]{};
        for (bool wanted : {false, true}) {
            SCOPED_TRACE(wanted ? "scene" : "no scene");
            rules->SetSlot(kFixtureInfantry, 0, RuleLibrary::Gun(1, 1, {1, 30, 30, 0, 0}, {1, 1, 1, 1}), 20);
            rules->Weapon(kFixtureInfantry, 0).nInitiative[2] = infInitiative;
            rules->SetSlot(kFixtureTank, 0, RuleLibrary::Gun(2, 8, {0, 30, 30, 2, 0}, {1, 1, 1, 1}), 12);
            game->Country[0].Unit[0] = UNITSTRUCT{};
            game->Country[1].Unit[0] = UNITSTRUCT{};
            UNITSTRUCT& tank = Place(0, 0, kFixtureTank, MakeHex(20, 20));
            UNITSTRUCT& inf = Place(1, 0, kFixtureInfantry, MakeHex(20, 21));
            const int tankBefore = tank.nStrength, infBefore = inf.nStrength;
            GameRandom random(11);
            GameDraws draws(random);
            SceneHooks hooks;
            hooks.wanted = wanted;
            ExchangeOutcome o = RunCombatExchange(*game, *hexUnit, tank, inf, 1, draws, hooks);
            EXPECT_FALSE(o.stopped);
            after[wanted] = {tank.nStrength, inf.nStrength};
            if (!wanted) {
                EXPECT_EQ(hooks.scenes, 0);
                EXPECT_GT(hooks.animations, 0);
                continue;
            }
            EXPECT_EQ(hooks.scenes, 1);
            EXPECT_EQ(hooks.animations, 0) << "the scene takes the place of the shots";
            EXPECT_EQ(hooks.order, o.order);
            EXPECT_EQ(hooks.attackerMask, 1u);
            EXPECT_EQ(hooks.defenderMask, o.defenderMask);
            EXPECT_EQ(hooks.attackerShown, tankBefore) << "handed over before any damage";
            EXPECT_EQ(hooks.defenderShown, infBefore);
            EXPECT_EQ(hooks.hitEnds, 2) << "both runs of the hit list";
            EXPECT_EQ(hooks.hexEnds, 2) << "both runs of the firing hexes";
            EXPECT_GT(hooks.damaged + hooks.destroyed, 0) << "the damage is still applied";
        }
        EXPECT_EQ(after[0], after[1]) << "a scene changes nothing of the outcome";
    }
}

TEST_F(ExchangeTest, AmbushAndFireThreats)
{
    rules->SetSlot(kFixtureInfantry, 0, RuleLibrary::Gun(1, 1, {1, 30, 30, 0, 0}, {1, 1, 1, 1}), 20);
    UNITSTRUCT& tank = Place(0, 0, kFixtureTank, MakeHex(30, 30));
    const HEXINDEX target = MakeHex(20, 20);
    // The unit on neighbour 0 of the target only becomes an ambush threat once it is hidden from
    // side 0.
    UNITSTRUCT& hidden = Place(1, 0, kFixtureInfantry, GetNeighbour(target, 0));
    UNITSTRUCT& seen = Place(1, 1, kFixtureInfantry, GetNeighbour(target, 3));
    (void)seen;
    EXPECT_EQ(FindAmbushThreat(*game, game->dwHexCell, *hexUnit, tank, target), nullptr) << "nobody hidden";
    hidden.dwFlag |= HiddenFromSideBit(0);
    EXPECT_EQ(FindAmbushThreat(*game, game->dwHexCell, *hexUnit, tank, target), &hidden);
    // Finding the threat scores it 1 in nCpuScore. The tank is moved during the search and must
    // end back on its hex.
    EXPECT_EQ(hidden.nCpuScore, 1);
    EXPECT_EQ(tank.nHex, MakeHex(30, 30)) << "put back";

    // Threats by weapon flag class, sorted by firing order against air.
    rules->Weapon(kFixtureInfantry, 0).dwWeaponFlag = 1u << 2;
    std::array<FireThreat, 8> out{};
    EXPECT_EQ(ListFireClassThreats(*game, tank, 1u << 2, out), 0) << "nobody in reach";
    UNITSTRUCT& near = Place(1, 2, kFixtureInfantry, GetNeighbour(tank.nHex, 0));
    EXPECT_EQ(ListFireClassThreats(*game, tank, 1u << 2, out), 1);
    EXPECT_EQ(out[0].unit, &near);
    // value packs the firing order against air in the high half and the slot in the low half, so
    // sorting by value orders by firing order first.
    EXPECT_EQ(out[0].value, 3u << 16 | 1u) << "initiative against air 4 less the air load 1; slot 0";
    EXPECT_EQ(ListFireClassThreats(*game, tank, 1u << 5, out), 0);

    EXPECT_EQ(CanAttackTarget(tank, *game), 1);
    // kUnitNoAttackAfterUnload alone turns CanAttackTarget from 1 to 0 for an otherwise able tank.
    tank.dwFlag |= kUnitNoAttackAfterUnload;
    EXPECT_EQ(CanAttackTarget(tank, *game), 0);
}

}  // namespace
}  // namespace zrv
