#pragma once
// Message boxes of both programs on wx. The style and the answer keep the
// numbers the game's code compares against: buttons in the low four bits
// (0 OK, 1 OK/Cancel, 3 Yes/No/Cancel, 4 Yes/No, 5 Retry/Cancel), the icon
// in the next four (0x10 stop, 0x20 question, 0x30 exclamation, 0x40
// information), 0x100 the second button as the default; answers 1 OK,
// 2 Cancel, 4 Retry, 6 Yes, 7 No. Every box of both programs is the
// toolkit's own drawing (not the desktop's), so that its buttons are windows
// of the program and the program can end the box (as its Cancel would) when
// it is asked to close; its buttons carry the game's labels (OK, キャンセル,
// 再試行, はい, いいえ) whatever the desktop's language.

#include <wx/gdicmn.h>
#include <wx/string.h>

#include <limits>
#include <vector>

#include "platform/gfx/Surface8.h"

class wxDialog;
class wxTopLevelWindow;
class wxWindow;

namespace platform {

// parent is where the box would open; the program's window in front takes
// its place (see DialogParent). The box comes centred over that window (see
// CentreOverOwner).
int ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption, unsigned style);

// The window a box or a dialog opens over: the window whose command asked
// for it, the one the player acted in last (clicked, typed into, chose a
// menu item of, or opened in front), whatever stands over it (the main
// window whose menu was used, though the unit list floats over it); the
// modal dialog that stands, over whatever else; else fallback, else its
// main window. Never a window hidden or closed (a closed window waits
// hidden for its deletion): null when no window of the program is a place
// for it, and the box takes the middle of the screen.
wxWindow* DialogParent(wxWindow* fallback);

// The program's main window for a window of it: the owner of its owner and
// so on; the application's top window for none.
wxWindow* MainWindowOf(wxWindow* w);

// Where a box of that size goes (its top-left corner): centred over its
// owner, or over the main window when the owner is no place for it (an
// empty rectangle: hidden, not laid out) or a box centred there would not
// lie wholly on the screen (the part of the display windows may use), as
// over a tool window dragged mostly off it; else the middle of the screen.
wxPoint BoxPosition(const wxSize& box, const wxRect& owner, const wxRect& main, const wxRect& screen);

// Where a top-level window stands on the screen with the window manager's
// frame around it, as the window system has it now: wx's own record lags
// behind a window the player is dragging, and has no size for one laid out
// by the toolkit alone (the file chooser). Empty for a window that is not on
// the screen (hidden, minimised, not mapped yet).
wxRect ShownFrame(const wxWindow* w);

// Gives a top-level window not yet shown its place (wherever it lies, the
// screen's corner included) and whole size, frame included, in a way a
// window manager keeps: mapped at once at that place (not held back until
// the window manager has told the frame's size), and once it stands in its
// frame, its inside made as much smaller as the frame takes. A window the
// player has maximised or minimised meanwhile keeps that.
void PlaceBeforeShow(wxTopLevelWindow& window, const wxRect& outer);
// Whether such a window has yet to be given its whole size in its frame.
bool PlaceAwaitsFrame(const wxTopLevelWindow& window);

// Moves a box or dialog not yet shown to that place, for its owner (its
// parent) and main, where it is mapped and the window manager keeps it.
// Every modal dialog of the program comes here as it opens (the toolkit's
// file choosers excepted), whatever place its own code gave it.
void CentreOverOwner(wxTopLevelWindow& window, wxWindow* main);

// The part of the display near stands on that windows may use (without the
// desktop's panels); the first display's for none.
wxRect ScreenAreaOf(const wxWindow* near);

// Every screen of the desktop, whole (its panels included), in the
// desktop's coordinates: what a window's kept place is judged against.
std::vector<platform::Rect> WholeScreens();

// Where a tool window of that size first opens beside the main window (its
// top-left corner): against main's right edge and level with its top, moved
// back onto the screen as far as it would stick out, its top-left corner on
// the screen when it is larger. With main empty (hidden, not laid out), in
// the middle of the screen.
// Where that leaves it over the main window (main leaves no room beside
// it), it stands no higher than insideTop, the top of main's inside below
// its title bar and bars, whose buttons it would cover, and clear of the
// windows in over (those standing over main, such as the reduced map):
// below them, else left of them, as far as the screen has room.
wxPoint BesideRightEdge(const wxSize& window, const wxRect& main, const wxRect& screen,
                        int insideTop = std::numeric_limits<int>::min(), const std::vector<wxRect>& over = {});

// The first place of a tool window of main beside it, as BesideRightEdge
// has it for the main window and the windows over it as the window system
// shows them now.
wxPoint BesideMainWindow(const wxTopLevelWindow& window);

// How wide a window must be for the window manager to show its whole
// caption in its title bar.
int CaptionBarWidth(const wxTopLevelWindow& window);

// Once the window manager has framed the dialog (when it is shown), widens
// it where its own title bar shows that the caption would be cut, and
// centres it again as CentreOverOwner does.
void KeepCaptionWhenFramed(wxDialog& dialog, wxWindow* main);

}  // namespace platform
