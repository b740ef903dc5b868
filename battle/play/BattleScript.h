#pragma once
// The battle program's test script: VELMORATH_PLAY_SCRIPT names a file of
// operations (ScriptPlayer.h and the operation headers beside this one)
// played against the running program once the game stands; its end closes
// the program. VELMORATH_PLAY_DIALOGS=scripted has a recording service answer
// every box and dialog instead of the real windows.
//
// Besides the operations of the other headers, the script may hold the turn
// machine between two of its steps:
//   turns <n> [ms]    runs to the start of turn n + 1 and holds there
//   cpuphase [after <step>] [ms]
//                     holds once a computer phase has begun its steps (is
//                     past that step of its sequence)
//   phaseend [ms]     holds at the first step after a computer phase
//   showhex <r> <c>   scrolls the map so that the hex is in sight
//   resume            lets the machine go on

#include <functional>
#include <memory>
#include <string>

#include "foundation/Movie.h"

namespace platform {
class ScriptPlayer;
class WxMovies;
}  // namespace platform

namespace zrv {

class CMainFrame;
class CZRKGameApp;
class CZRKGameDoc;
class DialogService;
class ScriptedDialogService;
class WxToolHub;

class BattleScript {
public:
    // The script the environment asks for, or null when none is.
    static std::unique_ptr<BattleScript> Requested();
    ~BattleScript();

    // The dialog service the script's run uses: the recording one when the
    // environment asks for it, else shown (the real windows).
    DialogService& Dialogs(DialogService& shown);

    // Starts playing once the game stands. frame() is the main window while
    // it lasts (null after); the end of the script closes it.
    void Start(CMainFrame& frame, CZRKGameDoc& doc, CZRKGameApp& core, WxToolHub& hub, platform::WxMovies* movies,
               std::function<CMainFrame*()> currentFrame);
    bool Started() const { return m_player != nullptr; }

    // Whether the script holds the turn machine now.
    bool Holds();

private:
    explicit BattleScript(std::string path);
    void RegisterTurnOperations();
    bool HeldAtTurn() const;
    bool HeldInCpuPhase();
    bool HeldAfterPhase();
    void Finish();

    std::string m_path;
    std::unique_ptr<platform::ScriptPlayer> m_player;
    std::unique_ptr<ScriptedDialogService> m_scripted;
    // Between the program and the real movies while the script plays.
    std::unique_ptr<MovieBackend> m_loggedMovies;
    std::function<CMainFrame*()> m_frame;
    CZRKGameDoc* m_doc = nullptr;
    CZRKGameApp* m_core = nullptr;
    bool m_hold = false;
    bool m_holdInCpuPhase = false;
    int m_holdPastCpuStep = 1;
    int m_holdAtTurn = -1;
    bool m_holdAfterPhase = false;
    bool m_phaseSeen = false;
    long m_waitStarted = 0;
};

}  // namespace zrv
