// The scene scripts without a window: a fake host that counts timers, fades
// and sounds, a stage that records what the opcodes ask to draw, and a
// library fixture with one scenario whose branches change the record.

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/DataLibrary.h"
#include "foundation/DataLibraryLoader.h"
#include "foundation/DialogService.h"
#include "menu/SceneEngine.h"
#include "support/FixtureLibrary.h"

namespace menutest {
namespace {

using namespace zrv;

// Stands in for the window around the engine. It records every timer start, sound effect, fade
// base, fade level and menu lock in order. Only one pending timer id is kept, in timer, and the
// fixture ticks that id. Random always returns its lower bound, so any script that draws a random
// number runs the same way each time.
class FakeHost : public SceneHost {
public:
    // With failTimers set, nothing is recorded and false is returned; this drives the engine's
    // no-timer path, where fades jump to their end and waits vanish. Otherwise the id becomes the
    // single pending timer, and a later start overwrites it.
    bool StartTimer(int id, int) override
    {
        if (failTimers) return false;
        started.push_back(id);
        timer = id;
        return true;
    }
    // Only the pending id is cleared, so killing a stale id leaves a newer timer running; 0 means
    // no timer is pending, which the close test checks.
    void KillTimer(int id) override
    {
        if (timer == id) timer = 0;
    }
    void PlayEffect(int e) override { effects.push_back(e); }
    void SaveFadeBase() override { ++bases; }
    void ApplyFadeLevel(int level) override { levels.push_back(level); }
    void LockMenus(bool locked) override { locks.push_back(locked); }
    int Random(int lo, int) override { return lo; }
    bool failTimers = false;
    int timer = 0, bases = 0;
    std::vector<int> started, effects, levels;
    std::vector<bool> locks;
};

// Turns each drawing request into a text line in calls and each glyph into a Glyph. The moving
// counter mimics a flag animation that needs a few frames.
class RecordingStage : public SceneStage {
public:
    // After a raise or sink sets moving to 3, this returns true three times (moving 3, 2, 1) and
    // then false. A skipping redraw drops moving to 0 and returns false at once, so the animation
    // ends on the spot.
    bool Redraw(bool skip) override
    {
        calls.push_back(skip ? "redraw skip" : "redraw");
        if (skip) moving = 0;
        return moving > 0 && moving-- > 0;
    }
    void RaiseFlag(int slot, int x, int y, int flag) override
    {
        calls.push_back("raise " + std::to_string(slot) + " " + std::to_string(x) + " " + std::to_string(y) + " " +
                        std::to_string(flag));
        moving = 3;
    }
    void SinkFlag(int slot) override
    {
        calls.push_back("sink " + std::to_string(slot));
        moving = 3;
    }
    // A null rect is recorded as "frame keep"; otherwise only the first coordinate is logged,
    // which is enough to tell frames apart.
    void ShowFrame(const int32_t* rect) override
    {
        calls.push_back(rect == nullptr ? "frame keep" : "frame " + std::to_string(rect[0]));
    }
    void DrawGlyph(int x, int y, std::string_view ch, int height) override
    {
        glyphs.push_back({x, y, std::string(ch), height});
    }
    void MarkScenario(int x, int y, int result) override
    {
        calls.push_back("mark " + std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(result));
    }
    // Always reports that a dot started, so the summary walk never stalls on a dot.
    bool StartDot(int fromX, int fromY, int toX, int toY) override
    {
        calls.push_back("dot " + std::to_string(fromX) + "," + std::to_string(fromY) + " " + std::to_string(toX) +
                        "," + std::to_string(toY));
        return true;
    }
    void CentreOn(int x, int y) override { calls.push_back("centre " + std::to_string(x) + "," + std::to_string(y)); }
    void StandFlag(int slot, int, int, int) override { calls.push_back("stand " + std::to_string(slot)); }
    void ClearSlot(int slot) override { calls.push_back("clear " + std::to_string(slot)); }
    // By default a scroll has nowhere to go and returns false; the no-timer case sets scrolls so a
    // smooth scroll is attempted and must report its failure.
    bool StartScroll(int x, int y) override
    {
        calls.push_back("scroll " + std::to_string(x) + "," + std::to_string(y));
        return scrolls;
    }
    // The text layout reads its lines and cells from these sizes; the page test shrinks them to
    // force page breaks.
    int ClientWidth() const override { return width; }
    int ClientHeight() const override { return height; }
    struct Glyph {
        int x, y;
        std::string ch;
        int height;
    };
    int moving = 0;
    bool scrolls = false;  // whether a scroll has somewhere to go
    int width = 640, height = 480;
    std::vector<std::string> calls;
    std::vector<Glyph> glyphs;
};

// Builds a library with one scenario, four cities and one branch whose change lists and outcome
// text are owned by the fixture. The library is installed globally with SetLib before the engine
// is pointed at the record. host and stage are declared before engine because engine holds
// references to both and must be built after them.
class SceneEngineTest : public testing::Test {
protected:
    void SetUp() override
    {
        lib = zrvtest::FixtureLibrary();
        SCNRBASESTRUCT& s = scenarios[0];
        std::strcpy(s.szName, "FIRST.SC2");
        s.rcMap[0] = 100, s.rcMap[1] = 100, s.rcMap[2] = 300, s.rcMap[3] = 200;
        for (auto& e : s.Start) e = {-1, 0, 0};
        s.Start[0] = {3, 150, 160};
        s.Start[1] = {4, 250, 170};
        SCNRBRANCH& b = s.Branch[0];
        b.dwCountryResult[0] = 0;
        // As the result-flag test shows, bit 29 raises the flag given in the low bits (7 here).
        // Bit 28 makes the entry depend on the country's bit in Player.dwCpuTarget.
        b.dwCountryResult[1] = (1u << 30) | (1u << 29) | 7u;
        b.dwCountryResult[2] = (1u << 30) | (1u << 28);
        b.pCityChange = cityChanges.data();
        b.pCountryChange = countryChanges.data();
        b.pszOutcome = outcome.c_str();
        lib.ScenarioData = scenarios;
        lib.g_nMaxScnr = 1;
        lib.IWCityData = cities;
        lib.g_nMaxIWCity = 4;
        SetLib(&lib);
        record = std::make_unique<CAMPAIGNSTRUCT>();
        std::memset(record.get(), 0, sizeof *record);
        // Every country id byte starts as 0xFF, so no change-list group matches by id until a test
        // writes an id, as the change test does with 9.
        std::memset(record->byCountryId, 0xFF, sizeof record->byCountryId);
        // The branch lists filled above are what the change and result opcodes read under this
        // scenario and outcome.
        engine.SetCampaign(record.get());
        engine.SetScenario(0);
        engine.SetOutcome(0);
    }
    // Clears the global library pointer so that no later test sees this fixture's library after it
    // is destroyed.
    void TearDown() override { SetLib(nullptr); }

