/*
 * Stacks the title line, the version line and an OK button in one column, sizes the dialog to fit
 * them, and places it over the main window of parent.
 */
#include "platform/wx/AboutBox.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "platform/wx/MessageBoxes.h"

namespace platform {

AboutBox::AboutBox(wxWindow* parent, int titleId, const char* title, int versionId, const char* version)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(u8"バージョン情報"))
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, titleId, wxString::FromUTF8(title)), 0, wxALL, 10);
    box->Add(new wxStaticText(this, versionId, wxString::FromUTF8(version)), 0, wxLEFT | wxRIGHT, 10);
    box->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL | wxALIGN_RIGHT, 10);
    // The column's width is never less than what CaptionBarWidth gives for this dialog, so
    // SetSizerAndFit keeps the dialog at least that wide even when both lines are short.
    box->SetMinSize(wxSize(CaptionBarWidth(*this), -1));
    SetSizerAndFit(box);
    CentreOverOwner(*this, MainWindowOf(parent));
    KeepCaptionWhenFramed(*this, MainWindowOf(parent));
}

}  // namespace platform
