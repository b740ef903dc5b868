#pragma once
// How the window manager stacks the screen's windows, for the test players:
// a window that opens under another one is a fault the program's own
// windows cannot see, since only the window manager knows the order.

#include <string>
#include <vector>

namespace platform {

// The titles (UTF-8) of the window manager's client windows, bottom first,
// as its stacking list on the root window (_NET_CLIENT_LIST_STACKING) gives
// them. Empty when no window manager keeps that list (a bare display).
std::vector<std::string> StackedWindowTitles();

}  // namespace platform
