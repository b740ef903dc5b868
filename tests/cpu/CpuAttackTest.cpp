#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "battle/cpu/CpuAttack.h"
#include "battle/cpu/CpuTurnState.h"
#include "battle/engine/HexGeometry.h"
#include "cpu/CpuFixture.h"

namespace zrv {
namespace {

constexpr HEXINDEX kCapital = MakeHex(60, 60);
constexpr HEXINDEX kNear = MakeHex(60, 61);
constexpr HEXINDEX kFar = MakeHex(70, 70);

constexpr MAPCELL Cell(int terrain, int owner)
{
    return static_cast<MAPCELL>(terrain) | static_cast<MAPCELL>(owner + 1) << 16;
}

// Country 1 attacks units of country 2 (side 0); the library is the
// fixture's with classes a test may change.
class CpuAttackTest : public CpuFixture {
protected:
    void SetUp() override
    {
        CpuFixture::SetUp();
        const DataLibrary& base = zrvtest::FixtureLibrary();
        arms.assign(base.ArmsData.begin(), base.ArmsData.end());
        lib = base;
        lib.ArmsData = arms;
        weapons.assign(base.WeaponData.begin(), base.WeaponData.end());
        // The destroyer's gun fires at aircraft too.
        weapons[static_cast<size_t>(zrvtest::kFixtureDestroyer * kWeaponSlots)].dwWeaponFlag |= kThreatAntiAir;
        lib.WeaponData = weapons;
        SetLib(&lib);
        doc->m_GameData.Country[1].nCapital = kCapital;
        world = std::make_unique<CpuAttackWorld>(MakeAttackWorld(*doc, state));
    }
    uint32_t Compose(const UNITSTRUCT& a, UNITSTRUCT& t, int damage, int loss, int initiative = 0, int threat = 0,
                     bool unidentified = false)
    {
        return CpuComposeAttackScore(a, t, kCapital, damage, loss, initiative, *world, threat, unidentified);
    }

    std::vector<ARMSSTRUCT> arms;
    std::vector<WEAPONSTRUCT> weapons;
    DataLibrary lib;
    CpuTurnState state;
    std::unique_ptr<CpuAttackWorld> world;
};

TEST(CpuAttackPolicy, PoliciesDecode)
{
    struct Row {
        uint32_t policy;
        int minDamage, maxLoss;
    } rows[] = {{kPolicyHoldBeforeMove, 1, 1},   {kPolicyEngaged, 1, 10},         {kPolicyKeyAdvance, 30, 0},
                {kPolicyAdvance, 5, 25},         {kPolicyBomberOwnHex, 1, 20},    {kPolicyBestFirstWide, 5, 30},
                {kPolicyBestFirstList, 10, 15},  {kPolicyBestSecondStrong, 5, 10}, {kPolicyCautious, 1, 0},
                {kPolicyBestSecondOff, 5, 15}};
    for (const Row& r : rows) {
        EXPECT_EQ(PolicyMinDamage(r.policy), r.minDamage) << std::hex << r.policy;
        EXPECT_EQ(PolicyMaxLoss(r.policy), r.maxLoss) << std::hex << r.policy;
        EXPECT_EQ(MakeAttackPolicy(r.minDamage, r.maxLoss), r.policy);
    }
}

TEST_F(CpuAttackTest, AdvancePolicyCapsTheLossAtThreeTimesStrength)
{
    UNITSTRUCT& tank = Unit(1, 0, kNear, zrvtest::kFixtureTank);
    EXPECT_EQ(CpuAdvancePolicy(*doc, tank), kPolicyAdvance);  // 25 < 30
    tank.nStrength = 4;
    EXPECT_EQ(CpuAdvancePolicy(*doc, tank), MakeAttackPolicy(5, 12));
    // The key kind while the class-30 strength is within the allowance + 10.
    UNITSTRUCT& infantry = Unit(1, 1, kFar);
    EXPECT_EQ(CpuAdvancePolicy(*doc, infantry), kPolicyKeyAdvance);
    arms[zrvtest::kFixtureTank].nClass = 30;
    tank.nStrength = 11;
    EXPECT_EQ(CpuAdvancePolicy(*doc, infantry), kPolicyAdvance);
    doc->m_nCpuCaptureScore[1] = 2;  // allowance 1
    EXPECT_EQ(CpuAdvancePolicy(*doc, infantry), kPolicyKeyAdvance);
}

// The priority rows on a small map: what stands where, and who attacks.
TEST_F(CpuAttackTest, PriorityRows)
{
    UNITSTRUCT& a = Unit(1, 0, MakeHex(59, 60), zrvtest::kFixtureTank);
    std::fill(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell), Cell(zrvtest::kFixturePlain, 2));
    const HEXINDEX listed = MakeHex(61, 61);
    state.objectiveArea = {listed, kNoHex};
    world = std::make_unique<CpuAttackWorld>(MakeAttackWorld(*doc, state));
    const HEXINDEX cityOwnSide = MakeHex(62, 62);
    doc->m_dwHexCell[cityOwnSide] = Cell(zrvtest::kFixtureCity, 1);  // the attacker's own
    // A city of the other side, away from the attacker: whether it is to be
    // taken depends on the attacker's country's unit beside it.
    const HEXINDEX cityEnemy = MakeHex(64, 64);
    doc->m_dwHexCell[cityEnemy] = Cell(zrvtest::kFixtureCity, 2);
    const HEXINDEX beside = GetNeighbour(cityEnemy, 0);
    const HEXINDEX cityNobodys = MakeHex(56, 56);
    doc->m_dwHexCell[cityNobodys] = Cell(zrvtest::kFixtureCity, -1);
    struct Beside {
        int country = -1;  // -1 nobody beside the target
        int type = zrvtest::kFixtureTank;
        int strength = 10;  // the attacker's
        uint32_t flags = 0;
    };
    struct Row {
        HEXINDEX at;
        int type;
        int country;
        uint32_t objective;
        int priority;
        bool onCapital;
        int cargo = 0;
        Beside next = {};
        int attackerClass = -1, targetClass = -1;  // -1: the fixture's
    } rows[] = {
        {kCapital, zrvtest::kFixtureInfantry, 2, 0, 15, true},   // key kind on the attacker's capital
        {listed, zrvtest::kFixtureInfantry, 2, 0, 14, false},    // key kind, capture value 1
        {cityOwnSide, zrvtest::kFixtureInfantry, 2, 0, 13, false},  // city the enemy does not own: 0
        {cityNobodys, zrvtest::kFixtureInfantry, 2, 0, 13, false},  // ... nor anyone
        {listed, zrvtest::kFixtureTank, 2, 0, 9, false},
        {cityOwnSide, zrvtest::kFixtureTank, 2, 0, 8, false},
        {kFar, zrvtest::kFixtureTank, 2, 0, 0, false},            // capture value -1
        {kFar, zrvtest::kFixtureTank, 2, 0, 12, false, 1},        // carrying a unit
        {kFar, zrvtest::kFixtureTank, 2, 0x10000, 3, false},      // the objective condition
        {kFar, zrvtest::kFixtureTank, 0, 0x10000, 0, false},      // ... needs a country other than 0
        {kFar, zrvtest::kFixtureTank, 2, 0x8000FFFF, 0, false},   // ... and objective bits 16-30
        {MakeHex(62, 65), zrvtest::kFixtureInfantry, 2, 0x10000, 4, false},  // key kind 3 from an own hex
        {kFar, zrvtest::kFixtureInfantry, 2, 0x10000, 3, false},             // ... far from any
        // A class that takes cities (attribute bit 20) against a class-32
        // target off any fort, with the objective condition.
        {kFar, zrvtest::kFixtureInfantry, 2, 0x10000, 5, false, 0, {}, 37, 32},
        // An enemy city is to be taken (capture value 1) beside an own
        // ground unit that has acted or is as strong as the attacker.
        {cityEnemy, zrvtest::kFixtureInfantry, 2, 0, 14, false, 0, {1, zrvtest::kFixtureTank, 3, kUnitActed}},
        {cityEnemy, zrvtest::kFixtureTank, 2, 0, 9, false, 0, {1}},
        {cityEnemy, zrvtest::kFixtureTank, 2, 0, 0, false, 0, {1, zrvtest::kFixtureTank, 9}},  // weaker, fresh
        {cityEnemy, zrvtest::kFixtureTank, 2, 0, 0, false, 0, {1, zrvtest::kFixtureFighter, 10, kUnitActed}},
        {cityEnemy, zrvtest::kFixtureTank, 2, 0, 0, false, 0, {3, zrvtest::kFixtureTank, 10, kUnitActed}},  // ally's
        {cityEnemy, zrvtest::kFixtureTank, 2, 0, 0, false, 0, {2}},  // the enemy's own unit beside it
        {cityEnemy, zrvtest::kFixtureTank, 2, 0, 0, false},          // nobody beside it
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "hex " << r.at << " type " << r.type << " country " << r.country
                     << " beside " << r.next.country);
        doc->m_GameData.Country[1].dwCpuTarget = r.objective;
        const int attackerClass = arms[zrvtest::kFixtureTank].nClass;
        const int targetClass = arms[static_cast<size_t>(r.type)].nClass;
        if (r.attackerClass >= 0) arms[zrvtest::kFixtureTank].nClass = r.attackerClass;
        if (r.targetClass >= 0) arms[static_cast<size_t>(r.type)].nClass = r.targetClass;
        UNITSTRUCT& t = Unit(r.country, 5, r.at, r.type);
        t.dwCargo = MakeCargo(kNoCarrier, r.cargo);
        doc->m_dwHexUnit[beside] = kNoUnit;
        if (r.next.country >= 0) {
            UNITSTRUCT& n = Unit(r.next.country, 6, beside, r.next.type);
            n.nStrength = r.next.strength;
            n.dwFlag |= r.next.flags;
        }
        const uint32_t score = Compose(a, t, 40, 5);
        EXPECT_EQ(ScorePriority(score), r.priority);
        EXPECT_EQ((score & kScoreOnCapital) != 0, r.onCapital);
        EXPECT_TRUE(t.dwSupplyFlag & kCpuScoredThisTurn);
        EXPECT_EQ(static_cast<uint32_t>(t.nCpuScore), score);
        doc->m_dwHexUnit[r.at] = kNoUnit;
        t = UNITSTRUCT{};
        arms[zrvtest::kFixtureTank].nClass = attackerClass;
        arms[static_cast<size_t>(r.type)].nClass = targetClass;
    }
}

