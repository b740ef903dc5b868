#pragma once
// Whether the program's window under the pointer has had the clicks the test
// players sent there. A mark put behind the input (KeyInput.h) is not enough
// for a click: a window manager takes the press into a window that is not
// its active one for itself first (to raise that window and give it the
// keyboard), with the pointer held until it lets the press go on to the
// window, and the program may take the mark long before that. So the
// presses and releases that reach the program are counted where the toolkit
// reads them off its connection (before it hands them to any widget, a
// native one of its own included), and a click is awaited until the counts
// have grown by as many as were sent.

#include <functional>
#include <string>

namespace platform {

// Notes that count clicks (a press and a release each) of one button are
// sent next where the pointer stands. Only a click into a window of this
// program is awaited: a click beside it (another program's window, the
// window manager's frame, the bare screen) never comes here. Call it with
// the pointer at its place, before the first press is sent.
void ExpectClicksAtPointer(int count);
// Whether every press and release noted has come to the program (true when
// none is awaited).
bool ClicksArrived();
// What is still missing, for a failure ("the click at 120,340: 0 of 1
// presses and 0 of 1 releases came"); empty when nothing is.
std::string ClicksMissing();
// Stops awaiting what has not come.
void ForgetClicks();

// Tests: runs each time ClicksArrived finds a click not yet come (a window
// manager that lets it through late); empty: none.
void SetClickAwaitedForTest(std::function<void()> awaited);

}  // namespace platform
