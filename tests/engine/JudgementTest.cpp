/*
 * Tests how a game ends. `JudgeGameState` turns the countries present, the campaign option, the
 * turn limit, the end date and the surrender options into a verdict. `StepJudgement` acts on that
 * verdict: it may show a box and appends a `*** message ***` line to the game record.
 * `SurrenderCountry` and `SurrenderUnitlessCountries` set the option and end-state bits that the
 * next judgement reads. Table tests call `SetUp` again for each case, so every case starts with
 * the date before the end date and with empty records.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "battle/engine/GameStart.h"
#include "battle/engine/Judgement.h"
#include "engine/DocFixture.h"
#include "engine/RecordFiles.h"

namespace zrv {
namespace {

class JudgementTest : public DocFixture {
protected:
    // Run once by the framework and again at the top of each table case. Because `records` is
    // re-emplaced and cleared each time, `GameLines` holds only the current case's output.
    void SetUp() override
    {
        DocFixture::SetUp();
        // Mid-operation: the last date lies ahead.
        G().dwDateTime = 900;
        G().dwEndDate = 1000;
        // Must follow `DocFixture::SetUp`, because the records are built on the document it
        // creates.
        records.emplace(*doc);
        records->Clear();
    }
    GAMEDATASTRUCT& G() { return doc->m_GameData; }
    COUNTRYSTRUCT& Country(int i) { return G().Country[i]; }
    // Countries 0 and 2 human on side 0, 1 and 3 computer-run on side 1.
    void Remove(int i) { Country(i).dwFlag &= ~kCountryPresent; }

    TempProgramFolder folder;
    std::optional<RecordFiles> records;
};

// Rows cover presence, campaign deadline and bonus, end date and surrender options. Each row
// rebuilds the game data from scratch.
TEST_F(JudgementTest, JudgeGameStateTable)
{
    struct Case {
        const char* what;
        uint32_t option;
        bool campaign;
        int turn, campaignBonus;
        std::vector<int> removed;
        std::vector<int> capitalLost;
        bool endDate;
        int want;
    } cases[] = {
        {"both sides present", 0, false, 1, 0, {}, {}, false, kJudgePlayOn},
        {"side 1 gone", 0, false, 1, 0, {1, 3}, {}, false, kJudgeSide0Won},
        {"side 1 gone, campaign, before deadline", 0, true, 5, 0, {1, 3}, {}, false, kJudgeGreatVictory},
        {"side 1 gone, campaign, after deadline", 0, true, 11, 0, {1, 3}, {}, false, kJudgeVictory},
        {"side 1 gone, campaign, bonus granted", 0, true, 5, 1, {1, 3}, {}, false, kJudgeVictory},
        {"side 0 gone", 0, false, 1, 0, {0, 2}, {}, false, kJudgeSide1Won},
        {"everybody gone", 0, false, 1, 0, {0, 1, 2, 3}, {}, false, kJudgeDraw},
        {"only computers", 0, false, 1, 0, {0, 2}, {}, false, kJudgeSide1Won},
        {"capital lost does not count", 0, false, 1, 0, {1}, {3}, false, kJudgeSide0Won},
        {"end date", 0, false, 1, 0, {}, {}, true, kJudgeDraw},
        {"player surrendered", kOptPlayerSurrendered, true, 1, 0, {}, {}, false, kJudgeDefeat},
        {"won by surrender", kOptWonBySurrender, true, 1, 0, {}, {}, false, kJudgeGreatVictory},
        {"won by surrender late", kOptWonBySurrender, true, 20, 0, {}, {}, false, kJudgeVictory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The high half (10) is the campaign deadline. Turn 5 is within it and gives a great
        // victory; turn 11 is past it and gives a plain victory. Turn 20 downgrades a surrender
        // win the same way.
        G().Head.dwTurnLimit = (10u << 16) | 30u;
        G().nTurn = c.turn;
        // A nonzero campaign bonus also turns a great victory into a plain one, even at turn 5.
        G().nCampaign = c.campaignBonus;
        G().dwGameOption = c.campaign ? kOptionCampaign : 0;
        G().dwEndDate = 1000;
        // A date equal to the end date already counts as reached and gives a draw.
        G().dwDateTime = c.endDate ? 1000 : 900;
        for (int i : c.removed) Remove(i);
        for (int i : c.capitalLost) Country(i).dwFlag |= kCountryCapitalLost;
        // The case's surrender option is ORed over the game option. Surrender rows therefore still
        // see the campaign bit.
        EXPECT_EQ(JudgeGameState(G(), c.option | G().dwGameOption), c.want);
    }
}

// Country 0 has lost its capital and country 2 is computer-run, so no human is left while both
// sides remain.
TEST_F(JudgementTest, OnlyComputersLeftGivesSixUnlessTheyMayPlayAlone)
{
    // Humans 0 and 2 lose their capitals; computer countries 1 and 3 stay on
    // side 1 and a computer-run side-0 country keeps the war going.
    Country(0).dwFlag |= kCountryCapitalLost;
    Country(2).nControl = 1;
    Country(2).dwFlag |= kCountryCpu;
    EXPECT_EQ(JudgeGameState(G(), 0), kJudgeNoHumanLeft);
    EXPECT_EQ(JudgeGameState(G(), kOptCpuMayPlayAlone), kJudgePlayOn);
    // The computers play on alone only until the date meets the end date; then the game is a draw.
    G().dwDateTime = G().dwEndDate = 77;
    EXPECT_EQ(JudgeGameState(G(), kOptCpuMayPlayAlone), kJudgeDraw);
}

// `StepJudgement` returns 1 to keep playing and 0 once the game ends.
TEST_F(JudgementTest, StepJudgementAnnouncesAndRecords)
{
    struct Case {
        uint32_t option;
        std::vector<int> removed;
        int wantResult;
        const char* wantBox;  // nullptr: no box
    } cases[] = {
        {0, {}, 1, nullptr},
        {kOptTextRecord, {1, 3}, 0, "枢軸軍側が勝利を収めました"},
        // A campaign's victory is told by the menu program: no box. Its
        // defeat leaves the player on the game-over display: the box first.
        {kOptTextRecord | kOptionCampaign | kOptWonBySurrender, {}, 0, nullptr},
        {kOptTextRecord | kOptionCampaign | kOptPlayerSurrendered, {}, 0, "敗北したのでゲームを中断します"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        SetUp();
        // Boxes are counted relative to the total before the call, not from zero.
        const size_t boxes = dialogs.Boxes().size();
        doc->m_dwGameOption = c.option;
        for (int i : c.removed) Remove(i);
        EXPECT_EQ(doc->StepJudgement(), c.wantResult);
        if (c.wantBox) {
            ASSERT_EQ(dialogs.Boxes().size(), boxes + 1);
            EXPECT_EQ(dialogs.Boxes().back().text, c.wantBox);
        } else {
            EXPECT_EQ(dialogs.Boxes().size(), boxes);
        }
        // An ended game's last record line wraps the verdict's own message in `*** ` and ` ***`.
        if (c.wantResult == 0) {
            const std::vector<std::string> lines = records->GameLines();
            ASSERT_FALSE(lines.empty());
            const std::string want =
                std::string("*** ") + std::string(JudgementMessage(JudgeGameState(G(), c.option))) + " ***\n";
            EXPECT_EQ(lines.back(), want);
        }
    }
}

// A campaign player who surrenders gets result 1, the surrendered option and the low end-state
// bit. This happens before the country leaves play.
TEST_F(JudgementTest, CampaignPlayerSurrenderIsADefeat)
{
    doc->m_dwGameOption = kOptionCampaign | kOptTextRecord;
    EXPECT_EQ(doc->SurrenderCountry(0), 1);
    EXPECT_TRUE(doc->m_dwGameOption & kOptPlayerSurrendered);
    EXPECT_EQ(G().Head.nEndState & 1u, 1u);
    // Returned before the country is taken out of play.
    EXPECT_EQ(seam.Calls(DocSeam::RemoveCountryFromPlay), 0);
    // The next judgement ends the game as a defeat, with the same text in the record and in a box.
    EXPECT_EQ(doc->StepJudgement(), 0);
    const std::vector<std::string> lines = records->GameLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "*** 敗北したのでゲームを中断します ***\n");
    ASSERT_EQ(dialogs.Boxes().size(), 1u);
    EXPECT_EQ(dialogs.Boxes().back().text, "敗北したのでゲームを中断します");
}

// Which country the game-over display shows once no country is current:
// only the campaign player's own surrender names one.
TEST_F(JudgementTest, OnlyTheCampaignPlayersSurrenderNamesTheDefeatedCountry)
{
    struct Case {
        const char* what;
        bool campaign;
        int surrenders;  // -1: nobody
        bool named;
    } cases[] = {
        {"campaign player", true, 0, true},
        {"campaign enemy", true, 1, false},
        {"campaign, nobody", true, -1, false},
        {"single scenario, country 0", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const uint32_t option = c.campaign ? kOptionCampaign : 0u;
        doc->m_dwGameOption = option;
        G().dwGameOption = option;
        // The surrendering country is made current first; with nobody surrendering, country 0 is.
        doc->SetCurrentCountry(c.surrenders >= 0 ? c.surrenders : 0);
        if (c.surrenders >= 0) doc->SurrenderCountry(c.surrenders);
        // The scenario end lets the current country go first.
        doc->SetCurrentCountry(-1);
        // Only a campaign and country 0 surrendering name a country. An enemy's surrender, no
        // surrender, and a single scenario all give null.
        EXPECT_EQ(doc->SurrenderedPlayerCountry(), c.named ? &Country(0) : nullptr);
    }
}

// Tried with both answers, each from a fresh fixture.
TEST_F(JudgementTest, LastHumanSurrenderAsksWhetherToGoOn)
{
    for (int answer : {kAnswerNo, kAnswerYes}) {
        SCOPED_TRACE(answer);
        SetUp();
        // Country 2 is run by the computer: country 0 is the last human.
        Country(2).nControl = 1;
        Country(2).dwFlag |= kCountryCpu;
        const size_t boxes = dialogs.Boxes().size();
        dialogs.QueueAnswer(answer);
        // A nonzero step, so the reset to 0 on a Yes answer can be seen.
        doc->m_nCpuStep = 9;
        const int ended = doc->SurrenderCountry(0);
        ASSERT_EQ(dialogs.Boxes().size(), boxes + 1);
        EXPECT_EQ(dialogs.Boxes().back().text, "このままゲームを続行しますか");
        // The country leaves play whatever the answer is.
        EXPECT_EQ(seam.Calls(DocSeam::RemoveCountryFromPlay), 1);
        if (answer == kAnswerNo) {
            EXPECT_EQ(ended, 1);
            EXPECT_TRUE(doc->m_dwGameOption & kOptPlayerStopped);
            EXPECT_EQ(doc->StepJudgement(), 0);
        } else {
            EXPECT_EQ(ended, 0);
            EXPECT_EQ(doc->m_nCpuStep, 0);
            EXPECT_EQ(doc->StepJudgement(), 1);  // the computers play on
            G().dwDateTime = G().dwEndDate = 55;
            EXPECT_EQ(doc->StepJudgement(), 0);  // until the last date: a draw
            EXPECT_EQ(dialogs.Boxes().back().text, "引き分けました");
        }
    }
}

// With country 3 removed, country 1 is side 1's last country. Its surrender wins the campaign and
// sets end state 2.
TEST_F(JudgementTest, SurrenderOfTheLastEnemyWinsTheCampaign)
{
    doc->m_dwGameOption = kOptionCampaign;
    G().dwGameOption = kOptionCampaign;
    Remove(3);
    EXPECT_EQ(doc->SurrenderCountry(1), 1);
    EXPECT_TRUE(doc->m_dwGameOption & kOptWonBySurrender);
    EXPECT_EQ(G().Head.nEndState, 2u);
}

// Mask `0x0A` selects countries 1 and 3. Only country 3 has no unit, so only bit 3 (`0x08`) comes
// back. Bit 31 stays clear because country 1 still holds side 1.
TEST_F(JudgementTest, CountriesWithoutUnitsSurrender)
{
    doc->m_dwGameOption = kOptionCampaign;
    G().dwGameOption = kOptionCampaign;
    Country(1).Unit[4].dwFlag = kUnitInUse;  // country 1 still has a unit; 3 has none
    const uint32_t result = doc->SurrenderUnitlessCountries(0x0Au);
    EXPECT_EQ(result & 0xFFu, 0x08u);
    EXPECT_EQ(result & 0x80000000u, 0u);  // side 1 still stands
    EXPECT_EQ(G().Head.nEndState, 0x08u);
    Country(1).Unit[4].dwFlag = 0;
    // Once country 1 is unitless too, its bit comes back with bit 31, the campaign win.
    EXPECT_EQ(doc->SurrenderUnitlessCountries(0x02u), 0x80000002u);  // the last enemy: the campaign is won
}

}  // namespace
}  // namespace zrv