// A cell's terrain number indexes the library's terrain table: a number
// past its end is no city, whatever the number names in a larger table.
TEST_F(CpuAttackTest, ATerrainPastTheLibrarysTableIsNoCity)
{
    const UNITSTRUCT& a = Unit(1, 0, MakeHex(59, 60), zrvtest::kFixtureTank);
    const UNITSTRUCT& t = Unit(2, 0, kFar, zrvtest::kFixtureInfantry);
    doc->m_dwHexCell[kFar] = Cell(zrvtest::kFixtureCity, 1);  // a city of the attacker's
    const auto table = zrvtest::FixtureLibrary().TerrainBase;
    struct Row {
        size_t terrains;
        int capture;
    } rows[] = {{table.size(), 0}, {zrvtest::kFixtureCity + 1, 0}, {zrvtest::kFixtureCity, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.terrains << " terrains");
        lib.TerrainBase = table.first(r.terrains);
        EXPECT_EQ(CpuTargetCaptureValue(a, t, *world), r.capture);
    }
    lib.TerrainBase = table;
}

TEST_F(CpuAttackTest, ScoreFieldsAndTheirLimits)
{
    UNITSTRUCT& a = Unit(1, 0, kNear, zrvtest::kFixtureTank);
    UNITSTRUCT& t = Unit(2, 0, kFar, zrvtest::kFixtureTank);
    // Damage + 2048 and the loss; no answer gives bit 20; killing damage 21.
    uint32_t s = Compose(a, t, 40, 7);
    EXPECT_EQ(ScoreDamage(s), 40);
    EXPECT_EQ(ScoreLoss(s), 7);
    EXPECT_FALSE(s & kScoreNoAnswer);
    t.dwSupplyFlag = 0;
    s = Compose(a, t, 100, 0);
    EXPECT_TRUE(s & kScoreNoAnswer);
    // The tank's set 1 does not suit a ground target in this library: no bit 29, so no 21.
    EXPECT_EQ((s & kScoreDestroys) != 0, (s & kScoreDomainFit) != 0);
    // A scored target keeps its damage; only the loss is new.
    s = Compose(a, t, 5, 9);
    EXPECT_EQ(ScoreDamage(s), 100);
    EXPECT_EQ(ScoreLoss(s), 9);
    EXPECT_FALSE(s & kScoreNoAnswer);
    // Overflow: the loss caps at 255, the damage field at 12 bits; an air
    // attacker's damage at the target's strength x 20.
    t.dwSupplyFlag = 0;
    s = Compose(a, t, 5000, 900);
    EXPECT_EQ(s & kScoreDamageMask, 0xFFFu);
    EXPECT_EQ(ScoreLoss(s), 255);
    UNITSTRUCT& f = Unit(1, 1, MakeHex(60, 62), zrvtest::kFixtureFighter);
    f.nStrength = 200;
    t.dwSupplyFlag = 0;
    EXPECT_EQ(ScoreDamage(Compose(f, t, 4000, 0)), 200);
    // Initiative weighs the answer or the damage.
    t.dwSupplyFlag = 0;
    EXPECT_EQ(ScoreLoss(Compose(a, t, 50, 20, 1)), 20 * (100 - 50) / 100);
    t.dwSupplyFlag = 0;
    EXPECT_EQ(ScoreDamage(Compose(a, t, 50, 20, -1)), 50 * (100 - 20) / 100);
    // No strength: nothing to score.
    t.dwSupplyFlag = 0;
    t.nStrength = 0;
    EXPECT_EQ(Compose(a, t, 50, 20, 1), 0u);
}

