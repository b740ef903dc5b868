/*
 * Implements the menu's dialog service on wx: message boxes, the resume file dialog with its
 * preview hook, the campaign save dialog with its confirmation loop, the campaign settings dialog,
 * and the scenario jump and campaign list dialogs. Every file and settings dialog first answers
 * kAnswerCancel without showing anything when nobody answers (m_answered) or the program is
 * closing. Paths go to the native dialog through ToNativePath and come back through
 * FromNativePath, so callers see only the program's own encoding. Each box text, preview and
 * chosen setting is written to the play log.
 */
#include "menu/wx/MenuDialogsWx.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <array>
#include <cstdio>

#include "foundation/DataLibrary.h"
#include "foundation/FilePreview.h"
#include "menu/CampaignSettings.h"
#include "menu/EntryDialogs.h"
#include "menu/MenuDoc.h"
#include "menu/wx/CarriedDialogsWx.h"
#include "platform/core/Paths.h"
#include "platform/core/PlayLog.h"
#include "platform/wx/FilePreviewHook.h"
#include "platform/wx/MessageBoxes.h"
#include "platform/wx/ToolkitText.h"

namespace zrv::menu {

namespace {

// A stored filter in the form the file dialog takes.
wxString DialogFilter(std::string_view stored)
{
    // Each filter pair becomes "description|patterns", with pairs joined by "|" as wxFileDialog
    // expects; e.g. pairs (A, *.x) and (B, *.y) give "A|*.x|B|*.y".
    wxString out;
    for (const auto& [description, patterns] : FileDialogFilter(stored)) {
        if (!out.empty()) out += "|";
        out += wxString::FromUTF8(description) + "|" + wxString::FromUTF8(patterns);
    }
    return out;
}

std::string DataFolderNative()
{
    std::string folder = platform::ToNativePath(platform::DataPath(""));
    // One trailing slash is dropped, but a lone "/" is kept so the root stays a folder; e.g.
    // "/data/" becomes "/data".
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

// Dialog 144.
class CampaignSettingsWindow : public wxDialog {
public:
    // Builds one static box per group, holding the check boxes whose group equals that box's
    // index. Each click goes straight to m_model, so OptionWord reflects every toggle; a Cancel
    // only means the caller never reads it.
    explicit CampaignSettingsWindow(wxWindow* parent)
        : wxDialog(parent, wxID_ANY, platform::SjisToWx(kCampaignSettingsCaption))
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        top->Add(new wxStaticText(this, wxID_ANY, platform::SjisToWx(kCampaignSettingsNote)), 0, wxALL, 8);
        auto* groups = new wxBoxSizer(wxHORIZONTAL);
        for (size_t g = 0; g < kCampaignSettingsGroups.size(); ++g) {
            auto* box = new wxStaticBoxSizer(wxVERTICAL, this, platform::SjisToWx(kCampaignSettingsGroups[g]));
            for (const CampaignSettingsBox& b : kCampaignSettingsBoxes) {
                if (b.group != static_cast<int>(g)) continue;
                auto* check = new wxCheckBox(box->GetStaticBox(), b.id, platform::SjisToWx(b.text));
                // The box id is captured per check box, so the model learns which option changed.
                check->Bind(wxEVT_CHECKBOX, [this, id = b.id](wxCommandEvent& e) {
                    m_model.OnBoxClicked(id, e.IsChecked());
                });
                box->Add(check, 0, wxALL, 3);
            }
            groups->Add(box, 0, wxALL | wxEXPAND, 4);
        }
        top->Add(groups, 0, wxLEFT | wxRIGHT, 4);
        auto* buttons = new wxBoxSizer(wxHORIZONTAL);
        auto* ok = new wxButton(this, wxID_OK, platform::SjisToWx(kCampaignSettingsOk));
        ok->SetDefault();
        buttons->Add(ok, 0, wxALL, 4);
        buttons->Add(new wxButton(this, wxID_CANCEL, platform::SjisToWx(kCampaignSettingsCancel)), 0, wxALL, 4);
        top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, 4);
        // The dialog is fitted to its content before it is centred, because CentreOnParent uses
        // the fitted size.
        SetSizerAndFit(top);
        CentreOnParent();
    }
    uint32_t OptionWord() const { return m_model.OptionWord(); }

private:
    CCampaignSettingsDlg m_model;
};

}  // namespace

int WxMenuDialogs::MessageBox(std::string_view text, unsigned style)
{
    // Unlike the file dialogs, a message box still shows when nobody answers; only closing stops
    // it.
    if (Closing()) return kAnswerCancel;
    const wxString shown = platform::SjisToWx(text);
    wxString line = shown;
    // Newlines are escaped only in the logged copy, so each box takes one log line while the box
    // itself shows the real line breaks.
    line.Replace("\n", "\\n");
    platform::PlayLog("box " + line.utf8_string());
    return platform::ShowMessageBox(m_parent, shown, kGameTitle, style);
}

