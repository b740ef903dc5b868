/*
 * Builds the menu's toolkit dialogs around their model classes and reports each outcome as
 * kAnswerOk or kAnswerCancel. The entry dialogs place their controls from the model's layout,
 * either in pixels or in dialog units. They bind the model's rules to the OK button through
 * EntryChecks and, after OK, pass the field texts to the model's Take. Only a passing Take counts
 * as OK. The campaign list and the scenario select window fill full-row lists from their models.
 * The scenario select window opens the scenario settings card, which draws the model's card
 * surface in panels. Most steps leave a line in the play log.
 */
#include "menu/wx/CarriedDialogsWx.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>
#include <wx/radiobut.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "battle/dialogs/wx/PaintedDialog.h"
#include "foundation/DialogService.h"
#include "menu/CampaignList.h"
#include "menu/EntryDialogs.h"
#include "menu/MenuApp.h"
#include "menu/MenuSpecContext.h"
#include "menu/ScenarioSelect.h"
#include "menu/ScenarioSettings.h"
#include "menu/wx/MenuFrame.h"
#include "platform/core/Paths.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/wx/CardPanel.h"
#include "platform/wx/EntryChecks.h"
#include "platform/wx/FullRowListCtrl.h"
#include "platform/wx/SjisTextCtrl.h"

