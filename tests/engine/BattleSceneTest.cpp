/*
 * Tests two functions. FillGameRealBlock turns a battle input and the game state into a
 * GAMEREALSTRUCT scene block: it fills two units, a hit list, an order, totals, weapons and view
 * options. IsBattleSceneWanted decides from the view option, window state, viewer and hex owner
 * whether a scene is shown. The fixture gives each test a zeroed game and two units on
 * neighbouring hexes, which each test then changes. Hit lists are runs of hits, and each run ends
 * with a null-unit entry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/engine/BattleScene.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"

namespace zrv {
namespace {

class BattleSceneFill : public testing::Test {
protected:
    void SetUp() override
    {
        game = std::make_unique<GAMEDATASTRUCT>();
        std::memset(game.get(), 0, sizeof *game);
        // The scene's area is expected to be the high half, 5, while the low half is left out.
        game->Head.dwArea = 0x00050002u;  // climate 5, rain 2
        game->nIceLevel = 3;
        a.nArms = 7;
        a.nStrength = 10;
        a.nHex = MakeHex(40, 40);
        a.refSelf = MakeUnitRef(0, 1);
        d.nArms = 9;
        d.nStrength = 6;
        d.nHex = MakeHex(40, 41);
        d.refSelf = MakeUnitRef(1, 4);
        in.side1 = &a;
        in.side2 = &d;
        in.currentCountry = 0;
        in.rcMap = {35, 36, 96, 97};
        // Only the kDispSoundEffects bit is expected to reach dwSound; the extra low bit is
        // dropped.
        in.viewOption = kDispSoundEffects | 0x1u;
    }

    std::unique_ptr<GAMEDATASTRUCT> game;
    UNITSTRUCT a{}, d{};
    BattleSceneInput in;
};

TEST_F(BattleSceneFill, ExchangeSumsLossesOverBothRunsCappedAtStrength)
{
    // Side 0's unit a is hit 3 and then 2, so its loss is 5. Side 1's unit d is hit 4 and then 5,
    // which is 9, cut to its strength of 6. The 100 after the second terminator leaves a's loss at
    // 5.
    std::vector<COMBATHITSTRUCT> hits = {
        {&d, 4, 0}, {&a, 3, 0}, {nullptr, -1, 0},  // first run
        {&d, 5, 0}, {&a, 2, 0}, {nullptr, -1, 0},  // second run
        {&a, 100, 0},                               // after both runs: not counted
    };
    in.hits = hits;
    in.order = 2;
    in.totals = {5, 9};
    const GAMEREALSTRUCT b = FillGameRealBlock(*game, in);
    EXPECT_EQ(b.Side[0].nLoss, 5);
    EXPECT_EQ(b.Side[1].nLoss, 6);  // 9 capped at strength 6
    // The hexes (40,40) and (40,41) are neighbours, so the distance is 1.
    EXPECT_EQ(b.nDistance, 1);
    EXPECT_EQ(b.nOrder, 2);
    EXPECT_EQ(b.nArea, 5);
    EXPECT_EQ(b.nIceLevel, 3);
    EXPECT_EQ(b.dwSound, kDispSoundEffects);
    EXPECT_EQ(b.rcMap.left, 35);
    EXPECT_EQ(b.rcMap.bottom, 97);
    EXPECT_EQ(b.nTotals[0], 5);
    EXPECT_EQ(b.Side[0].Unit.nArms, 7);
    EXPECT_EQ(b.Side[1].Unit.nArms, 9);
}

TEST_F(BattleSceneFill, ComputerAttackingHumanSwapsSidesAndNegatesOrder)
{
    // Country 1's unit acts against country 0's while country 0 is current. The block still puts
    // country 0's unit on side 0, swaps totals and weapons to match, and negates the order.
    in.side1 = &d;  // the computer's unit acts
    in.side2 = &a;
    in.order = 3;
    in.totals = {1, 2};
    in.weapons1 = 0x11;
    in.weapons2 = 0x22;
    const GAMEREALSTRUCT b = FillGameRealBlock(*game, in);
    EXPECT_EQ(b.Side[0].Unit.refSelf, a.refSelf);
    EXPECT_EQ(b.Side[1].Unit.refSelf, d.refSelf);
    EXPECT_EQ(b.nOrder, -3);
    EXPECT_EQ(b.nTotals[0], 2);
    EXPECT_EQ(b.nTotals[1], 1);
    EXPECT_EQ(b.Side[0].dwWeapons, 0x22u);
}

TEST_F(BattleSceneFill, BombingWithoutDefenderLeavesSideTwoZero)
{
    // With no defender, side 1 must stay all zero bytes and no distance or directions are set.
    in.side2 = nullptr;
    in.attackKind = 3;
    in.aaFireDamage = 2;
    const HEXINDEX fire[] = {MakeHex(40, 41), -1};
    in.firingHexes = fire;
    const GAMEREALSTRUCT b = FillGameRealBlock(*game, in);
    static const REALSIDESTRUCT kZero{};
    EXPECT_EQ(std::memcmp(&b.Side[1], &kZero, sizeof kZero), 0);
    EXPECT_EQ(b.nDistance, 0);
    EXPECT_EQ(b.Side[0].dwDirs, 0u);
    // The anti-aircraft damage is shown on top of what the unit has left.
    EXPECT_EQ(b.Side[0].Unit.nStrength, 12);
}

TEST_F(BattleSceneFill, LightModeAndWeatherFollowTheStateFlags)
{
    // The cases expect the following. Without kStateDayNight the mode is 0; with it the mode is
    // the day-night value, or 3 for night 2 with light 1. Weather and snow are filled only when
    // kStateWeather is set, and snow also needs kStateSnowSeason.
    struct Case {
        uint32_t state;
        int dayNight, light, weather;
        int wantMode, wantWeather, wantSnow;
    } cases[] = {
        {0, 2, 1, 4, 0, 0, 0},
        {kStateDayNight, 1, 0, 4, 1, 0, 0},
        {kStateDayNight, 2, 0, 4, 2, 0, 0},
        {kStateDayNight, 2, 1, 4, 3, 0, 0},  // moonlit night
        {kStateWeather | kStateSnowSeason, 0, 0, 4, 0, 4, 1},
        {kStateSnowSeason, 0, 0, 4, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.state << " " << c.dayNight << " " << c.light);
        game->dwStateFlag = c.state;
        game->nDayNight = c.dayNight;
        game->nLight = c.light;
        game->nWeather = c.weather;
        const GAMEREALSTRUCT b = FillGameRealBlock(*game, in);
        EXPECT_EQ(b.nLightMode, c.wantMode);
        EXPECT_EQ(b.nWeather, c.wantWeather);
        EXPECT_EQ(b.bSnow, c.wantSnow);
    }
}

TEST_F(BattleSceneFill, NullListsCountAsEmptyRuns)
{
    // The fixture sets no hit lists, so both losses and both direction sets stay zero.
    const GAMEREALSTRUCT b = FillGameRealBlock(*game, in);
    EXPECT_EQ(b.Side[0].nLoss, 0);
    EXPECT_EQ(b.Side[1].nLoss, 0);
    EXPECT_EQ(b.Side[0].dwDirs, 0u);
    EXPECT_EQ(b.Side[1].dwDirs, 0u);
}

TEST(BattleSceneWanted, Table)
{
    // The attacker belongs to country 1 and the defender to country 3. The cases show the rules:
    // no scenes when the option is off or the window is minimised. kDispEveryBattle shows every
    // battle. Otherwise a scene is shown only when the viewer is one of the two countries (the
    // defender counts only if given) or owns the cell.
    UNITSTRUCT att{}, def{};
    att.refSelf = MakeUnitRef(1, 0);
    def.refSelf = MakeUnitRef(3, 0);
    const MAPCELL cellOf2 = WithOwner(0, 2);
    struct Case {
        uint32_t option;
        bool minimised;
        int viewer;
        bool withDefender;
        MAPCELL cell;
        bool want;
    } cases[] = {
        {0, false, 1, true, 0, false},                                    // scenes off
        {kDispBattleScenes | kDispEveryBattle, true, 1, true, 0, false},  // minimised
        {kDispBattleScenes | kDispEveryBattle, false, 5, true, 0, true},  // every battle
        {kDispBattleScenes, false, 1, true, 0, true},                     // viewer attacks
        {kDispBattleScenes, false, 3, true, 0, true},                     // viewer defends
        {kDispBattleScenes, false, 3, false, 0, false},                   // no defender given
        {kDispBattleScenes, false, 2, true, cellOf2, true},               // viewer's cell
        {kDispBattleScenes, false, 5, true, cellOf2, false},              // two computers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.option << " viewer " << c.viewer);
        EXPECT_EQ(IsBattleSceneWanted(c.option, c.minimised, c.viewer, att, c.withDefender ? &def : nullptr, c.cell),
                  c.want);
    }
}

}  // namespace
}  // namespace zrv
