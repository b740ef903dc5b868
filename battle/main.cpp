// Entry point of the battle program: the wx side of CZRKGameApp. Start-up
// against the menu program, the idle pass and the exit live in the engine's
// CZRKGameApp; this file gives them a window, a menu and the UI thread.
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/time.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "battle/PlayHooks.h"
#include "battle/cpu/CpuActionExecutor.h"
#include "battle/cpu/CpuMoves.h"
#include "battle/cpu/CpuPlayer.h"
#include "battle/cpu/CpuUnitRoutines.h"
#include "battle/dialogs/wx/WxDialogService.h"
#include "battle/dialogs/wx/WxToolHub.h"
#include "battle/view/ViewPlacement.h"
#include "battle/engine/GameApp.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/TurnMachine.h"
#include "battle/view/ViewCpuOrders.h"
#include "battle/view/wx/MainFrame.h"
#include "foundation/DataLibraryLoader.h"
#include "foundation/DialogService.h"
#include "foundation/KeptPlace.h"
#include "foundation/Movie.h"
#include "foundation/RecentFiles.h"
#include "platform/core/ModuleAudio.h"
#include "platform/core/Paths.h"
#include "platform/core/PlayLog.h"
#include "platform/core/StartHeap.h"
#include "platform/core/Text.h"
#include "platform/gfx/Font8.h"
#include "platform/wx/App.h"
#include "platform/wx/AudioWake.h"
#include "platform/wx/FileSettings.h"
#include "platform/wx/MessageBoxes.h"
#include "platform/wx/ModalDialogs.h"
#include "platform/wx/MovieWindow.h"
#include "platform/wx/StartupFailure.h"
#include "platform/wx/SurfaceCanvas.h"

namespace {

// Exit code of a battle program that had no start command to take.
constexpr int kExitNoHandOverBlock = 3;

// The battle window's smallest inside: the status strip whole, under a map
// of a hex or more. The window's bars come on top of it.
const wxSize kMinimumInside(zrv::kMapCell, zrv::kStatusPaneHeight + zrv::kMapRow);

// The menu program says where the battle window goes: "max" (maximised) or
// "x,y,w,h" in ZRV_SHOW. A place the window cannot take (off every screen,
// as large as the screen, or smaller than the window's minimum size) is no
// kept place: the window opens maximised, as with none. Anything else keeps
// the frame's own size, made no larger than the screen's work area so that
// no part of the map or the status strip lies beyond it.
void PlaceAsTheMenuAsked(wxFrame& frame)
{
    frame.SetMinClientSize(kMinimumInside);
    const char* show = std::getenv("ZRV_SHOW");
    int x, y, w, h;
    if (show != nullptr && std::strcmp(show, "max") == 0) {
        frame.Maximize();
    } else if (show != nullptr && std::sscanf(show, "%d,%d,%d,%d", &x, &y, &w, &h) == 4) {
        const wxSize least = frame.GetMinSize();
        if (zrv::KeptPlaceFits({x, y, w, h}, least.x, least.y, platform::WholeScreens()))
            platform::PlaceBeforeShow(frame, wxRect(x, y, w, h));
        else
            frame.Maximize();
    } else {
        const wxRect area = wxDisplay(0u).GetClientArea();
        const wxSize size = frame.GetSize();
        if (size.x > area.width || size.y > area.height)
            platform::PlaceBeforeShow(frame, wxRect(area.x, area.y, std::min(size.x, area.width),
                                                    std::min(size.y, area.height)));
    }
}

// Settings live in "$XDG_CONFIG_HOME/Quillbarrow/" (else "~/.config/..."); the
// folder is made here because the settings file itself is not.
void EnsureSettingsFolder()
{
    std::filesystem::path base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home == '/') {
        base = std::filesystem::path(home) / ".config";
    } else {
        return;
    }
    std::error_code ignored;
    std::filesystem::create_directories(base / "Quillbarrow", ignored);
}