TEST_F(CpuAttackTest, ScoreBitsOfWhatStandsRoundTheTarget)
{
    // Bit 23: an air attacker's target next to a ground unit of the
    // attacker's own; else bit 22: an identified target that fires from
    // afar; bit 28: an air attacker without threat against a non-air target.
    constexpr int fighter = zrvtest::kFixtureFighter, tank = zrvtest::kFixtureTank;
    constexpr int ship = zrvtest::kFixtureDestroyer;
    const HEXINDEX beside = GetNeighbour(kFar, 0);
    struct Row {
        const char* name;
        int attacker, target, neighbour;  // neighbour: country 1's unit beside the target, -1 none
        int threat;
        bool unidentified;
        uint32_t bits;
    } rows[] = {
        {"an aircraft's target beside an own tank", fighter, tank, tank, 0, false,
         kScoreOwnGroundNext | kScoreClearSky},
        {"... beside an own ship", fighter, tank, ship, 0, false, kScoreClearSky},
        {"... under a threat", fighter, tank, tank, 3, false, kScoreOwnGroundNext},
        {"a tank's target beside an own tank", tank, tank, tank, 0, false, 0},
        {"a ship that fires from afar", tank, ship, -1, 0, false, kScoreRanged},
        {"... not identified", tank, ship, -1, 0, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        UNITSTRUCT& a = Unit(1, 0, kNear, row.attacker);
        UNITSTRUCT& t = Unit(2, 0, kFar, row.target);
        for (int& rounds : t.nAmmo) rounds = 10;
        doc->m_dwHexUnit[beside] = kNoUnit;
        if (row.neighbour >= 0) Unit(1, 1, beside, row.neighbour);
        const uint32_t s = Compose(a, t, 20, 5, 0, row.threat, row.unidentified);
        EXPECT_EQ(s & (kScoreOwnGroundNext | kScoreRanged | kScoreClearSky), row.bits);
    }
}

TEST_F(CpuAttackTest, AClassThatAvoidsAirLossesCountsAnyLossToAnAircraftAsTooMuch)
{
    arms[zrvtest::kFixtureTank].nClass = 36;  // attribute bit 23
    UNITSTRUCT& a = Unit(1, 0, kNear, zrvtest::kFixtureTank);
    struct Row {
        int target, loss, counted;
    } rows[] = {{zrvtest::kFixtureFighter, 5, 255}, {zrvtest::kFixtureFighter, 0, 0}, {zrvtest::kFixtureTank, 5, 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "target type " << row.target << ", loss " << row.loss);
        UNITSTRUCT& t = Unit(2, 0, kFar, row.target);
        EXPECT_EQ(ScoreLoss(Compose(a, t, 20, row.loss)), row.counted);
    }
    // A class without the bit keeps the loss an aircraft deals.
    arms[zrvtest::kFixtureTank].nClass = 4;
    UNITSTRUCT& t = Unit(2, 0, kFar, zrvtest::kFixtureFighter);
    EXPECT_EQ(ScoreLoss(Compose(a, t, 20, 5)), 5);
}

TEST_F(CpuAttackTest, AcceptabilityAndItsDraw)
{
    UNITSTRUCT& a = Unit(1, 0, kNear, zrvtest::kFixtureTank);
    UNITSTRUCT& t = Unit(2, 0, kFar, zrvtest::kFixtureTank);
    GameRandom& random = doc->Random();
    auto score = [](int damage, int loss, uint32_t bits = 0) {
        return static_cast<uint32_t>(damage + kScoreBias) | static_cast<uint32_t>(loss) << 12 | bits;
    };
    // Within the limit or on the capital: no draw.
    uint64_t draws = random.Draws();
    EXPECT_EQ(IsAttackAcceptable(a, t, score(10, 5), 5, random), 1);
    EXPECT_EQ(IsAttackAcceptable(a, t, score(10, 50, kScoreOnCapital), 5, random), 1);
    EXPECT_EQ(random.Draws(), draws);
    // A weak attacker (strength <= full / 2 + 0..2) is refused after one draw.
    a.nStrength = 5;
    EXPECT_EQ(IsAttackAcceptable(a, t, score(200, 50), 5, random), 0);
    EXPECT_EQ(random.Draws(), draws + 1);
    // Full strength: the class decides (class 0 has no attribute bit 16).
    a.nStrength = 10;
    arms[zrvtest::kFixtureTank].nClass = 0;
    EXPECT_EQ(IsAttackAcceptable(a, t, score(200, 50), 5, random), 0);
    arms[zrvtest::kFixtureTank].nClass = 2;  // attribute bit 16
    EXPECT_EQ(IsAttackAcceptable(a, t, score(48, 50), 5, random), 1);
    EXPECT_EQ(IsAttackAcceptable(a, t, score(40, 50), 5, random), 0);
    // The damage byte saturates: 300 counts as 255, never as 44.
    EXPECT_EQ(IsAttackAcceptable(a, t, score(300, 255), 5, random), 1);
    EXPECT_EQ(IsAttackAcceptable(a, t, score(300 - 256 + 256, 255), 0, random), 1);
}

TEST_F(CpuAttackTest, NavalRulesOfAttributeBit21)
{
    arms[zrvtest::kFixtureTank].nClass = 56;  // attribute bit 21
    UNITSTRUCT& a = Unit(1, 0, kNear, zrvtest::kFixtureTank);
    UNITSTRUCT& ship = Unit(2, 0, kFar, zrvtest::kFixtureDestroyer);
    GameRandom& random = doc->Random();
    auto loss = [](int l) { return static_cast<uint32_t>(kScoreBias) | static_cast<uint32_t>(l) << 12; };
    struct Row {
        const char* name;
        int strength, full, loss, accepted;
    } rows[] = {
        {"above 254", 10, 10, 255, 0},
        {"5 x strength", 10, 10, 50, 0},
        {"within 5 x full strength", 10, 10, 49, 1},
        // The loss field stops at 255: a loss that reached it is too much
        // for the strongest attacker.
        {"a strong attacker, a loss that reached 255", 60, 60, 255, 0},
        {"a strong attacker, 254", 60, 60, 254, 1},
    };
    const int full = arms[zrvtest::kFixtureTank].nStrengthMax;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        a.nStrength = row.strength;
        arms[zrvtest::kFixtureTank].nStrengthMax = row.full;
        EXPECT_EQ(IsAttackAcceptable(a, ship, loss(row.loss), 0, random), row.accepted);
    }
    arms[zrvtest::kFixtureTank].nStrengthMax = full;
    // An aircraft armed against ships takes on a ship whatever the loss;
    // with another set it weighs the loss as any attacker.
    UNITSTRUCT& f = Unit(1, 1, MakeHex(60, 62), zrvtest::kFixtureFighter);
    arms[zrvtest::kFixtureFighter].Arm[0].nSetId = 3;
    EXPECT_EQ(IsAttackAcceptable(f, ship, loss(200), 0, random), 1);
    arms[zrvtest::kFixtureFighter].Arm[0].nSetId = 1;
    EXPECT_EQ(IsAttackAcceptable(f, ship, loss(200), 0, random), 0);
}

