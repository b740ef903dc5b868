// The evolution table (進化表) as a modal dialog over its model: the ladder
// card and its bottom panel, the scroll buttons, "廃止" in table mode and
// "進化" / "中止" in the chooser.
#include <memory>
#include <string>

#include <wx/button.h>
#include <wx/statbox.h>

#include "battle/dialogs/DialogCard.h"
#include "battle/dialogs/EvolutionTableModel.h"
#include "battle/dialogs/wx/PaintedDialog.h"
#include "battle/dialogs/wx/WxDialogService.h"
#include "foundation/DialogService.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/wx/MessageBoxes.h"

namespace zrv {
namespace {

// Control ids of the retire/evolve button, the scroll buttons, the title, the frame and the info
// label.
constexpr int kRetireId = 1008, kUpId = 1017, kDownId = 1018, kTitleId = 1010, kFrameId = 1024, kInfoId = 1213;

}  // namespace

// The model runs in table mode unless choosing. chosenType is written only when the chooser ends
// with OK.
int RunEvolutionTableDialog(wxWindow* parent, CZRKGameDoc& doc, DialogView* view, COUNTRYSTRUCT& country,
                            int armsType, UNITSTRUCT* unit, bool choose, int& chosenType)
{
    EvolutionTableModel model(&doc.m_GameData, country, armsType, unit, !choose);
    const bool two = model.TwoColumns();
    const int w = model.ClientW(), h = EvolutionTableModel::kClientH;

    // The ladder's card, and the dialog-sized card the panels show.
    DialogCard ladder(view, EvolutionTableModel::kCardW, EvolutionTableModel::kCardH);
    DialogCard shown(view, w, h);
    std::unique_ptr<CDib> entry2 = ladder.LoadPicture("entry2.pxs");
    const int side = country.nDisplay;
    // The two-column layout widens the ladder, the bottom panel and the buttons.
    const int ladderW = two ? 196 : 144;
    const int panelW = two ? 200 : 150, panelH = two ? 18 : 38, panelX = two ? 6 : 5;
    // The model paints the ladder card. Two regions of it are then copied into the dialog-sized
    // card: the 268-pixel ladder at its anchor and the bottom panel at y 314. Painting is skipped
    // if either card failed.
    auto paint = [&] {
        if (!ladder.IsValid() || !shown.IsValid()) return;
        model.Paint(*ladder.Picture(), entry2.get(), ladder.Font(), [view, side](CDib& card, int x, int y, int type) {
            if (view != nullptr) view->DrawUnitPicture(&card, type, side, x, y, -1);
        });
        shown.Copy(ladder.Picture(), 0, 0, ladderW, 268, EvolutionTableModel::kLadderAtX,
                   EvolutionTableModel::kLadderAtY);
        shown.Copy(ladder.Picture(), 0, 268, panelW, panelH, panelX, 314);
    };
    paint();

    PaintedDialog dlg(parent, "進化表", w, h);
    dlg.Label(kInfoId, "", two ? 4 : 3, 312, two ? 204 : 154, two ? 22 : 42);
    dlg.Label(kTitleId, model.Title(), 6, 3, 120, 12);
    new wxStaticBox(&dlg, kFrameId, wxEmptyString, wxPoint(5, 19), wxSize(two ? 202 : 150, 274));
    std::vector<platform::CardPanel*> panels;
    // Only a click the model accepts logs its choice and repaints both panels.
    auto click = [&](int x, int y) {
        if (!model.ClickAt(x, y)) return;
        platform::PlayLogLine("evolution chose ", model.ChosenType(), " entry ", model.ChosenEntry());
        paint();
        for (auto* p : panels) p->Repaint();
    };
    panels.push_back(dlg.Card(shown,
                              {EvolutionTableModel::kLadderAtX, EvolutionTableModel::kLadderAtY,
                               EvolutionTableModel::kLadderAtX + ladderW, EvolutionTableModel::kLadderAtY + 268},
                              click));
    panels.push_back(dlg.Card(shown, {panelX, 314, panelX + panelW, 314 + panelH}));
    const int bw = two ? 100 : 74;
    wxButton* up = dlg.Button(kUpId, "▲", 5, 295, bw, 13);
    wxButton* down = dlg.Button(kDownId, "▼", two ? 107 : 81, 295, bw, 13);
    wxButton* action = dlg.Button(kRetireId, choose ? "進化" : "廃止", two ? 114 : 64, 359, 36, 20);
    dlg.Button(wxID_CANCEL, choose ? "中止" : "閉じる", two ? 156 : 106, 359, 50, 20);
    // In table mode for a given unit, a country with kCountryEvolutionOwn gets no retire button.
    if (!choose && unit != nullptr && model.TableMode() && (country.dwFlag & kCountryEvolutionOwn))
        action->Hide();

    auto sync = [&] {
        up->Enable(model.UpEnabled());
        down->Enable(model.DownEnabled());
        action->Enable(choose ? model.EvolveEnabled() : model.RetireEnabled());
        paint();
        for (auto* p : panels) p->Repaint();
    };
    sync();
    platform::PlayLogLine("evolution ladder [", platform::SjisPart{model.Title()}, "] first ", model.First(),
                          " count ", model.Count(), " chosen ", model.ChosenType());
    up->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        model.Up();
        platform::PlayLogLine("evolution scroll ", model.Scroll());
        sync();
    });
    down->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        model.Down();
        platform::PlayLogLine("evolution scroll ", model.Scroll());
        sync();
    });
    // In the chooser the button closes with OK only while evolving is enabled. In the table it
    // retires through host callbacks for the question box, sounds and class-list updates, then
    // re-syncs.
    action->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        if (choose) {
            if (model.EvolveEnabled()) dlg.EndModal(wxID_OK);
            return;
        }
        EvolutionTableHost host;
        host.ask = [&](const std::string& question) {
            platform::PlayLogLine("evolution question ", platform::SjisPart{question});
            // Owned by the table: it comes back on top when the box closes.
            return platform::ShowMessageBox(&dlg, SjisToWx(question), kGameTitle,
                                            kBoxOkCancel | kBoxIconQuestion) == kAnswerOk;
        };
        host.sound = [view](int effect) {
            if (view != nullptr) view->PlayDialogSound(effect);
        };
        host.retired = [view](int retired, int added) {
            platform::PlayLogLine("evolution retired ", retired, " now ", added);
            if (view != nullptr) view->ClassListChanged(retired, added);
        };
        model.Retire(host);
        sync();
    });
    dlg.CentreOnParent();
    if (dlg.ShowModal() != wxID_OK) return kAnswerCancel;
    chosenType = model.ChosenType();
    return kAnswerOk;
}

int WxDialogService::EvolutionTableDialog(int armsType, UNITSTRUCT* unit, int country, bool choose, int& chosenType)
{
    if (m_doc == nullptr) return DialogService::EvolutionTableDialog(armsType, unit, country, choose, chosenType);
    // A country index outside 0..kCountryCount-1 falls back to the current country. If that is
    // null, the answer is Cancel.
    COUNTRYSTRUCT* c = country >= 0 && country < kCountryCount ? &m_doc->m_GameData.Country[country]
                                                                : m_doc->m_pCurCountry;
    if (c == nullptr) return kAnswerCancel;
    const int r = RunEvolutionTableDialog(Parent(), *m_doc, m_view, *c, armsType, unit, choose, chosenType);
    if (r == kAnswerOk)
        platform::PlayLogLine("answer Evolution ", r, " type ", chosenType);
    else
        platform::PlayLogLine("answer Evolution ", r);
    return r;
}

}  // namespace zrv