namespace zrv::menu {

namespace {

std::string Utf8(std::string_view sjis)
{
    return platform::SjisToUtf8(sjis);
}

// Only wxID_OK maps to kAnswerOk; every other result, including the close box, maps to
// kAnswerCancel.
int Answer(int modalResult)
{
    return modalResult == wxID_OK ? kAnswerOk : kAnswerCancel;
}

// The framework's messages of the entry checks.
platform::EntryChecks Checks()
{
    // A failed check is reported in an OK message box with the exclamation icon.
    return platform::EntryChecks(
        [](const std::string& message) { Dialogs().MessageBox(message, kBoxOk | kBoxIconExclamation); });
}

platform::EntryChecks::Check RuleCheck(const EntryRule& rule)
{
    // The rule is captured by value, so the check stays valid after the caller's rule goes.
    return [rule](const std::string& text) { return CheckEntry(rule, text); };
}

// An id that is absent from the layout yields the layout's first control.
const EntryControl& ControlOf(std::span<const EntryControl> layout, int id)
{
    for (const EntryControl& c : layout)
        if (c.id == id) return c;
    return layout.front();
}

// A text field limited to maxBytes (0: a number, right-aligned).
wxTextCtrl* Field(PaintedDialog& dlg, int id, const std::string& value, size_t maxBytes)
{
    // SjisTextCtrl limits the length in Shift-JIS bytes; the number field is a plain right-aligned
    // control.
    wxTextCtrl* field = maxBytes > 0
                            ? new platform::SjisTextCtrl(&dlg, id, SjisToWx(value), maxBytes)
                            : new wxTextCtrl(&dlg, id, SjisToWx(value), wxDefaultPosition, wxDefaultSize, wxTE_RIGHT);
    field->SetFont(dlg.GetFont());
    return field;
}

// Places a control of a pixel layout.
void PlacePixels(PaintedDialog& dlg, wxWindow* w, const EntryControl& c)
{
    dlg.Place(w, c.x, c.y, c.w, c.h);
}

// Places a control of a template in dialog units.
void PlaceUnits(PaintedDialog& dlg, wxWindow* w, const EntryControl& c)
{
    // Position and size go through DialogUnits separately, so both follow the dialog's font.
    const wxPoint p = dlg.DialogUnits(c.x, c.y);
    wxPoint s = dlg.DialogUnits(c.w, c.h);
    dlg.Place(w, p.x, p.y, s.x, s.y);
    // The toolkit's lines and check marks are larger than the template's
    // face measured them: a label or a check box grows to show its text.
    if (wxDynamicCast(w, wxStaticText) != nullptr || wxDynamicCast(w, wxCheckBox) != nullptr) {
        const wxSize best = w->GetBestSize();
        // Takes the larger of template and best size in each direction, so these controls only
        // grow and never shrink.
        w->SetSize(std::max(s.x, best.x), std::max(s.y, best.y));
    }
}

// The entry dialogs are created 10 by 10 and get their real client size here, from dialog units
// converted by the dialog that now exists.
void SizeUnits(PaintedDialog& dlg, int w, int h)
{
    const wxPoint s = dlg.DialogUnits(w, h);
    dlg.SetClientSize(s.x, s.y);
    dlg.Centre();
}

wxButton* UnitButton(PaintedDialog& dlg, const EntryControl& c)
{
    // Any control other than kEntryOk becomes the Cancel button; it is created 1 by 1 and then
    // placed from the template.
    wxButton* b = dlg.Button(c.id == kEntryOk ? wxID_OK : wxID_CANCEL, c.text, 0, 0, 1, 1);
    PlaceUnits(dlg, b, c);
    return b;
}

wxStaticText* UnitLabel(PaintedDialog& dlg, const EntryControl& c)
{
    wxStaticText* t = dlg.Label(wxID_ANY, c.text, 0, 0, 1, 1);
    PlaceUnits(dlg, t, c);
    return t;
}

std::string FieldText(const wxTextCtrl* field)
{
    // Reads the field through EntryChecks::Text, the same reading the checks apply, so Take gets
    // the text that passed them.
    return platform::EntryChecks::Text(*field);
}

}  // namespace

// --- the entry dialogs in pixels ------------------------------------------------------------------

int RunItemChange(wxWindow* parent, CItemChangeDlg& model)
{
    PaintedDialog dlg(parent, CItemChangeDlg::kCaption, CItemChangeDlg::kClientW, CItemChangeDlg::kClientH);
    const auto& layout = CItemChangeDlg::kLayout;
    // The three labels come from the layout by id, each created 1 by 1 and then moved to its
    // layout rectangle.
    for (int id : {1076, 1077, 1078}) PlacePixels(dlg, dlg.Label(id, ControlOf(layout, id).text, 0, 0, 1, 1), ControlOf(layout, id));
    // Created in the order of the tab stops: name, funds, maximum.
    wxTextCtrl* name = Field(dlg, CItemChangeDlg::kName, model.m_strName, CItemChangeDlg::kRules[1].maxBytes);
    PlacePixels(dlg, name, ControlOf(layout, CItemChangeDlg::kName));
    wxTextCtrl* funds = Field(dlg, CItemChangeDlg::kFunds, std::to_string(model.m_nFund), 0);
    PlacePixels(dlg, funds, ControlOf(layout, CItemChangeDlg::kFunds));
    wxTextCtrl* maximum = Field(dlg, CItemChangeDlg::kMaximum, std::to_string(model.m_nUnitMax), 0);
    PlacePixels(dlg, maximum, ControlOf(layout, CItemChangeDlg::kMaximum));
    PlacePixels(dlg, new wxStaticBox(&dlg, 1079, SjisToWx(ControlOf(layout, 1079).text)), ControlOf(layout, 1079));
    // The first button starts the radio group, so the three buttons exclude one another.
    std::array<wxRadioButton*, 3> radios{};
    for (int k = 0; k < 3; ++k) {
        const EntryControl& c = ControlOf(layout, CItemChangeDlg::kUser + k);
        radios[static_cast<size_t>(k)] =
            new wxRadioButton(&dlg, c.id, SjisToWx(c.text), wxDefaultPosition, wxDefaultSize, k == 0 ? wxRB_GROUP : 0);
        PlacePixels(dlg, radios[static_cast<size_t>(k)], c);
    }
    // A controller outside 0 to 2 leaves every radio button as the toolkit sets it.
    if (model.m_nControl >= 0 && model.m_nControl < 3) radios[static_cast<size_t>(model.m_nControl)]->SetValue(true);
    // "USER" still shows the current choice, but cannot be chosen again.
    if (model.m_bHumanAllowed == 0) radios[0]->Disable();
    wxButton* ok = dlg.Button(wxID_OK, "設定", 0, 0, 1, 1);
    PlacePixels(dlg, ok, ControlOf(layout, kEntryOk));
    ok->SetDefault();
    PlacePixels(dlg, dlg.Button(wxID_CANCEL, "中止", 0, 0, 1, 1), ControlOf(layout, kEntryCancel));
    platform::EntryChecks checks = Checks();
    // The rule indexes follow Take's argument order (funds, name, maximum), not the order of
    // creation.
    checks.Add(funds, RuleCheck(CItemChangeDlg::kRules[0]));
    checks.Add(name, RuleCheck(CItemChangeDlg::kRules[1]));
    checks.Add(maximum, RuleCheck(CItemChangeDlg::kRules[2]));
    checks.BindOk(dlg);
    name->SetFocus();
    if (dlg.ShowModal() != wxID_OK) return kAnswerCancel;
    // Starts from the model's controller, and a checked button overrides it; if none is checked,
    // the old value is kept.
    int controller = model.m_nControl;
    for (int k = 0; k < 3; ++k)
        if (radios[static_cast<size_t>(k)]->GetValue()) controller = k;
    // The dialog answers OK only when the model accepts all three texts.
    return model.Take(FieldText(funds), FieldText(name), FieldText(maximum), controller).Passed() ? kAnswerOk
                                                                                                    : kAnswerCancel;
}

int RunTitleTurn(wxWindow* parent, CTitleTurnDlg& model)
{
    PaintedDialog dlg(parent, CTitleTurnDlg::kCaption, CTitleTurnDlg::kClientW, CTitleTurnDlg::kClientH);
    const auto& layout = CTitleTurnDlg::kLayout;
    for (int id : {1067, 1068, 1069}) PlacePixels(dlg, dlg.Label(id, ControlOf(layout, id).text, 0, 0, 1, 1), ControlOf(layout, id));
    wxTextCtrl* title = Field(dlg, CTitleTurnDlg::kTitle, model.m_strTitle, CTitleTurnDlg::kRules[0].maxBytes);
    PlacePixels(dlg, title, ControlOf(layout, CTitleTurnDlg::kTitle));
    wxTextCtrl* turns = Field(dlg, CTitleTurnDlg::kTurns, std::to_string(model.m_nTurns), 0);
    PlacePixels(dlg, turns, ControlOf(layout, CTitleTurnDlg::kTurns));
    wxButton* ok = dlg.Button(wxID_OK, "設定", 0, 0, 1, 1);
    PlacePixels(dlg, ok, ControlOf(layout, kEntryOk));
    ok->SetDefault();
    PlacePixels(dlg, dlg.Button(wxID_CANCEL, "中止", 0, 0, 1, 1), ControlOf(layout, kEntryCancel));
    platform::EntryChecks checks = Checks();
    checks.Add(title, RuleCheck(CTitleTurnDlg::kRules[0]));
    checks.Add(turns, RuleCheck(CTitleTurnDlg::kRules[1]));
    checks.BindOk(dlg);
    title->SetFocus();
    if (dlg.ShowModal() != wxID_OK) return kAnswerCancel;
    return model.Take(FieldText(title), FieldText(turns)).Passed() ? kAnswerOk : kAnswerCancel;
}

// --- the templates in dialog units ----------------------------------------------------------------

int RunRename(wxWindow* parent, CRenameDlg& model)
{
    // Template slots: 0 is the name field, 1 the OK button and 2 the Cancel button.
    PaintedDialog dlg(parent, CRenameDlg::kCaption, 10, 10);
    SizeUnits(dlg, CRenameDlg::kUnitsW, CRenameDlg::kUnitsH);
    const auto& t = CRenameDlg::kTemplate;
    wxTextCtrl* name = Field(dlg, CRenameDlg::kName, model.m_strName, CRenameDlg::kRules[0].maxBytes);
    PlaceUnits(dlg, name, t[0]);
    UnitButton(dlg, t[1])->SetDefault();
    UnitButton(dlg, t[2]);
    platform::EntryChecks checks = Checks();
    checks.Add(name, RuleCheck(CRenameDlg::kRules[0]));
    checks.BindOk(dlg);
    name->SetFocus();
    if (dlg.ShowModal() != wxID_OK) return kAnswerCancel;
    return model.Take(FieldText(name)).Passed() ? kAnswerOk : kAnswerCancel;
}

int RunSessionTitle(wxWindow* parent, CSessionTitleDlg& model)
{
    PaintedDialog dlg(parent, CSessionTitleDlg::kCaption, 10, 10);
    SizeUnits(dlg, CSessionTitleDlg::kUnitsW, CSessionTitleDlg::kUnitsH);
    const auto& t = CSessionTitleDlg::kTemplate;
    wxTextCtrl* title = Field(dlg, CSessionTitleDlg::kTitle, model.m_strTitle, CSessionTitleDlg::kRules[0].maxBytes);
    PlaceUnits(dlg, title, t[0]);
    auto* use = new wxCheckBox(&dlg, CSessionTitleDlg::kUsePassword, SjisToWx(t[1].text));
    PlaceUnits(dlg, use, t[1]);
    wxTextCtrl* password =
        Field(dlg, CSessionTitleDlg::kPassword, model.m_strPassword, CSessionTitleDlg::kRules[1].maxBytes);
    PlaceUnits(dlg, password, t[2]);
    // The check box grew to show its text: the field gives way, its right
    // edge kept.
    if (const wxRect box = use->GetRect(), field = password->GetRect(); box.GetRight() >= field.x)
        password->SetSize(box.GetRight() + 2, field.y, field.GetRight() - box.GetRight() - 1, field.height);
    // The password starts disabled whatever the model's stored password.
    password->Disable();
    UnitButton(dlg, t[3])->SetDefault();
    UnitButton(dlg, t[4]);
    // The flag and the box start off and flip together; the flag is not
    // read from the box.
    use->Bind(wxEVT_CHECKBOX, [&](wxCommandEvent&) { password->Enable(model.OnUsePasswordClicked()); });
    platform::EntryChecks checks = Checks();
    checks.Add(title, RuleCheck(CSessionTitleDlg::kRules[0]));
    checks.Add(password, RuleCheck(CSessionTitleDlg::kRules[1]));
    checks.BindOk(dlg);
    title->SetFocus();
    if (dlg.ShowModal() != wxID_OK) return kAnswerCancel;
    // The password text is passed even when the field is disabled; what it then means is up to
    // Take.
    return model.Take(FieldText(title), FieldText(password)).Passed() ? kAnswerOk : kAnswerCancel;
}

int RunJoinPassword(wxWindow* parent, CJoinPasswordDlg& model)
{
    PaintedDialog dlg(parent, CJoinPasswordDlg::kCaption, 10, 10);
    SizeUnits(dlg, CJoinPasswordDlg::kUnitsW, CJoinPasswordDlg::kUnitsH);
    const auto& t = CJoinPasswordDlg::kTemplate;
    // Template slots: 0 is the label, 1 the password field, 2 OK and 3 Cancel.
    UnitLabel(dlg, t[0]);
    wxTextCtrl* password =
        Field(dlg, CJoinPasswordDlg::kPassword, model.m_strPassword, CJoinPasswordDlg::kRules[0].maxBytes);
    PlaceUnits(dlg, password, t[1]);
    UnitButton(dlg, t[2])->SetDefault();
    UnitButton(dlg, t[3]);
    platform::EntryChecks checks = Checks();
    checks.Add(password, RuleCheck(CJoinPasswordDlg::kRules[0]));
    checks.BindOk(dlg);
    password->SetFocus();
    if (dlg.ShowModal() != wxID_OK) return kAnswerCancel;
    return model.Take(FieldText(password)).Passed() ? kAnswerOk : kAnswerCancel;
}

int RunSendPartner(wxWindow* parent, CSendPartnerDlg& model)
{
    PaintedDialog dlg(parent, CSendPartnerDlg::kCaption, 10, 10);
    SizeUnits(dlg, CSendPartnerDlg::kUnitsW, CSendPartnerDlg::kUnitsH);
    const auto& t = CSendPartnerDlg::kTemplate;
    // Single selection, with a scroll bar only when the rows overflow.
    auto* list = new wxListBox(&dlg, CSendPartnerDlg::kList, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               wxLB_SINGLE | wxLB_NEEDED_SB);
    PlaceUnits(dlg, list, t[0]);
    // Only what the opener put in; no focus is set.
    for (const CSendPartnerDlg::Partner& p : model.m_partners) list->Append(SjisToWx(p.text));
    wxButton* ok = UnitButton(dlg, t[1]);
    ok->SetDefault();
    UnitButton(dlg, t[2]);
    // The toolkit's list puts its cursor on the first row when it takes the
    // focus; only a row the player picked counts as a selection.
    bool picked = false;
    // Skip lets the default initialisation run; the selection is cleared on the next turn of the
    // event loop, after the list has put its cursor on the first row.
    dlg.Bind(wxEVT_INIT_DIALOG, [&](wxInitDialogEvent& e) {
        e.Skip();
        dlg.CallAfter([list] { list->SetSelection(wxNOT_FOUND); });
    });
    // Any selection notice after that, which comes from the player, marks a pick and enables OK.
    list->Bind(wxEVT_LISTBOX, [ok, &picked](wxCommandEvent&) {
        picked = true;
        ok->Enable();
    });
    // This replaces the usual OK handling: no entry checks run, the model gets the picked row or
    // -1, and the dialog ends as OK in both cases.
    ok->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        model.OnOk(picked ? list->GetSelection() : -1);
        dlg.EndModal(wxID_OK);
    });
    return Answer(dlg.ShowModal());
}

