// The battle program's test switches behind its play hooks:
//   VELMORATH_PLAY_SCRIPT, VELMORATH_PLAY_DIALOGS   the scripted player
//                                    (BattleScript.h)
//   VELMORATH_PLAY_FILE_DIALOGS=1    the script answers the file choosers,
//                                    which an unattended run otherwise
//                                    cancels (with the play log on)
//   VELMORATH_ORDER_TEST=<folder>    the order test (OrderTestDriver.h)
//   VELMORATH_SCREENSHOT, VELMORATH_SHOW_MAP, VELMORATH_FRAME_STATE
//                                    the window's (FrameSwitches.h)
//   VELMORATH_STARTUP_TIMES=1        the start-up benchmark's finishing line:
//                                    the first paint of the map canvas once
//                                    the game stands prints "ZRVGame: first
//                                    frame <ns>" (the real-time clock)
//   VELMORATH_RUN_COMMAND=<id>       one document command, run once the game
//                                    stands
#include <time.h>
#include <wx/window.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "battle/PlayHooks.h"
#include "battle/dialogs/wx/WxDialogService.h"
#include "battle/engine/GameDoc.h"
#include "battle/play/BattleScript.h"
#include "battle/play/FrameSwitches.h"
#include "battle/play/OrderTestDriver.h"
#include "battle/view/wx/MainFrame.h"
#include "platform/core/PlayLog.h"
#include "platform/wx/SurfaceCanvas.h"

namespace zrv {
namespace {

bool SwitchIs(const char* name, const char* value)
{
    const char* v = std::getenv(name);
    return v != nullptr && std::strcmp(v, value) == 0;
}

long long RealTimeNs()
{
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

void MarkFirstFrame(wxWindow& canvas)
{
    auto marked = std::make_shared<bool>(false);
    canvas.Bind(wxEVT_PAINT, [marked](wxPaintEvent& e) {
        e.Skip();
        if (*marked) return;
        *marked = true;
        std::fprintf(stderr, "ZRVGame: first frame %lld\n", RealTimeNs());
    });
}

class PlayHooks : public BattlePlayHooks {
public:
    PlayHooks() : m_script(BattleScript::Requested()) {}

    DialogService* Dialogs(WxDialogService& shown) override
    {
        shown.SetFileDialogsAnswered(platform::PlayLogEnabled() &&
                                     SwitchIs("VELMORATH_PLAY_FILE_DIALOGS", "1"));
        return m_script ? &m_script->Dialogs(shown) : nullptr;
    }

    void FrameMade(CMainFrame& frame, CZRKGameDoc& doc) override
    {
        StartFrameSwitches(frame, doc);
        StartOrderTestDriver(frame, doc);
    }

    void GameStands(CMainFrame& frame) override
    {
        if (SwitchIs("VELMORATH_STARTUP_TIMES", "1")) MarkFirstFrame(frame.Canvas());
    }

    void GameRuns(CZRKGameDoc& doc, CZRKGameApp& core, WxToolHub& hub, platform::WxMovies* movies,
                  std::function<CMainFrame*()> frame) override
    {
        if (const char* id = std::getenv("VELMORATH_RUN_COMMAND"); id && *id) doc.RunCommand(std::atoi(id));
        CMainFrame* now = frame();
        if (m_script && now) m_script->Start(*now, doc, core, hub, movies, std::move(frame));
    }

    bool Holds() override { return m_script && m_script->Holds(); }

private:
    std::unique_ptr<BattleScript> m_script;
};

}  // namespace

std::unique_ptr<BattlePlayHooks> MakeBattlePlayHooks()
{
    return std::make_unique<PlayHooks>();
}

}  // namespace zrv
