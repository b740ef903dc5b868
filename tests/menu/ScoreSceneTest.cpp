// The campaign score scene without a window: the preparation over a fixture
// record, the count-up and text steps against a recording stage, the duel's
// choices with scripted random draws and the block it fills, and the score
// script under a fake host.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "foundation/DataLibrary.h"
#include "foundation/Utility.h"
#include "menu/ScoreScene.h"
#include "support/FixtureLibrary.h"

namespace menutest {
namespace {

using namespace zrv;

// Indices into the fixture's five-entry type table; kTypes is both its size and the first type
// index outside it, which the score checks use as an out-of-range type.
constexpr int kFoot = 0, kHeavy = 1, kPlane = 2, kShip = 3, kEnemy = 4, kTypes = 5;

// Fake host that records what the engine asks for; timers never fire on their own, so the tests
// drive them by calling OnTimer with the id kept here.
class Host : public SceneHost {
public:
    // Only the most recently started id is kept, and a start reports failure when failTimers is
    // set, which makes the engine finish timed steps at once.
    bool StartTimer(int id, int) override
    {
        if (failTimers) return false;
        timer = id;
        return true;
    }
    // Clears the kept id only when it matches, so killing a stale timer leaves a newer one
    // running.
    void KillTimer(int id) override
    {
        if (timer == id) timer = 0;
    }
    void PlayEffect(int e) override { effects.push_back(e); }
    void SaveFadeBase() override {}
    void ApplyFadeLevel(int level) override { levels.push_back(level); }
    void LockMenus(bool locked) override { locks.push_back(locked); }
    // Always answers the lower bound, so every host-side random choice takes its minimum.
    int Random(int lo, int) override { return lo; }
    bool failTimers = false;
    int timer = 0;
    std::vector<int> effects, levels;
    std::vector<bool> locks;
};

// Recording stage: draws become strings in calls, number marks and text glyphs are kept whole for
// exact comparison, and redraws are counted.
class Stage : public ScoreStage {
public:
    void DrawEndingLogo(bool) override { calls.push_back("logo"); }
    void DrawUnitPicture(int type, int x, int y) override
    {
        calls.push_back("unit " + std::to_string(type) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void CopyMark(int sx, int sy, int w, int h, int x, int y) override
    {
        marks.push_back({sx, sy, w, h, x, y});
    }
    // Reports success for every medal rank it is given.
    bool DrawMedal(int rank, int x, int y) override
    {
        calls.push_back("medal " + std::to_string(rank) + " " + std::to_string(x) + "," + std::to_string(y));
        return true;
    }
    void DrawGlyph(int x, int y, std::string_view ch) override { glyphs.push_back({x, y, std::string(ch)}); }
    void Redraw() override { ++redraws; }
    void Duel(UNITSTRUCT& unit) override { calls.push_back("duel " + std::to_string(unit.nSerial)); }
    struct Mark {
        int sx, sy, w, h, x, y;
        bool operator==(const Mark&) const = default;
    };
    struct Glyph {
        int x, y;
        std::string ch;
    };
    std::vector<std::string> calls;
    std::vector<Mark> marks;
    std::vector<Glyph> glyphs;
    int redraws = 0;
};

// Builds an in-use unit of a type with its air, ground and ship tallies packed as the engine reads
// them; the low half of dwTally1 is left at 0 for losses.
UNITSTRUCT Unit(int type, int air, int ground, int ship, int serial = 1)
{
    UNITSTRUCT u{};
    u.dwFlag = kUnitInUse;
    u.nArms = type;
    u.nSerial = serial;
    // Air goes in the high 16 bits and ground in the low 16; for example air 3 and ground 4 give
    // 0x00030004.
    u.dwTally0 = (static_cast<uint32_t>(air) << 16) | static_cast<uint32_t>(ground);
    u.dwTally1 = static_cast<uint32_t>(ship) << 16;
    return u;
}

class ScoreSceneTest : public testing::Test {
protected:
    // Builds a five-type library in which each type's class equals its index and its full strength
    // is 10 plus the index, points the library at the fixture's tables and installs it globally;
    // TearDown removes it again.
    void SetUp() override
    {
        lib = zrvtest::FixtureLibrary();
        arms = {};
        for (int t = 0; t < kTypes; ++t) {
            arms[t].nClass = t;
            arms[t].nStrengthMax = 10 + t;
            arms[t].nMoveType = 0;
        }
        arms[kFoot].Arm[0].nSetId = 1;
        arms[kHeavy].Arm[0].nSetId = 2;
        arms[kHeavy].Arm[1].nSetId = 7;
        arms[kHeavy].nDomain = 1;
        arms[kPlane].Arm[0].nSetId = 3;
        arms[kShip].Arm[0].nSetId = 4;
        // The ship type and the enemy type share this flag bit.
        arms[kShip].dwArmsFlag = 1u << 1;
        arms[kEnemy].nDomain = 2;
        arms[kEnemy].dwArmsFlag = 1u << 1;
        weapons = {};
        lib.ArmsData = arms;
        lib.WeaponData = weapons;
        // With the unit count at kTypes, type 5 and above fall outside the library.
        lib.g_nMaxUnit = kTypes;
        lib.EndingMedalRank = ranks;
        lib.EndingEnemyUnit = enemies;
        lib.MsgGermanMedal = medalNames;
        lib.MsgLevel = levels;
        lib.MsgUnitTypeJ = classes;
        lib.UnitNameJ = names;
        costs = {};
        terrains = {};
        lib.TerrainCostTable = costs;
        lib.TerrainBase = terrains;
        // Tests change arms, weapons, costs and terrains after this point and expect the installed
        // library to see the changes.
        SetLib(&lib);
        record = std::make_unique<CAMPAIGNSTRUCT>();
        // A zeroed record has no unit flagged in use, so every carried slot scores -1.
        std::memset(record.get(), 0, sizeof *record);
    }
    void TearDown() override { SetLib(nullptr); }

    // Weapons are laid out as eight slots per type, so slot s of type t sits at t × 8 + s.
    WEAPONSTRUCT& Weapon(int type, int slot) { return weapons[static_cast<size_t>(type * 8 + slot)]; }
    // Draws that come from a list, then 0.
    RandomDraw Draws(std::vector<int> list)
    {
        // The queue is shared so that every copy of the returned draw consumes the same list; once
        // it is empty, every draw is 0.
        auto q = std::make_shared<std::deque<int>>(list.begin(), list.end());
        return [q] {
            if (q->empty()) return 0;
            const int v = q->front();
            q->pop_front();
            return v;
        };
    }

    DataLibrary lib;
    std::array<ARMSSTRUCT, kTypes> arms{};
    std::array<WEAPONSTRUCT, kTypes * 8> weapons{};
    std::array<CostRow, 2> costs{};
    std::array<TRRNSTRUCT, 100> terrains{};
    // Medal thresholds for gold, silver and bronze in descending order, ended by -1; a score takes
    // the first rank whose threshold it reaches.
    std::array<int32_t, 4> ranks{100, 50, 20, -1};
    // Every opponent entry is the enemy type, so any entry the duel draws yields a kEnemy
    // opponent.
    std::array<int32_t, 20> enemies{kEnemy, kEnemy, kEnemy, kEnemy, kEnemy, kEnemy, kEnemy, kEnemy, kEnemy, kEnemy,
                                    kEnemy, kEnemy, kEnemy, kEnemy, kEnemy, kEnemy, kEnemy, kEnemy, kEnemy, kEnemy};
    std::array<const char*, 3> medalNames{"GOLD", "SILVER", "BRONZE"};
    std::array<const char*, 3> levels{"L0", "L1", "L2"};
    std::array<const char*, 5> classes{"\x95\xE0\x95\xBA", "C1", "C2", "C3", "C4"};  // 歩兵
    std::array<const char*, 5> names{"FOOT", "HEAVY", "PLANE", "SHIP", "ENEMY"};
    std::unique_ptr<CAMPAIGNSTRUCT> record;
    Host host;
    Stage stage;
    ScoreEngine engine{host, stage};
};

TEST_F(ScoreSceneTest, ScoresCountOnlyUnitsAndMedalsFollowTheThresholds)
{
    // Air and ground count once each and ship ten times: 3 + 4 + 1 × 10 = 17.
    EXPECT_EQ(GetUnitScore(Unit(kFoot, 3, 4, 1)), 17);
    UNITSTRUCT none = Unit(kFoot, 3, 4, 1);
    none.dwFlag = 0;
    // A slot not flagged in use scores -1, the same as an empty slot.
    EXPECT_EQ(GetUnitScore(none), -1);
    UNITSTRUCT losses = Unit(kFoot, 0, 0, 0);
    losses.dwTally1 |= 40;  // losses do not count
    EXPECT_EQ(GetUnitScore(losses), 0);
    // A type or weapon set outside the tables is never shown.
    EXPECT_EQ(GetUnitScore(Unit(kTypes, 3, 4, 1)), -1);
    UNITSTRUCT badSet = Unit(kFoot, 3, 4, 1);
    // nMode 6 leads to a weapon set outside the tables, so the unit scores -1 like an out-of-range
    // type.
    badSet.nMode = 6;
    EXPECT_EQ(GetUnitScore(badSet), -1);

    struct Case {
        int score, rank;
    };
    // Bands from the thresholds: 100 and above gold (0), 50 to 99 silver (1), 20 to 49 bronze (2),
    // below 20 and -1 no medal.
    for (const Case& c : {Case{100, 0}, Case{99, 1}, Case{50, 1}, Case{20, 2}, Case{19, -1}, Case{-1, -1}})
        EXPECT_EQ(GetMedalRank(c.score), c.rank) << c.score;
    // A table holding only its -1 end gives no medal even for 1000.
    const int32_t empty[] = {-1};
    lib.EndingMedalRank = empty;
    EXPECT_EQ(GetMedalRank(1000), -1);
}

TEST_F(ScoreSceneTest, PreparationSortsTheCarriedUnitsAndCountsThoseWithAScore)
{
    record->CarryUnit[3] = Unit(kFoot, 0, 20, 0, 3);   // 20: bronze
    record->CarryUnit[7] = Unit(kFoot, 0, 0, 10, 7);   // 100: gold
    record->CarryUnit[9] = Unit(kFoot, 1, 0, 0, 9);    // 1
    // Returns 1 because the best score, 100, reaches a threshold; the unit scoring 1 still counts
    // toward ScoreCount.
    EXPECT_EQ(PrepareScoreTable(*record), 1);
    EXPECT_EQ(ScoreCount(*record), 3);
    // Units are sorted best first: 100, then 20, then 1.
    EXPECT_EQ(record->CarryUnit[0].nSerial, 7);
    EXPECT_EQ(record->CarryUnit[1].nSerial, 3);
    EXPECT_EQ(record->CarryUnit[2].nSerial, 9);
    EXPECT_EQ(record->CarryUnit[0].nCpuScore, 100);
    // The cached score is written into every slot, and the slot vacated by the sort gets -1.
    EXPECT_EQ(record->CarryUnit[3].nCpuScore, -1);

    // The best below every threshold: nothing to show.
    std::memset(record.get(), 0, sizeof *record);
    record->CarryUnit[0] = Unit(kFoot, 19, 0, 0);
    // A best score of 19 is below bronze, so there is no medal to show, yet the unit still counts.
    EXPECT_EQ(PrepareScoreTable(*record), 0);
    EXPECT_EQ(ScoreCount(*record), 1);
    std::memset(record.get(), 0, sizeof *record);
    EXPECT_EQ(PrepareScoreTable(*record), 0);
    EXPECT_EQ(ScoreCount(*record), 0);
}

// The marks and glyphs of one counter as (sheet x, target x, target y).
struct Drawn {
    int sx, sy, x, y;
    bool operator==(const Drawn&) const = default;
};

// Each case counts one ground tally from zero and checks the exact sequence of sheet and target
// positions; ones marks step 19 pixels to the right along y 236.
TEST_F(ScoreSceneTest, CountUpDrawsOnesThenTensThenGlyphsPerDisplay)
{
    struct Case {
        int ground;
        std::vector<Drawn> drawn;
    };
    const Case cases[] = {
        // Ones at columns 0 and 1 of the ones row, then a tens mark at column 0.
        {12, {{1, 55, 111, 236}, {1, 55, 130, 236}, {20, 55, 111, 227}}},
        // Five ones marks, then the hundreds glyph 1.
        {105, {{1, 55, 111, 236}, {1, 55, 130, 236}, {1, 55, 149, 236}, {1, 55, 168, 236}, {1, 55, 187, 236},
               {0, 36, 282, 226}}},
        // The thousands glyph beside the glyph place.
        {1000, {{0, 0, 303, 226}}},
        // Ones, the hundreds glyph, then the two thousands as ones marks.
        {2105, {{1, 55, 111, 236}, {1, 55, 130, 236}, {1, 55, 149, 236}, {1, 55, 168, 236}, {1, 55, 187, 236},
                {0, 36, 282, 226}, {1, 55, 111, 236}, {1, 55, 130, 236}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ground);
        record->CarryUnit[0] = Unit(kFoot, 0, c.ground, 0);
        engine.SetCampaign(record.get());
        engine.SetUnit(0);
        // The counter has to be reset for each case, otherwise it would continue from the previous
        // case's total.
        engine.ResetCount();
        stage.marks.clear();
        int steps = 0;
        while (!engine.StepScoreCount(false) && steps < 100) ++steps;
        std::vector<Drawn> drawn;
        for (const Stage::Mark& m : stage.marks) drawn.push_back({m.sx, m.sy, m.x, m.y});
        EXPECT_EQ(drawn, c.drawn);
        EXPECT_EQ(steps, static_cast<int>(c.drawn.size()));  // one mark per step; zero counters pass at once
    }
}

// One of each tally shows the order ground, air, ship, loss, with each kind taking its own sheet
// cell, size and position.
TEST_F(ScoreSceneTest, CountUpGoesGroundAirShipLosses)
{
    UNITSTRUCT u = Unit(kFoot, 1, 1, 1);
    u.dwTally1 |= 1;  // one loss
    record->CarryUnit[0] = u;
    engine.SetCampaign(record.get());
    engine.SetUnit(0);
    engine.ResetCount();
    // Called with true, the count-up plays no effect, as the empty effects list checks.
    while (!engine.StepScoreCount(true)) {
    }
    ASSERT_EQ(stage.marks.size(), 4u);
    // Ground uses an 18×8 cell at (1,55); air, ship and loss use different cells and rows, all
    // read from the same sheet row 55.
    EXPECT_EQ(stage.marks[0], (Stage::Mark{1, 55, 18, 8, 111, 236}));
    EXPECT_EQ(stage.marks[1], (Stage::Mark{39, 55, 16, 8, 111, 258}));
    EXPECT_EQ(stage.marks[2], (Stage::Mark{77, 55, 18, 7, 361, 237}));
    EXPECT_EQ(stage.marks[3], (Stage::Mark{115, 55, 8, 8, 388, 258}));
    EXPECT_TRUE(host.effects.empty());
}

TEST_F(ScoreSceneTest, TextLinesNameTheUnitItsLevelAndItsFormation)
{
    UNITSTRUCT u = Unit(kFoot, 0, 0, 0, 7);
    u.nExp = 120;
    u.dwBirthDate = 0x00290A05;
    record->CarryUnit[0] = u;
    record->CarryUnit[1] = Unit(kShip, 0, 0, 0, 7);
    record->CarryUnit[1].nExp = 9999;  // past the level table: the last level
    engine.SetCampaign(record.get());

    // Runs the text steps to the end and splits the glyphs into lines wherever y changes,
    // recording where each line starts; it relies on each step adding exactly one glyph.
    auto lines = [&](int index) {
        engine.SetUnit(index);
        engine.ResetText();
        stage.glyphs.clear();
        std::vector<std::string> out;
        std::vector<std::pair<int, int>> origins;
        int lastY = -1;
        while (!engine.StepScoreText(true)) {
            // Only the newest glyph is read after each step, so a step that drew two glyphs would
            // lose one.
            const Stage::Glyph& g = stage.glyphs.back();
            if (g.y != lastY) {
                out.emplace_back();
                origins.push_back({g.x, g.y});
                lastY = g.y;
            }
            out.back() += g.ch;
        }
        return std::make_pair(out, origins);
    };
    std::string seven;
    FormatFullWidthNumber(7, seven);
    std::string date;
    FormatDateText(0x00290A05, date, false, false);
    // Expected text: a prefix, the full-width serial, the type's class name and a suffix on line
    // one, the English name with its level on line two, and the formatted date with a suffix on
    // line three.
    auto [text, at] = lines(0);
    ASSERT_EQ(text.size(), 3u);
    EXPECT_EQ(text[0], "\x91\xE6" + seven + "\x95\xE0\x95\xBA\x91\xE0");  // 第７歩兵隊
    EXPECT_EQ(text[1], std::string("FOOT\x81\x40[Lv.L2]"));
    EXPECT_EQ(text[2], date + "\x95\xD2\x90\xAC");  // 編成
    EXPECT_EQ(at, (std::vector<std::pair<int, int>>{{160, 100}, {160, 130}, {300, 160}}));
    EXPECT_EQ(engine.TextStage(), 3);
    // Columns are counted in bytes, 9 pixels each.
    EXPECT_EQ(stage.glyphs[1].x, 160 + 9 * 2);

    // The ship uses its own class name "C3" in place of the foot type's, and its oversized
    // experience still maps to L2.
    const std::vector<std::string> ship = lines(1).first;
    EXPECT_EQ(ship[0], "\x91\xE6" + seven + "C3");  // no "隊"
    EXPECT_EQ(ship[1], std::string("SHIP\x81\x40[Lv.L2]"));
}

// Each case puts a weapon set kind and domain on the heavy type with a fitted slot 2; for the
// kinds with two possible answers, the larger of the ground and surface attacks decides between 1
// and 2.
TEST_F(ScoreSceneTest, OpponentCategoryFollowsTheWeaponSetKind)
{
    struct Case {
        int kind, domain;
        int groundAttack, surfaceAttack;
        int category;
    };
    const Case cases[] = {
        {1, 1, 0, 0, 0}, {10, 1, 0, 0, 0}, {2, 1, 5, 3, 1}, {5, 1, 5, 3, 1}, {11, 1, 3, 5, 2},
        {14, 1, 0, 0, 2}, {3, 1, 0, 0, 3}, {12, 1, 0, 0, 3}, {4, 3, 0, 0, 4}, {13, 3, 0, 0, 4},
        {7, 0, 0, 0, 0}, {8, 3, 0, 0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        arms[kHeavy].Arm[0].nSetId = c.kind;
        arms[kHeavy].nDomain = c.domain;
        Weapon(kHeavy, 2).nAttack[1] = c.groundAttack;
        Weapon(kHeavy, 2).nAttack[2] = c.surfaceAttack;
        UNITSTRUCT u = Unit(kHeavy, 0, 0, 0);
        // Ammo in slot 2 is what makes the slot count as fitted.
        u.nAmmo[2] = 1;
        EXPECT_EQ(OpponentCategory(u), c.category);
    }
    // An unfitted slot does not count.
    arms[kHeavy].Arm[0].nSetId = 2;
    Weapon(kHeavy, 2).nAttack[1] = 5;
    // With kind 2 and no fitted slot, the ground attack of 5 is ignored and the result is 2, not
    // 1.
    EXPECT_EQ(OpponentCategory(Unit(kHeavy, 0, 0, 0)), 2);
}

// A terrain is accepted only when the move type's cost row is nonzero for it and it carries the
// 0x1000 flag; the search starts from the drawn value.
TEST_F(ScoreSceneTest, TerrainFromARandomStartWrapsAfter90AndFallsBackTo7)
{
    UNITSTRUCT u = Unit(kFoot, 0, 0, 0);
    // Row 0 is the move type that SetUp gave every type.
    auto accept = [&](int t) {
        costs[0][static_cast<size_t>(t)] = 1;
        terrains[static_cast<size_t>(t)].dwTrrnFlag = 0x1000;  // bit 4 of the second byte
    };
    accept(1);
    accept(50);
    // Only 1 and 50 are accepted, so each draw shows which one the scan reaches first.
    EXPECT_EQ(PickBattleTerrain(u, Draws({0})), 1);     // 0 starts at 1
    // 111 is past 90 yet still yields 50, so it is brought back into the range below 50 rather
    // than jumping straight to 1.
    EXPECT_EQ(PickBattleTerrain(u, Draws({91 + 20})), 50);
    EXPECT_EQ(PickBattleTerrain(u, Draws({51})), 1);    // 51..90, then 1
    EXPECT_EQ(PickBattleTerrain(u, Draws({-41})), 50);  // a draw below 0 counts from 91 down
    terrains[50].dwTrrnFlag = 0x0800;
    costs[0][1] = 0;
    // With both accepted terrains refused, the result falls back to 7, even though 7 itself fails
    // the test.
    EXPECT_EQ(PickBattleTerrain(u, Draws({3})), 7);
    accept(90);
    EXPECT_EQ(PickBattleTerrain(u, Draws({90})), 90);
    // A movement class outside the table.
    arms[kFoot].nMoveType = 5;
    // A move type past the two cost rows skips the search and returns 7.
    EXPECT_EQ(PickBattleTerrain(u, Draws({90})), 7);
}

// Slots 1, 3 and 5 are fitted; the attack index is 2 because the enemy's domain is 2.
TEST_F(ScoreSceneTest, WeaponIsTheFirstBestFittedSlotAndMovesTheOpponentForLongReach)
{
    UNITSTRUCT u = Unit(kHeavy, 0, 0, 0);
    UNITSTRUCT enemy = Unit(kEnemy, 0, 0, 0);  // domain 2
    enemy.nHex = kDuelOpponentHex;
    u.nAmmo[1] = u.nAmmo[3] = u.nAmmo[5] = 1;
    Weapon(kHeavy, 0).nAttack[2] = 99;  // not fitted
    Weapon(kHeavy, 1).nAttack[2] = 4;
    Weapon(kHeavy, 1).nRange[3] = 2;
    Weapon(kHeavy, 3).nAttack[2] = 6;
    Weapon(kHeavy, 5).nAttack[2] = 6;
    // Slots 3 and 5 tie at 6, and the earlier one wins, returned as a single bit; slot 0's 99 is
    // ignored because it is unfitted.
    EXPECT_EQ(PickBattleWeapon(u, enemy), 1u << 3);
    // A later best slot with a shorter reach does not move it back.
    EXPECT_EQ(enemy.nHex, kDuelFarOpponentHex);

    // The only fitted slot has attack 0, so no slot is picked and the opponent keeps its hex.
    UNITSTRUCT none = Unit(kHeavy, 0, 0, 0);
    none.nAmmo[0] = 1;
    Weapon(kHeavy, 0).nAttack[2] = 0;
    enemy.nHex = kDuelOpponentHex;
    EXPECT_EQ(PickBattleWeapon(none, enemy), 0u);
    EXPECT_EQ(enemy.nHex, kDuelOpponentHex);
}

// The fake port records each block it is shown; HasBlock can be turned off to check that no duel
// is built.
TEST_F(ScoreSceneTest, TheDuelBlockHoldsBothUnitsAndItsFixedWords)
{
    class Port : public DuelPort {
    public:
        bool HasBlock() const override { return has; }
        bool ShowDuel(const GAMEREALSTRUCT& b) override
        {
            blocks.push_back(b);
            return true;
        }
        bool has = true;
        std::vector<GAMEREALSTRUCT> blocks;
    } port;
    UNITSTRUCT u = Unit(kHeavy, 0, 0, 0, 42);
    u.nStrength = 3;
    u.nAmmo[1] = 1;
    Weapon(kHeavy, 1).nAttack[2] = 4;
    costs[0][5] = 1;
    terrains[5].dwTrrnFlag = 0x1000;
    // The draws are consumed in order by the duel's choices, and terrain 5 is the only accepted
    // terrain.
    ShowUnitBattleScene(u, port, Draws({2, 5, 5}), 0xFFFFFFFFu);
    ASSERT_EQ(port.blocks.size(), 1u);
    const GAMEREALSTRUCT& b = port.blocks[0];
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&b);
    // Copies four bytes rather than casting, so offsets that are not 4-byte aligned can be read as
    // well.
    auto word = [&](size_t at) {
        uint32_t v;
        std::memcpy(&v, bytes + at, 4);
        return v;
    };
    struct Field {
        size_t at;
        uint32_t value;
    };
    // Fixed words of the block, checked by byte offset, together with the two zero-filled ranges
    // that follow.
    const Field fields[] = {
        {0x00, 4}, {0x04, 4}, {0x08, 123}, {0x0C, 123}, {0x10, 0}, {0x14, 0}, {0x18, 0x40000}, {0x1C, 0},
        {0xC0, 0}, {0xC4, 1u << 1}, {0xC8, 0x80000000u}, {0x188, 1}, {0x18C, 0}, {0x190, 0x80000000u},
        {0x1C4, (11u << 16) | 11u}, {0x1E4, 11},
    };
    for (const Field& f : fields) EXPECT_EQ(word(f.at), f.value) << std::hex << f.at;
    for (size_t at = 0x1B0; at <= 0x1C0; at += 4) EXPECT_EQ(word(at), 0u) << std::hex << at;
    for (size_t at = 0x1C8; at < 0x1E4; at += 4) EXPECT_EQ(word(at), 0u) << std::hex << at;
    // The unit made whole at its hex and terrain; the opponent of the drawn entry.
    EXPECT_EQ(b.Side[0].Unit.nSerial, 42);
    // The unit is restored to full strength, 10 + kHeavy = 11, and placed on the drawn terrain.
    EXPECT_EQ(b.Side[0].Unit.nStrength, 11);
    EXPECT_EQ(b.Side[0].Unit.nHex, kDuelUnitHex);
    EXPECT_EQ(b.Side[0].Unit.dwHexCell, 5u);
    EXPECT_EQ(b.Side[1].Unit.nArms, kEnemy);
    EXPECT_EQ(b.Side[1].Unit.nHex, kDuelOpponentHex);
    EXPECT_EQ(b.Side[1].Unit.nStrength, 1);  // counted in pieces
    EXPECT_EQ(b.Side[1].Unit.dwHexCell, 5u);
    // The caller's unit is updated as well, not just the copy inside the block.
    EXPECT_EQ(u.nStrength, 11);  // the record changes with the duel

    // Without a fitted weapon the opponent's strength word stays 0; a sea
    // kind stands both on terrain 34.
    UNITSTRUCT ship = Unit(kShip, 0, 0, 0);
    // An empty draw list makes every draw 0.
    ShowUnitBattleScene(ship, port, Draws({}), 0);
    ASSERT_EQ(port.blocks.size(), 2u);
    EXPECT_EQ(port.blocks[1].Side[1].nLoss, 0);
    EXPECT_EQ(port.blocks[1].Side[0].dwWeapons, 0u);
    EXPECT_EQ(port.blocks[1].Side[0].Unit.dwHexCell, 34u);
    EXPECT_EQ(port.blocks[1].Side[1].Unit.dwHexCell, 34u);
    EXPECT_EQ(port.blocks[1].dwSound, 0u);

    // No block, or an opponent entry past the table: no duel, no change.
    port.has = false;
    UNITSTRUCT kept = Unit(kHeavy, 0, 0, 0);
    // With no block available, nothing is shown and the unit is left unchanged.
    ShowUnitBattleScene(kept, port, Draws({}), 0);
    port.has = true;
    lib.EndingEnemyUnit = std::span(enemies).first(5);
    // The table is cut to five entries, so entry 11 is missing: no block is shown and the strength
    // stays 0.
    ShowUnitBattleScene(kept, port, Draws({3}), 0);  // category 2: entry 11
    EXPECT_EQ(port.blocks.size(), 2u);
    EXPECT_EQ(kept.nStrength, 0);
}

// Fixture that runs a whole script, alternating timer ticks and clicks as the engine asks for
// them.
class ScoreScript : public ScoreSceneTest {
protected:
    // Pumps, ticks and clicks until the script ends; the ticks.
    int RunToEnd()
    {
        int ticks = 0;
        // The first Pump has to come before Running is checked, so that Begin's script actually
        // starts.
        engine.Pump();
        while (engine.Running() && ticks < 100000) {
            if (engine.ClickWait()) {
                engine.OnClick();
            } else {
                // Fires the timer the host last saw started; only these ticks count toward the cap
                // of 100000 and the returned total.
                engine.OnTimer(host.timer);
                ++ticks;
            }
            engine.Pump();
        }
        return ticks;
    }
};

// After sorting, the units run 100, 60, 25, 5; the loop shows the three medal winners in that
// order and stops at the first unit without a medal.
TEST_F(ScoreScript, TheUnitLoopShowsEveryMedalWinnerOnceBestFirst)
{
    record->CarryUnit[0] = Unit(kFoot, 0, 0, 10, 1);  // 100: gold
    record->CarryUnit[1] = Unit(kFoot, 0, 60, 0, 2);  // 60: silver
    record->CarryUnit[2] = Unit(kFoot, 0, 5, 0, 3);   // no medal: the loop ends there
    record->CarryUnit[3] = Unit(kFoot, 0, 25, 0, 4);  // 25: bronze, sorted before unit 3
    // Preparation has to sort the record before the engine is given it.
    ASSERT_EQ(PrepareScoreTable(*record), 1);
    engine.SetCampaign(record.get());
    ASSERT_TRUE(engine.Begin(zrv::ScoreScript()));
    RunToEnd();
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.Result(), 0);
    std::vector<std::string> duels, medals;
    for (const std::string& c : stage.calls) {
        if (c.rfind("duel", 0) == 0) duels.push_back(c);
        if (c.rfind("medal", 0) == 0) medals.push_back(c);
    }
    EXPECT_EQ(duels, (std::vector<std::string>{"duel 1", "duel 2", "duel 4"}));
    EXPECT_EQ(medals, (std::vector<std::string>{"medal 0 100,280", "medal 1 100,280", "medal 2 100,280"}));
    EXPECT_EQ(stage.calls[0], "logo");
    EXPECT_EQ(stage.calls[1], "unit 0 100,100");
    // Menus are locked for the run and unlocked once when it ends.
    EXPECT_EQ(host.locks, (std::vector<bool>{true, false}));
}

// Two units share the gold score, but the record's own count limits the loop to one.
TEST_F(ScoreScript, TheLoopStopsAtTheCountAndAtAnEmptyRecord)
{
    record->CarryUnit[0] = Unit(kFoot, 0, 0, 10, 1);
    record->CarryUnit[1] = Unit(kFoot, 0, 0, 10, 2);
    ASSERT_EQ(PrepareScoreTable(*record), 1);
    // The count says one unit.
    int32_t one = 1;
    // The count is written straight to its byte offset after preparation, so that its value of 1
    // is what the script sees.
    std::memcpy(reinterpret_cast<uint8_t*>(record.get()) + 0x74, &one, 4);
    engine.SetCampaign(record.get());
    ASSERT_TRUE(engine.Begin(zrv::ScoreScript()));
    RunToEnd();
    EXPECT_EQ(std::count(stage.calls.begin(), stage.calls.end(), "duel 1"), 1);
    EXPECT_EQ(std::count(stage.calls.begin(), stage.calls.end(), "duel 2"), 0);
}

TEST_F(ScoreScript, MedalLineOnlyForAMedalAndEmptyScriptsAndClosesEndTheRun)
{
    record->CarryUnit[0] = Unit(kFoot, 0, 0, 10, 1);
    ASSERT_EQ(PrepareScoreTable(*record), 1);
    engine.SetCampaign(record.get());
    ASSERT_TRUE(engine.Begin(zrv::ScoreScript()));
    RunToEnd();
    // Three unit lines, then the medal's name at (200, 320).
    ASSERT_FALSE(stage.glyphs.empty());
    EXPECT_EQ(stage.glyphs.back().y, 320);
    std::string medal;
    for (const auto& g : stage.glyphs)
        if (g.y == 320) medal += g.ch;
    EXPECT_EQ(medal, "GOLD");

    const int32_t empty[] = {0};
    // A script that is only its end word does not start, and the result stays 0.
    EXPECT_FALSE(engine.Begin(empty));
    EXPECT_EQ(engine.Result(), 0);

    ASSERT_TRUE(engine.Begin(ScoreBackgroundScript()));
    engine.Pump();
    // Closing during the run ends it at once and sets the result to 1.
    engine.OnClose();
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.Result(), 1);
}

// With every timer start failing, each fade and writer step finishes within the same Pump, jumping
// straight to its end values.
TEST_F(ScoreScript, FadesAndWritersWithoutTimersEndAtOnceAndASkipFinishesQuietly)
{
    record->CarryUnit[0] = Unit(kFoot, 0, 12, 0, 1);
    ASSERT_EQ(PrepareScoreTable(*record), 0);  // 12: no medal, but the steps still run
    engine.SetCampaign(record.get());
    host.failTimers = true;
    const int32_t script[] = {5, 8, 13, 14, 15, 4, 0};
    ASSERT_TRUE(engine.Begin(script));
    engine.Pump();
    EXPECT_FALSE(engine.Running());
    // The fade in ends at 255 and the fade out at 0, with no steps in between.
    EXPECT_EQ(host.levels, (std::vector<int>{255, 0}));
    EXPECT_TRUE(stage.glyphs.empty());
    EXPECT_TRUE(stage.marks.empty());

    host.failTimers = false;
    host.effects.clear();
    ASSERT_TRUE(engine.Begin(script));
    engine.Pump();  // fading in on timer 14
    EXPECT_EQ(host.timer, kTimerFadeUp);
    int ticks = 0;
    while (host.timer == kTimerFadeUp && ticks < 20) engine.OnTimer(host.timer), ++ticks;
    // Eight ticks of 32 take the level from 0 to 255.
    EXPECT_EQ(ticks, 8);  // 0 to 255 by 32
    engine.Pump();
    EXPECT_EQ(host.timer, kTimerScoreText);
    // The first text tick draws one character and plays effect 4.
    engine.OnTimer(kTimerScoreText);  // counter 1: the first character with its sound
    EXPECT_EQ(stage.glyphs.size(), 1u);
    EXPECT_EQ(host.effects, std::vector<int>{4});
    const int redraws = stage.redraws;
    // A click finishes the remaining text without sound and redraws once.
    engine.OnClick();  // the rest of the text quietly, with one redraw
    EXPECT_EQ(stage.redraws, redraws + 1);
    EXPECT_EQ(host.effects.size(), 1u);
    EXPECT_EQ(engine.TextStage(), 3);
    engine.Pump();
    // The skip request stands: the count-up's first tick finishes it quietly.
    EXPECT_EQ(host.timer, kTimerScoreCount);
    // The skip request survives into the count-up, so its first tick draws all three marks for 12
    // (two ones and a ten) without an effect.
    engine.OnTimer(kTimerScoreCount);
    EXPECT_EQ(stage.marks.size(), 3u);
    EXPECT_EQ(host.effects.size(), 1u);
}

TEST(ScoreScripts, TheConstantScriptsWordForWord)
{
    // Both calls must view the same constant storage, or the begin and end iterators would come
    // from different ranges.
    EXPECT_EQ(std::vector<int32_t>(zrv::ScoreScript().begin(), zrv::ScoreScript().end()),
              (std::vector<int32_t>{5, 1, 30, 8, 10, 11, 1, 20, 12, 13, 1, 20, 19, 1, 20, 16, 1, 10, 17, 18, 1, 50,
                                    9, 20, 0}));
    EXPECT_EQ(std::vector<int32_t>(ScoreBackgroundScript().begin(), ScoreBackgroundScript().end()),
              (std::vector<int32_t>{5, 1, 30, 7, 3, 4, 0}));
    EXPECT_EQ(std::vector<int32_t>(CampaignSummaryScript().begin(), CampaignSummaryScript().end()),
              (std::vector<int32_t>{1, 10, 35, 12, 40, 41, 37, 1, 30, 17, 32, 1, 10, 38, 39, 1, 30, 42, 36, 17, 5,
                                    0}));
}

}  // namespace
}  // namespace menutest
