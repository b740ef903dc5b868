#include "battle/play/BattleScript.h"

#include <wx/app.h>
#include <wx/time.h>

#include <cstdlib>
#include <cstring>

#include "battle/dialogs/wx/WxToolHub.h"
#include "battle/engine/GameApp.h"
#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/TurnMachine.h"
#include "battle/play/BattlePlayer.h"
#include "battle/play/ChoicePlayerOps.h"
#include "battle/play/CommandPlayerOps.h"
#include "battle/play/PlacementPlayerOps.h"
#include "battle/play/SituationPlayerOps.h"
#include "battle/play/SpecPlayerOps.h"
#include "battle/play/TablePlayerOps.h"
#include "battle/view/wx/MainFrame.h"
#include "foundation/DialogService.h"
#include "foundation/Movie.h"
#include "platform/core/PlayLog.h"
#include "platform/wx/ModalDialogs.h"
#include "platform/wx/MovieWindow.h"
#include "platform/wx/play/ScriptPlayer.h"

namespace zrv {

using Step = platform::ScriptPlayer::Step;
using Words = platform::ScriptPlayer::Words;

std::unique_ptr<BattleScript> BattleScript::Requested()
{
    const char* script = std::getenv("VELMORATH_PLAY_SCRIPT");
    if (script == nullptr || *script == '\0') return nullptr;
    return std::unique_ptr<BattleScript>(new BattleScript(script));
}

BattleScript::BattleScript(std::string path) : m_path(std::move(path)) {}

BattleScript::~BattleScript() = default;

DialogService& BattleScript::Dialogs(DialogService& shown)
{
    const char* d = std::getenv("VELMORATH_PLAY_DIALOGS");
    if (d == nullptr || std::strcmp(d, "scripted") != 0) return shown;
    if (!m_scripted) m_scripted = std::make_unique<ScriptedDialogService>();
    return *m_scripted;
}

void BattleScript::Start(CMainFrame& frame, CZRKGameDoc& doc, CZRKGameApp& core, WxToolHub& hub,
                         platform::WxMovies* movies, std::function<CMainFrame*()> currentFrame)
{
    m_doc = &doc;
    m_core = &core;
    m_frame = std::move(currentFrame);
    std::string why;
    m_player = std::make_unique<platform::ScriptPlayer>();
    if (!m_player->Load(m_path, &why)) {
        platform::PlayLog("FAILED " + why);
        SetDialogs(nullptr);
        frame.Close(true);
        return;
    }
    RegisterBattleOperations(*m_player, frame, doc, [this] { return Holds(); });
    RegisterCommandOperations(*m_player, frame, doc);
    RegisterChoiceOperations(*m_player, frame, doc);
    RegisterTurnOperations();
    RegisterSpecOperations(*m_player, frame, doc);
    RegisterTableOperations(*m_player, frame, doc);
    CZRKGameDoc* d = &doc;
    CMainFrame* f = &frame;
    RegisterSituationOperations(*m_player, hub.Situation(), [d, f](int event) {
        COUNTRYSTRUCT* c = d->m_pCurCountry;
        f->View().PlayHistoryEvent(event, c != nullptr ? c : &d->m_GameData.Country[0]);
    });
    RegisterPlacementOperations(*m_player, frame, doc);
    // The log names each movie the program asks for.
    if (movies != nullptr) {
        m_loggedMovies = LogMovieRequests(movies->Movies());
        SetMovies(m_loggedMovies.get());
    }
    // Steps act on the main window: once it has gone (the program ends of
    // its own, or a step chose what ends it), the script stops where it is,
    // and a script not yet at its end failed there.
    frame.Bind(wxEVT_DESTROY, [this, f](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == f && m_player) m_player->Abandon("the main window closed before the script's end");
        e.Skip();
    });
    m_player->Start([this](bool) { Finish(); });
}

void BattleScript::Finish()
{
    // Nobody answers the close's questions: they take their defaults.
    SetDialogs(nullptr);
    // A dialog the game still shows (a report of the phase, a file chooser)
    // is ended: the main window may go only once the dialog's loop has
    // returned, so the close is then left to the next safe pass.
    const bool modal = platform::ModalDialogs::AnyOpen();
    platform::ModalDialogs::EndAll();
    // The first close asks the view to stop at its next safe pass; the script
    // is over, so the second one closes at once.
    if (CMainFrame* f = m_frame()) f->Close(true);
    if (CMainFrame* f = m_frame(); f != nullptr && !modal) f->Close(true);
}

