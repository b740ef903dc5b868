#include "platform/wx/AboutBox.h"

#include <wx/button.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <algorithm>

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
}

// The window manager writes the caption in a bar of its own, beside the
// window's icon and its three boxes, each about as wide as the bar is tall,
// and cuts (or drops) a caption that does not fit between them. The bar's
// face is the system's font in bold on most of them. Before the window is
// shown its own bar's height is not known yet; its parent's, already shown,
// has the same; and a bar is at least as tall as its text.
int CaptionBarWidth(const wxTopLevelWindow& window)
{
    const wxFont face = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).Bold();
    int textW = 0, textH = 0;
    window.GetTextExtent(window.GetTitle(), &textW, &textH, nullptr, nullptr, &face);
    int bar = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, &window);
    if (bar <= 0 && window.GetParent() != nullptr)
        bar = wxSystemSettings::GetMetric(wxSYS_CAPTION_Y, wxGetTopLevelParent(window.GetParent()));
    bar = std::max(bar, textH);
    constexpr int kIconAndBoxes = 4;
    // One bar's height more spreads over the gaps between them.
    return textW + (kIconAndBoxes + 1) * bar;
}

}  // namespace platform
