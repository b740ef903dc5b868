// Entry point of the title and menu program: the wx side of CZRKMenuApp. The
// start-up against the battle program, the document, the view and the idle
// actions live in the plain objects; this file gives them the window, the
// sound device and the UI thread.
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "battle/engine/HandOverDoc.h"
#include "foundation/DataLibraryLoader.h"
#include "foundation/DialogService.h"
#include "foundation/GfxSettings.h"
#include "foundation/Movie.h"
#include "menu/MenuApp.h"
#include "menu/MenuPlayHooks.h"
#include "menu/wx/CarriedDialogsWx.h"
#include "menu/wx/MenuChildDialogsWx.h"
#include "menu/wx/MenuDialogsWx.h"
#include "menu/wx/MenuFrame.h"
#include "menu/wx/MovieWindows.h"
#include "platform/core/ModuleAudio.h"
#include "platform/core/Pace.h"
#include "platform/core/Paths.h"
#include "platform/core/PlayLog.h"
#include "platform/core/SharedBlock.h"
#include "platform/wx/App.h"
#include "platform/wx/AudioWake.h"
#include "platform/wx/FileSettings.h"
#include "platform/wx/ModalDialogs.h"
#include "platform/wx/MovieWindow.h"
#include "platform/wx/StartupFailure.h"
#include "platform/wx/SurfaceCanvas.h"

namespace {

class MenuApp : public platform::App {
public:
    bool OnInit() override
    {
        platform::StartPlayLog(zrv::kMenuProgram);
        if (!platform::App::OnInit()) return false;
        zrv::SetProgramVariant(zrv::ProgramVariant::Menu);
        // Every table and message comes from the data library, so it is loaded
        // before anything else; without it the program says so in its own
        // words and ends.
        std::string why;
        if (!zrv::LoadProgramDataLibrary(&why)) {
            platform::ReportStartupFailure(zrv::kDataLibraryLoadFailure, why);
            m_exitCode = platform::kExitNoDataLibrary;
            return true;
        }
        // The test player answers the boxes and dialogs of an unattended run.
        m_play = zrv::menu::MakeMenuPlayHooks();
        const bool answered = !platform::App::Unattended() || m_play->AnswersDialogs();
        m_dialogs.SetAnswered(answered);
        if (answered) zrv::SetDialogs(&m_dialogs);
        m_audio = platform::CreateModuleAudioBackend();
        platform::SetAudio(m_audio.get());
        platform::DeliverAudioOnUiThread(*m_audio);

        m_core = std::make_unique<zrv::CZRKMenuApp>(&platform::ProgramSettings());
        // From the listener thread to the UI thread. The start-up notes a
        // close itself, before the asker is answered, for the watch below.
        auto handler = [this](const std::string& request) {
            CallAfter([this, request] { ApplyPeerRequest(m_frame, request); });
        };
        switch (m_core->InitInstance(handler, std::chrono::milliseconds(5000))) {
            case zrv::MenuStartup::Result::Ok:
                break;
            case zrv::MenuStartup::Result::RaisedOther:
                m_exitCode = 0;
                return true;
            default:
                m_exitCode = 1;
                return true;
        }
        zrv::CZRKMenuApp::ParseSwitches(argc, argv);
        const uint32_t code = m_core->Startup().Command();
        std::fprintf(stderr, "ZRVMenu: hand-over code %u\n", code);
        m_play->Prepare(*m_core);

        // Movies decode in their own thread and show in a window of their own.
        m_movies = std::make_unique<platform::WxMovies>();
        zrv::SetMovies(&m_movies->Movies());

        m_core->CreateDocument(&m_core->Startup().Block());
        zrv::CZRKMenuView& view = *m_core->View();
        m_core->Doc()->SetMenuDialogs(&m_dialogs);
        m_core->Doc()->SetScreenSize([] {
            const wxRect r = wxDisplay(0u).GetGeometry();
            return zrv::SizeI{r.width, r.height};
        });

        m_frame = new zrv::menu::CMainFrame(*m_core);
        m_dialogs.SetParent(m_frame);
        m_childDialogs = std::make_unique<zrv::menu::WxMenuChildDialogs>(*m_core);
        m_childDialogs->SetFrame(m_frame, &m_frame->Canvas());
        view.SetChildDialogs(m_childDialogs.get());
        m_dialogs.SetClosingQuery([this] { return m_core && m_core->Doc() && m_core->Doc()->Closing(); });
        m_core->SetCloseMainWindow([this] { return m_frame != nullptr && m_frame->Close(); });
        m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == m_frame) {
                m_play->Stop();
                m_frame = nullptr;
                m_dialogs.SetParent(nullptr);
                if (m_childDialogs) m_childDialogs->SetFrame(nullptr, nullptr);
            }
            e.Skip();
        });
        WireView(view);
        WireScenes();
        WireMovies(view);
        m_play->FrameMade(*m_frame, *m_core, *m_childDialogs);
        m_frame->Show();

        m_play->BeforeFirstUpdate();
        view.OnInitialUpdate();
        m_play->Start();

        // A battle program that ends before it closes this program did not start.
        m_watch.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { m_core->PollLaunchedBattle(); });
        m_watch.Start(500);
        SetIdleHook([this] {
            const bool more = m_core->OnIdle();
            m_play->IdlePassed();
            return more;
        });
        return true;
    }

    int OnRun() override { return m_exitCode >= 0 ? m_exitCode : platform::App::OnRun(); }

    int OnExit() override
    {
        m_watch.Stop();
        m_sceneTimers.clear();
        if (m_play) m_play->Stop();
        if (m_core) m_core->ExitInstance();
        m_core.reset();
        m_childDialogs.reset();
        // Its windows go while the window system is still there.
        zrv::SetMovies(nullptr);
        m_movies.reset();
        zrv::SetCursorObserver(nullptr);
        zrv::SetDialogs(nullptr);
        if (m_audio) {
            m_audio->SetWakeHook(nullptr);
            platform::SetAudio(nullptr);
        }
        m_play.reset();
        return platform::App::OnExit();
    }

