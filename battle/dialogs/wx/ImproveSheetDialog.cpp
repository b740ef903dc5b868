/*
 * Builds and runs the modal improvement sheet (改良): one notebook tab per candidate page from
 * ImproveSheetModel, each page holding a painted card centred in a sunken frame, with "改良" and
 * "中止" below the tabs. Each page's DialogCard is composed once before the dialog is shown, and its
 * CardPanel reads the card's surface whenever it paints. Tab changes go to the model, which
 * decides whether "改良" is enabled. On OK the model's selected page is written to chosenPage and
 * kAnswerOk is returned; any other end returns kAnswerCancel and leaves chosenPage untouched.
 */
#include "battle/dialogs/wx/ImproveSheetDialog.h"

#include <memory>
#include <vector>

#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/panel.h>

#include "battle/dialogs/DialogCard.h"
#include "battle/dialogs/ImproveSheetModel.h"
#include "battle/dialogs/wx/PaintedDialog.h"
#include "foundation/DialogService.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/wx/CardPanel.h"

namespace zrv {
namespace {

// Every page is 217 x 152; the buttons take 33 pixels below the tabs.
constexpr int kImprovePageW = 217, kImprovePageH = 152;
// The height of the strip under the sheet: the buttons sit 26 pixels above the client bottom and
// are 23 high, leaving 3 pixels below them.
constexpr int kImproveButtonStrip = 33;

// Keeps one page's composed card and its background picture together, so that both live as long as
// the panel that shows the card.
struct ImprovePageCard {
    std::unique_ptr<DialogCard> card;
    std::unique_ptr<CDib> back;
};

}  // namespace

int RunImproveSheet(wxWindow* parent, const DialogView* pictures, std::span<const int> candidates,
                    const UNITSTRUCT& unit, int display, int funds, int& chosenPage)
{
    ImproveSheetModel model(candidates, unit, display, funds);
    PaintedDialog dlg(parent, "改良", kImprovePageW + 8, kImprovePageH + 60);
    auto* book = new wxNotebook(&dlg, wxID_ANY, wxPoint(0, 0));
    book->SetFont(dlg.GetFont());
    // The vector is sized once and never grows, so the raw DialogCard pointers captured by the
    // page panels below stay valid.
    std::vector<ImprovePageCard> cards(static_cast<size_t>(model.PageCount()));
    std::string tabs = "tabs 改良:";
    for (int i = 0; i < model.PageCount(); ++i) {
        auto* page = new wxPanel(book, wxID_ANY, wxDefaultPosition, wxSize(kImprovePageW, kImprovePageH));
        ImprovePageCard& c = cards[static_cast<size_t>(i)];
        c.card = std::make_unique<DialogCard>(pictures, kImproveCardW, kImproveCardH);
        c.back = c.card->LoadPicture("improve2.pxs");
        // If the card could not be made, painting is skipped and the page shows a blank card.
        if (c.card->IsValid()) {
            const CardPictureDrawer draw = [pictures](CDib& dib, const CardUnitPicture& p) {
                if (pictures != nullptr) pictures->DrawUnitPicture(&dib, p.type, p.side, p.x, p.y, p.strength);
            };
            PaintPlacementCard(c.card->Picture(), c.back.get(), kImproveCardW, kImproveCardH, model.Card(i), draw,
                               c.card->Font());
        }
        // The picture frame at (2, 4), the card inside it at (4, 6).
        auto* frame = new wxPanel(page, 1052, wxPoint(2, 4), wxSize(212, 146), wxBORDER_SUNKEN);
        DialogCard* card = c.card.get();
        auto* panel = new platform::CardPanel(frame, {0, 0, kImproveCardW, kImproveCardH},
                                              [card] { return card->Surface(); });
        const wxSize inner = frame->GetClientSize();
        // Centres the card in the frame's client area; for example, a client area 10 pixels wider
        // than the card puts the card 5 pixels in.
        panel->Move((inner.x - kImproveCardW) / 2, (inner.y - kImproveCardH) / 2);
        book->AddPage(page, SjisToWx(model.Page(i).title), i == 0);
        tabs += " " + model.Page(i).title;
    }
    // The tab titles are collected in CP932 and converted once, so the log holds a single line for
    // the whole sheet.
    platform::PlayLog(platform::SjisToUtf8(tabs));
    const wxSize sheet = book->CalcSizeFromPage(wxSize(kImprovePageW, kImprovePageH));
    // The client is at least as wide as the right edge of "中止" (146 + 82) plus a 4-pixel margin,
    // which is 232, even when the sheet is narrower.
    const int w = std::max(sheet.x, 146 + 82 + 4);
    const int h = sheet.y + kImproveButtonStrip;
    // The buttons come before the sizing: a window with the sheet alone
    // would stretch it over them.
    wxButton* improve = dlg.Button(wxID_OK, "改良", 61, h - 26, 82, 23);
    dlg.Button(wxID_CANCEL, "中止", 146, h - 26, 82, 23);
    dlg.SetClientSize(w, h);
    book->SetSize(sheet);
    improve->SetDefault();
    dlg.CentreOnParent();
    // Page-change events also bubble up from child windows; only the sheet's own events are handed
    // to the model. Skip keeps the notebook's own handling.
    book->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [&](wxBookCtrlEvent& e) {
        e.Skip();
        if (e.GetEventObject() != book) return;
        model.PageChanged(e.GetSelection());
        improve->Enable(model.ImproveEnabled());
    });
    // Both "中止" and the close box end the dialog with something other than wxID_OK.
    if (dlg.ShowModal() != wxID_OK) return kAnswerCancel;
    chosenPage = model.SelectedPage();
    return kAnswerOk;
}

}  // namespace zrv
