/*
 * Runs the modal table dialogs: the force table and the weapon table, each a ListDialog showing a
 * virtual list read from its model, and the unit data editor built on a UnitDataEditModel. Each
 * Run function builds its model on its own stack, wires the dialog's callbacks to it by reference
 * and blocks in ShowModal. It turns wxID_OK into kAnswerOk and anything else into kAnswerCancel.
 * Column clicks re-sort through the model and reset the virtual rows. In the weapon table a right
 * click posts a request to the host for a performance window. The editor lays its controls out in
 * dialog units and hands each slider move and button press to its model.
 */
#include "battle/dialogs/wx/TableDialogs.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/slider.h>
#include <wx/statbox.h>

#include "battle/dialogs/ReferenceTables.h"
#include "battle/dialogs/UnitDataEditModel.h"
#include "battle/dialogs/wx/PaintedDialog.h"
#include "battle/dialogs/wx/TableWindows.h"
#include "foundation/DialogService.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/wx/FullRowListCtrl.h"

namespace zrv {
namespace {

// A resizable modal dialog with one list over its client area, sized for
// `shown` rows from its first row's rectangle (the list's row height when it
// has no row).
class ListDialog : public PaintedDialog {
public:
    ListDialog(wxWindow* parent, std::string_view caption, int listId) : PaintedDialog(parent, caption, 400, 200)
    {
        // The resize border lets the user grow the list, and the size handler below keeps the list
        // filling the client area.
        SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
        list = new platform::FullRowListCtrl(this, listId, wxPoint(0, 0), GetClientSize());
        list->SetGothicFont();
        list->SetShowSelectionAlways(true);
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            list->SetSize(GetClientSize());
            e.Skip();
        });
        // Esc ends the table; Enter only takes its data.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE) {
                EndModal(wxID_CANCEL);
                return;
            }
            if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) {
                // Enter does not close the dialog: it only transfers data, and because the event
                // is not skipped the list never sees it.
                TransferDataFromWindow();
                return;
            }
            // Every other key goes on to the list and the default handling.
            e.Skip();
        });
    }
    void SizeFor(int shown)
    {
        // The first row's rectangle spans the summed column widths below the header. With columns
        // of 100 and 80, a 20-pixel header and 16-pixel rows, it is {0, 20, 180, 36}.
        int right = 0;
        for (int c = 0; c < list->ColumnCount(); ++c) right += list->GetColumnWidth(c);
        const RowRect first{0, list->HeaderHeight(), right, list->HeaderHeight() + list->RowHeight()};
        // ListOpeningSize turns that rectangle, the wanted and the actual row counts into a client
        // size, using the system's edge and scroll-bar metrics.
        const ClientSize size = ListOpeningSize(first, shown, list->RowCount(), SystemListMetrics());
        SetClientSize(size.width, size.height);
        CentreOnParent();
    }
    platform::FullRowListCtrl* list;
};

}  // namespace

int RunForceTableDialog(wxWindow* parent, const GAMEDATASTRUCT& game)
{
    // The model, the dialog and the lambdas below all live in this frame. The by-reference
    // captures hold because ShowModal returns before any of them is gone.
    ForceTableModel model(game);
    ListDialog dialog(parent, "戦力表", 1142);
    dialog.list->SetColumns(ReportListColumns(ForceTableColumns()));
    // Resetting the virtual rows is how the list learns of a new order; it runs once now and again
    // after each column click.
    auto show = [&] {
        dialog.list->SetVirtualRows(model.RowCount(), [&](int row, int column) { return model.CellText(row, column); });
    };
    show();
    dialog.list->onColumnClick = [&](int column) {
        model.ClickColumn(column);
        show();
    };
    dialog.SizeFor(kForceShownRows);
    return dialog.ShowModal() == wxID_OK ? kAnswerOk : kAnswerCancel;
}