int RunScenarioJump(wxWindow* parent, CScenarioJumpDlg& model)
{
    PaintedDialog dlg(parent, CScenarioJumpDlg::kCaption, 10, 10);
    SizeUnits(dlg, CScenarioJumpDlg::kUnitsW, CScenarioJumpDlg::kUnitsH);
    const auto& t = CScenarioJumpDlg::kTemplate;
    UnitLabel(dlg, t[0]);
    // The field starts with the model's current scenario number, all of it selected (see below),
    // so typing replaces it.
    wxTextCtrl* number = Field(dlg, CScenarioJumpDlg::kNumber, std::to_string(model.m_nScenario), 0);
    PlaceUnits(dlg, number, t[1]);
    UnitButton(dlg, t[2])->SetDefault();
    // No Cancel button: the close box and Esc cancel.
    dlg.SetEscapeId(wxID_CANCEL);
    // Both the close box and Escape end the dialog as cancel directly; any other key goes on to
    // its usual handling.
    dlg.Bind(wxEVT_CLOSE_WINDOW, [&dlg](wxCloseEvent&) { dlg.EndModal(wxID_CANCEL); });
    dlg.Bind(wxEVT_CHAR_HOOK, [&dlg](wxKeyEvent& e) {
        if (e.GetKeyCode() == WXK_ESCAPE)
            dlg.EndModal(wxID_CANCEL);
        else
            e.Skip();
    });
    platform::EntryChecks checks = Checks();
    // The rule comes from a function of the model class rather than a table.
    checks.Add(number, RuleCheck(CScenarioJumpDlg::Rule()));
    checks.BindOk(dlg);
    number->SetFocus();
    number->SelectAll();
    if (dlg.ShowModal() != wxID_OK) return kAnswerCancel;
    return model.Take(FieldText(number)).Passed() ? kAnswerOk : kAnswerCancel;
}

