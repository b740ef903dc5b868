// The new-weapon entry (新兵器エントリー / 兵器退役) as a modal dialog over its
// model: the chain, the report and the strip, the three buttons, the stamp
// and the adoption animation on a 50 ms timer.
#include <memory>
#include <string>

#include <wx/statbox.h>
#include <wx/timer.h>

#include "battle/dialogs/DialogCard.h"
#include "battle/dialogs/NewWeaponEntryModel.h"
#include "battle/dialogs/wx/PaintedDialog.h"
#include "battle/dialogs/wx/WxDialogService.h"
#include "battle/engine/BattleSounds.h"
#include "foundation/DialogService.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/core/Pace.h"

namespace zrv {
namespace {

constexpr int kAdoptId = 1135, kRejectId = 1136, kDeliberateId = 1137;
constexpr int kEntryTickMs = 50;

}  // namespace

int RunNewWeaponEntryDialog(wxWindow* parent, DialogView* view, const COUNTRYSTRUCT& country, int armsType, int mode)
{
    using M = NewWeaponEntryModel;
    M model(country, armsType, mode);
    const bool two = model.TwoTracks();
    const int w = model.ClientW();
    DialogCard card(view, M::kCardW, M::kCardH);
    DialogCard shown(view, w, M::kClientH);
    std::unique_ptr<CDib> entry2 = card.LoadPicture("entry2.pxs");
    // Every picture path needs both surfaces and the entry2 picture; without them paint does
    // nothing, and the "card shown" sound and the stamp sound are both left out.
    const bool pictures = card.IsValid() && shown.IsValid() && entry2 != nullptr;
    const int side = country.nDisplay;
    // With two tracks the chain area grows from 144 to 196 wide, which pushes the report from x
    // 166 to x 218 and moves and reshapes the strip.
    const int chainW = two ? 196 : 144;
    const int reportX = two ? 218 : 166;
    const platform::Rect strip = two ? platform::Rect{4, 292, 204, 310} : platform::Rect{5, 284, 155, 322};
    // The model paints the whole card; three regions are then copied into the shown surface: the
    // chain at the model's chain offset, the report from (215, 6) at 242 x 269 to (reportX, 9),
    // and the strip to its own position.
    auto paint = [&] {
        if (!pictures) return;
        model.Paint(*card.Picture(), entry2.get(), card.Font(), [view, side](CDib& c, int x, int y, int type) {
            if (view != nullptr) view->DrawUnitPicture(&c, type, side, x, y, -1);
        });
        shown.Copy(card.Picture(), 0, 0, chainW, 268, M::kChainAtX, M::kChainAtY);
        shown.Copy(card.Picture(), 215, 6, 242, 269, reportX, 9);
        shown.Copy(card.Picture(), strip.left, strip.top, strip.Width(), strip.Height(), strip.left, strip.top);
    };
    paint();

    PaintedDialog dlg(parent, model.Caption(), w, M::kClientH);
    new wxStaticBox(&dlg, 1133, wxEmptyString, wxPoint(6, 7), wxSize(two ? 202 : 150, 274));
    new wxStaticBox(&dlg, 1134, wxEmptyString, wxPoint(two ? 215 : 163, 6), wxSize(248, 275));
    if (two)
        new wxStaticBox(&dlg, 1214, wxEmptyString, wxPoint(2, 290), wxSize(204, 22));
    else
        new wxStaticBox(&dlg, 1214, wxEmptyString, wxPoint(3, 282), wxSize(154, 42));
    // Filled only after repaint is defined; repaint captures the vector by reference, so it
    // reaches every panel added below.
    std::vector<platform::CardPanel*> panels;
    auto repaint = [&] {
        paint();
        for (auto* p : panels) p->Repaint();
    };
    panels.push_back(dlg.Card(shown, {M::kChainAtX, M::kChainAtY, M::kChainAtX + chainW, M::kChainAtY + 268},
                              [&](int x, int y) {
                                  // ClickAt returns false when the click changes nothing, and then
                                  // neither a log line nor a repaint follows.
                                  if (!model.ClickAt(x, y)) return;
                                  platform::PlayLogLine("new weapon shows ", model.ShownType());
                                  repaint();
                              }));
    panels.push_back(dlg.Card(shown, {reportX, 9, reportX + 242, 9 + 269}));
    panels.push_back(dlg.Card(shown, strip));
    // The three buttons are 76 wide and placed 77 apart, so there is a one-pixel gap between
    // neighbours.
    const int bx = two ? 223 : 171;
    wxButton* adopt = dlg.Button(kAdoptId, "制式化", bx, 294, 76, 21);
    wxButton* deliberate = dlg.Button(kDeliberateId, "審議中", bx + 77, 294, 76, 21);
    wxButton* reject = dlg.Button(kRejectId, model.RejectLabel(), bx + 154, 294, 76, 21);
    // Adopt and deliberate may be hidden by the model; reject is always shown, with a label the
    // model chooses.
    adopt->Show(model.AdoptShown());
    deliberate->Show(model.DeliberateShown());
    auto sync = [&] {
        adopt->Enable(model.AdoptEnabled());
        deliberate->Enable(model.DeliberateEnabled());
        reject->Enable(model.RejectEnabled());
    };
    sync();
    if (platform::PlayLogEnabled()) {
        std::string line = "new weapon [" + platform::SjisToUtf8(model.Caption()) + "]";
        for (const CardText& t : model.ReportTexts()) line += " [" + platform::SjisToUtf8(t.text) + "]";
        platform::PlayLog(line);
    }
    if (pictures && view != nullptr) view->PlayDialogSound(kSoundCardShown);

    // The timer is owned by the dialog, so its ticks arrive as wxEVT_TIMER on the dialog and are
    // handled by the handler bound there.
    wxTimer timer(&dlg);
    int ticks = 0;
    auto end = [&] {
        timer.Stop();
        // The modal check keeps a second end, for example a timer tick after Enter, from calling
        // EndModal again.
        if (dlg.IsModal()) dlg.EndModal(wxID_OK);
    };
    auto apply = [&](const M::Step& s) {
        for (int effect : s.sounds) {
            // Without its pictures the stamp is neither shown nor heard.
            if (!pictures && effect == kSoundStamp) continue;
            if (view != nullptr) view->PlayDialogSound(effect);
        }
        if (s.repaint) repaint();
        // The timer is started once, at the paced 50 ms interval; if it cannot start, the model is
        // told so that it can go on without ticks.
        if (s.startTimer && !timer.IsRunning() && !timer.Start(platform::PacedMs(kEntryTickMs))) model.TimerFailed();
        if (model.Finished()) end();
    };
    auto choose = [&](int choice) {
        const M::Step s = model.Choose(choice);
        // A step with no sound and no repaint means the choice changed nothing, so nothing is
        // logged, synced or applied.
        if (s.sounds.empty() && !s.repaint) return;
        platform::PlayLogLine("new weapon choice ", choice);
        sync();
        apply(s);
    };
    // Choice numbers are 0 for adopt, 1 for deliberate and 2 for reject.
    adopt->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { choose(0); });
    deliberate->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { choose(1); });
    reject->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { choose(2); });
    dlg.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        apply(model.Tick());
    });
    auto cancel = [&] {
        const M::Step s = model.Cancel();
        if (s.sounds.empty() && !s.repaint) return;
        platform::PlayLogLine("new weapon choice ", model.Choice(), " by Esc");
        sync();
        apply(s);
    };
    // Esc asks the model to cancel rather than closing the dialog; Enter closes it only when the
    // model accepts it; every other key keeps its normal handling.
    dlg.Bind(wxEVT_CHAR_HOOK, [&](wxKeyEvent& e) {
        switch (e.GetKeyCode()) {
            case WXK_ESCAPE:
                cancel();
                return;
            case WXK_RETURN:
            case WXK_NUMPAD_ENTER:
                if (model.Enter()) end();
                return;
            default:
                e.Skip();
        }
    });
    dlg.Bind(wxEVT_CLOSE_WINDOW, [&](wxCloseEvent& e) {
        // While the model has not finished, a closing that can be vetoed is turned into a cancel;
        // an unvetoable close goes through.
        if (e.CanVeto() && !model.Finished()) {
            e.Veto();
            cancel();
            return;
        }
        e.Skip();
    });
    dlg.CentreOnParent();
    dlg.ShowModal();
    timer.Stop();
    if (view != nullptr) view->FreeDialogSounds();
    platform::PlayLogLine("new weapon ended ", model.Result(), " after ", ticks, " ticks");
    // The answer is the model's result, not the code the modal loop returned.
    return model.Result();
}

int WxDialogService::NewWeaponEntryDialog(const COUNTRYSTRUCT& country, int armsType, int mode)
{
    // Without a document this falls back to the base DialogService behaviour.
    if (m_doc == nullptr) return DialogService::NewWeaponEntryDialog(country, armsType, mode);
    return RunNewWeaponEntryDialog(Parent(), m_view, country, armsType, mode);
}

}  // namespace zrv
