/*
 * Implements PaintedDialog: a caption-sized dialog in the gothic font with pixel-placed buttons,
 * labels and card panels, plus conversion from dialog units to pixels. Keys and the close box keep
 * their usual dialog behaviour until SetToolClose installs a close callback; after that Esc and
 * the close box call it, Enter only transfers data, and owner command keys can be passed on.
 * PictureIconStrip turns a palette picture into an icon bitmap with transparency.
 */
#include "battle/dialogs/wx/PaintedDialog.h"

#include "platform/core/Paths.h"
#include "platform/wx/FullRowListCtrl.h"
#include "platform/wx/OwnerKeys.h"
#include "platform/wx/SurfaceCanvas.h"

namespace zrv {

wxBitmap PictureIconStrip(const RgbQuad* colours, const char* name, int cellHeight)
{
    CDib dib;
    // Missing colours or an unreadable picture give an invalid bitmap, and the rows then go
    // without icons.
    if (colours == nullptr || !dib.CreateFromPXS(colours, platform::ProgramFolder() + name)) return {};
    const platform::Surface8 s = dib.Surface();
    // A picture shorter than one cell, or one with no colour table, also gives no icons.
    if (s.Height() < cellHeight || s.Table() == nullptr) return {};
    wxImage img = platform::SurfaceToImage(s, 0, 0, s.Width(), cellHeight);
    img.InitAlpha();
    // Only the top cellHeight rows are used; each pixel of palette index 0 is made fully
    // transparent.
    for (int y = 0; y < cellHeight; ++y)
        for (int x = 0; x < s.Width(); ++x)
            if (s.GetPixel(x, y) == 0) img.SetAlpha(x, y, 0);
    return wxBitmap(img);
}

PaintedDialog::PaintedDialog(wxWindow* parent, std::string_view caption, int clientW, int clientH,
                             int fontHeight, bool bold)
    : wxDialog(parent, wxID_ANY, SjisToWx(caption), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    SetFont(platform::GothicFont(fontHeight, bold));
    SetClientSize(clientW, clientH);
    // The client size is set before Centre, so centring uses the final size.
    Centre();
    Bind(wxEVT_CHAR_HOOK, &PaintedDialog::OnCharHook, this);
    Bind(wxEVT_CLOSE_WINDOW, &PaintedDialog::OnClose, this);
}

wxButton* PaintedDialog::Button(int id, std::string_view label, int x, int y, int w, int h)
{
    auto* b = new wxButton(this, id, SjisToWx(label), wxPoint(x, y), wxSize(w, h));
    b->SetFont(GetFont());
    return b;
}

wxStaticText* PaintedDialog::Label(int id, std::string_view text, int x, int y, int w, int h, long style)
{
    auto* t = new wxStaticText(this, id, SjisToWx(text), wxPoint(x, y), wxSize(w, h), style | wxST_NO_AUTORESIZE);
    t->SetFont(GetFont());
    return t;
}

void PaintedDialog::Place(wxWindow* control, int x, int y, int w, int h)
{
    if (control == nullptr) return;
    control->SetFont(GetFont());
    control->SetSize(x, y, w, h);
}

platform::CardPanel* PaintedDialog::Card(DialogCard& card, const platform::Rect& rect,
                                         std::function<void(int x, int y)> click)
{
    // The panel keeps a reference to card, so the card must outlive the panel.
    auto* panel = new platform::CardPanel(this, rect, [&card] { return card.Surface(); });
    if (click) panel->SetClickHandler(std::move(click));
    return panel;
}

wxPoint PaintedDialog::DialogUnits(int x, int y) const
{
    const wxSize cell(GetCharWidth(), GetCharHeight());
    // Integer arithmetic; for example, with a cell of 6 x 12, the units (8, 16) become (12, 24).
    return {x * cell.x / 4, y * cell.y / 8};
}

void PaintedDialog::OnCharHook(wxKeyEvent& e)
{
    // Without a close callback the dialog is modal, and every key keeps its default handling.
    if (!m_toolClose) {
        e.Skip();
        return;
    }
    switch (e.GetKeyCode()) {
        case WXK_ESCAPE:
            m_toolClose();
            return;
        case WXK_RETURN:
        case WXK_NUMPAD_ENTER:
            // Enter only moves the controls' data to the window and leaves it open.
            TransferDataFromWindow();
            return;
        default:
            // A key the owner does not run falls through to the window's controls.
            if (m_ownerKeys && platform::RunOwnerCommandKey(*this, e)) return;
            e.Skip();
    }
}

void PaintedDialog::OnClose(wxCloseEvent& e)
{
    // Only a close that can be vetoed is routed to the callback; an unvetoable close is carried
    // out normally.
    if (m_toolClose && e.CanVeto()) {
        e.Veto();
        m_toolClose();
        return;
    }
    e.Skip();
}

}  // namespace zrv
