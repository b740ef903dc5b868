// The computer's bombers: the hex an air unit bombs this turn, and the
// routine that flies it there and drops its bombs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuBombing.h"
#include "battle/engine/HexGeometry.h"
#include "cpu/RoutineFixture.h"

namespace zrv {
namespace {

constexpr HEXINDEX kStart = MakeHex(40, 40);

class CpuBombingTest : public CpuRoutineFixture {
protected:
    UNITSTRUCT& Bomber(HEXINDEX h = kStart)
    {
        UNITSTRUCT& b = Own(0, h, 10, zrvtest::kArmsBomber);
        b.nMove = 20;
        Arm(b);
        return b;
    }
    void EnemyHex(HEXINDEX h, int terrain, int durability = 100)
    {
        doc->m_dwHexCell[h] = WithDurability(WithOwner(WithTerrain(0, terrain), 0), durability);
    }
};

TEST_F(CpuBombingTest, ABomberPicksTheBestKindOfTargetItReaches)
{
    UNITSTRUCT& bomber = Bomber();
    const HEXINDEX airfield = MakeHex(40, 50), town = MakeHex(40, 44), farAirfield = MakeHex(40, 70);
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), kNoHex) << "nothing of the enemy's";
    EnemyHex(town, 5);
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), town);
    // An airfield is a better kind of target than a town, however far it
    // lies within reach.
    EnemyHex(airfield, zrvtest::kFixtureAirfield);
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), airfield);
    // One beyond this turn's flight does not count while another is in reach.
    EnemyHex(farAirfield, zrvtest::kFixtureAirfield, 200);
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), airfield);
    // Own troops about to take the airfield want it whole.
    Own(1, MakeHex(40, 52));
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), town);
}

TEST_F(CpuBombingTest, OfLikeTargetsInReachTheLessThreatenedWinsBeforeTheNearer)
{
    // Two airfields of the same kind and worth; an enemy destroyer whose
    // gun fires at aircraft (25 of power) stands beside the nearer.
    std::vector<WEAPONSTRUCT> weapons(library.Library().WeaponData.begin(), library.Library().WeaponData.end());
    WEAPONSTRUCT& flak = weapons[static_cast<size_t>(zrvtest::kFixtureDestroyer * kWeaponSlots)];
    flak.dwWeaponFlag |= kThreatAntiAir;
    flak.nAttack[0] = 25;
    DataLibrary flakLib = library.Library();
    flakLib.WeaponData = weapons;
    SetLib(&flakLib);
    struct Restore {
        const DataLibrary& lib;
        ~Restore() { SetLib(&lib); }
    } restore{library.Library()};

    UNITSTRUCT& bomber = Bomber();
    const HEXINDEX nearer = MakeHex(40, 44), farther = MakeHex(40, 50);
    EnemyHex(nearer, zrvtest::kFixtureAirfield);
    EnemyHex(farther, zrvtest::kFixtureAirfield);
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), nearer) << "alike but for the route: the nearer";
    Arm(Enemy(0, MakeHex(41, 44), zrvtest::kFixtureDestroyer));
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), farther) << "the lower threat first";
}

TEST_F(CpuBombingTest, BeyondThisTurnsFlightTheWiderLookTakesAnyRoutedTarget)
{
    // The bomber flies 6 this turn; the only target, 12 hexes off, holds
    // an enemy unit: the wider look over the route takes it, not when an
    // allied unit stands there or it was bombed this turn.
    const HEXINDEX target = MakeHex(40, 52);
    struct Row {
        const char* name;
        int holderCountry;  // -1 none
        bool bombed;
        bool taken;
    } rows[] = {
        {"an enemy unit on it", 0, false, true},
        {"an allied unit on it", 3, false, false},
        {"bombed this turn", 0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        UNITSTRUCT& bomber = Bomber();
        bomber.nMove = 6;
        EnemyHex(target, zrvtest::kFixtureAirfield);
        if (row.holderCountry >= 0) Unit(row.holderCountry, 5, target);
        doc->m_dwHexCpu[target] = row.bombed ? kClaimBombed : 0u;
        EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), row.taken ? target : kNoHex);
    }
}

