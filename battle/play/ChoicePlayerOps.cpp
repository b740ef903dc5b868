#include "battle/play/ChoicePlayerOps.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <wx/filedlg.h>
#include <wx/stattext.h>
#include <wx/time.h>

#include "battle/engine/GameDoc.h"
#include "battle/view/wx/MainFrame.h"
#include "battle/play/PlayerWords.h"
#include "platform/core/Paths.h"
#include "platform/core/PlayLog.h"
#include "platform/core/Text.h"
#include "platform/wx/MessageBoxes.h"
#include "platform/wx/ModalDialogs.h"
#include "platform/wx/play/ScriptPlayer.h"

namespace zrv {
namespace {

using platform::ScriptPlayer;
using Step = ScriptPlayer::Step;
using play::Num;
using play::Hex;

UNITSTRUCT* UnitOf(CZRKGameDoc& doc, const ScriptPlayer::Words& w)
{
    return w.size() < 2 ? nullptr : play::UnitOf(doc, w[0], w[1]);
}

// Whether two paths name one file, however each is spelt ("..", links);
// the file itself need not be there yet (a save's new file).
bool SameFile(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty()) return false;
    std::error_code ea, eb;
    const std::filesystem::path x = std::filesystem::weakly_canonical(a, ea);
    const std::filesystem::path y = std::filesystem::weakly_canonical(b, eb);
    return !ea && !eb && x == y;
}

void LogOrder(const UNITSTRUCT& u)
{
    platform::PlayLog("order " + Hex(u.dwOrder & kOrderBombingMarch) + " target " +
                      std::to_string(u.nMarchHex));
}

}  // namespace

