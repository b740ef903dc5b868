#pragma once
// The test player: plays a script of operations against the running program
// with real input (pointer and keys through the window system), so that a ui
// test sees what a player sees. One operation a line, words separated by
// blanks, "#" starts a comment; a word may be quoted ("..."). The player
// steps from a short timer, which also fires inside the nested loop of a
// modal dialog, so a script goes on while a dialog it opened waits for input.
//
// Each operation waits for what it needs (a window, a state of the program);
// between two operations the player waits until the program has handled what
// the last one did: every event of the input the step sent has come to the
// program and been handled (platform/wx/play/KeyInput.h, PutInputMark), each
// click it sent into a window of the program among them, however long a
// window manager holds it (platform/wx/play/ClickArrival.h; one that has not
// come within kDefaultWaitMs fails the step, saying so), a call
// posted after the step has been handled and the player's timer has come
// round twice since, with no animation running (platform/core/Busy.h). No
// step waits for a time.
// Two clicks on one place are kept apart by the double-click time, as a
// player's two single clicks are.
// On a Wayland compositor the keys go through the compositor (KeyInput.h),
// and a step that moves the pointer or clicks fails, saying why: no program
// may do that there.
//
// Built-in operations (the program registers its own beside them):
//   wait <caption> [ms]      a shown window with this caption (UTF-8); it
//                            becomes the target of the operations below
//   gone <caption> [ms]      no shown window with this caption any more
//   box [ms]                 a message box stands (the newest modal dialog);
//                            its text goes to the log, the keys to it
//   arm <operation> [words]  arms that operation's wait now (see Arm)
//   waitpicture [ms] [file.png]
//                            a movie's window has painted two pictures since
//                            the step before this one was done (it stands
//                            with its picture); with a file, a picture of
//                            the whole screen is taken the moment the second
//                            one is on it, while the movie still plays
//   waitidle [ms]            the idle work of the program is done (the game's
//                            own steps between two orders)
//   button <label>           clicks the target's button with this label
//   click <x> <y>            left click at a client point of the target
//   dclick <x> <y>           double click there
//   key <name>               Enter, Esc, Tab, Space, Up, Down, Left, Right,
//                            Home, End, PageUp, PageDown, or one character
//                            (a capital is typed with Shift); "Ctrl+" before
//                            one of them holds Ctrl ("Ctrl+S": Ctrl and s).
//                            The key goes to the window that has the
//                            keyboard, whichever it is
//   dump                     logs the target: caption, client size, then
//                            each control with its kind, rectangle, text,
//                            enabled state, font, whether that font's own
//                            face holds every character of the text
//                            ("glyphs ok") and list rows
//   shot <file.png>          a picture of the target's client area
//   log <text...>            a line in the log
//   windowsystem             the kind of display the toolkit took, in the
//                            log: "window system x11" or "... wayland"
//   failcheck <text...>      a check of the toolkit fails here, saying text
//                            (what a failed check does to the run:
//                            platform/wx/ToolkitChecks.h)
//   sleep <ms>               waits that long (for a test of the timing
//                            itself; nothing else should need it)
// The log is the program's play log (platform/core/PlayLog.h); a failed
// operation logs "FAILED ..." and ends the script, and so does a program that
// ends before its script has: the step it was at, or whose effects it was
// handling, is the failed one.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/timer.h>

class wxWindow;
class wxTopLevelWindow;

namespace platform {

class FullRowListCtrl;

// The rows of a full-row list as the log shows them: UTF-8, the columns
// joined by " | ", the selected row marked "*".
std::vector<std::string> ListRowsForLog(const FullRowListCtrl& list);

class ScriptPlayer : public wxEvtHandler {
public:
    enum class Step { Done, Again, Failed };
    using Words = std::vector<std::string>;
    // An operation: its words after the name. Again: called once more at
    // the next tick (waiting for something); Failed: error says why.
    using Operation = std::function<Step(const Words& words, std::string& error)>;

    ScriptPlayer();
    ~ScriptPlayer() override;

