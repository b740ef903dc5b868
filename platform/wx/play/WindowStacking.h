#pragma once
// How the window manager stacks the screen's windows, for the test players:
// a window that opens under another one is a fault the program's own
// windows cannot see, since only the window manager knows the order.

#include <string>
#include <vector>

class wxWindow;

namespace platform {

// The titles (UTF-8) of the window manager's client windows, bottom first,
// as its stacking list on the root window (_NET_CLIENT_LIST_STACKING) gives
// them. Empty when no window manager keeps that list (a bare display).
std::vector<std::string> StackedWindowTitles();

// Whether the window manager has made window (top-level, shown) its active
// window, as it says on the root window (_NET_ACTIVE_WINDOW). It gives the
// keyboard in its own time, after whatever it still has to do for what
// happened before (a window that closed hands the keyboard back to the one
// under it): a key sent before then may reach another window. True when no
// window manager says which window is active (a bare display).
bool WindowManagerActivated(const wxWindow& window);

// A mark the window manager answers once it has handled everything sent to
// it before (it tells a window of ours, never shown, the frame it would
// give it): then what it does for earlier requests and events is done.
// PutWindowManagerMark returns false when no window manager is there to
// answer, and WindowManagerMarkTaken is then true at once.
bool PutWindowManagerMark();
bool WindowManagerMarkTaken();

}  // namespace platform