    // Pumps and ticks until the script ends or limit ticks passed; the ticks.
    int RunToEnd(int limit = 10000)
    {
        // A click wait is answered with a click and not counted. Only timer ticks count toward
        // limit. Pump follows every event so the script advances past whatever the event ended.
        int ticks = 0;
        engine.Pump();
        while (engine.Running() && ticks < limit) {
            if (engine.ClickWait()) {
                engine.OnClick();
            } else {
                engine.OnTimer(host.timer);
                ++ticks;
            }
            engine.Pump();
        }
        return ticks;
    }
    // Ticks the pending wait to its end; the number of ticks.
    int TicksOfWait()
    {
        int ticks = 0;
        // Ticks the id the host holds as pending; the 10000 cap stops a wait that never ends from
        // hanging the test.
        while (engine.WaitPending() && ticks < 10000) {
            engine.OnTimer(host.timer);
            ++ticks;
        }
        return ticks;
    }

    DataLibrary lib;
    std::array<SCNRBASESTRUCT, 2> scenarios{};
    // City index 3 sits at 70,80, which is why opcode 8 with index 3 centres there and index 4 is
    // out of range.
    std::array<IWCITYSTRUCT, 4> cities{{{10, 20, 0, 0, ""}, {30, 40, 0, 0, ""}, {50, 60, 0, 0, ""}, {70, 80, 0, 0, ""}}};
    // Group of id 5 (not among the ids), group of id 40 (always), a group of
    // the record's id 9, then the end.
    std::vector<int32_t> cityChanges = {5, 0, 11, -1, 40, 1, 22, -1, 9, 2, 33, 3, 44, -1, -1, 0, 99};
    // Flat (country, value) pairs that end at the first negative word, so the trailing 2, 9 are
    // never applied.
    std::vector<int32_t> countryChanges = {1, 7, 3, 8, -1, 2, 9};
    std::string outcome = "\x8F\x9F\x97\x98";  // 勝利
    std::unique_ptr<CAMPAIGNSTRUCT> record;
    FakeHost host;
    RecordingStage stage;
    // Each Begin restarts the script on this one engine, so state such as the fade level can carry
    // over between script runs within a test.
    SceneEngine engine{host, stage};
};

TEST_F(SceneEngineTest, ArgumentCountsOfEveryKindOfOpcode)
{
    struct Case {
        std::vector<int32_t> words;
        size_t length;
    };
    // 13 and 15 with a first argument of -1 drop their four coordinates. 52 and negative opcodes
    // take no arguments: {52, 1} and {-3, 1} are one word long, and the next word is read as a new
    // opcode.
    const Case cases[] = {
        {{0}, 1},          {{1, 10}, 2},          {{2}, 1},           {{9, 1, 2}, 3},
        {{13, -1}, 2},     {{13, 1, 2, 3, 4}, 5}, {{15, -1, 8}, 3},   {{15, 1, 2, 3, 4, 8}, 6},
        {{18, 0, 1, 2, 3}, 5}, {{36, 17}, 2},     {{52, 1}, 1},       {{-3, 1}, 1},
        {{51}, 1},         {{20, 1, 2, 3, 4}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << c.words[0]);
        EXPECT_EQ(SceneEngine::OpLength(c.words, 0), c.length);
    }
    // The constant scripts parse to their last word.
    EXPECT_EQ(SceneEngine::ScriptLength(ResultScript()), ResultScript().size());
    EXPECT_EQ(SceneEngine::ScriptLength(BriefingScript()), BriefingScript().size());
    // Pins the briefing script word for word.
    const std::vector<int32_t> briefing = {1, 10, 12, 16, 4, 23, 0, 23, 1, 23, 2, 23, 3, 23, 4, 23, 5, 23, 6,
                                           23, 7, 1, 30, 27, 28, 128, 50, 51, 2, 0};
    EXPECT_EQ(std::vector<int32_t>(BriefingScript().begin(), BriefingScript().end()), briefing);
}

TEST_F(SceneEngineTest, RunnerLocksTheMenusWhileAScriptRunsAndACloseEndsItWithOne)
{
    // A script that is only its terminator does not start, keeps result 0 and never locks the
    // menus.
    const std::vector<int32_t> empty = {0};
    EXPECT_FALSE(engine.Begin(empty));
    EXPECT_EQ(engine.Result(), 0);
    EXPECT_TRUE(host.locks.empty()) << "an empty script greys nothing";

    // Wait 10, then effect 7. The close lands during the wait, so the effect never plays, the
    // result becomes 1 and the lock is released.
    const std::vector<int32_t> script = {1, 10, 3, 7, 0};
    ASSERT_TRUE(engine.Begin(script));
    engine.Pump();
    EXPECT_TRUE(engine.WaitPending());
    EXPECT_EQ(host.timer, kTimerWait);
    engine.OnClose();
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.Result(), 1);
    EXPECT_EQ(host.timer, 0) << "the timer is killed";
    EXPECT_TRUE(host.effects.empty()) << "nothing after the close runs";
    EXPECT_EQ(host.locks, (std::vector<bool>{true, false}));
}

TEST_F(SceneEngineTest, ClicksEndTimedWaitsReleaseClickWaitsAndDoNothingOnceSkippingIsOff)
{
    // A click during a timed wait ends it at once.
    const std::vector<int32_t> timed = {1, 100, 3, 1, 0};
    ASSERT_TRUE(engine.Begin(timed));
    engine.Pump();
    engine.OnClick();
    EXPECT_FALSE(engine.WaitPending());
    engine.Pump();
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(host.effects, std::vector<int>{1});

    // A click before opcode 2 does not count; the next one releases it.
    const std::vector<int32_t> clicks = {1, 5, 2, 3, 2, 0};
    ASSERT_TRUE(engine.Begin(clicks));
    engine.Pump();
    engine.OnClick();  // ends the timed wait
    engine.Pump();
    EXPECT_TRUE(engine.ClickWait());
    engine.OnTimer(host.timer);
    engine.Pump();
    EXPECT_TRUE(engine.ClickWait()) << "ticks do not release a click wait";
    engine.OnClick();
    engine.Pump();
    EXPECT_FALSE(engine.Running());

    // After opcode 6 clicks do nothing.
    const std::vector<int32_t> locked = {6, 1, 3, 0};
    ASSERT_TRUE(engine.Begin(locked));
    engine.Pump();
    engine.OnClick();
    EXPECT_TRUE(engine.WaitPending());
    EXPECT_EQ(TicksOfWait(), 4);
}

TEST_F(SceneEngineTest, WaitsAndFadesTakeTheirTicksAndEndOnTheirLevels)
{
    struct Case {
        std::vector<int32_t> script;
        int ticks, level;
    };
    // The cases share one engine, so 29 starts from the 128 that 28 left. At 4 per tick, the 127
    // steps up to 255 take 32 ticks. The 256 of the plain wait is never checked.
    const Case cases[] = {
        {{1, 10, 0}, 11, 256},   // n + 1 ticks
        {{5, 0}, 8, 0},          // 255 down by 32
        {{28, 128, 0}, 32, 128}, // 255 down by 4, snapped to the target
        {{29, 128, 0}, 32, 255}, // up by 4 to 255
        {{43, 0}, 8, 1},
        {{44, 0}, 8, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << c.script[0]);
        host.levels.clear();
        ASSERT_TRUE(engine.Begin(c.script));
        engine.Pump();
        EXPECT_EQ(TicksOfWait(), c.ticks);
        engine.Pump();
        EXPECT_FALSE(engine.Running());
        // Plain waits do not touch the fade, so their level is not compared.
        if (c.script[0] != 1) {
            EXPECT_EQ(engine.FadeLevel(), c.level);
            EXPECT_EQ(host.levels.back(), c.level);
        }
    }
    // Without a timer fades jump to their end and waits vanish; a smooth
    // scroll says so with ErrorMessage 1 and the script goes on.
    ScriptedDialogService boxes;
    SetDialogs(&boxes);
    host.failTimers = true;
    stage.scrolls = true;
    // Without timers the wait of 10 vanishes and fade 28 jumps straight to 64. Scroll 11 to
    // 900,700 has somewhere to go but no timer, so it shows ErrorMessage 1, and effect 9 still
    // plays.
    const std::vector<int32_t> script = {1, 10, 28, 64, 11, 900, 700, 3, 9, 0};
    ASSERT_TRUE(engine.Begin(script));
    engine.Pump();
    // The dialog service is unset before any ASSERT, so a failing check cannot leave the global
    // pointing at the local boxes.
    SetDialogs(nullptr);
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.FadeLevel(), 64);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, TableText(lib.ErrorMessage, 1));
    EXPECT_EQ(host.effects, std::vector<int>{9});
}

