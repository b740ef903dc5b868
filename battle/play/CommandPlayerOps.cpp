#include "battle/play/CommandPlayerOps.h"

#include <wx/menu.h>
#include <wx/time.h>
#include <wx/toolbar.h>
#include <wx/toplevel.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/engine/GameDoc.h"
#include "battle/engine/UnitRules.h"
#include "battle/view/SWndView.h"
#include "battle/view/wx/MainFrame.h"
#include "battle/play/PlayerWords.h"
#include "foundation/DialogService.h"
#include "platform/core/PlayLog.h"
#include "platform/wx/CommandIds.h"
#include "platform/wx/DisplayKind.h"
#include "platform/wx/Screenshot.h"
#include "platform/wx/play/KeyInput.h"
#include "platform/wx/play/ScriptPlayer.h"
#include "platform/wx/play/WindowStacking.h"
#include "platform/wx/SurfaceCanvas.h"

namespace zrv {
namespace {

using platform::ScriptPlayer;
using Step = ScriptPlayer::Step;
using play::Hex;

int UnitHex(const CZRKGameDoc& doc, const UNITSTRUCT* u)
{
    return u != nullptr ? GetUnitMapHex(doc.m_GameData, *u) : -1;
}

// The shown window of command id that lies in a shown command bar.
wxWindow* FindBarButton(int id)
{
    for (wxWindow* top : wxTopLevelWindows) {
        if (!top->IsShown()) continue;
        wxWindow* w = top->FindWindow(platform::ToolkitCommandId(id));
        if (w != nullptr && w != top && w->IsShownOnScreen()) return w;
    }
    return nullptr;
}

// The middle of the toolbar's tool of command id, in screen points: where
// its picture shows in a picture of the toolbar (the toolkit tells no tool's
// rectangle). False when the toolbar has no such tool.
bool ToolMiddle(wxToolBar& tb, int id, wxPoint& at)
{
    const wxToolBarToolBase* tool = tb.FindById(platform::ToolkitCommandId(id));
    if (tool == nullptr || !tool->GetNormalBitmap().IsOk()) return false;
    const wxImage icon = tool->GetNormalBitmap().ConvertToImage();
    const wxPoint origin = tb.ClientToScreen(wxPoint(0, 0));
    const wxBitmap shot = platform::GrabScreen(wxRect(origin, tb.GetClientSize()));
    if (!shot.IsOk()) return false;
    const wxImage bar = shot.ConvertToImage();
    const int w = icon.GetWidth(), h = icon.GetHeight();
    long best = -1;
    for (int y = 0; y + h <= bar.GetHeight(); ++y)
        for (int x = 0; x + w <= bar.GetWidth(); ++x) {
            long diff = 0;
            for (int j = 0; j < h && (best < 0 || diff < best); ++j)
                for (int i = 0; i < w; ++i)
                    diff += std::abs(bar.GetRed(x + i, y + j) - icon.GetRed(i, j)) +
                            std::abs(bar.GetGreen(x + i, y + j) - icon.GetGreen(i, j)) +
                            std::abs(bar.GetBlue(x + i, y + j) - icon.GetBlue(i, j));
            if (best < 0 || diff < best) {
                best = diff;
                at = wxPoint(origin.x + x + w / 2, origin.y + y + h / 2);
            }
        }
    return best >= 0;
}

// The way to a menu bar item by the keyboard: the popup's index on the
// bar, then at each level the number of Down presses from the top of the
// popup (the toolkit skips separators and greyed items) and whether the
// item opens a further popup.
struct MenuStep {
    int downs;
    int count;  // the popup's items the keys stop at
    bool opens;
};
int CountKeyItems(wxMenu& menu)
{
    int n = 0;
    for (wxMenuItem* item : menu.GetMenuItems()) n += !item->IsSeparator() && item->IsEnabled();
    return n;
}
bool FindMenuPath(wxMenu& menu, int id, std::vector<MenuStep>& path)
{
    const int count = CountKeyItems(menu);
    int downs = 0;
    for (wxMenuItem* item : menu.GetMenuItems()) {
        if (item->IsSeparator()) continue;
        // The toolkit's keys pass over a greyed item; an item that cannot
        // run now is never the one looked for.
        if (!item->IsEnabled()) continue;
        ++downs;
        if (item->GetId() == id && !item->IsSubMenu()) {
            path.push_back({downs, count, false});
            return true;
        }
        if (item->IsSubMenu()) {
            path.push_back({downs, count, true});
            if (FindMenuPath(*item->GetSubMenu(), id, path)) return true;
            path.pop_back();
        }
    }
    return false;
}

// A menu item of the frame's menu bar, its update handler run first.
wxMenuItem* FindUpdatedMenuItem(CMainFrame& f, int id)
{
    wxMenuBar* bar = f.GetMenuBar();
    if (bar == nullptr) return nullptr;
    for (size_t m = 0; m < bar->GetMenuCount(); ++m) bar->GetMenu(m)->UpdateUI(&f);
    return bar->FindItem(platform::ToolkitCommandId(id));
}

// The names of the recorded dialogs, in the order of their kinds.
const char* const kDialogNames[] = {
    "CountryControl", "Password",   "NewWeaponEntry", "NewDeployment", "SaveFile",       "OpenFile",
    "AttackDecision", "Merge",      "Unload",         "Launch",        "March",          "RouteBuild",
    "Durability",     "EvolutionTable", "Arms",       "Improve",       "ForceTable",     "WeaponTable",
    "BgmSettings",
};

std::string DialogName(ScriptedDialogService::DialogKind kind)
{
    const auto i = static_cast<size_t>(kind);
    return i < std::size(kDialogNames) ? kDialogNames[i] : "dialog " + std::to_string(i);
}

// The recording service when the program runs with it (a test switch).
ScriptedDialogService* Recording()
{
    return dynamic_cast<ScriptedDialogService*>(&Dialogs());
}

bool PressKeyCode(int code, int modifiers = wxMOD_NONE)
{
    return platform::StrikeKey(code, modifiers);
}

// Keys go to the window that has the keyboard: a tool window the script
// opened keeps it, and the frame's menu bar and accelerators would never see
// a key. The frame is raised and its map takes the keyboard first, as a
// player's click on the map would give it.
void FocusFrame(CMainFrame& f)
{
    f.Raise();
    f.Canvas().SetFocus();
    platform::PutWindowManagerMark();
}

// Whether the frame has the keyboard now. A window manager gives it in its
// own time, after what it still has to do for the steps before (a dialog
// that closed hands the keyboard back to the window under it): a key sent
// before it is done may reach that window instead. Once it has answered
// the mark put after the raise, the window it calls active stays so.
// A compositor (Wayland) gives the keyboard where it likes and lets no
// program take it: the keys go to the window it gave it, as a player's do,
// and a tool window hands the command keys on to the frame.
bool FrameHasKeyboard(CMainFrame& f)
{
    if (!platform::OnX11Display()) return true;
    return platform::WindowManagerMarkTaken() && platform::WindowManagerActivated(f) && f.IsActive();
}

}  // namespace

void RegisterCommandOperations(ScriptPlayer& player, CMainFrame& frame, CZRKGameDoc& doc)
{
    CMainFrame* f = &frame;
    CZRKGameDoc* d = &doc;
    player.Register("ctrl", [f, focused = false, asked = 0L](const ScriptPlayer::Words& w,
                                                             std::string& error) mutable {
        if (w.empty() || w[0].size() != 1) return error = "no letter", Step::Failed;
        const long now = wxGetLocalTimeMillis().ToLong();
        if (!focused) {
            FocusFrame(*f);
            focused = true;
            asked = now;
            return Step::Again;
        }
        if (!FrameHasKeyboard(*f)) {
            if (now - asked <= ScriptPlayer::kDefaultWaitMs) return Step::Again;
            focused = false;
            return error = "the main window did not get the keyboard", Step::Failed;
        }
        focused = false;
        if (!platform::StrikeKey(static_cast<unsigned char>(w[0][0]), wxMOD_CONTROL))
            return error = "key not sent", Step::Failed;
        return Step::Done;
    });
    player.Register("barbutton", [](const ScriptPlayer::Words& w, std::string& error) {
        if (w.empty()) return error = "no id", Step::Failed;
        wxWindow* b = FindBarButton(std::atoi(w[0].c_str()));
        if (b == nullptr) return error = "no open bar has button " + w[0], Step::Failed;
        // The bar's buttons are judged by their update handlers as the
        // toolkit's idle time would.
        b->GetParent()->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        if (!b->IsEnabled()) return error = "bar button " + w[0] + " is greyed", Step::Failed;
        const wxRect r = b->GetScreenRect();
        ScriptPlayer::ClickAt(r.x + r.width / 2, r.y + r.height / 2, false);
        return Step::Done;
    });
    player.Register("rclickview", [f](const ScriptPlayer::Words& w, std::string& error) {
        if (w.size() < 2) return error = "no point", Step::Failed;
        const wxPoint p =
            f->Canvas().ClientToScreen(wxPoint(std::atoi(w[0].c_str()), std::atoi(w[1].c_str())));
        ScriptPlayer::ClickAt(p.x, p.y, false, wxMOUSE_BTN_RIGHT);
        return Step::Done;
    });
    player.Register("tool", [f](const ScriptPlayer::Words& w, std::string& error) {
        wxToolBar* tb = f->GetToolBar();
        wxPoint at;
        if (w.empty() || tb == nullptr || !ToolMiddle(*tb, std::atoi(w[0].c_str()), at))
            return error = "no tool " + (w.empty() ? std::string() : w[0]), Step::Failed;
        tb->UpdateWindowUI(wxUPDATE_UI_RECURSE);
        if (!tb->GetToolEnabled(platform::ToolkitCommandId(std::atoi(w[0].c_str()))))
            return error = "tool " + w[0] + " is greyed", Step::Failed;
        ScriptPlayer::ClickAt(at.x, at.y, false);
        return Step::Done;
    });
    // menu <id>: chooses a menu bar item with the keyboard as a player
    // does: F10, Right to its popup, Down to the item (Right into a nested
    // popup), Enter. The item must be enabled now. A key that opens a popup
    // is followed by the next only once that popup has opened (the toolkit
    // says so to the frame): keys sent before it stands go to the map
    // instead and choose another item, or none. The moves inside a popup
    // that stands need no wait: the popup holds the keyboard. The step is
    // done once the menu bar has sent the item's command: a key that went
    // astray fails the step that sent it, not a later one.
    auto popupsOpened = std::make_shared<long>(0);
    frame.Bind(wxEVT_MENU_OPEN, [popupsOpened](wxMenuEvent& e) {
        ++*popupsOpened;
        e.Skip();
    });
    struct Chosen {
        long count = 0;
        int id = wxID_NONE;  // the toolkit's id of the last one
    };
    auto chosen = std::make_shared<Chosen>();
    if (wxMenuBar* bar = frame.GetMenuBar()) {
        // Before the frame's own handler, which may open a dialog's loop.
        bar->Bind(wxEVT_MENU, [chosen](wxCommandEvent& e) {
            ++chosen->count;
            chosen->id = e.GetId();
            e.Skip();
        });
    }
    struct MenuKey {
        int code;
        bool opens;  // opens a popup (of the bar, or nested)
    };
    player.Register("menu", [f, popupsOpened, chosen, keys = std::vector<MenuKey>(), started = false,
                             focused = false, keyCount = size_t{0}, awaited = -1L, pressedAt = 0L,
                             chosenBefore = -1L](const ScriptPlayer::Words& w, std::string& error) mutable {
        if (chosenBefore >= 0) {
            // The keys are all sent: the item's command is to come.
            const long now = wxGetLocalTimeMillis().ToLong();
            if (chosen->count == chosenBefore) {
                if (now - pressedAt <= ScriptPlayer::kDefaultWaitMs) return Step::Again;
                chosenBefore = -1;
                return error = "the menu sent no command", Step::Failed;
            }
            chosenBefore = -1;
            const int wanted = platform::ToolkitCommandId(std::atoi(w[0].c_str()));
            if (chosen->id != wanted)
                return error = "the menu chose " + std::to_string(platform::GameCommandId(chosen->id)), Step::Failed;
            return Step::Done;
        }
        if (!started) {
            if (w.empty()) return error = "no id", Step::Failed;
            const int id = platform::ToolkitCommandId(std::atoi(w[0].c_str()));
            wxMenuBar* bar = f->GetMenuBar();
            if (bar == nullptr) return error = "no menu bar", Step::Failed;
            // The frame's items as the update handlers judge them now.
            f->UpdateWindowUI(wxUPDATE_UI_RECURSE);
            keys.clear();
            for (size_t m = 0; m < bar->GetMenuCount(); ++m) {
                bar->GetMenu(m)->UpdateUI(f);
                std::vector<MenuStep> path;
                if (!FindMenuPath(*bar->GetMenu(m), id, path)) continue;
                keys.push_back({WXK_F10, true});
                for (size_t i = 0; i < m; ++i) keys.push_back({WXK_RIGHT, true});
                // A popup of the bar opened from the keyboard has no item
                // chosen: the first Down chooses its first item, the first
                // Up its last (Home and End do nothing there). A nested
                // popup opens with its first item chosen, and Up from there
                // wraps round to its last. The shorter way is taken.
                bool nested = false;
                for (const MenuStep& step : path) {
                    if (step.downs <= step.count / 2) {
                        for (int i = nested ? 1 : 0; i < step.downs; ++i) keys.push_back({WXK_DOWN, false});
                    } else {
                        for (int i = step.downs; i <= step.count; ++i) keys.push_back({WXK_UP, false});
                    }
                    keys.push_back({step.opens ? WXK_RIGHT : WXK_RETURN, step.opens});
                    nested = true;
                }
                break;
            }
            if (keys.empty()) return error = "no enabled menu item " + w[0], Step::Failed;
            std::reverse(keys.begin(), keys.end());
            keyCount = keys.size();
            started = true;
            focused = false;
            awaited = -1;
        }
        // The map takes the keyboard first; the keys go once the frame has
        // it.
        const long now = wxGetLocalTimeMillis().ToLong();
        if (!focused) {
            FocusFrame(*f);
            focused = true;
            pressedAt = now;
            return Step::Again;
        }
        if (keys.size() == keyCount && !FrameHasKeyboard(*f)) {
            if (now - pressedAt <= ScriptPlayer::kDefaultWaitMs) return Step::Again;
            started = false;
            return error = "the main window did not get the keyboard", Step::Failed;
        }
        if (awaited >= 0) {
            if (*popupsOpened <= awaited) {
                if (now - pressedAt <= ScriptPlayer::kDefaultWaitMs) return Step::Again;
                started = false;
                return error = "the menu's popup did not open", Step::Failed;
            }
            awaited = -1;
        }
        // Every key up to the next that opens a popup goes at once.
        while (!keys.empty()) {
            const MenuKey key = keys.back();
            keys.pop_back();
            // Counted before the press: the toolkit may handle the press's
            // events before the simulator returns.
            const long before = *popupsOpened;
            const long chosenNow = chosen->count;
            if (!PressKeyCode(key.code)) return started = false, error = "key not sent", Step::Failed;
            if (key.opens) {
                awaited = before;
                pressedAt = now;
                return Step::Again;
            }
            if (keys.empty()) {
                chosenBefore = chosenNow;
                pressedAt = now;
            }
        }
        started = false;
        return Step::Again;
    });
    // asked: what the program asked of the recording service since the
    // last "asked": "box <text>" per message box, "asked <dialog> <its
    // text>" per dialog.
    player.Register("asked", [seenBoxes = size_t{0}, seenDialogs = size_t{0}](const ScriptPlayer::Words&,
                                                                               std::string& error) mutable {
        ScriptedDialogService* rec = Recording();
        if (rec == nullptr) return error = "the program runs without the recording service", Step::Failed;
        for (; seenBoxes < rec->Boxes().size(); ++seenBoxes)
            platform::PlayLogSjis("box " + rec->Boxes()[seenBoxes].text);
        for (; seenDialogs < rec->AskedDialogs().size(); ++seenDialogs) {
            const ScriptedDialogService::Asked& a = rec->AskedDialogs()[seenDialogs];
            platform::PlayLogSjis("asked " + DialogName(a.kind) + (a.text.empty() ? "" : " " + a.text));
        }
        return Step::Done;
    });
    // boxanswer <n>: the answer of the next message box (1 OK, 2 Cancel,
    // 6 Yes, 7 No); without one a box takes its default.
    player.Register("boxanswer", [](const ScriptPlayer::Words& w, std::string& error) {
        ScriptedDialogService* rec = Recording();
        if (rec == nullptr || w.empty()) return error = "no recording service or no answer", Step::Failed;
        rec->QueueAnswer(std::atoi(w[0].c_str()));
        return Step::Done;
    });
    // reply <dialog> <result> [value]: the next answer of that order
    // dialog (its name as "asked" logs it); value is the chosen type, set
    // or page where the dialog has one.
    player.Register("reply", [](const ScriptPlayer::Words& w, std::string& error) {
        ScriptedDialogService* rec = Recording();
        if (rec == nullptr || w.size() < 2) return error = "no recording service or no reply", Step::Failed;
        for (size_t k = 0; k < std::size(kDialogNames); ++k) {
            if (w[0] != kDialogNames[k]) continue;
            ScriptedDialogService::Reply reply;
            reply.result = std::atoi(w[1].c_str());
            if (w.size() >= 3) reply.value = std::atoi(w[2].c_str());
            rec->QueueReply(static_cast<ScriptedDialogService::DialogKind>(k), reply);
            return Step::Done;
        }
        return error = "no dialog " + w[0], Step::Failed;
    });
    // savefile|openfile <answer> [path]: the next choice of the file
    // dialog (1 OK with the path, 2 Cancel).
    for (const char* name : {"savefile", "openfile"}) {
        const bool save = std::strcmp(name, "savefile") == 0;
        player.Register(name, [save](const ScriptPlayer::Words& w, std::string& error) {
            ScriptedDialogService* rec = Recording();
            if (rec == nullptr || w.empty()) return error = "no recording service or no answer", Step::Failed;
            const int answer = std::atoi(w[0].c_str());
            const std::string path = w.size() >= 2 ? w[1] : std::string();
            if (save)
                rec->QueueSaveFile(answer, path);
            else
                rec->QueueOpenFile(answer, path);
            return Step::Done;
        });
    }
    // exists <path>: "file <path> present" or "... absent" in the log.
    player.Register("exists", [](const ScriptPlayer::Words& w, std::string& error) {
        if (w.empty()) return error = "no path", Step::Failed;
        std::error_code ignored;
        platform::PlayLog("file " + w[0] + (std::filesystem::exists(w[0], ignored) ? " present" : " absent"));
        return Step::Done;
    });
    // menumarks <id>...: "mark <id> on|off|grey" per menu item as its update
    // handler shows it now ("absent" for an item the menu bar lacks).
    player.Register("menumarks", [f](const ScriptPlayer::Words& w, std::string&) {
        for (const std::string& word : w) {
            wxMenuItem* item = FindUpdatedMenuItem(*f, std::atoi(word.c_str()));
            if (item == nullptr) {
                platform::PlayLog("mark " + word + " absent");
                continue;
            }
            const char* mark = !item->IsEnabled() ? "grey" : item->IsCheckable() && item->IsChecked() ? "on" : "off";
            platform::PlayLog("mark " + word + " " + mark);
        }
        return Step::Done;
    });
    player.Register("state", [f, d](const ScriptPlayer::Words&, std::string&) {
        const CZRKGameView& v = f->View();
        const COUNTRYSTRUCT* c = v.m_pCurCountry;
        const auto* strip = dynamic_cast<const CSWndView*>(&f->View().Strip());
        platform::PlayLog("state mode " + std::to_string(v.m_nCmdMode) + " sub " +
                          std::to_string(v.m_nCmdSubMode) + " sel " +
                          std::to_string(UnitHex(*d, v.m_pSelUnit)) + " cmd " +
                          std::to_string(UnitHex(*d, v.m_pCmdUnit)));
        platform::PlayLog("strip " + std::to_string(strip != nullptr ? strip->LastHex() : -2) + " unit " +
                          std::to_string(strip != nullptr ? UnitHex(*d, strip->LastUnit()) : -2));
        platform::PlayLog("slot " + std::to_string(v.m_nNextUnitSlot) + " hexlines " +
                          std::to_string((v.m_dwDispOption & kDispHexLines) ? 1 : 0) + " display " +
                          Hex(v.m_dwDispOption) + " option " + Hex(d->m_dwGameOption) + " country " +
                          Hex(c != nullptr ? c->dwFlag : 0) + " game " + Hex(d->m_GameData.dwStateFlag) +
                          " phase " + std::to_string(d->m_GameData.nFlowState));
        const PointI scroll = v.GetScrollPosition();
        std::string bars = "view " + Hex(v.m_dwState) + " scroll " + std::to_string(scroll.x) + " " +
                           std::to_string(scroll.y) + " bars";
        for (wxWindow* t : wxTopLevelWindows)
            if (t != f && t->IsShown()) bars += " \"" + std::string(t->GetLabel().utf8_str()) + "\"";
        platform::PlayLog(bars);
        return Step::Done;
    });
    player.Register("screenshot", [](const ScriptPlayer::Words& w, std::string& error) {
        if (w.empty()) return error = "no file", Step::Failed;
        const wxBitmap picture = platform::GrabScreen(wxRect(wxPoint(0, 0), wxGetDisplaySize()));
        if (!picture.IsOk() || !platform::SaveScreenshot(picture, w[0]))
            return error = "cannot save " + w[0], Step::Failed;
        platform::PlayLog("shot " + w[0]);
        return Step::Done;
    });
    player.Register("stripshot", [f](const ScriptPlayer::Words& w, std::string& error) {
        if (w.empty()) return error = "no file", Step::Failed;
        if (!ScriptPlayer::SaveWindowPicture(f->StatusPane(), w[0]))
            return error = "cannot save " + w[0], Step::Failed;
        platform::PlayLog("shot " + w[0]);
        return Step::Done;
    });
}

}  // namespace zrv
