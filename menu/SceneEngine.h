#pragma once
// The menu's scene scripts: arrays of 32-bit words, an opcode followed by its
// arguments, that play the result of a campaign scenario, the briefing of
// the next one and the endings on the world map. SceneEngine runs one script
// as a state machine: Pump executes opcodes until one starts a wait, the
// view's timer ticks (OnTimer) and clicks (OnClick) end waits, and a close
// request (OnClose) ends the script with 1. What the opcodes draw is the
// SceneStage's; timers, sounds, fades and the menus are the SceneHost's.
// Nothing here waits: the window side's nested loop feeds the events.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/GameRecords.h"
#include "foundation/LibraryRecords.h"

namespace zrv {

// Timer ids of the scenes and their steps.
enum SceneTimer : int {
    kTimerCredits = 10,
    kTimerScroll = 11,
    kTimerWait = 12,
    kTimerFadeDown = 13,
    kTimerFadeUp = 14,
    kTimerFlags = 15,
    kTimerFrame = 16,
    kTimerFadeDownSlow = 17,
    kTimerFadeUpSlow = 18,
    kTimerOutcomeText = 19,
    kTimerBriefingText = 21,
    kTimerDot = 22,
    kTimerLogoIn = 26,
    kTimerLogoOut = 27,
    kTimerLogoHold = 28,
    kTimerEndingText = 29,
    kTimerSummaryText = 30,
};

// The opcodes both script languages, the scenes' and the score scene's, give
// the same number and the same meaning; the runner executes them for both.
struct RunnerOp {
    enum : int32_t {
        kEnd = 0,
        kWait = 1,  // n: n ticks of kTimerWait
        kNoClickSkip = 6,
        kClickSkip = 7,
    };
};

// The scene scripts' opcodes, with their arguments.
struct SceneOp : RunnerOp {
    enum : int32_t {
        kWaitForClick = 2,
        kEffect = 3,  // effect
        kRedraw = 4,
        kFadeOut = 5,
        kCentreOnCity = 8,   // city
        kCentreOn = 9,       // x, y
        kScrollToCity = 10,  // city
        kScrollTo = 11,      // x, y
        kScrollToScenario = 12,
        kShowFrame = 13,                // -1 (the frame as it was), or l, t, r, b
        kHideFrame = 14,                // and the live map drawn
        kCloseFrame = 15,               // -1 or l, t, r, b; step
        kCloseFrameOnScenario = 16,     // step; the map rendered again first
        kCloseFrameOnRenderedMap = 17,  // step
        kStandFlag = 18,                // slot, x, y, flag
        kClearSlot = 19,                // slot
        kRaiseFlag = 20,                // slot, x, y, flag
        kSinkFlag = 21,                 // slot
        kRunFlags = 22,
        kRaiseFlagAtStart = 23,  // country
        kSinkFlagByResult = 24,  // country
        kRaiseFlagByResult = 25,
        kRedrawToo = 26,  // the same as kRedraw
        kSaveFadeBase = 27,
        kFadeDownTo = 28,  // level
        kFadeUpFrom = 29,  // level
        kLoadOutcomeText = 30,
        kWriteOutcomeText = 31,
        kNextOutcomePage = 32,
        kShowLiveMap = 33,
        kApplyChanges = 34,
        kStartScenarioLoop = 35,
        kNextLoopPass = 36,  // back
        kMarkScenario = 37,
        kPlaceSummary = 38,
        kWriteSummary = 39,
        kPrepareDot = 40,
        kMoveDot = 41,
        kHideFrameKeepMap = 42,
        kFadeDownFast = 43,
        kFadeUpFast = 44,
        kEndingPicture = 45,
        kBackToMap = 46,
        kStartEndingText = 47,
        kWriteEndingText = 48,
        kEndingPictureToo = 49,  // the same as kEndingPicture
        kStartBriefingText = 50,
        kWriteBriefingText = 51,
    };
};

// Timer periods in milliseconds.
inline constexpr int kSceneTickMs = 50;
inline constexpr int kScrollTickMs = 100;

// What the scenes ask of the program: timers (one pending at a time), sound
// effects, the fade of colours 10-245 from a saved base, the menus, and a
// cosmetic random number generator of their own.
class SceneHost {
public:
    virtual ~SceneHost() = default;
    virtual bool StartTimer(int id, int periodMs) = 0;
    virtual void KillTimer(int id) = 0;
    virtual void PlayEffect(int effect) = 0;
    // The current palette becomes the base the fades work from.
    virtual void SaveFadeBase() = 0;
    // Colours 10-245 at level 0..256 of the base towards black, applied.
    virtual void ApplyFadeLevel(int level) = 0;
    // Greys (or enables) the five top-level menus and sets the frame's lock.
    virtual void LockMenus(bool locked) = 0;
    // A cosmetic random number in lo..hi.
    virtual int Random(int lo, int hi) = 0;
};

// The drawing side of the opcodes: the world map, its frame and flags, the
// text writers and the scene pictures. The defaults draw nothing, so a stage
// without pictures still plays every script through.
class SceneStage {
public:
    virtual ~SceneStage() = default;
    // Paints the map (skip: every animation completes) and shows it; true
    // while a flag still moves.
    virtual bool Redraw(bool skip)
    {
        (void)skip;
        return false;
    }
    virtual void CentreOn(int x, int y) { (void)x, (void)y; }
    // Smooth scroll towards a map point: false when already there.
    virtual bool StartScroll(int x, int y)
    {
        (void)x, (void)y;
        return false;
    }
    // One scroll tick (10 px); true once arrived. skip: arrive at once.
    virtual bool ScrollStep(bool skip)
    {
        (void)skip;
        return true;
    }
    // The frame on rect (null: the one shown last), drawn from the live map.
    virtual void ShowFrame(const int32_t* rect) { (void)rect; }
    // Hides the frame; liveMap: the map is drawn live again.
    virtual void HideFrame(bool liveMap = true) { (void)liveMap; }
    // A closing frame onto rect (null: the last), after prerender when asked;
    // false when there is no gap to close.
    virtual bool StartClosingFrame(const int32_t* rect, int step, bool prerender)
    {
        (void)rect, (void)step, (void)prerender;
        return false;
    }
    // One step of the closing frame; true when it is done.
    virtual bool FrameStep(bool skip)
    {
        (void)skip;
        return true;
    }
    // Flag slots 0..31.
    virtual void StandFlag(int slot, int x, int y, int flag) { (void)slot, (void)x, (void)y, (void)flag; }
    virtual void ClearSlot(int slot) { (void)slot; }
    virtual void RaiseFlag(int slot, int x, int y, int flag) { (void)slot, (void)x, (void)y, (void)flag; }
    virtual void SinkFlag(int slot) { (void)slot; }
    // Live map with the cities in depth order, every slot emptied.
    virtual void ShowLiveMap() {}
    // While the scenario loop runs, closing frames do not shade the
    // pre-rendered map (its markers and trails stay).
    virtual void SetLoopRunning(bool running) { (void)running; }
    virtual void Prerender() {}
    // A scenario marker of a result at a map point (into the prerendered map).
    virtual void MarkScenario(int x, int y, int result) { (void)x, (void)y, (void)result; }
    // The travelling dot: start (false when there is nothing to travel) and one tick.
    virtual bool StartDot(int fromX, int fromY, int toX, int toY)
    {
        (void)fromX, (void)fromY, (void)toX, (void)toY;
        return false;
    }
    virtual bool DotStep(bool skip)
    {
        (void)skip;
        return true;
    }
    // A scene picture with its palette (names may be empty); the palette
    // becomes the fade base, blackened.
    virtual void ShowPicture(const char* picture, const char* palette) { (void)picture, (void)palette; }
    // Back to the map after the ending pictures (clear, "Menu.PLB", blackened).
    virtual void BackToMap() {}
    // A glyph of the text writers: one character (1 or 2 CP932 bytes) at a
    // view point, in the bold gothic font of that height.
    virtual void DrawGlyph(int x, int y, std::string_view ch, int height) { (void)x, (void)y, (void)ch, (void)height; }
    // The view's client size.
    virtual int ClientWidth() const { return 640; }
    virtual int ClientHeight() const { return 480; }
    // The view's vertical scroll position on the map.
    virtual int ScrollY() const { return 0; }
    // The page of text shown so far is taken away (the map redrawn under it).
    virtual void ClearText() {}
};

// A text written character by character: segments of text, each at its own
// origin with its own cell, pitch, font height and line width.
class SceneText {
public:
    struct Segment {
        std::string text;  // CP932
        int x = 0, y = 0;
        int cell = 20, pitch = 30, height = 20;
        int width = 0;      // cells per line; 0: no limit
        int lastLine = -1;  // the page ends after this line; -1: no limit
    };
    enum class Step { Char, Break, PageEnd, Done };