TEST_F(CpuAttackTest, EqualAttacksTossOncePerTarget)
{
    UNITSTRUCT& a = Unit(1, 0, kNear, zrvtest::kFixtureTank);
    UNITSTRUCT& t = Unit(2, 0, kFar, zrvtest::kFixtureTank);
    const uint32_t s = 0x05000000u | (kScoreBias + 40);
    // Larger values win without a draw; an equal one on equal terrain tosses once.
    const uint64_t draws = doc->Random().Draws();
    EXPECT_EQ(IsBetterAttack(a, t, s - 1, kNear, nullptr, s, kNear, *world, 0, 0, 0), 1);
    EXPECT_EQ(IsBetterAttack(a, t, s + 1, kNear, nullptr, s, kNear, *world, 0, 0, 0), 0);
    EXPECT_EQ(doc->Random().Draws(), draws);
    IsBetterAttack(a, t, s, kNear, nullptr, s, kFar, *world, 0, 0, 0);
    EXPECT_EQ(doc->Random().Draws(), draws + 1);
    EXPECT_TRUE(t.dwSupplyFlag & kCpuTossUsed);
    EXPECT_EQ(IsBetterAttack(a, t, s, kNear, nullptr, s, kFar, *world, 0, 0, 0), 0);
    EXPECT_EQ(doc->Random().Draws(), draws + 1);
    // Better cover wins the tie for a ground unit.
    doc->m_dwHexCell[kFar] = static_cast<MAPCELL>(zrvtest::kFixtureCity);
    EXPECT_EQ(IsBetterAttack(a, t, s, kNear, nullptr, s, kFar, *world, 0, 0, 0), 1);
    // With route costs, a cheaper hex wins the tie before cover counts.
    std::vector<uint32_t> costs(kHexCount, 0);
    costs[kNear] = 3;
    costs[kFar] = 5;
    world->costMap = costs;
    EXPECT_EQ(IsBetterAttack(a, t, s, kFar, nullptr, s, kNear, *world, 0, 0, 0), 1);
    EXPECT_EQ(IsBetterAttack(a, t, s, kNear, nullptr, s, kFar, *world, 0, 0, 0), 1) << "the dearer hex, better cover";
    costs[kNear] = 5;
    EXPECT_EQ(IsBetterAttack(a, t, s, kFar, nullptr, s, kNear, *world, 0, 0, 0), 0) << "equal costs: the cover";
    world->costMap = {};
    // In attacker mode a ground attacker that draws no answer beats one that does.
    UNITSTRUCT& other = Unit(1, 1, kCapital, zrvtest::kFixtureTank);
    EXPECT_EQ(IsBetterAttack(a, t, s + 5, kNear, &other, s | kScoreNoAnswer, kNear, *world, kAttackModeAttackers,
                             0, 0),
              1);
    // A target on the target list: more than half the kept value, and the
    // unit prefers the list from then on.
    state.objectiveArea = {kFar, kNoHex};
    world = std::make_unique<CpuAttackWorld>(MakeAttackWorld(*doc, state));
    EXPECT_EQ(IsBetterAttack(a, t, s, kNear, nullptr, s / 2 + 1, kFar, *world, 0, 0, 0), 1);
    EXPECT_TRUE(a.dwSupplyFlag & kCpuPrefersTargetList);
}

