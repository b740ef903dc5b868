/*
 * Runs four modal battle order dialogs: attack decision, merge, unload and launch. Each one builds
 * its model over the document and the units, places pixel-positioned controls in a PaintedDialog,
 * and sends button, click and list events to model calls. After each call it re-reads the model's
 * enabled states and, for the two card dialogs, repaints the card. The modal result is then turned
 * into the answer or unit code the caller expects, so model actions either run inside the dialog
 * or right after OK, depending on the dialog.
 */
#include "battle/dialogs/wx/OrderDialogs.h"

#include <memory>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/statbox.h>

#include "battle/dialogs/DialogCard.h"
#include "battle/dialogs/wx/PaintedDialog.h"

#include "battle/dialogs/AttackDecisionModel.h"
#include "battle/dialogs/CargoModels.h"
#include "battle/dialogs/MergeModel.h"
#include "platform/core/Paths.h"
#include "platform/core/Text.h"
#include "platform/wx/CardPanel.h"
#include "platform/wx/FullRowListCtrl.h"

namespace zrv {
namespace {

// A card with the picture it is composed from; either may be missing, and
// then the card stays blank.
struct Card {
    // card is declared before back so that it is constructed first; back is loaded through it in
    // the initialiser list.
    DialogCard card;
    std::unique_ptr<CDib> back;
    Card(DialogView* view, int w, int h, const char* picture) : card(view, w, h), back(card.LoadPicture(picture)) {}
};

}  // namespace

int RunAttackDecisionDialog(wxWindow* parent, CZRKGameDoc& doc, DialogView* view, UNITSTRUCT& unit,
                            UNITSTRUCT& target, unsigned flags, uint32_t& weaponMask)
{
    AttackDecisionModel model(doc, unit, target, flags);
    Card card(view, AttackDecisionModel::kCardW, AttackDecisionModel::kCardH, "attack2.pxs");
    // There are no weapon icons without a view; the model is still asked to paint.
    CDib* icons = view != nullptr ? view->WeaponIcons() : nullptr;
    auto paint = [&] {
        if (card.card.IsValid()) model.Paint(*card.card.Picture(), card.back.get(), icons, card.card.Font());
    };
    paint();
    PaintedDialog dlg(parent, "攻撃決定", 280, 280);
    new wxStaticBox(&dlg, 1140, wxEmptyString, wxPoint(2, 4), wxSize(276, 245));
    auto* panel = dlg.Card(card.card, {4, 6, 4 + 272, 6 + 241});
    wxButton* fire = dlg.Button(wxID_OK, "攻撃開始", 35, 253, 78, 23);
    dlg.Button(wxID_CANCEL, "中止", 116, 253, 78, 23);
    wxButton* drop = dlg.Button(1141, "投棄", 197, 253, 78, 23);
    drop->Enable(model.JettisonEnabled());
    fire->Enable(model.FireEnabled());
    // Clicks on the card repaint only when the model reports a change.
    panel->SetClickHandler([&](int x, int y) {
        if (model.ClickAt(x, y)) {
            paint();
            panel->Repaint();
        }
    });
    // Jettisoning can be done once: the button is disabled afterwards, and whether firing is
    // possible is asked again.
    drop->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        model.Jettison();
        paint();
        panel->Repaint();
        fire->Enable(model.FireEnabled());
        drop->Enable(false);
    });
    const int r = dlg.ShowModal();
    if (r == wxID_OK) {
        // The weapon mask is written only on OK; on any other end the model is cancelled and the
        // mask is left as it was.
        weaponMask = model.Mask();
        return kAnswerOk;
    }
    model.Cancel();
    return kAnswerCancel;
}

