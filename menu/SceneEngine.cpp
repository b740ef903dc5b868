/*
 * Runs scripted map scenes (results, briefings, campaign summaries and endings) as streams of
 * 32-bit words. ScriptRunner holds a copy of the script, a position and at most one pending wait.
 * ExecNext executes one opcode, first the shared ones and then SceneEngine::Exec, and Pump repeats
 * it until an opcode starts a timer or click wait or the script ends. Timer ticks arrive through
 * OnTimer and TimerStep, which finishes plain waits, steps fades and passes every other timer to
 * SceneEngine::Tick; a click skips or releases the current wait. SceneText lays out CP932 segments
 * glyph by glyph on the stage for the text timers, and the engine helpers prepare those segments
 * and the flag, scroll, frame and loop animations from the library and the campaign record.
 */
#include "menu/SceneEngine.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/Utility.h"
#include "menu/MenuDoc.h"
#include "platform/core/Text.h"

namespace zrv {

namespace {

// Bits of a country result word: bit 30 lets the flag sink, bit 29 lets it rise again, and bit 28
// limits both to countries in the record's dwCpuTarget. The low 16 bits give the flag that rises.
constexpr uint32_t kResultLower = 1u << 30;
constexpr uint32_t kResultRaise = 1u << 29;
constexpr uint32_t kResultMasked = 1u << 28;
// Flag slots accepted by the stand, clear, raise and sink opcodes.
constexpr int kSlotCount = 32;
// Country indices accepted by the start-point and result flag opcodes.
constexpr int kCountryCount8 = 8;
// A script longer than this is not ours.
constexpr size_t kScriptLimit = 65536;
// Opcodes one Pump may run without a wait before the script counts as stuck.
constexpr int kOpsPerPump = 100000;

// Punctuation that may stand one cell beyond the line width (CP932):
// 、。，．？！）〕］｝〉》」』】
constexpr std::array<const char*, 15> kHanging = {"\x81\x41", "\x81\x42", "\x81\x43", "\x81\x44", "\x81\x48",
                                                  "\x81\x49", "\x81\x6A", "\x81\x6C", "\x81\x6E", "\x81\x70",
                                                  "\x81\x72", "\x81\x74", "\x81\x76", "\x81\x78", "\x81\x7A"};
// "　～　" (CP932), between the dates of the campaign summary.
constexpr const char* kDateJoin = "\x81\x40\x81\x60\x81\x40";

std::string Text(const char* p)
{
    // A null pointer becomes an empty string.
    return p != nullptr ? std::string(p) : std::string();
}

// Counts bytes, not characters: a two-byte CP932 character counts 2, which the centring formulas
// halve or scale per byte.
int TextBytes(const std::string& s)
{
    return static_cast<int>(s.size());
}

}  // namespace

// ---- the constant scripts ----

std::span<const int32_t> ResultScript()
{
    // Built once on first call: a fixed head, one group for each country 0..7, then a tail ending
    // in the 0 word at which Begin and ScriptLength stop.
    static const std::vector<int32_t> script = [] {
        std::vector<int32_t> s = {1, 10};
        for (int c = 0; c < 8; ++c) {
            s.insert(s.end(), {24, c, 25});
        }
        s.insert(s.end(), {34, 1, 30, 27, 28, 128, 1, 20, 30, 31, 2, 32, 33, 29, 128, 0});
        return s;
    }();
    return script;
}

std::span<const int32_t> BriefingScript()
{
    // Same pattern: head, a two-word group per country 0..7, then a tail ending in 0.
    static const std::vector<int32_t> script = [] {
        std::vector<int32_t> s = {1, 10, 12, 16, 4};
        for (int c = 0; c < 8; ++c) s.insert(s.end(), {23, c});
        s.insert(s.end(), {1, 30, 27, 28, 128, 50, 51, 2, 0});
        return s;
    }();
    return script;
}

std::span<const int32_t> CampaignSummaryScript()
{
    // A fixed script ending in 0.
    static constexpr int32_t s[] = {1, 10, 35, 12, 40, 41, 37, 1, 30, 17, 32, 1, 10, 38, 39, 1, 30, 42, 36, 17, 5, 0};
    return s;
}

// ---- text ----

size_t SceneText::CharLength(std::string_view text)
{
    if (text.empty()) return 0;
    // A lead byte counts as two bytes only when a second byte exists; a truncated lead byte at the
    // end is taken as one byte.
    return platform::IsSjisLead(static_cast<unsigned char>(text[0])) && text.size() >= 2 ? 2 : 1;
}

bool SceneText::MayHang(std::string_view rest)
{
    // Only two-byte characters can hang, and each is compared against the table by its first two
    // bytes.
    if (CharLength(rest) != 2) return false;
    for (const char* m : kHanging)
        if (rest.compare(0, 2, m) == 0) return true;
    return false;
}

void SceneText::Start(std::vector<Segment> segments)
{
    m_segments = std::move(segments);
    m_segment = 0;
    m_pos = 0;
    m_line = 0;
    m_col = 0;
}

// Keeps the segment and byte position, so writing resumes where the previous page stopped.
void SceneText::NewPage()
{
    m_line = 0;
    m_col = 0;
}

bool SceneText::Remaining() const
{
    // True while any byte is unread in the current segment or a later one.
    for (size_t s = m_segment; s < m_segments.size(); ++s)
        if ((s == m_segment ? m_pos : 0) < m_segments[s].text.size()) return true;
    return false;
}

SceneText::Step SceneText::Next(SceneStage& stage)
{
    // Moving to a new segment resets line and column, so each segment writes from its own x and y.
    while (m_segment < m_segments.size() && m_pos >= m_segments[m_segment].text.size()) {
        ++m_segment;
        m_pos = 0;
        m_line = 0;
        m_col = 0;
    }
    if (m_segment >= m_segments.size()) return Step::Done;
    const Segment& seg = m_segments[m_segment];
    const std::string_view rest = std::string_view(seg.text).substr(m_pos);
    bool lineBreak = false;
    // A newline is consumed and counts as a line break without drawing a glyph.
    if (rest[0] == '\n') {
        ++m_pos;
        lineBreak = true;
    } else if (seg.width > 0 && m_col >= seg.width && !(m_col == seg.width && MayHang(rest))) {
        lineBreak = true;
    }
    if (lineBreak) {
        ++m_line;
        m_col = 0;
        // A negative lastLine means no page limit; otherwise passing it yields PageEnd, and the
        // caller is expected to call NewPage before writing on.
        if (seg.lastLine >= 0 && m_line > seg.lastLine) return Step::PageEnd;
        return Step::Break;
    }
    const size_t n = CharLength(rest);
    // For example, x = 80, cell = 20 and col = 3 draw at x = 140; lines step by pitch.
    stage.DrawGlyph(seg.x + m_col * seg.cell, seg.y + m_line * seg.pitch, rest.substr(0, n), seg.height);
    m_pos += n;
    // Columns count characters, so a two-byte character still takes one cell.
    ++m_col;
    return Step::Char;
}

// ---- the engine ----

size_t SceneEngine::OpLength(std::span<const int32_t> words, size_t pos)
{
    // Past the end, 1 is returned so callers always advance.
    if (pos >= words.size()) return 1;
    // A frame operand of -1 takes one word; any other value starts a four-word operand.
    auto frame = [&](size_t at) -> size_t { return at < words.size() && words[at] == -1 ? 1 : 4; };
    switch (words[pos]) {
        case SceneOp::kWait:
        case SceneOp::kEffect:
        case SceneOp::kCentreOnCity:
        case SceneOp::kScrollToCity:
        case SceneOp::kCloseFrameOnScenario:
        case SceneOp::kCloseFrameOnRenderedMap:
        case SceneOp::kClearSlot:
        case SceneOp::kSinkFlag:
        case SceneOp::kRaiseFlagAtStart:
        case SceneOp::kSinkFlagByResult:
        case SceneOp::kFadeDownTo:
        case SceneOp::kFadeUpFrom:
        case SceneOp::kNextLoopPass:
            return 2;
        case SceneOp::kCentreOn:
        case SceneOp::kScrollTo:
            return 3;
        case SceneOp::kShowFrame:
            // ShowFrame is 2 or 5 words long, and CloseFrame is 3 or 6 because its step follows
            // the frame; Exec reads the step at Arg(2) or Arg(5) to match.
            return 1 + frame(pos + 1);
        case SceneOp::kCloseFrame:
            return 1 + frame(pos + 1) + 1;
        case SceneOp::kStandFlag:
        case SceneOp::kRaiseFlag:
            // The opcode and four arguments, read as Arg(1) to Arg(4).
            return 5;
        default:
            // No-operand opcodes and unknown words both take one word.
            return 1;
    }
}

size_t SceneEngine::ScriptLength(std::span<const int32_t> words)
{
    // Returns the length up to and including the first 0 opcode word; with none, the script is cut
    // at its size or kScriptLimit.
    size_t pos = 0;
    while (pos < words.size() && pos < kScriptLimit) {
        if (words[pos] == 0) return pos + 1;
        pos += OpLength(words, pos);
    }
    return std::min(words.size(), kScriptLimit);
}

std::vector<int32_t> SceneEngine::ScriptFrom(const int32_t* first)
{
    std::vector<int32_t> words;
    if (first == nullptr) return words;
    // No opcode takes more than six words.
    for (size_t pos = 0; pos < kScriptLimit;) {
        // Only framed opcodes need their next word to know their length, so the span shows two
        // words for them and one word for all others.
        const bool framed = first[pos] == SceneOp::kShowFrame || first[pos] == SceneOp::kCloseFrame;
        const size_t len = OpLength(std::span<const int32_t>(first + pos, framed ? 2 : 1), 0);
        // The end word itself is copied before the loop stops. The source must contain one,
        // otherwise copying only stops once pos reaches kScriptLimit.
        words.insert(words.end(), first + pos, first + pos + len);
        if (first[pos] == SceneOp::kEnd) break;
        pos += len;
    }
    return words;
}

// ---- the runner ----

bool ScriptRunner::Begin(std::span<const int32_t> script)
{
    // Copies the script through its end word, stepping over operands with Length.
    m_nResult = 0;
    size_t n = 0;
    while (n < script.size() && n < kScriptLimit) {
        if (script[n] == 0) {
            ++n;
            break;
        }
        n += Length(script, n);
    }
    // The min handles a last opcode whose length runs past the given words.
    m_script.assign(script.begin(), script.begin() + static_cast<std::ptrdiff_t>(std::min(n, script.size())));
    m_pos = 0;
    m_bSkip = m_bClickWait = m_bWaitPending = m_bNoClickSkip = false;
    m_nTimer = 0;
    // OnBegin runs even for a script that will not start, so the engine's loop state is always
    // reset.
    OnBegin();
    // An empty script or one that begins with the end word does not run, and the menus stay
    // unlocked.
    if (m_script.empty() || m_script[0] == 0) return false;
    m_bRunning = true;
    m_host.LockMenus(true);
    return true;
}

void ScriptRunner::End(int result)
{
    // Kills any pending timer and clears all wait flags. Menus are unlocked only if the runner was
    // running, so a second End does not unlock twice.
    if (m_nTimer != 0) m_host.KillTimer(m_nTimer);
    m_nTimer = 0;
    m_bWaitPending = m_bClickWait = m_bSkip = false;
    m_nResult = result;
    if (m_bRunning) {
        m_bRunning = false;
        m_host.LockMenus(false);
    }
}

void ScriptRunner::Pump()
{
    // Executes until an opcode leaves a wait pending or ends the script; more than kOpsPerPump
    // opcodes without a wait, for example a loop that jumps back with no wait in it, ends with
    // result 0.
    int ops = 0;
    while (m_bRunning && !m_bWaitPending) {
        if (++ops > kOpsPerPump) {
            End(0);
            return;
        }
        ExecNext();
    }
}

void ScriptRunner::ExecNext()
{
    // Running off the end finishes like an end opcode, with result 0.
    if (m_pos >= m_script.size()) {
        End(0);
        return;
    }
    const size_t len = Length(m_script, m_pos);
    // An opcode whose operands run past the copied script ends it.
    if (m_pos + len > m_script.size()) {
        End(0);
        return;
    }
    // next is set before the opcode runs, so NextOutcomePage, NextLoopPass and PrepareDot can
    // redirect the script by writing to it.
    size_t next = m_pos + len;
    if (!ExecShared(m_script[m_pos])) Exec(m_script[m_pos], next);
    // When the opcode ended the script, the position stays on it.
    if (m_bRunning) m_pos = next;
}

bool ScriptRunner::ExecShared(int32_t op)
{
    switch (op) {
        case RunnerOp::kEnd:
            End(0);
            return true;
        case RunnerOp::kWait:
            // The wait finishes when the counter drops below 0, so an argument of n lasts n + 1
            // ticks. If no timer can be started, no wait is pending and the script runs on.
            m_nCounter = Arg(1);
            Wait(kTimerWait, kSceneTickMs);
            return true;
        case RunnerOp::kNoClickSkip:
            // While set, OnClick ignores every click, so waits can neither be skipped nor
            // released.
            m_bNoClickSkip = true;
            return true;
        case RunnerOp::kClickSkip:
            m_bNoClickSkip = false;
            return true;
        default:
            return false;
    }
}

void ScriptRunner::OnClose()
{
    // Closing while running ends with result 1, unlike the 0 used by normal ends.
    if (m_bRunning) End(1);
}

void ScriptRunner::OnClick()
{
    if (!m_bRunning || m_bNoClickSkip) return;
    // A click wait is simply released, and the skip state is cleared with it.
    if (m_bWaitPending && m_bClickWait) {
        m_bClickWait = m_bWaitPending = m_bSkip = false;
        return;
    }
    // m_bSkip stays set, and OnTimer passes it on, so later timed waits also finish on their first
    // tick until a click wait or kBackToMap clears it.
    m_bSkip = true;
    // A timed wait ends at once.
    while (m_bWaitPending && !m_bClickWait) TimerStep(true);
}

void ScriptRunner::OnTimer(int id)
{
    // Ignores ticks from a stale timer id and any tick during a click wait.
    if (!m_bRunning || !m_bWaitPending || m_bClickWait || id != m_nTimer) return;
    TimerStep(m_bSkip);
}

bool ScriptRunner::Wait(int id, int periodMs)
{
    // On false, nothing is pending and callers fall back to finishing their step at once.
    if (!m_host.StartTimer(id, periodMs)) return false;
    m_nTimer = id;
    m_bWaitPending = true;
    return true;
}

void ScriptRunner::StartClickWait()
{
    // A click made before the wait does not count.
    m_bSkip = false;
    // A click wait uses no timer, so m_nTimer is left unchanged.
    m_bClickWait = m_bWaitPending = true;
}

bool ScriptRunner::JumpBack(int32_t back, size_t& next)
{
    // The 2 measures from the end of a two-word opcode; for example, pos 40 with back 12 jumps to
    // word 30. A target outside the script ends it with result 0.
    const int64_t target = static_cast<int64_t>(m_pos) + 2 - back;
    if (target < 0 || target >= static_cast<int64_t>(m_script.size())) {
        End(0);
        return false;
    }
    next = static_cast<size_t>(target);
    return true;
}

void ScriptRunner::FadeTo(int from, int to, int step, int id)
{
    m_nLevel = from;
    m_nFadeTarget = to;
    m_nFadeStep = step;
    // Without a timer the fade jumps straight to its target level.
    if (!Wait(id, kSceneTickMs)) {
        m_nLevel = to;
        m_host.ApplyFadeLevel(m_nLevel);
    }
}

void ScriptRunner::TimerStep(bool skip)
{
    bool done = false;
    switch (m_nTimer) {
        case kTimerWait:
            done = skip || --m_nCounter < 0;
            break;
        case kTimerFadeDown:
        case kTimerFadeDownSlow:
            // For example, 255 stepping down by 32 to 0 passes 223 ... 31 and then clamps -1 to 0,
            // finishing on the 8th tick.
            m_nLevel = skip ? m_nFadeTarget : m_nLevel - m_nFadeStep;
            if (m_nLevel <= m_nFadeTarget) {
                m_nLevel = m_nFadeTarget;
                done = true;
            }
            m_host.ApplyFadeLevel(m_nLevel);
            break;
        case kTimerFadeUp:
        case kTimerFadeUpSlow:
            // For example, 1 stepping up by 32 to 255 reaches 257 on the 8th tick and is clamped
            // to 255.
            m_nLevel = skip ? m_nFadeTarget : m_nLevel + m_nFadeStep;
            if (m_nLevel >= m_nFadeTarget) {
                m_nLevel = m_nFadeTarget;
                done = true;
            }
            m_host.ApplyFadeLevel(m_nLevel);
            break;
        default:
            // Every other timer belongs to the engine's own animations.
            done = Tick(m_nTimer, skip);
            break;
    }
    if (done) {
        m_host.KillTimer(m_nTimer);
        m_nTimer = 0;
        m_bWaitPending = false;
    }
}

// ---- the scene engine ----

void SceneEngine::OnBegin()
{
    // Clears the country remembered between the sink and raise passes, and the loop state.
    m_nRemembered = -1;
    m_bLoop = false;
    m_stage.SetLoopRunning(false);
}

void SceneEngine::StartWriter(int id)
{
    // A counter of 1 makes the first tick write the first character.
    m_nCounter = 1;
    if (!Wait(id, kSceneTickMs)) {
        // No timer: the page is written at once.
        for (;;) {
            const SceneText::Step s = m_text.Next(m_stage);
            if (s == SceneText::Step::PageEnd || s == SceneText::Step::Done) break;
        }
        // When ending text is exhausted, the picture index advances so the next picture opcode
        // shows the following picture.
        if (id == kTimerEndingText && !m_text.Remaining()) ++m_nPicture;
    }
}

bool SceneEngine::Tick(int id, bool skip)
{
    bool done = false;
    switch (id) {
        case kTimerFlags:
            // The flag animation ends once Redraw reports nothing left to move.
            done = !m_stage.Redraw(skip);
            break;
        case kTimerScroll:
            done = m_stage.ScrollStep(skip);
            break;
        case kTimerFrame:
            done = m_stage.FrameStep(skip);
            break;
        case kTimerDot:
            done = m_stage.DotStep(skip);
            break;
        case kTimerOutcomeText:
        case kTimerBriefingText:
        case kTimerEndingText:
        case kTimerSummaryText: {
            if (skip) {
                // The page is finished at once, without sounds.
                SceneText::Step s;
                do {
                    s = m_text.Next(m_stage);
                } while (s == SceneText::Step::Char || s == SceneText::Step::Break);
                done = true;
            } else if (--m_nCounter <= 0) {
                // The delay after a character is a random 2..4 ticks for outcome text and 2..3 for
                // the others; a line break adds 20 ticks.
                const int longest = id == kTimerOutcomeText ? 4 : 3;
                switch (m_text.Next(m_stage)) {
                    case SceneText::Step::Char:
                        m_host.PlayEffect(4);
                        m_nCounter = m_host.Random(2, longest);
                        break;
                    case SceneText::Step::Break:
                        m_host.PlayEffect(5);
                        m_nCounter = m_host.Random(2, longest) + 20;
                        break;
                    default:
                        // PageEnd or Done finishes the wait.
                        done = true;
                        break;
                }
            }
            if (done && id == kTimerEndingText && !m_text.Remaining()) ++m_nPicture;
            break;
        }
        default:
            // A timer id with no animation ends its wait at once.
            done = true;
            break;
    }
    return done;
}

const SCNRBASESTRUCT* SceneEngine::Scenario(int index) const
{
    // The index must be valid both for g_nMaxScnr and for the loaded data; otherwise null is
    // returned.
    if (index < 0 || index >= Lib().g_nMaxScnr || static_cast<size_t>(index) >= Lib().ScenarioData.size())
        return nullptr;
    return &Lib().ScenarioData[static_cast<size_t>(index)];
}

bool SceneEngine::CountryActs(uint32_t word, int country) const
{
    // Without the masked bit every country acts. With it, a country acts only when the record
    // exists and the country's bit is set in dwCpuTarget.
    if ((word & kResultMasked) == 0) return true;
    return m_pRecord != nullptr && (m_pRecord->Player.dwCpuTarget & (1u << country)) != 0;
}

void SceneEngine::RiseAtStart(int country, int flag)
{
    const SCNRBASESTRUCT* s = Scenario(m_nScenario);
    if (s == nullptr) return;
    // Uses the country index as the flag slot and the scenario's start point for the position.
    m_stage.RaiseFlag(country, s->Start[country].x, s->Start[country].y, flag);
    // Without a timer the flags are brought to their final state in one redraw.
    if (!Wait(kTimerFlags, kSceneTickMs)) m_stage.Redraw(true);
}

void SceneEngine::StartScroll(int x, int y)
{
    // Returns quietly when the stage refuses the scroll or the timer starts; only a scroll that
    // started but has no timer shows error text 1.
    if (!m_stage.StartScroll(x, y) || Wait(kTimerScroll, kScrollTickMs)) return;
    // Without its timer the view stays where it is.
    Dialogs().MessageBox(TableText(Lib().ErrorMessage, 1), kBoxOk | kBoxIconStop);
}

void SceneEngine::ApplyChanges()
{
    const SCNRBASESTRUCT* s = Scenario(m_nScenario);
    // The outcome 0..2 selects the scenario branch whose lists are applied to the record.
    if (s == nullptr || m_pRecord == nullptr || m_nOutcome < 0 || m_nOutcome > 2) return;
    const SCNRBRANCH& b = s->Branch[m_nOutcome];
    const int cities = std::min<int>(Lib().g_nMaxIWCity, kWorldCityCount);
    // The list is groups of a country id followed by city/value pairs ending in a negative city,
    // closed by a negative id. A group applies for ids of 34 or more, or when the record's
    // byCountryId contains the id; for example, 5, 10, 3, -1, -1 sets city 10 to 3 when country 5
    // is in the record.
    if (const int32_t* p = b.pCityChange) {
        for (;;) {
            const int32_t id = *p++;
            if (id < 0) break;
            bool applies = id >= 34;
            for (uint8_t c : m_pRecord->byCountryId) applies = applies || c == id;
            for (;;) {
                const int32_t city = *p++;
                if (city < 0) break;
                const int32_t value = *p++;
                // Pairs for cities out of range, or in groups that do not apply, are still read
                // past so the list stays aligned.
                if (applies && city < cities) m_pRecord->dwWorldCity[city] = static_cast<uint32_t>(value);
            }
        }
    }
    // Index/value pairs ending in a negative index; indices of kWorldNationCount or more are
    // skipped.
    if (const int32_t* p = b.pCountryChange) {
        for (;;) {
            const int32_t index = *p++;
            if (index < 0) break;
            const int32_t value = *p++;
            if (index < kWorldNationCount) m_pRecord->dwWorldNation[index] = static_cast<uint32_t>(value);
        }
    }
}

void SceneEngine::LoadOutcomeText()
{
    std::string text;
    if (const SCNRBASESTRUCT* s = Scenario(m_nScenario); s != nullptr && m_nOutcome >= 0 && m_nOutcome <= 2)
        text = Text(s->Branch[m_nOutcome].pszOutcome);
    SceneText::Segment seg;
    seg.text = text;
    seg.x = 80;
    seg.y = 50;
    // For a 640 x 480 client this gives a width of 24 characters and lastLine 12, so the 13th line
    // break ends the page.
    seg.width = (m_stage.ClientWidth() - 160) / 20;
    seg.lastLine = (m_stage.ClientHeight() - 100) / 30;
    m_text.Start({seg});
}

void SceneEngine::StartBriefingText()
{
    const int cw = m_stage.ClientWidth();
    // Centres a 420-pixel block, for example left = 110 for a client width of 640.
    const int left = (cw - 420) / 2, top = 20;
    std::vector<SceneText::Segment> segs;
    std::string date;
    if (m_pRecord != nullptr) FormatDateText(m_pRecord->dwDate, date, false, false);
    SceneText::Segment d;
    d.text = date;
    d.x = left;
    d.y = top;
    segs.push_back(d);
    const SCNRBASESTRUCT* s = Scenario(m_nScenario);
    SceneText::Segment area;
    area.text = s != nullptr ? std::string(platform::FieldText(s->szArea)) : std::string();
    // For example, a 10-byte area text starts at left + 16 * 20.
    area.x = left + (21 - TextBytes(area.text) / 2) * 20;
    area.y = top;
    segs.push_back(area);
    SceneText::Segment title;
    title.text = m_pRecord != nullptr ? std::string(platform::FieldText(m_pRecord->szTitle)) : std::string();
    // Centred at 10 pixels per byte: a 12-byte title on a 640-pixel client starts at x = 260.
    title.x = (cw - TextBytes(title.text) * 10) / 2;
    title.y = top + 30;
    segs.push_back(title);
    SceneText::Segment body;
    body.text = s != nullptr ? Text(s->pszDescription) : std::string();
    body.x = 80;
    body.y = top + 90;
    // Only the body wraps; the date, area and title segments have no width.
    body.width = (cw - 160) / 20;
    segs.push_back(body);
    m_text.Start(std::move(segs));
}

void SceneEngine::PlaceSummary()
{
    const int cw = m_stage.ClientWidth(), ch = m_stage.ClientHeight();
    const int left = (cw - 420) / 2;
    int top = ch - 70;
    if (const SCNRBASESTRUCT* s = Scenario(m_nLoopCurrent)) {
        // The box goes to the top when the space below the scenario's area in
        // the view is both smaller than the space above it and under 60 pixels.
        const int scrollY = m_stage.ScrollY();
        // For example, ch = 480, scrollY = 100 and a map from 400 to 560 give below = 20 and above
        // = 300, so the box moves to y = 20.
        const int below = ch - (s->rcMap[3] - scrollY);
        const int above = s->rcMap[1] - scrollY;
        if (below < above && below < 60) top = 20;
    }
    std::vector<SceneText::Segment> segs;
    std::string from, to;
    const CAMPAIGNHISTSTRUCT* e = nullptr;
    // The history entry for the current loop pass; nHistory is clamped to kHistoryCount before the
    // index is checked.
    if (m_pRecord != nullptr && m_nLoopCount >= 0 && m_nLoopCount < std::clamp(m_pRecord->nHistory, 0, kHistoryCount))
        e = &m_pRecord->History[m_nLoopCount];
    if (e != nullptr) {
        FormatDateText(e->dwStartDate, from, false, false);
        FormatDateText(e->dwEndDate, to, false, false);
    }
    SceneText::Segment dates;
    dates.text = e != nullptr ? from + kDateJoin + to : std::string();
    dates.x = left;
    dates.y = top;
    segs.push_back(dates);
    SceneText::Segment title;
    title.text = e != nullptr ? std::string(platform::FieldText(e->szName)) : std::string();
    title.x = left;
    title.y = top + 30;
    segs.push_back(title);
    SceneText::Segment result;
    // The high 16 bits of dwScenario select the result text; the low 16 bits are the scenario
    // index used by the loop.
    result.text = e != nullptr ? Text(TableText(Lib().MsgResult, static_cast<int>(e->dwScenario >> 16))) : "";
    result.x = left + (21 - TextBytes(result.text) / 2) * 20;
    result.y = top + 30;
    segs.push_back(result);
    m_text.Start(std::move(segs));
}

void SceneEngine::StartEndingText()
{
    std::vector<SceneText::Segment> segs;
    // Without a valid picture the text has no segments, so the writer finishes at once.
    if (m_nPicture >= 0 && static_cast<size_t>(m_nPicture) < m_pictures.size()) {
        const ENDINGPICTURE& p = m_pictures[static_cast<size_t>(m_nPicture)];
        const int cw = m_stage.ClientWidth();
        SceneText::Segment title;
        title.text = Text(p.pszTitle);
        title.cell = title.height = 18;
        // Title and subtitle are centred at half their cell width per byte: 9 pixels for the
        // 18-pixel title, 14 for the 28-pixel subtitle.
        title.x = (cw - TextBytes(title.text) * 9) / 2;
        title.y = 12;
        segs.push_back(title);
        SceneText::Segment sub;
        sub.text = Text(p.pszSubtitle);
        sub.cell = sub.height = 28;
        sub.x = (cw - TextBytes(sub.text) * 14) / 2;
        sub.y = 50;
        segs.push_back(sub);
        SceneText::Segment body;
        body.text = Text(p.pszBody);
        body.cell = body.height = 18;
        body.x = 50;
        body.y = 344;
        // For a 640-pixel client the body wraps at 30 characters on a 26-pixel line pitch.
        body.width = (cw - 100) / 18;
        body.pitch = 26;
        segs.push_back(body);
    }
    m_text.Start(std::move(segs));
}

void SceneEngine::Exec(int32_t op, size_t& next)
{
    switch (op) {
        case SceneOp::kWaitForClick:
            // Waits for a click without any timer.
            StartClickWait();
            break;
        case SceneOp::kEffect:
            m_host.PlayEffect(Arg(1));
            break;
        case SceneOp::kRedraw:
        case SceneOp::kRedrawToo:
            m_stage.Redraw(false);
            break;
        case SceneOp::kFadeOut:
            // Saves the fade base, then fades from 255 to 0 in steps of 32.
            m_host.SaveFadeBase();
            FadeTo(255, 0, 32, kTimerFadeDown);
            break;
        case SceneOp::kCentreOnCity:
            // An invalid city index is ignored.
            if (const IWCITYSTRUCT* c = City(Arg(1))) m_stage.CentreOn(c->x, c->y);
            break;
        case SceneOp::kCentreOn:
            m_stage.CentreOn(Arg(1), Arg(2));
            break;
        case SceneOp::kScrollToCity:
            if (const IWCITYSTRUCT* c = City(Arg(1))) StartScroll(c->x, c->y);
            break;
        case SceneOp::kScrollTo:
            StartScroll(Arg(1), Arg(2));
            break;
        case SceneOp::kScrollToScenario: {
            const PointI c = ScenarioCentre(m_nScenario);
            if (Scenario(m_nScenario) != nullptr) StartScroll(c.x, c.y);
            break;
        }
        case SceneOp::kShowFrame:
            // A frame operand of -1 means no frame and is passed as null.
            m_stage.ShowFrame(Arg(1) == -1 ? nullptr : ArgPointer(1));
            m_stage.Redraw(false);
            break;
        case SceneOp::kHideFrame:
        case SceneOp::kHideFrameKeepMap:
            // The second keeps the pre-rendered map with its markers and trails.
            m_stage.HideFrame(op == SceneOp::kHideFrame);
            m_stage.Redraw(false);
            break;
        case SceneOp::kCloseFrame: {
            // The -1 form keeps the current frame and has its step at Arg(2); otherwise the
            // four-word frame at Arg(1) is followed by the step at Arg(5).
            const bool keep = Arg(1) == -1;
            const int step = Arg(keep ? 2 : 5);
            // The script waits only when the stage actually starts closing the frame.
            if (m_stage.StartClosingFrame(keep ? nullptr : ArgPointer(1), step, true))
                Wait(kTimerFrame, kSceneTickMs);
            break;
        }
        case SceneOp::kCloseFrameOnScenario:
        case SceneOp::kCloseFrameOnRenderedMap:
            if (const SCNRBASESTRUCT* s = Scenario(m_nScenario)) {
                // Both opcodes close onto the scenario's map rectangle; only the scenario opcode
                // passes true as the final argument.
                if (m_stage.StartClosingFrame(s->rcMap, Arg(1), op == SceneOp::kCloseFrameOnScenario))
                    Wait(kTimerFrame, kSceneTickMs);
            }
            break;
        case SceneOp::kStandFlag:
            if (Arg(1) < 0 || Arg(1) >= kSlotCount) break;
            m_stage.StandFlag(Arg(1), Arg(2), Arg(3), Arg(4));
            m_stage.Redraw(false);
            break;
        case SceneOp::kClearSlot:
            if (Arg(1) < 0 || Arg(1) >= kSlotCount) break;
            m_stage.ClearSlot(Arg(1));
            m_stage.Redraw(false);
            break;
        case SceneOp::kRaiseFlag:
            // Raising and sinking only set up the slot; kRunFlags then animates the flags.
            if (Arg(1) >= 0 && Arg(1) < kSlotCount) m_stage.RaiseFlag(Arg(1), Arg(2), Arg(3), Arg(4));
            break;
        case SceneOp::kSinkFlag:
            if (Arg(1) >= 0 && Arg(1) < kSlotCount) m_stage.SinkFlag(Arg(1));
            break;
        case SceneOp::kRunFlags:
            if (!Wait(kTimerFlags, kSceneTickMs)) m_stage.Redraw(true);
            break;
        case SceneOp::kRaiseFlagAtStart:
            RaiseFlagAtStart(Arg(1));
            break;
        case SceneOp::kSinkFlagByResult:
            SinkFlagByResult(Arg(1));
            break;
        case SceneOp::kRaiseFlagByResult:
            RaiseFlagByResult();
            break;
        case SceneOp::kSaveFadeBase:
            m_host.SaveFadeBase();
            break;
        case SceneOp::kFadeDownTo:
            // Slow fades move 4 levels per tick; for example, 255 down to 100 takes 39 ticks.
            FadeTo(255, Arg(1), 4, kTimerFadeDownSlow);
            break;
        case SceneOp::kFadeUpFrom:
            FadeTo(Arg(1), 255, 4, kTimerFadeUpSlow);
            break;
        case SceneOp::kLoadOutcomeText:
            LoadOutcomeText();
            break;
        case SceneOp::kWriteOutcomeText:
            StartWriter(kTimerOutcomeText);
            break;
        case SceneOp::kNextOutcomePage:
            NextOutcomePage(next);
            break;
        case SceneOp::kShowLiveMap:
            m_stage.ShowLiveMap();
            m_stage.Redraw(false);
            break;
        case SceneOp::kApplyChanges:
            ApplyChanges();
            m_stage.Redraw(false);
            break;
        case SceneOp::kStartScenarioLoop:
            StartScenarioLoop();
            break;
        case SceneOp::kNextLoopPass:
            NextLoopPass(Arg(1), next);
            break;
        case SceneOp::kMarkScenario:
            MarkLoopScenario();
            break;
        case SceneOp::kPlaceSummary:
            PlaceSummary();
            break;
        case SceneOp::kWriteSummary:
            StartWriter(kTimerSummaryText);
            break;
        case SceneOp::kPrepareDot:
            // When no dot is prepared, the one word after this opcode is skipped.
            if (!PrepareDot()) next = m_pos + 2;
            break;
        case SceneOp::kMoveDot:
            Wait(kTimerDot, kSceneTickMs);
            break;
        case SceneOp::kFadeDownFast:
            // The fast fades run between 1 and 255, not down to 0.
            FadeTo(255, 1, 32, kTimerFadeDown);
            break;
        case SceneOp::kFadeUpFast:
            FadeTo(1, 255, 32, kTimerFadeUp);
            break;
        case SceneOp::kEndingPicture:
        case SceneOp::kEndingPictureToo:
            // The script stops when it asks for a picture past the last.
            if (!PictureInRange()) {
                End(0);
                break;
            }
            m_stage.ShowPicture(m_pictures[static_cast<size_t>(m_nPicture)].szPicture,
                                m_pictures[static_cast<size_t>(m_nPicture)].szPalette);
            // The new picture starts at fade level 0.
            m_nLevel = 0;
            break;
        case SceneOp::kBackToMap:
            m_stage.BackToMap();
            // Clearing skip here stops an earlier click from skipping the waits that follow.
            m_bSkip = m_bClickWait = false;
            m_nLevel = 0;
            break;
        case SceneOp::kStartEndingText:
            m_text.Clear();
            m_nTextStage = 0;
            break;
        case SceneOp::kWriteEndingText:
            if (!PictureInRange()) {
                End(0);
                break;
            }
            StartEndingText();
            StartWriter(kTimerEndingText);
            break;
        case SceneOp::kStartBriefingText:
            StartBriefingText();
            break;
        case SceneOp::kWriteBriefingText:
            StartWriter(kTimerBriefingText);
            break;
        default:
            // Not an opcode: the next word is taken as the next one.
            break;
    }
}

const IWCITYSTRUCT* SceneEngine::City(int32_t index) const
{
    if (index < 0 || index >= Lib().g_nMaxIWCity || static_cast<size_t>(index) >= Lib().IWCityData.size())
        return nullptr;
    return &Lib().IWCityData[static_cast<size_t>(index)];
}

bool SceneEngine::PictureInRange() const
{
    return m_nPicture >= 0 && static_cast<size_t>(m_nPicture) < m_pictures.size();
}

void SceneEngine::RaiseFlagAtStart(int32_t country)
{
    const SCNRBASESTRUCT* s = Scenario(m_nScenario);
    // A negative start value means the country gets no flag at the start point.
    if (country < 0 || country >= kCountryCount8 || s == nullptr || s->Start[country].nValue < 0) return;
    RiseAtStart(country, s->Start[country].nValue);
}

// The first pass over a country's result: its flag sinks, and the country is
// remembered for the second pass only when the animation started.
void SceneEngine::SinkFlagByResult(int32_t country)
{
    // Cleared first, so the following raise pass does nothing unless this pass sank a flag.
    m_nRemembered = -1;
    const SCNRBASESTRUCT* s = Scenario(m_nScenario);
    if (country < 0 || country >= kCountryCount8 || s == nullptr || m_nOutcome < 0 || m_nOutcome > 2) return;
    const uint32_t word = s->Branch[m_nOutcome].dwCountryResult[country];
    // The flag sinks only when the lower bit is set and CountryActs allows it.
    if ((word & kResultLower) == 0 || !CountryActs(word, country)) return;
    m_stage.SinkFlag(country);
    m_nRemembered = country;
    if (!Wait(kTimerFlags, kSceneTickMs)) m_stage.Redraw(true);
}

void SceneEngine::RaiseFlagByResult()
{
    const int c = m_nRemembered;
    const SCNRBASESTRUCT* s = Scenario(m_nScenario);
    if (c < 0 || s == nullptr || m_nOutcome < 0 || m_nOutcome > 2) return;
    const uint32_t word = s->Branch[m_nOutcome].dwCountryResult[c];
    if ((word & kResultRaise) == 0 || !CountryActs(word, c)) return;
    // The flag rises at the start point with the flag value taken from the low 16 bits of the
    // result word.
    RiseAtStart(c, static_cast<int>(word & 0xFFFFu));
}

// While outcome text remains, a new page and back to the writer two words
// before; a script with no two words before it ends instead.
void SceneEngine::NextOutcomePage(size_t& next)
{
    if (!m_text.Remaining()) return;
    if (m_pos < 2) {
        End(0);
        return;
    }
    m_stage.ClearText();
    m_stage.Redraw(false);
    m_text.NewPage();
    // A counter of 1 makes the writer start on its first tick.
    m_nCounter = 1;
    next = m_pos - 2;
}

void SceneEngine::StartScenarioLoop()
{
    m_nLoopCount = 0;
    m_nLoopPrevious = -1;
    m_nLoopCurrent = -1;
    if (m_pRecord != nullptr && m_pRecord->nHistory > 0)
        m_nLoopCurrent = static_cast<int>(m_pRecord->History[0].dwScenario & 0xFFFFu);
    // The loop's scenario is the one the scrolls and frames go to.
    m_nScenario = m_nLoopCurrent;
    m_bLoop = true;
    m_stage.SetLoopRunning(true);
    // The map is pre-rendered once for the whole loop.
    m_stage.Prerender();
}

void SceneEngine::NextLoopPass(int32_t back, size_t& next)
{
    ++m_nLoopCount;
    const int count = m_pRecord != nullptr ? std::clamp(m_pRecord->nHistory, 0, kHistoryCount) : 0;
    if (m_nLoopCount < count) {
        // The previous scenario is kept so that PrepareDot can move the dot from it to the new
        // one.
        m_nLoopPrevious = m_nLoopCurrent;
        m_nLoopCurrent = static_cast<int>(m_pRecord->History[m_nLoopCount].dwScenario & 0xFFFFu);
        m_nScenario = m_nLoopCurrent;
        // A jump outside the script ends it.
        JumpBack(back, next);
    } else {
        // After the last entry no jump is made, so the script continues past the loop.
        m_bLoop = false;
        m_stage.SetLoopRunning(false);
    }
}

void SceneEngine::MarkLoopScenario()
{
    // The result comes from the high 16 bits of the current history entry, or 0 without one.
    int result = 0;
    if (m_pRecord != nullptr && m_nLoopCount >= 0 &&
        m_nLoopCount < std::clamp(m_pRecord->nHistory, 0, kHistoryCount))
        result = static_cast<int>(m_pRecord->History[m_nLoopCount].dwScenario >> 16);
    if (Scenario(m_nLoopCurrent) != nullptr) {
        const PointI c = ScenarioCentre(m_nLoopCurrent);
        m_stage.MarkScenario(c.x, c.y, result);
    }
    // The sound and the redraw happen even when the scenario index is not valid.
    m_host.PlayEffect(26);
    m_stage.Redraw(false);
}

bool SceneEngine::PrepareDot()
{
    const PointI from = ScenarioCentre(m_nLoopPrevious), to = ScenarioCentre(m_nLoopCurrent);
    // False on the first pass (previous is -1), when both centres are the same point, or when the
    // stage refuses to start the dot.
    return Scenario(m_nLoopPrevious) != nullptr && (from.x != to.x || from.y != to.y) &&
           m_stage.StartDot(from.x, from.y, to.x, to.y);
}

}  // namespace zrv