// A unit that prefers the target list takes a strong target off it for
// more than twice the kept value; a lesser value never wins, however large
// the kept one (an aircraft's attack on the capital).
TEST_F(CpuAttackTest, OffTheListOnlyALargerValueWins)
{
    UNITSTRUCT& a = Unit(1, 0, kNear, zrvtest::kFixtureFighter);
    UNITSTRUCT& t = Unit(2, 0, kFar, zrvtest::kFixtureTank);
    constexpr uint32_t damage40 = kScoreBias + 40;
    struct Row {
        const char* name;
        uint32_t kept, score;
        int better;
    } rows[] = {
        {"more than twice the kept value", 0x05000000u | damage40, 0x0B000000u | damage40, 1},
        {"less than an attack on the capital", kScoreOnCapital | kScoreClearSky | 0x0F000000u | damage40,
         kScoreClearSky | kScoreOwnGroundNext | 0x0D000000u | damage40, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        a.dwSupplyFlag = kCpuPrefersTargetList;
        t.dwSupplyFlag = 0;
        EXPECT_EQ(IsBetterAttack(a, t, row.kept, kNear, nullptr, row.score, kNear, *world, 0, 0, 0),
                  row.better);
    }
}

TEST_F(CpuAttackTest, WeaponSetsOfTheKindsThatNeverAttackFindNoTarget)
{
    // Sets of kinds 7 to 9 and 16 to 18 carry no attack; the tank next to
    // the infantry finds it with any other.
    UNITSTRUCT& a = Unit(1, 0, kNear, zrvtest::kFixtureTank);
    for (int& rounds : a.nAmmo) rounds = 10;
    Unit(2, 0, MakeHex(60, 62), zrvtest::kFixtureInfantry);
    struct Row {
        int kind;
        int found;
    } rows[] = {{6, 1}, {7, 0}, {9, 0}, {10, 1}, {15, 1}, {16, 0}, {18, 0}, {19, 1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "set kind " << row.kind);
        arms[zrvtest::kFixtureTank].Arm[0].nSetId = row.kind;
        CpuResetAttackChoice(a, doc->m_GameData);
        EXPECT_EQ(CpuEvaluateAttackFromHex(a, *world, false, MakeAttackPolicy(1, 100), false, -1, 0, 0), row.found);
    }
}

TEST_F(CpuAttackTest, TheDomainFilterKeepsSetsAgainstShipsToTheirDomain)
{
    // In the filtering mode a set against ships (kinds 3 and 12) of a unit
    // that is no ship takes only ships, one against submarines (4, 13) only
    // submarines; other sets keep every target.
    constexpr int destroyer = zrvtest::kFixtureDestroyer, submarine = zrvtest::kFixtureSubmarine;
    constexpr int tank = zrvtest::kFixtureTank, fighter = zrvtest::kFixtureFighter;
    constexpr int infantry = zrvtest::kFixtureInfantry;
    struct Row {
        const char* name;
        int attacker, setKind, target;
        int found;
    } rows[] = {
        {"a destroyer against submarines beside a submerged one", destroyer, 4, submarine, 1},
        {"a tank's set against the ground", tank, 1, infantry, 1},
        {"an aircraft's set against ships, a ship", fighter, 3, destroyer, 1},
        {"an aircraft's set against ships, a land unit", fighter, 3, infantry, 0},
        {"an aircraft's set of kind 12, a ship", fighter, 12, destroyer, 1},
    };
    auto terrain = [](int type) -> MAPCELL {
        return type == destroyer || type == submarine ? zrvtest::kFixtureSea : zrvtest::kFixturePlain;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        doc->m_dwHexCell[kNear] = terrain(row.attacker);
        doc->m_dwHexCell[MakeHex(60, 62)] = terrain(row.target);
        const int setKind = arms[static_cast<size_t>(row.attacker)].Arm[0].nSetId;
        arms[static_cast<size_t>(row.attacker)].Arm[0].nSetId = row.setKind;
        UNITSTRUCT& a = Unit(1, 0, kNear, row.attacker);
        for (int& rounds : a.nAmmo) rounds = 10;
        UNITSTRUCT& t = Unit(2, 0, MakeHex(60, 62), row.target);
        if (row.target == submarine) t.dwFlag |= kUnitInWater;
        for (int& rounds : t.nAmmo) rounds = 10;
        CpuResetAttackChoice(a, doc->m_GameData);
        EXPECT_EQ(CpuEvaluateAttackFromHex(a, *world, false, MakeAttackPolicy(1, 100), false, -1, 0,
                                           kAttackModeDomainFilter),
                  row.found);
        arms[static_cast<size_t>(row.attacker)].Arm[0].nSetId = setKind;
    }
}

TEST_F(CpuAttackTest, AnAircraftFearsNoAnswerFromAUnitItsThreatMapCounts)
{
    // The destroyer's gun fires at aircraft; once counted in the threat
    // (bit 27) its answer is no loss of the attack as well.
    WEAPONSTRUCT& gun = weapons[static_cast<size_t>(zrvtest::kFixtureDestroyer * kWeaponSlots)];
    gun.nAttack[0] = 30;
    gun.nInitiative[0] = gun.nInitiative[1] = 5;  // ready against aircraft
    UNITSTRUCT& a = Unit(1, 0, kNear, zrvtest::kFixtureFighter);
    for (int& rounds : a.nAmmo) rounds = 10;
    UNITSTRUCT& t = Unit(2, 0, MakeHex(60, 62), zrvtest::kFixtureDestroyer);
    for (int& rounds : t.nAmmo) rounds = 10;
    for (const bool counted : {false, true}) {
        SCOPED_TRACE(counted ? "counted in the threat" : "not counted");
        t.dwSupplyFlag = counted ? kCpuThreatSource : 0;
        CpuResetAttackChoice(a, doc->m_GameData);
        CpuEvaluateAttackFromHex(a, *world, false, MakeAttackPolicy(1, 200), false, -1, 0, 0);
        ASSERT_TRUE(t.dwSupplyFlag & kCpuScoredThisTurn);
        EXPECT_EQ(ScoreLoss(static_cast<uint32_t>(t.nCpuScore)) == 0, counted);
    }
}

TEST_F(CpuAttackTest, TheUnitKeepsTheBestOfTheTargetsItReachesFromItsHex)
{
    // Two infantry units next to the tank: the one on the attacker's
    // capital, listed second, is the one to attack.
    UNITSTRUCT& a = Unit(1, 0, MakeHex(60, 59), zrvtest::kFixtureTank);
    for (int& rounds : a.nAmmo) rounds = 10;
    Unit(2, 0, MakeHex(59, 59), zrvtest::kFixtureInfantry);
    UNITSTRUCT& onCapital = Unit(2, 1, kCapital, zrvtest::kFixtureInfantry);
    EXPECT_EQ(CpuEvaluateUnitAttack(a, *world, MakeAttackPolicy(1, 100), true, 0), 1);
    EXPECT_EQ(a.refTarget, onCapital.refSelf);
}

TEST_F(CpuAttackTest, AnEmptyBufferOfReachableHexesIsLeftAlone)
{
    std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), 0xC0000000u);
    doc->m_dwHexMove[kNear] = 2;
    world = std::make_unique<CpuAttackWorld>(MakeAttackWorld(*doc, state));
    EXPECT_EQ(ListReachableHexes(*world, std::span<HEXINDEX>{}), 0);
    std::array<HEXINDEX, 3> out;
    out.fill(7);
    EXPECT_EQ(ListReachableHexes(*world, out), 1);
    EXPECT_EQ(out[0], kNear);
    EXPECT_EQ(out[1], kNoHex);
}

TEST_F(CpuAttackTest, ThreatMapSaturatesAndWaitsForFineWeather)
{
    UNITSTRUCT& ship = Unit(2, 0, kFar, zrvtest::kFixtureDestroyer);
    ship.nAmmo[0] = 10;
    std::vector<uint32_t> map(kHexCount, 0x00050000u);
    const std::span<uint32_t, kHexCount> m(map.data(), kHexCount);
    const HEXINDEX next = GetNeighbour(kFar, 0);
    map[next] = 0x0005FFFEu;
    CpuAddUnitThreat(ship, kThreatAntiAir, doc->m_GameData, m);
    EXPECT_EQ(map[next], 0x0005FFFFu);  // saturated, the high half untouched
    EXPECT_EQ(map[kFar], 0x00050000u);  // inside the guns' smallest range
    EXPECT_TRUE(ship.dwSupplyFlag & kCpuThreatSource);
    // The map for country 1's side, kind 1: built and noted.
    CpuBuildThreatMap(1, 1, doc->m_GameData, m, state);
    EXPECT_TRUE(state.ThreatBuiltFor(1, 1));
    EXPECT_EQ(map[kNear] & 0xFFFF0000u, 0x00050000u);
    // Kind 0 only clears.
    CpuBuildThreatMap(1, 0, doc->m_GameData, m, state);
    for (uint32_t w : map) ASSERT_EQ(w & 0xFFFFu, 0u);
    EXPECT_FALSE(ship.dwSupplyFlag & kCpuThreatSource);
    // An anti-air gun without power puts no threat anywhere: the ship is no
    // source of threat (an aircraft weighs its answer).
    WEAPONSTRUCT& gun = weapons[static_cast<size_t>(zrvtest::kFixtureDestroyer * kWeaponSlots)];
    const int power = gun.nAttack[0];
    gun.nAttack[0] = 0;
    CpuAddUnitThreat(ship, kThreatAntiAir, doc->m_GameData, m);
    for (uint32_t w : map) ASSERT_EQ(w & 0xFFFFu, 0u);
    EXPECT_FALSE(ship.dwSupplyFlag & kCpuThreatSource);
    gun.nAttack[0] = power;
    // A country outside the table has no enemies to fear, whoever stands
    // on either side.
    UNITSTRUCT& own = Unit(1, 0, kNear, zrvtest::kFixtureDestroyer);
    own.nAmmo[0] = 10;
    for (const int country : {-1, kCountryCount}) {
        CpuBuildThreatMap(country, 1, doc->m_GameData, m, state);
        for (uint32_t w : map) ASSERT_EQ(w & 0xFFFFu, 0u) << "country " << country;
    }
}