class GameApp : public platform::App {
public:
    // The data library and the computer player are made on a thread of
    // their own while the toolkit starts; OnInit waits for them. Once the
    // toolkit stands, the same thread reads the font configuration and has
    // the kernel supply the start-up heap (platform/core/StartHeap.h) while
    // the window is being made.
    GameApp()
    {
        m_ahead = std::thread([this] { MakeAhead(); });
    }
    bool OnInit() override
    {
        platform::StartPlayLog(zrv::kBattleProgram);
        LetAheadSupplyHeap();
        if (!platform::App::OnInit()) return false;
        // Every table and message comes from the data library, so it is loaded
        // before anything else; without it the program says so in its own
        // words and ends.
        std::string why;
        if (!zrv::LoadProgramDataLibrary(&why)) {
            platform::ReportStartupFailure(zrv::kDataLibraryLoadFailure, why);
            m_exitCode = platform::kExitNoDataLibrary;
            return true;
        }
        // In an unattended run nobody would answer a box: the dialog layer's
        // own service writes them to stderr with their default answers. A
        // test script answers the real dialogs itself.
        m_play = zrv::MakeBattlePlayHooks();
        if (zrv::DialogService* played = m_play->Dialogs(m_dialogs))
            zrv::SetDialogs(played);
        else if (!platform::App::Unattended())
            zrv::SetDialogs(&m_dialogs);
        // Movies decode in their own thread and show in a window of their own.
        m_movies = std::make_unique<platform::WxMovies>();
        zrv::SetMovies(&m_movies->Movies());

        auto handler = [this](const std::string& request) {
            // From the listener thread to the UI thread.
            CallAfter([this, request] { ApplyPeerRequest(m_frame, request); });
        };
        switch (m_core.InitInstance(platform::ProgramFolderNative(), handler)) {
            case zrv::CZRKGameApp::InitResult::Ok:
                break;
            case zrv::CZRKGameApp::InitResult::NoBlock:
                m_exitCode = kExitNoHandOverBlock;
                return true;
            default:
                m_exitCode = 0;
                return true;
        }

        // Sound through the sound module, which loads once the view opens its
        // sound devices, after the map's first paint: its libraries would
        // otherwise be brought in while the window is being made; without
        // an audio device the view takes its no-sound path.
        m_audio = platform::CreateModuleAudioBackend(false);
        platform::SetAudio(m_audio.get());
        platform::DeliverAudioOnUiThread(*m_audio);
        EnsureSettingsFolder();
        m_recent = std::make_unique<zrv::RecentFileList>(&platform::ProgramSettings());
        m_recent->Load();
        m_doc = std::make_unique<zrv::CZRKGameDoc>();
        m_doc->SetRecentFiles(m_recent.get());
        m_core.AttachDocument(*m_doc);
        // Computer-run countries play their phases step by step.
        m_cpu = m_cpuAhead.get_future().get();
        m_doc->SetCpuTurnStep(m_cpu.get());

        // The map view takes the start command once the window stands.
        m_frame = zrv::CreateBattleFrame(*m_doc, [this] { TakeStartCommand(); });
        // The computer's orders, and the engine's own, run through the map
        // view's order operations.
        m_cpuOrders = std::make_unique<zrv::ViewCpuOrders>(m_frame->View());
        m_executor = std::make_unique<zrv::CpuActionExecutor>(*m_doc, *m_cpuOrders);
        zrv::ConnectCpuOrders(*m_executor, *m_doc, m_cpu->State());
        m_doc->SetOrderExecutor(m_executor.get());
        m_dialogs.SetParent(m_frame);
        m_dialogs.SetGame(m_doc.get(), &m_frame->View());
        // The view's tool windows, owned by the main window; the production
        // and deployment windows see the view through its placement side.
        m_hub = std::make_unique<zrv::WxToolHub>(m_frame, *m_doc, &m_frame->View());
        m_placement = std::make_unique<zrv::ViewPlacement>(m_frame->View());
        m_hub->SetPlacementView(m_placement.get());
        m_frame->View().SetToolHub(m_hub.get());
        m_dialogs.SetCampaignGame(
            [this] { return m_doc && (m_doc->m_dwGameOption & zrv::kOptionCampaign) != 0; });
        m_dialogs.SetSaveCost(
            [this] { return m_doc && m_doc->m_pCurCountry ? m_doc->m_pCurCountry->nSaveCost : 0; });
        // A request may arrive after the frame has gone.
        m_frame->Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            if (e.GetEventObject() == m_frame) {
                m_frame = nullptr;
                // No order may reach the view once it has gone.
                if (m_doc) m_doc->SetOrderExecutor(nullptr);
                m_dialogs.SetParent(nullptr);
                m_dialogs.SetGame(nullptr, nullptr);
            }
            e.Skip();
        });
        PlaceAsTheMenuAsked(*m_frame);
        // The frame shows itself once the start command has built the game.
        m_play->FrameMade(*m_frame, *m_doc);

        m_core.SetStep([this] { return !(m_play && m_play->Holds()) && m_machine.RunIdlePass(); });
        SetIdleHook([this] { return IdlePass(); });
        return true;
    }

    int OnRun() override { return m_exitCode >= 0 ? m_exitCode : platform::App::OnRun(); }

    // A logout or a kill closes the battle window as its close box does.
    void OnCloseSignal() override
    {
        if (m_frame) {
            m_frame->Close();
        } else {
            // A box of the start-up, or none: the application's own close.
            platform::App::OnCloseSignal();
        }
    }

    ~GameApp() override
    {
        LetAheadSupplyHeap();
        if (m_ahead.joinable()) m_ahead.join();
        if (m_audio) platform::SetAudio(nullptr);
    }

    int OnExit() override
    {
        // Its windows go while the window system is still there.
        zrv::SetMovies(nullptr);
        m_play.reset();
        m_movies.reset();
        if (m_audio) m_audio->SetWakeHook(nullptr);
        m_machine.SetDocument(nullptr);
        m_core.ExitInstance();
        zrv::SetDialogs(nullptr);
        return platform::App::OnExit();
    }

