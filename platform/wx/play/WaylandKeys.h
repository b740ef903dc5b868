#pragma once
// Keys for the test players on a Wayland compositor, where no program may
// press keys for another: the compositor of the display tests takes them at
// the socket VELMORATH_WAYLAND_INPUT names (tests/support/WestonSeat.c) and
// gives them, as a person's keys, to the window that has the keyboard (the
// newest one, as a desktop gives it).

#include <string>

namespace platform {

// Presses and releases key (a wx key code; letters in either case) with the
// modifiers (wxMOD_CONTROL, wxMOD_ALT, wxMOD_SHIFT) held; returns once the
// compositor has sent the program their events. False (said once on stderr)
// when there is no such socket, or the key has no place on the keyboard.
bool StrikeWaylandKey(int key, int modifiers);
// Types text (printable ASCII) key by key, Shift held where the character
// needs it.
bool TypeWaylandText(const std::string& text);
// A round trip to the compositor: every event it has sent the program
// before (the keys' among them) is in the toolkit's queue on return, and
// the toolkit handles them before the program's own posted calls.
void SyncWithCompositor();

}  // namespace platform