int RunSpecialPermit(wxWindow* parent, CSpecialPermitDlg& model)
{
    PaintedDialog dlg(parent, CSpecialPermitDlg::kCaption, 10, 10);
    SizeUnits(dlg, CSpecialPermitDlg::kUnitsW, CSpecialPermitDlg::kUnitsH);
    const auto& t = CSpecialPermitDlg::kTemplate;
    // Template slots: 0 and 1 are labels, 2 the password field, 3 OK and 4 Cancel.
    UnitLabel(dlg, t[0]);
    UnitLabel(dlg, t[1]);
    wxTextCtrl* password =
        Field(dlg, CSpecialPermitDlg::kPassword, model.m_strPassword, CSpecialPermitDlg::kRules[0].maxBytes);
    PlaceUnits(dlg, password, t[2]);
    UnitButton(dlg, t[3])->SetDefault();
    UnitButton(dlg, t[4]);
    platform::EntryChecks checks = Checks();
    checks.Add(password, RuleCheck(CSpecialPermitDlg::kRules[0]));
    checks.BindOk(dlg);
    password->SetFocus();
    if (dlg.ShowModal() != wxID_OK) return kAnswerCancel;
    return model.Take(FieldText(password)).Passed() ? kAnswerOk : kAnswerCancel;
}

