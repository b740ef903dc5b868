/*
 * Implements the menu's child windows on wx: the modal flag settings, the modeless world situation
 * window, the borderless city popup, the weapon encyclopedia and the performance popups it opens.
 * WxMenuChildDialogs holds plain pointers to each window it has open; SetFrame must give it a
 * frame first, and clearing the frame only forgets those pointers because the frame destroys its
 * children. The encyclopedia runs its own event loop, and performance popups open from its right
 * clicks. Closing the encyclopedia closes every popup before the guide window is destroyed. The
 * city popup must be made by HideCityPopup before ShowCityPopup can show it.
 */
#include "menu/wx/MenuChildDialogsWx.h"

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "battle/dialogs/wx/PaintedDialog.h"
#include "battle/dialogs/wx/SpecTableWindow.h"
#include "foundation/DataLibrary.h"
#include "foundation/DialogService.h"
#include "menu/MenuApp.h"
#include "menu/wx/MenuFrame.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/wx/CardPanel.h"
#include "platform/wx/FullRowListCtrl.h"
#include "platform/wx/SurfaceCanvas.h"

namespace zrv::menu {

namespace {

// Yields null when there is no view or the view has no palette, so callers must accept a missing
// colour table.
const RgbQuad* ViewColours(CZRKMenuApp& app)
{
    CZRKMenuView* view = app.View();
    return view != nullptr && view->GetPalette() != nullptr ? view->GetPalette()->GetColorTable() : nullptr;
}

// A missing card becomes an empty surface, so the card panel's paint callback always gets a value.
platform::Surface8 CardSurface(CDib* card)
{
    return card != nullptr ? card->Surface() : platform::Surface8{};
}

// Dialog 134, modal.
class FlagSettingsWindow : public PaintedDialog {
public:
    FlagSettingsWindow(wxWindow* parent, CAMPAIGNSTRUCT& record, std::function<void()> changed)
        : PaintedDialog(parent, kFlagCaption, 300, 262), m_model(record, std::move(changed))
    {
        new wxStaticBox(this, wxID_ANY, SjisToWx(kFlagGroup), wxPoint(8, 6), wxSize(284, 176));
        for (int i = 0; i < kFlagBoxCount; ++i) {
            // Boxes fill two columns of six: i / 6 picks the column and i % 6 the row, so box 7
            // sits at x 156, y 52.
            const int x = 20 + (i / 6) * 136, y = 28 + (i % 6) * 24;
            auto* box = new wxCheckBox(this, kFlagFirstBox + i, wxString(), wxPoint(x, y), wxSize(128, 20));
            box->SetFont(GetFont());
            // After the model handles the click, every box is read back from the model, so the
            // shown state follows the model rather than the toggle wx already made.
            box->Bind(wxEVT_CHECKBOX, [this, i](wxCommandEvent&) {
                m_model.OnBox(i);
                ShowPage();
            });
            m_boxes[static_cast<size_t>(i)] = box;
        }
        struct Action {
            int id;
            const char* label;
            int x, y;
            // A member function pointer lets one loop bind all four buttons to their model
            // actions.
            void (CFlagSettingsDlg::*run)();
        };
        static constexpr std::array<Action, 4> actions = {{
            {kFlagSelectAll, "全選択", 8, 192, &CFlagSettingsDlg::OnSelectAll},
            {kFlagClearAll, "全解除", 80, 192, &CFlagSettingsDlg::OnClearAll},
            {kFlagPrevious, "前へ", 156, 192, &CFlagSettingsDlg::OnPrevious},
            {kFlagNext, "次へ", 228, 192, &CFlagSettingsDlg::OnNext},
        }};
        for (const Action& a : actions) {
            Button(a.id, a.label, a.x, a.y, 64, 25)->Bind(wxEVT_BUTTON, [this, run = a.run](wxCommandEvent&) {
                (m_model.*run)();
                ShowPage();
            });
        }
        Button(wxID_CANCEL, "終了", 228, 228, 64, 25);
        // Escape presses the 終了 button, which ends the modal run with wxID_CANCEL.
        SetEscapeId(wxID_CANCEL);
        ShowPage();
    }

private:
    // Boxes the model marks as not shown are hidden, and their label and value are left untouched.
    void ShowPage()
    {
        for (int i = 0; i < kFlagBoxCount; ++i) {
            const CFlagSettingsDlg::Box b = m_model.BoxAt(i);
            wxCheckBox* box = m_boxes[static_cast<size_t>(i)];
            box->Show(b.shown);
            if (!b.shown) continue;
            box->SetLabel(SjisToWx(b.name));
            box->SetValue(b.checked);
        }
        Refresh();
    }