    // Reads the script file; false (with why) when it cannot be read.
    bool Load(const std::string& path, std::string* why = nullptr);
    // Plays lines given directly (tests).
    void SetLines(std::vector<std::string> lines) { m_lines = std::move(lines); }
    void Register(const std::string& name, Operation op) { m_ops[name] = std::move(op); }
    // An operation that waits for a moment of the program's own course (a
    // turn, a phase) can be armed: arm runs with the operation's words as soon
    // as the step before it is done, so that the moment is caught however
    // fast the program moves on while that step settles.
    using Arming = std::function<void(const Words& words)>;
    void Arm(const std::string& name, Arming arm) { m_arms[name] = std::move(arm); }
    // The limit of a wait that gives none of its own (ms).
    static constexpr long kDefaultWaitMs = 30000;
    // How long the clicks a step sent may take to come (ms; tests).
    void SetClickWaitMs(long ms) { m_clickWaitMs = ms; }
    // Starts playing; finished runs once at the end (also after a failure).
    void Start(std::function<void(bool ok)> finished);
    bool Running() const { return m_timer.IsRunning(); }
    // The program is going before the script's end (its window has closed):
    // the play stops, and the log names the step it was at as failed, for
    // why. Nothing after the script's last step is a failure. finished does
    // not run: the program is on its way out already.
    void Abandon(const std::string& why);

    // The window the operations act on (the last one waited for).
    wxTopLevelWindow* Target() const;
    void SetTarget(wxTopLevelWindow* w);

    // Splits a line into words (quotes kept together, comments dropped).
    static Words SplitWords(const std::string& line);
    // The shown top-level window with this caption (UTF-8), or null.
    static wxTopLevelWindow* FindShownWindow(const std::string& caption);
    // Logs a window as "dump" does.
    static void DumpWindow(wxTopLevelWindow& w);
    // Saves the client area of w as a PNG; false when it could not.
    static bool SaveWindowPicture(wxWindow& w, const std::string& path);
    // Real input at a screen point (button: wxMOUSE_BTN_LEFT or _RIGHT), or
    // the keys. A click where the last one was waits out the double-click
    // time first, unless it is the double click.
    static void ClickAt(int screenX, int screenY, bool doubleClick, int button = 1);
    // A click where the pointer stands, with no motion before it (a pointer
    // that came to rest before the window could take it as a move).
    static void ClickWherePointerIs(int button = 1);
    static bool PressKey(const std::string& name);

private:
    void OnTick(wxTimerEvent& e);
    // The marker of the last step has been handled after the events of its
    // input, and nothing runs by itself.
    bool Quiet() const;
    // Posts the marker call of the step just done.
    void PostMarker();
    Step RunBuiltIn(const std::string& name, const Words& words, std::string& error, bool& known);
    void Finish(bool ok);
    void LogWindowsShown() const;
    // Starts counting a movie's pictures for "waitpicture" (its words).
    void ArmPicture(const Words& words);
    void DisarmPicture();

    std::vector<std::string> m_lines;
    size_t m_next = 0;
    std::map<std::string, Operation> m_ops;
    std::map<std::string, Arming> m_arms;
    wxTimer m_timer;
    long m_stepStarted = 0;  // ms clock when the current operation began
    bool m_inStep = false;
    bool m_settling = false;  // a step is done: the next waits for the program
    bool m_doneLogged = false;  // "script done" is in the log
    int m_quietTicks = 0;     // ticks in a row that found the program quiet
    long m_settleStarted = 0;  // ms clock when the last step was done
    long m_clickWaitMs = kDefaultWaitMs;
    long m_picturesBefore = -1;  // movie pictures painted when "waitpicture" was armed
    bool m_pictureSeen = false;  // the second picture has been painted (and taken)
    std::string m_pictureError;  // why the picture could not be taken
    unsigned long m_marker = 0;     // the last step's marker call
    unsigned long m_inputMark = 0;  // put behind the last step's input
    // The last marker call the program handled, and the last one handled
    // once the step's input had come (shared with the calls, which may come
    // after the player has gone).
    struct Markers {
        unsigned long ran = 0;
        unsigned long seen = 0;
    };
    std::shared_ptr<Markers> m_markers = std::make_shared<Markers>();
    long m_sleepUntil = 0;
    wxWindowID m_targetId = wxID_NONE;
    wxTopLevelWindow* m_target = nullptr;
    std::function<void(bool)> m_finished;
};

}  // namespace platform
