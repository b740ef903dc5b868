#pragma once
// What the battle program's file dialogs show, without a window system: the
// filter, the folder they open in and the name they propose, worked out from
// the file kind (its extension) and the path the document offers. The chosen
// native path comes back as a program path (CP932, '\').

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/DialogService.h"

namespace zrv {

struct FileDialogSetup {
    bool save = false;
    // Caption (UTF-8).
    std::string title;
    // (description, patterns) pairs in UTF-8, patterns separated by ';'.
    std::vector<std::pair<std::string, std::string>> filters;
    // The folder the dialog opens in (native, existing) and the proposed
    // file name in it (UTF-8, may be empty).
    std::string folder;
    std::string name;
};

// The dialog for a file kind: ".SC2" scenario choice, ".DG2" game load or
// save, ".DC2" campaign load or save, ".DM2" multi-play save. proposed is
// the CP932 path or bare name the document offers (empty: none).
FileDialogSetup DescribeFileDialog(std::string_view extension, std::string_view proposed, bool save);

// The dialog's filter in the form "description|patterns|description|...".
std::string JoinFilter(const FileDialogSetup& setup);

// The line the game save dialog shows above its controls: what saving will
// cost (MsgCommon entry 13 with the amount, "$" and thousands separators),
// CP932.
std::string SaveCostText(int cost);

// The information panel of an open dialog for the file under the selection
// (CP932 path; empty: none), CP932 text of up to three lines: a saved game's
// scenario, date, country to move, turn and file time; a campaign file's date,
// title and file time; a scenario's start date, name and file time. A file the
// reader refuses shows the reader's message instead, as does a path longer
// than the buffer the path comes in (kPreviewPathBuffer bytes with its
// terminating zero). campaignGame: the game
// running now is a campaign (scenarios not made for one are refused).
inline constexpr size_t kPreviewPathBuffer = 260;
std::string FilePreviewText(std::string_view extension, std::string_view path, bool campaignGame);
// Whether the open dialog of the kind has that panel.
bool HasFilePreview(std::string_view extension);

// Which selections of an open dialog are new: a file the player selects
// warns each time the player selects it, but the toolkit may report one
// selection more than once, with nothing selected between, and over as long
// as it takes to read the folder: on a busy machine it goes idle between
// the reports. Only a press of the player's tells a selection made again.
class FileSelections {
public:
    // True when path (native; empty: nothing selected) is a file other than
    // the one reported last, or that one again with presses (the count of
    // the player's keys and pointer buttons in the chooser so far) grown
    // since it was.
    bool Newly(const std::string& path, unsigned long presses);

private:
    std::string m_last;
    unsigned long m_presses = 0;
};

// The path the player chose (native, UTF-8) as the program keeps paths.
std::string ChosenProgramPath(const std::string& nativePath);

// The questions a save asks about the file it will write (CP932, with the
// file as the file system names it): before it writes over a file that is
// there, and before it creates one that is not. Both programs ask them.
inline constexpr const char* kMsgReplaceFile = "%s は既に存在します。\n上書きしますか？";
inline constexpr const char* kMsgCreateFile = "%s は存在しません。\nファイルを作成しますか？";

// What a save dialog's choice comes to.
enum class SaveChoice {
    Write,        // the player lets the file be replaced, or created
    ChooseAgain,  // the player said No: the dialog comes again
    Cancel,       // the question went unanswered (closed, the program ending)
};

// Asks through boxes about the file the save will write: whether to
// replace it when it is there, whether to create it when it is not. chosen
// is the program path the save dialog handed back; the save adds the kind's
// extension to a name without one, so the question is about that file, not
// the name as typed.
SaveChoice ConfirmSaveFile(DialogService& boxes, std::string_view chosen, std::string_view extension);

}  // namespace zrv