TEST_F(CpuBombingTest, BetweenEqualTargetsBeyondThisTurnsFlightACoinDecides)
{
    // Two airfields with an enemy unit each, 12 hexes either side of a
    // bomber that flies 6 this turn: equal in threat and rating.
    const HEXINDEX first = MakeHex(40, 28), second = MakeHex(40, 52);
    UNITSTRUCT& bomber = Bomber();
    bomber.nMove = 6;
    EnemyHex(first, zrvtest::kFixtureAirfield);
    EnemyHex(second, zrvtest::kFixtureAirfield);
    Unit(0, 5, first);
    Unit(0, 6, second);
    bool sawFirst = false, sawSecond = false;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        doc->Random().Seed(seed);
        const HEXINDEX got = CpuFindBombingTargetHex(*doc, cpu.State(), bomber);
        EXPECT_TRUE(got == first || got == second) << got;
        sawFirst |= got == first;
        sawSecond |= got == second;
    }
    EXPECT_TRUE(sawFirst && sawSecond) << "rand() & 1 decides between equal targets";
}

TEST_F(CpuBombingTest, ABomberThatCannotMoveRatesTheHexItIsOver)
{
    const HEXINDEX airfield = MakeHex(40, 44);
    EnemyHex(airfield, zrvtest::kFixtureAirfield);
    UNITSTRUCT& bomber = Bomber(airfield);
    bomber.dwFlag |= kUnitMoved;
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), airfield);
    EnemyHex(airfield, zrvtest::kFixturePlain);
    EXPECT_EQ(CpuFindBombingTargetHex(*doc, cpu.State(), bomber), kNoHex);
}

