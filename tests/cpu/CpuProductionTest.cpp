// What the computer produces: the category machine, the air rule, class
// acceptance, the type rating, the planner's choices on small maps, the
// producer's end of a turn and the room and money it makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <vector>

#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuPlayer.h"
#include "battle/cpu/CpuProduction.h"
#include "battle/cpu/CpuWithdrawal.h"
#include "battle/engine/ClassTraits.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/OrderBackends.h"
#include "battle/engine/UnitSearch.h"
#include "battle/engine/CountryOps.h"
#include "cpu/CpuFixture.h"
#include "foundation/DataLibrary.h"
#include "support/FixtureLibrary.h"

namespace zrv {
namespace {

using namespace zrvtest;

// The fixture library with the special classes the planner looks for and a
// type whose weapons the rating reads.
enum ProductionType : int {
    kGarrison = kFixtureTypeCount,  // class 30, ground
    kSupplyTruck,                   // class 26, ground
    kEngineer,                      // class 27, ground
    kRated,                         // class 4, synthetic weapons
    kTough,                         // class 0, the best surface defence
    kRifles,                        // class 1, the tank's gun
    kTruck,                         // class 28, carries two infantry units
    kProductionTypeCount,
};

class ProductionLibrary {
public:
    ProductionLibrary()
    {
        const DataLibrary& base = FixtureLibrary();
        m_lib = base;
        m_arms.assign(base.ArmsData.begin(), base.ArmsData.end());
        m_weapons.assign(base.WeaponData.begin(), base.WeaponData.end());
        const ARMSSTRUCT infantry = m_arms[kFixtureInfantry];
        auto add = [&](int no, int cls) {
            ARMSSTRUCT a = infantry;
            a.nArmsNo = no;
            a.nClass = cls;
            m_arms.push_back(a);
            m_weapons.resize(m_arms.size() * kWeaponSlots);
            for (int s = 0; s < kWeaponSlots; ++s)
                m_weapons[static_cast<size_t>(no * kWeaponSlots + s)] = m_weapons[kFixtureInfantry * kWeaponSlots + s];
        };
        add(kGarrison, 30);
        add(kSupplyTruck, 26);
        add(kEngineer, 27);
        add(kRated, 4);
        add(kTough, 0);
        add(kRifles, 1);
        add(kTruck, 28);
        for (int s = 0; s < kWeaponSlots; ++s)
            m_weapons[static_cast<size_t>(kRifles * kWeaponSlots + s)] = m_weapons[kFixtureTank * kWeaponSlots + s];
        m_arms[kTruck].nCarry[1] = 2;
        m_arms[kTough].nDefenceSurface = 90;
        m_arms[kRated].nDefenceAir = 10;      // base 10 / 4 * 3 = 6
        m_arms[kRated].nDefenceSurface = 21;  // base 15
        for (int s = 0; s < kWeaponSlots; ++s) m_weapons[static_cast<size_t>(kRated * kWeaponSlots + s)] = {};
        m_lib.ArmsData = m_arms;
        m_lib.WeaponData = m_weapons;
    }
    WEAPONSTRUCT& Weapon(int type, int slot) { return m_weapons[static_cast<size_t>(type * kWeaponSlots + slot)]; }
    ARMSSTRUCT& Arms(int type) { return m_arms[static_cast<size_t>(type)]; }
    void Publish()
    {
        m_lib.ArmsData = m_arms;
        m_lib.WeaponData = m_weapons;
        SetLib(&m_lib);
    }
    const DataLibrary& Library() const { return m_lib; }

private:
    std::vector<ARMSSTRUCT> m_arms;
    std::vector<WEAPONSTRUCT> m_weapons;
    DataLibrary m_lib;
};

class CpuProductionTest : public CpuFixture {
protected:
    void SetUp() override
    {
        CpuFixture::SetUp();
        SetLib(&lib.Library());
        for (int i = 0; i < 4; ++i) {
            COUNTRYSTRUCT& c = doc->m_GameData.Country[i];
            std::memset(c.dwClassList, 0xFF, sizeof c.dwClassList);
            c.nUnitMax = 64;
            c.nFund = 10000;
            c.nCapital = MakeHex(20 + 30 * i, 60);
        }
        Cur().nCapital = kCapital;
        Cur().dwCpuTarget = 0xFFFFFFFFu;
    }
    COUNTRYSTRUCT& Cur() { return doc->m_GameData.Country[1]; }
    void Produces(int cls, int type) { Cur().dwClassList[cls][0] = static_cast<uint32_t>(type); }
    uint32_t Next(uint32_t flags, bool produced, bool inside = true)
    {
        ProductionCategoryInput in{flags, produced, inside};
        return NextProductionCategory(in, Cur(), doc->m_GameData, doc->m_dwHexCell, doc->m_dwHexUnit);
    }
    // Garrison strength of 20: category 0 goes past its first rule.
    void Garrisoned()
    {
        Unit(1, 40, MakeHex(70, 70), kGarrison).nStrength = 10;
        Unit(1, 41, MakeHex(70, 72), kGarrison).nStrength = 10;
    }