private:
    void MakeAhead()
    {
        zrv::OpenProgramDataLibraryAhead();
        m_cpuAhead.set_value(std::make_unique<zrv::CpuPlayer>(zrv::CpuUnitRoutines()));
        // What follows would slow the toolkit's own start.
        m_heapGo.get_future().wait();
        platform::PrepareFonts();
        platform::SupplyStartHeap(kAheadHeapBytes);
    }

    void LetAheadSupplyHeap()
    {
        if (m_heapGoSet) return;
        m_heapGoSet = true;
        m_heapGo.set_value();
    }

    // About what the window's making takes of the heap before its first frame.
    static constexpr size_t kAheadHeapBytes = size_t(16) << 20;
    std::promise<std::unique_ptr<zrv::CpuPlayer>> m_cpuAhead;
    std::promise<void> m_heapGo;
    bool m_heapGoSet = false;
    std::thread m_ahead;

    void TakeStartCommand()
    {
        int command = m_doc->ReadStartupCommand();
        std::fprintf(stderr, "ZRVGame: start command %d taken; scenario \"%s\", %s\n", command,
                     platform::SjisToUtf8(zrv::FieldText(m_doc->m_GameData.Head.szName)).c_str(),
                     zrv::FieldText(m_doc->m_GameData.szMB2File).empty() ? "no map" : "map read");
        m_started = true;
        // The game stands: from now on each idle pass runs one step of the
        // turn machine.
        m_machine.SetDocument(m_doc.get(), &m_core.m_nFlowState);
        if (m_frame) m_play->GameStands(*m_frame);
    }

    bool IdlePass()
    {
        bool more = m_core.RunIdlePass();
        // A close the frame deferred is carried out between steps, also when
        // no step runs (before the start command, after the game is over).
        if (m_frame && m_frame->WantsClose()) m_frame->Close(true);
        // A test run's commands or script start once the game stands.
        if (m_started && !m_playStarted) {
            m_playStarted = true;
            m_play->GameRuns(*m_doc, m_core, *m_hub, m_movies.get(), [this] { return m_frame; });
        }
        return more;
    }

    zrv::CZRKGameApp m_core;
    std::unique_ptr<zrv::BattlePlayHooks> m_play;
    zrv::WxDialogService m_dialogs;
    // Lives as long as the application object, past every window that plays.
    std::unique_ptr<platform::AudioBackend> m_audio;
    // Outlives the document that adds to it.
    std::unique_ptr<zrv::RecentFileList> m_recent;
    // The computer player outlives the document that points to it.
    std::unique_ptr<zrv::CpuPlayer> m_cpu;
    std::unique_ptr<zrv::ViewCpuOrders> m_cpuOrders;
    std::unique_ptr<zrv::CpuActionExecutor> m_executor;
    std::unique_ptr<platform::WxMovies> m_movies;
    std::unique_ptr<zrv::CZRKGameDoc> m_doc;
    // The view as the production and deployment windows see it; outlives
    // the hub whose windows use it.
    std::unique_ptr<zrv::ViewPlacement> m_placement;
    // Outlives the main window whose tool windows it makes; goes before the
    // document its windows read.
    std::unique_ptr<zrv::WxToolHub> m_hub;
    zrv::TurnMachine m_machine;
    zrv::CMainFrame* m_frame = nullptr;
    int m_exitCode = -1;
    bool m_started = false;
    bool m_playStarted = false;
};

}  // namespace

wxIMPLEMENT_APP(GameApp);