TEST_F(CpuBombingTest, OnItsWayABomberBombsOnlyAHexWorthBombing)
{
    // Its target lies 12 off; 4 this turn take it over an enemy airfield
    // that own troops will take whole: no bombs there. It attacks what it
    // can from there instead, or ends its move.
    const HEXINDEX over = MakeHex(40, 44), target = MakeHex(40, 52);
    struct Row {
        const char* name;
        bool enemyNear;  // an enemy tank, which cannot fire back at aircraft, beside the hex it stops over
        std::string orders;
    } rows[] = {
        {"nothing to attack", false, "ExecuteCpuMove"},
        {"an enemy beside it", true, "ExecuteCpuMove ExecuteAttack"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        EnemyHex(over, zrvtest::kFixtureAirfield);
        EnemyHex(target, zrvtest::kFixtureAirfield);
        Own(1, MakeHex(40, 46));
        if (row.enemyNear) Arm(Enemy(0, MakeHex(41, 44), zrvtest::kFixtureTank));
        UNITSTRUCT& bomber = Bomber();
        bomber.nMove = 4;
        EXPECT_EQ(CpuBombTargets(*doc, cpu.State()), 1);
        EXPECT_EQ(bomber.nHex, over) << view.Joined();
        EXPECT_FALSE(Ordered("ExecuteBombing")) << view.Joined();
        EXPECT_EQ(Orders(), row.orders) << view.Joined();
    }
}

TEST_F(CpuBombingTest, ABomberThatLeftABaseBringsTheFollowUpWalk)
{
    // The bomber takes off from an airfield of nobody's, which marks a base
    // left behind as the document's move does. Once it has bombed, the
    // walk that follows sends an infantry unit to take a free city; a
    // refusal of that order is the routine's.
    const HEXINDEX airfield = MakeHex(40, 50), walkerAt = MakeHex(60, 60), city = MakeHex(60, 62);
    struct Row {
        const char* name;
        int occupation;  // the view's answer
        int result;
    } rows[] = {
        {"the walk goes through", 0, 1},
        {"its order is refused", -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        doc->m_dwHexCell[kStart] = WithTerrain(0, zrvtest::kFixtureAirfield);
        doc->m_dwHexCell[city] = WithTerrain(0, zrvtest::kFixtureCity);
        EnemyHex(airfield, zrvtest::kFixtureAirfield);
        view.results["ExecuteOccupation"] = row.occupation;
        view.onCpuMove = [this](UNITSTRUCT& u) {
            doc->UnitLeftHex(u);
            MoveTo(u, u.nCpuTarget);
        };
        UNITSTRUCT& bomber = Bomber();
        Own(1, walkerAt).nStrength = 5;
        EXPECT_EQ(CpuBombTargets(*doc, cpu.State()), row.result);
        EXPECT_TRUE(Ordered("ExecuteBombing(" + std::to_string(airfield) + "," + std::to_string(airfield) + ")"))
            << view.Joined();
        EXPECT_EQ(bomber.nHex, airfield);
        EXPECT_TRUE(Ordered("ExecuteOccupation(" + std::to_string(city) + "," + std::to_string(city) + ")"))
            << view.Joined();
    }
}

TEST_F(CpuBombingTest, WhoBombsFirstAndWhoBombsWithoutMoving)
{
    // A gun of the ground whose shells count as bombs, 2 to 3 hexes off.
    std::vector<WEAPONSTRUCT> weapons(library.Library().WeaponData.begin(), library.Library().WeaponData.end());
    WEAPONSTRUCT& shell = weapons[static_cast<size_t>(zrvtest::kRoutineImprovable * kWeaponSlots)];
    shell.dwWeaponFlag |= 1u << 5;
    shell.nRange[2] = 2;
    shell.nRange[3] = 3;
    DataLibrary shelling = library.Library();
    shelling.WeaponData = weapons;
    SetLib(&shelling);
    struct Restore {
        const DataLibrary& lib;
        ~Restore() { SetLib(&lib); }
    } restore{library.Library()};

    const HEXINDEX airfield = MakeHex(40, 50);
    const auto gun = [&](HEXINDEX h) -> UNITSTRUCT& {
        UNITSTRUCT& g = Own(0, h, 10, zrvtest::kRoutineImprovable);
        Arm(g);
        return g;
    };
    struct Row {
        const char* name;
        std::function<UNITSTRUCT&()> place;  // the unit that should bomb
        std::string orders;  // none: nothing is done
    } rows[] = {
        {"a bomber over its target bombs it where it is",
         [&]() -> UNITSTRUCT& { return Bomber(airfield); }, "ExecuteBombing"},
        {"a gun shells the best hex in its range from where it stands",
         [&]() -> UNITSTRUCT& { return gun(MakeHex(40, 47)); }, "ExecuteBombing"},
        {"a gun out of range of it does nothing", [&]() -> UNITSTRUCT& { return gun(MakeHex(40, 44)); }, ""},
        {"of two bombers the one nearer the capital goes first",
         [&]() -> UNITSTRUCT& {
             Bomber(MakeHex(40, 40));
             UNITSTRUCT& nearer = Own(1, MakeHex(34, 34), 10, zrvtest::kArmsBomber);
             nearer.nMove = 30;
             Arm(nearer);
             return nearer;
         },
         "ExecuteCpuMove ExecuteBombing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearUnits();
        std::fill(std::begin(doc->m_dwHexCpu), std::end(doc->m_dwHexCpu), 0u);
        // Durable enough that a gun of the own side near it does not spare it.
        EnemyHex(airfield, zrvtest::kFixtureAirfield, 150);
        UNITSTRUCT& u = row.place();
        const bool bombs = !row.orders.empty();
        EXPECT_EQ(CpuBombTargets(*doc, cpu.State()), bombs ? 1 : 0);
        EXPECT_EQ(Orders(), row.orders) << view.Joined();
        EXPECT_EQ(Ordered("ExecuteBombing(" + std::to_string(u.nHex) + "," + std::to_string(airfield) + ")"), bombs)
            << view.Joined();
        EXPECT_EQ((doc->m_dwHexCpu[airfield] & kClaimBombed) != 0, bombs);
    }
}

TEST_F(CpuBombingTest, TheBomberFliesToItsTargetAndBombsIt)
{
    UNITSTRUCT& bomber = Bomber();
    EXPECT_EQ(CpuBombTargets(*doc, cpu.State()), 0) << "no target";
    const HEXINDEX airfield = MakeHex(40, 50);
    EnemyHex(airfield, zrvtest::kFixtureAirfield);
    EXPECT_EQ(CpuBombTargets(*doc, cpu.State()), 1);
    EXPECT_EQ(Orders(), "ExecuteCpuMove ExecuteBombing");
    EXPECT_EQ(bomber.nHex, airfield);
    EXPECT_TRUE(doc->m_dwHexCpu[airfield] & kClaimBombed);
    EXPECT_TRUE(Ordered("ExecuteBombing(" + std::to_string(airfield) + "," + std::to_string(airfield) + ")"))
        << view.Joined();
    // A bomber whose bombs are spent is no candidate.
    view.calls.clear();
    UNITSTRUCT& spent = Bomber();
    for (int& rounds : spent.nAmmo) rounds = 0;
    EXPECT_EQ(CpuBombTargets(*doc, cpu.State()), 0);
    EXPECT_EQ(Orders(), "");
}

}  // namespace
}  // namespace zrv