int RunMergeDialog(wxWindow* parent, CZRKGameDoc& doc, DialogView* view, UNITSTRUCT& left, UNITSTRUCT& right)
{
    MergeModel model(doc, left, right, view);
    Card card(view, MergeModel::kCardW, MergeModel::kCardH, "join2.pxs");
    auto paint = [&] {
        if (card.card.IsValid()) model.Paint(*card.card.Picture(), card.back.get(), card.card.Font());
    };
    paint();
    PaintedDialog dlg(parent, "合流", 192, 245);
    new wxStaticBox(&dlg, 1094, wxEmptyString, wxPoint(2, 2), wxSize(188, 186));
    auto* panel = dlg.Card(card.card, {4, 4, 4 + 184, 4 + 182});
    wxButton* toLeft = dlg.Button(1092, "←", 4, 191, 92, 23);
    wxButton* toRight = dlg.Button(1093, "→", 96, 191, 92, 23);
    wxButton* run = dlg.Button(wxID_OK, "実行", 29, 220, 74, 23);
    dlg.Button(wxID_CANCEL, "中止", 111, 220, 74, 23);
    // Run after every move and once at the start, so the three buttons and the card always match
    // the model.
    auto sync = [&] {
        toLeft->Enable(model.LeftEnabled());
        toRight->Enable(model.RightEnabled());
        run->Enable(model.ExecuteEnabled());
        paint();
        panel->Repaint();
    };
    sync();
    toLeft->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        model.MoveLeft();
        sync();
    });
    toRight->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        model.MoveRight();
        sync();
    });
    run->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        // The merge is executed inside the dialog, before EndModal, so an OK result means it has
        // already happened.
        model.Execute();
        dlg.EndModal(wxID_OK);
    });
    return dlg.ShowModal() == wxID_OK ? kAnswerOk : kAnswerCancel;
}

namespace {

// The cargo list of both cargo dialogs.
platform::FullRowListCtrl* CargoList(PaintedDialog& dlg, int id, const std::vector<std::string>& lines)
{
    // Both cargo dialogs share this 211 x 52 list with a single untitled column 190 wide, one row
    // per model line.
    auto* list = new platform::FullRowListCtrl(&dlg, id, wxPoint(3, 3), wxSize(211, 52));
    list->SetColumns({{"", platform::ColumnAlign::Left, 190}});
    for (const std::string& l : lines) list->AppendRow({l});
    return list;
}

}  // namespace

int RunUnloadDialog(wxWindow* parent, CZRKGameDoc& doc, DialogView* view, UNITSTRUCT& carrier,
                    std::span<UNITSTRUCT* const> cargo)
{
    UnloadModel model(doc, carrier, cargo, view);
    PaintedDialog dlg(parent, "降車", 217, 84);
    auto* list = CargoList(dlg, 1100, model.Lines());
    wxButton* cover = dlg.Button(1102, "援護射撃", 3, 59, 64, 22);
    wxButton* unload = dlg.Button(1103, "降車", 80, 59, 64, 22);
    // The cancel label shows "終了" once the carrier has fired and "中止" otherwise.
    dlg.Button(wxID_CANCEL, model.CarrierHasFired() ? "終了" : "中止", 150, 59, 64, 22);
    cover->Enable(model.CoveringFireEnabled());
    // Unload stays disabled until a row selection lets the model enable it.
    unload->Enable(false);
    int result = kUnloadCancel;
    list->onItemChanged = [&](int row) {
        model.Select(row);
        unload->Enable(model.UnloadEnabled());
    };
    auto doUnload = [&] {
        // Only a positive code from Unload ends the dialog and becomes the answer; zero or a
        // negative code keeps the dialog open.
        if (const int r = model.Unload(); r > 0) {
            result = r;
            dlg.EndModal(wxID_OK);
        }
    };
    list->onDoubleClick = [&](int) { doUnload(); };
    unload->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { doUnload(); });
    cover->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        // Covering fire always ends the dialog, and its code is returned as it stands.
        result = model.CoveringFire();
        dlg.EndModal(wxID_OK);
    });
    return dlg.ShowModal() == wxID_OK ? result : kUnloadCancel;
}

int RunLaunchDialog(wxWindow* parent, CZRKGameDoc& doc, DialogView* view, UNITSTRUCT& carrier,
                    std::span<UNITSTRUCT* const> cargo)
{
    LaunchModel model(doc, carrier, cargo, view);
    PaintedDialog dlg(parent, "発進", 217, 84);
    auto* list = CargoList(dlg, 1105, model.Lines());
    wxButton* launch = dlg.Button(1104, "発進", 80, 59, 64, 22);
    dlg.Button(wxID_CANCEL, "母艦", 150, 59, 64, 22);
    launch->Enable(false);
    list->onItemChanged = [&](int row) {
        model.Select(row);
        launch->Enable(model.LaunchEnabled());
    };
    auto doLaunch = [&] {
        // Checked again because a double click reaches here without going through the button's
        // enabled state.
        if (model.LaunchEnabled()) dlg.EndModal(wxID_OK);
    };
    list->onDoubleClick = [&](int) { doLaunch(); };
    launch->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { doLaunch(); });
    // Launch runs only after OK; any other end returns kLaunchCarrier, which matches the "母艦"
    // cancel button.
    return dlg.ShowModal() == wxID_OK ? model.Launch() : kLaunchCarrier;
}

}  // namespace zrv
