// The computer's bombers: the hex an air unit bombs this turn, and the
// routine that flies it there and drops its bombs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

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
    // that own troops will take whole: no bombs there.
    const HEXINDEX over = MakeHex(40, 44), target = MakeHex(40, 52);
    EnemyHex(over, zrvtest::kFixtureAirfield);
    EnemyHex(target, zrvtest::kFixtureAirfield);
    Own(1, MakeHex(40, 46));
    UNITSTRUCT& bomber = Bomber();
    bomber.nMove = 4;
    EXPECT_EQ(CpuBombTargets(*doc, cpu.State()), 1);
    EXPECT_EQ(bomber.nHex, over) << view.Joined();
    EXPECT_FALSE(Ordered("ExecuteBombing")) << view.Joined();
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