    CFlagSettingsDlg m_model;
    // Null until the constructor fills every slot; ShowPage relies on all of them being set.
    std::array<wxCheckBox*, kFlagBoxCount> m_boxes{};
};

}  // namespace

// Dialog 135: a window of its own above the menu frame, not modal.
class WorldSituationWindow : public PaintedDialog {
public:
    WorldSituationWindow(wxWindow* frame, CZRKMenuApp& app, std::function<void()> gone)
        : PaintedDialog(frame, SituationCaption(*app.Doc()->m_pCampaign), kSituationWidth, kSituationHeight, 18,
                        true),
          m_app(app),
          m_model(*app.Doc()),
          m_gone(std::move(gone))
    {
        // A banner wider than the card widens the dialog; the buttons keep
        // their row in its middle.
        const int width = m_model.CardWidth();
        // The buttons move right by half the extra width, so a card 40 pixels wider than
        // kSituationWidth moves them 20 pixels.
        const int shift = (width - kSituationWidth) / 2;
        SetClientSize(width, kSituationHeight);
        // The card is made before the panel that draws it exists.
        m_model.MakeCard(ViewColours(app));
        // The panel asks the model for the card on each paint, so a new card shows without
        // rebinding.
        new platform::CardPanel(this, {0, 0, width, kSituationHeight}, [this] { return CardSurface(m_model.Card()); });
        for (const SituationButton& b : kSituationButtons) {
            wxButton* button =
                Button(b.id, b.label, b.x + shift, kSituationButtonY, kSituationButtonWidth, kSituationButtonHeight);
            button->SetFont(platform::GothicFont(kSituationButtonFontHeight, true));
            button->Bind(wxEVT_BUTTON, [this, id = b.id](wxCommandEvent&) { OnButton(id); });
        }
        // Only its two closing buttons end it.
        Bind(wxEVT_CLOSE_WINDOW, [](wxCloseEvent& e) {
            // Closes that can be vetoed are refused, and ones that cannot are passed on, so a
            // forced shutdown still destroys the window.
            if (e.CanVeto()) e.Veto();
            else e.Skip();
        });
        Bind(wxEVT_CHAR_HOOK, [](wxKeyEvent& e) {
            // Escape is swallowed here; every other key goes on to normal handling.
            if (e.GetKeyCode() != WXK_ESCAPE) e.Skip();
        });
        SetEscapeId(wxID_NONE);
        CentreOnScreen();
    }
    ~WorldSituationWindow() override
    {
        // The owner's callback clears its pointer to this window, however the window is destroyed.
        if (m_gone) m_gone();
    }

