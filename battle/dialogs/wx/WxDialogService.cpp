#include "battle/dialogs/wx/WxDialogService.h"

#include <set>
#include <string>

#include <wx/filedlg.h>
#include <wx/filedlgcustomize.h>

#include "battle/dialogs/FileDialogs.h"
#include "battle/dialogs/wx/ChoiceDialogs.h"
#include "battle/dialogs/wx/ImproveSheetDialog.h"
#include "battle/dialogs/wx/OrderDialogs.h"
#include "platform/core/PlayLog.h"
#include "battle/dialogs/wx/TableDialogs.h"
#include "platform/core/Paths.h"
#include "platform/wx/App.h"
#include "platform/wx/FilePreviewHook.h"
#include "platform/wx/MessageBoxes.h"
#include "platform/wx/PlayerPresses.h"
#include "platform/wx/ToolkitText.h"

namespace zrv {

namespace {

// One line of text added to a file dialog.
class TextLineHook : public wxFileDialogCustomizeHook {
public:
    explicit TextLineHook(wxString text) : m_text(std::move(text)) {}
    void AddCustomControls(wxFileDialogCustomize& customizer) override { customizer.AddStaticText(m_text); }

private:
    wxString m_text;
};

}  // namespace

wxWindow* WxDialogService::Parent() const
{
    return platform::DialogParent(m_parent);
}

int WxDialogService::MessageBox(std::string_view text, unsigned style)
{
    // A box of the window system is no window the test player can read.
    platform::PlayLogLine("box ", platform::SjisPart{text});
    const int answer = platform::ShowMessageBox(m_parent, platform::SjisToWx(text), kGameTitle, style);
    platform::PlayLogLine("answer box ", answer);
    return answer;
}

int WxDialogService::OpenFileDialog(std::string& path, std::string_view extension)
{
    return RunFileDialog(path, extension, false);
}

int WxDialogService::SaveFileDialog(std::string& path, std::string_view extension)
{
    return RunFileDialog(path, extension, true);
}

int WxDialogService::RunFileDialog(std::string& path, std::string_view extension, bool save)
{
    // Nobody would close it, unless a test player is there to answer it.
    if (platform::App::Unattended() && !m_fileDialogsAnswered) return kAnswerCancel;
    // A save asks the game's own question, in its box and words, about the
    // file the save will write (the name chosen may still get its
    // extension), not the chooser's about the name as typed: whether to
    // replace it, or to create it. No brings the chooser back with the name
    // chosen.
    std::string proposed = path;
    for (;;) {
        const std::string chosen = RunChooser(proposed, extension, save);
        if (chosen.empty())
            platform::PlayLog("answer File 0");
        else
            platform::PlayLogLine("answer File 1 ", chosen);
        if (chosen.empty()) return kAnswerCancel;
        const std::string program = ChosenProgramPath(chosen);
        const SaveChoice choice = save ? ConfirmSaveFile(*this, program, extension) : SaveChoice::Write;
        if (choice == SaveChoice::Cancel) return kAnswerCancel;
        if (choice == SaveChoice::Write) {
            path = program;
            return kAnswerOk;
        }
        proposed = program;
    }
}

std::string WxDialogService::RunChooser(std::string_view proposed, std::string_view extension, bool save)
{
    const FileDialogSetup setup = DescribeFileDialog(extension, proposed, save);
    const long style = save ? wxFD_SAVE : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // The hooks outlive the dialog that points at them. The game save dialog
    // tells what saving costs; every open dialog of a kind the game reads
    // previews the selected file.
    TextLineHook cost(m_saveCost ? platform::SjisToWx(SaveCostText(m_saveCost())) : wxString());
    const std::string kind(extension);
    const bool campaign = m_campaign && m_campaign();
    wxFileDialog* shown = nullptr;
    FileSelections selections;
    platform::PlayerPresses presses;
    platform::FilePreviewHook preview([kind, campaign, &shown, &selections, &presses](const std::string& native) {
        // A box the reader raises (a file of another unit-data version) is
        // shown over the chooser once its selection handler has returned,
        // and the preview follows as usual. The file warns each time the
        // player selects it again, not when the toolkit repeats a report.
        ScriptedDialogService boxes;
        DialogService* service = &Dialogs();
        SetDialogs(&boxes);
        const std::string text =
            FilePreviewText(kind, native.empty() ? std::string() : platform::FromNativePath(native), campaign);
        SetDialogs(service);
        if (shown != nullptr && selections.Newly(native, presses.Count())) {
            for (const ScriptedDialogService::Shown& box : boxes.Boxes()) {
                wxFileDialog* owner = shown;
                owner->CallAfter([owner, message = platform::SjisToWx(box.text), style = box.style] {
                    platform::ShowMessageBox(owner, message, kGameTitle, style);
                });
            }
        }
        return platform::SjisToWx(text);
    });
    wxFileDialog dialog(Parent(), wxString::FromUTF8(setup.title), wxString::FromUTF8(setup.folder),
                        wxString::FromUTF8(setup.name), wxString::FromUTF8(JoinFilter(setup)), style);
    if (save && m_saveCost && extension == ".DG2") {
        dialog.SetCustomizeHook(cost);
    } else if (!save && HasFilePreview(extension)) {
        preview.SetDialog(&dialog);
        presses.Watch(dialog);
        shown = &dialog;
        dialog.SetCustomizeHook(preview);
    }
    platform::PlayLogLine("file dialog ", save ? "save " : "open ", kind);
    if (dialog.ShowModal() != wxID_OK) return std::string();
    return dialog.GetPath().utf8_string();
}

namespace {

// What an opener got, for the test player's log.
int Answered(const char* dialog, int result)
{
    platform::PlayLogLine("answer ", dialog, " ", result);
    return result;
}

}  // namespace

int WxDialogService::AttackDecisionDialog(UNITSTRUCT& unit, UNITSTRUCT& target, unsigned flags,
                                          uint32_t& weaponMask)
{
    if (m_doc == nullptr) return DialogService::AttackDecisionDialog(unit, target, flags, weaponMask);
    const int r = RunAttackDecisionDialog(Parent(), *m_doc, m_view, unit, target, flags, weaponMask);
    if (r == kAnswerOk) platform::PlayLogLine("answer mask ", weaponMask);
    return Answered("AttackDecision", r);
}

int WxDialogService::MergeDialog(UNITSTRUCT& left, UNITSTRUCT& right)
{
    if (m_doc == nullptr) return DialogService::MergeDialog(left, right);
    return Answered("Merge", RunMergeDialog(Parent(), *m_doc, m_view, left, right));
}

int WxDialogService::UnloadDialog(UNITSTRUCT& carrier, std::span<UNITSTRUCT* const> cargo)
{
    if (m_doc == nullptr) return DialogService::UnloadDialog(carrier, cargo);
    return Answered("Unload", RunUnloadDialog(Parent(), *m_doc, m_view, carrier, cargo));
}

int WxDialogService::LaunchDialog(UNITSTRUCT& carrier, std::span<UNITSTRUCT* const> cargo)
{
    if (m_doc == nullptr) return DialogService::LaunchDialog(carrier, cargo);
    return Answered("Launch", RunLaunchDialog(Parent(), *m_doc, m_view, carrier, cargo));
}

int WxDialogService::ForceTableDialog()
{
    if (m_doc == nullptr) return kAnswerCancel;
    return RunForceTableDialog(Parent(), m_doc->m_GameData);
}

int WxDialogService::WeaponTableDialog()
{
    // The map view is also the host of the tool windows: it opens the
    // performance windows a right click asks for.
    auto* host = dynamic_cast<ToolWindowHost*>(m_view);
    COUNTRYSTRUCT* country = host != nullptr ? host->ListCountry() : nullptr;
    if (country == nullptr) return kAnswerCancel;
    return RunWeaponTableDialog(Parent(), *country, host);
}

int WxDialogService::UnitDataEditDialog(UNITSTRUCT& unit, COUNTRYSTRUCT& country, const COUNTRYSTRUCT* current)
{
    return RunUnitDataEditDialog(Parent(), unit, country, current);
}

int WxDialogService::MarchDialog(UNITSTRUCT& unit, bool march)
{
    if (m_doc == nullptr) return DialogService::MarchDialog(unit, march);
    return Answered("March", RunMarchWindow(Parent(), *m_doc, m_view, unit, march));
}

int WxDialogService::RouteBuildDialog(UNITSTRUCT& unit, HEXINDEX hex, int choice, int mode)
{
    if (m_doc == nullptr) return DialogService::RouteBuildDialog(unit, hex, choice, mode);
    return Answered("RouteBuild", RunRouteBuildWindow(Parent(), static_cast<uint32_t>(choice), mode));
}

int WxDialogService::DurabilityDialog(UNITSTRUCT& unit, int maxSteps)
{
    if (m_doc == nullptr) return DialogService::DurabilityDialog(unit, maxSteps);
    return Answered("Durability", RunDurabilityWindow(Parent(), *m_doc, unit, maxSteps));
}

int WxDialogService::PasswordDialog(std::string& text, std::string_view countryName)
{
    const int r = RunPasswordWindow(Parent(), text, countryName);
    if (r == kAnswerOk) platform::PlayLogLine("answer text ", platform::SjisPart{text});
    return Answered("Password", r);
}

int WxDialogService::CountryControlDialog(CountryControlRows& rows)
{
    if (m_doc == nullptr) return DialogService::CountryControlDialog(rows);
    return Answered("CountryControl", RunCountryControlWindow(Parent(), *m_doc, m_view, rows));
}

int WxDialogService::BgmSettingsDialog()
{
    if (m_doc == nullptr) return DialogService::BgmSettingsDialog();
    return Answered("BgmSettings", RunBgmSettingsWindow(Parent(), *m_doc, m_view));
}

int WxDialogService::ImproveSheet(std::span<const int> candidates, UNITSTRUCT& unit, int display, int& chosenPage)
{
    if (m_doc == nullptr) return DialogService::ImproveSheet(candidates, unit, display, chosenPage);
    const int funds = m_doc->m_pCurCountry != nullptr ? m_doc->m_pCurCountry->nFund : 0;
    const int r = RunImproveSheet(Parent(), m_view, candidates, unit, display, funds, chosenPage);
    if (r == kAnswerOk) platform::PlayLogLine("answer page ", chosenPage);
    return Answered("Improve", r);
}

}  // namespace zrv
