/*
 * Drives CZRKGameDoc's menu commands through RunCommand and GetCommandState on the DocFixture
 * document. Dialog answers and seam results are queued in advance, and the test then checks the
 * game data together with the recorded view, dialog and seam calls. Snapshot copies the game data,
 * each per-hex map and both option words, so a refused or cancelled command can be shown to change
 * nothing. Each test starts with country 0 current, the human phase set, phase commands on and the
 * view's call log empty. GetCommandState decides enabled, checked and radio, while RunCommand
 * returns whether the command was handled, which is false when it is disabled.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "battle/engine/BattleCommandIds.h"
#include "battle/engine/GameDoc.h"
#include "engine/DocFixture.h"
#include "platform/core/Text.h"
#include "support/Sjis.h"

namespace zrv {
namespace {

using Commands = DocFixture;

// Everything a refused command must leave alone.
struct Snapshot {
    // The game data is copied to the heap and each map into a vector, so a later command cannot
    // alias the copy.
    explicit Snapshot(const CZRKGameDoc& d)
        : game(std::make_unique<GAMEDATASTRUCT>(d.m_GameData)),
          cells(d.m_dwHexCell, d.m_dwHexCell + kHexCount),
          units(d.m_dwHexUnit, d.m_dwHexUnit + kHexCount),
          search(d.m_dwHexSearch, d.m_dwHexSearch + kHexCount),
          move(d.m_dwHexMove, d.m_dwHexMove + kHexCount),
          work(d.m_dwHexWork1, d.m_dwHexWork1 + kHexCount),
          mark(d.m_dwHexMark, d.m_dwHexMark + kHexCount),
          cpu(d.m_dwHexCpu, d.m_dwHexCpu + kHexCount),
          option(d.m_dwGameOption),
          launch(d.m_dwLaunchOption)
    {
    }
    bool Same(const CZRKGameDoc& d) const
    {
        // Compares the game data byte for byte, then each map element by element and both option
        // words; any single difference fails.
        return std::memcmp(game.get(), &d.m_GameData, sizeof *game) == 0 &&
               std::equal(cells.begin(), cells.end(), d.m_dwHexCell) &&
               std::equal(units.begin(), units.end(), d.m_dwHexUnit) &&
               std::equal(search.begin(), search.end(), d.m_dwHexSearch) &&
               std::equal(move.begin(), move.end(), d.m_dwHexMove) &&
               std::equal(work.begin(), work.end(), d.m_dwHexWork1) &&
               std::equal(mark.begin(), mark.end(), d.m_dwHexMark) &&
               std::equal(cpu.begin(), cpu.end(), d.m_dwHexCpu) && option == d.m_dwGameOption &&
               launch == d.m_dwLaunchOption;
    }
    std::unique_ptr<GAMEDATASTRUCT> game;
    std::vector<MAPCELL> cells;
    std::vector<UnitRef> units;
    std::vector<uint32_t> search, move, work, mark, cpu;
    uint32_t option, launch;
};

TEST_F(Commands, MultiPlayRefusesAndChangesNothing)
{
    // Every command here changes state outside multi-play. Each one must instead show exactly one
    // box with ErrorText(23).
    const int ids[] = {kCmdWeather,         kCmdDayNight,        kCmdCountryControl, kCmdCounterAuto,
                       kCmdCounterStrength, kCmdCounterPriority, kCmdCounterManual,  kCmdCounterNone,
                       kCmdAaFireChoice,    kCmdSearchEasy,      kCmdSearchNormal,   kCmdSearchHard};
    // Hard search is preset so that rerunning any search level would still change the maps if it
    // were not refused.
    doc->m_dwGameOption = kOptMultiPlay | kSearchLevelHard;
    // With mode 2 preset, none of the five counter-mode commands is a no-op, so a refusal that
    // slipped through would show.
    doc->m_pCurCountry->dwFlag |= 2;  // counter-attack mode 2, so every mode would change it
    for (int h = 0; h < kHexCount; h += 97) {
        // The seeded words make any unwanted map rewrite or sight rebuild visible to Snapshot.
        doc->m_dwHexCell[h] = 0x01020304u + h;
        doc->m_dwHexSearch[h] = 0x55u;
    }
    // An answer is queued so that an unwanted country-control dialog would be answered and then
    // appear in AskedDialogs.
    dialogs.QueueCountryControl(kAnswerOk, {});
    for (int id : ids) {
        SCOPED_TRACE(id);
        // The command stays enabled; the refusal happens inside RunCommand, which still returns
        // true.
        ASSERT_TRUE(doc->GetCommandState(id).enabled);
        Snapshot before(*doc);
        dialogs.Clear();
        EXPECT_TRUE(doc->RunCommand(id));
        ASSERT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_EQ(dialogs.Boxes()[0].text, ErrorText(23));
        EXPECT_TRUE(dialogs.AskedDialogs().empty());
        EXPECT_TRUE(before.Same(*doc));
        EXPECT_EQ(seam.Calls(DocSeam::RecomputeSight), 0);
    }
}

TEST_F(Commands, SearchLevelsSetFogByController)
{
    struct Level {
        int id;
        uint32_t bits;
        bool fogHuman, fogCpu;
    };
    // Easy fogs nobody, normal fogs both controllers, and hard fogs only the human.
    const Level levels[] = {
        {kCmdSearchEasy, kSearchLevelEasy, false, false},
        {kCmdSearchNormal, kSearchLevelNormal, true, true},
        {kCmdSearchHard, kSearchLevelHard, true, false},
    };
    COUNTRYSTRUCT& human = doc->m_GameData.Country[0];
    COUNTRYSTRUCT& cpu = doc->m_GameData.Country[1];
    COUNTRYSTRUCT& absent = doc->m_GameData.Country[5];
    for (const Level& k : levels) {
        // Both starting states are run, so the flag is shown to be set or cleared rather than
        // toggled.
        for (bool startFogged : {false, true}) {
            SCOPED_TRACE(testing::Message() << k.id << " from fogged " << startFogged);
            for (COUNTRYSTRUCT* c : {&human, &cpu}) {
                c->dwFlag = startFogged ? (c->dwFlag | kCountryFog) : (c->dwFlag & ~kCountryFog);
            }
            // Country 5 is absent and must stay all zero.
            absent.dwFlag = 0;
            doc->m_dwGameOption = 0x00000001u;  // an unrelated bit stays
            EXPECT_TRUE(doc->RunCommand(k.id));
            // The sight rebuild copies the current (human) country's fog bit in.
            EXPECT_EQ(doc->m_dwGameOption, k.bits | 0x00000001u | (k.fogHuman ? kOptCurrentFog : 0u));
            EXPECT_EQ((human.dwFlag & kCountryFog) != 0, k.fogHuman);
            EXPECT_EQ((cpu.dwFlag & kCountryFog) != 0, k.fogCpu);
            EXPECT_EQ(absent.dwFlag, 0u);
            // The three levels form a radio group, and only the one just run is checked.
            for (int id : {kCmdSearchEasy, kCmdSearchNormal, kCmdSearchHard}) {
                CommandState s = doc->GetCommandState(id);
                EXPECT_TRUE(s.radio);
                EXPECT_EQ(s.checked, id == k.id) << id;
            }
        }
    }
    EXPECT_TRUE(dialogs.Boxes().empty());
}

TEST_F(Commands, SameSearchLevelTwiceStillRebuildsTheSight)
{
    EXPECT_TRUE(doc->RunCommand(kCmdSearchNormal));
    int rebuilds = seam.Calls(DocSeam::RecomputeSight);
    EXPECT_EQ(rebuilds, 1);
    // Every 13th search word is seeded with a marker that a cleared and rebuilt map cannot keep.
    for (int h = 0; h < kHexCount; h += 13) doc->m_dwHexSearch[h] = 0xABCDu;
    EXPECT_TRUE(doc->RunCommand(kCmdSearchNormal));
    // Cleared and built again: none of the old words is left.
    for (int h = 0; h < kHexCount; h += 13) ASSERT_NE(doc->m_dwHexSearch[h], 0xABCDu) << h;
    EXPECT_EQ(seam.Calls(DocSeam::RecomputeSight), 2);
}

TEST_F(Commands, SearchLevelEnabledOnlyForAHumanAtRest)
{
    struct Case {
        bool cpuCur, busy, phase, fullAuto, noCur, enabled;
    };
    // The first row is the only enabled one. Each other row flips one condition: a computer-run
    // current country, a busy view, phase commands off, full auto running, or no current country.
    const Case cases[] = {
        {false, false, true, false, false, true}, {true, false, true, false, false, false},
        {false, true, true, false, false, false}, {false, false, false, false, false, false},
        {false, false, true, true, false, false}, {false, false, true, false, true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.cpuCur << k.busy << k.phase << k.fullAuto << k.noCur);
        doc->SetCurrentCountry(k.noCur ? -1 : 0);
        doc->m_GameData.Country[0].dwFlag = kCountryPresent | (k.cpuCur ? kCountryCpu : 0);
        view.state.busy = k.busy;
        view.state.phaseCommands = k.phase;
        doc->m_dwGameOption = k.fullAuto ? kOptFullAutoRunning : 0;
        for (int id : {kCmdSearchEasy, kCmdSearchNormal, kCmdSearchHard}) {
            EXPECT_EQ(doc->GetCommandState(id).enabled, k.enabled) << id;
            // A disabled command is not run, and RunCommand returns false.
            EXPECT_EQ(doc->RunCommand(id), k.enabled) << id;
        }
    }
}

TEST_F(Commands, PasswordChange)
{
    struct Case {
        const char* what;
        std::vector<ScriptedDialogService::PasswordAnswer> answers;
        const char* stored;  // null: unchanged
        int tooShortBoxes;
    };
    // The minimum is three characters, not bytes: "あい" is four Shift-JIS bytes but still too
    // short. Storage keeps whole characters within seven bytes, so "あいうえお" keeps "あいう" (6 bytes)
    // and "aあいうえ" keeps "aあいう" (1 + 6 = 7).
    const Case cases[] = {
        {"too short, then long enough", {{kAnswerOk, "ab"}, {kAnswerOk, "abc"}}, "abc", 1},
        {"too short, then cancel", {{kAnswerOk, "ab"}, {kAnswerCancel, ""}}, nullptr, 1},
        {"cancel at once", {{kAnswerCancel, "zzz"}}, nullptr, 0},
        {"empty, then cancel", {{kAnswerOk, ""}, {kAnswerCancel, ""}}, nullptr, 1},
        {"eight characters keep seven", {{kAnswerOk, "abcdefgh"}}, "abcdefg", 0},
        {"full width keeps whole characters", {{kAnswerOk, "あいうえお"}}, "あいう", 0},
        {"mixed widths never split a character", {{kAnswerOk, "aあいうえ"}}, "aあいう", 0},
        {"two full-width characters are too few", {{kAnswerOk, "あい"}, {kAnswerOk, "あいう"}}, "あいう", 1},
    };
    doc->m_dwGameOption = kOptMultiPlay;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case starts from the stored password "old".
        std::strcpy(doc->m_pCurCountry->szPassword, "old");
        dialogs.Clear();
        for (const auto& a : k.answers) dialogs.QueuePassword(a.answer, a.text);
        ASSERT_TRUE(doc->RunCommand(kCmdChangePassword));
        // Each too-short answer shows a box and asks again, so one dialog is asked per queued
        // answer.
        ASSERT_EQ(dialogs.AskedDialogs().size(), k.answers.size());
        EXPECT_EQ(dialogs.AskedDialogs()[0].text, "old");  // preset with the stored password
        EXPECT_SJIS_EQ(dialogs.AskedDialogs()[0].countryName, "ノルデン");
        int shortBoxes = 0;
        for (const auto& b : dialogs.Boxes())
            shortBoxes += b.text == "パスワードは最低３文字入力してください";
        EXPECT_EQ(shortBoxes, k.tooShortBoxes);
        const char* expect = k.stored ? k.stored : "old";
        EXPECT_SJIS_EQ(doc->m_pCurCountry->szPassword, expect);
        // Byte 7 is the terminator whatever was typed.
        EXPECT_EQ(doc->m_pCurCountry->szPassword[7], '\0');
        if (k.stored) {
            ASSERT_FALSE(dialogs.Boxes().empty());
            // The success box quotes the stored password, which for truncated input is the cut
            // form.
            EXPECT_NE(dialogs.Boxes().back().text.find(std::string("パスワードは ") + k.stored + " で登録"),
                      std::string::npos);
        }
    }
}

TEST_F(Commands, PasswordOnlyInMultiPlay)
{
    // Outside multi-play, both commands are disabled.
    EXPECT_FALSE(doc->GetCommandState(kCmdChangePassword).enabled);
    EXPECT_FALSE(doc->GetCommandState(kCmdNoReturnToTitle).enabled);
    doc->m_dwGameOption = kOptMultiPlay;
    EXPECT_TRUE(doc->GetCommandState(kCmdChangePassword).enabled);
    EXPECT_TRUE(doc->RunCommand(kCmdNoReturnToTitle));
    EXPECT_TRUE(doc->GetCommandState(kCmdNoReturnToTitle).checked);
    // With no current country, the password command is disabled again.
    doc->SetCurrentCountry(-1);
    EXPECT_FALSE(doc->GetCommandState(kCmdChangePassword).enabled);
}

TEST_F(Commands, CountryControlWritesControllerAndFlag)
{
    CountryControlRows chosen;
    chosen.nRows = 3;
    chosen.rows[0] = {0, 1};  // the current country goes to the computer
    chosen.rows[1] = {1, 0};  // country 1 to a human
    chosen.rows[2] = {9, 1};  // a damaged row: ignored
    dialogs.QueueCountryControl(kAnswerOk, chosen);
    ASSERT_TRUE(doc->RunCommand(kCmdCountryControl));
    ASSERT_EQ(dialogs.AskedDialogs().size(), 1u);
    const CountryControlRows& given = dialogs.AskedDialogs()[0].rows;
    // The dialog is given the four present countries in index order, with the fixture's
    // controllers of r % 2.
    ASSERT_EQ(given.nRows, 4);  // the present countries with their controllers
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(given.rows[r].nCountry, r);
        EXPECT_EQ(given.rows[r].nControl, r % 2);
    }
    COUNTRYSTRUCT* c = doc->m_GameData.Country;
    // Row 2 names country 9 and changes nothing, while rows 0 and 1 set both nControl and the CPU
    // flag.
    EXPECT_EQ(c[0].nControl, 1);
    EXPECT_NE(c[0].dwFlag & kCountryCpu, 0u);
    EXPECT_EQ(c[1].nControl, 0);
    EXPECT_EQ(c[1].dwFlag & kCountryCpu, 0u);
    // Handing the current country to the computer does not close the progress window.
    EXPECT_EQ(view.Count("CloseProgressWindow()"), 0);

    // The current country comes back to a human: the progress window closes.
    chosen.nRows = 1;
    chosen.rows[0] = {0, 0};
    dialogs.QueueCountryControl(kAnswerOk, chosen);
    ASSERT_TRUE(doc->RunCommand(kCmdCountryControl));
    EXPECT_EQ(c[0].dwFlag & kCountryCpu, 0u);
    EXPECT_EQ(view.Count("CloseProgressWindow()"), 1);

    // Cancel changes nothing, and neither does a dialog nobody answers.
    Snapshot before(*doc);
    dialogs.QueueCountryControl(kAnswerCancel);
    ASSERT_TRUE(doc->RunCommand(kCmdCountryControl));
    ASSERT_TRUE(doc->RunCommand(kCmdCountryControl));
    EXPECT_TRUE(before.Same(*doc));
    // The dialogs are not cleared between runs: two asked above plus the cancelled and the
    // unanswered one make 4.
    EXPECT_EQ(dialogs.AskedDialogs().size(), 4u);
}

TEST_F(Commands, Surrender)
{
    struct Case {
        int answer, surrenderResult, state;
    };
    // Cancel stays in the human phase. On OK, the seam's surrender result chooses the next state:
    // 0 leads to the end phase and 1 to the judge phase.
    const Case cases[] = {
        {kAnswerCancel, 1, PHASE_HUMAN}, {kAnswerOk, 0, PHASE_ENDPHASE}, {kAnswerOk, 1, PHASE_JUDGE}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.answer << " " << k.surrenderResult);
        doc->SetFlowState(PHASE_HUMAN);
        dialogs.Clear();
        view.calls.clear();
        dialogs.QueueAnswer(k.answer);
        seam.Script(DocSeam::SurrenderCountry, k.surrenderResult);
        ASSERT_TRUE(doc->RunCommand(kCmdSurrender));
        ASSERT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, "「ノルデン」は降伏します。\nよろしいですか？");
        // Only the OK/Cancel button bits and the default-button bits of the style are compared,
        // and Cancel is the default.
        EXPECT_EQ(dialogs.Boxes()[0].style & 0xF0F, unsigned(kBoxOkCancel | kBoxDefButton2));
        EXPECT_EQ(doc->m_GameData.nFlowState, k.state);
        // The flow-state mirror callback sees every state the document sets.
        EXPECT_EQ(mirror, k.state);
        bool surrendered = k.answer == kAnswerOk;
        // The sound and the unit-map rebuild happen only when the surrender is confirmed.
        EXPECT_EQ(view.Count("PlaySE(46)"), surrendered ? 1 : 0);
        EXPECT_EQ(view.Count("RebuildUnitDisplayMap()"), surrendered ? 1 : 0);
    }
    doc->SetFlowState(PHASE_CPU);
    // Surrender is disabled during the computer's phase.
    EXPECT_FALSE(doc->GetCommandState(kCmdSurrender).enabled);
}

TEST_F(Commands, ReturnToTitle)
{
    EXPECT_TRUE(doc->RunCommand(kCmdReturnToTitle));  // no confirmation option: no question
    EXPECT_TRUE(dialogs.Boxes().empty());
    EXPECT_EQ(seam.Calls(DocSeam::RunMenuProgram), 1);

    // The confirm-window flag makes the command ask first, and Cancel keeps the menu program from
    // running.
    doc->m_pCurCountry->dwFlag |= kCountryConfirmWindow;
    dialogs.QueueAnswer(kAnswerCancel);
    EXPECT_TRUE(doc->RunCommand(kCmdReturnToTitle));
    EXPECT_EQ(seam.Calls(DocSeam::RunMenuProgram), 1);
    dialogs.QueueAnswer(kAnswerOk);
    EXPECT_TRUE(doc->RunCommand(kCmdReturnToTitle));
    EXPECT_EQ(seam.Calls(DocSeam::RunMenuProgram), 2);
    EXPECT_SJIS_EQ(dialogs.Boxes().back().text, "本当にメニュー画面に戻りますか？");

    doc->SetFlowState(PHASE_NEWWEAPON);
    // Return to title is disabled in the new-weapon phase, and during the computer's phase while
    // the view is busy.
    EXPECT_FALSE(doc->GetCommandState(kCmdReturnToTitle).enabled);
    doc->SetFlowState(PHASE_CPU);
    view.state.busy = true;
    EXPECT_FALSE(doc->GetCommandState(kCmdReturnToTitle).enabled);
}

TEST_F(Commands, WeatherAndDayNightToggles)
{
    ASSERT_TRUE(doc->GetCommandState(kCmdWeather).checked);
    EXPECT_TRUE(doc->RunCommand(kCmdWeather));
    // Weather starts checked. After the toggle, the state word holds only 0x10000000, and the
    // command is unchecked.
    EXPECT_EQ(doc->m_GameData.dwStateFlag, 0x10000000u);
    EXPECT_FALSE(doc->GetCommandState(kCmdWeather).checked);
    EXPECT_EQ(seam.Calls(DocSeam::ApplyWeather), 1);
    EXPECT_EQ(seam.Calls(DocSeam::RecomputeSight), 1);
    // The sight rebuild redraws first, then the weather change notifies, rebuilds the unit map,
    // redraws twice, recolours the terrain and refreshes the strip, in that order.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"RedrawMap(0)",  // the sight rebuild's redraw
                                        "NotifySituationTable(15)", "RebuildUnitDisplayMap()", "RedrawMap(0)",
                                        "RedrawMap(0)", "SelectTerrainColours()", "RefreshStatusStrip()"}));
    view.calls.clear();
    EXPECT_TRUE(doc->RunCommand(kCmdDayNight));
    // Day/night then clears the remaining bit; it recolours the terrain without rebuilding units.
    EXPECT_EQ(doc->m_GameData.dwStateFlag, 0u);
    EXPECT_EQ(view.Count("RebuildUnitDisplayMap()"), 0);
    EXPECT_EQ(view.Count("SelectTerrainColours()"), 1);

    view.state.phaseCommands = false;
    // With phase commands off, the toggle is refused and the state word stays 0.
    EXPECT_FALSE(doc->RunCommand(kCmdWeather));
    EXPECT_EQ(doc->m_GameData.dwStateFlag, 0u);
}

TEST_F(Commands, CountryOptionTogglesAndCounterModes)
{
    struct Case {
        int id;
        uint32_t bit;
        bool checkedWhenSet;
    };
    // Each command toggles one bit of the current country's flag. The next-unit pointer shows
    // checked while its bit is clear.
    const Case cases[] = {
        {kCmdConfirmWindow, 0x08000000u, true}, {kCmdErrorMessages, 0x04000000u, true},
        {kCmdSpecArmsFull, 0x02000000u, true},  {kCmdEvolutionOwnUnits, 0x01000000u, true},
        {kCmdAaFireChoice, 0x00800000u, true},  {kCmdNextUnitPointer, 0x00400000u, false},
    };
    uint32_t& flag = doc->m_pCurCountry->dwFlag;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.id);
        uint32_t before = flag;
        EXPECT_TRUE(doc->RunCommand(k.id));
        EXPECT_EQ(flag, before ^ k.bit);
        EXPECT_EQ(doc->GetCommandState(k.id).checked, ((flag & k.bit) != 0) == k.checkedWhenSet);
    }
    view.state.childWindowOpen = true;
    // An open child window disables only the spec-arms command; the evolution option stays
    // available.
    EXPECT_FALSE(doc->GetCommandState(kCmdSpecArmsFull).enabled);
    EXPECT_TRUE(doc->GetCommandState(kCmdEvolutionOwnUnits).enabled);

    for (int mode = 0; mode < 5; ++mode) {
        EXPECT_TRUE(doc->RunCommand(kCmdCounterAuto + mode));
        // The five counter modes write 0 to 4 into the low three bits and act as a radio group.
        EXPECT_EQ(int(flag & 7), mode);
        for (int other = 0; other < 5; ++other) {
            EXPECT_EQ(doc->GetCommandState(kCmdCounterAuto + other).checked, other == mode);
        }
    }
    doc->SetCurrentCountry(-1);
    for (int id : CZRKGameDoc::CommandIds()) {
        // These seven commands need no current country; every other id is disabled without one.
        if (id == kCmdReturnToTitle || id == kCmdHistoryEvents || id == kCmdWeather || id == kCmdDayNight ||
            id == kCmdNewScenario || id == kCmdGameResume || id == kCmdCampaignResume) {
            continue;
        }
        EXPECT_FALSE(doc->GetCommandState(id).enabled) << "needs a current country: " << id;
    }
}

TEST_F(Commands, ReserveUnitsInTheUnitList)
{
    // The command is disabled outside a campaign, and inside one it starts checked.
    EXPECT_FALSE(doc->GetCommandState(kCmdShowReserveUnits).enabled);  // not a campaign
    doc->m_dwGameOption = kOptionCampaign;
    ASSERT_TRUE(doc->GetCommandState(kCmdShowReserveUnits).checked);
    EXPECT_TRUE(doc->RunCommand(kCmdShowReserveUnits));
    EXPECT_FALSE(doc->GetCommandState(kCmdShowReserveUnits).checked);
    EXPECT_TRUE(doc->RunCommand(kCmdShowReserveUnits));
    // The two runs together record only the add and the update, each with 250.
    EXPECT_EQ(view.calls,
              (std::vector<std::string>{"AddUnitsToUnitList(250)", "UpdateUnitsInUnitList(250)"}));
}

TEST_F(Commands, BigVictoryTurnsLeft)
{
    doc->m_dwGameOption = kOptionCampaign;
    struct Case {
        int deadline, history, turn;
        const char* text;
    };
    const Case cases[] = {
        {10, 0, 4, "大勝利期限まであと 6ターン"},
        {10, 0, 10, "大勝利期限まであと 0ターン"},
        {10, 0, 13, "大勝利はもう無理です (3ターン経過)"},
        {10, 2, 11, "大勝利期限まであと 0ターン"},  // a campaign with history gets one turn more
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        // The deadline sits in the high 16 bits of dwTurnLimit. With a deadline of 10, turn 4
        // leaves 10 - 4 = 6, and turn 13 is 3 past it.
        doc->m_GameData.Head.dwTurnLimit = (uint32_t(k.deadline) << 16) | 30u;
        doc->m_GameData.nHistory = k.history;
        doc->m_GameData.nTurn = k.turn;
        dialogs.Clear();
        EXPECT_TRUE(doc->RunCommand(kCmdBigVictoryTurns));
        ASSERT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, k.text);
    }
}

TEST_F(Commands, WeatherForecast)
{
    struct Case {
        int now, next;
        const char* text;
    };
    // The message depends on the current weather as well as the next: next 2 gives NEXT1 from 1,
    // NEXT0 from 4 and NEXT2 from 5.
    const Case cases[] = {
        {1, 1, "NEXT0"}, {1, 2, "NEXT1"}, {2, 1, "NEXT2"}, {4, 2, "NEXT0"},
        {5, 2, "NEXT2"}, {6, 0, "NEXT3"}, {6, 6, "NEXT3"}, {3, 5, "NEXT1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.now << " -> " << k.next);
        doc->m_GameData.nWeather = k.now;
        doc->m_GameData.nWeatherNext = k.next;
        dialogs.Clear();
        EXPECT_TRUE(doc->RunCommand(kCmdWeatherForecast));
        ASSERT_EQ(dialogs.Boxes().size(), 1u);
        EXPECT_SJIS_EQ(dialogs.Boxes()[0].text, k.text);
    }
}

TEST_F(Commands, UnknownCommands)
{
    // 57602 is no command, so it is not run and an unknown id is never enabled.
    EXPECT_FALSE(CZRKGameDoc::HasCommand(57602));  // between the file commands, none itself
    EXPECT_FALSE(doc->RunCommand(57602));
    EXPECT_FALSE(doc->GetCommandState(12345).enabled);
    // Every id the document lists is known to HasCommand.
    for (int id : CZRKGameDoc::CommandIds()) EXPECT_TRUE(CZRKGameDoc::HasCommand(id)) << id;
    EXPECT_TRUE(doc->RunCommand(kCmdHistoryEvents));
    // The history-events command runs with the fixture's state and shows checked afterwards.
    EXPECT_TRUE(doc->GetCommandState(kCmdHistoryEvents).checked);
}

}  // namespace
}  // namespace zrv