    const CWorldSituationDlg& Model() const { return m_model; }

private:
    void OnButton(int id)
    {
        switch (id) {
            case kSituationFlags: {
                CZRKMenuApp& app = m_app;
                // The flags dialog runs modally over this window; each change redraws the world
                // map and logs the first eight bytes of byReserved4C as a hex mask, copied with
                // memcpy so the byte array is not read through a uint64_t pointer.
                FlagSettingsWindow flags(this, *app.Doc()->m_pCampaign, [&app] {
                    if (app.View() != nullptr) app.View()->RedrawWorldMap();
                    char line[48];
                    uint64_t mask = 0;
                    std::memcpy(&mask, app.Doc()->m_pCampaign->byReserved4C, sizeof mask);
                    std::snprintf(line, sizeof line, "flag mask 0x%016llX", static_cast<unsigned long long>(mask));
                    platform::PlayLog(line);
                });
                flags.ShowModal();
                break;
            }
            case kSituationSave:
                m_model.OnSave();
                platform::PlayLog(m_model.Saved() ? "situation saved" : "situation not saved");
                break;
            case kSituationContinue:
            case kSituationEnd: {
                // kStay keeps the window open and defers nothing; any other action is handed to
                // the app before the window destroys itself.
                const int action = id == kSituationContinue ? m_model.OnContinue() : m_model.OnEnd();
                platform::PlayLogLine("situation action ", action);
                if (action == CWorldSituationDlg::kStay) return;
                m_app.SetDeferredAction(action);
                Destroy();
                // wx finishes a top-level Destroy during idle time, so the idle loop is woken
                // instead of waiting for the next input.
                wxWakeUpIdle();
                break;
            }
            default:
                break;
        }
    }

    CZRKMenuApp& m_app;
    CWorldSituationDlg m_model;
    std::function<void()> m_gone;
};

// Dialog 133: borderless, never focused.
class CityPopupWindow : public wxPopupWindow {
public:
    CityPopupWindow(wxWindow* parent, CCityInfoDlg& model) : wxPopupWindow(parent, wxBORDER_NONE)
    {
        // The model is captured by reference, so it must outlive the popup; the owner passes its
        // own m_city.
        m_panel = new platform::CardPanel(this, {0, 0, kCityPopupWidth, kCityPopupHeight},
                                          [&model] { return CardSurface(model.Card()); });
        SetSize(kCityPopupWidth, kCityPopupHeight);
    }
    void Repaint() { m_panel->Repaint(); }

private:
    platform::CardPanel* m_panel;
};

// Dialog 189: the list of the registered types, filling the client area.
class WeaponGuideWindow : public wxDialog {
public:
    static constexpr int kListId = 1145;

    WeaponGuideWindow(wxWindow* parent, std::span<uint32_t> entries, WxMenuChildDialogs& owner, const wxBitmap& icons)
        : wxDialog(parent, wxID_ANY, SjisToWx("兵器図鑑"), wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          m_model(entries),
          m_owner(owner)
    {
        // The starting size is a placeholder; the list is sized to the client area once the rows
        // are filled.
        m_list = new platform::FullRowListCtrl(this, kListId, wxPoint(0, 0), wxSize(100, 100));
        m_list->SetGothicFont();
        m_list->SetMenuVariant(true);
        m_list->SetShowSelectionAlways(true);
        std::vector<platform::FullRowListCtrl::Column> columns;
        for (const GuideColumn& c : kGuideColumnTable)
            columns.push_back({c.header, c.right ? platform::ColumnAlign::Right : platform::ColumnAlign::Left, c.width});
        m_list->SetColumns(std::move(columns));
        // The icon strip is used only when it loaded, as 12 by 12 images.
        if (icons.IsOk()) m_list->SetImages(icons, 12, 12);
        Fill();
        // Room for 20 rows with the list's own row height, and for its
        // scroll bar when there are more.
        int width = 0;
        for (const GuideColumn& c : kGuideColumnTable) width += c.width;
        const int rows = static_cast<int>(m_model.Rows().size());
        // The scroll bar's width is added only when there are more rows than kGuideVisibleRows.
        if (rows > kGuideVisibleRows) width += wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
        // Four extra pixels each way leave room around the list; for example, columns adding up to
        // 300 with 25 rows give a client width of 304 plus the scroll bar.
        SetClientSize(width + 4, m_list->HeaderHeight() + kGuideVisibleRows * m_list->RowHeight() + 4);
        m_list->SetSize(GetClientSize());
        Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
            m_list->SetSize(GetClientSize());
            e.Skip();
        });
        // A header click resorts the model and refills the list, because the row callbacks read
        // the model's order.
        m_list->onColumnClick = [this](int column) {
            m_model.OnColumnClick(column);
            Fill();
            platform::PlayLogLine("guide sorted ", column,
                                  m_model.Descending() ? " descending" : " ascending");
        };
        // The menu acts on the current selection rather than the clicked index, and does nothing
        // when the selection is out of the model's range.
        m_list->onRightClick = [this](int) {
            const int row = m_list->GetSelection();
            if (row < 0 || row >= static_cast<int>(m_model.Rows().size())) return;
            const int type = m_model.Rows()[static_cast<size_t>(row)];
            m_owner.ShowPerformancePopup(type, m_model.Entry(type));
        };
        // Closing only ends the run loop and leaves the window alive, so its model can still be
        // closed before WeaponEncyclopedia destroys it.
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent&) { Finish(); });
        Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& e) {
            if (e.GetKeyCode() == WXK_ESCAPE)
                Finish();
            else
                e.Skip();
        });
        SetTitle(SjisToWx(m_model.Caption()));
        CentreOnScreen();
    }

    // Shows the window and returns once the player closed it (or the
    // program's frame went with it).
    void RunModal()
    {
        // Every other window stays disabled while the nested loop runs, which makes this modal
        // without ShowModal.
        wxWindowDisabler others(this);
        wxGUIEventLoop loop;
        // m_loop points at the stack loop only while Run is active, and Finish checks it before
        // exiting.
        m_loop = &loop;
        Show();
        loop.Run();
        m_loop = nullptr;
    }
    void Finish()
    {
        if (m_loop != nullptr && m_loop->IsRunning()) m_loop->Exit();
    }
    CWeaponGuideDlg& Model() { return m_model; }
    platform::FullRowListCtrl& List() { return *m_list; }

