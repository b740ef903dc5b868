#pragma once
// What a test run adds to the menu program, at the few points of its start,
// its idle pass, the pointer's moves and its end where the entry point calls
// it: the play log's lines of the program itself, the test player with its
// named operations, and the scenes no command of the program starts. The
// program's play folder makes the hooks; a run that asks for none of it gets
// hooks that write nothing and do nothing.

#include <memory>

namespace zrv {
class CZRKMenuApp;
}

namespace zrv::menu {

class CMainFrame;
class WxMenuChildDialogs;

class MenuPlayHooks {
public:
    virtual ~MenuPlayHooks() = default;
    // Whether a test player answers the boxes and dialogs of an unattended
    // run.
    virtual bool AnswersDialogs() const = 0;
    // The program has started against the battle program, before its
    // document is made.
    virtual void Prepare(CZRKMenuApp& app) = 0;
    // The main window and its child dialogs stand, not shown yet; the view
    // has its window.
    virtual void FrameMade(CMainFrame& frame, CZRKMenuApp& app, WxMenuChildDialogs& childDialogs) = 0;
    // The window is shown; the view's first update comes next.
    virtual void BeforeFirstUpdate() = 0;
    // The program runs: the title is on its way.
    virtual void Start() = 0;
    // The program's idle pass has run.
    virtual void IdlePassed() = 0;
    // The pointer moved over the view, which has taken the move.
    virtual void PointerMoved() = 0;
    // A close signal came; the frame closes next.
    virtual void CloseSignalled() = 0;
    // A close came while a scene ran, and waits for the scene's end.
    virtual void CloseRefusedDuringScene() = 0;
    // The main window goes (or the program ends).
    virtual void Stop() = 0;
};

// The hooks of this run, from its environment.
std::unique_ptr<MenuPlayHooks> MakeMenuPlayHooks();

}  // namespace zrv::menu
