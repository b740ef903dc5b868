// The march, construction, country-control and music dialogs without a
// window, on a document with no display: their texts, what their buttons
// enable and what reaches the records.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "battle/dialogs/ConstructionModels.h"
#include "battle/dialogs/CountryRowModels.h"
#include "battle/dialogs/MarchModel.h"
#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/Calendar.h"
#include "battle/engine/Construction.h"
#include "battle/engine/GameFlow.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "engine/DocFixture.h"
#include "engine/RuleFixture.h"
#include "foundation/DataLibrary.h"

namespace zrv {
namespace {

using zrvtest::RuleLibrary;

// Two bits of dwStateFlag. Snow lowers the durability gain only when the weather bit is set too,
// as the last check of GainTable shows.
constexpr uint32_t kWeatherOn = 0x40000000u, kSnowOn = 0x20000000u;

// Records each sound, track, mark and flash instead of drawing or playing it. FlashHexMark returns
// closeDuringFlash, so a test can have the window close while the target hex flashes.
struct RecordingView : DialogView {
    std::vector<int> sounds, tracks;
    std::vector<std::pair<HEXINDEX, HEXINDEX>> marks;
    std::vector<HEXINDEX> flashed;
    bool closeDuringFlash = false;
    void PlayDialogSound(int e) override { sounds.push_back(e); }
    void PlayMusicTrack(int t) override { tracks.push_back(t); }
    void MarkSourceAndTarget(HEXINDEX s, HEXINDEX t) override { marks.push_back({s, t}); }
    bool FlashHexMark(HEXINDEX h) override { return flashed.push_back(h), closeDuringFlash; }
};

class ChoiceModelTest : public DocFixture {
protected:
    // The document fixture comes up first, then the rule library is installed, so that WithTerrain
    // and the unit rules below can see it; TearDown clears the library before the base fixture
    // goes.
    void SetUp() override
    {
        DocFixture::SetUp();
        rules = std::make_unique<RuleLibrary>();
        SetLib(&rules->lib);
        // Every hex is plain. The map area starts at (35, 35), and the march texts give
        // coordinates from there: MakeHex(40, 45) reads as 座標(45 − 35 + 1, 40 − 35 + 1) = (11, 6).
        for (int h = 0; h < kHexCount; ++h) doc->m_dwHexCell[h] = WithTerrain(0, zrvtest::kFixturePlain);
        doc->m_rcMapArea = {35, 35, 96, 96};
        // The current date, 41.6.22 20:00, is what MarchTargetLines expects as the arrival of a
        // target reached within one turn.
        doc->m_GameData.dwDateTime = Date(41, 6, 22, 20);
    }
    void TearDown() override
    {
        SetLib(nullptr);
        DocFixture::TearDown();
    }
    // Packs the hour into bits 24 and up, the year into 16–23, the month into 8–15 and the day
    // into 0–7. For example, Date(41, 6, 30, 20) is 0x1429061E.
    static uint32_t Date(int y, int m, int d, int h)
    {
        return static_cast<uint32_t>(h) << 24 | static_cast<uint32_t>(y) << 16 | static_cast<uint32_t>(m) << 8 |
               static_cast<uint32_t>(d);
    }
    // Builds the unit in the given slot. Only for a hex on the map does it also enter the unit in
    // the hex-unit table and copy the hex's cell into the unit.
    UNITSTRUCT& Place(int country, int slot, int type, HEXINDEX hex)
    {
        COUNTRYSTRUCT& c = doc->m_GameData.Country[country];
        UNITSTRUCT& u = c.Unit[slot];
        InitUnitRecord(&c, u, slot, hex, type, 0, &doc->m_GameData, doc->m_GameData.CarryUnit);
        if (IsMapHex(hex)) {
            doc->m_dwHexUnit[hex] = u.refSelf;
            u.dwHexCell = doc->m_dwHexCell[hex];
        }
        return u;
    }
    std::unique_ptr<RuleLibrary> rules;
    RecordingView rec;
};

// --- march --------------------------------------------------------------------------------------

TEST_F(ChoiceModelTest, MarchWithoutTargetShowsOnlyTheFirstLine)
{
    UNITSTRUCT& u = Place(0, 0, zrvtest::kFixtureTank, MakeHex(40, 40));
    u.nMarchHex = MakeHex(45, 50);  // left over, no target bit
    // Without kOrderStandingMove, a left-over nMarchHex counts as no target: no distance, no date,
    // and neither button is enabled.
    MarchModel m(*doc, u, true, &rec);
    EXPECT_STREQ(m.Caption(), "行軍");
    EXPECT_EQ(m.TargetLine(), "目標：指定されていません");
    EXPECT_EQ(m.DistanceLine(), "");
    EXPECT_EQ(m.ArrivalLine(), "");
    EXPECT_FALSE(m.ClearEnabled());
    EXPECT_FALSE(m.ConfirmEnabled());
    EXPECT_STREQ(MarchModel(*doc, u, false, &rec).Caption(), "爆撃目標");
}

TEST_F(ChoiceModelTest, MarchTargetLines)
{
    UNITSTRUCT& u = Place(0, 0, zrvtest::kFixtureTank, MakeHex(40, 40));
    // This order bit is what turns nMarchHex into a shown target.
    u.dwOrder |= kOrderStandingMove;
    u.nMarchHex = MakeHex(40, 45);  // column 45, row 40 of an area from (35, 35)
    u.nMove = 10;
    // A reach of 10 with nMove 10 fits in one turn, so the arrival is the current date itself.
    doc->m_dwHexMove[u.nMarchHex] = 10;
    MarchModel m(*doc, u, true, &rec);
    EXPECT_EQ(m.TargetLine(), "目標：座標(11, 6)");
    EXPECT_EQ(m.DistanceLine(), "距離：  5");
    EXPECT_EQ(m.ArrivalLine(), "最短到達日 41. 6.22 20:00");
    EXPECT_TRUE(m.ClearEnabled());
    EXPECT_TRUE(m.ConfirmEnabled());

    // A carried unit measures from its carrier's hex.
    UNITSTRUCT& carrier = Place(0, 1, zrvtest::kFixtureTank, MakeHex(40, 42));
    // Once on board, the distance is measured from the carrier's column 42, giving 45 − 42 = 3.
    BoardCarrier(u, carrier);
    EXPECT_EQ(MarchModel(*doc, u, true, &rec).DistanceLine(), "距離：  3");

    // Unreachable, or a unit that cannot move at all: no date, still clearable.
    doc->m_dwHexMove[u.nMarchHex] = 0x80000000u | 5;
    MarchModel far(*doc, u, true, &rec);
    EXPECT_EQ(far.ArrivalLine(), "到達できません");
    EXPECT_TRUE(far.ClearEnabled());
    EXPECT_TRUE(far.ConfirmEnabled());
    doc->m_dwHexMove[u.nMarchHex] = 5;
    // A move of zero also gives no date, even though the reach of 5 is plain.
    u.nMove = 0;
    EXPECT_EQ(MarchModel(*doc, u, true, &rec).ArrivalLine(), "到達できません");
}

TEST_F(ChoiceModelTest, MarchArrivalDates)
{
    // The expected texts fit two hours a turn, with (reach − 1) / move turns and one more for a
    // bombing target. For example, 31 with move 10 gives 3 + 1 = 4 turns, and 8 hours after 20:00
    // is 7.1 4:00.
    const uint32_t now = Date(41, 6, 30, 20);
    struct Case {
        uint32_t reach;
        int move;
        bool bombing;
        const char* text;
    } cases[] = {
        {10, 10, false, "最短到達日 41. 6.30 20:00"},  // within one turn: now
        {1, 10, false, "最短到達日 41. 6.30 20:00"},
        {10, 10, true, "最短到達日 41. 6.30 22:00"},   // a bombing target: one turn more
        {21, 10, false, "最短到達日 41. 7. 1  0:00"},  // 2 x 10 + 1: two turns, across midnight
        {31, 10, true, "最短到達日 41. 7. 1  4:00"},   // three turns and one more
        {0x40000000u | 3, 10, false, "到達できません"},
        {3, -2, false, "到達できません"},
    };
    for (const Case& c : cases) {
        // Held as a std::string so that EXPECT_EQ compares text, not pointers.
        const std::string want = c.text;
        EXPECT_EQ(MarchArrivalText(c.reach, c.move, now, c.bombing), want) << c.reach << " " << c.move;
    }
}

TEST_F(ChoiceModelTest, MarchClearAsksWhenTheCountryWantsQuestions)
{
    UNITSTRUCT& u = Place(0, 0, zrvtest::kFixtureTank, MakeHex(40, 40));
    // 0x1u stands for an unrelated order bit. Clearing must leave it, as the exact value checked
    // after Yes shows.
    u.dwOrder |= kOrderStandingMove | kOrderMarch | 0x1u;
    u.nMarchHex = MakeHex(40, 45);
    // With this country flag, Clear asks in a message box first.
    doc->m_pCurCountry->dwFlag |= kCountryConfirmWindow;
    MarchModel m(*doc, u, false, &rec);
    const std::string before = m.TargetLine();

    // Answering No leaves the order, the texts and the sounds as they were, and Clear returns
    // false.
    dialogs.QueueAnswer(kAnswerNo);
    EXPECT_FALSE(m.Clear());
    EXPECT_EQ(u.dwOrder & kOrderStandingMove, kOrderStandingMove);
    EXPECT_EQ(m.TargetLine(), before);
    EXPECT_TRUE(rec.sounds.empty());
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes()[0].text, "目標を消去しますか");