int RunWeaponTableDialog(wxWindow* parent, const COUNTRYSTRUCT& country, ToolWindowHost* host)
{
    WeaponTableModel model(country);
    ListDialog dialog(parent, model.Caption(), 1145);
    dialog.list->SetColumns(ReportListColumns(WeaponTableColumns()));
    auto show = [&] {
        dialog.list->SetVirtualRows(model.RowCount(), [&](int row, int column) { return model.CellText(row, column); });
    };
    show();
    dialog.list->onColumnClick = [&](int column) {
        model.ClickColumn(column);
        show();
    };
    // A right click asks the model which type and army to show. A negative arms means the row has
    // none, and without a host nothing opens.
    dialog.list->onRightClick = [&](int row) {
        const WeaponTableModel::PerformanceRequest r = model.RightClick(row);
        if (r.arms < 0 || host == nullptr) return;
        platform::PlayLogLine("weapon table performance ", r.arms, " army ", r.country);
        // Posted with CallAfter, so the performance window opens after the list has finished the
        // right click. The host and the request are captured by value.
        dialog.CallAfter([host, r] { host->OpenPerformanceWindow(nullptr, r.arms, r.country, true); });
    };
    dialog.SizeFor(kWeaponShownRows);
    return dialog.ShowModal() == wxID_OK ? kAnswerOk : kAnswerCancel;
}

// --- unit data editor --------------------------------------------------------------------

namespace {

class UnitDataEditDialog : public PaintedDialog {
public:
    UnitDataEditDialog(wxWindow* parent, UnitDataEditModel& model)
        : PaintedDialog(parent, "ユニットデータ編集", 400, 300, 11), m_model(model)
    {
        // The layout is in dialog units, turned into pixels for the dialog's font; the client area
        // is 285 x 234 of them.
        const wxPoint size = DialogUnits(285, 234);
        SetClientSize(size.x, size.y);
        // Every label and button goes through these helpers, which take x, y, w and h in dialog
        // units. Every button is 50 x 14.
        auto at = [this](int id, const char* text, int x, int y, int w, int h, long style = 0) {
            const wxPoint p = DialogUnits(x, y), s = DialogUnits(w, h);
            return Label(id, text, p.x, p.y, s.x, s.y, style);
        };
        auto button = [this](int id, const char* text, int x, int y) {
            const wxPoint p = DialogUnits(x, y), s = DialogUnits(50, 14);
            return Button(id, text, p.x, p.y, s.x, s.y);
        };
        at(kEditUnitName, "", 4, 4, 118, 12, wxBORDER_SUNKEN)->SetLabel(SjisToWx(m_model.UnitName()));
        button(kEditAddFunds, "軍資金 +$1000", 126, 4);

        // Label and slider rows: strength, fuel, experience, battery, the tallies.
        struct Row {
            int slider, label, y;
        };
        const Row rows[] = {{kEditStrength, kEditStrengthLabel, 30},   {kEditFuel, kEditFuelLabel, 50},
                            {kEditExperience, kEditExperienceLabel, 70}, {kEditBattery, kEditBatteryLabel, 90},
                            {kEditAirKills, kEditAirLabel, 110},        {kEditGroundKills, kEditGroundLabel, 130},
                            {kEditShipKills, kEditShipLabel, 150},      {kEditLosses, kEditLossesLabel, 170}};
        for (const Row& r : rows) {
            const EditSlider* spec = m_model.Slider(r.slider);
            if (spec == nullptr) continue;  // the battery of a type without one
            at(r.label, "", 10, r.y + 3, 64, 11)->SetLabel(SjisToWx(m_model.Label(r.slider)));
            const wxPoint p = DialogUnits(77, r.y), s = DialogUnits(99, 14);
            // The position is clamped into 0..max, and the top of the range is at least 1. A
            // slider whose max is 0 gets the range 0..1 at position 0.
            auto* slider = new wxSlider(this, r.slider, std::clamp(m_model.Position(r.slider), 0, spec->max), 0,
                                        std::max(spec->max, 1), p, wxSize(s.x, s.y), wxSL_HORIZONTAL);
            slider->SetPageSize(spec->page);
            slider->SetTickFreq(spec->tick);
            // The toolkit's slider with its marks needs more height than the
            // row gives it (else its track is cut off): it grows about the
            // row's middle.
            if (const int h = slider->GetBestSize().y; h > s.y) slider->SetSize(p.x, p.y - (h - s.y) / 2, s.x, h);
            // Moved learns which model slider this is from the slider's own id.
            slider->Bind(wxEVT_SLIDER, [this, slider](wxCommandEvent&) { Moved(*slider); });
        }

        // Act again starts disabled when the model says so. It and the ammunition button both
        // disable themselves after one press.
        button(kEditActAgain, "再行動", 10, 216)->Enable(m_model.ActAgainEnabled());
        button(kEditEmptyAmmo, "武装を全て解除", 65, 216);
        button(kEditZeroFunds, "軍資金を 0に", 126, 216);
        // The close button has wxID_CANCEL, which Pressed passes to the default button handling,
        // ending the dialog with cancel.
        button(wxID_CANCEL, "閉じる", 231, 216);
        {
            const wxPoint p = DialogUnits(183, 4), s = DialogUnits(98, 201);
            new wxStaticBox(this, wxID_ANY, SjisToWx("[データ]"), p, wxSize(s.x, s.y));
        }
        const char* names[] = {"code", "index", "indexp", "flag", "flagx", "indexpm", "trrndata", "target"};
        for (int i = 0; i < 8; ++i) at(wxID_ANY, names[i], 192, 36 + 20 * i, 32, 8);
        // Values go down valueY in order: the first at 18, above the named rows, and the next
        // eight level with the eight names at 36, 56 … 176.
        const int valueY[] = {18, 36, 56, 76, 96, 116, 136, 156, 176};
        int k = 0;
        for (const auto& [id, text] : m_model.DataPanel()) at(id, text.c_str(), 237, valueY[k++], 34, 8);

        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { Pressed(e); });
        // Enter ends the editor with OK; any other key is passed on.
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_RETURN || e.GetKeyCode() == WXK_NUMPAD_ENTER) {
                EndModal(wxID_OK);
                return;
            }
            e.Skip();
        });
        CentreOnParent();
    }