// --- the campaign list ----------------------------------------------------------------------------

int RunCampaignList(wxWindow* parent, int& chosen)
{
    CCampaignListDlg model;
    PaintedDialog dlg(parent, CCampaignListDlg::kCaption, 10, 10);
    // The list follows the dialog's client area (bound below), so the added border lets the player
    // widen it.
    dlg.SetWindowStyle(dlg.GetWindowStyle() | wxRESIZE_BORDER);
    auto* list = new platform::FullRowListCtrl(&dlg, CCampaignListDlg::kList, wxPoint(0, 0), wxSize(10, 10));
    std::vector<platform::FullRowListCtrl::Column> columns;
    for (const ReportColumn& c : CCampaignListDlg::kColumns) columns.push_back({c.title, c.align, c.width});
    list->SetColumns(std::move(columns));
    list->SetGothicFont();
    list->SetShowSelectionAlways(true);
    {
        wxBusyCursor wait;
        // Each row's data is its index in the model's rows, the same index the model's
        // double-click handler gets.
        for (int r = 0; r < static_cast<int>(model.Rows().size()); ++r) {
            std::vector<std::string> texts;
            for (int c = 0; c < static_cast<int>(CCampaignListDlg::kColumns.size()); ++c)
                texts.push_back(model.CellText(r, c));
            list->AppendRow(std::move(texts), -1, static_cast<uintptr_t>(r));
        }
    }
    ListMetrics metrics;
    metrics.cxVScroll = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, &dlg);
    metrics.cyHScroll = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, &dlg);
    // The model derives the opening client size from the list's header and row heights and the
    // scroll bar widths.
    const ClientSize size = model.OpeningSize(list->HeaderHeight(), list->RowHeight(), metrics);
    dlg.SetClientSize(size.width, size.height);
    list->SetSize(dlg.GetClientSize());
    dlg.Bind(wxEVT_SIZE, [&](wxSizeEvent& e) {
        list->SetSize(dlg.GetClientSize());
        e.Skip();
    });
    dlg.Centre();
    // A double-click chooses through the model and closes the dialog; the result the close leaves
    // is not what carries the choice.
    list->onDoubleClick = [&](int row) {
        model.OnDoubleClick(row);
        platform::PlayLogLine("campaign list picked ", model.Chosen());
        dlg.Close();
    };
    platform::PlayLogLine("campaign list rows ", model.Rows().size());
    const int r = dlg.ShowModal();
    // The choice is read from the model whichever way the dialog ended, so a double-click pick
    // reaches the caller alongside the Answer result.
    chosen = model.Chosen();
    return Answer(r);
}

