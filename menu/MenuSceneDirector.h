#pragma once
// The menu's scenes behind the view's scene seam: the start-up logos, the
// staff credits, the result and briefing scenes and the endings on the world
// map. It drives the scene engine and the map painter on the view's pictures
// and answers the engine's host calls (timers, sounds, fades, menus); the
// window side gives it timers and a nested event loop. Without a loop (no
// window) scripts are not played and the scenes answer 0 at once.

#include <functional>
#include <map>
#include <memory>
#include <random>

#include "menu/MenuSeams.h"
#include "menu/SceneEngine.h"
#include "menu/ScoreScene.h"
#include "menu/WorldMapPainter.h"

namespace platform {
class Font;
}

namespace zrv {

class CZRKMenuView;

// Where the staff credits' first line stands at a scroll offset: the index
// of the first line and its y (Part of the credits' layout).
struct CreditLine {
    int index;
    int y;
};
CreditLine FirstCreditLine(int offset, int areaY, int areaHeight, int gap, int fontSize);

class MenuSceneDirector : public MenuScenes, public SceneHost, public ScoreStage {
public:
    struct WindowLink {
        std::function<bool(int id, int periodMs)> startTimer;
        std::function<void(int id)> killTimer;
        // Greys the menus and locks the frame (true), or the reverse.
        std::function<void(bool locked)> lockMenus;
        // Dispatches the window's events until done() is true; true when a
        // close request arrived meanwhile (it is not carried out).
        std::function<bool(const std::function<bool()>& done)> runLoop;
    };

    explicit MenuSceneDirector(CZRKMenuView& view);
    ~MenuSceneDirector() override;

    void SetWindow(WindowLink link) { m_window = std::move(link); }
    // The campaign record the scenes read and change (the document's),
    // asked for at the start of every scene.
    void SetCampaignSource(std::function<CAMPAIGNSTRUCT*()> source) { m_campaign = std::move(source); }
    // A seeded generator for the cosmetic pauses (tests).
    void Seed(unsigned seed) { m_random.seed(seed); }

    // MenuScenes.
    bool StartLogos() override;
    bool StartCredits() override;
    void EndCredits() override;
    int RunResultScene() override;
    int StartBriefing(int kind) override;
    void StartEnding(const CAMPAIGNSTRUCT& record) override;
    void ShowWorldMap(int scenario) override;
    void OnMapPointer(int x, int y) override;
    void RedrawWorldMap() override;
    void OnSceneClick() override;
    void OnTimer(int id) override;

    // SceneHost.
    bool StartTimer(int id, int periodMs) override;
    void KillTimer(int id) override;
    void PlayEffect(int effect) override;
    void SaveFadeBase() override;
    void ApplyFadeLevel(int level) override;
    void LockMenus(bool locked) override;
    int Random(int lo, int hi) override;

    // The score scene: the ending background (state 6, "EndingZ.PLB", with
    // the marks and medal sheets), shown again (state 5, "EndingU.PLB"), and
    // drawn into the off-screen picture.
    void ShowEndingLogo();
    void ReshowEndingLogo();
    // Prepares the document's record and runs the score script (or one
    // that tests put in its place): 0 played (or nothing to show), 1 closed
    // meanwhile.
    int RunScoreScene(std::span<const int32_t> script = ScoreScript());
    // A score-opcode script as it stands (the background script).
    int RunScoreScript(std::span<const int32_t> script);
    // The campaign summary on the world map (the engine's script).
    int RunSummaryScript();
    // Back from the pre-rendered map to the live one.
    void RestoreLiveMap();
    // Colours 10-245 of the saved base at level 0..256 towards white, applied.
    void FadeToWhiteStep(int level);
    // Told when a picture of a scene is complete on the screen: "card N"
    // before unit N's duel, "medal N" with its medal, "logo N" when a logo's
    // hold begins and "logo N half" half-way in ("logo N white" and "logo N
    // white half" through white), "flag rising N" and "flag sinking N" when
    // the flag of slot N shows half-way, "<scene> page N" at the Nth click
    // wait of a script (scene: result, briefing, ending, summary, score or
    // background), "summary N" once pass N of the campaign summary is written
    // and "dot N" once the travelling dot of pass N has arrived (test
    // pictures).
    void SetShownHook(std::function<void(const std::string&)> hook) { m_shown = std::move(hook); }
    // Where the duels go (tests); the view's block and "ZRVReal" otherwise.
    void SetDuelPort(DuelPort* port) { m_pDuelPort = port; }

    // ScoreStage.
    void DrawEndingLogo(bool redraw) override;
    void DrawUnitPicture(int armsType, int x, int y) override;
    void CopyMark(int sx, int sy, int w, int h, int x, int y) override;
    bool DrawMedal(int rank, int x, int y) override;
    void DrawGlyph(int x, int y, std::string_view ch) override;
    void Redraw() override;
    void Duel(UNITSTRUCT& unit) override;

    SceneEngine& Engine() { return m_engine; }
    ScoreEngine& Score() { return m_score; }
    bool WhiteLogos() const { return m_bLogoWhite; }
    WorldMapPainter& Painter() { return m_painter; }
    int LogoIndex() const { return m_nLogo; }
    int CreditOffset() const { return m_nCreditOffset; }

private:
    void WirePainter();
    void TakeCampaign();
    // freeScroll: the scroll lock is released while the script runs (the
    // result scene and the briefing only).
    int RunScript(std::span<const int32_t> script, const char* scene, bool freeScroll = false);
    template <class E>
    int RunEngine(E& engine, std::span<const int32_t> script, const char* scene, bool freeScroll);
    // The world map as a scene shows it, with its music.
    void ShowMapFor(int scenario, PointI centre);
    // Tells the shown hook of a click wait the engine has just reached.
    void ShowClickWait(bool waiting);
    void ApplyLogoLevel(int level);
    void ShowLogo();
    void LogoTick(int id);
    void CreditTick();
    void ShowHalfwayFlags();
    void DrawSceneGlyph(int x, int y, std::string_view ch, int height);
    // The bold gothic font of a height, made once.
    const platform::Font* GlyphFont(int height);

    CZRKMenuView& m_view;
    WindowLink m_window;
    WorldMapPainter m_painter;
    SceneEngine m_engine{*this, m_painter};
    ScoreEngine m_score{*this, *this};
    DuelPort* m_pDuelPort = nullptr;
    std::function<void(const std::string&)> m_shown;
    // The script running for the shown hook: its name, its click waits so
    // far and whether it waits for a click now.
    std::string m_sceneName;
    int m_nClickWaits = 0;
    bool m_bAtClickWait = false;
    std::unique_ptr<CDib> m_pEndingBackground;
    std::unique_ptr<CDib> m_pMarks;
    std::unique_ptr<CDib> m_pMedals;
    CAMPAIGNSTRUCT* m_pRecord = nullptr;
    std::function<CAMPAIGNSTRUCT*()> m_campaign;
    std::mt19937 m_random{12345};
    std::vector<RgbQuad> m_fadeBase;

    // Logos.
    int m_nLogo = -1;
    int m_nLogoLevel = 0;
    int m_nLogoHold = 0;
    bool m_bLogoWhite = false;
    std::unique_ptr<CDib> m_pLogo;
    // Credits.
    int m_nCreditOffset = 0;
    std::unique_ptr<platform::Font> m_pCreditFont;
    bool m_bCredits = false;
    std::map<int, std::unique_ptr<platform::Font>> m_glyphFonts;
};

}  // namespace zrv
