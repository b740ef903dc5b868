// The bases kept between the lists of units to send: given again while
// nothing the base search reads has changed, searched again once anything
// it reads has, near enough to the unit to matter.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "battle/cpu/CpuBaseAnswers.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitRules.h"
#include "battle/engine/UnitSearch.h"
#include "cpu/CpuFixture.h"

namespace zrv {
namespace {

class CpuBaseAnswersTest : public CpuFixture {
protected:
    void SetUp() override
    {
        CpuFixture::SetUp();
        grid.assign(kHexCount, 0);
        reach.assign(kHexCount, 0);
        answers = std::make_unique<CpuBaseAnswers>();
    }
    BaseSearchMaps Maps()
    {
        return BaseSearchMaps{doc->m_dwHexCell, HexWords(grid.data(), kHexCount), HexWords(reach.data(), kHexCount),
                              doc->m_MoveRules};
    }
    // As the list of units to send asks: the kept answer, or a search kept.
    int32_t Ask(UNITSTRUCT& u, bool& kept)
    {
        answers->Begin(doc->m_GameData, doc->m_dwHexCell, doc->m_GameData.Country[1].nSide);
        int32_t base = 0;
        kept = answers->Find(u, true, base);
        return kept ? base : FindReachableBaseHex(u, doc->m_GameData, Maps(), true, *answers);
    }
    int32_t Fresh(const UNITSTRUCT& u)
    {
        UNITSTRUCT copy = u;
        return FindReachableBaseHex(copy, doc->m_GameData, Maps(), true);
    }
    void Owned(HEXINDEX h, int owner)
    {
        doc->m_dwHexCell[h] = WithOwner(WithTerrain(0, zrvtest::kFixtureCity), owner);
    }
    UNITSTRUCT& Armed(int c, int slot, HEXINDEX h)
    {
        UNITSTRUCT& u = Unit(c, slot, h);
        u.nMove = 6;
        u.nFuel = 50;
        for (int32_t& rounds : u.nAmmo) rounds = 10;
        return u;
    }