TEST_F(SceneEngineTest, ChangeListsApplyOnlyToSurrenderedOrHighCountryIds)
{
    // Puts id 9 among the record's ids, so the third city group applies. Id 5 matches nothing, and
    // id 40 applies regardless.
    record->byCountryId[3] = 9;
    record->dwWorldCity[0] = 100;
    const std::vector<int32_t> script = {34, 0};
    ASSERT_TRUE(engine.Begin(script));
    engine.Pump();
    EXPECT_EQ(record->dwWorldCity[0], 100u) << "id 5 is not among the ids";
    EXPECT_EQ(record->dwWorldCity[1], 22u) << "id 40 always applies";
    EXPECT_EQ(record->dwWorldCity[2], 33u);
    EXPECT_EQ(record->dwWorldCity[3], 44u);
    EXPECT_EQ(record->dwWorldNation[1], 7u);
    EXPECT_EQ(record->dwWorldNation[3], 8u);
    EXPECT_EQ(record->dwWorldNation[2], 0u) << "the list ended at the negative word";
}

TEST_F(SceneEngineTest, ResultFlagsSinkAndRiseByTheirBitsAndTheCountryMask)
{
    // Country 0: no bits; country 1: sinks, then flag 7 rises at its start;
    // country 2: bit 28 without its mask bit does nothing; with it, it sinks.
    std::vector<int32_t> script;
    // Each country gets opcode 24 with its index followed by 25. Country 1 raises flag 7 at
    // Start[1], which is 250,170.
    for (int c = 0; c < 3; ++c) script.insert(script.end(), {24, c, 25});
    script.push_back(0);
    ASSERT_TRUE(engine.Begin(script));
    RunToEnd();
    EXPECT_EQ(std::count(stage.calls.begin(), stage.calls.end(), "sink 1"), 1);
    EXPECT_EQ(std::count(stage.calls.begin(), stage.calls.end(), "raise 1 250 170 7"), 1);
    EXPECT_EQ(std::count(stage.calls.begin(), stage.calls.end(), "sink 0"), 0);
    EXPECT_EQ(std::count(stage.calls.begin(), stage.calls.end(), "sink 2"), 0);

    stage.calls.clear();
    // Sets country 2's mask bit, so its bit-28 entry now sinks its flag. With no bit 29, nothing
    // rises.
    record->Player.dwCpuTarget = 1u << 2;
    ASSERT_TRUE(engine.Begin(script));
    RunToEnd();
    EXPECT_EQ(std::count(stage.calls.begin(), stage.calls.end(), "sink 2"), 1);
    EXPECT_EQ(std::count(stage.calls.begin(), stage.calls.end(), "raise 2 0 0 0"), 0) << "no bit 29";

    // Opcode 23: start entries; a negative one does nothing.
    stage.calls.clear();
    // Start[0] raises at 150,160 with flag 3. Start[2] has country -1 from SetUp, and index 9 lies
    // past the start table, so only one raise happens.
    const std::vector<int32_t> briefing = {23, 0, 23, 2, 23, 9, 0};
    ASSERT_TRUE(engine.Begin(briefing));
    RunToEnd();
    EXPECT_EQ(stage.calls.front(), "raise 0 150 160 3");
    EXPECT_EQ(std::count_if(stage.calls.begin(), stage.calls.end(),
                            [](const std::string& s) { return s.rfind("raise", 0) == 0; }),
              1);
}

