#include "platform/wx/AboutBox.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

#include "platform/wx/MessageBoxes.h"

namespace platform {

AboutBox::AboutBox(wxWindow* parent, int titleId, const char* title, int versionId, const char* version)
    : wxDialog(parent, wxID_ANY, wxString::FromUTF8(u8"バージョン情報"))
{
    auto* box = new wxBoxSizer(wxVERTICAL);
    box->Add(new wxStaticText(this, titleId, wxString::FromUTF8(title)), 0, wxALL, 10);
    box->Add(new wxStaticText(this, versionId, wxString::FromUTF8(version)), 0, wxLEFT | wxRIGHT, 10);
    box->Add(new wxButton(this, wxID_OK, "OK"), 0, wxALL | wxALIGN_RIGHT, 10);
    box->SetMinSize(wxSize(CaptionBarWidth(*this), -1));
    SetSizerAndFit(box);
    CentreOverOwner(*this, MainWindowOf(parent));
    // The window manager has framed the box by the time it is shown: its
    // own bar tells how wide the caption wants it, which a guess made
    // before could not know.
    Bind(wxEVT_INIT_DIALOG, [this, parent](wxInitDialogEvent& e) {
        e.Skip();
        const int wanted = CaptionBarWidth(*this);
        if (GetClientSize().x >= wanted) return;
        GetSizer()->SetMinSize(wxSize(wanted, -1));
        Fit();
        CentreOverOwner(*this, MainWindowOf(parent));
    });
}

// The window manager writes the caption in a bar of its own, beside the
// window's icon and its three boxes, each about as wide as the bar is tall,
// and cuts (or drops) a caption that does not fit between them. The bar's
// face is the system's font in bold on most of them. The bar's height is
// the window's own once the window manager has framed it; before, an owner's
// that has a bar has the same; else the bar holds the caption's text with
// half its height to spare (a borderless owner, as the menu program's
// screen, has no bar to go by).
int CaptionBarWidth(const wxTopLevelWindow& window)
{
    const wxFont face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    int textW = 0, textH = 0;
    window.GetTextExtent(window.GetTitle(), &textW, &textH, nullptr, nullptr, &face);
    int bar = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, &window);
    for (wxWindow* owner = window.GetParent(); bar <= 0 && owner != nullptr; owner = owner->GetParent()) {
        wxWindow* top = wxGetTopLevelParent(owner);
        if (top == nullptr) break;
        bar = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, top);
        owner = top;
    }
    if (bar <= 0) bar = textH + textH / 2;
    bar = std::max(bar, textH);
    constexpr int kIconAndBoxes = 4;
    // One bar's height more spreads over the gaps between them.
    return textW + (kIconAndBoxes + 1) * bar;
}

}  // namespace platform
