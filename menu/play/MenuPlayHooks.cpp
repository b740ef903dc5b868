// The menu program's test switches behind its play hooks: the play log's
// lines of the program itself (the start code and what the battle handed
// back, the deferred idle action, effects, the view's steps, the pointer's
// highlight and the cursor), the test player (MenuTestPlayer.h), and the
// scenes no command of the program starts.
//
// VELMORATH_MENU_SCENE "whitelogos" fades the start-up logos through white;
// "score" (the score scene over the campaign record), "scorecount" (the same
// with each unit's kills counted up after its texts, which the score script
// itself never does), "background" (the ending background until a click) and
// "summary" (the campaign summary on the world map) run once when the title
// first stands, over the campaign file VELMORATH_MENU_SCENE_RECORD when it is
// given, and go back to the title when they ran to their end. The play log
// says when each complete card, medal, logo, page or stretch of the credits
// of the scenes stands ("shown ..."), which a test's script waits for;
// VELMORATH_MENU_SCENE_SHOTS names a folder that gets a picture of each.
#include "menu/MenuPlayHooks.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/GameFiles.h"
#include "foundation/HandOver.h"
#include "menu/MenuApp.h"
#include "menu/ScoreScene.h"
#include "menu/play/MenuTestPlayer.h"
#include "menu/wx/MenuFrame.h"
#include "menu/wx/MovieWindows.h"
#include "platform/core/Paths.h"
#include "platform/core/PlayLog.h"
#include "platform/core/SharedBlock.h"

namespace zrv::menu {
namespace {

std::string Switch(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr ? v : "";
}

class PlayHooks : public MenuPlayHooks, public wxEvtHandler {
public:
    PlayHooks()
        : m_answers(std::getenv("VELMORATH_MENU_PLAY") != nullptr), m_scene(Switch("VELMORATH_MENU_SCENE"))
    {
    }

    bool AnswersDialogs() const override { return m_answers; }

    void Prepare(CZRKMenuApp& app) override
    {
        m_app = &app;
        // Taken as the program starts: a launch changes it.
        m_startCode = app.Startup().Command();
        PreparePlay(app);
    }

    void FrameMade(CMainFrame& frame, CZRKMenuApp& app, WxMenuChildDialogs& childDialogs) override
    {
        m_frame = &frame;
        if (CZRKMenuView* view = app.View()) {
            view->SetEffectHook([](int effect) { platform::PlayLogLine("effect ", effect); });
            view->SetStepHook([](const char* step) { platform::PlayLogLine("step ", step); });
        }
        // The entry point takes the observer away before the movies go.
        SetCursorObserver([](bool shown) { platform::PlayLog(shown ? "cursor shown" : "cursor hidden"); });
        RegisterProgramOperations(frame, app, childDialogs);
    }

    void BeforeFirstUpdate() override
    {
        const std::string shots = Switch("VELMORATH_MENU_SCENE_SHOTS");
        if (!shots.empty() || platform::PlayLogEnabled()) {
            m_app->Scenes()->SetShownHook([this, folder = shots](const std::string& what) {
                if (folder.empty()) {
                    platform::PlayLog("shown " + what);
                    return;
                }
                std::string name = what;
                for (char& c : name)
                    if (c == ' ') c = '-';
                const bool ok = m_frame != nullptr && m_frame->SaveScreenshot(folder + "/" + name + ".png");
                platform::PlayLog("shown " + what + (ok ? "" : " (no picture)"));
            });
        }
        if (m_scene != "whitelogos") return;
        platform::SharedBlock& block = m_app->Startup().Block();
        uint32_t flag = 0;
        block.ReadU32(offsetof(GAMEMENUSTRUCT, dwStartFlag), flag);
        block.WriteU32(offsetof(GAMEMENUSTRUCT, dwStartFlag), flag | 8u);
    }

    void Start() override
    {
        LogStart();
        LogDeferredAction();
        if (m_frame != nullptr) StartPlay(*m_frame, *m_app);
        if (m_scene != "score" && m_scene != "scorecount" && m_scene != "background" && m_scene != "summary")
            return;
        m_sceneWatch.SetOwner(this);
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            CZRKMenuView* view = m_app->View();
            if (view == nullptr || view->ScreenState() != CZRKMenuView::kTitle) return;
            m_sceneWatch.Stop();
            CallAfter([this] { RunTestScene(); });
        });
        m_sceneWatch.Start(200);
    }

