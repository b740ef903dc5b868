#pragma once
// What a test run adds to the battle program, at the few points of its start
// and of its idle pass where the entry point calls it: a scripted player,
// the order test, and the pictures, reports and commands the ui tests ask
// for in the environment. The program's play folder makes the hooks; a run
// that asks for none of it gets hooks that do nothing.

#include <functional>
#include <memory>

namespace platform {
class WxMovies;
}

namespace zrv {

class CMainFrame;
class CZRKGameApp;
class CZRKGameDoc;
class DialogService;
class WxDialogService;
class WxToolHub;

class BattlePlayHooks {
public:
    virtual ~BattlePlayHooks() = default;
    // The dialog service a test run answers with (shown, the real windows,
    // or one of its own), or null when it answers none.
    virtual DialogService* Dialogs(WxDialogService& shown) = 0;
    // The main window of doc has been made; it is not shown yet.
    virtual void FrameMade(CMainFrame& frame, CZRKGameDoc& doc) = 0;
    // The start command has been taken: the game stands in frame.
    virtual void GameStands(CMainFrame& frame) = 0;
    // The first idle pass after that. frame() is the main window while it
    // lasts (null after).
    virtual void GameRuns(CZRKGameDoc& doc, CZRKGameApp& core, WxToolHub& hub, platform::WxMovies* movies,
                          std::function<CMainFrame*()> frame) = 0;
    // Whether the turn machine is to wait now.
    virtual bool Holds() = 0;
};

// The hooks of this run, from its environment.
std::unique_ptr<BattlePlayHooks> MakeBattlePlayHooks();

}  // namespace zrv