private:
    void Moved(wxSlider& slider)
    {
        // The model takes the new position and returns the label's text. That text goes to the
        // window whose id the slider's spec names.
        const std::string label = m_model.Move(slider.GetId(), slider.GetValue());
        const EditSlider* spec = m_model.Slider(slider.GetId());
        if (spec != nullptr)
            if (wxWindow* w = FindWindow(spec->label)) w->SetLabel(SjisToWx(label));
        platform::PlayLogLine("editor ", platform::SjisPart{label});
    }

    void Pressed(wxCommandEvent& e)
    {
        switch (e.GetId()) {
            case kEditAddFunds:
                m_model.AddFunds();
                // The funds buttons stay enabled, and each press logs the country's fund after the
                // change.
                platform::PlayLogLine("editor funds ", m_model.Country().nFund);
                return;
            case kEditZeroFunds:
                m_model.ZeroFunds();
                platform::PlayLogLine("editor funds ", m_model.Country().nFund);
                return;
            case kEditActAgain:
                m_model.ActAgain();
                if (wxWindow* b = FindWindow(kEditActAgain)) b->Disable();
                platform::PlayLog("editor act again");
                return;
            case kEditEmptyAmmo:
                m_model.EmptyAmmunition();
                if (wxWindow* b = FindWindow(kEditEmptyAmmo)) b->Disable();
                platform::PlayLog("editor ammunition emptied");
                return;
            // Any other id, wxID_CANCEL among them, goes on to the default button handling.
            default:
                e.Skip();
        }
    }

    UnitDataEditModel& m_model;
};

}  // namespace

int RunUnitDataEditDialog(wxWindow* parent, UNITSTRUCT& unit, COUNTRYSTRUCT& country, const COUNTRYSTRUCT* current)
{
    // The answer is OK only when Enter ended the dialog; the close button and Esc give cancel.
    UnitDataEditModel model(unit, country, current);
    UnitDataEditDialog dialog(parent, model);
    return dialog.ShowModal() == wxID_OK ? kAnswerOk : kAnswerCancel;
}

}  // namespace zrv