    dialogs.QueueAnswer(kAnswerYes);
    EXPECT_TRUE(m.Clear());
    EXPECT_EQ(u.dwOrder, 0x1u);
    EXPECT_EQ(m.TargetLine(), "目標：指定されていません");
    EXPECT_FALSE(m.ConfirmEnabled());
    EXPECT_EQ(rec.sounds, std::vector<int>{kSoundClear});
    ASSERT_FALSE(rec.marks.empty());
    // After clearing, the source hex is marked with target −1.
    EXPECT_EQ(rec.marks.back(), std::make_pair(MakeHex(40, 40), HEXINDEX(-1)));

    // Without the question bit it clears at once.
    doc->m_pCurCountry->dwFlag &= ~kCountryConfirmWindow;
    u.dwOrder |= kOrderStandingMove;
    MarchModel quiet(*doc, u, true, &rec);
    EXPECT_TRUE(quiet.Clear());
    // The count stays at the two boxes of the No and Yes answers, so the quiet clear asked
    // nothing.
    EXPECT_EQ(dialogs.Boxes().size(), 2u);
}

TEST_F(ChoiceModelTest, MarchConfirmMarksBothHexesUnlessCutShort)
{
    UNITSTRUCT& u = Place(0, 0, zrvtest::kFixtureTank, MakeHex(40, 40));
    u.dwOrder |= kOrderStandingMove;
    u.nMarchHex = MakeHex(42, 45);
    MarchModel m(*doc, u, true, &rec);
    // Confirm plays its sound, flashes the target, and only then marks the source and target.
    EXPECT_TRUE(m.Confirm());
    EXPECT_EQ(rec.sounds, std::vector<int>{kSoundConfirm});
    EXPECT_EQ(rec.flashed, std::vector<HEXINDEX>{MakeHex(42, 45)});
    ASSERT_EQ(rec.marks.size(), 1u);
    EXPECT_EQ(rec.marks[0], std::make_pair(MakeHex(40, 40), MakeHex(42, 45)));

    // When the window closes during the flash, Confirm returns false and adds no mark.
    rec.closeDuringFlash = true;
    EXPECT_FALSE(m.Confirm());
    EXPECT_EQ(rec.marks.size(), 1u) << "the marks stay as they were";
}

// --- durability ---------------------------------------------------------------------------------

class DurabilityModelTest : public zrvtest::RuleTest {
protected:
    UNITSTRUCT& Truck(int durability)
    {
        // The durability is written into the hex cell before the unit is placed there.
        game->dwHexCell[kHere] = WithDurability(WithTerrain(0, zrvtest::kFixturePlain), durability);
        UNITSTRUCT& u = Place(0, 0, zrvtest::kRuleSupplyTruck, kHere);
        return u;
    }
    const HEXINDEX kHere = MakeHex(20, 20);
};

TEST_F(DurabilityModelTest, GainTable)
{
    // Full strength 10: terrain word 3 of 13 gives 13 per point before the
    // division by ten.
    rules->Terrain(zrvtest::kFixturePlain).nDurableRate = 13;
    UNITSTRUCT& u = Truck(0);
    struct Case {
        int steps;
        bool snow;
        int gain;
    } cases[] = {
        {0, false, 0}, {1, false, 1}, {3, false, 4}, {10, false, 13},
        {0, true, 0},  {1, true, 0},  {3, true, 2},  {10, true, 6},
    };
    // Zero steps gain nothing with or without snow. Each snow gain is below the clear one: for 10
    // steps, 6 instead of 13.
    for (const Case& c : cases) {
        game->dwStateFlag = c.snow ? (kWeatherOn | kSnowOn) : 0;
        EXPECT_EQ(CalcDurabilityGain(*game, u, zrvtest::kFixturePlain, c.steps), c.gain)
            << c.steps << (c.snow ? " snow" : "");
    }
    // Snow needs weather on as well.
    game->dwStateFlag = kSnowOn;
    EXPECT_EQ(CalcDurabilityGain(*game, u, zrvtest::kFixturePlain, 1), 1);
}

TEST_F(DurabilityModelTest, RangeTextsAndExecute)
{
    rules->Terrain(zrvtest::kFixturePlain).nDurableRate = 100;  // 10 a point
    {
        // At 10 a point, 8 steps take durability from 100 to 180. The cost is 10 a step, shown in
        // a field three wide, so 0 gives "$  0".
        DurabilityModel m(*game, Truck(100), 8);
        EXPECT_EQ(m.MaxSteps(), 8);
        EXPECT_EQ(m.LowText(), "100");
        EXPECT_EQ(m.HighText(), "180");
        EXPECT_EQ(m.CostText(8), "消費軍事費  $ 80");
        EXPECT_EQ(m.DurabilityText(8), "耐久力  180");
        EXPECT_EQ(m.CostText(0), "消費軍事費  $  0");
        EXPECT_FALSE(m.ExecuteEnabled(0));
        EXPECT_TRUE(m.ExecuteEnabled(1));
    }
    // 230 + 10 s passes 249 first at s = 2: the range ends there.
    EXPECT_EQ(DurabilityModel(*game, Truck(230), 8).MaxSteps(), 2);
    EXPECT_EQ(DurabilityModel(*game, Truck(230), 8).HighText(), "250");
    // Already above 249: step 0 passes, the range is not shortened.
    EXPECT_EQ(DurabilityModel(*game, Truck(250), 6).MaxSteps(), 6);
    // A gain that rounds to nothing leaves "実行" off.
    rules->Terrain(zrvtest::kFixturePlain).nDurableRate = 4;
    DurabilityModel small(*game, Truck(0), 3);
    EXPECT_FALSE(small.ExecuteEnabled(1));
    EXPECT_TRUE(small.ExecuteEnabled(2));
}

// --- road and railway ---------------------------------------------------------------------------

TEST(RouteBuildModelTest, RemovalButtons)
{
    // Removal reads bits 24 to 28. Its codes are the bit alone, and the layout is 3 + 26 per
    // button + 25 for 中止. One button therefore puts 中止 at 29 and makes the height 54.
    RouteBuildModel m((1u << 24) | (1u << 26) | (1u << 28), false);
    EXPECT_STREQ(m.Caption(), "道路･鉄道撤去");
    ASSERT_EQ(m.Choices().size(), 3u);
    EXPECT_EQ(m.Choices()[0].text, "通常道路撤去       $200");
    EXPECT_EQ(m.Choices()[0].code, 1u << 24);
    EXPECT_EQ(m.Choices()[1].text, "アウトバーン撤去   $500");
    EXPECT_EQ(m.Choices()[2].text, "広軌鉄道撤去       $100");
    EXPECT_EQ(m.Choices()[2].code, 1u << 28);
    EXPECT_EQ(m.ClientHeight(), 3 + 26 * 3 + 25);

    const std::pair<int, const char*> names[] = {
        {24, "通常道路撤去       $200"}, {25, "舗装道路撤去       $300"}, {26, "アウトバーン撤去   $500"},
        {27, "標準軌鉄道撤去     $100"}, {28, "広軌鉄道撤去       $100"}};
    for (const auto& [bit, text] : names) {
        RouteBuildModel one(1u << bit, false);
        ASSERT_EQ(one.Choices().size(), 1u);
        EXPECT_EQ(one.Choices()[0].text, text);
        EXPECT_EQ(one.CancelY(), 29);
        EXPECT_EQ(one.ClientHeight(), 54);
    }
}

TEST(RouteBuildModelTest, LayingButtonsAndUnnamedBits)
{
    // When laying, bits 0 to 2 are the choices. Every other bit of the word is carried into each
    // code: 0x10010000 | 0x1 gives 0x10010001.
    RouteBuildModel m(0x10000000u | 0x00010000u | 0x7u, true);
    EXPECT_STREQ(m.Caption(), "道路･鉄道設置");
    ASSERT_EQ(m.Choices().size(), 3u);
    EXPECT_EQ(m.Choices()[0].text, "通常道路設置       $200");
    EXPECT_EQ(m.Choices()[0].code, 0x10010001u);
    EXPECT_EQ(m.Choices()[1].text, "広軌鉄道設置       $150");
    EXPECT_EQ(m.Choices()[1].code, 0x10010002u);
    EXPECT_EQ(m.Choices()[2].text, "設置済み鉄道変更   $ 50");
    EXPECT_EQ(m.Choices()[2].code, 0x10010004u);

    RouteBuildModel two(0x2u | 0x4u, true);
    ASSERT_EQ(two.Choices().size(), 2u);
    EXPECT_EQ(two.Choices()[0].text, "標準軌鉄道設置     $150");
    EXPECT_EQ(two.ClientHeight(), 3 + 26 * 2 + 25);

    // Bits with no name give no button: only "中止" is left.
    for (auto [word, laying] : {std::pair{0x8u | 0x100u, true}, std::pair{0x00FF0000u, false}}) {
        // With no buttons, 中止 sits at 3 and the height is 3 + 25 = 28.
        RouteBuildModel none(word, laying);
        EXPECT_TRUE(none.Choices().empty()) << std::hex << word;
        EXPECT_EQ(none.CancelY(), 3);
        EXPECT_EQ(none.ClientHeight(), 28);
    }
}

// --- country control ----------------------------------------------------------------------------

class CountryRowsTest : public ChoiceModelTest {
protected:
    void SetUp() override
    {
        ChoiceModelTest::SetUp();
        // Capitals on city terrain inside the playable area.
        rules->Terrain(zrvtest::kFixtureCity).dwTrrnFlag |= 1u << 11;
        rules->Refresh();
        for (int i = 0; i < 4; ++i) {
            COUNTRYSTRUCT& c = doc->m_GameData.Country[i];
            c.nCapital = MakeHex(50, 40 + 5 * i);
            doc->m_dwHexCell[c.nCapital] = WithTerrain(0, zrvtest::kFixtureCity);
        }
    }
    CountryControlRows Rows()
    {
        CountryControlRows rows;
        for (int c : PresentCountries(doc->m_GameData))
            rows.rows[rows.nRows++] = {c, (doc->m_GameData.Country[c].dwFlag & kCountryCpu) ? 1 : 0};
        return rows;
    }
};

TEST_F(CountryRowsTest, RowsAndWindowHeight)
{
    doc->m_GameData.Country[1].dwFlag = 0;  // three present countries: 0, 2, 3
    doc->m_GameData.Country[3].nSide = 2;
    const auto rows = CountryRowsOf(doc->m_GameData, PresentCountries(doc->m_GameData));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[1].country, 2);
    // The row spacing checked below is 28: five more rows add 140 to the height, and three rows
    // put the button at 94.
    EXPECT_EQ(rows[1].y, 38);
    EXPECT_EQ(rows[0].colorCode, 8);
    EXPECT_EQ(rows[2].colorCode, 0);
    doc->m_GameData.Country[3].nSide = 1;
    // The colour code follows the country's side. The same country shows 0 on side 2 and 7 on side
    // 1.
    EXPECT_EQ(CountryRowsOf(doc->m_GameData, PresentCountries(doc->m_GameData))[2].colorCode, 7);
    EXPECT_EQ(CountryRowsClientHeight(8) - CountryRowsClientHeight(3), 140);
    EXPECT_EQ(CountryRowsClientHeight(8), 265);
    EXPECT_EQ(CountryRowsButtonY(3), 234 - 140);
}

