// The new deployment report (新配備) as a modal dialog: the card of one
// delivered unit and "確認".
#include <memory>
#include <string>

#include <wx/statbox.h>

#include "battle/dialogs/DialogCard.h"
#include "battle/dialogs/NewDeploymentCard.h"
#include "battle/dialogs/wx/PaintedDialog.h"
#include "battle/dialogs/wx/WxDialogService.h"
#include "battle/engine/BattleSounds.h"
#include "foundation/DataLibrary.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"

namespace zrv {

int RunNewDeploymentDialog(wxWindow* parent, DialogView* view, const COUNTRYSTRUCT& country, const UNITSTRUCT& unit)
{
    using C = NewDeploymentCard;
    const C model(unit.nArms);
    // The card is composed at full card size, and only its visible part is copied into the
    // client-sized surface the dialog shows.
    DialogCard card(view, C::kCardW, C::kCardH);
    DialogCard shown(view, C::kClientW, C::kClientH);
    std::unique_ptr<CDib> entry2 = card.LoadPicture("entry2.pxs");
    const int side = country.nDisplay;
    bool painted = false;
    if (card.IsValid() && shown.IsValid()) {
        // Paint reports whether it painted; the copy into the shown surface and the "card shown"
        // sound depend on that result.
        painted = model.Paint(*card.Picture(), entry2.get(), card.Font(), [view, side](CDib& c, int x, int y, int type) {
            if (view != nullptr) view->DrawUnitPicture(&c, type, side, x, y, -1);
        });
        if (painted) shown.Copy(card.Picture(), C::kShownX, C::kShownY, C::kShownW, C::kShownH, C::kDialogX, C::kDialogY);
    }
    // The texts are converted and logged only while the play log is on.
    if (platform::PlayLogEnabled()) {
        std::string line = "new deployment";
        for (const CardText& t : model.Texts()) line += " [" + platform::SjisToUtf8(t.text) + "]";
        platform::PlayLog(line);
    }

    PaintedDialog dlg(parent, "新配備", C::kClientW, C::kClientH);
    new wxStaticBox(&dlg, 1200, wxEmptyString, wxPoint(6, 6), wxSize(248, 275));
    dlg.Card(shown, {C::kDialogX, C::kDialogY, C::kDialogX + C::kShownW, C::kDialogY + C::kShownH});
    // The only button carries wxID_CANCEL, so it, Esc and the close box all dismiss the report,
    // and kAnswerOk is returned in every case.
    dlg.Button(wxID_CANCEL, "確認", 200, 288, 42, 22);
    if (painted && view != nullptr) view->PlayDialogSound(kSoundCardShown);
    dlg.CentreOnParent();
    dlg.ShowModal();
    // The dialog's sounds are released once the modal loop has ended.
    if (view != nullptr) view->FreeDialogSounds();
    return kAnswerOk;
}

int WxDialogService::NewDeploymentDialog(const COUNTRYSTRUCT& country, const UNITSTRUCT& unit)
{
    // Without a document this falls back to the base DialogService behaviour.
    if (m_doc == nullptr) return DialogService::NewDeploymentDialog(country, unit);
    return RunNewDeploymentDialog(Parent(), m_view, country, unit);
}

}  // namespace zrv