TEST_F(CpuAttackTest, EnemyReachMarksTheHexesNextToAnEnemyAndThoseItsWeaponsReach)
{
    // Country 1's unit at kNear; one unit of country 2 (the other side) at
    // kFar on the plain. Bit 22 goes on the hexes next to the enemy, bit 23
    // on those its loaded weapons reach against the marked unit's domain.
    constexpr uint32_t kNextTo = 1u << 22, kInReach = 1u << 23;
    struct Row {
        const char* name;
        int mover, enemyType;
        std::function<void(UNITSTRUCT&)> setup;  // of the enemy
        int nextTo;  // how far bit 22 goes (0: nowhere)
        int reach;   // how far bit 23 goes (0: nowhere)
    };
    const Row rows[] = {
        {"a tank's gun fires at a land unit next to it", zrvtest::kFixtureInfantry, zrvtest::kFixtureTank,
         [](UNITSTRUCT&) {}, 1, 1},
        {"a destroyer's gun reaches a land unit 3 hexes off", zrvtest::kFixtureInfantry,
         zrvtest::kFixtureDestroyer, [](UNITSTRUCT&) {}, 1, 3},
        {"against a submerged submarine only its depth charges count", zrvtest::kFixtureSubmarine,
         zrvtest::kFixtureDestroyer, [](UNITSTRUCT&) {}, 1, 1},
        {"with no rounds loaded it reaches nothing", zrvtest::kFixtureInfantry, zrvtest::kFixtureDestroyer,
         [](UNITSTRUCT& e) { std::fill(std::begin(e.nAmmo), std::end(e.nAmmo), 0); }, 1, 0},
        {"an enemy hidden from the side", zrvtest::kFixtureInfantry, zrvtest::kFixtureDestroyer,
         [](UNITSTRUCT& e) { e.dwFlag |= HiddenFromSideBit(1); }, 0, 0},
        {"an enemy on board a carrier", zrvtest::kFixtureInfantry, zrvtest::kFixtureDestroyer,
         [](UNITSTRUCT& e) { e.dwFlag |= kUnitCarried; }, 0, 0},
        {"a unit of the own side", zrvtest::kFixtureInfantry, zrvtest::kFixtureDestroyer,
         [&](UNITSTRUCT& e) {
             doc->m_dwHexUnit[e.nHex] = kNoUnit;
             UNITSTRUCT& friendly = Unit(3, 0, kFar, e.nArms);
             for (int s = 0; s < kWeaponSlots; ++s) friendly.nAmmo[s] = e.nAmmo[s];
             e = UNITSTRUCT{};
         },
         0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (COUNTRYSTRUCT& c : doc->m_GameData.Country)
            for (UNITSTRUCT& u : c.Unit) u = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        UNITSTRUCT& mover = Unit(1, 0, kNear, row.mover);
        if (row.mover == zrvtest::kFixtureSubmarine) mover.dwFlag |= kUnitInWater;
        UNITSTRUCT& enemy = Unit(2, 0, kFar, row.enemyType);
        for (int s = 0; s < kWeaponSlots; ++s) enemy.nAmmo[s] = lib.ArmsData[row.enemyType].Arm[0].nCount[s];
        row.setup(enemy);
        std::vector<uint32_t> map(kHexCount, 0u);
        const std::span<uint32_t, kHexCount> m(map.data(), kHexCount);
        const int found = CpuMarkEnemyReach(mover, doc->m_GameData, m);
        EXPECT_EQ(found, row.reach > 0 ? 1 : 0);
        for (HEXINDEX h = 0; h < kHexCount; ++h) {
            const int d = GetHexDistance(h, kFar);
            if (d == 0) continue;
            ASSERT_EQ((map[h] & kNextTo) != 0, d <= row.nextTo) << "distance " << d;
            ASSERT_EQ((map[h] & kInReach) != 0, d <= row.reach) << "distance " << d;
            ASSERT_EQ(map[h] & ~(kNextTo | kInReach), 0u) << "distance " << d;
        }
        // Where every hex the enemy reaches is already safe (bit 30), none
        // is found unsafe.
        std::fill(map.begin(), map.end(), 1u << 30);
        EXPECT_EQ(CpuMarkEnemyReach(mover, doc->m_GameData, m), 0);
    }
}

TEST_F(CpuAttackTest, WeatherThatKeepsAnEnemyFromActingKeepsItsReachUnmarked)
{
    // The weather of each class: fine, cloudy, rain, storm, and 6 for class 4.
    constexpr int kWeatherOfClass[] = {0, 1, 2, 3, 6};
    doc->m_GameData.dwStateFlag |= kStateWeather;
    constexpr uint32_t kInReach = 1u << 23;
    struct Row {
        const char* name;
        int enemyType;
        int weatherClass;
        bool marked;
        bool gunsAlone = false;  // the depth charges of a destroyer made a gun
    } rows[] = {
        {"a fighter in fine weather", zrvtest::kFixtureFighter, 0, true},
        {"a fighter in weather that forbids flying", zrvtest::kFixtureFighter, 2, false},
        {"a destroyer with depth charges in a storm", zrvtest::kFixtureDestroyer, 3, true},
        {"a destroyer with guns alone in a storm", zrvtest::kFixtureDestroyer, 3, false, true},
        {"a destroyer with guns alone in rain", zrvtest::kFixtureDestroyer, 2, true, true},
        {"a land unit in weather of class 4", zrvtest::kFixtureTank, 4, false},
        {"a land unit in a storm", zrvtest::kFixtureTank, 3, true},
    };
    WEAPONSTRUCT& charges = weapons[static_cast<size_t>(zrvtest::kFixtureDestroyer * kWeaponSlots + 1)];
    const uint8_t chargeType = charges.byType;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (COUNTRYSTRUCT& c : doc->m_GameData.Country)
            for (UNITSTRUCT& u : c.Unit) u = UNITSTRUCT{};
        std::fill(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit), kNoUnit);
        const UNITSTRUCT& mover = Unit(1, 0, kNear, zrvtest::kFixtureInfantry);
        UNITSTRUCT& enemy = Unit(2, 0, kFar, row.enemyType);
        for (int s = 0; s < kWeaponSlots; ++s) enemy.nAmmo[s] = lib.ArmsData[row.enemyType].Arm[0].nCount[s];
        doc->m_GameData.nWeather = kWeatherOfClass[row.weatherClass];
        charges.byType = row.gunsAlone ? weapons[zrvtest::kFixtureDestroyer * kWeaponSlots].byType : chargeType;
        ASSERT_EQ(WeatherClass(GetWeatherEffect(doc->m_GameData)), row.weatherClass);
        std::vector<uint32_t> map(kHexCount, 0u);
        CpuMarkEnemyReach(mover, doc->m_GameData, std::span<uint32_t, kHexCount>(map.data(), kHexCount));
        EXPECT_EQ((map[GetNeighbour(kFar, 0)] & kInReach) != 0, row.marked);
    }
    charges.byType = chargeType;
}

