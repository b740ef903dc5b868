#pragma once
// "バージョン情報": the program's title and version line over an OK button.
// Each program gives its own control ids for the two lines.

#include <wx/dialog.h>
#include <wx/toplevel.h>

namespace platform {

class AboutBox : public wxDialog {
public:
    // title and version are UTF-8.
    AboutBox(wxWindow* parent, int titleId, const char* title, int versionId, const char* version);
};

}  // namespace platform