private:
    void Fill()
    {
        const std::vector<int>& rows = m_model.Rows();
        // Display rows are mapped through Rows() at call time, so a re-sort takes effect; new
        // entries get image 1 and the rest image 0.
        m_list->SetVirtualRows(
            static_cast<int>(rows.size()),
            [this](int row, int column) { return m_model.CellText(m_model.Rows()[static_cast<size_t>(row)], column); },
            [this](int row) { return m_model.IsNew(m_model.Rows()[static_cast<size_t>(row)]) ? 1 : 0; });
        m_list->Refresh();
    }

    CWeaponGuideDlg m_model;
    WxMenuChildDialogs& m_owner;
    platform::FullRowListCtrl* m_list = nullptr;
    wxGUIEventLoop* m_loop = nullptr;
};

WxMenuChildDialogs::WxMenuChildDialogs(CZRKMenuApp& app) : m_app(app) {}

void WxMenuChildDialogs::WeaponEncyclopedia(std::span<uint32_t> entries)
{
    // A frame, a view and a document are all needed; without any of them the call does nothing.
    if (m_pFrame == nullptr || m_app.View() == nullptr || m_app.Doc() == nullptr) return;
    // The spec context is made once and kept, because ShowPerformancePopup refuses to open popups
    // without it.
    if (!m_pSpecContext) m_pSpecContext = std::make_unique<MenuSpecContext>(*m_app.Doc(), *m_app.View());
    const wxBitmap icons = PictureIconStrip(ViewColours(m_app), "WGuide151.pxs", 12);
    // The weak reference becomes null if the frame destroys the window during the run.
    wxWeakRef<WeaponGuideWindow> window = new WeaponGuideWindow(m_pFrame, entries, *this, icons);
    // Ends when the window closes, or when the frame (and the window with
    // it) goes during the run.
    window->Bind(wxEVT_DESTROY, [raw = window.get()](wxWindowDestroyEvent& e) {
        if (e.GetEventObject() == raw) raw->Finish();
        e.Skip();
    });
    platform::PlayLogLine("guide ", platform::SjisPart{window->Model().Caption()});
    // A close of the program while it stands ends it first, as its own
    // close would, and closes the frame once it has gone.
    wxWindow* frame = m_pFrame;
    bool closeAfter = false;
    // This captures locals by reference, so it is unbound before the function returns. A vetoable
    // frame close while the window lives is refused, recorded, marked on the document, and turned
    // into the end of the loop.
    auto onFrameClose = [&](wxCloseEvent& e) {
        if (!window || !e.CanVeto()) {
            e.Skip();
            return;
        }
        e.Veto();
        closeAfter = true;
        if (m_app.Doc() != nullptr) m_app.Doc()->SetClosing();
        window->Finish();
    };
    frame->Bind(wxEVT_CLOSE_WINDOW, onFrameClose);
    m_pGuide = window.get();
    window->RunModal();
    m_pGuide = nullptr;
    frame->Unbind(wxEVT_CLOSE_WINDOW, onFrameClose);
    // When the window survived the run, its model is closed first, then the popups, and only then
    // the window itself.
    if (window) {
        const bool written = window->Model().Close();
        platform::PlayLog(written ? "guide written" : "guide not written");
        ClosePerformancePopups();
        window->Destroy();
    }
    // The refused frame close is sent again after the current handlers unwind; the weak reference
    // skips it if the frame is already gone.
    if (closeAfter) {
        wxWeakRef<wxWindow> weak(frame);
        wxTheApp->CallAfter([weak] {
            if (weak) weak->Close();
        });
    }
}