TEST_F(CpuAttackTest, ATrialPlacementPutsEverythingBack)
{
    // On trial the unit stands on the trial hex alone: a carried unit as
    // unloaded, one on the map gone from its own hex. Afterwards the unit,
    // its carrier, the unit map and the cells are as they were.
    for (const bool carried : {true, false}) {
        SCOPED_TRACE(carried ? "carried" : "on the map");
        UNITSTRUCT& carrier = Unit(1, 3, kNear, zrvtest::kFixtureDestroyer);
        carrier.dwFlag |= kUnitCarries;
        carrier.dwCargo = MakeCargo(kNoCarrier, carried ? 1 : 0);
        UNITSTRUCT& u = Unit(1, 0, kFar);
        if (carried) {
            doc->m_dwHexUnit[kFar] = kNoUnit;
            u.dwFlag |= kUnitCarried;
            u.nHex = -1;
            u.dwCargo = MakeCargo(3, 0);
        }
        const UNITSTRUCT before = u;
        const UNITSTRUCT carrierBefore = carrier;
        std::vector<UnitRef> mapBefore(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit));
        std::vector<MAPCELL> cellsBefore(std::begin(doc->m_dwHexCell), std::end(doc->m_dwHexCell));
        {
            TrialPlacement trial(u, kCapital, doc->m_dwHexUnit);
            EXPECT_EQ(u.nHex, kCapital);
            EXPECT_FALSE(u.dwFlag & kUnitCarried);
            EXPECT_TRUE(u.dwSupplyFlag & kCpuOnTrialHex);
            EXPECT_EQ(doc->m_dwHexUnit[kCapital], u.refSelf);
            EXPECT_EQ(doc->m_dwHexUnit[kFar], kNoUnit);
        }
        EXPECT_EQ(std::memcmp(&u, &before, sizeof u), 0);
        EXPECT_EQ(std::memcmp(&carrier, &carrierBefore, sizeof carrier), 0);
        EXPECT_TRUE(std::equal(mapBefore.begin(), mapBefore.end(), std::begin(doc->m_dwHexUnit)));
        EXPECT_TRUE(std::equal(cellsBefore.begin(), cellsBefore.end(), std::begin(doc->m_dwHexCell)));
        doc->m_dwHexUnit[kFar] = kNoUnit;
    }
}

TEST_F(CpuAttackTest, AUnitThatCarriesOrNeedsSupplyIsBusy)
{
    struct Row {
        const char* name;
        std::function<void(UNITSTRUCT&)> setup;
        int attackerClass;  // -1: the fixture's
        int busy;
    } rows[] = {
        {"a tank", [](UNITSTRUCT&) {}, -1, 0},
        {"carrying a unit", [](UNITSTRUCT& u) { u.dwCargo = MakeCargo(kNoCarrier, 1); }, -1, 1},
        {"short of strength", [](UNITSTRUCT& u) { u.dwSupplyFlag |= kSupplyNeedsStrength; }, -1, 1},
        {"short of stock", [](UNITSTRUCT& u) { u.dwSupplyFlag |= kSupplyNeedsStock; }, -1, 1},
        {"of a class with attribute bit 28", [](UNITSTRUCT&) {}, 28, 1},
        {"of a class with attribute bit 29", [](UNITSTRUCT&) {}, 20, 1},
    };
    const int tankClass = arms[zrvtest::kFixtureTank].nClass;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        arms[zrvtest::kFixtureTank].nClass = row.attackerClass >= 0 ? row.attackerClass : tankClass;
        UNITSTRUCT& u = Unit(1, 0, kNear, zrvtest::kFixtureTank);
        row.setup(u);
        EXPECT_EQ(IsUnitBusyForAttack(u), row.busy);
    }
    arms[zrvtest::kFixtureTank].nClass = tankClass;
}

TEST_F(CpuAttackTest, PositionSearchLeavesTheBattleAsItWas)
{
    UNITSTRUCT& a = Unit(1, 0, MakeHex(60, 58), zrvtest::kFixtureTank);
    Unit(2, 0, MakeHex(60, 62), zrvtest::kFixtureInfantry);
    Unit(2, 1, MakeHex(61, 63), zrvtest::kFixtureTank);
    // The reach map: the two hexes round the unit are open this turn.
    std::fill(std::begin(doc->m_dwHexMove), std::end(doc->m_dwHexMove), 0xC0000000u);
    doc->m_dwHexMove[MakeHex(60, 59)] = 2;
    doc->m_dwHexMove[MakeHex(60, 61)] = 4;
    world = std::make_unique<CpuAttackWorld>(MakeAttackWorld(*doc, state));
    auto strip = [](GAMEDATASTRUCT g) {
        // What the evaluation may write: choices and scores.
        for (COUNTRYSTRUCT& c : g.Country)
            for (UNITSTRUCT& u : c.Unit) {
                u.nCpuScore = 0, u.refTarget = 0, u.dwWeaponMask = 0, u.nCpuTarget = 0, u.dwSupplyFlag = 0;
            }
        return g;
    };
    const auto before = std::make_unique<GAMEDATASTRUCT>(strip(doc->m_GameData));
    std::vector<UnitRef> mapBefore(std::begin(doc->m_dwHexUnit), std::end(doc->m_dwHexUnit));
    CpuEvaluateUnitAttack(a, *world, kPolicyAdvance, false, 0);
    const auto after = std::make_unique<GAMEDATASTRUCT>(strip(doc->m_GameData));
    EXPECT_EQ(std::memcmp(before.get(), after.get(), sizeof(GAMEDATASTRUCT)), 0);
    EXPECT_TRUE(std::equal(mapBefore.begin(), mapBefore.end(), std::begin(doc->m_dwHexUnit)));
    EXPECT_FALSE(a.dwSupplyFlag & kCpuOnTrialHex);
}

TEST_F(CpuAttackTest, ATargetNotIdentifiedIsRatedAtTheMinimumAndHalfTheLossLimit)
{
    UNITSTRUCT& a = Unit(1, 0, kNear, zrvtest::kFixtureTank);
    for (int& rounds : a.nAmmo) rounds = 10;
    UNITSTRUCT& t = Unit(2, 0, MakeHex(60, 62), zrvtest::kFixtureInfantry);
    const uint32_t policy = MakeAttackPolicy(5, 25);
    // Identified, the tank's gun does 8 and the infantry answers with nothing.
    CpuResetAttackChoice(a, doc->m_GameData);
    CpuEvaluateAttackFromHex(a, *world, false, policy, false, -1, 0, 0);
    EXPECT_EQ(ScoreDamage(static_cast<uint32_t>(t.nCpuScore)), 8);
    EXPECT_EQ(ScoreLoss(static_cast<uint32_t>(t.nCpuScore)), 0);
    // Only sensed by side 1: the minimum damage and half the largest loss,
    // never a sure kill, whatever it really is.
    t.dwFlag |= 1u << (16 + 1);
    t.nStrength = 1;
    t.dwSupplyFlag = 0;
    CpuResetAttackChoice(a, doc->m_GameData);
    CpuEvaluateAttackFromHex(a, *world, false, policy, false, -1, 0, 0);
    const uint32_t rated = static_cast<uint32_t>(t.nCpuScore);
    EXPECT_TRUE(t.dwSupplyFlag & kCpuScoredThisTurn);
    EXPECT_EQ(ScoreDamage(rated), 5);
    EXPECT_EQ(ScoreLoss(rated), 12);
    EXPECT_FALSE(rated & kScoreDestroys);
}