TEST_F(CountryRowsTest, DisableRules)
{
    GAMEDATASTRUCT& g = doc->m_GameData;
    struct Case {
        const char* name;
        std::function<void()> change;
        bool enabled;
    } cases[] = {
        {"as set up", [] {}, true},
        {"side 2", [&] { g.Country[0].nSide = 2; }, false},
        {"capital outside the map", [&] { g.Country[0].nCapital = kHexCount; }, false},
        {"capital negative", [&] { g.Country[0].nCapital = -5; }, false},
        {"capital on the widened edge", [&] { g.Country[0].nCapital = MakeHex(34, 34);
                                              doc->m_dwHexCell[MakeHex(34, 34)] = WithTerrain(0, zrvtest::kFixtureCity); },
         true},
        {"capital beyond the widened area", [&] { g.Country[0].nCapital = MakeHex(33, 40);
                                                  doc->m_dwHexCell[MakeHex(33, 40)] = WithTerrain(0, zrvtest::kFixtureCity); },
         false},
        {"capital terrain without the bit", [&] { doc->m_dwHexCell[g.Country[0].nCapital] = WithTerrain(0, zrvtest::kFixturePlain); },
         false},
        {"campaign, first country", [&] { doc->m_dwGameOption |= 0x40000000u; }, true},
        {"campaign, other index", [&] { doc->m_dwGameOption |= 0x40000000u; g.Country[0].nIndex = 1; }, false},
    };
    for (const Case& c : cases) {
        // The country, its capital's cell and the options are saved and put back, so each case
        // starts from SetUp's state.
        const COUNTRYSTRUCT saved = g.Country[0];
        const MAPCELL cell = doc->m_dwHexCell[saved.nCapital];
        const uint32_t options = doc->m_dwGameOption;
        c.change();
        CountryControlRows rows = Rows();
        CountryControlModel m(*doc, rows);
        EXPECT_EQ(m.Enabled(0), c.enabled) << c.name;
        g.Country[0] = saved;
        doc->m_dwHexCell[saved.nCapital] = cell;
        doc->m_dwGameOption = options;
    }
}