    void Start(std::vector<Segment> segments);
    void Clear() { Start({}); }
    // One character (drawn through stage) or one line break.
    Step Next(SceneStage& stage);
    // A new page: line and column back to 0 in the current segment.
    void NewPage();
    bool Remaining() const;

    // Whether ch (at the front of rest) may stand one cell past the width.
    static bool MayHang(std::string_view rest);
    // Bytes of the character at the front of text (a lead byte takes two).
    static size_t CharLength(std::string_view text);

private:
    std::vector<Segment> m_segments;
    size_t m_segment = 0;
    size_t m_pos = 0;
    int m_line = 0, m_col = 0;
};

// What both script engines share: the script and its position, the timed
// and click waits (one pending timer at a time), the skip request, the
// waits of opcode 1 and the fades, the menus locked while a script runs and
// the close request that ends it with 1. Pump executes opcodes until one
// starts a wait; the view's ticks and clicks end the waits.
class ScriptRunner {
public:
    explicit ScriptRunner(SceneHost& host) : m_host(host) {}
    virtual ~ScriptRunner() = default;

    // Starts a script; false (result 0) for one that is empty.
    bool Begin(std::span<const int32_t> script);
    // Executes opcodes while no wait is pending.
    void Pump();
    void OnTimer(int id);
    void OnClick();
    // A close request: the script ends with 1, the close is not carried out.
    void OnClose();