TEST_F(CpuAttackTest, TheEvaluationWeighsShipsAndThreatsAndLeavesOutWhatTheClassShuns)
{
    // Damage here is the attack value of the firing weapon; the policy
    // takes anything of 1 or more.
    WEAPONSTRUCT& tankGun = weapons[static_cast<size_t>(zrvtest::kFixtureTank * kWeaponSlots)];
    WEAPONSTRUCT& fighterGun = weapons[static_cast<size_t>(zrvtest::kFixtureFighter * kWeaponSlots)];
    WEAPONSTRUCT& shipGun = weapons[static_cast<size_t>(zrvtest::kFixtureDestroyer * kWeaponSlots)];
    shipGun.nAttack[1] = shipGun.nAttack[2] = 400;  // an answer that costs the tank all 10 it has
    constexpr int kLessTheLoss = -2;  // the attack less the loss kept in the score
    constexpr int tank = zrvtest::kFixtureTank, fighter = zrvtest::kFixtureFighter;
    constexpr int ship = zrvtest::kFixtureDestroyer, infantry = zrvtest::kFixtureInfantry;
    struct Row {
        const char* name;
        int attacker, attackerClass, target, attack, threat;
        int value;  // the value kept in the score; -1: no target
        int defenceAir = 0, defenceSurface = 0;  // the attacker's type's two defences
        int setKind = 1, targetStrength = 10;
    } rows[] = {
        {"a ship: the loss taken off, back up to 30 when it was worth 30", tank, -1, ship, 35, 0, 30},
        {"a ship worth less: the loss taken off", tank, -1, ship, 29, 0, kLessTheLoss},
        {"a ship costing more than it is worth", tank, -1, ship, 8, 0, -1},
        {"a strong ship costing more than it is worth", tank, -1, ship, 35, 0, -1, 0, 0, 1, 40},
        {"... is worth 30 to a set that hunts ships", tank, -1, ship, 35, 0, 30, 0, 0, 3, 40},
        {"an aircraft over flak: the threat taken off", fighter, -1, infantry, 30, 4, 26},
        {"a class shunning flak under a threat of 20", fighter, -1, infantry, 30, 20, -1},
        // Flak is fire from the surface: the type's defence against surface
        // fire thins it, its defence against aircraft does not.
        {"flak thinned by the defence against surface fire", fighter, -1, infantry, 30, 8, 24, 50, 25},
        {"a threat of 20 thinned below 20 is borne", fighter, -1, infantry, 30, 20, 15, 0, 25},
        {"a defence against aircraft only leaves the threat whole", fighter, -1, infantry, 30, 20, -1, 90, 0},
        {"a class shunning flak left below 10", fighter, -1, infantry, 12, 3, -1},
        {"a class that does not shun flak, left below 10", fighter, 36, infantry, 12, 3, 9},
        {"... with a set that hunts ships", fighter, 36, infantry, 12, 3, -1, 0, 0, 4},
        {"... under a threat of 1 the target's silence counts for nothing", fighter, 36, infantry, 12, 1, 11},
        {"a submarine's class against no ship, below 20", tank, 59, infantry, 15, 0, -1},
        {"a submarine's class against no ship, 20 or more", tank, 59, infantry, 25, 0, 25},
        // The damage counted is at most all the target has.
        {"a target of strength 1", tank, -1, infantry, 35, 0, 10, 0, 0, 1, 1},
    };
    const int tankClass = arms[zrvtest::kFixtureTank].nClass, fighterClass = arms[fighter].nClass;
    ARMSSTRUCT& fighterType = arms[zrvtest::kFixtureFighter];
    const int fighterAir = fighterType.nDefenceAir, fighterSurface = fighterType.nDefenceSurface;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        fighterType.nDefenceAir = row.defenceAir;
        fighterType.nDefenceSurface = row.defenceSurface;
        arms[zrvtest::kFixtureTank].nClass = row.attackerClass >= 0 && row.attacker == tank ? row.attackerClass : tankClass;
        arms[fighter].nClass = row.attackerClass >= 0 && row.attacker == fighter ? row.attackerClass : fighterClass;
        arms[static_cast<size_t>(row.attacker)].Arm[0].nSetId = row.setKind;
        tankGun.nAttack[1] = tankGun.nAttack[3] = row.attack;
        fighterGun.nAttack[1] = row.attack;
        UNITSTRUCT& a = Unit(1, 0, kNear, row.attacker);
        for (int& rounds : a.nAmmo) rounds = 10;
        UNITSTRUCT& t = Unit(2, 0, MakeHex(60, 62), row.target);
        for (int& rounds : t.nAmmo) rounds = 10;
        t.nStrength = row.targetStrength;
        std::fill(std::begin(doc->m_dwHexCpu), std::end(doc->m_dwHexCpu), 0u);
        doc->m_dwHexCpu[kNear] = static_cast<uint32_t>(row.threat);
        CpuResetAttackChoice(a, doc->m_GameData);
        const uint32_t policy = MakeAttackPolicy(1, 200);
        const int found = CpuEvaluateAttackFromHex(a, *world, false, policy, false, -1, 0, 0);
        EXPECT_EQ(found, row.value != -1 ? 1 : 0);
        if (row.value == -1 || !found) continue;
        const uint32_t score = static_cast<uint32_t>(a.nCpuScore);
        if (row.value == kLessTheLoss) {
            EXPECT_GT(ScoreLoss(score), 0);
            EXPECT_EQ(ScoreDamage(score), row.attack - ScoreLoss(score));
        } else {
            EXPECT_EQ(ScoreDamage(score), row.value);
            if (row.threat > 0) {
                EXPECT_FALSE(score & kScoreNoAnswer) << "under a threat an answer is feared";
            }
            if (row.value == 30) {
                EXPECT_LT(row.attack - ScoreLoss(score), 30) << "the loss took it below 30";
            }
        }
    }
    arms[zrvtest::kFixtureTank].nClass = tankClass;
    fighterType.nDefenceAir = fighterAir;
    fighterType.nDefenceSurface = fighterSurface;
    arms[fighter].nClass = fighterClass;
    arms[tank].Arm[0].nSetId = arms[fighter].Arm[0].nSetId = 1;
}

}  // namespace
}  // namespace zrv
