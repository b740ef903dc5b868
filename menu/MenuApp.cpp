/*
 * Wraps the menu program's lifetime in one object. InitInstance runs the start-up against the
 * other program, CreateDocument builds the view, the document and the scene director on the
 * hand-over block and wires them together, and ExitInstance saves their flags and tears them down.
 * Between those, OnIdle runs whatever action the view or a caller deferred, PollLaunchedBattle
 * reports a battle program that quit before taking over, and commands go to the document before
 * the view. The document starts the battle program through LaunchBattle, which this object answers
 * as its BattleStarter.
 */
#include "menu/MenuApp.h"

#include <string>

#include "foundation/DialogService.h"
#include "platform/core/Paths.h"

namespace zrv {

namespace {

// Our own wording: the battle program went before it took over.
constexpr const char* kMsgBattleEnded = "戦闘プログラムが開始前に終了しました。";

}  // namespace

CZRKMenuApp::CZRKMenuApp(platform::SettingsStore* settings) : m_pSettings(settings) {}

CZRKMenuApp::~CZRKMenuApp()
{
    // Also runs after the wx side has already called ExitInstance: by then the pointers are empty,
    // so the second pass saves nothing and only repeats m_startup.Exit().
    ExitInstance();
}

MenuStartup::Result CZRKMenuApp::InitInstance(MenuStartup::RequestHandler handler, std::chrono::milliseconds peerWait)
{
    // Cleared before start-up so the first idle pass finds no action waiting.
    m_nDeferredAction = kActionNone;
    return m_startup.Start(std::move(handler), peerWait);
}

void CZRKMenuApp::ParseSwitches(int argc, char** argv)
{
    // The menu takes no switches: its command line is ignored.
    (void)argc;
    (void)argv;
}

void CZRKMenuApp::CreateDocument(platform::SharedBlock* block)
{
    // The view goes after the document (it is destroyed first): the document
    // points at it.
    m_pScenes.reset();
    m_pDoc.reset();
    m_pView = std::make_unique<CZRKMenuView>(m_pSettings);
    m_pDoc = std::make_unique<CZRKMenuDoc>(m_pSettings);
    m_pScenes = std::make_unique<MenuSceneDirector>(*m_pView);
    // The source reads m_pDoc on each call, so the director reaches the current document's
    // campaign, or null once the document is gone.
    m_pScenes->SetCampaignSource([this] { return m_pDoc ? m_pDoc->m_pCampaign.get() : nullptr; });
    m_pView->SetScenes(m_pScenes.get());
    m_pView->SetBlock(block);
    // The view defers an action by writing m_nDeferredAction; the next OnIdle picks it up.
    m_pView->SetDeferredActionSink([this](int action) { m_nDeferredAction = action; });
    m_pDoc->SetBlock(block);
    m_pDoc->SetView(m_pView.get());
    m_pDoc->SetStarter(this);
    // Called last, once the block is set, so the document can read a campaign the block hands
    // back.
    m_pDoc->OnNewDocument();
}

void CZRKMenuApp::InitialUpdate()
{
    if (m_pView) m_pView->OnInitialUpdate();
}

bool CZRKMenuApp::OnIdle()
{
    // A closing program starts nothing new.
    if (!m_pView || !m_pDoc || m_pDoc->Closing()) return false;
    switch (m_nDeferredAction) {
        case kActionResultScene:
            // A result scene that answers 0 queues the next campaign step and asks for one more
            // idle pass, which runs it; any other answer drops the chain.
            if (m_pView->RunResultScene() == 0) {
                m_nDeferredAction = kActionNextStep;
                return true;
            }
            m_nDeferredAction = kActionNone;
            return false;
        case kActionNextStep:
            m_nDeferredAction = kActionNone;
            m_pDoc->NextCampaignStep();
            return false;
        case kActionContinue:
            m_nDeferredAction = kActionNone;
            m_pDoc->ContinueCampaign(1, 0);
            return false;
        case kActionQuit:
            // Stays 4: asked again on every pass while the window stands.
            if (m_closeMainWindow) m_closeMainWindow();
            return false;
        default:
            return false;
    }
}

void CZRKMenuApp::PollLaunchedBattle()
{
    if (!m_pView || !m_pView->Launched()) return;
    // Quiet until the view marks a launch and the start-up reports that the launched program came
    // to nothing.
    if (!m_startup.LaunchCameToNothing()) return;
    Dialogs().MessageBox(kMsgBattleEnded, kBoxOk | kBoxIconStop);
    m_pView->BattleNotStarted();
}

void CZRKMenuApp::ExitInstance()
{
    if (m_pDoc) m_pDoc->SaveMenuFlags();
    if (m_pView) m_pView->SaveViewFlags();
    m_pScenes.reset();
    m_pDoc.reset();
    m_pView.reset();
    m_startup.Exit();
}

bool CZRKMenuApp::QueryCommand(int id, CommandState& state) const
{
    // An id found in both tables always goes to the document; the view is asked only when the
    // document does not claim it.
    if (m_pDoc && m_pDoc->QueryCommand(id, state)) return true;
    if (m_pView && m_pView->QueryCommand(id, state)) return true;
    return false;
}

bool CZRKMenuApp::RunCommand(int id)
{
    if (m_pDoc && m_pDoc->RunCommand(id)) return true;
    if (m_pView && m_pView->RunCommand(id)) return true;
    return false;
}

bool CZRKMenuApp::LaunchBattle(uint32_t command, int32_t param, const std::string& pathSjis,
                               const std::function<void(platform::SharedBlock&)>& fill,
                               const std::vector<std::string>& env, std::string* why)
{
    // The document's variables come first and the extras after; the combined list goes to the
    // start-up's launcher with the program path.
    std::vector<std::string> all = env;
    all.insert(all.end(), m_extraEnv.begin(), m_extraEnv.end());
    const bool ok = m_startup.LaunchBattle(command, param, pathSjis, fill, platform::ProgramFolderNative() + "ZRVGame",
                                           all, why);
    // The hook hears of failures as well as successes.
    if (m_launchHook) m_launchHook(command, pathSjis, ok);
    return ok;
}

}  // namespace zrv