TEST_F(SceneEngineTest, IndexesOutsideTheirTablesSkipTheirOpcode)
{
    struct Case {
        std::vector<int32_t> script;
        const char* call;  // the stage call of a good index; none for a bad one
    };
    const Case cases[] = {
        {{8, 3, 0}, "centre 70,80"},   {{8, 4, 0}, nullptr},   {{8, -1, 0}, nullptr},
        {{10, 4, 0}, nullptr},         {{18, 31, 1, 2, 3, 0}, "stand 31"},
        {{18, 32, 1, 2, 3, 0}, nullptr}, {{18, -1, 1, 2, 3, 0}, nullptr},
        {{19, 0, 0}, "clear 0"},       {{19, 32, 0}, nullptr}, {{20, 32, 1, 2, 3, 0}, nullptr},
        {{21, -5, 0}, nullptr},        {{23, 8, 0}, nullptr},  {{23, -1, 0}, nullptr},
        {{24, 8, 25, 0}, nullptr},     {{24, -1, 25, 0}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "opcode " << c.script[0] << "(" << c.script[1] << ")");
        stage.calls.clear();
        ASSERT_TRUE(engine.Begin(c.script));
        RunToEnd();
        EXPECT_FALSE(engine.Running());
        std::vector<std::string> drawn;
        // Redraws happen whatever the index, so only the other calls show whether an opcode acted.
        for (const std::string& call : stage.calls)
            if (call.rfind("redraw", 0) != 0) drawn.push_back(call);
        EXPECT_EQ(drawn, c.call != nullptr ? std::vector<std::string>{c.call} : std::vector<std::string>{});
    }
    // A change list's city past the table and a value index past 64 change nothing.
    cityChanges = {40, 4, 77, 240, 78, 0, 79, -1, -1};
    countryChanges = {64, 5, 63, 6, -1};
    scenarios[0].Branch[0].pCityChange = cityChanges.data();
    scenarios[0].Branch[0].pCountryChange = countryChanges.data();
    const std::vector<int32_t> changes = {34, 0};
    ASSERT_TRUE(engine.Begin(changes));
    RunToEnd();
    EXPECT_EQ(record->dwWorldCity[0], 79u);
    EXPECT_EQ(record->dwWorldCity[4], 0u);
    EXPECT_EQ(record->dwWorldNation[63], 6u);
}