protected:
    // SIGTERM or SIGINT: the frame closes as its close box would, whatever
    // window (a box, a dialog, a movie) is on top.
    void OnCloseSignal() override
    {
        if (m_play) m_play->CloseSignalled();
        if (m_frame != nullptr)
            m_frame->Close();
        else
            platform::App::OnCloseSignal();
    }

private:
    // The scenes' timers (one wxTimer per id), the menus they grey and the
    // nested event loop a script runs in.
    void WireScenes()
    {
        zrv::MenuSceneDirector::WindowLink link;
        link.startTimer = [this](int id, int ms) {
            std::unique_ptr<wxTimer>& t = m_sceneTimers[id];
            if (!t) {
                t = std::make_unique<wxTimer>();
                t->Bind(wxEVT_TIMER, [this, id](wxTimerEvent&) {
                    if (m_core && m_core->View()) m_core->View()->OnTimer(id);
                });
            }
            return t->Start(platform::PacedMs(ms));
        };
        link.killTimer = [this](int id) {
            auto it = m_sceneTimers.find(id);
            if (it != m_sceneTimers.end() && it->second) it->second->Stop();
        };
        link.lockMenus = [this](bool locked) {
            if (m_frame == nullptr) return;
            m_frame->SetMenuLock(locked);
            if (wxMenuBar* bar = m_frame->GetMenuBar()) {
                for (size_t i = 0; i < bar->GetMenuCount() && i < 5; ++i) bar->EnableTop(i, !locked);
            }
        };
        link.runLoop = [this](const std::function<bool()>& done) {
            m_sceneClose = false;
            wxEventLoop loop;
            wxEventLoopActivator active(&loop);
            while (m_frame != nullptr && !m_sceneClose && !done()) {
                // Blocks until an event or the time is up; never spins.
                loop.DispatchTimeout(100);
                if (wxTheApp) wxTheApp->ProcessPendingEvents();
            }
            return m_sceneClose || m_frame == nullptr;
        };
        m_core->Scenes()->SetWindow(std::move(link));
        m_frame->SetLockedCloseHook([this] {
            m_sceneClose = true;
            if (m_play) m_play->CloseRefusedDuringScene();
        });
    }

    // The title dialog's window, the loop its routines run, the pointer.
    void WireMovies(zrv::CZRKMenuView& view)
    {
        view.SetMovieSeams(std::make_unique<zrv::WxTitleWindow>(), &m_moviePump,
                           [](bool shown) { zrv::ShowProgramCursor(shown); });
    }

    void WireView(zrv::CZRKMenuView& view)
    {
        platform::SurfaceCanvas& canvas = m_frame->Canvas();
        view.SetBlitSink(&canvas);
        view.SetFullScreenSource([] {
            const wxRect r = wxDisplay(0u).GetGeometry();
            return zrv::SizeI{r.width, r.height};
        });
        const wxSize client = canvas.ShownSize();
        view.SetClientSize(client.x, client.y);
        canvas.SetRepaintHandler([&view] { view.BlitOSB(nullptr); });
        canvas.SetSizeHandler([&view](int cx, int cy) {
            view.SetClientSize(cx, cy);
            view.BlitOSB(nullptr);
        });
        canvas.SetScrollHandler([&view, &canvas](int x, int y) {
            // While a scene runs the view does not scroll.
            if (view.ScrollLock() == 0) {
                const zrv::PointI p = view.GetScrollPosition();
                canvas.SetScrollPos(wxHORIZONTAL, p.x);
                canvas.SetScrollPos(wxVERTICAL, p.y);
                return;
            }
            view.SetScrollPosition(x, y);
            view.BlitOSB(nullptr);
        });
        view.SetScrollRangeHook([&view, &canvas] {
            const zrv::SizeI total = view.GetVirtualSize(), page = view.GetPageSize(), line = view.GetLineSize();
            canvas.SetScrollGeometry(total.cx, total.cy, page.cx, page.cy, line.cx, line.cy);
        });
        view.SetCommandPoster([this](int id) {
            CallAfter([this, id] {
                if (m_core) m_core->RunCommand(id);
            });
        });
        canvas.Bind(wxEVT_MOTION, [this, &view](wxMouseEvent& e) {
            view.OnMouseMove(e.GetX(), e.GetY());
            m_play->PointerMoved();
            e.Skip();
        });
        canvas.Bind(wxEVT_LEFT_DOWN, [&view](wxMouseEvent& e) {
            view.OnLButtonDown(e.GetX(), e.GetY());
            e.Skip();
        });
        canvas.Bind(wxEVT_MIDDLE_DOWN, [&view](wxMouseEvent& e) {
            view.OnMButtonDown();
            e.Skip();
        });
    }

    std::unique_ptr<zrv::menu::MenuPlayHooks> m_play;
    std::unique_ptr<zrv::CZRKMenuApp> m_core;
    zrv::menu::WxMenuDialogs m_dialogs;
    std::unique_ptr<zrv::menu::WxMenuChildDialogs> m_childDialogs;
    std::unique_ptr<platform::AudioBackend> m_audio;
    zrv::menu::CMainFrame* m_frame = nullptr;
    std::unique_ptr<platform::WxMovies> m_movies;
    zrv::WxEventPump m_moviePump;
    wxTimer m_watch;
    std::map<int, std::unique_ptr<wxTimer>> m_sceneTimers;
    bool m_sceneClose = false;
    int m_exitCode = -1;
};

}  // namespace

wxIMPLEMENT_APP(MenuApp);
