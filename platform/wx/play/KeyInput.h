#pragma once
// Real keys for the test players: pressed on the X server, so they take the
// same way as a player's keys (through the toolkit's key handling, the
// accelerators and the dialogs' own buttons), and the mark that tells when
// the program has had the events of the input sent. The keys need the X
// test extension, which is opened at the first key, not linked. On a
// Wayland compositor the keys go through the compositor instead
// (WaylandKeys.h), to the window it gave the keyboard, and the mark is a
// round trip to it.

#include <functional>
#include <string>

namespace platform {

// A display server repeats a key held past its repeat delay (660 ms on the
// virtual display of the tests); on a busy machine the release of a key the
// player sends may reach the server that late, and a repeated Up or Down
// moves a menu's choice one item further. Every key the players press goes
// through these, which keep the server's key repetition off from the press
// to the release: one press is one stroke, however late its release comes.

// Presses and releases key (a wx key code) with the modifiers held, through
// the toolkit's input simulator, which first gives the keyboard to the
// program's active window. False when the simulator could not send it.
bool StrikeKey(int key, int modifiers = 0);
// Types text (ASCII) through the simulator, key by key.
bool TypeText(const std::string& text);
// Tests: runs between a key's press and its release (a release that comes
// late); empty: none.
void SetKeyHeldForTest(std::function<void()> held);

// Presses and releases key (a wx key code; letters in either case) with the
// modifiers (wxMOD_CONTROL, wxMOD_ALT, wxMOD_SHIFT) held, in the program's
// topmost shown window, which gets the keyboard first, as a desktop gives
// it to the newest window. False when no window of the program is shown or
// the key is unknown, or the X test extension cannot be opened (said on
// stderr).
bool PressKeyInTopWindow(int key, int modifiers = 0);

// The events the server sends the program come on the toolkit's own
// connection, however the input that made them was sent; on a busy machine
// they may come well after the sender's own round trip has returned. A mark
// put on that connection comes behind every event the server has sent the
// program before it (among them every event of input sent and synced
// before): once the toolkit has taken the mark off its connection, it has
// handled each of them. PutInputMark returns the mark (0 without a display
// of the window system, which InputMarkTaken takes as taken).
unsigned long PutInputMark();
bool InputMarkTaken(unsigned long mark);

}  // namespace platform