// --- the scenario settings card -------------------------------------------------------------------

namespace {

// Lets the settings card open the item-change and title-turn dialogs parented to the card, and
// logs the model's values after each one, also on cancel.
class WxScenarioEntries : public ScenarioEntryDialogs {
public:
    explicit WxScenarioEntries(wxWindow* parent) : m_parent(parent) {}
    int ItemChange(CItemChangeDlg& dlg) override
    {
        const int r = RunItemChange(m_parent, dlg);
        platform::PlayLogLine("item change ", r, " name ", platform::SjisPart{dlg.m_strName}, " funds ",
                              dlg.m_nFund, " max ", dlg.m_nUnitMax, " control ", dlg.m_nControl);
        return r;
    }
    int TitleTurn(CTitleTurnDlg& dlg) override
    {
        const int r = RunTitleTurn(m_parent, dlg);
        platform::PlayLogLine("title turn ", r, " title ", platform::SjisPart{dlg.m_strTitle}, " turns ",
                              dlg.m_nTurns);
        return r;
    }

private:
    wxWindow* m_parent;
};

// Holds the scenario settings card as a modal dialog. The card model draws into one surface, which
// the header panel and every shown row panel paint from. Clicks go to the model, and the panels
// repaint only when the model reports a change.
void RunSettingsCard(wxWindow* parent, CScenarioSelectDlg& owner, CZRKMenuApp& app)
{
    std::unique_ptr<MenuDialogView> view;
    // Without a view the card gets a null view pointer.
    if (app.View() != nullptr) view = std::make_unique<MenuDialogView>(*app.View());
    // The height 100 is temporary; the card model sets the real one just below.
    PaintedDialog dlg(parent, CScenarioSettingsDlg::kCaption, CScenarioSettingsDlg::kCardW, 100);
    WxScenarioEntries entries(&dlg);
    CScenarioSettingsDlg card(owner, entries, view.get());
    dlg.SetClientSize(CScenarioSettingsDlg::kCardW, card.ClientHeight());
    dlg.Centre();
    // The empty sunken frame around the header strip.
    auto* frame = new wxWindow(&dlg, 1163, wxPoint(14, 6), wxSize(315, 97), wxBORDER_SUNKEN);
    frame->SetBackgroundColour(*wxBLACK);
    std::vector<platform::CardPanel*> panels;
    // Captures panels by reference, so it sees the panels added after it is defined.
    auto click = [&](int x, int y) {
        const bool changed = card.OnClick(x, y);
        platform::PlayLogLine("card click ", card.AreaAt(x, y), changed ? " changed" : " unchanged",
                              " search ", platform::SjisPart{card.SearchLevelText()}, " display ",
                              platform::SjisPart{card.SceneDisplayText()});
        if (changed)
            for (platform::CardPanel* p : panels) p->Repaint();
    };
    // Read at each paint, so panels show the card's current surface, or an empty one while there
    // is no card.
    auto surface = [&card] { return card.Card() != nullptr ? card.Card()->Surface() : platform::Surface8{}; };
    panels.push_back(new platform::CardPanel(&dlg, CScenarioSettingsDlg::kHeaderRect, surface));
    for (int i = 0; i < card.RowCount(); ++i)
        if (card.RowShown(i)) panels.push_back(new platform::CardPanel(&dlg, CScenarioSettingsDlg::RowRect(i), surface));
    for (platform::CardPanel* p : panels) p->SetClickHandler(click);
    // Clicks outside the panels reach the model in dialog coordinates.
    dlg.Bind(wxEVT_LEFT_DOWN, [&](wxMouseEvent& e) {
        click(e.GetX(), e.GetY());
        e.Skip();
    });
    wxButton* reset = dlg.Button(CScenarioSettingsDlg::kResetButton, "初期値に戻す", 6, card.ButtonY(), 98, 24);
    // A read-only card hides the reset button.
    reset->Show(!card.ReadOnly());
    reset->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) {
        const bool changed = card.OnReset();
        platform::PlayLogLine("card reset ", changed ? "changed" : "unchanged", " display ",
                              platform::SjisPart{card.SceneDisplayText()});
        if (changed)
            for (platform::CardPanel* p : panels) p->Repaint();
    });
    // The only closing button carries wxID_CANCEL, and the modal result is not read; the card's
    // changes are kept in the model.
    dlg.Button(wxID_CANCEL, "完了", 254, card.ButtonY(), 80, 24);
    platform::PlayLogLine("card rows ", card.RowCount(), " height ", card.ClientHeight(),
                          card.ReadOnly() ? " read-only" : "");
    dlg.ShowModal();
}