    static constexpr HEXINDEX kCapital = MakeHex(60, 60);
    ProductionLibrary lib;
    CpuTurnState state;
};

// --- the category ---------------------------------------------------------------------------

TEST_F(CpuProductionTest, AUnitOnTheCapitalEndsProductionBelow250)
{
    Garrisoned();
    Unit(1, 0, kCapital);
    Cur().nFund = 249;
    EXPECT_EQ(Next(4, false) & kCpuCategoryMask, 16u);
    EXPECT_EQ(Next(0, false) & kCpuCategoryMask, 16u);
    Cur().nFund = 250;
    EXPECT_EQ(Next(4, true) & kCpuCategoryMask, 4u);
    // Without the unit the funds do not matter.
    doc->m_dwHexUnit[kCapital] = kNoUnit;
    Cur().nFund = 0;
    EXPECT_EQ(Next(8, true) & kCpuCategoryMask, 8u);
}

TEST_F(CpuProductionTest, CategoriesDoubleWhileNothingIsProduced)
{
    struct Row {
        uint32_t flags;
        bool produced;
        uint32_t next;
    } rows[] = {
        {4, false, 8},   {8, false, 16},  {4, true, 4},    {8, true, 8},   {32, false, 32},
        // The defensive turn: 0 -> 1, then doubling while dry.
        {kCpuFlagDefensive | 0, false, 1}, {kCpuFlagDefensive | 1, false, 2}, {kCpuFlagDefensive | 2, false, 4},
        {kCpuFlagDefensive | 4, false, 8}, {kCpuFlagDefensive | 8, false, 16}, {kCpuFlagDefensive | 2, true, 2},
        {kCpuFlagDefensive | 1, true, 1},
    };
    Garrisoned();
    for (const Row& r : rows) {
        EXPECT_EQ(Next(r.flags, r.produced) & kCpuCategoryMask, r.next) << std::hex << r.flags << " " << r.produced;
    }
}

TEST_F(CpuProductionTest, CategoryZeroByGarrisonCapitalAndAirShare)
{
    // Short of class-30 strength: bit 27 and category 1.
    Unit(1, 40, MakeHex(70, 70), kGarrison).nStrength = 19;
    uint32_t f = Next(0, true);
    EXPECT_EQ(f & kCpuCategoryMask, 1u);
    EXPECT_TRUE(f & kCpuFlagShortOfGarrison);
    Unit(1, 41, MakeHex(70, 72), kGarrison).nStrength = 1;
    // The capital outside the map area: 2.
    f = Next(0, true, false);
    EXPECT_EQ(f, 2u);
    // An air share of 20 %: 1, but not with bit 27 set.
    Unit(1, 0, MakeHex(50, 50), kFixtureFighter);
    Unit(1, 1, MakeHex(50, 52));
    Unit(1, 2, MakeHex(50, 54));
    EXPECT_EQ(AirUnitShare(Cur()), 20);
    EXPECT_EQ(Next(0, true), 1u);
    // Bit 27 set: step 7, which without air types chooses 4.
    EXPECT_EQ(Next(kCpuFlagShortOfGarrison, true) & kCpuCategoryMask, 4u);
    // Below 20 % with air types the air rule decides.
    Unit(1, 3, MakeHex(50, 56));
    EXPECT_EQ(AirUnitShare(Cur()), 16);
    Produces(33, kFixtureFighter);
    Cur().nFund = 0;  // rule 1 refuses below half the unit limit
    f = Next(0, true);
    EXPECT_EQ(f & kCpuCategoryMask, 4u);
    EXPECT_TRUE(f & kCpuFlagAirRefused);
}

TEST_F(CpuProductionTest, ACountryWithoutAirUnitsHasNoAirShare)
{
    EXPECT_EQ(AirUnitShare(Cur()), 0);
    Unit(1, 0, MakeHex(50, 50));
    EXPECT_EQ(AirUnitShare(Cur()), 0);
}

TEST_F(CpuProductionTest, CategoryTwoGoesToOneOrFour)
{
    Garrisoned();
    Produces(33, kFixtureFighter);
    doc->m_dwHexCell[MakeHex(62, 60)] = WithOwner(WithTerrain(0, kFixtureAirfield), 1);
    Cur().nUnit = 2;
    // The air rule agrees (an airfield, no air unit): produced and room -> 1.
    EXPECT_EQ(Next(2, true), 1u);
    EXPECT_EQ(Next(2, false), 4u);
    // Room means two slots left: with one the ground category follows.
    Cur().nUnitMax = 3;
    EXPECT_EQ(Next(2, true), 4u);
    Cur().nUnitMax = 64;
    // A unit on the capital: 1 either way.
    Unit(1, 0, kCapital);
    EXPECT_EQ(Next(2, false), 1u);
    doc->m_dwHexUnit[kCapital] = kNoUnit;
    // The rule refuses: bit 29 and 1.
    Cur().nFund = 0;
    const uint32_t f = Next(2, false);
    EXPECT_EQ(f & kCpuCategoryMask, 1u);
    EXPECT_TRUE(f & kCpuFlagAirRefused);
    // The capital outside: stay at 2 after a unit, else 4.
    EXPECT_EQ(Next(2, true, false), 2u);
    EXPECT_EQ(Next(2, false, false), 4u);
}

// Each category works on its own hex list and asks the engine for that
// list's production kind; no other value names a list or a kind.
TEST_F(CpuProductionTest, EachCategoryHasItsHexListAndKind)
{
    struct Row {
        uint32_t category;
        int index, kind;
    } rows[] = {{1, 0, 0}, {2, 1, 3}, {4, 2, 2}, {8, 3, 1}, {0, -1, -1}, {3, -1, -1}, {16, -1, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.category);
        EXPECT_EQ(ProductionCategoryIndex(r.category), r.index);
        EXPECT_EQ(ProductionKindOfIndex(r.index), r.kind);
    }
    EXPECT_EQ(ProductionKindOfIndex(4), -1);
}

// --- the air rule ---------------------------------------------------------------------------

TEST_F(CpuProductionTest, AirRuleOneToFive)
{
    Produces(33, kFixtureFighter);  // 200 a unit
    const auto air = [&] { return ShouldProduceAir(Cur(), 0, doc->m_GameData, doc->m_dwHexCell); };
    // 1. Funds short while the country is small.
    Cur().nFund = 199;
    Cur().nUnit = 31;
    EXPECT_EQ(air(), 0);
    // 5. Funds short but the country large enough: the side balance (none).
    Cur().nUnit = 32;
    EXPECT_EQ(air(), 0);
    // 5. The other side has an air unit more.
    Unit(0, 0, MakeHex(10, 10), kFixtureFighter);
    EXPECT_EQ(air(), 1);
    // 1. Funds that just cover the dearest type are not short.
    Cur().nUnit = 31;
    Cur().nFund = 200;
    EXPECT_EQ(air(), 1);
    Cur().nFund = 199;
    EXPECT_EQ(air(), 0);
    Cur().nUnit = 32;
    // 4. Not after an air unit this turn.
    EXPECT_EQ(ShouldProduceAir(Cur(), kCpuFlagAirProduced, doc->m_GameData, doc->m_dwHexCell), 0);
    // 3. Three airfields per air unit agree even after one this turn.
    doc->m_dwHexCell[MakeHex(62, 60)] = WithOwner(WithTerrain(0, kFixtureAirfield), 1);
    EXPECT_EQ(ShouldProduceAir(Cur(), kCpuFlagAirProduced, doc->m_GameData, doc->m_dwHexCell), 1);
    // ... of terrain 4 or 83 only, and own.
    Unit(1, 0, MakeHex(50, 50), kFixtureFighter);
    Unit(1, 1, MakeHex(50, 51), kFixtureFighter);
    Cur().nUnit = 34;
    doc->m_dwHexCell[MakeHex(62, 62)] = WithOwner(WithTerrain(0, kFixtureDesertAirfield), 1);
    doc->m_dwHexCell[MakeHex(62, 64)] = WithOwner(WithTerrain(0, kFixtureAirfield), 0);
    EXPECT_EQ(ShouldProduceAir(Cur(), kCpuFlagAirProduced, doc->m_GameData, doc->m_dwHexCell), 1);  // 6 > 2
    Unit(1, 2, MakeHex(50, 52), kFixtureFighter);
    Unit(1, 3, MakeHex(50, 53), kFixtureFighter);
    Unit(1, 4, MakeHex(50, 54), kFixtureFighter);
    Unit(1, 5, MakeHex(50, 55), kFixtureFighter);
    EXPECT_EQ(ShouldProduceAir(Cur(), kCpuFlagAirProduced, doc->m_GameData, doc->m_dwHexCell), 0);  // 6 > 6 no
    // 2. More air units than half the unit limit (two thirds without an objective).
    Cur().nUnitMax = 10;
    EXPECT_EQ(air(), 0);  // 6 air, no objective: 6 > 6 is not, then rule 5: side 1 has more
    Cur().nUnitMax = 8;   // two thirds of 8 = 5 < 6
    doc->m_dwHexCell[MakeHex(62, 66)] = WithOwner(WithTerrain(0, kFixtureAirfield), 1);
    doc->m_dwHexCell[MakeHex(62, 68)] = WithOwner(WithTerrain(0, kFixtureAirfield), 1);
    EXPECT_EQ(air(), 0);
    Cur().nUnitMax = 12;  // 8: the airfields agree (12 > 6)
    EXPECT_EQ(air(), 1);
    Cur().dwCpuTarget = static_cast<uint32_t>(MakeHex(20, 60));  // with an objective half: 6 > 6 no
    EXPECT_EQ(air(), 1);
    Cur().nUnitMax = 11;  // 5
    EXPECT_EQ(air(), 0);
}

TEST_F(CpuProductionTest, SideBalanceCountsSidesZeroAndOneOnly)
{
    Produces(33, kFixtureFighter);
    Cur().nUnit = 40;
    doc->m_GameData.Country[2].nSide = 2;  // a neutral's aircraft do not count
    Unit(2, 0, MakeHex(10, 10), kFixtureFighter);
    EXPECT_EQ(ShouldProduceAir(Cur(), 0, doc->m_GameData, doc->m_dwHexCell), 0);
    Cur().nSide = 2;
    Unit(0, 0, MakeHex(10, 12), kFixtureFighter);
    EXPECT_EQ(ShouldProduceAir(Cur(), 0, doc->m_GameData, doc->m_dwHexCell), 0);
}

// The enemy's air strength: the aircraft of the present countries of the
// other side, strength << 16 | count; a country index outside the game has
// no enemy.
TEST_F(CpuProductionTest, EnemyAirStrengthOfThePresentCountriesOfTheOtherSide)
{
    Unit(0, 0, MakeHex(10, 10), kFixtureFighter).nStrength = 7;
    Unit(0, 1, MakeHex(10, 12));  // on the ground
    Unit(2, 0, MakeHex(10, 14), kFixtureFighter).nStrength = 5;
    Unit(1, 0, MakeHex(10, 16), kFixtureFighter).nStrength = 3;
    ASSERT_FALSE(doc->m_GameData.Country[4].dwFlag & kCountryPresent);
    Unit(4, 0, MakeHex(10, 18), kFixtureFighter).nStrength = 9;  // absent, side 0
    struct Row {
        int country;
        uint32_t want;
    } rows[] = {{1, 12u << 16 | 2u}, {0, 3u << 16 | 1u}, {-1, 0}, {kCountryCount, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(CountEnemyAirStrength(r.country, doc->m_GameData), r.want) << r.country;
    }
}

// --- class acceptance -------------------------------------------------------------------------

struct Tally {
    int cls;
    int count;
    int strength;
};
void Fill(ClassTally& t, std::initializer_list<Tally> rows)
{
    for (const Tally& r : rows) t[static_cast<size_t>(r.cls)] = r.strength << 16 | r.count;
}

TEST_F(CpuProductionTest, AcceptanceByDayAndNight)
{
    struct Row {
        const char* what;
        int cls;
        std::initializer_list<Tally> own;
        bool night;
        int want;
    } rows[] = {
        // 47: x = 43 + 35 + 33 + half of 44, 49, 34.
        {"47 day 2 x own <= x", 47, {{47, 1, 10}, {33, 2, 20}}, false, 1},
        {"47 day 2 x own > x", 47, {{47, 2, 20}, {33, 2, 20}, {44, 1, 10}}, false, 0},
        {"47 night own below 2x", 47, {{47, 4, 40}, {33, 2, 20}}, true, 1},
        {"47 night 2x below own", 47, {{47, 5, 50}, {33, 2, 20}}, true, 0},
        {"48 day", 48, {{48, 1, 10}, {36, 1, 10}, {51, 1, 10}}, false, 1},
        {"48 day too many", 48, {{48, 2, 10}, {36, 1, 10}, {51, 1, 10}}, false, 0},
        {"48 night", 48, {{48, 4, 40}, {36, 2, 20}}, true, 1},
        {"48 night too many", 48, {{48, 5, 40}, {36, 2, 20}}, true, 0},
        {"49 weak", 49, {{49, 1, 9}}, false, 1},
        {"49 strong", 49, {{49, 1, 10}}, false, 0},
        {"43 with no carrier", 43, {{43, 1, 10}, {44, 1, 10}}, false, 1},
        {"43 own count reached", 43, {{43, 2, 20}}, false, 0},
        {"45 four of 43-46", 45, {{43, 1, 10}, {44, 3, 30}}, false, 0},
        {"45 with a carrier", 45, {{43, 1, 10}, {44, 3, 30}, {58, 1, 10}}, false, 1},
        {"43 seven of 43-46 for one carrier", 43, {{43, 3, 30}, {44, 4, 40}, {58, 1, 10}}, false, 0},
        {"43 six of 43-46 for one carrier", 43, {{43, 3, 30}, {44, 3, 30}, {58, 1, 10}}, false, 1},
        {"any other class", 32, {}, false, 1},
    };
    for (const Row& r : rows) {
        ProductionTallies t;
        Fill(t.own, r.own);
        ProductionSituation s;
        s.night = r.night;
        EXPECT_EQ(CpuAcceptProductionClass(r.cls, Cur(), doc->m_GameData, t, s), r.want) << r.what;
    }
}

TEST_F(CpuProductionTest, AcceptanceOfGroundClasses)
{
    struct Row {
        const char* what;
        int cls;
        std::initializer_list<Tally> own;
        std::initializer_list<int> affordable;
        bool threatened;
        int want;
    } rows[] = {
        {"main: no support type", 4, {{4, 20, 200}}, {}, false, 1},
        {"main: support wanted", 4, {{4, 20, 200}}, {16}, false, 0},
        {"main: weak main", 4, {{4, 4, 49}}, {16}, false, 1},
        {"main: enough support", 4, {{4, 10, 100}, {16, 2, 20}}, {16}, false, 1},
        {"main: threatened", 4, {{4, 20, 200}}, {16}, true, 1},
        {"11: x within a fifth", 11, {{4, 10, 40}, {11, 2, 20}}, {}, false, 1},
        {"11: x above a fifth", 11, {{4, 10, 40}, {11, 2, 20}, {22, 1, 10}}, {}, false, 0},
        {"11: threatened against 1-3", 11, {{2, 1, 10}, {11, 1, 10}}, {}, true, 1},
        {"11: threatened too many", 11, {{2, 1, 10}, {11, 2, 20}}, {}, true, 0},
        {"16 threatened", 16, {{4, 10, 100}}, {}, true, 0},
        {"17 threatened", 17, {{4, 10, 100}}, {}, true, 0},
        {"16 support within", 16, {{4, 10, 100}, {16, 3, 30}}, {}, false, 1},
        {"16 support above", 16, {{4, 10, 100}, {16, 4, 40}}, {}, false, 0},
        {"23 outnumbers 16", 23, {{4, 10, 100}, {23, 1, 10}}, {16}, false, 0},
        {"23 matches 16", 23, {{4, 10, 100}, {23, 1, 10}, {16, 1, 10}}, {16}, false, 1},
        {"16 whatever the count of 23", 16, {{4, 10, 100}, {23, 1, 10}}, {16}, false, 1},
        {"23 threatened", 23, {{4, 4, 40}, {23, 5, 50}}, {}, true, 1},
        {"24 needs 16 + 23", 24, {{4, 10, 100}, {24, 1, 10}}, {}, false, 0},
        {"24 with 16 + 23", 24, {{4, 10, 100}, {24, 1, 10}, {16, 1, 10}, {23, 1, 10}}, {}, false, 1},
        {"26 special below half", 26, {{4, 3, 30}, {26, 1, 10}}, {}, false, 1},
        {"26 special at half", 26, {{4, 2, 20}, {26, 1, 10}}, {}, false, 0},
        {"22 support short", 22, {{4, 10, 100}}, {16}, false, 0},
        {"22 no 11 or 12", 22, {{4, 10, 100}, {22, 1, 10}}, {}, false, 1},
        {"22 with 11 affordable", 22, {{4, 10, 100}}, {11}, false, 0},
        {"22 threatened", 22, {{4, 10, 100}, {11, 2, 20}, {22, 1, 10}}, {}, true, 1},
        {"22 threatened too many", 22, {{4, 10, 100}, {11, 1, 10}, {22, 1, 10}}, {}, true, 0},
    };
    for (const Row& r : rows) {
        ProductionTallies t;
        Fill(t.own, r.own);
        for (int cls : r.affordable) t.affordable[static_cast<size_t>(cls)] = 1;
        ProductionSituation s;
        s.threatened = r.threatened;
        EXPECT_EQ(CpuAcceptProductionClass(r.cls, Cur(), doc->m_GameData, t, s), r.want) << r.what;
    }
}

// Class 30 grows to the allowance the cities left to take give, and no
// further than the rule of the special classes lets it.
TEST_F(CpuProductionTest, AcceptanceOfTheGarrisonUpToItsAllowance)
{
    struct Row {
        const char* what;
        std::initializer_list<Tally> own;
        int allowance;
        int want;
    } rows[] = {
        {"below the allowance", {{30, 1, 10}, {4, 2, 20}}, 11, 1},
        {"at the allowance", {{30, 1, 10}, {4, 2, 20}}, 10, 0},
        {"the special classes outweigh the rest", {{30, 1, 10}, {4, 1, 10}}, 11, 0},
    };
    for (const Row& r : rows) {
        ProductionTallies t;
        Fill(t.own, r.own);
        ProductionSituation s;
        s.allowance = r.allowance;
        EXPECT_EQ(CpuAcceptProductionClass(30, Cur(), doc->m_GameData, t, s), r.want) << r.what;
    }
}

TEST_F(CpuProductionTest, AcceptanceOfAntiAirGuns)
{
    ProductionTallies t;
    ProductionSituation s;
    Fill(t.own, {{4, 3, 30}});
    // Without enemy aircraft the limit is 0.
    EXPECT_EQ(CpuAcceptProductionClass(18, Cur(), doc->m_GameData, t, s), 0);
    // 25 strength of enemy aircraft: 3 tenths, the main count 3 -> 3.
    s.enemyAir = 25u << 16 | 3u;
    EXPECT_EQ(CpuAcceptProductionClass(18, Cur(), doc->m_GameData, t, s), 1);
    Fill(t.own, {{18, 3, 30}});
    EXPECT_EQ(CpuAcceptProductionClass(18, Cur(), doc->m_GameData, t, s), 0);
    // Fighters answer the aircraft: 5 own fighter strength leaves 20: 2.
    Fill(t.own, {{18, 2, 20}, {33, 1, 5}});
    EXPECT_EQ(CpuAcceptProductionClass(18, Cur(), doc->m_GameData, t, s), 0);
    EXPECT_EQ(CpuAcceptProductionClass(19, Cur(), doc->m_GameData, t, s), 1);
    Fill(t.own, {{18, 1, 10}});
    EXPECT_EQ(CpuAcceptProductionClass(19, Cur(), doc->m_GameData, t, s), 1);
    // 18 against 19 only with a class-19 type.
    Fill(t.own, {{18, 1, 10}, {19, 0, 0}});
    EXPECT_EQ(CpuAcceptProductionClass(18, Cur(), doc->m_GameData, t, s), 1);
    t.affordable[19] = 1;
    EXPECT_EQ(CpuAcceptProductionClass(18, Cur(), doc->m_GameData, t, s), 0);
    // 25: 18 + 19 at least twice its count.
    Fill(t.own, {{18, 1, 10}, {25, 1, 10}});
    EXPECT_EQ(CpuAcceptProductionClass(25, Cur(), doc->m_GameData, t, s), 0);
    Fill(t.own, {{19, 1, 10}});
    EXPECT_EQ(CpuAcceptProductionClass(25, Cur(), doc->m_GameData, t, s), 1);
    // A main count below the unanswered tenths is the limit: 2 guns for a
    // main count of 2, whatever 50 strength of enemy aircraft asks.
    t = {};
    Fill(t.own, {{4, 2, 20}, {18, 2, 20}});
    s.enemyAir = 50u << 16 | 5u;
    EXPECT_EQ(CpuAcceptProductionClass(18, Cur(), doc->m_GameData, t, s), 0);
    Fill(t.own, {{4, 3, 30}});
    EXPECT_EQ(CpuAcceptProductionClass(18, Cur(), doc->m_GameData, t, s), 1);
}

TEST_F(CpuProductionTest, AcceptanceOfShipsAndSpecialAircraft)
{
    ProductionTallies t;
    ProductionSituation s;
    auto accept = [&](int cls) { return CpuAcceptProductionClass(cls, Cur(), doc->m_GameData, t, s); };
    // 55: the enemy side's 55-59 above the own side's 55-57.
    Fill(t.enemySide, {{59, 1, 10}});
    EXPECT_EQ(accept(55), 1);
    Fill(t.ownSide, {{57, 1, 10}});
    EXPECT_EQ(accept(55), 0);
    // 56: income 1000 and fewer than the 55s.
    t = {};
    Fill(t.enemySide, {{58, 1, 10}});
    Fill(t.own, {{55, 1, 10}});
    s.income = 999;
    EXPECT_EQ(accept(56), 0);
    s.income = 1000;
    EXPECT_EQ(accept(56), 1);
    Fill(t.ownSide, {{55, 1, 10}});  // as many own ships as the enemy's: none more
    EXPECT_EQ(accept(56), 0);
    t.ownSide = {};
    // 57: income 3000 and no unit yet.
    EXPECT_EQ(accept(57), 0);
    s.income = 3000;
    EXPECT_EQ(accept(57), 1);
    Fill(t.own, {{57, 1, 10}});
    EXPECT_EQ(accept(57), 0);
    // 58: 5000, two of 43-46, at most two of its own.
    Fill(t.own, {{43, 1, 10}, {45, 1, 10}, {58, 2, 20}});
    s.income = 4999;
    EXPECT_EQ(accept(58), 0);
    s.income = 5000;
    EXPECT_EQ(accept(58), 1);
    Fill(t.own, {{58, 3, 30}});
    EXPECT_EQ(accept(58), 0);
    // A strong enemy ship (class mask 0x20000) within 12 of the capital.
    Fill(t.own, {{58, 1, 10}});
    EXPECT_EQ(accept(58), 1);
    UNITSTRUCT& ship = Unit(0, 0, MakeHex(60, 70), kFixtureDestroyer);  // class 57: 0x1322400
    ship.nStrength = 40;
    EXPECT_NE(ClassTraits(57) & 0x20000u, 0u);
    EXPECT_EQ(accept(58), 0);
    ship.nHex = MakeHex(60, 80);
    doc->m_dwHexUnit[MakeHex(60, 70)] = kNoUnit;
    doc->m_dwHexUnit[ship.nHex] = ship.refSelf;
    EXPECT_EQ(accept(58), 1);
    // 40: funds of 5000, not threatened, few against the 36-51 count.
    Fill(t.own, {{36, 1, 10}});
    Cur().nFund = 4999;
    EXPECT_EQ(accept(40), 0);
    Cur().nFund = 5000;
    EXPECT_EQ(accept(40), 1);
    s.threatened = true;
    EXPECT_EQ(accept(40), 0);
    s.threatened = false;
    // 38 and 50 for need 3 only, 42 and 53 for need 4 only.
    for (int need = 0; need < 5; ++need) {
        s.need = need;
        EXPECT_EQ(accept(38), need == 3 ? 1 : 0) << need;
        EXPECT_EQ(accept(50), need == 3 ? 1 : 0) << need;
        EXPECT_EQ(accept(42), need == 4 ? 1 : 0) << need;
        EXPECT_EQ(accept(53), need == 4 ? 1 : 0) << need;
    }
    // With an objective, 42 and 53 go only while its country (here 0) has a
    // submarine at sea.
    s.need = 4;
    Cur().dwCpuTarget = static_cast<uint32_t>(MakeHex(80, 80));
    EXPECT_EQ(accept(42), 0);
    UNITSTRUCT& sub = Unit(0, 1, MakeHex(80, 82), kFixtureSubmarine);
    EXPECT_EQ(accept(53), 1);
    sub.dwFlag |= kUnitCarried;
    EXPECT_EQ(accept(53), 0);
    Cur().dwCpuTarget = 0xFFFFFFFFu;
    // 38 and 50 below a tenth of the unit limit.
    s.need = 3;
    Fill(t.own, {{38, 1, 10}});
    Cur().nUnitMax = 20;
    EXPECT_EQ(accept(50), 1);
    Cur().nUnitMax = 19;
    EXPECT_EQ(accept(50), 0);
    // 42 and 53 while the two together number below a tenth of the unit
    // limit and have below 20 strength.
    s.need = 4;
    Fill(t.own, {{42, 1, 9}, {53, 1, 10}});
    Cur().nUnitMax = 20;
    EXPECT_EQ(accept(53), 0);  // 2 of a limit of 2
    Cur().nUnitMax = 30;
    EXPECT_EQ(accept(42), 1);  // 2 of 3, 19 strength
    Fill(t.own, {{53, 1, 11}});
    EXPECT_EQ(accept(42), 0);  // 20 strength
    Cur().nUnitMax = 64;
    // 59: k below 5 and twice k within the 55-58 count.
    s.need = -1;
    t = {};
    Fill(t.enemySide, {{57, 2, 20}});
    Fill(t.own, {{59, 2, 20}});
    EXPECT_EQ(accept(59), 1);  // none of 55-58: k below 3
    Fill(t.own, {{59, 3, 30}});
    EXPECT_EQ(accept(59), 0);
    Fill(t.own, {{55, 5, 50}});
    EXPECT_EQ(accept(59), 0);  // 2 x 3 above 5
    Fill(t.own, {{55, 6, 60}});
    EXPECT_EQ(accept(59), 1);
}

TEST_F(CpuProductionTest, AnsweringPowerByClassAndDomain)
{
    // One unit of strength 7 a row: its part of the strength, and a count
    // of 1, for each enemy domain its class answers.
    constexpr uint32_t kOnePoint = 1u << 16;
    auto part = [](uint32_t strength) { return strength << 16 | 1u; };
    struct Row {
        const char* name;
        int type, cls;  // cls -1: the type's own
        std::array<uint32_t, 5> power;
    } rows[] = {
        {"infantry, class 0", kFixtureInfantry, -1, {kOnePoint, 0, part(7), 0, 0}},
        {"a tank, class 4", kFixtureTank, -1, {0, part(7), part(4), 0, 0}},
        {"a fighter, class 33", kFixtureFighter, -1, {part(7), 0, part(4), 0, 0}},
        {"an anti-air gun, class 18", kRated, 18, {part(5), part(4), part(4), 0, 0}},
        {"a cruiser, class 57", kFixtureDestroyer, -1, {part(2), part(2), part(2), part(7), 0}},
        {"a submarine, class 59", kFixtureSubmarine, -1, {0, 0, 0, part(4), part(7)}},
        {"a truck answers nothing", kTruck, -1, {0, 0, 0, 0, 0}},
        {"type 0 is no type, whatever its record holds", 0, -1, {0, 0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lib.Arms(kRated).nClass = row.cls >= 0 ? row.cls : 4;
        lib.Publish();
        for (UNITSTRUCT& u : Cur().Unit) u = UNITSTRUCT{};
        UNITSTRUCT& u = Unit(1, 0, MakeHex(70, 70), row.type);
        u.nStrength = 7;
        u.nFuel = 10;
        u.nAmmo[0] = 5;
        EXPECT_EQ(TallyAnsweringPower(Cur(), 0), row.power);
        // Without fuel, or without a loaded weapon, it answers nothing.
        u.nFuel = 0;
        EXPECT_EQ(TallyAnsweringPower(Cur(), 0), (std::array<uint32_t, 5>{}));
        u.nFuel = 10;
        u.nAmmo[0] = 0;
        EXPECT_EQ(TallyAnsweringPower(Cur(), 0), (std::array<uint32_t, 5>{}));
    }
    // A radius counts the units within it of the capital only.
    for (UNITSTRUCT& u : Cur().Unit) u = UNITSTRUCT{};
    for (const int d : {5, 6}) {
        UNITSTRUCT& u = Unit(1, d, MakeHex(60, 60 + d), kFixtureTank);
        u.nFuel = 10;
        u.nAmmo[0] = 5;
    }
    EXPECT_EQ(TallyAnsweringPower(Cur(), 5)[1], part(10));
    EXPECT_EQ(TallyAnsweringPower(Cur(), 0)[1], 20u << 16 | 2u);
}

// --- the rating ----------------------------------------------------------------------------

TEST_F(CpuProductionTest, RatingOfASyntheticType)
{
    auto gun = [](int attack0, int attack1, int pieces, std::array<int, 4> range, int group, uint32_t flags,
                  int r0, int r1) {
        WEAPONSTRUCT w{};
        w.nWeaponNo = 9;
        w.nAttack[0] = attack0;
        w.nAttack[1] = attack1;
        w.nPieces = pieces;
        for (int i = 0; i < 4; ++i) w.nRange[i] = range[static_cast<size_t>(i)];
        w.byGroup = static_cast<uint8_t>(group);
        w.dwWeaponFlag = flags;
        w.nInitiative[0] = r0;
        w.nInitiative[2] = r1;
        return w;
    };
    // Slot 0: a short gun of group 1 (surface 4 x 2, air 2 x 2).
    lib.Weapon(kRated, 0) = gun(2, 4, 2, {1, 1, 1, 1}, 1, 0, 10, 10);
    // Slot 1: the same group, long range, flag bit 0 (x 3 / 2 for need 1).
    lib.Weapon(kRated, 1) = gun(3, 6, 1, {1, 3, 1, 3}, 1, 1, 20, 20);
    // Slot 2: a weak initiative scales by (r + 15) / 25: 10 x 20 / 25 = 8.
    lib.Weapon(kRated, 2) = gun(0, 10, 1, {0, 0, 1, 1}, 2, 0, 0, 5);
    // Slot 3: the excluded category of need 1 (0xD00) in the long total only for need 0.
    lib.Weapon(kRated, 3) = gun(5, 50, 1, {1, 2, 1, 2}, 3, 0xD00, 10, 10);
    lib.Publish();
    // Need 0 (base 6): A group 1 = 4 + 3 = 7, group 3 = 5 -> 7 + 6 = 13;
    //                   B group 1 = 3, group 3 = 5 -> 5 + 6 = 11.
    EXPECT_EQ(RateTypeForNeed(kRated, 0), (11u << 16) | 13u);
    // Need 1 (base 15): A group 1 = 8 + 9 = 17, group 2 = 8 -> 32;
    //                   B group 1 = 9 -> 24; slot 3 excluded from both.
    EXPECT_EQ(RateTypeForNeed(kRated, 1), (24u << 16) | 32u);
    // The old test of flags & 0x700 could never exclude: the category counts.
    lib.Weapon(kRated, 3).dwWeaponFlag = 0x500;
    lib.Publish();
    EXPECT_EQ(RateTypeForNeed(kRated, 1) & 0xFFFF, 50u + 15u);
    // A weapon of value 0 is skipped; with no weapon the rating is 0 (no base).
    for (int s = 0; s < kWeaponSlots; ++s) lib.Weapon(kRated, s) = {};
    lib.Publish();
    EXPECT_EQ(RateTypeForNeed(kRated, 0), 0u);
    // A very weak initiative keeps at least 1.
    lib.Weapon(kRated, 0) = gun(1, 1, 1, {1, 1, 1, 1}, 0, 0, -20, -20);
    lib.Publish();
    EXPECT_EQ(RateTypeForNeed(kRated, 0), 1u + 6u);
}

TEST_F(CpuProductionTest, RankingByListAndByRating)
{
    const int32_t types[] = {kFixtureTank, kFixtureInfantry, kFixtureFighter, kFixtureDestroyer};
    std::array<int32_t, 8> out{};
    // Need 2 by day: 2 15 16 17 ... 0 ... 4 ...: infantry (class 0) before tank (class 4).
    int n = RankTypesForNeed(2, types, out, false, false);
    ASSERT_GE(n, 2);
    EXPECT_EQ(out[0], kFixtureInfantry);
    EXPECT_EQ(out[1], kFixtureTank);
    // Need 4 lists none of them.
    EXPECT_EQ(RankTypesForNeed(4, types, out, false, false), 0);
    // Rate mode ranks by the larger half.
    n = RankTypesForNeed(1, types, out, true, false);
    ASSERT_GT(n, 0);
    for (int i = 1; i < n; ++i) {
        const uint32_t a = RateTypeForNeed(out[static_cast<size_t>(i - 1)], 1);
        const uint32_t b = RateTypeForNeed(out[static_cast<size_t>(i)], 1);
        EXPECT_GE(std::max(a & 0xFFFF, a >> 16), std::max(b & 0xFFFF, b >> 16));
    }
    // At night a type that fights at night ranks 63 higher on the night
    // list, and by rating the others count half, as class 30 always does.
    // By rating for need 1 the tank has 6, infantry and the garrison 4.
    struct Row {
        const char* name;
        int need;
        bool rateMode, night;
        int nightFighter, other, first;
    } rows[] = {
        {"the list by day", 2, false, false, kFixtureTank, kFixtureInfantry, kFixtureInfantry},
        {"the list at night", 2, false, true, kFixtureTank, kFixtureInfantry, kFixtureTank},
        {"the rating by day", 1, true, false, kFixtureInfantry, kFixtureTank, kFixtureTank},
        {"the rating at night", 1, true, true, kFixtureInfantry, kFixtureTank, kFixtureInfantry},
        {"the rating at night, class 30", 1, true, true, kGarrison, kFixtureTank, kFixtureTank},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int type : {row.nightFighter, row.other}) lib.Arms(type).dwArmsFlag &= ~(1u << 8);
        lib.Arms(row.nightFighter).dwArmsFlag |= 1u << 8;
        lib.Publish();
        const int32_t pair[] = {row.nightFighter, row.other};
        ASSERT_EQ(RankTypesForNeed(row.need, pair, out, row.rateMode, row.night), 2);
        EXPECT_EQ(out[0], row.first);
    }
    // The tables are sized against their counts.
    EXPECT_EQ(ProductionPreference(2, false).size(), 45u);
    EXPECT_EQ(ProductionPreference(2, true).size(), 45u);
    EXPECT_EQ(ProductionPreference(0, true)[14], 47);
    EXPECT_EQ(ProductionDroppedClasses().size(), 14u);
}

// --- prices ------------------------------------------------------------------------------------

TEST_F(CpuProductionTest, WorkSitesAtLeastOneAndAtMostAShare)
{
    // Airfields offer no work: at least 1.
    std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell), static_cast<MAPCELL>(kFixtureAirfield));
    EXPECT_EQ(CountWorkSitesForType(*doc, state, kEngineer, Cur()), 1);
    // Own named cities below durability 250 within reach; one at 250 and
    // one of another country do not count.
    std::array<HEXINDEX, 20> ring{};
    GetHexesInRange(kCapital, 2, ring);
    for (int i = 1; i <= 12; ++i)
        doc->m_dwHexCell[ring[i]] = WithDurability(WithOwner(WithTerrain(kCellCityName, kFixtureCity), 1), 100);
    doc->m_dwHexCell[ring[13]] = WithDurability(WithOwner(WithTerrain(kCellCityName, kFixtureCity), 1), 250);
    doc->m_dwHexCell[ring[14]] = WithDurability(WithOwner(WithTerrain(kCellCityName, kFixtureCity), 0), 100);
    EXPECT_EQ(CountWorkSitesForType(*doc, state, kEngineer, Cur()), 5);  // 64 / 16 + 1
    Cur().nUnitMax = 128;
    EXPECT_EQ(CountWorkSitesForType(*doc, state, kEngineer, Cur()), 6);  // 12 / 2
    for (int i : {15, 16})
        doc->m_dwHexCell[ring[i]] = WithDurability(WithOwner(WithTerrain(kCellCityName, kFixtureCity), 1), 249);
    EXPECT_EQ(CountWorkSitesForType(*doc, state, kEngineer, Cur()), 7);  // 14 / 2
}

// --- the planner ------------------------------------------------------------------------------

// Orders carried out on the document: placements and disposals; every move
// is refused.
class DocExecutor : public OrderExecutor {
public:
    void SetDocument(CZRKGameDoc& doc) { m_doc = &doc; }
    int ExecuteCpuAction(int action, UNITSTRUCT& unit, int argument) override
    {
        ++calls[action];
        if (action == kCpuActPlaceProduction) {
            const OrderResult r = ProduceUnitAtHex(*m_doc, static_cast<HEXINDEX>(argument & 0xFFFF), argument >> 16);
            return r.Done() && r.value >= 0 ? 0 : -1;
        }
        if (action == kCpuActDispose) {
            COUNTRYSTRUCT& c = m_doc->m_GameData.Country[RefCountry(unit.refSelf)];
            if (IsMapHex(unit.nHex)) m_doc->m_dwHexUnit[unit.nHex] = kNoUnit;
            RemoveCountryUnit(c, unit);
            return 1;
        }
        return -1;
    }
    int CpuMoveUnitToward(UNITSTRUCT&, HEXINDEX, const CpuMoveFlags&) override { return -1; }
    std::map<int, int> calls;

private:
    CZRKGameDoc* m_doc = nullptr;
};

class CpuPlannerTest : public CpuProductionTest {
protected:
    void SetUp() override
    {
        CpuProductionTest::SetUp();
        executor.SetDocument(*doc);
        doc->SetOrderExecutor(&executor);
        doc->m_dwHexCell[kCapital] = WithOwner(WithTerrain(0, kFixtureCity), 1);
        GetHexesInRange(kCapital, 1, ring);
        for (int i = 1; i < 7; ++i) doc->m_dwHexCell[ring[i]] = WithOwner(WithTerrain(0, kFixturePlain), 1);
        candidates.assign(ring.begin() + 1, ring.begin() + 7);
        candidates.push_back(kNoHex);
        Produces(0, kFixtureInfantry);
        Produces(4, kFixtureTank);
    }
    void TearDown() override
    {
        doc->SetOrderExecutor(nullptr);
        CpuProductionTest::TearDown();
    }
    int32_t Plan(int index = 2, bool first = false)
    {
        std::vector<int32_t> types;
        for (const auto& list : Cur().dwClassList) {
            const int type = static_cast<int32_t>(list[0]);
            if (type > 0 && IsGroundArmsClass(type)) types.push_back(type);
        }
        types.push_back(-1);
        return CpuPlanProductionChoice(*doc, state, index, candidates, types, first);
    }
    static int TypeOf(int32_t choice) { return choice > 0 ? choice >> 16 : 0; }
    bool IsCandidate(int32_t choice) const
    {
        return std::find(candidates.begin(), candidates.end(), static_cast<HEXINDEX>(choice & 0xFFFF)) !=
               candidates.end();
    }
    // Own units standing round (70, 70), away from the capital.
    void Own(int n, int type = kFixtureInfantry, uint32_t supplyFlag = 0)
    {
        for (int i = 0; i < n; ++i) {
            UNITSTRUCT& u = Unit(1, 20 + i, MakeHex(70, 62 + 2 * i), type);
            u.nFuel = 10;
            u.nAmmo[0] = 5;
            u.dwSupplyFlag = supplyFlag;
        }
        Cur().nUnit = n;
    }