    void Stop() override
    {
        StopPlay();
        m_frame = nullptr;
    }

    void IdlePassed() override { LogDeferredAction(); }

    void CloseSignalled() override { platform::PlayLog("close signal"); }

    void CloseRefusedDuringScene() override { platform::PlayLog("close refused during a scene"); }

    void PointerMoved() override
    {
        const CZRKMenuView* view = m_app->View();
        if (view != nullptr && view->HighlightedButton() >= 0)
            platform::PlayLogLine("highlight ", view->HighlightedButton());
    }

private:
    // The start code and, when the battle handed back, what it handed back,
    // read from the block itself: the option word the view is to take and,
    // after a campaign scenario, the outcome and the scenario just finished.
    void LogStart()
    {
        if (!platform::PlayLogEnabled()) return;
        const uint32_t code = m_startCode;
        platform::PlayLogLine("start code ", code);
        if (code != GMC_RETURNTOTITLE && code != GMC_CAMPAIGNNEXT) return;
        platform::SharedBlock& block = m_app->Startup().Block();
        char line[96];
        if (code == GMC_RETURNTOTITLE) {
            uint32_t option = 0;
            block.ReadU32(offsetof(GAMEMENUSTRUCT, dwViewOption), option);
            std::snprintf(line, sizeof line, "hand-back option 0x%08X", option);
        } else {
            const CampaignHandBack back = ReadCampaignHandBack(block);
            std::snprintf(line, sizeof line, "hand-back option 0x%08X outcome %d scenario %d", back.option,
                          back.outcome, back.finished);
        }
        platform::PlayLog(line);
    }

    // The deferred idle action, logged when it changes.
    void LogDeferredAction()
    {
        const int action = m_app->DeferredAction();
        if (action == m_loggedAction) return;
        m_loggedAction = action;
        platform::PlayLogLine("deferred action ", action);
    }

    void RunTestScene()
    {
        MenuSceneDirector* scenes = m_app->Scenes();
        CZRKMenuDoc* doc = m_app->Doc();
        if (scenes == nullptr || doc == nullptr || !doc->m_pCampaign) return;
        if (const std::string file = Switch("VELMORATH_MENU_SCENE_RECORD"); !file.empty()) {
            const int code = ReadCampaignFile(platform::FromNativePath(file), *doc->m_pCampaign, nullptr,
                                              UnitVersionPolicy::Ignore);
            platform::PlayLog("scene record " + std::to_string(code));
        }
        int result = 0;
        platform::PlayLog("scene " + m_scene + " started");
        if (m_scene == "summary") {
            scenes->ShowWorldMap(-1);
            result = scenes->RunSummaryScript();
        } else if (m_scene == "background") {
            scenes->ShowEndingLogo();
            result = scenes->RunScoreScript(ScoreBackgroundScript());
        } else {
            // The score script with the count-up (14, 15) after the texts.
            static constexpr int32_t kCounted[] = {5,  1, 30, 8,  10, 11, 1,  20, 12, 13, 14, 15, 1, 20,
                                                   19, 1, 20, 16, 1,  10, 17, 18, 1,  50, 9,  22, 0};
            scenes->ShowEndingLogo();
            result = m_scene == "score" ? scenes->RunScoreScene() : scenes->RunScoreScene(kCounted);
        }
        platform::PlayLog("scene " + m_scene + " ended " + std::to_string(result));
        // Played to its end the title follows; after a close the picture stays.
        if (result == 0 && m_app->View()) m_app->View()->BackToTitle();
    }

    const bool m_answers;
    const std::string m_scene;
    CZRKMenuApp* m_app = nullptr;
    CMainFrame* m_frame = nullptr;
    wxTimer m_sceneWatch;
    uint32_t m_startCode = 0;
    int m_loggedAction = 0;
};

}  // namespace

std::unique_ptr<MenuPlayHooks> MakeMenuPlayHooks()
{
    return std::make_unique<PlayHooks>();
}

}  // namespace zrv::menu