TEST_F(CountryRowsTest, ControlChoicesReachTheCommand)
{
    CountryControlRows rows = Rows();
    CountryControlModel m(*doc, rows);
    EXPECT_EQ(m.ChoiceTexts(), (std::vector<std::string>{TableText(Lib().MsgCtrlUser, 0), TableText(Lib().MsgCtrlUser, 1)}));
    EXPECT_EQ(m.Selected(0), 0);
    EXPECT_EQ(m.Selected(1), 1);
    // Select changes only the model's rows. The country changes when the queued OK answer runs
    // kCmdCountryControl with those rows.
    m.Select(0, 1);
    m.Select(1, 0);
    EXPECT_EQ(doc->m_GameData.Country[0].nControl, 0) << "nothing reaches the country before 実行";
    dialogs.QueueCountryControl(kAnswerOk, rows);
    ASSERT_TRUE(doc->RunCommand(kCmdCountryControl));
    EXPECT_EQ(doc->m_GameData.Country[0].nControl, 1);
    EXPECT_NE(doc->m_GameData.Country[0].dwFlag & kCountryCpu, 0u);
    EXPECT_EQ(doc->m_GameData.Country[1].dwFlag & kCountryCpu, 0u);
}

// --- music --------------------------------------------------------------------------------------

TEST_F(CountryRowsTest, MusicChangesAtOnceAndResets)
{
    GAMEDATASTRUCT& g = doc->m_GameData;
    for (int i = 0; i < 4; ++i) {
        g.Country[i].nCountryId = i;
        // Gives each country its default track from its nCountryId. Reset must bring these values
        // back.
        AssignCountryBGM(g.Country[i]);
    }
    const int defaults[4] = {g.Country[0].nBGM, g.Country[1].nBGM, g.Country[2].nBGM, g.Country[3].nBGM};
    BgmSettingsModel m(*doc, &rec);
    ASSERT_EQ(m.Rows().size(), 4u);
    EXPECT_EQ(m.TrackNames().size(), 12u);
    g.Country[2].nBGM = 7;
    g.Country[3].nBGM = 99;
    // Choice indices sit four below track numbers here: track 7 selects 3, and choosing 5 writes 9
    // straight into the country.
    EXPECT_EQ(m.Selected(2), 3);
    EXPECT_EQ(m.Selected(3), -1) << "a track outside the choices selects nothing";
    m.Select(1, 5);
    EXPECT_EQ(g.Country[1].nBGM, 9);
    m.Test(1);
    m.Close();
    // Test plays the row's track. Close plays country 0's track again.
    EXPECT_EQ(rec.tracks, (std::vector<int>{9, g.Country[0].nBGM}));
    m.Reset();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(g.Country[i].nBGM, defaults[i]) << i;
}

}  // namespace
}  // namespace zrv
