#pragma once
// The modal dialogs of the program that stand now (message boxes, file
// dialogs, the game's own dialogs), newest last. A window that goes away while
// one of them runs its loop would take the dialog with it, so a program that
// is asked to close ends them first and closes once the last has returned.
// Besides them the toolkit may show a box of its own over one of them (the
// file chooser's, about a folder it cannot show): in no list, but it runs a
// loop too.

#include <functional>
#include <vector>

class wxDialog;

namespace platform {

class ModalDialogs {
public:
    // Starts keeping the list (the program's start-up calls it once).
    static void Track();
    // True while a modal dialog runs its loop.
    static bool AnyOpen();
    // The newest open modal dialog, or null.
    static wxDialog* Newest();
    // Every open modal dialog, oldest first.
    static std::vector<wxDialog*> Open();
    // Ends every open modal dialog and toolkit question as its Cancel would,
    // innermost first: each loop has returned before the one below it is
    // ended. Returns at once; the ending goes on from the loops below.
    static void EndAll();
    // Runs then on the UI thread once no modal dialog stands (at once when
    // none does); a later call replaces an earlier one that has not run.
    static void WhenNoneOpen(std::function<void()> then);
};

}  // namespace platform