// Dialog 136.
class ScenarioSelectWindow : public PaintedDialog {
public:
    // The caption and start button follow the model's send form, so the form must be set before
    // construction.
    ScenarioSelectWindow(wxWindow* parent, CZRKMenuApp& app, CScenarioSelectDlg& model)
        : PaintedDialog(parent, model.SendForm() ? "送信マップ選択" : "新規シナリオ選択", 10, 10),
          m_app(app),
          m_model(model)
    {
        // The layout depends on the width of the vertical scroll bar.
        const int v = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
        const ScenarioSelectLayout layout = LayoutScenarioSelect(v);
        SetClientSize(layout.clientW, layout.clientH);
        // An id that is absent from the layout falls back to its first control.
        auto rect = [&](int id) {
            for (const DialogControlRect& c : layout.controls)
                if (c.id == id) return c;
            return layout.controls[0];
        };
        const DialogControlRect l = rect(kSelectList);
        m_list = new platform::FullRowListCtrl(this, kSelectList, wxPoint(l.x, l.y), wxSize(l.w, l.h));
        m_list->SetColumns({{"シナリオ名", platform::ColumnAlign::Left, 168},
                            {"開始日", platform::ColumnAlign::Center, 96},
                            {"人数", platform::ColumnAlign::Right, 36},
                            {"作成日", platform::ColumnAlign::Left, 108}});
        m_list->SetGothicFont();
        m_list->SetShowSelectionAlways(true);
        m_list->SetKeepSelection(false);
        const DialogControlRect f = rect(kSelectPreviewFrame);
        auto* frame = new wxWindow(this, kSelectPreviewFrame, wxPoint(f.x, f.y), wxSize(f.w, f.h), wxBORDER_SUNKEN);
        frame->SetBackgroundColour(*wxBLACK);
        const DialogControlRect g = rect(kSelectPlayGroup);
        m_group = new wxStaticBox(this, kSelectPlayGroup, SjisToWx("プレイ形式"), wxPoint(g.x, g.y), wxSize(g.w, g.h));
        m_group->SetFont(GetFont());
        const DialogControlRect s = rect(kSelectSingle), m = rect(kSelectMulti);
        m_single = new wxRadioButton(this, kSelectSingle, SjisToWx("シングルプレイ"), wxPoint(s.x, s.y), wxSize(s.w, s.h),
                                     wxRB_GROUP);
        m_multi = new wxRadioButton(this, kSelectMulti, SjisToWx("マルチプレイ"), wxPoint(m.x, m.y), wxSize(m.w, m.h));
        m_single->SetFont(GetFont());
        m_multi->SetFont(GetFont());
        m_single->SetValue(true);
        const DialogControlRect st = rect(kSelectSettings), ok = rect(kSelectStart), ca = rect(kSelectCancel);
        m_settings = Button(kSelectSettings, "設定", st.x, st.y, st.w, st.h);
        m_start = Button(wxID_OK, model.SendForm() ? "送信" : "開始", ok.x, ok.y, ok.w, ok.h);
        m_start->SetDefault();
        Button(wxID_CANCEL, "中断", ca.x, ca.y, ca.w, ca.h);
        // Settings and Start stay disabled until a selection enables them through the model.
        m_settings->Disable();
        m_start->Disable();
        // The send form hides the play-form choice, so the model's play form stays at its default.
        if (model.SendForm()) {
            m_group->Hide();
            m_single->Hide();
            m_multi->Hide();
        }

        // The preview in the palette "Game2.PLB"; without it there is none.
        if (m_model.MakePreview(platform::ProgramFolder() + "Game2.PLB")) {
            m_preview = new platform::CardPanel(this, {0, 0, 128, 128}, [this] {
                return m_model.PreviewPicture() != nullptr ? m_model.PreviewPicture()->Surface() : platform::Surface8{};
            });
            m_preview->SetPosition(wxPoint(layout.previewX, layout.previewY));
        }
        m_model.OnColumnClick(1);
        m_model.OnColumnClick(1);  // column 1 ascending, as at the start
        Fill();

        // These handlers are bound after the first Fill, so the initial filling does not reach
        // OnSelect.
        m_list->onItemChanged = [this](int row) { OnSelect(row); };
        m_list->onColumnClick = [this](int column) {
            m_model.OnColumnClick(column);
            Fill();
            platform::PlayLogLine("scenario sorted ", column,
                                  m_model.SortDescending() ? " descending" : " ascending");
        };
        m_list->onDoubleClick = [this](int) { OpenSettings(); };
        m_settings->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OpenSettings(); });
        m_single->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            m_model.SetPlayForm(0);
            UpdateStart();
        });
        m_multi->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
            m_model.SetPlayForm(1);
            UpdateStart();
        });
        Centre();
    }