    std::vector<uint32_t> grid, reach;
    std::unique_ptr<CpuBaseAnswers> answers;
};

TEST_F(CpuBaseAnswersTest, AKeptBaseStandsUntilSomethingItReadsChanges)
{
    const HEXINDEX at = MakeHex(20, 20), base = MakeHex(20, 23), island = MakeHex(20, 18);
    const HEXINDEX far = MakeHex(60, 60), near = MakeHex(20, 25);
    struct Case {
        const char* name;
        HEXINDEX enemyAt;
        bool islandBase;  // a nearer base the area does not reach
        std::function<void(UNITSTRUCT& unit, UNITSTRUCT& enemy, UNITSTRUCT& own)> change;
        bool kept;
        bool answerChanges;
    };
    const Case cases[] = {
        {"nothing", far, false, [](UNITSTRUCT&, UNITSTRUCT&, UNITSTRUCT&) {}, true, false},
        {"an own unit moves next to it", far, false,
         [this](UNITSTRUCT&, UNITSTRUCT&, UNITSTRUCT& own) {
             doc->m_dwHexUnit[own.nHex] = kNoUnit;
             own.nHex = MakeHex(20, 21);
             doc->m_dwHexUnit[own.nHex] = own.refSelf;
         },
         true, false},
        {"the fog and the computer's marks on its base", far, false,
         [&](UNITSTRUCT&, UNITSTRUCT&, UNITSTRUCT&) { doc->m_dwHexCell[base] |= kCellFog | kCellCpuMark; }, true,
         false},
        {"the computer's notes on it", far, false,
         [](UNITSTRUCT& u, UNITSTRUCT&, UNITSTRUCT&) {
             u.nCpuScore = 77;
             u.nCpuTarget = MakeHex(5, 5);
             u.dwSupplyFlag ^= 0x00008000u;
         },
         true, false},
        {"a far enemy is seen, fires its last rounds, loses strength", far, false,
         [](UNITSTRUCT&, UNITSTRUCT& e, UNITSTRUCT&) {
             e.dwFlag ^= HiddenFromSideBit(1);
             for (int32_t& rounds : e.nAmmo) rounds = 0;
             e.nStrength = 3;
         },
         true, false},
        {"a near enemy loses strength", near, false, [](UNITSTRUCT&, UNITSTRUCT& e, UNITSTRUCT&) { e.nStrength = 3; },
         true, false},
        {"a near enemy is seen", near, false,
         [](UNITSTRUCT&, UNITSTRUCT& e, UNITSTRUCT&) { e.dwFlag ^= HiddenFromSideBit(1); }, false, false},
        {"an enemy steps between it and its base", far, false,
         [&](UNITSTRUCT&, UNITSTRUCT& e, UNITSTRUCT&) {
             doc->m_dwHexUnit[e.nHex] = kNoUnit;
             e.nHex = MakeHex(20, 22);
             doc->m_dwHexUnit[e.nHex] = e.refSelf;
         },
         false, true},
        {"a far enemy is seen while a nearer base lies out of reach", far, true,
         [](UNITSTRUCT&, UNITSTRUCT& e, UNITSTRUCT&) { e.dwFlag ^= HiddenFromSideBit(1); }, false, false},
        {"its fuel", far, false, [](UNITSTRUCT& u, UNITSTRUCT&, UNITSTRUCT&) { u.nFuel = 0; }, false, true},
        {"its base's owner", far, false, [&](UNITSTRUCT&, UNITSTRUCT&, UNITSTRUCT&) { Owned(base, 0); }, false, true},
        {"the rain", far, false, [this](UNITSTRUCT&, UNITSTRUCT&, UNITSTRUCT&) { ++doc->m_GameData.nRainLevel; }, false,
         false},
        {"a country changes side", far, false,
         [this](UNITSTRUCT&, UNITSTRUCT&, UNITSTRUCT&) { doc->m_GameData.Country[3].nSide ^= 1; }, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        Owned(base, 1);
        if (k.islandBase) {
            Owned(island, 1);
            for (HEXINDEX n : GetNeighbourSlots(island))
                if (n != kNoHex) doc->m_dwHexCell[n] = WithTerrain(0, zrvtest::kFixtureSea);
        }
        UNITSTRUCT& unit = Armed(1, 0, at);
        UNITSTRUCT& own = Armed(1, 1, MakeHex(30, 30));
        UNITSTRUCT& enemy = Armed(0, 0, k.enemyAt);
        // A kept answer is a fresh one for as long as it is kept.
        bool kept = true;
        const int32_t before = Ask(unit, kept);
        EXPECT_FALSE(kept);
        EXPECT_EQ(before, 3 << 16 | 6);
        k.change(unit, enemy, own);
        const int32_t after = Ask(unit, kept);
        EXPECT_EQ(kept, k.kept);
        EXPECT_EQ(after, Fresh(unit));
        EXPECT_EQ(after != before, k.answerChanges) << std::hex << after;
        // With the searches' kept answers off, nothing is given again.
        SetReachAnswerReuse(false);
        Ask(unit, kept);
        EXPECT_FALSE(kept);
        SetReachAnswerReuse(true);
    }
}

TEST_F(CpuBaseAnswersTest, AnEnemyThatLoadsAnEmptyWeaponAgainIsReadAgain)
{
    // Every weapon slot of the near enemy loaded but the first: loading it
    // too may change whom it holds back, so the base is searched again.
    const HEXINDEX at = MakeHex(20, 20), base = MakeHex(20, 23);
    Owned(base, 1);
    UNITSTRUCT& unit = Armed(1, 0, at);
    UNITSTRUCT& enemy = Armed(0, 0, MakeHex(20, 25));
    enemy.nAmmo[0] = 0;
    bool kept = true;
    Ask(unit, kept);
    EXPECT_FALSE(kept);
    enemy.nAmmo[0] = 10;
    const int32_t after = Ask(unit, kept);
    EXPECT_FALSE(kept);
    EXPECT_EQ(after, Fresh(unit));
}

TEST_F(CpuBaseAnswersTest, ARecordWithoutASlotIsNeverKept)
{
    answers->Begin(doc->m_GameData, doc->m_dwHexCell, 1);
    UNITSTRUCT scratch = Unit(1, 0, MakeHex(20, 20));
    scratch.refSelf = kNoUnit;
    answers->Keep(scratch, true, 3 << 16 | 6, 0);
    int32_t base = 0;
    EXPECT_FALSE(answers->Find(scratch, true, base));
}

// Before the first comparison nothing is kept: no record finds an answer,
// not even the blank one of the first slot, alike to a kept entry never
// written.
TEST_F(CpuBaseAnswersTest, NothingIsFoundBeforeTheFirstComparison)
{
    const UNITSTRUCT blank{};
    ASSERT_EQ(blank.refSelf, MakeUnitRef(0, 0));
    for (const bool checkReach : {false, true}) {
        int32_t base = -7;
        EXPECT_FALSE(answers->Find(blank, checkReach, base));
        EXPECT_EQ(base, -7);
    }
}

// A unit that has moved has no area: by distance alone it still has a base,
// with the reach check none. The two answers are kept apart.
TEST_F(CpuBaseAnswersTest, AnswersWithAndWithoutTheReachCheckAreKeptApart)
{
    Owned(MakeHex(20, 23), 1);
    UNITSTRUCT& unit = Armed(1, 0, MakeHex(20, 20));
    unit.dwFlag |= kUnitMoved;
    answers->Begin(doc->m_GameData, doc->m_dwHexCell, 1);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(FindReachableBaseHex(unit, doc->m_GameData, Maps(), true, *answers), -1);
        EXPECT_EQ(FindReachableBaseHex(unit, doc->m_GameData, Maps(), false, *answers), 3 << 16);
    }
    int32_t kept = 0;
    EXPECT_TRUE(answers->Find(unit, false, kept));
}

}  // namespace
}  // namespace zrv