void BattleScript::RegisterTurnOperations()
{
    auto waited = [this](const Words& w, size_t at) {
        const long limit = w.size() > at ? std::atol(w[at].c_str()) : 60000;
        const long now = wxGetLocalTimeMillis().ToLong();
        if (m_waitStarted == 0) m_waitStarted = now;
        if (now - m_waitStarted <= limit) return false;
        m_waitStarted = 0;
        return true;
    };
    // Each hold is armed as soon as the step before its wait is done, and
    // again by the wait itself: the game may run a whole phase while that
    // step settles.
    m_player->Arm("turns", [this](const Words& w) {
        if (!w.empty()) m_holdAtTurn = std::atoi(w[0].c_str());
    });
    // cpuphase [after <step>] [ms]: past that step of the phase (1: as soon
    // as it has begun its steps).
    auto cpuStep = [](const Words& w) { return w.size() >= 2 && w[0] == "after" ? std::atoi(w[1].c_str()) : 1; };
    m_player->Arm("cpuphase", [this, cpuStep](const Words& w) {
        m_holdInCpuPhase = true;
        m_holdPastCpuStep = cpuStep(w);
    });
    m_player->Arm("phaseend", [this](const Words&) { m_holdAfterPhase = true; });
    m_player->Register("turns", [this, waited](const Words& w, std::string& error) {
        if (w.empty()) return error = "no turn", Step::Failed;
        m_holdAtTurn = std::atoi(w[0].c_str());
        wxWakeUpIdle();
        if (HeldAtTurn()) {
            m_waitStarted = 0;
            platform::PlayLog("held at turn " + std::to_string(m_doc->m_GameData.nTurn));
            return Step::Done;
        }
        return waited(w, 1) ? (error = "timed out", Step::Failed) : Step::Again;
    });
    m_player->Register("cpuphase", [this, waited, cpuStep](const Words& w, std::string& error) {
        if (!m_hold) {
            m_holdInCpuPhase = true;
            m_holdPastCpuStep = cpuStep(w);
        }
        wxWakeUpIdle();
        if (HeldInCpuPhase()) {
            m_waitStarted = 0;
            const COUNTRYSTRUCT* cur = m_doc->m_pCurCountry;
            platform::PlayLog("held in the computer phase of country " + std::to_string(cur ? cur->nIndex : -1) +
                              " at step " + std::to_string(m_doc->m_nCpuStep));
            return Step::Done;
        }
        return waited(w, w.size() >= 2 && w[0] == "after" ? 2 : 0) ? (error = "timed out", Step::Failed)
                                                                     : Step::Again;
    });
    m_player->Register("phaseend", [this, waited](const Words& w, std::string& error) {
        m_holdAfterPhase = true;
        wxWakeUpIdle();
        if (HeldAfterPhase()) {
            m_waitStarted = 0;
            platform::PlayLog("held after the computer phase, turn " + std::to_string(m_doc->m_GameData.nTurn));
            return Step::Done;
        }
        return waited(w, 0) ? (error = "timed out", Step::Failed) : Step::Again;
    });
    m_player->Register("showhex", [this](const Words& w, std::string& error) {
        CMainFrame* f = m_frame();
        if (w.size() < 2 || f == nullptr) return error = "no hex", Step::Failed;
        f->View().EnsureHexVisible(MakeHex(std::atoi(w[0].c_str()), std::atoi(w[1].c_str())));
        return Step::Done;
    });
    m_player->Register("resume", [this](const Words&, std::string&) {
        m_hold = false;
        m_holdInCpuPhase = false;
        m_holdAtTurn = -1;
        m_holdAfterPhase = false;
        m_phaseSeen = false;
        wxWakeUpIdle();
        return Step::Done;
    });
}

bool BattleScript::HeldAtTurn() const
{
    return m_holdAtTurn >= 0 && m_core->m_nFlowState == PHASE_NEWTURN && m_doc->m_GameData.nTurn >= m_holdAtTurn;
}

// Once a computer phase has begun its steps, it stays held there.
bool BattleScript::HeldInCpuPhase()
{
    if (m_holdInCpuPhase && m_core->m_nFlowState == PHASE_CPU && m_doc->m_nCpuStep > m_holdPastCpuStep) {
        m_hold = true;
        m_holdInCpuPhase = false;
    }
    return m_hold;
}

// Once a computer phase has been seen, the first state after it.
bool BattleScript::HeldAfterPhase()
{
    if (!m_holdAfterPhase) return false;
    if (m_core->m_nFlowState == PHASE_CPU) m_phaseSeen = true;
    return m_phaseSeen && m_core->m_nFlowState != PHASE_CPU;
}

bool BattleScript::Holds()
{
    if (m_player == nullptr) return false;
    return HeldInCpuPhase() || HeldAtTurn() || HeldAfterPhase();
}

}  // namespace zrv
