#pragma once
// The data exchange of a dialog's entry fields at OK: each field has a check
// (its owner's rule) run in the order the fields were added; the first field
// refused shows the check's message, gets the focus with its text selected,
// and the dialog stays open. Only when every field passes does OK end the
// dialog. Texts go to the checks as CP932.

#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/textctrl.h>

namespace platform {

class EntryChecks {
public:
    // check: "" when the text (CP932) is taken, else the message (CP932).
    using Check = std::function<std::string(const std::string& text)>;
    // show: puts up the message (CP932) as the program shows its boxes.
    explicit EntryChecks(std::function<void(const std::string& message)> show) : m_show(std::move(show)) {}

    void Add(wxTextCtrl* field, Check check) { m_fields.push_back({field, std::move(check)}); }
    // Runs the checks; false after the first refusal was shown.
    bool Pass() const;
    // OK (the button with id ok) of dialog ends it with that id only when Pass().
    void BindOk(wxDialog& dialog, wxWindowID ok = wxID_OK);

    // The field's text as CP932.
    static std::string Text(const wxTextCtrl& field);

private:
    struct Field {
        wxTextCtrl* field;
        Check check;
    };
    std::function<void(const std::string&)> m_show;
    std::vector<Field> m_fields;
};

}  // namespace platform