private:
    // Rebuilds every row in the model's sort order. Row data is the entry's index into Entries.
    // The model's selected entry is selected again at its new row, or nothing is selected (-1)
    // when it is not listed.
    void Fill()
    {
        m_list->DeleteAllRows();
        int selectedRow = -1;
        for (int entry : m_model.Order()) {
            const SCNRLISTSTRUCT& e = m_model.Entries()[static_cast<size_t>(entry)];
            std::vector<std::string> texts;
            for (int c = 0; c < kScenarioColumns; ++c) texts.push_back(CScenarioSelectDlg::CellText(e, c));
            const int row = m_list->AppendRow(std::move(texts), -1, static_cast<uintptr_t>(entry));
            if (entry == m_model.Selected()) selectedRow = row;
        }
        m_list->Select(selectedRow);
        m_list->Refresh();
    }
    void OnSelect(int row)
    {
        // A negative row (no selection) changes nothing.
        if (row < 0) return;
        const int entry = static_cast<int>(m_list->GetRowData(row));
        // An entry that is already selected is not selected again, so repeat notices for the same
        // entry do nothing.
        if (entry == m_model.Selected()) return;
        const bool ok = m_model.Select(entry);
        char line[160];
        std::snprintf(line, sizeof line, "scenario selected %d %s mask 0x%02X", entry,
                      ok ? Utf8(m_model.SelectedEntry()->szFile).c_str() : "(failed)", m_model.SelectableMask());
        platform::PlayLog(line);
        if (m_preview != nullptr) m_preview->Repaint();
        m_settings->Enable(m_model.SettingsEnabled());
        UpdateStart();
    }
    void OpenSettings()
    {
        // The scene effect plays only when there is a view; the card opens either way.
        if (m_app.View() != nullptr) m_app.View()->PlaySceneEffect(4);
        RunSettingsCard(this, m_model, m_app);
        // The card may change the model's state, so the Start button is reconsidered on return.
        UpdateStart();
    }
    void UpdateStart()
    {
        // Only Start is recomputed here; Settings keeps the state OnSelect gave it, and the log
        // shows both.
        m_start->Enable(m_model.StartEnabled());
        platform::PlayLogLine("scenario settings ", m_settings->IsEnabled() ? "on" : "off", " start ",
                              m_start->IsEnabled() ? "on" : "off", " form ", m_model.PlayForm());
    }

    CZRKMenuApp& m_app;
    CScenarioSelectDlg& m_model;
    platform::FullRowListCtrl* m_list = nullptr;
    wxStaticBox* m_group = nullptr;
    wxRadioButton* m_single = nullptr;
    wxRadioButton* m_multi = nullptr;
    wxButton* m_settings = nullptr;
    wxButton* m_start = nullptr;
    platform::CardPanel* m_preview = nullptr;
};

}  // namespace

// Builds the scenario table, runs the select window over it and logs the choice, form and game
// options. Only wxID_OK counts as OK.
int RunScenarioSelect(wxWindow* parent, CZRKMenuApp& app, int form)
{
    // The table is allocated at its maximum and then cut to the count BuildScenarioList returns.
    std::vector<SCNRLISTSTRUCT> table(kScenarioListMax);
    int count = 0;
    {
        wxBusyCursor wait;
        count = CZRKMenuDoc::BuildScenarioList(table, false);
    }
    table.resize(static_cast<size_t>(count));
    platform::PlayLogLine("scenario table ", count);
    CScenarioSelectDlg model;
    model.SetTable(table);
    model.SetForm(form);
    // Without a view, large patterns are off.
    model.SetLargePatterns(app.View() != nullptr && (app.View()->StartFlag() & 0x10u) != 0);
    ScenarioSelectWindow dlg(parent, app, model);
    const int r = dlg.ShowModal();
    char line[128];
    std::snprintf(line, sizeof line, "scenario select %s entry %d form %d option 0x%08X", r == wxID_OK ? "ok" : "cancel",
                  model.Selected(), model.PlayForm(), model.State().dwGameOption);
    platform::PlayLog(line);
    return Answer(r);
}

}  // namespace zrv::menu