    DocExecutor executor;
    std::array<HEXINDEX, 8> ring{};
    std::vector<HEXINDEX> candidates;
};

TEST_F(CpuPlannerTest, ShortOfGarrisonStrengthTakesTheGarrisonType)
{
    Produces(30, kGarrison);
    doc->m_dwCpuFlags = kCpuFlagShortOfGarrison;
    const int32_t choice = Plan(0);
    EXPECT_EQ(TypeOf(choice), kGarrison);
    EXPECT_TRUE(IsCandidate(choice));
    // Without bit 27 and without an allowance the needs decide: infantry
    // ranks first against ground units (need 2).
    doc->m_dwCpuFlags = 0;
    EXPECT_EQ(TypeOf(Plan(0)), kFixtureInfantry);
    // With an allowance the garrison grows to it, while it stays below half
    // the strength of the other units.
    doc->m_nCpuCaptureScore[1] = 60;
    EXPECT_EQ(TypeOf(Plan(0)), kFixtureInfantry);
    Unit(1, 10, MakeHex(72, 72)).nStrength = 61;
    EXPECT_EQ(TypeOf(Plan(0)), kGarrison);
    Own(3, kGarrison);
    EXPECT_EQ(TypeOf(Plan(0)), kFixtureInfantry);  // 30 strength reaches half of 60
}

TEST_F(CpuPlannerTest, TheGarrisonGoesToTheCandidateNearestACityToTake)
{
    // An enemy city 3 hexes from the capital, 2 from one candidate only,
    // which is not the first.
    HEXINDEX city = kNoHex, nearest = kNoHex;
    std::array<HEXINDEX, 40> around{};
    const int n = GetHexesInRange(kCapital, 3, around);
    for (int i = 0; i < n && city == kNoHex; ++i) {
        if (GetHexDistance(around[i], kCapital) != 3) continue;
        int near = 0;
        for (int k = 1; k < 7; ++k)
            if (GetHexDistance(around[i], ring[k]) == 2) ++near, nearest = ring[k];
        if (near == 1 && nearest != ring[1]) city = around[i];
    }
    ASSERT_TRUE(IsMapHex(city));
    doc->m_dwHexCell[city] = WithOwner(WithTerrain(0, kFixtureCity), 0);
    Produces(30, kGarrison);
    doc->m_dwCpuFlags = kCpuFlagShortOfGarrison;
    const int32_t choice = Plan(0);
    EXPECT_EQ(TypeOf(choice), kGarrison);
    EXPECT_EQ(static_cast<HEXINDEX>(choice & 0xFFFF), nearest);
    // The other types go to the production hex, the first candidate.
    doc->m_dwCpuFlags = 0;
    EXPECT_EQ(static_cast<HEXINDEX>(Plan(0) & 0xFFFF), ring[1]);
}

TEST_F(CpuPlannerTest, OnlyTheTypesBeforeTheEndMarkAreOfTheKind)
{
    // Infantry ranks before the tank against ground units, but stands past
    // the end of the kind's list.
    const int32_t types[] = {kFixtureTank, -1, kFixtureInfantry, -1, -1};
    const int32_t choice = CpuPlanProductionChoice(*doc, state, 2, candidates, std::span(types, 4), false);
    EXPECT_EQ(TypeOf(choice), kFixtureTank);
}

TEST_F(CpuPlannerTest, TheMapsFirstHexIsACandidateLikeAnyOther)
{
    candidates = {0, kNoHex};
    const int32_t choice = Plan(2);
    EXPECT_EQ(TypeOf(choice), kFixtureInfantry);
    EXPECT_EQ(choice & 0xFFFF, 0);
}

TEST_F(CpuPlannerTest, WithNoEnemyInSightOnlyTheGroundNeedIsWeighed)
{
    // Against ground units (need 2) class 1 ranks before class 0; against
    // aircraft (need 0) the infantry, whose rifles reach them, comes first.
    Produces(1, kRifles);
    EXPECT_EQ(TypeOf(Plan(2)), kRifles);
}

TEST_F(CpuPlannerTest, TransportForUnitsThatShouldMakeWayWhileTheEnemyIsFar)
{
    // Three infantry units (carry class 1) and a truck for two of them; the
    // naval category without an objective marks every unit to make way.
    // Type 0 is no type, whatever its record holds.
    lib.Arms(0).nCarry[1] = 2;
    lib.Publish();
    Produces(28, kTruck);
    Own(3);
    struct Row {
        const char* name;
        int enemyFromCapital;  // 1 more than from the nearest candidate
        bool objective;
        bool truck;
    } rows[] = {
        {"the enemy 8 hexes from the production hex", 9, false, true},
        {"... 7 hexes from it", 8, false, false},
        {"an objective: the naval category's needs alone", 9, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc->m_dwHexUnit[MakeHex(60, 60 + 8)] = doc->m_dwHexUnit[MakeHex(60, 60 + 9)] = kNoUnit;
        Unit(0, 0, MakeHex(60, 60 + row.enemyFromCapital));
        Cur().dwCpuTarget = row.objective ? static_cast<uint32_t>(MakeHex(20, 60)) : 0xFFFFFFFFu;
        const int32_t choice = Plan(3);
        EXPECT_EQ(GetHexDistance(static_cast<HEXINDEX>(choice & 0xFFFF), MakeHex(60, 60 + row.enemyFromCapital)),
                  row.enemyFromCapital - 1);
        EXPECT_EQ(TypeOf(choice) == kTruck, row.truck) << TypeOf(choice);
    }
    // Room the library gives as negative for a kind with no marked unit (a
    // damaged entry) takes nothing from the room for the marked ones.
    lib.Arms(kTruck).nCarry[0] = -5;
    lib.Publish();
    doc->m_dwHexUnit[MakeHex(60, 60 + 8)] = doc->m_dwHexUnit[MakeHex(60, 60 + 9)] = kNoUnit;
    Unit(0, 0, MakeHex(60, 69));
    Cur().dwCpuTarget = 0xFFFFFFFFu;
    EXPECT_EQ(TypeOf(Plan(3)), kTruck);
}

TEST_F(CpuPlannerTest, TheTypeAStepWantsMayBeTheLibrarysFirstType)
{
    struct Row {
        const char* name;
        int cls;
        uint32_t supplyFlag;  // of the four tanks
        uint32_t cpuFlags;
    } rows[] = {
        {"supply for the units in need", 26, 0x20000u, 0},
        {"the garrison while short of its strength", 30, 0, kCpuFlagShortOfGarrison},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        lib.Arms(kFixtureInfantry).nClass = row.cls;
        lib.Publish();
        Produces(row.cls, kFixtureInfantry);
        Own(4, kFixtureTank, row.supplyFlag);
        doc->m_dwCpuFlags = row.cpuFlags;
        EXPECT_EQ(TypeOf(Plan()), kFixtureInfantry);
    }
}

TEST_F(CpuPlannerTest, SupplyUnitsForUnitsInNeed)
{
    Produces(26, kSupplyTruck);
    Own(4, kFixtureInfantry, 0x20000u);
    EXPECT_EQ(TypeOf(Plan()), kSupplyTruck);
    // One was produced this turn already: held back, the needs choose.
    doc->m_CpuWork.nClassList[26] = 1;
    EXPECT_EQ(TypeOf(Plan()), kFixtureInfantry);
    doc->m_CpuWork.nClassList[26] = 0;
    // Half of those in need are served.
    Unit(1, 30, MakeHex(72, 60), kSupplyTruck);
    Unit(1, 31, MakeHex(72, 62), kSupplyTruck);
    EXPECT_EQ(TypeOf(Plan()), kFixtureInfantry);
}

// Trucks while they are few: under a twelfth of the unit limit and under
// half the ground units on the map that need fuel or ammunition, and only
// while the special classes stay outweighed. A defensive turn makes them
// too while nothing threatens the capital.
TEST_F(CpuPlannerTest, SupplyTrucksWhileTheyAreFew)
{
    enum Elsewhere { kNone, kCarried, kInTheAir, kAtSea };
    struct Row {
        const char* name;
        int needing;
        int trucks;
        int unitMax;
        Elsewhere elsewhere;  // three more units in need, but not on land
        bool transport;       // two class-28 units
        bool defensive;
        bool truck;
    } rows[] = {
        {"one in need", 1, 0, 64, kNone, false, false, true},
        {"four trucks under a twelfth of 60", 20, 4, 60, kNone, false, false, true},
        {"five trucks reach a twelfth of 60", 20, 5, 60, kNone, false, false, false},
        {"five trucks reach a twelfth of 66", 20, 5, 66, kNone, false, false, false},
        {"two trucks serve four", 4, 2, 64, kNone, false, false, false},
        {"two trucks, five in need", 5, 2, 64, kNone, false, false, true},
        {"in need inside a carrier", 0, 0, 64, kCarried, false, false, false},
        {"in need in the air", 0, 0, 64, kInTheAir, false, false, false},
        {"in need at sea", 0, 0, 64, kAtSea, false, false, false},
        {"the special classes outweigh the rest", 3, 0, 64, kNone, true, false, false},
        {"a defensive turn", 3, 0, 64, kNone, false, true, true},
    };
    Produces(26, kSupplyTruck);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (UNITSTRUCT& u : Cur().Unit) u = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        // Units in need elsewhere stand beside three fit ones, so that the
        // class is still accepted.
        Own(row.elsewhere == kNone ? row.needing : 3, kFixtureInfantry,
            row.elsewhere == kNone ? kSupplyNeedsStock : 0u);
        for (int i = 0; i < row.trucks; ++i) Unit(1, i, MakeHex(74, 60 + 2 * i), kSupplyTruck).nStrength = 1;
        for (int i = 0; row.transport && i < 2; ++i) Unit(1, 10 + i, MakeHex(76, 60 + 2 * i), kTruck);
        const int elsewhereType = row.elsewhere == kInTheAir ? kFixtureFighter
                                  : row.elsewhere == kAtSea  ? kFixtureDestroyer
                                                             : kFixtureInfantry;
        for (int i = 0; row.elsewhere != kNone && i < 3; ++i) {
            UNITSTRUCT& u = Unit(1, 50 + i, MakeHex(78, 60 + 2 * i), elsewhereType);
            u.dwSupplyFlag = kSupplyNeedsStock;
            if (row.elsewhere == kCarried) u.dwFlag |= kUnitCarried;
        }
        Cur().nUnitMax = row.unitMax;
        doc->m_dwCpuFlags = row.defensive ? kCpuFlagDefensive : 0;
        EXPECT_EQ(TypeOf(Plan()) == kSupplyTruck, row.truck) << TypeOf(Plan());
    }
}

TEST_F(CpuPlannerTest, EngineersForTheWorkSites)
{
    Produces(27, kEngineer);
    Own(4);
    // The first free candidate the own-terrain test passes: an own city
    // below durability 250.
    doc->m_dwHexCell[ring[5]] = WithDurability(WithOwner(WithTerrain(0, kFixtureCity), 1), 250);
    doc->m_dwHexCell[ring[3]] = WithDurability(WithOwner(WithTerrain(0, kFixtureCity), 1), 100);
    const int32_t choice = Plan();
    EXPECT_EQ(TypeOf(choice), kEngineer);
    EXPECT_EQ(choice & 0xFFFF, ring[3]);
    // Class 27 was produced this turn: not again.
    doc->m_CpuWork.nClassList[27] = 1;
    EXPECT_NE(TypeOf(Plan()), kEngineer);
    doc->m_CpuWork.nClassList[27] = 0;
    // As many engineers as the sites allow (a plain map: the cap, 64 / 16 + 1).
    for (int i = 0; i < 5; ++i) Unit(1, 40 + i, MakeHex(74, 60 + 2 * i), kEngineer);
    EXPECT_NE(TypeOf(Plan()), kEngineer);
}

TEST_F(CpuPlannerTest, ThreatenedPlanTakesTheToughestTypeThreeTimesInFour)
{
    Produces(0, kTough);
    // An enemy of 10 strength next to the candidate nearest to it.
    const HEXINDEX enemyHex = MakeHex(60, 62);
    Unit(0, 0, enemyHex).nStrength = 10;
    int drawn = 0, toughest = 0;
    for (uint32_t seed = 1; seed <= 16; ++seed) {
        GameRandom probe(seed);
        const bool pressed = (probe.Rand() & 3) != 0;
        doc->Random().Seed(seed);
        const int32_t choice = Plan(2);
        ASSERT_TRUE(IsCandidate(choice));
        EXPECT_EQ(GetHexDistance(static_cast<HEXINDEX>(choice & 0xFFFF), enemyHex), 1);
        EXPECT_EQ(TypeOf(choice), pressed ? static_cast<int>(kTough) : static_cast<int>(kFixtureTank))
            << seed;
        EXPECT_EQ(doc->Random().Draws(), 1u);
        ++drawn;
        toughest += pressed ? 1 : 0;
    }
    EXPECT_GT(toughest, 0);
    EXPECT_LT(toughest, drawn);
    // The toughest wherever it ranks: a type of class 10 ranks after it.
    lib.Arms(kRifles).nClass = 10;
    lib.Publish();
    Produces(10, kRifles);
    for (uint32_t seed = 1; seed <= 4; ++seed) {
        GameRandom probe(seed);
        if ((probe.Rand() & 3) == 0) continue;
        doc->Random().Seed(seed);
        EXPECT_EQ(TypeOf(Plan(2)), kTough) << seed;
    }
    // Category index 1 and 3 draw nothing.
    doc->Random().Seed(1);
    (void)Plan(3);
    EXPECT_EQ(doc->Random().Draws(), 0u);
}

// Pressed means threatened, for the ground lists (index 0 or 2), with an
// enemy strength of 10 or more next to the production hex: only then is the
// toughest type drawn for.
TEST_F(CpuPlannerTest, OnlyAPressedGroundPlanDrawsForTheToughestType)
{
    Produces(0, kTough);
    struct Row {
        int index;
        int strength;
        bool draws;
    } rows[] = {{0, 10, true}, {1, 10, false}, {2, 9, false}, {2, 10, true}, {2, 11, true}, {3, 10, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "index " << row.index << ", strength " << row.strength);
        Unit(0, 0, MakeHex(60, 62)).nStrength = row.strength;
        doc->Random().Seed(1);
        (void)Plan(row.index);
        EXPECT_EQ(doc->Random().Draws(), row.draws ? 1u : 0u);
    }
}

// A need no affordable type answers is passed over, and the toughest is
// drawn for at the next: an enemy submarine near the capital (need 4, which
// only naval types answer) ranks first while the own infantry there answers
// the enemy tank (need 2).
TEST_F(CpuPlannerTest, APressedPlanPassesOverANeedNoTypeAnswers)
{
    Produces(0, kTough);
    Unit(0, 0, MakeHex(60, 62), kFixtureTank).nStrength = 10;
    Unit(0, 1, MakeHex(60, 57), kFixtureSubmarine);
    for (int i = 0; i < 3; ++i) {
        UNITSTRUCT& u = Unit(1, 20 + i, MakeHex(59 + i, 58));
        u.nFuel = 10;
        u.nAmmo[0] = 5;
    }
    Cur().nUnit = 3;
    uint32_t seed = 1;
    for (GameRandom probe(seed); (probe.Rand() & 3) == 0; probe.Seed(++seed)) {
    }
    doc->Random().Seed(seed);
    EXPECT_EQ(TypeOf(Plan(2)), kTough);
    EXPECT_EQ(doc->Random().Draws(), 1u);
}

// Among types equally tough the first ranked is taken; the first ranked
// class produced once this turn already gives way in a normal turn; and
// type 0 is no type, whatever its record holds.
TEST_F(CpuPlannerTest, TiesGoToTheFirstRankedAndTypeZeroIsNoType)
{
    lib.Arms(0).nClass = kClassMainTank;
    lib.Arms(0).nDefenceSurface = 999;
    lib.Publish();
    EXPECT_EQ(TypeOf(Plan(2)), kFixtureInfantry);
    doc->m_CpuWork.nClassList[0] = 1;
    EXPECT_EQ(TypeOf(Plan(2)), kFixtureTank);
    doc->m_CpuWork.nClassList[0] = 0;
    // Pressed by an enemy infantry unit: against it the tank ranks before
    // the type of class 0, and is as tough.
    Produces(0, kTough);
    lib.Arms(kFixtureTank).nDefenceSurface = lib.Arms(kTough).nDefenceSurface;
    lib.Publish();
    Unit(0, 0, MakeHex(60, 62)).nStrength = 10;
    uint32_t seed = 1;
    for (GameRandom probe(seed); (probe.Rand() & 3) == 0; probe.Seed(++seed)) {
    }
    doc->Random().Seed(seed);
    EXPECT_EQ(TypeOf(Plan(2)), kFixtureTank);
}

TEST_F(CpuPlannerTest, ThreatenedDefensivePlanDropsTheSpecialClasses)
{
    Produces(30, kGarrison);
    Produces(26, kSupplyTruck);
    Produces(27, kEngineer);
    Unit(0, 0, MakeHex(60, 64)).nStrength = 3;
    doc->m_dwCpuFlags = kCpuFlagDefensive | kCpuFlagShortOfGarrison;
    doc->m_nCpuCaptureScore[1] = 60;
    const int t = TypeOf(Plan(0));
    EXPECT_NE(t, kGarrison);
    EXPECT_NE(t, kSupplyTruck);
    EXPECT_NE(t, kEngineer);
    EXPECT_GT(t, 0);
    // The same plan in a normal turn keeps bit 27.
    doc->m_dwCpuFlags = kCpuFlagShortOfGarrison;
    EXPECT_EQ(TypeOf(Plan(0)), kGarrison);
}

TEST_F(CpuPlannerTest, FirstCallProducesOnlyForNavalNeeds)
{
    EXPECT_EQ(Plan(3, true), 0);
    EXPECT_GT(Plan(3, false), 0);
    // An enemy ship far off, no threat to the capital: before anything has
    // been produced its domain counts over the whole map, and comes first.
    Unit(0, 0, MakeHex(60, 80), kFixtureDestroyer);
    EXPECT_GT(Plan(3, true), 0);
}

// Without a candidate on the map no hex qualifies, whatever the list.
TEST_F(CpuPlannerTest, NoCandidateOnTheMapNoHexQualifies)
{
    Cur().dwCpuTarget = static_cast<uint32_t>(MakeHex(20, 60));  // cities allowed
    for (const std::vector<HEXINDEX>& list :
         {std::vector<HEXINDEX>{kNoHex}, std::vector<HEXINDEX>{kHexCount, kNoHex}}) {
        candidates = list;
        for (int index = 0; index < 4; ++index) EXPECT_EQ(Plan(index), -1) << index << " " << list.size();
    }
}

TEST_F(CpuPlannerTest, WithoutAnObjectiveAPlainHexMustBeOffered)
{
    for (int i = 1; i < 7; ++i) doc->m_dwHexCell[ring[i]] = WithOwner(WithTerrain(0, kFixtureCity), 1);
    EXPECT_EQ(Plan(2), -1);
    EXPECT_GT(Plan(1), 0);  // air hexes are not asked
    doc->m_dwHexCell[ring[4]] = WithOwner(WithTerrain(0, kFixturePlain), 1);
    const int32_t choice = Plan(2);
    EXPECT_EQ(static_cast<HEXINDEX>(choice & 0xFFFF), ring[4]);
    // An objective lifts the rule.
    for (int i = 1; i < 7; ++i) doc->m_dwHexCell[ring[i]] = WithOwner(WithTerrain(0, kFixtureCity), 1);
    Cur().dwCpuTarget = static_cast<uint32_t>(MakeHex(20, 60));
    EXPECT_GT(Plan(2), 0);
    EXPECT_EQ(Plan(2, false) >> 16, kFixtureInfantry);
}

// An enemy of any kind less than 6 hexes from the capital threatens the
// plan, and a threatened plan makes no supply trucks.
TEST_F(CpuPlannerTest, AnEnemyWithinFiveHexesOfTheCapitalHoldsTheSupplyTrucksBack)
{
    Produces(26, kSupplyTruck);
    Own(4, kFixtureInfantry, kSupplyNeedsStock);
    for (const auto& [distance, truck] : {std::pair{5, false}, std::pair{6, true}}) {
        SCOPED_TRACE(distance);
        Unit(0, 0, MakeHex(60, 60 + distance));
        EXPECT_EQ(TypeOf(Plan()) == kSupplyTruck, truck);
        doc->m_dwHexUnit[MakeHex(60, 60 + distance)] = kNoUnit;
    }
}

// A threatened plan weighs only the forces within 5 hexes of the capital
// until the turn's first unit is placed; then the whole map again. A ship
// far off comes first among the needs only when the whole map counts, and
// only a need at sea produces on the turn's first call. (The threat has no
// strength, so the needs on land rank last.)
TEST_F(CpuPlannerTest, TheThreatRadiusHoldsUntilTheTurnsFirstUnit)
{
    Unit(0, 0, MakeHex(60, 64)).nStrength = 0;
    Unit(0, 1, MakeHex(60, 90), kFixtureDestroyer);
    for (const auto& [produced, seaCounts] : {std::pair{0, false}, std::pair{1, true}}) {
        SCOPED_TRACE(produced);
        doc->m_nCpuCounter[kCpuProducedThisTurn] = produced;
        EXPECT_EQ(Plan(2, true) != 0, seaCounts);
    }
}

// The production hex is the candidate nearest the enemy, except that the
// capital as first candidate keeps the country's last unit slot.
TEST_F(CpuPlannerTest, TheCapitalAsFirstCandidateTakesTheLastSlot)
{
    candidates.insert(candidates.begin(), kCapital);
    const HEXINDEX enemyHex = MakeHex(60, 70);
    Unit(0, 0, enemyHex);
    Own(2);
    for (const auto& [unitMax, atCapital] : {std::pair{3, true}, std::pair{4, false}}) {
        SCOPED_TRACE(unitMax);
        Cur().nUnitMax = unitMax;
        Cur().dwCpuTarget = static_cast<uint32_t>(MakeHex(20, 60));  // cities allowed
        const HEXINDEX hex = static_cast<HEXINDEX>(Plan(2) & 0xFFFF);
        if (atCapital) {
            EXPECT_EQ(hex, kCapital);
        } else {
            EXPECT_EQ(GetHexDistance(hex, enemyHex), GetHexDistance(kCapital, enemyHex) - 1);
        }
    }
}

// Candidates equally near the enemy: the first of them in the list.
TEST_F(CpuPlannerTest, TheFirstOfTheCandidatesNearestTheEnemy)
{
    const HEXINDEX enemyHex = MakeHex(70, 60);
    Unit(0, 0, enemyHex);
    std::vector<HEXINDEX> nearest;
    int best = INT_MAX;
    for (int i = 1; i < 7; ++i) best = std::min(best, GetHexDistance(ring[i], enemyHex));
    for (int i = 1; i < 7; ++i)
        if (GetHexDistance(ring[i], enemyHex) == best) nearest.push_back(ring[i]);
    ASSERT_EQ(nearest.size(), 2u);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(static_cast<HEXINDEX>(Plan(2) & 0xFFFF), pass == 0 ? nearest[0] : nearest[1]);
        std::reverse(candidates.begin(), candidates.end() - 1);
    }
}

// In a normal turn a towed gun waits while the class it stands in for has a
// current type: class 22 for class 2, class 23 for class 15 or 16. An empty
// list (-1), type 0 and an entry only on the development list (bit 31) are
// no current type; a defensive turn takes the towed gun whatever the lists
// hold.
TEST_F(CpuPlannerTest, TowedGunsWaitWhileTheClassTheyStandInForHasACurrentType)
{
    constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    constexpr uint32_t kDevListed = 0x80000000u | kFixtureTank;
    struct Row {
        int towedClass;
        int partnerClass;
        uint32_t partner;
        bool defensive;
        bool towed;
    } rows[] = {
        {22, 2, kEmpty, false, true},      {22, 2, kFixtureTank, false, false},
        {22, 2, kDevListed, false, true},  {22, 2, kFixtureTank, true, true},
        {22, 2, 0, false, true},           {22, 2, kFixtureInfantry, false, false},
        {23, 15, kEmpty, false, true},     {23, 15, kFixtureTank, false, false},
        {23, 16, kFixtureTank, false, false}, {23, 16, kDevListed, false, true},
        {23, 15, kFixtureTank, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.towedClass << " beside class " << row.partnerClass << " = "
                                        << std::hex << row.partner << (row.defensive ? ", defensive" : ""));
        std::memset(Cur().dwClassList, 0xFF, sizeof Cur().dwClassList);
        lib.Arms(kRifles).nClass = row.towedClass;
        lib.Publish();
        Produces(row.towedClass, kRifles);
        Cur().dwClassList[row.partnerClass][0] = row.partner;
        doc->m_dwCpuFlags = row.defensive ? kCpuFlagDefensive : 0;
        // Only the towed gun is of the kind: the partner is never affordable.
        const int32_t kind[] = {kRifles, -1};
        const int32_t choice = CpuPlanProductionChoice(*doc, state, 2, candidates, kind, false);
        EXPECT_EQ(TypeOf(choice) == kRifles, row.towed) << TypeOf(choice);
    }
}

// A harder level forbids classes by their traits: level bit 2 trait bit 6
// (the engineers), bit 3 trait bit 7 (the towed guns), bit 4 trait bit 8
// (the tanks of classes 2 to 9 and 11), bit 5 trait bit 9 (fighters and
// bombers). Level bit 6 keeps capital ships from the first deployment only:
// they are still produced.
TEST_F(CpuPlannerTest, HarderLevelsForbidClassesByTheirTraits)
{
    struct Row {
        int cls;
        int levelBit;  // the one that forbids the class, 0 for none
    } rows[] = {{27, 2}, {22, 3}, {4, 4}, {33, 5}, {57, 0}};
    // An enemy ship for the class-57 row to answer.
    Unit(0, 0, MakeHex(60, 90), kFixtureDestroyer);
    doc->m_nCpuIncome[1] = 3000;
    for (const Row& row : rows) {
        for (int bit = 2; bit <= 6; ++bit) {
            SCOPED_TRACE(testing::Message() << "class " << row.cls << ", level bit " << bit);
            std::memset(Cur().dwClassList, 0xFF, sizeof Cur().dwClassList);
            const int type = row.cls == 57 ? int{kFixtureDestroyer} : int{kRifles};
            lib.Arms(kRifles).nClass = row.cls;
            lib.Publish();
            Produces(row.cls, type);
            Cur().nLevel = static_cast<decltype(Cur().nLevel)>(1 << bit);
            const int32_t kind[] = {type, -1};
            if (row.cls == 27) {
                // The engineer is taken for the work sites, before the needs.
                Own(1);
                doc->m_dwHexCell[ring[3]] = WithDurability(WithOwner(WithTerrain(0, kFixtureCity), 1), 100);
            }
            const int index = row.cls == 33 ? 1 : row.cls == 57 ? 3 : 2;
            const int32_t choice = CpuPlanProductionChoice(*doc, state, index, candidates, kind, false);
            EXPECT_EQ(TypeOf(choice) == type, bit != row.levelBit) << TypeOf(choice);
        }
    }
}

// Failing every need, the fallback is the accepted type whose class was
// produced least this turn, whatever the ranking.
TEST_F(CpuPlannerTest, TheFallbackIsTheClassProducedLeastThisTurn)
{
    // Equal tallies: the first ranked.
    for (const auto& [infantry, tanks, type] : {std::tuple{1, 2, int{kFixtureInfantry}},
                                                std::tuple{2, 1, int{kFixtureTank}},
                                                std::tuple{1, 1, int{kFixtureInfantry}}}) {
        SCOPED_TRACE(testing::Message() << infantry << " infantry, " << tanks << " tanks");
        doc->m_CpuWork.nClassList[0] = infantry;
        doc->m_CpuWork.nClassList[4] = tanks;
        EXPECT_EQ(TypeOf(Plan(2)), type);
    }
}

// --- the producer ------------------------------------------------------------------------------

TEST_F(CpuPlannerTest, ProducerPlacesOneUnitAndCountsIt)
{
    Garrisoned();
    state.hexList[2] = {candidates.begin(), candidates.end() - 1};
    doc->m_dwCpuFlags = 4;
    const int funds = Cur().nFund;
    EXPECT_EQ(CpuProduceUnits(*doc, state, false), 1);
    EXPECT_EQ(executor.calls[kCpuActPlaceProduction], 1);
    EXPECT_EQ(doc->m_nCpuCounter[kCpuProducedThisTurn], 1);
    EXPECT_EQ(doc->m_nCpuCounter[kCpuProducedSincePlan], 1);
    EXPECT_EQ(doc->m_CpuWork.nClassList[0], 1);
    EXPECT_LT(Cur().nFund, funds);
    EXPECT_EQ(doc->m_dwCpuFlags & kCpuCategoryMask, 4u);  // stays after a unit
    EXPECT_FALSE(doc->m_dwCpuFlags & kCpuFlagAirProduced);
}

// A choice is a type of the category's kind on a hex where it may stand: a
// ship is not made on land, nor offered among the ground types.
TEST_F(CpuPlannerTest, ShipsAreMadeOnlyWhereTheyMayStand)
{
    Garrisoned();
    Produces(57, kFixtureDestroyer);
    const auto ships = [&] {
        int n = 0;
        for (const UNITSTRUCT& u : Cur().Unit)
            n += (u.dwFlag & kUnitInUse) && u.nArms == kFixtureDestroyer ? 1 : 0;
        return n;
    };
    // The naval category's hexes lie on land round the capital.
    state.hexList[3] = {candidates.begin(), candidates.end() - 1};
    doc->m_dwCpuFlags = 8;
    CpuProduceUnits(*doc, state, false);
    EXPECT_EQ(executor.calls[kCpuActPlaceProduction], 0);
    EXPECT_EQ(ships(), 0);
    // The ground category places a ground type on the same hexes.
    state.hexList[2] = {candidates.begin(), candidates.end() - 1};
    doc->m_dwCpuFlags = 4;
    EXPECT_EQ(CpuProduceUnits(*doc, state, false), 1);
    EXPECT_EQ(executor.calls[kCpuActPlaceProduction], 1);
    EXPECT_EQ(ships(), 0);
}

TEST_F(CpuPlannerTest, ARefusedPlacementCountsNothing)
{
    Garrisoned();
    state.hexList[2] = {candidates.begin(), candidates.end() - 1};
    doc->m_dwCpuFlags = 4;
    Cur().nUnitMax = 64;
    RefusingOrderExecutor refusing;
    doc->SetOrderExecutor(&refusing);
    EXPECT_EQ(CpuProduceUnits(*doc, state, false), 0);
    EXPECT_EQ(doc->m_nCpuCounter[kCpuProducedThisTurn], 0);
    EXPECT_EQ(doc->m_CpuWork.nClassList[4], 0);
    doc->SetOrderExecutor(&executor);
}

TEST_F(CpuPlannerTest, NothingToPlaceEndsAfterTwoCalls)
{
    Garrisoned();
    // A free own hex of the ring lets production start, but the lists of
    // categories 4 and 8 are empty.
    doc->m_dwCpuFlags = 4;
    EXPECT_EQ(CpuProduceUnits(*doc, state, false), 1);
    EXPECT_EQ(doc->m_dwCpuFlags & kCpuCategoryMask, 8u);
    EXPECT_EQ(CpuProduceUnits(*doc, state, false), 0);
    EXPECT_EQ(doc->m_dwCpuFlags & kCpuCategoryMask, 16u);
    EXPECT_EQ(executor.calls[kCpuActPlaceProduction], 0);
}

// A category that placed nothing since the plan is not tried again before
// the next plan: the producer goes on with the first of the ground and the
// naval category that has not run dry, or ends; one that placed a unit is
// tried again.
TEST_F(CpuPlannerTest, ACategoryThatRanDryIsNotTriedAgainBeforeTheNextPlan)
{
    Garrisoned();
    struct Row {
        const char* name;
        uint32_t category, dryBefore;
        bool hexes;  // free hexes for the category
        uint32_t next;
        int result;
    } rows[] = {
        // Category 1 places nothing; with no air types the ground category follows.
        {"the ground category next", 1, 0, false, 4, 1},
        {"the ground category ran dry: the naval one", 1, 4, false, 8, 1},
        {"both ran dry: nothing more until the next plan", 1, 4 | 8, false, 16, 0},
        {"a category that placed a unit is tried again", 4, 8, true, 4, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (auto& list : state.hexList) list.clear();
        if (row.hexes) state.hexList[2] = {candidates.begin(), candidates.end() - 1};
        executor.calls.clear();
        doc->m_dwCpuFlags = row.category;
        doc->m_nCpuCounter[kCpuDryCategories] = static_cast<int32_t>(row.dryBefore);
        EXPECT_EQ(CpuProduceUnits(*doc, state, false), row.result);
        EXPECT_EQ(doc->m_dwCpuFlags & kCpuCategoryMask, row.next);
        EXPECT_EQ(executor.calls[kCpuActPlaceProduction], row.hexes ? 1 : 0);
        EXPECT_EQ((doc->m_nCpuCounter[kCpuDryCategories] & static_cast<int32_t>(row.category)) != 0, !row.hexes);
    }
}

TEST_F(CpuPlannerTest, AHeldCapitalWithEveryHexTakenEndsProduction)
{
    Garrisoned();
    Produces(33, kFixtureFighter);
    const HEXINDEX field = MakeHex(62, 60);
    doc->m_dwHexCell[field] = WithOwner(WithTerrain(0, kFixtureAirfield), 1);
    Unit(1, 0, kCapital);
    Unit(1, 1, field, kFixtureFighter);
    Cur().nUnit = 4;
    state.hexList[0] = {kCapital};
    state.hexList[1] = {field};
    // Category 2 goes to 1 (a unit on the capital), 1 back to 2 (the air rule
    // agrees): nothing is placed and the categories run dry instead.
    doc->m_dwCpuFlags = 2;
    int calls = 0;
    while (CpuProduceUnits(*doc, state, false) == 1) ASSERT_LT(++calls, 8);
    EXPECT_EQ(doc->m_dwCpuFlags & kCpuCategoryMask, 16u);
    EXPECT_EQ(executor.calls[kCpuActPlaceProduction], 0);
    // The next plan starts afresh.
    CpuPlanProduction(*doc, state);
    EXPECT_EQ(doc->m_nCpuCounter[kCpuDryCategories], 0);
    EXPECT_LT(doc->m_dwCpuFlags & kCpuCategoryMask, 16u);
}

TEST_F(CpuPlannerTest, PlanKeepsTheIncomeAndClearsTheMarks)
{
    seam.Script(DocSeam::GetCountryIncome, 1234);
    Own(2);
    Cur().Unit[20].dwSupplyFlag = kCpuUnitPassedOver;
    doc->m_dwCpuFlags = kCpuFlagShortOfGarrison | 16;
    doc->m_nCpuCounter[kCpuProducedSincePlan] = 3;
    EXPECT_EQ(CpuPlanProduction(*doc, state), 1234);
    EXPECT_EQ(doc->m_nCpuIncome[1], 1234);
    EXPECT_EQ(doc->m_nCpuCounter[kCpuProducedSincePlan], 0);
    EXPECT_EQ(Cur().Unit[20].dwSupplyFlag, 0u);
    // No garrison at all: bit 27 again and category 1.
    EXPECT_EQ(doc->m_dwCpuFlags, kCpuFlagShortOfGarrison | 1u);
}

// --- money -----------------------------------------------------------------------------------

TEST_F(CpuPlannerTest, DisbandForFundsOnlyWhenShortAndNotOutnumbered)
{
    Cur().dwClassList[0][1] = kFixtureInfantry;  // on its development list: disposable
    UNITSTRUCT& far = Unit(1, 5, MakeHex(60, 75));
    far.nFuel = 3;
    Unit(1, 6, MakeHex(60, 62));
    Cur().nUnit = 2;
    // The funds cover the dearest type.
    Cur().nFund = 200;
    EXPECT_EQ(CpuDisbandForFunds(*doc, state), 0);
    // Short, but not the country whose phase it is.
    Cur().nFund = 199;
    doc->m_GameData.nCurCountry = 0;
    EXPECT_EQ(CpuDisbandForFunds(*doc, state), 0);
    doc->m_GameData.nCurCountry = 1;
    // Short: the distant unit goes, with no refund.
    EXPECT_EQ(CpuDisbandForFunds(*doc, state), 1);
    EXPECT_FALSE(far.dwFlag & kUnitInUse);
    EXPECT_EQ(Cur().nFund, 199);
    // More enemies than own units within 11 of the capital: nothing.
    Unit(1, 5, MakeHex(60, 75)).nFuel = 3;
    Unit(0, 0, MakeHex(60, 66));
    Unit(0, 1, MakeHex(60, 68));
    EXPECT_EQ(CpuDisbandForFunds(*doc, state), 0);
    // Without a type of classes 0 to 32 there is nothing to save for.
    std::memset(Cur().dwClassList, 0xFF, sizeof Cur().dwClassList);
    EXPECT_EQ(CpuDisbandForFunds(*doc, state), 0);
}

TEST_F(CpuPlannerTest, KeyKindUnitsAreDisbandedWhileTheGarrisonExceedsHalfTheCaptureScore)
{
    // The capture score the turn's set-up stored is 20 (the map has no city
    // to take): a limit of 10. Garrison units take cities (key kind); the
    // weakest goes first, when the nearest enemy is far enough for its
    // chance, (2 distance - 4) x 15 percent.
    doc->m_nCpuCaptureScore[1] = 20;
    Cur().dwClassList[30][1] = kGarrison;  // on its development list: disposable
    struct Row {
        const char* name;
        int weak, strong;  // the two garrisons' strengths
        int enemyAt;       // distance of the enemy from them
        uint32_t weakMarks, strongMarks;
        int infantry;  // strength of an infantry unit beside them, 0 for none
        int result;
        bool weakGoes, strongGoes;
    } rows[] = {
        {"16 above 10, the enemy 6 off: the weaker goes", 6, 10, 6, 0, 0, 0, 1, true, false},
        {"the enemy 2 off: no chance", 6, 10, 2, 0, 0, 0, 0, false, false},
        {"12 above 10: the first goes, 6 is within", 6, 6, 10, 0, 0, 0, 1, true, false},
        {"10 within the limit", 4, 6, 10, 0, 0, 0, 0, false, false},
        {"infantry strength is not class 30's", 4, 6, 10, 0, 0, 20, 0, false, false},
        {"the weak one told to stay: the other goes", 6, 10, 10, kCpuUnitStay, 0, 0, 1, false, true},
        {"both marked: no unit qualifies", 6, 10, 10, kCpuUnitStay, kCpuUnitPassedOver, 0, 0, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (UNITSTRUCT& u : Cur().Unit) u = UNITSTRUCT{};
        for (UNITSTRUCT& u : doc->m_GameData.Country[0].Unit) u = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        UNITSTRUCT& weak = Unit(1, 0, MakeHex(70, 60), kGarrison);
        weak.nStrength = row.weak;
        weak.dwSupplyFlag = row.weakMarks;
        UNITSTRUCT& strong = Unit(1, 1, MakeHex(70, 61), kGarrison);
        strong.nStrength = row.strong;
        strong.dwSupplyFlag = row.strongMarks;
        Cur().nUnit = 2;
        if (row.infantry > 0) {
            Unit(1, 2, MakeHex(70, 62)).nStrength = row.infantry;
            Cur().nUnit = 3;
        }
        Unit(0, 0, MakeHex(70 + row.enemyAt, 60));
        EXPECT_EQ(CpuDisbandClassSurplus(*doc, state), row.result);
        EXPECT_EQ(!(weak.dwFlag & kUnitInUse), row.weakGoes);
        EXPECT_EQ(!(strong.dwFlag & kUnitInUse), row.strongGoes);
    }
    // A refused disposal ends the walk as a failure.
    for (UNITSTRUCT& u : Cur().Unit) u = UNITSTRUCT{};
    Unit(1, 0, MakeHex(70, 60), kGarrison).nStrength = 20;
    Cur().nUnit = 1;
    RefusingOrderExecutor refusing;
    doc->SetOrderExecutor(&refusing);
    EXPECT_EQ(CpuDisbandClassSurplus(*doc, state), -1);
    doc->SetOrderExecutor(&executor);
}

TEST_F(CpuPlannerTest, DisbandForProductionTakesTheUnitRatedLowestWhileAHexIsFree)
{
    Cur().dwClassList[0][1] = kFixtureInfantry;  // on its development list: disposable
    Cur().nFund = 200;
    // A unit sent back home, and one that needs nothing.
    UNITSTRUCT& sentBack = Unit(1, 5, MakeHex(60, 75));
    sentBack.dwOrder |= 1u << 20;
    sentBack.nFuel = 50;
    UNITSTRUCT& busy = Unit(1, 6, MakeHex(60, 70));
    busy.nFuel = 50;
    Cur().nUnit = 2;
    // No free production hex: nobody goes.
    state.hexList[2] = {kNoHex};
    EXPECT_EQ(CpuDisbandForProduction(*doc, state, 1), 0);
    state.hexList[2] = {ring[1], kNoHex};
    // The second kind takes only units rated on the naval list.
    EXPECT_EQ(CpuDisbandForProduction(*doc, state, 2), 0);
    EXPECT_TRUE(sentBack.dwFlag & kUnitInUse);
    EXPECT_EQ(CpuDisbandForProduction(*doc, state, 1), 1);
    EXPECT_FALSE(sentBack.dwFlag & kUnitInUse);
    EXPECT_TRUE(busy.dwFlag & kUnitInUse);
    // Funds short of the dearest type: nobody.
    Unit(1, 5, MakeHex(60, 75)).dwOrder |= 1u << 20;
    Cur().nUnit = 2;
    Cur().nFund = 10;
    EXPECT_EQ(CpuDisbandForProduction(*doc, state, 1), 0);
}

TEST_F(CpuPlannerTest, ClearingAHexNeedsAnObjectiveInANormalTurn)
{
    Own(1);
    UNITSTRUCT& u = Cur().Unit[20];
    doc->m_dwHexUnit[u.nHex] = kNoUnit;
    u.nHex = ring[1];
    doc->m_dwHexUnit[u.nHex] = u.refSelf;
    u.nMove = 6;
    state.hexList[2] = {ring[1]};
    EXPECT_EQ(CpuClearProductionHex(*doc, state), 0);
    EXPECT_EQ(executor.calls.size(), 0u);
    // Once cleared since the plan, never again before the next plan.
    Cur().dwCpuTarget = static_cast<uint32_t>(MakeHex(20, 60));
    doc->m_nCpuCounter[kCpuProducedSincePlan] = kCpuHexCleared;
    EXPECT_EQ(CpuClearProductionHex(*doc, state), 0);
}

}  // namespace
}  // namespace zrv