TEST_F(SceneEngineTest, JumpsOfTheTextPagesAndTheScenarioLoopStayInsideTheScript)
{
    // The outcome text pages: 32 goes back to the 31 while text remains.
    std::string longText;
    for (int i = 0; i < 200; ++i) longText += "\x90\xED";  // 戦
    outcome = longText;
    scenarios[0].Branch[0].pszOutcome = outcome.c_str();
    // Ten cells times three lines gives 30 glyphs a page. Glyph 29 ends page one at y 50 + 2 * 30
    // = 110, and glyph 30 opens the next page at y 50. The 200 glyphs take seven pages, with a
    // click wait between them.
    stage.height = 160;  // (160 - 100) / 30 = 2: three lines a page
    stage.width = 360;   // (360 - 160) / 20 = 10 cells
    const std::vector<int32_t> pages = {30, 31, 2, 32, 0};
    ASSERT_TRUE(engine.Begin(pages));
    RunToEnd();
    EXPECT_EQ(stage.glyphs.size(), 200u);
    EXPECT_EQ(stage.glyphs[30].y, 50) << "the next page starts at the top";
    EXPECT_EQ(stage.glyphs[29].y, 50 + 2 * 30);

    // The loop goes round once per list entry: 36(3) lands on the 37.
    record->nHistory = 3;
    const std::vector<int32_t> loop = {35, 37, 36, 3, 0};
    host.effects.clear();
    ASSERT_TRUE(engine.Begin(loop));
    RunToEnd();
    EXPECT_EQ(std::count(host.effects.begin(), host.effects.end(), 26), 3);

    // A jump outside the script ends it.
    const std::vector<int32_t> wild = {35, 36, 99, 3, 1, 0};
    host.effects.clear();
    ASSERT_TRUE(engine.Begin(wild));
    RunToEnd();
    EXPECT_FALSE(engine.Running());
    EXPECT_TRUE(host.effects.empty());
}