    bool Running() const { return m_bRunning; }
    bool WaitPending() const { return m_bWaitPending; }
    bool ClickWait() const { return m_bClickWait; }
    int PendingTimer() const { return m_nTimer; }
    int Result() const { return m_nResult; }
    int FadeLevel() const { return m_nLevel; }
    size_t Position() const { return m_pos; }

protected:
    // The number of words the opcode at words[pos] takes (itself included).
    virtual size_t Length(std::span<const int32_t> words, size_t pos) const = 0;
    // Executes the engine's own opcode at the position (the runner executes
    // those of RunnerOp); next is where the script goes on.
    virtual void Exec(int32_t op, size_t& next) = 0;
    // One tick of a timer of the engine's own; true when its wait is over.
    virtual bool Tick(int id, bool skip)
    {
        (void)id, (void)skip;
        return true;
    }
    virtual void OnBegin() {}

    int32_t Arg(size_t i) const { return m_script[m_pos + i]; }
    const int32_t* ArgPointer(size_t i) const { return &m_script[m_pos + i]; }
    void End(int result);
    // Starts a timed wait; false (no wait) when the timer cannot be started.
    bool Wait(int id, int periodMs);
    // A fade from one level to another on a timer; without a timer the
    // level jumps to its end.
    void FadeTo(int from, int to, int step, int id);
    // The script goes on back words before the word after the opcode's
    // argument; false (the script ended) when that lies outside it.
    bool JumpBack(int32_t back, size_t& next);
    // Ends the wait of a click (opcode 2 and the like).
    void StartClickWait();