void RegisterChoiceOperations(ScriptPlayer& player, CMainFrame& frame, CZRKGameDoc& doc)
{
    CMainFrame* f = &frame;
    CZRKGameDoc* d = &doc;
    player.Register("target", [d](const ScriptPlayer::Words& w, std::string& error) {
        UNITSTRUCT* u = w.size() >= 4 ? UnitOf(*d, w) : nullptr;
        if (u == nullptr) return error = "no such unit", Step::Failed;
        u->nMarchHex = MakeHex(static_cast<int>(Num(w[2])), static_cast<int>(Num(w[3])));
        u->dwOrder |= kOrderStandingMove;
        if (w.size() >= 5 && w[4] == "bomb") u->dwOrder |= kOrderMarch;
        return Step::Done;
    });
    player.Register("order", [d](const ScriptPlayer::Words& w, std::string& error) {
        UNITSTRUCT* u = UnitOf(*d, w);
        if (u == nullptr) return error = "no such unit", Step::Failed;
        LogOrder(*u);
        return Step::Done;
    });
    // filedialog [ms]: until a file chooser stands, then logs its title,
    // filter, folder, proposed name and the texts of its panel (cost or
    // preview), and makes it the target; filedialog cancel ends a standing
    // chooser as its Cancel button would; filedialog path <path> [ms] puts
    // that file under its selection and waits until the chooser would answer
    // with it; filedialog gone [ms] waits until none stands;
    // filedialog raise clicks the title bar of the chooser that stands, with
    // a box over it or not, as the player brings the chooser forward.
    player.Register("filedialog", [&player, began = 0L](const ScriptPlayer::Words& w, std::string& error) mutable {
        if (!w.empty() && w[0] == "raise") {
            wxFileDialog* under = nullptr;
            for (wxDialog* d : platform::ModalDialogs::Open())
                if (auto* f = wxDynamicCast(d, wxFileDialog)) under = f;
            const wxRect frame = under != nullptr ? platform::ShownFrame(under) : wxRect();
            if (frame.IsEmpty()) return error = "no file dialog on the screen", Step::Failed;
            // Past the frame's thin edge, on the title bar the window
            // manager draws.
            ScriptPlayer::ClickAt(frame.x + frame.width / 2, frame.y + 6, false);
            return Step::Done;
        }
        // The toolkit's chooser is no window of the top-level list.
        auto* chooser = wxDynamicCast(platform::ModalDialogs::Newest(), wxFileDialog);
        if (!w.empty() && w[0] == "cancel") {
            if (chooser == nullptr) return error = "no file dialog", Step::Failed;
            chooser->EndModal(wxID_CANCEL);
            return Step::Done;
        }
        const long now = wxGetLocalTimeMillis().ToLong();
        // The file under the chooser's selection (its own keyboard entry is
        // not dependable under a virtual display); a key then answers it.
        // The chooser selects a file of a folder it has not read yet only
        // once it has read it, in its own time: a key before then finds
        // nothing to answer with and is lost, so the step ends once the
        // chooser's answer is the file.
        if (w.size() >= 2 && w[0] == "path") {
            const long limit = w.size() >= 3 ? std::atol(w[2].c_str()) : 10000;
            // The selection may raise a box over the chooser (a file of
            // another unit-data version) before its answer is read.
            if (chooser == nullptr && began != 0 && platform::ModalDialogs::Newest() != nullptr)
                chooser = wxDynamicCast(platform::ModalDialogs::Newest()->GetParent(), wxFileDialog);
            if (chooser == nullptr) return began = 0, error = "no file dialog", Step::Failed;
            if (began == 0) {
                began = now;
                chooser->SetPath(wxString::FromUTF8(w[1]));
            }
            if (SameFile(chooser->GetPath().utf8_string(), w[1])) return began = 0, Step::Done;
            if (now - began > limit) return began = 0, error = "the chooser did not take the file", Step::Failed;
            return Step::Again;
        }
        if (!w.empty() && w[0] == "gone") {
            const long limit = w.size() >= 2 ? std::atol(w[1].c_str()) : 10000;
            if (began == 0) began = now;
            if (chooser == nullptr) return began = 0, Step::Done;
            if (now - began > limit) return began = 0, error = "timed out", Step::Failed;
            return Step::Again;
        }
        const long limit = !w.empty() ? std::atol(w[0].c_str()) : 10000;
        if (began == 0) began = now;
        if (chooser == nullptr) {
            if (now - began > limit) return began = 0, error = "timed out", Step::Failed;
            return Step::Again;
        }
        began = 0;
        std::string panel;
        std::function<void(wxWindow*)> walk = [&panel, &walk](wxWindow* c) {
            if (c == nullptr) return;
            if (auto* text = wxDynamicCast(c, wxStaticText)) {
                panel += (panel.empty() ? "" : " | ") + text->GetLabel().utf8_string();
            }
            for (wxWindow* child : c->GetChildren()) walk(child);
        };
        walk(chooser->GetExtraControl());
        // One log line: the panel's line breaks are written as "\n".
        const auto quoted = [](const wxString& t) {
            std::string text;
            for (char ch : t.utf8_string()) text += ch == '\n' ? std::string("\\n") : std::string(1, ch);
            return "\"" + text + "\"";
        };
        // The folder as the program names it, inside its own folder.
        wxString folder = chooser->GetDirectory();
        folder.StartsWith(wxString::FromUTF8(platform::ProgramFolderNative()), &folder);
        platform::PlayLog("file dialog " + quoted(chooser->GetMessage()) + " filter " +
                          quoted(chooser->GetWildcard()) + " folder " + quoted(folder) +
                          " name " + quoted(chooser->GetFilename()) + " panel " + quoted(wxString::FromUTF8(panel)));
        player.SetTarget(chooser);
        return Step::Done;
    });
    // infoscreen [ms]: until the information screen of a phase stands and
    // waits for the click that shows the map (the click is the script's own).
    player.Register("infoscreen", [f, d, began = 0L](const ScriptPlayer::Words& w, std::string& error) mutable {
        const long limit = !w.empty() ? std::atol(w[0].c_str()) : 10000;
        const long now = wxGetLocalTimeMillis().ToLong();
        if (began == 0) began = now;
        const bool shown = (f->View().m_dwDispOption & kDispMapShown) != 0;
        if (!shown && d->m_GameData.nFlowState == PHASE_WAITCLICK) return began = 0, Step::Done;
        if (now - began > limit) return began = 0, error = "timed out", Step::Failed;
        return Step::Again;
    });
    player.Register("gameoption", [d](const ScriptPlayer::Words& w, std::string& error) {
        if (w.size() < 2) return error = "no bits", Step::Failed;
        const auto bits = static_cast<uint32_t>(std::strtoul(w[0].c_str(), nullptr, 0));
        if (w[1] == "on")
            d->m_dwGameOption |= bits;
        else
            d->m_dwGameOption &= ~bits;
        return Step::Done;
    });
    player.Register("countryflag", [d](const ScriptPlayer::Words& w, std::string& error) {
        const long c = w.size() >= 3 ? Num(w[0]) : -1;
        if (c < 0 || c >= kCountryCount) return error = "no such country", Step::Failed;
        const auto bits = static_cast<uint32_t>(std::strtoul(w[1].c_str(), nullptr, 0));
        uint32_t& flag = d->m_GameData.Country[c].dwFlag;
        flag = w[2] == "on" ? (flag | bits) : (flag & ~bits);
        return Step::Done;
    });
    player.Register("route", [d](const ScriptPlayer::Words& w, std::string& error) {
        if (w.size() < 3) return error = "no hex", Step::Failed;
        const HEXINDEX hex = MakeHex(static_cast<int>(Num(w[0])), static_cast<int>(Num(w[1])));
        if (!IsMapHex(hex)) return error = "not a map hex", Step::Failed;
        const auto bits = static_cast<MAPCELL>(std::strtoul(w[2].c_str(), nullptr, 0)) & kCellRouteMask;
        d->m_dwHexCell[hex] |= bits;
        d->m_GameData.dwHexCell[hex] |= bits;
        return Step::Done;
    });
    player.Register("cell", [d](const ScriptPlayer::Words& w, std::string& error) {
        if (w.size() < 2) return error = "no hex", Step::Failed;
        const HEXINDEX hex = MakeHex(static_cast<int>(Num(w[0])), static_cast<int>(Num(w[1])));
        if (!IsMapHex(hex)) return error = "not a map hex", Step::Failed;
        platform::PlayLog("cell " + w[0] + " " + w[1] + " " + Hex(d->m_dwHexCell[hex]) + " durability " +
                          std::to_string(CellDurability(d->m_dwHexCell[hex])));
        return Step::Done;
    });
    player.Register("display", [f](const ScriptPlayer::Words& w, std::string& error) {
        if (w.size() < 2) return error = "no bits", Step::Failed;
        const auto bits = static_cast<uint32_t>(std::strtoul(w[0].c_str(), nullptr, 0));
        uint32_t& option = f->View().m_dwDispOption;
        option = w[1] == "on" ? (option | bits) : (option & ~bits);
        return Step::Done;
    });
    // funds C N: the country's funds; funds C alone logs them. funds C mark
    // remembers them, funds C change logs what they changed by since: what a
    // dialog charged, whatever the turn's income was before it.
    player.Register("funds", [d, marked = 0L](const ScriptPlayer::Words& w, std::string& error) mutable {
        const long c = !w.empty() ? Num(w[0]) : -1;
        if (c < 0 || c >= kCountryCount) return error = "no such country", Step::Failed;
        int32_t& funds = d->m_GameData.Country[c].nFund;
        if (w.size() >= 2 && w[1] == "mark")
            marked = funds;
        else if (w.size() >= 2 && w[1] == "change")
            platform::PlayLog("funds " + w[0] + " changed by " + std::to_string(funds - marked));
        else if (w.size() >= 2)
            funds = static_cast<int32_t>(Num(w[1]));
        else
            platform::PlayLog("funds " + w[0] + " " + std::to_string(funds));
        return Step::Done;
    });
    player.Register("country", [d](const ScriptPlayer::Words& w, std::string& error) {
        const long c = !w.empty() ? Num(w[0]) : -1;
        if (c < 0 || c >= kCountryCount) return error = "no such country", Step::Failed;
        const COUNTRYSTRUCT& k = d->m_GameData.Country[c];
        platform::PlayLog("country " + w[0] + " flag " + Hex(k.dwFlag) + " control " + std::to_string(k.nControl) +
                          " bgm " + std::to_string(k.nBGM) + " password " +
                          platform::SjisToUtf8(FieldText(k.szPassword)));
        return Step::Done;
    });
    player.Register("music", [f](const ScriptPlayer::Words&, std::string&) {
        platform::PlayLog("music track " + std::to_string(f->View().Sound().CDTrack()));
        return Step::Done;
    });
}

}  // namespace zrv