TEST(SceneTextTest, LineBreaksHangingPunctuationAndLeadBytes)
{
    RecordingStage stage;
    SceneText text;
    SceneText::Segment seg;
    // With a width of 3, three glyphs fill the line at x 0, 20 and 40. The 。 still hangs at x 60,
    // and the 」 moves to a new line at x 0, y 30.
    seg.text = "\x88\xEA\x93\xF1\x8E\x4F\x81\x42\x81\x76\x8E\x6C";  // 一二三。」四
    seg.width = 3;
    text.Start({seg});
    std::vector<SceneText::Step> steps;
    // Bounded at ten steps, so a Next that never returns Done cannot hang the test.
    for (int i = 0; i < 10; ++i) {
        const SceneText::Step s = text.Next(stage);
        steps.push_back(s);
        if (s == SceneText::Step::Done) break;
    }
    using S = SceneText::Step;
    // 一二三 then 。 at the width stays; 」 breaks the line first.
    EXPECT_EQ(steps, (std::vector<S>{S::Char, S::Char, S::Char, S::Char, S::Break, S::Char, S::Char, S::Done}));
    ASSERT_EQ(stage.glyphs.size(), 6u);
    EXPECT_EQ(stage.glyphs[3].x, 60);
    EXPECT_EQ(stage.glyphs[3].ch, "\x81\x42");  // 。
    EXPECT_EQ(stage.glyphs[4].x, 0);
    EXPECT_EQ(stage.glyphs[4].y, 30);
    // A lead byte makes a character two bytes long; a plain ASCII byte stands alone.
    EXPECT_EQ(SceneText::CharLength("\x82\xA0z"), 2u);
    EXPECT_EQ(SceneText::CharLength("az"), 1u);
}

