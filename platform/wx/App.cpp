/*
 * Hooks the application object into the toolkit. OnInit moves logging to stderr for unattended
 * runs, binds the idle handler, starts tracking modal dialogs and routes close signals to
 * OnCloseSignal. OnIdle calls the hook under a re-entrancy guard and records its state in two
 * file-level flags, which the static IdleWorkPending reads. Under the test switch, the first idle
 * event ends the run, once only.
 */
#include "platform/wx/App.h"

#include "platform/core/StartHeap.h"
#include "platform/wx/CloseSignals.h"
#include "platform/wx/FileSettings.h"
#include "platform/wx/ModalDialogs.h"
#include "platform/wx/ToolkitChecks.h"

#include <cstdlib>
#include <cstring>

#include <wx/log.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace platform {

namespace {

// The idle hook of the one application object, as IdleWorkPending tells it.
bool g_idleRunning = false;
// Holds the hook's answer from its last finished pass until the next pass replaces it.
bool g_idleWantsMore = false;

}  // namespace

bool App::ExitAfterFirstIdle()
{
    const char* v = std::getenv("VELMORATH_EXIT_AFTER_IDLE");
    // Only the exact value "1" turns the switch on, and the variable is read again on every call.
    return v != nullptr && std::strcmp(v, "1") == 0;
}

void App::ApplyPeerRequest(wxTopLevelWindow* frame, const std::string& request)
{
    if (!frame) return;
    if (request == "close") {
        frame->Close(true);
    } else if (request == "raise") {
        if (frame->IsIconized()) frame->Iconize(false);
        frame->Raise();
    }
}

bool App::Unattended()
{
    const char* log = std::getenv("VELMORATH_LOG_STDERR");
    return ExitAfterFirstIdle() || (log != nullptr && std::strcmp(log, "1") == 0);
}

App::App()
{
    PrepareStartHeap();
    InstallToolkitChecks();
}

bool App::OnInit()
{
    // An unattended run must never block on a hidden log box.
    if (Unattended()) {
        // SetActiveTarget hands back the previous target, which is deleted here; wxLog owns the
        // new stderr target from now on.
        delete wxLog::SetActiveTarget(new wxLogStderr);
    }
    Bind(wxEVT_IDLE, &App::OnIdle, this);
    ModalDialogs::Track();
    RouteCloseSignals([this] { OnCloseSignal(); });
    return true;
}

int App::OnExit()
{
    FlushProgramSettings();
    return wxApp::OnExit();
}

void App::OnCloseSignal()
{
    if (ModalDialogs::AnyOpen()) {
        // The retry is registered before EndAll, so it is in place when the dialogs end; it runs
        // OnCloseSignal again, which repeats this step if a dialog is still open.
        ModalDialogs::WhenNoneOpen([this] { OnCloseSignal(); });
        ModalDialogs::EndAll();
        return;
    }
    if (wxWindow* top = GetTopWindow()) {
        top->Close();
    } else {
        ExitMainLoop();
    }
}

bool App::IdleWorkPending()
{
    return g_idleRunning || g_idleWantsMore;
}

void App::OnIdle(wxIdleEvent& event)
{
    // Skip lets other idle handlers see the event too.
    event.Skip();
    // wx also sends idle events from nested loops and modal dialogs; the hook
    // must never run inside itself.
    if (m_inIdle) return;
    m_inIdle = true;
    g_idleRunning = true;
    // With no hook set, the pass reports that no more work is wanted.
    bool more = m_idleHook ? m_idleHook() : false;
    g_idleRunning = false;
    g_idleWantsMore = more;
    m_inIdle = false;
    if (more) event.RequestMore();

    // m_exitRequested keeps the close to one, though every later idle event still tests the
    // switch.
    if (ExitAfterFirstIdle() && !m_exitRequested) {
        m_exitRequested = true;
        if (wxWindow* top = GetTopWindow()) {
            // Close(true) forces the close, so the frame cannot veto it and keep a test run alive.
            top->Close(true);
        } else {
            ExitMainLoop();
        }
    }
}

}  // namespace platform
