#pragma once
// Keys a tool window leaves alone go to the window that owns it, as a
// desktop hands them to the main window of a program when one of its tool
// windows has the keyboard: the player's command keys work whichever of the
// program's windows was clicked last. Keys the tool window uses itself (a
// list's arrows, Enter, Esc) never come here: the window decides.

class wxKeyEvent;
class wxWindow;

namespace platform {

// The owner's command of e (its accelerator table), run as the key would
// run it there. False when tool has no enabled owner or the owner no such
// key.
bool RunOwnerCommandKey(wxWindow& tool, const wxKeyEvent& e);

// The key as if the owner had the keyboard: its command keys first, then
// its own key handling (a key-down event of the owner window itself). False
// when neither took it.
bool ForwardKeyToOwner(wxWindow& tool, const wxKeyEvent& e);

}  // namespace platform