TEST_F(SceneEngineTest, EndingPicturesAndTextsFollowTheirRecordsAndStopPastTheLast)
{
    const std::string title = "T", body = "\x96\x7B\x95\xB6";  // 本文
    ENDINGPICTURE pictures[1] = {{title.c_str(), nullptr, "Ending01.PXS", "Ending01.PLB", body.c_str()}};
    engine.SetPictures(pictures);
    // 49 past the single picture record stops the script, so the closing effect 1 must not be the
    // last effect played.
    const std::vector<int32_t> script = {45, 47, 48, 49, 3, 1, 0};
    ASSERT_TRUE(engine.Begin(script));
    RunToEnd();
    EXPECT_FALSE(engine.Running());
    EXPECT_EQ(engine.PictureCounter(), 1);
    EXPECT_TRUE(host.effects.empty() || host.effects.back() != 1) << "49 past the last picture stops the script";
    ASSERT_EQ(stage.glyphs.size(), 3u);
    // The one-letter title is drawn at height 18 and y 12. The two body characters sit at y 344,
    // 18 apart, starting at x 50.
    EXPECT_EQ(stage.glyphs[0].height, 18);
    EXPECT_EQ(stage.glyphs[0].y, 12);
    EXPECT_EQ(stage.glyphs[1].x, 50);
    EXPECT_EQ(stage.glyphs[1].y, 344);
    EXPECT_EQ(stage.glyphs[2].x, 50 + 18);
}