void WxMenuChildDialogs::ShowPerformancePopup(int type, uint32_t entry)
{
    const int chosen = ChoosePerformancePopup(m_popupTypes, type);
    // A result of -2 or less names the slot -result-2, whose popup is raised and focused instead
    // of opening a second one.
    if (chosen <= -2) {
        SpecTableWindow* w = m_popups[static_cast<size_t>(-chosen - 2)];
        if (w != nullptr) {
            w->Raise();
            w->SetFocus();
        }
        platform::PlayLogLine("popup ", -chosen - 2, " focused");
        return;
    }
    // Any other negative result opens no popup and shows the error message box instead.
    if (chosen < 0) {
        Dialogs().MessageBox(ErrorText(26), kBoxOk | kBoxIconExclamation);
        return;
    }
    // Both a frame and the spec context from WeaponEncyclopedia are required.
    if (m_pFrame == nullptr || !m_pSpecContext) return;
    if (CZRKMenuView* view = m_app.View()) view->PlaySceneEffect(kPopupOpenEffect);
    auto* w = new SpecTableWindow(m_pFrame, *m_pSpecContext, this, chosen, type, nullptr, nullptr, entry);
    // Side by side along the bottom of the screen, below the encyclopedia
    // in its middle; on a screen too narrow for four they overlap by the
    // same step, never on one place.
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxSize size = w->GetSize();
    // With four slots on a 1280-pixel screen and 400-pixel popups, the step is min(400, 880 / 3) =
    // 293, so the popups overlap; the step never drops below 24.
    const int step = std::max(24, std::min(size.x, (screen.width - size.x) / (kPerformancePopups - 1)));
    // Each popup's bottom edge sits on the work area's bottom, but its top is never placed above
    // the work area.
    w->Move(screen.x + chosen * step, std::max(screen.y, screen.GetBottom() + 1 - size.y));
    w->Show();
    m_popups[static_cast<size_t>(chosen)] = w;
    // Recording the type lets ChoosePerformancePopup find the popup when the same type is asked
    // for again.
    m_popupTypes[static_cast<size_t>(chosen)] = type;
    platform::PlayLogLine("popup ", chosen, " type ", type);
}

void WxMenuChildDialogs::ClosePerformancePopup(int index)
{
    // Indexes outside the slots are ignored.
    if (index < 0 || index >= kPerformancePopups) return;
    SpecTableWindow*& w = m_popups[static_cast<size_t>(index)];
    if (w != nullptr) {
        w->Destroy();
        platform::PlayLogLine("popup ", index, " closed");
    }
    w = nullptr;
    // A type of -1 marks the slot as free, even when it held no window.
    m_popupTypes[static_cast<size_t>(index)] = -1;
}