    SceneHost& m_host;
    std::vector<int32_t> m_script;
    size_t m_pos = 0;
    bool m_bRunning = false;
    int m_nResult = 0;
    bool m_bSkip = false;
    bool m_bClickWait = false;
    bool m_bWaitPending = false;
    bool m_bNoClickSkip = false;
    int m_nTimer = 0;
    int m_nCounter = 0;
    // Fades: the level now (256 = the colours themselves), target and step.
    int m_nLevel = 256;
    int m_nFadeTarget = 0;
    int m_nFadeStep = 0;

private:
    void ExecNext();
    // False when op is none of RunnerOp.
    bool ExecShared(int32_t op);
    void TimerStep(bool skip);
};

class SceneEngine : public ScriptRunner {
public:
    SceneEngine(SceneHost& host, SceneStage& stage) : ScriptRunner(host), m_stage(stage) {}

    // What the scripts read: the campaign record (its city and nation values
    // change through opcode 34), the scenario the scene is about and the
    // outcome branch of the finished one (0..2; -1 none).
    void SetCampaign(CAMPAIGNSTRUCT* record) { m_pRecord = record; }
    void SetScenario(int scenario) { m_nScenario = scenario; }
    void SetOutcome(int outcome) { m_nOutcome = outcome; }
    // The ending pictures the picture opcodes show, in order.
    void SetPictures(std::span<const ENDINGPICTURE> pictures) { m_pictures = pictures; }
    int PictureCounter() const { return m_nPicture; }
    // The pass of the scenario loop (0 for the list's first entry).
    int LoopPass() const { return m_nLoopCount; }

    // The length of a script up to and including its ending opcode 0,
    // following the argument counts (jumps are not followed).
    static size_t ScriptLength(std::span<const int32_t> words);
    // The words of a script given by its first word only, up to its ending 0.
    static std::vector<int32_t> ScriptFrom(const int32_t* first);
    // The number of words opcode op takes at words[pos] (the opcode included).
    static size_t OpLength(std::span<const int32_t> words, size_t pos);

protected:
    size_t Length(std::span<const int32_t> words, size_t pos) const override { return OpLength(words, pos); }
    void Exec(int32_t op, size_t& next) override;
    bool Tick(int id, bool skip) override;
    void OnBegin() override;

private:
    void StartWriter(int id);
    void LoadOutcomeText();
    void StartBriefingText();
    void StartEndingText();
    void PlaceSummary();
    // A smooth scroll towards a map point on its timer; when the timer
    // cannot be started the player is told and the view stays.
    void StartScroll(int x, int y);
    void ApplyChanges();
    const SCNRBASESTRUCT* Scenario(int index) const;
    // The city of a script's argument; null outside the table.
    const IWCITYSTRUCT* City(int32_t index) const;
    bool CountryActs(uint32_t word, int country) const;
    void RiseAtStart(int country, int flag);
    void RaiseFlagAtStart(int32_t country);
    void SinkFlagByResult(int32_t country);
    void RaiseFlagByResult();
    void NextOutcomePage(size_t& next);
    void StartScenarioLoop();
    void NextLoopPass(int32_t back, size_t& next);
    void MarkLoopScenario();
    // False when there is no dot to move: the script skips a word.
    bool PrepareDot();
    bool PictureInRange() const;

    SceneStage& m_stage;
    CAMPAIGNSTRUCT* m_pRecord = nullptr;
    int m_nScenario = -1;
    int m_nOutcome = -1;
    std::span<const ENDINGPICTURE> m_pictures;

    int m_nRemembered = -1;  // the country opcode 24 started an animation for
    // The scenario loop.
    bool m_bLoop = false;
    int m_nLoopCount = 0;
    int m_nLoopCurrent = -1, m_nLoopPrevious = -1;
    int m_nLoopResult = 0;

    SceneText m_text;
    int m_nTextStage = 0;
    int m_nPicture = 0;
};

// The constant scripts of the menu program.
std::span<const int32_t> ResultScript();
std::span<const int32_t> BriefingScript();
// The campaign summary: each scenario of the campaign's list scrolled to,
// reached by the travelling dot, marked with its result, framed and summed up.
std::span<const int32_t> CampaignSummaryScript();

}  // namespace zrv
