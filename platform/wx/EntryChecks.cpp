/*
 * Runs each field's check on the field's text, converted from the toolkit's UTF-8 to CP932, and
 * stops at the first refusal. BindOk hooks that run onto the dialog's OK button.
 */
#include "platform/wx/EntryChecks.h"

#include <wx/button.h>

#include "platform/core/Text.h"

namespace platform {

std::string EntryChecks::Text(const wxTextCtrl& field)
{
    return Utf8ToSjis(field.GetValue().utf8_string());
}

bool EntryChecks::Pass() const
{
    for (const Field& f : m_fields) {
        // A field added without a check passes, because its message counts as empty.
        const std::string message = f.check ? f.check(Text(*f.field)) : std::string();
        if (message.empty()) continue;
        if (m_show) m_show(message);
        f.field->SetFocus();
        f.field->SelectAll();
        return false;
    }
    return true;
}

void EntryChecks::BindOk(wxDialog& dialog, wxWindowID ok)
{
    // The handler holds this and dialog by reference, so the EntryChecks must live as long as the
    // dialog's button can fire.
    dialog.Bind(
        wxEVT_BUTTON,
        [this, &dialog, ok](wxCommandEvent&) {
            if (Pass()) dialog.EndModal(ok);
        },
        ok);
}

}  // namespace platform