TEST_F(SceneEngineTest, TheCampaignSummaryWalksTheScenarioListWithMarkersAndDots)
{
    // Scenario 1 lies elsewhere on the map; the list holds 0, 0 and 1.
    scenarios[1].rcMap[0] = 500, scenarios[1].rcMap[1] = 400, scenarios[1].rcMap[2] = 600, scenarios[1].rcMap[3] = 500;
    lib.g_nMaxScnr = 2;
    record->nHistory = 3;
    record->History[0].dwScenario = 0;
    // The low 16 bits choose the scenario and the high bits give the marker result. The three
    // entries mark scenario 0 with results 0 and 1, then scenario 1 with result 2.
    record->History[1].dwScenario = (1u << 16) | 0;
    record->History[2].dwScenario = (2u << 16) | 1;
    std::strcpy(record->History[2].szName, "LAST");
    ASSERT_TRUE(engine.Begin(CampaignSummaryScript()));
    RunToEnd();
    EXPECT_FALSE(engine.Running());
    std::vector<std::string> walk;
    for (const std::string& c : stage.calls)
        if (c.rfind("mark", 0) == 0 || c.rfind("dot", 0) == 0 || c.rfind("scroll", 0) == 0) walk.push_back(c);
    // Each marker goes at its scenario's rcMap centre: (100+300)/2, (100+200)/2 = 200,150 and
    // (500+600)/2, (400+500)/2 = 550,450. In this walk, a dot is drawn only when the place
    // changes.
    EXPECT_EQ(walk, (std::vector<std::string>{"scroll 200,150", "mark 200,150 0", "scroll 200,150", "mark 200,150 1",
                                              "scroll 550,450", "dot 200,150 550,450", "mark 550,450 2"}));
    // The summary's title line of the last pass.
    std::string title;
    // Only single-byte glyphs are joined, so the ASCII name stands out among the two-byte text.
    for (const auto& g : stage.glyphs)
        if (g.ch.size() == 1) title += g.ch;
    EXPECT_NE(title.find("LAST"), std::string::npos);
}

// Whether a script waits for a click (2) while click skipping is off (after
// 6, before 7): no click could ever end that wait. Jumps are not followed.
bool WaitsForAClickNothingEnds(std::span<const int32_t> script)
{
    bool noSkip = false;
    // Steps over arguments with OpLength, so a 6 or a 2 used as an argument is never taken for an
    // opcode. The walk stops at the 0 terminator or at the end of the span.
    for (size_t pos = 0; pos < script.size() && script[pos] != 0; pos += SceneEngine::OpLength(script, pos)) {
        if (script[pos] == 6) noSkip = true;
        if (script[pos] == 7) noSkip = false;
        if (script[pos] == 2 && noSkip) return true;
    }
    return false;
}

TEST(EndingScripts, NoShippedEndingWaitsForAClickWhileClicksAreIgnored)
{
    EXPECT_TRUE(WaitsForAClickNothingEnds(std::vector<int32_t>{1, 10, 6, 45, 2, 0}));
    // Here 13 with -1 takes one argument, so the following 2 is an opcode reached while skipping
    // is still off.
    EXPECT_TRUE(WaitsForAClickNothingEnds(std::vector<int32_t>{6, 1, 6, 13, -1, 2, 0}));
    EXPECT_FALSE(WaitsForAClickNothingEnds(std::vector<int32_t>{6, 1, 10, 7, 2, 0}));
    EXPECT_FALSE(WaitsForAClickNothingEnds(std::vector<int32_t>{1, 6, 2, 0}));  // 6 is 1's argument

    DataLibraryModule shipped;
    std::string why;
    // The shipped data library is opened from the stage folder, and why carries the reason for any
    // failure into the message.
    ASSERT_TRUE(shipped.Open(std::string(STAGE_DIR) + "/" + kDataLibraryFile, &why)) << why;
    const DataLibrary& l = shipped.Tables();
    ASSERT_FALSE(l.EndingDirectTable.empty());
    for (size_t e = 0; e < l.EndingDirectTable.size(); ++e) {
        // Each ending's script pointer is turned into words before the walk checks it.
        const std::vector<int32_t> words = SceneEngine::ScriptFrom(l.EndingDirectTable[e].pScript);
        EXPECT_FALSE(WaitsForAClickNothingEnds(words)) << "ending " << e;
    }
}

}  // namespace
}  // namespace menutest
