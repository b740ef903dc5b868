/*
 * Runs the menu's unattended scenes on the view: the opening logos, the scrolling credits, the
 * ending pictures and the script-driven briefing, result, summary, ending and score scenes. Logo
 * and credit animation advance on timer ticks that OnTimer routes by id. Scripts run inside the
 * window's run loop, where each pass pumps the main engine or the score engine until it stops.
 * Fades are computed from a 256-entry copy of the palette saved by SaveFadeBase, so that copy must
 * exist before any fade level takes effect. Before a scene starts, TakeCampaign fetches the
 * campaign record again and hands it to the painter and the main engine. The optional shown
 * callback gets a text line each time a scene's picture is complete.
 */
#include "menu/MenuSceneDirector.h"

#include <algorithm>
#include <cstring>

#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "foundation/DrawHelpers.h"
#include "menu/MenuDoc.h"
#include "menu/MenuView.h"
#include "platform/gfx/Font8.h"

namespace zrv {

namespace {

constexpr int kLogoCount = 3;
// Logo 0 is drawn from the view's own logo picture; only the names at indexes 1 and 2 are loaded
// here.
constexpr const char* kLogoFiles[kLogoCount] = {"TIRNLOGO.PXS", "CopyRgh2.PXS", "QBLOGO.PXS"};
// One palette serves all three logos; ShowLogo reloads it after drawing each picture.
constexpr const char* kLogoPalette = "TIRNLOGO.PLB";
// Fade level change per timer tick; LogoTick shows the resulting tick counts.
constexpr int kLogoStep = 8;
// Ticks a logo stays fully shown between its fade in and its fade out.
constexpr int kLogoHoldTicks = 10;
// The text colour of the scenes (colour code 5).
constexpr int kSceneTextColour = 5;
// Width in pixels of the strip right of the credit area that each tick repaints from the
// background.
constexpr int kCreditRestoreRight = 30;
// The shown hook hears of the credits every this many pixels they scroll.
constexpr int kCreditsShownEvery = 40;

}  // namespace

CreditLine FirstCreditLine(int offset, int areaY, int areaHeight, int gap, int fontSize)
{
    // At least 1, so the divisions and remainders below never use zero.
    const int pitch = std::max(1, gap + fontSize);
    const int s = offset - areaHeight;
    if (s < 0) return {0, areaY - s};
    if (s % pitch < fontSize) return {s / pitch, areaY - s % pitch};
    return {s / pitch + 1, areaY + pitch - s % pitch};
}

MenuSceneDirector::MenuSceneDirector(CZRKMenuView& view) : m_view(view)
{
    // The painter's view callbacks are set before any scene can run.
    WirePainter();
}

MenuSceneDirector::~MenuSceneDirector() = default;

void MenuSceneDirector::TakeCampaign()
{
    // Read again at every scene start rather than kept from the last one; with no callback set,
    // painter and engine get no record.
    m_pRecord = m_campaign ? m_campaign() : nullptr;
    m_painter.SetCampaign(m_pRecord);
    m_engine.SetCampaign(m_pRecord);
    m_painter.SetPictures(m_view.GetDib(), m_view.WorldMapPicture(), m_view.WorkPicture(), m_view.FlagSheetPicture());
}

void MenuSceneDirector::WirePainter()
{
    // Every painter request goes back through the view; the lambdas capture this director.
    WorldMapPainter::ViewLink link;
    link.scroll = [this] { return m_view.GetScrollPosition(); };
    link.setScroll = [this](int x, int y) { m_view.SetScrollPosition(x, y); };
    link.client = [this] { return m_view.GetClientSize(); };
    link.update = [this] { m_view.BlitOSB(nullptr); };
    link.loadPicture = [this](const char* name) { return m_view.LoadPicture(name); };
    link.loadPalette = [this](const char* name, bool darken) {
        // The result is false for a null or empty name or a failed load, but a darken request
        // still saves the current palette as the fade base and shows it at level 0.
        const bool ok = name != nullptr && name[0] != '\0' && m_view.LoadAndApplyPalette(name);
        if (darken) {
            SaveFadeBase();
            ApplyFadeLevel(0);
        }
        return ok;
    };
    link.drawGlyph = [this](int x, int y, std::string_view ch, int height) { DrawSceneGlyph(x, y, ch, height); };
    link.setScreenState = [this](int state) { m_view.SetScreenState(state); };
    link.showCityPopup = [this](int city, int x, int y) { m_view.ChildDialogs().ShowCityPopup(city, x, y); };
    link.hideCityPopup = [this] { m_view.ChildDialogs().HideCityPopup(); };
    link.closeCityPopup = [this] { m_view.ChildDialogs().CloseCityPopup(); };
    m_painter.SetView(std::move(link));
}

const platform::Font* MenuSceneDirector::GlyphFont(int height)
{
    // One bold font per glyph height, made on first use and kept; a failed creation leaves the
    // slot empty, and the next call tries again.
    std::unique_ptr<platform::Font>& font = m_glyphFonts[height];
    if (!font) CreateGothicFont(&font, height, 700, nullptr);
    return font.get();
}

void MenuSceneDirector::DrawSceneGlyph(int x, int y, std::string_view ch, int height)
{
    const platform::Font* font = GlyphFont(height);
    if (font == nullptr) return;
    DrawContext& dc = m_view.GetDC();
    const platform::Font* old = dc.SelectFont(font);
    DrawColorText(&dc, x, y, ch, kSceneTextColour);
    dc.SelectFont(old);
    // The glyph is drawn in buffer coordinates, so the scroll position is subtracted to blit only
    // its cell on screen, height * 2 wide and height + 4 tall.
    const PointI s = m_view.GetScrollPosition();
    const platform::Rect r{x - s.x, y - s.y, x - s.x + height * 2, y - s.y + height + 4};
    m_view.BlitOSB(&r);
}

// ---- host ----

bool MenuSceneDirector::StartTimer(int id, int periodMs)
{
    // False when the window gave no timer service.
    return m_window.startTimer && m_window.startTimer(id, periodMs);
}

void MenuSceneDirector::KillTimer(int id)
{
    if (m_window.killTimer) m_window.killTimer(id);
}

void MenuSceneDirector::PlayEffect(int effect)
{
    m_view.PlaySceneEffect(effect);
}

void MenuSceneDirector::SaveFadeBase()
{
    const CDibPal* pal = m_view.GetPalette();
    if (pal == nullptr || pal->GetColorTable() == nullptr) return;
    // Copies the palette's 256 entries as the base every fade works from; with no palette the
    // previous base stays.
    m_fadeBase.assign(pal->GetColorTable(), pal->GetColorTable() + 256);
}

void MenuSceneDirector::ApplyFadeLevel(int level)
{
    CDibPal* pal = m_view.GetPalette();
    // Nothing happens until a full base has been saved. The level is clamped to 0..256, and the
    // timerless logo path uses 256 to show the saved colours.
    if (pal == nullptr || m_fadeBase.size() != 256) return;
    pal->FadeFromBlack(m_fadeBase.data(), std::clamp(level, 0, 256));
    pal->ApplyColorTable(m_view.GetDib());
    m_view.BlitOSB(nullptr);
}

void MenuSceneDirector::LockMenus(bool locked)
{
    if (m_window.lockMenus) m_window.lockMenus(locked);
}

int MenuSceneDirector::Random(int lo, int hi)
{
    // Both bounds are inclusive; Duel draws from 0..0x7FFF.
    return std::uniform_int_distribution<int>(lo, hi)(m_random);
}

// ---- scripts ----

template <class E>
int MenuSceneDirector::RunEngine(E& engine, std::span<const int32_t> script, const char* scene, bool freeScroll)
{
    // Without a window nothing would end the waits.
    if (!m_window.runLoop) return 0;
    TakeCampaign();
    // A script the engine refuses returns 0 before any scene state changes.
    if (!engine.Begin(script)) return 0;
    m_sceneName = scene;
    // Click-wait page numbers restart at 1 for each scene.
    m_nClickWaits = 0;
    m_bAtClickWait = false;
    // A city's name left standing would cover the scene's texts, and the
    // scene takes no pointer until it ends.
    m_painter.LeaveCity();
    // Scroll is unlocked only for scenes that move the map; it is locked again after every scene,
    // however the scene ends.
    if (freeScroll) m_view.SetScrollLock(0);
    // One pump before looping, so a script that finishes at once never enters the run loop.
    engine.Pump();
    if (engine.Running()) {
        ShowClickWait(engine.ClickWait());
        // The loop ends when the predicate returns true, which is when the engine stops. A true
        // result means the window closed first, and the engine is told so.
        const bool closed = m_window.runLoop([this, &engine] {
            engine.Pump();
            ShowClickWait(engine.Running() && engine.ClickWait());
            return !engine.Running();
        });
        if (closed) engine.OnClose();
    }
    m_view.SetScrollLock(1);
    return engine.Result();
}

void MenuSceneDirector::ShowClickWait(bool waiting)
{
    // Reports only the moment a click wait begins, not each pass while it lasts; the blit first
    // puts the finished page on screen. The third wait of the result scene, for example, reports
    // "result page 3".
    if (waiting && !m_bAtClickWait && m_shown) {
        m_view.BlitOSB(nullptr);
        m_shown(m_sceneName + " page " + std::to_string(++m_nClickWaits));
    }
    m_bAtClickWait = waiting;
}

int MenuSceneDirector::RunScript(std::span<const int32_t> script, const char* scene, bool freeScroll)
{
    return RunEngine(m_engine, script, scene, freeScroll);
}

int MenuSceneDirector::RunScoreScript(std::span<const int32_t> script)
{
    TakeCampaign();
    // TakeCampaign updates only the painter and the main engine, so the score engine gets the
    // record here.
    m_score.SetCampaign(m_pRecord);
    return RunEngine(m_score, script, "background", false);
}

int MenuSceneDirector::RunScoreScene(std::span<const int32_t> script)
{
    TakeCampaign();
    // Without a unit that earns a medal there is nothing to show.
    if (m_pRecord == nullptr || PrepareScoreTable(*m_pRecord) == 0) return 0;
    m_score.SetCampaign(m_pRecord);
    return RunEngine(m_score, script, "score", false);
}

int MenuSceneDirector::RunSummaryScript()
{
    return RunScript(CampaignSummaryScript(), "summary");
}

void MenuSceneDirector::RestoreLiveMap()
{
    // Clearing the prerendered flag makes the painter redraw the live map instead of the stored
    // picture.
    m_painter.SetFlags(m_painter.Flags() & ~kScenePrerendered);
    m_painter.Redraw(false);
}

void MenuSceneDirector::FadeToWhiteStep(int level)
{
    CDibPal* pal = m_view.GetPalette();
    // Same guards and clamp as ApplyFadeLevel, but fading towards white.
    if (pal == nullptr || m_fadeBase.size() != 256) return;
    pal->FadeToWhite(m_fadeBase.data(), std::clamp(level, 0, 256));
    pal->ApplyColorTable(m_view.GetDib());
    m_view.BlitOSB(nullptr);
}

// ---- the score scene's pictures ----

void MenuSceneDirector::ShowEndingLogo()
{
    // Loads the ending palette and the three sheets the score scene draws from: background, marks
    // and medals. They stay loaded for ReshowEndingLogo and the drawing calls.
    TakeCampaign();
    m_view.SetScreenState(CZRKMenuView::kEnding);
    if (CDib* buffer = m_view.GetDib()) buffer->ClearBits(0);
    m_view.LoadAndApplyPalette("EndingZ.PLB");
    m_pEndingBackground = m_view.LoadPicture("EndLOGO.PXS");
    m_pMarks = m_view.LoadPicture("EndMarks.PXS");
    m_pMedals = m_view.LoadPicture("EndMedal.PXS");
    DrawEndingLogo(true);
}

void MenuSceneDirector::ReshowEndingLogo()
{
    // Reuses the background ShowEndingLogo loaded, under another palette, and leaves the blit to a
    // later redraw; without an earlier ShowEndingLogo only a cleared buffer remains.
    m_view.SetScreenState(CZRKMenuView::kEndingAgain);
    m_view.ChildDialogs().CloseCityPopup();
    if (CDib* buffer = m_view.GetDib()) buffer->ClearBits(0);
    m_view.LoadAndApplyPalette("EndingU.PLB");
    DrawEndingLogo(false);
}

void MenuSceneDirector::DrawEndingLogo(bool redraw)
{
    CDib* buffer = m_view.GetDib();
    if (buffer != nullptr && m_pEndingBackground)
        m_pEndingBackground->CopyRect(buffer, 0, 0, m_pEndingBackground->GetWidth(),
                                      m_pEndingBackground->GetHeight(), 0, 0, -1);
    if (redraw) m_view.BlitOSB(nullptr);
}

void MenuSceneDirector::DrawUnitPicture(int armsType, int x, int y)
{
    m_view.DrawUnitPicture(m_view.GetDib(), armsType, 0, x, y);
}

void MenuSceneDirector::CopyMark(int sx, int sy, int w, int h, int x, int y)
{
    // The source rectangle is at sx, sy on the marks sheet; nothing is drawn without the sheet.
    if (m_pMarks) m_pMarks->CopyRect(m_view.GetDib(), x, y, w, h, sx, sy, 0);
}

bool MenuSceneDirector::DrawMedal(int rank, int x, int y)
{
    if (!m_pMedals || rank < 0) return false;
    // Medal cells are 80 by 96 and counted from the sheet's right edge. With a 400-wide sheet,
    // rank 0 starts at x 320 and rank 4 at 0, while rank 5 gives -80 and is refused.
    const int sx = m_pMedals->GetWidth() - 80 * (rank + 1);
    // Only a whole cell of the sheet is a medal.
    if (sx < 0 || m_pMedals->GetHeight() < 96) return false;
    m_pMedals->CopyRect(m_view.GetDib(), x, y, 80, 96, sx, 0, 0);
    if (m_shown) {
        // The blit comes first so the medal is on screen when it is reported by the score engine's
        // current unit index.
        m_view.BlitOSB(nullptr);
        m_shown("medal " + std::to_string(m_score.UnitIndex()));
    }
    return true;
}

void MenuSceneDirector::DrawGlyph(int x, int y, std::string_view ch)
{
    // Fixed 18-pixel height; unlike DrawSceneGlyph this blits nothing and leaves that to Redraw.
    const platform::Font* font = GlyphFont(18);
    if (font == nullptr) return;
    DrawContext& dc = m_view.GetDC();
    const platform::Font* old = dc.SelectFont(font);
    DrawColorText(&dc, x, y, ch, kSceneTextColour);
    dc.SelectFont(old);
}

void MenuSceneDirector::Redraw()
{
    m_view.BlitOSB(nullptr);
}

namespace {

// The duel through the view's block and the battle-animation program.
class ViewDuelPort : public DuelPort {
public:
    // Holds the link by reference, so it lives only for one Duel call.
    explicit ViewDuelPort(BattleSceneLink& link) : m_link(link) {}
    bool HasBlock() const override { return m_link.IsOpen(); }
    bool ShowDuel(const GAMEREALSTRUCT& block) override { return m_link.ShowBattleScene(block); }

private:
    BattleSceneLink& m_link;
};

}  // namespace

void MenuSceneDirector::Duel(UNITSTRUCT& unit)
{
    if (m_shown) m_shown("card " + std::to_string(m_score.UnitIndex()));
    ViewDuelPort viewPort(m_view.SceneLink());
    // A port set on the director takes precedence over the view's battle link.
    DuelPort& port = m_pDuelPort != nullptr ? *m_pDuelPort : viewPort;
    ShowUnitBattleScene(unit, port, [this] { return Random(0, 0x7FFF); }, m_view.ViewFlags());
}

void MenuSceneDirector::ShowWorldMap(int scenario)
{
    TakeCampaign();
    // For an index outside the scenario table the map centres on (0, 0).
    ShowMapFor(scenario, ScenarioCentre(scenario));
}

void MenuSceneDirector::ShowMapFor(int scenario, PointI centre)
{
    m_view.SetScreenState(CZRKMenuView::kWorldMap);
    m_view.LoadAndApplyPalette("Menu.PLB");
    m_painter.SetupForScenario(scenario);
    m_painter.Centre(centre.x, centre.y, true);
    m_view.Sound().PlayCDTrack(2, false);
}

void MenuSceneDirector::RedrawWorldMap()
{
    // Outside the world-map screen nothing is drawn, so a redraw request during logos or credits
    // does not paint over them.
    if (m_view.ScreenState() != CZRKMenuView::kWorldMap) return;
    TakeCampaign();
    // The live map: a pre-rendered one would keep the flags it was made with.
    m_painter.SetFlags(m_painter.Flags() & ~kScenePrerendered);
    m_painter.Redraw(false);
}

int MenuSceneDirector::RunResultScene()
{
    // Both are set on the engine before the result script begins.
    m_engine.SetScenario(m_view.FinishedScenario());
    m_engine.SetOutcome(m_view.Outcome());
    return RunScript(ResultScript(), "result", true);
}

int MenuSceneDirector::StartBriefing(int kind)
{
    if (!m_window.runLoop) return 0;
    TakeCampaign();
    // Without a record, next is -1 and kind 0 centres on ScenarioCentre(-1).
    const int next = m_pRecord != nullptr ? m_pRecord->nNextScenario : -1;
    // Kind 0 opens the world map afresh, centred on the record's nLastScenario. Any other kind
    // keeps the map on screen and only drops the city flags before redrawing.
    if (kind == 0) {
        ShowMapFor(-1, ScenarioCentre(m_pRecord != nullptr ? m_pRecord->nLastScenario : -1));
    } else {
        m_painter.SetFlags(m_painter.Flags() & ~kSceneCityFlags);
        m_painter.Redraw(false);
    }
    m_engine.SetScenario(next);
    return RunScript(BriefingScript(), "briefing", true);
}

void MenuSceneDirector::StartEnding(const CAMPAIGNSTRUCT& record)
{
    // Endings are stored as negative next-scenario values: -1 picks table entry 0, -2 picks entry
    // 1. A value of 0 or above gives a negative index and goes back to the title. The 64-bit sum
    // keeps the maximum int from overflowing when 1 is added.
    const int64_t index = -(static_cast<int64_t>(record.nNextScenario) + 1);
    if (index < 0 || index >= static_cast<int64_t>(Lib().EndingDirectTable.size())) {
        m_view.BackToTitle();
        return;
    }
    const ENDINGSTRUCT& e = Lib().EndingDirectTable[static_cast<size_t>(index)];
    TakeCampaign();
    m_view.SetScreenState(CZRKMenuView::kWorldMap);
    m_painter.SetFlags(m_painter.Flags() & ~kSceneCityFlags);
    m_painter.HideFrame();
    m_painter.Paint(false);
    // The map as it stands is painted and then prerendered before the ending script runs over it.
    m_painter.Prerender();
    // A null picture pointer or a non-positive count gives the engine an empty picture list.
    m_engine.SetPictures(e.pPicture != nullptr && e.nPictureCount > 0
                             ? std::span<const ENDINGPICTURE>(e.pPicture, static_cast<size_t>(e.nPictureCount))
                             : std::span<const ENDINGPICTURE>());
    m_view.Sound().PlayCDTrack(e.nTrack, false);
    const std::vector<int32_t> words = SceneEngine::ScriptFrom(e.pScript);
    // A result of 0, which includes a refused script or a missing run loop, sends the view back to
    // the title.
    if (RunScript(words, "ending") == 0) m_view.BackToTitle();
}

void MenuSceneDirector::OnMapPointer(int x, int y)
{
    // A running script owns the map: a city name popping up over a briefing
    // or a result scene would cover what it writes.
    if (m_engine.Running() || m_score.Running()) return;
    // Client coordinates plus the scroll position give map coordinates.
    const PointI s = m_view.GetScrollPosition();
    m_painter.Hover(x + s.x, y + s.y);
}

void MenuSceneDirector::OnSceneClick()
{
    // While the score scene runs, clicks go only to it.
    if (m_score.Running()) {
        m_score.OnClick();
    } else {
        m_engine.OnClick();
    }
}

void MenuSceneDirector::OnTimer(int id)
{
    // Logo and credit timers are handled here whichever engine runs; other ids go to the score
    // engine while it runs, and otherwise to the main engine.
    if (id == kTimerLogoIn || id == kTimerLogoOut || id == kTimerLogoHold) {
        LogoTick(id);
    } else if (id == kTimerCredits) {
        CreditTick();
    } else if (m_score.Running()) {
        m_score.OnTimer(id);
    } else {
        // True if the engine was waiting on this very timer before the tick; if it no longer is
        // afterwards, that wait finished with this tick.
        const bool pending = m_engine.PendingTimer() == id;
        m_engine.OnTimer(id);
        if (id == kTimerFlags && m_shown) ShowHalfwayFlags();
        // A summary written or a dot arrived: its picture is complete.
        if (pending && m_engine.PendingTimer() != id && m_shown) {
            // Numbered by the engine's loop pass, for example "summary 2".
            if (id == kTimerSummaryText) m_shown("summary " + std::to_string(m_engine.LoopPass()));
            if (id == kTimerDot) m_shown("dot " + std::to_string(m_engine.LoopPass()));
        }
    }
}

void MenuSceneDirector::ShowHalfwayFlags()
{
    // The painting just shown had the flag half its height down.
    constexpr int kHalf = WorldMapPainter::kRiseSteps / 2;
    for (int i = 0; i < WorldMapPainter::kSlots; ++i) {
        const WorldMapPainter::Slot& s = m_painter.SlotAt(i);
        if (s.kind == WorldMapPainter::kRising && s.step == kHalf - 1) m_shown("flag rising " + std::to_string(i));
        if (s.kind == WorldMapPainter::kSinking && s.step == kHalf + 1) m_shown("flag sinking " + std::to_string(i));
    }
}

// ---- logos ----

bool MenuSceneDirector::StartLogos()
{
    // Without a timer service the logos cannot advance, so nothing starts.
    if (!m_window.startTimer) return false;
    m_nLogo = 0;
    // Bit 3 of the start flag fades the logos through white.
    m_bLogoWhite = (m_view.StartFlag() & 8u) != 0;
    m_view.SetScreenState(CZRKMenuView::kLogos);
    ShowLogo();
    return true;
}

void MenuSceneDirector::ShowLogo()
{
    m_view.SetScreenState(CZRKMenuView::kLogos);
    CDib* logo = m_view.LogoPicture();
    // Logo 0 is the view's own picture. Logos 1 and 2 are loaded by name and held in m_pLogo until
    // their fade out ends.
    if (m_nLogo > 0) {
        m_pLogo = m_view.LoadPicture(kLogoFiles[m_nLogo]);
        logo = m_pLogo.get();
    }
    CDib* buffer = m_view.GetDib();
    if (buffer != nullptr) {
        buffer->ClearBits(0);
        if (logo != nullptr) {
            const SizeI c = m_view.GetClientSize();
            // Centred in the client area, and pinned to 0 on an axis where the logo is larger.
            const int x = std::max(0, (c.cx - logo->GetWidth()) / 2), y = std::max(0, (c.cy - logo->GetHeight()) / 2);
            logo->CopyRect(buffer, x, y, logo->GetWidth(), logo->GetHeight(), 0, 0, -1);
        }
    }
    m_view.LoadAndApplyPalette(kLogoPalette);
    // Menus stay locked from the first logo until LogoTick finishes the last one.
    if (m_nLogo == 0) LockMenus(true);
    SaveFadeBase();
    // The fade starts at its far end: 255 for white, 0 for black.
    m_nLogoLevel = m_bLogoWhite ? 255 : 0;
    ApplyLogoLevel(m_nLogoLevel);
    if (m_nLogo == 0) PlayEffect(1);
    if (m_nLogo == 2) PlayEffect(10);
    if (!StartTimer(kTimerLogoIn, kSceneTickMs)) {
        // No timer: the logo shows in its own colours and the title follows.
        ApplyFadeLevel(256);
        // Jumping to the last logo and forcing an out tick ends the sequence at once. From black
        // the level 0 falls to -8, below 1; from white 255 stays at 255. Either way LogoTick goes
        // straight to the title.
        m_nLogo = kLogoCount - 1;
        LogoTick(kTimerLogoOut);
    }
}

void MenuSceneDirector::ApplyLogoLevel(int level)
{
    if (m_bLogoWhite) {
        FadeToWhiteStep(level);
    } else {
        ApplyFadeLevel(level);
    }
}

void MenuSceneDirector::LogoTick(int id)
{
    // A negative logo index means the sequence is over, so late ticks are ignored.
    if (m_nLogo < 0) return;
    // Towards black the logo comes in from level 0 up to 256 and goes out
    // below 1; towards white it comes in from 255 down to 0 and goes out up
    // to 255.
    if (id == kTimerLogoIn) {
        // At 8 per tick, black takes 32 ticks from 0 to 256 and reports its half at 128 after 16.
        // White goes 255, 247, ... 7, 0 and reports its half at 127.
        m_nLogoLevel = m_bLogoWhite ? std::max(0, m_nLogoLevel - kLogoStep) : std::min(256, m_nLogoLevel + kLogoStep);
        ApplyLogoLevel(m_nLogoLevel);
        if (m_shown && m_nLogoLevel == (m_bLogoWhite ? 255 - 128 : 128))
            m_shown("logo " + std::to_string(m_nLogo) + (m_bLogoWhite ? " white" : "") + " half");
        if (m_nLogoLevel == (m_bLogoWhite ? 0 : 256)) {
            KillTimer(kTimerLogoIn);
            m_nLogoHold = kLogoHoldTicks;
            StartTimer(kTimerLogoHold, kSceneTickMs);
            if (m_shown) m_shown("logo " + std::to_string(m_nLogo) + (m_bLogoWhite ? " white" : ""));
        }
    } else if (id == kTimerLogoHold) {
        if (--m_nLogoHold <= 0) {
            KillTimer(kTimerLogoHold);
            // The out fade starts from the full level whatever the in fade left.
            m_nLogoLevel = m_bLogoWhite ? 0 : 256;
            StartTimer(kTimerLogoOut, kSceneTickMs);
        }
    } else {
        if (m_bLogoWhite) {
            m_nLogoLevel = std::min(255, m_nLogoLevel + kLogoStep);
            ApplyLogoLevel(m_nLogoLevel);
            if (m_nLogoLevel < 255) return;
        } else {
            // From 256, falling by 8 reaches 0 on the 32nd tick, which ends the fade; the level
            // shown is clamped at 0.
            m_nLogoLevel -= kLogoStep;
            ApplyLogoLevel(std::max(0, m_nLogoLevel));
            if (m_nLogoLevel >= 1) return;
        }
        KillTimer(kTimerLogoOut);
        m_view.Sound().FreeAllSoundEffects();
        if (CDib* buffer = m_view.GetDib()) buffer->ClearBits(10);
        m_pLogo.reset();
        // After the third logo the sequence ends: index -1, menus unlocked, title shown.
        if (++m_nLogo >= kLogoCount) {
            m_nLogo = -1;
            LockMenus(false);
            m_view.BackToTitle();
            return;
        }
        ShowLogo();
    }
}

// ---- credits ----

bool MenuSceneDirector::StartCredits()
{
    CDib* background = m_view.CreditPicture();
    CDib* buffer = m_view.GetDib();
    // Only a missing buffer fails. A failed timer still returns true after an error box, leaving
    // the first frame standing with no scrolling.
    if (buffer == nullptr) return false;
    m_view.SetScreenState(CZRKMenuView::kCredits);
    if (background != nullptr)
        background->CopyRect(buffer, 0, 0, background->GetWidth(), background->GetHeight(), 0, 0, -1);
    m_view.LoadAndApplyPalette("Credit2.PLB");
    m_nCreditOffset = 0;
    // Created once from the library's size and weight, and released by EndCredits.
    if (!m_pCreditFont) CreateGothicFont(&m_pCreditFont, Lib().g_nCreditFontSz, Lib().g_nCreditFontWg, nullptr);
    m_view.Sound().PlayCDTrack(2, false);
    m_view.BlitOSB(nullptr);
    m_bCredits = StartTimer(kTimerCredits, kSceneTickMs);
    if (!m_bCredits) Dialogs().MessageBox(TableText(Lib().ErrorMessage, 4), kBoxOk | kBoxIconStop);
    return true;
}

void MenuSceneDirector::CreditTick()
{
    // Ticks arriving after EndCredits, or when no timer started, do nothing.
    if (!m_bCredits) return;
    const DataLibrary& lib = Lib();
    CDib* buffer = m_view.GetDib();
    CDib* background = m_view.CreditPicture();
    if (buffer == nullptr) return;
    const int x0 = lib.g_nCreditX, y0 = lib.g_nCreditY, w = lib.g_nCreditHSize, h = lib.g_nCreditVSize;
    const int font = lib.g_nCreditFontSz, pitch = std::max(1, lib.g_nCreditGap + font);
    // The whole area is restored from the background before the lines are drawn again one pixel
    // higher.
    if (background != nullptr) background->CopyRect(buffer, x0, y0, w, h, x0, y0, -1);
    CreditLine line = FirstCreditLine(m_nCreditOffset, y0, h, lib.g_nCreditGap, font);
    const bool scrolledIn = m_nCreditOffset - h >= 0;
    bool allEmpty = true;
    DrawContext& dc = m_view.GetDC();
    const platform::Font* old = dc.SelectFont(m_pCreditFont.get());
    const COLORREF oldColour = dc.SetTextColor(lib.g_rgbFontColor);
    // Lines are drawn from the first visible one at pitch spacing until a line's top passes the
    // area's bottom, so the last line may hang below it.
    for (int i = line.index, y = line.y; y < y0 + h; ++i, y += pitch) {
        // Lines past the table are empty.
        const char* text = i >= 0 && static_cast<size_t>(i) < lib.MsgCredit.size() ? lib.MsgCredit[static_cast<size_t>(i)]
                                                                                    : "";
        if (text == nullptr || text[0] == '\0') continue;
        allEmpty = false;
        dc.TextOut(x0, y, text);
    }
    dc.SetTextColor(oldColour);
    dc.SelectFont(old);
    if (background != nullptr) {
        // Partly drawn lines never show outside the area.
        background->CopyRect(buffer, x0, y0 - font, w + kCreditRestoreRight, font, x0, y0 - font, -1);
        background->CopyRect(buffer, x0, y0 + h, w + kCreditRestoreRight, font, x0, y0 + h, -1);
        background->CopyRect(buffer, x0 + w, y0, kCreditRestoreRight, h, x0 + w, y0, -1);
    }
    // The blit covers the area and the three repainted strips.
    const platform::Rect shown{x0, y0 - font, x0 + w + kCreditRestoreRight, y0 + h + font};
    m_view.BlitOSB(&shown);
    // One pixel of scroll per tick; with kCreditsShownEvery at 40, the callback hears "credits 1"
    // at offset 40 and "credits 2" at 80.
    ++m_nCreditOffset;
    if (m_shown && m_nCreditOffset % kCreditsShownEvery == 0)
        m_shown("credits " + std::to_string(m_nCreditOffset / kCreditsShownEvery));
    // The credits end once the text has scrolled in and no non-empty line is inside the area,
    // which holds after the last line leaves the top. A stretch of empty table lines filling the
    // whole area ends them too.
    if (scrolledIn && allEmpty) EndCredits();
}

void MenuSceneDirector::EndCredits()
{
    // The timer is killed only if it was started.
    if (m_bCredits) KillTimer(kTimerCredits);
    m_bCredits = false;
    // The font is dropped, so the next StartCredits makes it again from the library's current
    // values.
    m_pCreditFont.reset();
    m_view.BackToTitle();
}

}  // namespace zrv