void WxMenuChildDialogs::ClosePerformancePopups()
{
    for (int i = 0; i < kPerformancePopups; ++i) ClosePerformancePopup(i);
}

WxMenuChildDialogs::~WxMenuChildDialogs()
{
    ClosePerformancePopups();
    // The destructor destroys whatever windows are still open.
    if (m_pSituation != nullptr) m_pSituation->Destroy();
    if (m_pCityPopup != nullptr) m_pCityPopup->Destroy();
}

void WxMenuChildDialogs::SetFrame(wxWindow* frame, wxWindow* canvas)
{
    m_pFrame = frame;
    m_pCanvas = canvas;
    // Pointers are only forgotten here, never destroyed, since the frame's destruction takes those
    // windows with it.
    if (frame == nullptr) {
        // Its children go with the frame.
        m_pSituation = nullptr;
        m_pCityPopup = nullptr;
        m_pGuide = nullptr;
        m_popups.fill(nullptr);
        m_popupTypes.fill(-1);
    }
}

bool WxMenuChildDialogs::ShowWorldSituation()
{
    if (m_pFrame == nullptr || m_app.Doc() == nullptr) return false;
    // Any earlier situation window is replaced, and its callback clears the pointer before the new
    // window is assigned.
    if (m_pSituation != nullptr) m_pSituation->Destroy();
    m_pSituation = new WorldSituationWindow(m_pFrame, m_app, [this] { m_pSituation = nullptr; });
    m_pSituation->Show();
    platform::PlayLogLine("world situation ", platform::SjisPart{m_pSituation->Model().Caption()},
                          " missing ", m_pSituation->Model().Missing());
    return true;
}

void WxMenuChildDialogs::ShowCityPopup(int city, int x, int y)
{
    // Nothing happens until HideCityPopup has made the popup and a canvas is set.
    if (m_pCityPopup == nullptr || m_pCanvas == nullptr) return;
    // The card is painted for the city before the popup is placed and repainted.
    m_city.Paint(ViewColours(m_app), city);
    const wxPoint p = m_pCanvas->ClientToScreen(wxPoint(x, y));
    const int screenW = wxDisplay(0u).GetGeometry().width;
    // The canvas point is converted to screen coordinates, and Placement gets that point and the
    // first display's width.
    const platform::Rect r = CCityInfoDlg::Placement(city, p.x, p.y, screenW);
    m_pCityPopup->SetSize(r.left, r.top, r.Width(), r.Height());
    if (!m_pCityPopup->IsShown()) m_pCityPopup->Show();
    m_pCityPopup->Repaint();
    platform::PlayLogLine("city popup ", platform::SjisPart{CCityInfoDlg::CityName(city)}, " at ", r.left,
                          " ", r.top, " ", r.Width());
}

void WxMenuChildDialogs::HideCityPopup()
{
    // The map's set-up makes the popup once, hidden.
    if (m_pCityPopup == nullptr && m_pFrame != nullptr) m_pCityPopup = new CityPopupWindow(m_pFrame, m_city);
    if (m_pCityPopup != nullptr && m_pCityPopup->IsShown()) m_pCityPopup->Hide();
}

void WxMenuChildDialogs::CloseCityPopup()
{
    if (m_pCityPopup == nullptr) return;
    // The pointer is cleared, so a later HideCityPopup makes a new popup.
    m_pCityPopup->Destroy();
    m_pCityPopup = nullptr;
}

CWeaponGuideDlg* WxMenuChildDialogs::GuideModel() const
{
    // This is non-null only while WeaponEncyclopedia's run loop is active.
    return m_pGuide != nullptr ? &m_pGuide->Model() : nullptr;
}

platform::FullRowListCtrl* WxMenuChildDialogs::GuideList() const
{
    return m_pGuide != nullptr ? &m_pGuide->List() : nullptr;
}

bool WxMenuChildDialogs::CloseGuide()
{
    // This sends the guide a close event, whose handler ends its run loop; it returns false when
    // no guide is open.
    return m_pGuide != nullptr && m_pGuide->Close();
}

}  // namespace zrv::menu
