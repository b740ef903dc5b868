/*
 * Registers named operations that a test script calls to open the menu's carried dialogs and to
 * act on whichever dialog is on top. The operations that open a dialog only queue it with
 * CallAfter and report success at once, so the script goes on while the modal dialog runs later on
 * the UI thread; its result and fields are then written to the play log. The other operations find
 * the topmost shown wxDialog and search its shown children by type and id, to click a list row, a
 * point or a radio button, to focus a text field, or to log every text field.
 */
#include "menu/play/CarriedPlayOps.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "menu/CampaignList.h"
#include "menu/EntryDialogs.h"
#include "menu/MenuApp.h"
#include "menu/MenuDoc.h"
#include "menu/play/MenuTestPlayer.h"
#include "menu/wx/CarriedDialogsWx.h"
#include "menu/wx/MenuFrame.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/wx/FullRowListCtrl.h"
#include "platform/wx/play/ScriptPlayer.h"

namespace zrv::menu {
namespace {

std::string Utf8(std::string_view sjis)
{
    // The dialogs hold their text as Shift JIS bytes; the play log gets UTF-8.
    return platform::SjisToUtf8(sjis);
}

// The dialog the player sees on top (the newest shown dialog).
wxDialog* TopDialog()
{
    wxDialog* top = nullptr;
    // Keeps the last shown dialog in the top-level list, so the result follows that list's order;
    // it is null when no dialog is shown.
    for (wxWindow* w : wxTopLevelWindows) {
        auto* d = wxDynamicCast(w, wxDialog);
        if (d != nullptr && d->IsShown()) top = d;
    }
    return top;
}

template <typename T>
T* FindChild(wxWindow* root, const std::function<bool(T&)>& match)
{
    // A null root gives null, so callers can pass TopDialog() straight in.
    if (root == nullptr) return nullptr;
    for (wxWindow* c : root->GetChildren()) {
        // Depth-first: a shown match is returned before its own children are searched; a hidden
        // window is never matched, but its children still are.
        if (auto* t = dynamic_cast<T*>(c); t != nullptr && c->IsShown() && match(*t)) return t;
        if (T* deeper = FindChild<T>(c, match)) return deeper;
    }
    return nullptr;
}

}  // namespace

void RegisterCarriedPlayOperations(CMainFrame& frame, CZRKMenuApp& app)
{
    using Args = std::vector<std::string>;
    auto later = [](std::function<void()> fn) {
        // The operation returns before the queued dialog has run, so its result only reaches the
        // play log.
        wxTheApp->CallAfter(std::move(fn));
        return true;
    };
    RegisterPlayOperation("scenarioselect", [&frame, &app, later](const Args& a) {
        // "send" chooses form 0; any other argument, or none, chooses form 1.
        const int form = !a.empty() && a[0] == "send" ? 0 : 1;
        return later([&frame, &app, form] { RunScenarioSelect(&frame, app, form); });
    });
    RegisterPlayOperation("entrydialog", [&frame, later](const Args& a) {
        if (a.empty()) return false;
        // Copied because the argument vector does not outlive this call.
        const std::string which = a[0];
        return later([&frame, which] {
            wxWindow* parent = &frame;
            if (which == "itemchange") {
                CItemChangeDlg d;
                // The fields are filled in first, so the log shows what the dialog kept or
                // changed.
                d.m_strName = "TEST";
                d.m_nFund = 1000;
                d.m_nUnitMax = 10;
                d.m_nControl = 1;
                const int r = RunItemChange(parent, d);
                platform::PlayLog("itemchange " + std::to_string(r) + " name " + Utf8(d.m_strName) +
                                  " funds " + std::to_string(d.m_nFund) + " max " +
                                  std::to_string(d.m_nUnitMax) + " control " + std::to_string(d.m_nControl));
            } else if (which == "titleturn") {
                CTitleTurnDlg d;
                d.m_strTitle = "TITLE";
                d.m_nTurns = 10;
                const int r = RunTitleTurn(parent, d);
                platform::PlayLog("titleturn " + std::to_string(r) + " title " + Utf8(d.m_strTitle) +
                                  " turns " + std::to_string(d.m_nTurns));
            } else if (which == "rename") {
                CRenameDlg d;
                const int r = RunRename(parent, d);
                platform::PlayLog("rename " + std::to_string(r) + " name " + Utf8(d.m_strName));
            } else if (which == "session") {
                CSessionTitleDlg d;
                const int r = RunSessionTitle(parent, d);
                platform::PlayLog("session " + std::to_string(r) + " title " + Utf8(d.m_strTitle) +
                                  " password " + Utf8(d.m_strPassword) + " flag " +
                                  std::to_string(d.m_bUsePassword));
            } else if (which == "join") {
                CJoinPasswordDlg d;
                const int r = RunJoinPassword(parent, d);
                platform::PlayLog("join " + std::to_string(r) + " password " + Utf8(d.m_strPassword));
            } else if (which == "partner") {
                // Partners as a network layer would list them.
                static const uint32_t records[2][2] = {{0x0101, 0}, {0x0202, 0}};
                CSendPartnerDlg d;
                // Each partner is listed with a pointer into the static records, which outlive the
                // dialog; the chosen m_dwPartner is logged as four hex digits.
                d.m_partners = {{"PARTNER-A", records[0]}, {"PARTNER-B", records[1]}};
                const int r = RunSendPartner(parent, d);
                char line[64];
                std::snprintf(line, sizeof line, "partner %d 0x%04X", r, d.m_dwPartner);
                platform::PlayLog(line);
            } else if (which == "jump") {
                CScenarioJumpDlg d;
                const int r = RunScenarioJump(parent, d);
                platform::PlayLog("jump " + std::to_string(r) + " number " + std::to_string(d.m_nScenario));
            } else if (which == "permit") {
                CSpecialPermitDlg d;
                const int r = RunSpecialPermit(parent, d);
                platform::PlayLog("permit " + std::to_string(r) + " password " + Utf8(d.m_strPassword));
            }
        });
    });
    RegisterPlayOperation("campaignlist", [&frame, later](const Args&) {
        return later([&frame] {
            // -1 is logged if RunCampaignList leaves it unchanged.
            int chosen = -1;
            const int r = RunCampaignList(&frame, chosen);
            platform::PlayLog("campaign list " + std::to_string(r) + " chosen " + std::to_string(chosen));
        });
    });
    RegisterPlayOperation("dataconvert", [&app, later](const Args&) {
        return later([&app] {
            // With no document nothing converts, but "done" is still logged.
            if (app.Doc() != nullptr) app.Doc()->OnDataConvert();
            platform::PlayLog("dataconvert done");
        });
    });
    RegisterPlayOperation("listclick", [](const Args& a) {
        if (a.empty()) return false;
        // Takes the first shown list control of the top dialog; an unknown dialog or one with no
        // list makes the operation fail.
        auto* list = FindChild<platform::FullRowListCtrl>(TopDialog(), [](platform::FullRowListCtrl&) { return true; });
        if (list == nullptr) return false;
        // A non-numeric argument reads as row 0.
        const int row = std::atoi(a[0].c_str());
        const wxPoint p =
            list->ClientToScreen(wxPoint(20, list->HeaderHeight() + row * list->RowHeight() + list->RowHeight() / 2));
        platform::ScriptPlayer::ClickAt(p.x, p.y, a.size() > 1 && a[1] == "double");
        return true;
    });
    RegisterPlayOperation("cardclick", [](const Args& a) {
        if (a.size() < 2) return false;
        wxDialog* d = TopDialog();
        if (d == nullptr) return false;
        // The two arguments are offsets in the dialog's client area, turned into screen
        // coordinates for the click.
        const wxPoint p = d->ClientToScreen(wxPoint(std::atoi(a[0].c_str()), std::atoi(a[1].c_str())));
        platform::ScriptPlayer::ClickAt(p.x, p.y, false);
        return true;
    });
    RegisterPlayOperation("focus", [](const Args& a) {
        if (a.empty()) return false;
        const int id = std::atoi(a[0].c_str());
        auto* field = FindChild<wxTextCtrl>(TopDialog(), [id](wxTextCtrl& t) { return t.GetId() == id; });
        if (field == nullptr) return false;
        field->SetFocus();
        // Selecting all lets typed text replace the old value.
        field->SelectAll();
        return true;
    });
    RegisterPlayOperation("radio", [](const Args& a) {
        if (a.empty()) return false;
        const int id = std::atoi(a[0].c_str());
        auto* radio = FindChild<wxRadioButton>(TopDialog(), [id](wxRadioButton& r) { return r.GetId() == id; });
        if (radio == nullptr) return false;
        const wxRect r = radio->GetScreenRect();
        // Clicks 8 pixels in from the button's left edge, at its vertical middle.
        platform::ScriptPlayer::ClickAt(r.x + 8, r.y + r.height / 2, false);
        return true;
    });
    RegisterPlayOperation("fields", [](const Args&) {
        wxDialog* d = TopDialog();
        if (d == nullptr) return false;
        // The match always returns false, so the search visits and logs every shown text field and
        // returns null; the byte count is the Shift JIS length, which counts a full-width
        // character as two.
        FindChild<wxTextCtrl>(d, [](wxTextCtrl& t) {
            platform::PlayLog("field " + std::to_string(t.GetId()) + " [" + t.GetValue().utf8_string() +
                              "] " + std::to_string(platform::Utf8ToSjis(t.GetValue().utf8_string()).size()) +
                              " bytes" + (t.IsEnabled() ? "" : " disabled"));
            return false;
        });
        return true;
    });
}

}  // namespace zrv::menu