int WxMenuDialogs::ResumeFileDialog(std::string& path)
{
    // Nobody would close it.
    if (!m_answered || Closing()) return kAnswerCancel;
    // Turns the native path under the selection into preview text; an empty path gives empty text,
    // and each preview shown is logged.
    platform::FilePreviewHook preview([](const std::string& native) {
        if (native.empty()) return wxString();
        const wxString text = platform::SjisToWx(ResumePreviewText(platform::FromNativePath(native)));
        wxString line = text;
        line.Replace("\n", "\\n");
        platform::PlayLog("preview " + line.utf8_string());
        return text;
    });
    // The dialog starts in the data folder and accepts only files that already exist.
    wxFileDialog dialog(platform::DialogParent(m_parent), platform::SjisToWx(TableText(Lib().MsgCommon, 0)), wxString::FromUTF8(DataFolderNative()),
                        wxString(), DialogFilter(kResumeFilter), wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    preview.SetDialog(&dialog);
    dialog.SetCustomizeHook(preview);
    if (dialog.ShowModal() != wxID_OK) return kAnswerCancel;
    const std::string chosen = dialog.GetPath().utf8_string();
    if (chosen.empty()) return kAnswerCancel;
    path = platform::FromNativePath(chosen);
    return kAnswerOk;
}

int WxMenuDialogs::CampaignSaveDialog(std::string& path)
{
    // The proposed path is split at its last '/': "/a/b/c.sav" opens in "/a/b" with the name
    // "c.sav". A path without a slash keeps the data folder, and an empty path leaves the name
    // empty.
    if (!m_answered || Closing()) return kAnswerCancel;
    std::string folder = DataFolderNative(), name;
    if (!path.empty()) {
        const std::string native = platform::ToNativePath(path);
        const size_t slash = native.find_last_of('/');
        if (slash != std::string::npos) {
            folder = native.substr(0, slash);
            name = native.substr(slash + 1);
        } else {
            name = native;
        }
    }
    platform::PlayLogLine("save proposed ", platform::SjisPart{path});
    // The replace and create questions are asked about the file that will be
    // written; after a No the dialog comes again with the name chosen.
    for (;;) {
        wxFileDialog dialog(platform::DialogParent(m_parent), platform::SjisToWx(TableText(Lib().MsgCommon, 14)), wxString::FromUTF8(folder),
                            wxString::FromUTF8(name), DialogFilter(kCampaignSaveFilter), wxFD_SAVE);
        // Closing is checked again after the dialog returns, because a close request can end the
        // dialog while it stands.
        if (dialog.ShowModal() != wxID_OK || Closing()) return kAnswerCancel;
        const std::string chosen = dialog.GetPath().utf8_string();
        if (chosen.empty()) return kAnswerCancel;
        const std::string sjis = platform::FromNativePath(chosen);
        const bool go = ConfirmCampaignSave(sjis);
        // The confirmation can also be ended by a close request, so its answer counts only if the
        // program is not closing.
        if (Closing()) return kAnswerCancel;
        if (go) {
            path = sjis;
            return kAnswerOk;
        }
        const size_t slash = chosen.find_last_of('/');
        // After a No, the dialog reopens in the folder and with the name just chosen; a chosen
        // path without a slash keeps the previous folder.
        folder = slash == std::string::npos ? folder : chosen.substr(0, slash);
        name = slash == std::string::npos ? chosen : chosen.substr(slash + 1);
    }
}

int WxMenuDialogs::CampaignSettingsDialog(uint32_t& word)
{
    if (!m_answered || Closing()) return kAnswerCancel;
    CampaignSettingsWindow dialog(platform::DialogParent(m_parent));
    if (dialog.ShowModal() != wxID_OK) return kAnswerCancel;
    // The word is written only on OK. It is logged as hex with at least three digits, so 0x5 gives
    // "0x005".
    word = dialog.OptionWord();
    char line[48];
    std::snprintf(line, sizeof line, "campaign settings 0x%03X", word);
    platform::PlayLog(line);
    return kAnswerOk;
}

int WxMenuDialogs::ScenarioJumpDialog(int& number)
{
    if (!m_answered || Closing()) return kAnswerCancel;
    CScenarioJumpDlg dlg;
    if (RunScenarioJump(platform::DialogParent(m_parent), dlg) != kAnswerOk) return kAnswerCancel;
    // number is written only when the jump dialog answers OK.
    number = dlg.m_nScenario;
    return kAnswerOk;
}

int WxMenuDialogs::CampaignListDialog(int& chosen)
{
    if (!m_answered || Closing()) return kAnswerCancel;
    // chosen and the answer are whatever RunCampaignList gives.
    return RunCampaignList(platform::DialogParent(m_parent), chosen);
}

// wx counts busy-cursor calls, so each on needs exactly one matching off.
void WxMenuDialogs::WaitCursor(bool on)
{
    if (on)
        wxBeginBusyCursor();
    else
        wxEndBusyCursor();
}

}  // namespace zrv::menu
