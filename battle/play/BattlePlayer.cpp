#include "battle/play/BattlePlayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/gdicmn.h>
#include <wx/settings.h>
#include <wx/time.h>

#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "battle/engine/UnitCommands.h"
#include "battle/engine/UnitRules.h"
#include "battle/view/wx/MainFrame.h"
#include "battle/play/PlayerWords.h"
#include "foundation/DialogService.h"
#include "platform/core/PlayLog.h"
#include "platform/wx/CommandIds.h"
#include "platform/wx/DisplayKind.h"
#include "platform/wx/ModalDialogs.h"
#include "platform/wx/play/ScriptPlayer.h"
#include "platform/wx/SurfaceCanvas.h"

namespace zrv {
namespace {

using platform::ScriptPlayer;
using Step = ScriptPlayer::Step;
using play::Num;
using play::UnitOf;
using play::Hex;

void ClickClient(wxWindow& w, int x, int y)
{
    const wxPoint p = w.ClientToScreen(wxPoint(x, y));
    ScriptPlayer::ClickAt(p.x, p.y, false);
}

// A click in the middle of hex, brought into sight first.
bool ClickHex(CMainFrame& f, HEXINDEX hex, std::string& error)
{
    CZRKGameView& v = f.View();
    if (!IsMapHex(hex)) return error = "not a map hex", false;
    v.EnsureHexVisible(hex);
    if (!v.HexToCell(hex, false)) return error = "hex not in sight", false;
    // The cell's point is a buffer point; the window shows the buffer
    // from (56, 42). The middle of the drawn hex is 28 in and 28 down.
    const int x = v.m_ptCell.x - 56 + 28, y = v.m_ptCell.y - 42 + 28;
    if (v.ClientPointToHex(x, y) != hex) return error = "hex middle not found", false;
    ClickClient(f.Canvas(), x, y);
    return true;
}

// Whether the turn machine has stopped where a phase waits: for the
// player's orders or opening click, for an answer to a dialog, in a computer's
// phase, at the game's end, or held by the script. On its way between two
// phases it still shows the map of the phase before, which no click of the
// player's reaches, however long that map is there.
bool FlowWaits(const CZRKGameDoc& doc, const std::function<bool()>& held)
{
    if (platform::ModalDialogs::AnyOpen() || (held && held())) return true;
    switch (doc.m_GameData.nFlowState) {
        case PHASE_START:
        case PHASE_NEWTURN:
        case PHASE_COUNTRYSTART:
        case PHASE_ENDPHASE:
        case PHASE_JUDGE:
        case PHASE_NEWWEAPON:
        case PHASE_RETIREWEAPON:
        case PHASE_MARCH:
        case PHASE_HISTORY:
        case PHASE_CLOSETURN:
        case PHASE_HANDOVER:
        case PHASE_REINFORCE:
            return false;
        default:
            return true;
    }
}

}  // namespace

void RegisterBattleOperations(ScriptPlayer& player, CMainFrame& frame, CZRKGameDoc& doc,
                              std::function<bool()> held)
{
    CMainFrame* f = &frame;
    CZRKGameDoc* d = &doc;
    // What the view shows and plays (sounds, flashes, slides, explosions,
    // the progress window's calls) goes to the log, unless the order test
    // switch writes it already.
    CZRKGameView& view = frame.View();
    if (!view.m_effectLog) {
        view.m_effectLog = [](const char* what, int a, int b) {
            platform::PlayLog(std::string("effect ") + what + " " + std::to_string(a) + " " + std::to_string(b));
        };
    }
    // The map's context menu runs a loop of its own and is no window a step
    // can wait for: the log says when it goes up, where the pointer stands
    // (client point of the map) and what it greys.
    frame.SetContextMenuHook([f](const std::vector<int>* greyed) {
        if (greyed == nullptr) return;
        const wxPoint at = f->Canvas().ScreenToClient(wxGetMousePosition());
        std::string line = "context menu pointer " + std::to_string(at.x) + " " + std::to_string(at.y) + " greyed";
        for (int id : *greyed) line += " " + std::to_string(id);
        platform::PlayLog(line);
    });
    player.Register("command", [f](const ScriptPlayer::Words& w, std::string& error) {
        if (w.empty()) return error = "no command", Step::Failed;
        wxCommandEvent e(wxEVT_MENU, platform::ToolkitCommandId(Num(w[0])));
        e.SetEventObject(f);
        wxPostEvent(f, e);
        return Step::Done;
    });
    // The information screen that waits for a click gets one, as a player
    // gives it, every second until the map is there. The wait lasts past the
    // double-click time of that click: the map opens centred on the capital,
    // and a unit clicked there at once would make the two clicks a double
    // click, which opens the unit's performance window. "waitmap player"
    // waits for the map of a player's phase that takes clicks: a computer's
    // phase shows its map as well, until the player's opening screen hides it.
    // A map is taken only once the turn machine waits: after a phase has
    // ended, its map stays until the next phase's opening screen hides it.
    // A click is given again only once the screen has had the last one and
    // still stands (or after a long while, for a click that went to another
    // window): on a busy machine a click may take over a second to arrive,
    // and a second one sent meanwhile would land on the map it opened.
    auto canvasClicks = std::make_shared<long>(0);
    frame.Canvas().Bind(wxEVT_LEFT_DOWN, [canvasClicks](wxMouseEvent& e) {
        ++*canvasClicks;
        e.Skip();
    });
    player.Register("waitmap", [f, d, held, canvasClicks, lastClick = 0L,
                                clicksBefore = -1L](const ScriptPlayer::Words& w, std::string&) mutable {
        const CZRKGameView& v = f->View();
        bool shown = (v.m_dwDispOption & kDispMapShown) != 0 && FlowWaits(*d, held);
        if (!w.empty() && w[0] == "player") {
            const COUNTRYSTRUCT* cur = d->m_pCurCountry;
            shown = shown && cur != nullptr && !IsCpuCountry(*cur) && v.m_nCmdMode == kModeChooseUnit;
        }
        const long now = wxGetLocalTimeMillis().ToLong();
        int doubleClickMs = wxSystemSettings::GetMetric(wxSYS_DCLICK_MSEC, &f->Canvas());
        if (doubleClickMs <= 0) doubleClickMs = 400;
        if (shown && d->m_pViewCountry != nullptr && (v.m_dwState & kViewBusy) == 0) {
            if (now - lastClick <= doubleClickMs + 200) return Step::Again;
            clicksBefore = -1;
            return Step::Done;
        }
        constexpr long kLostClickMs = 5000;
        const bool lastArrived = clicksBefore < 0 || *canvasClicks > clicksBefore;
        // Where the player can send no click (a Wayland compositor), the
        // screen is passed as the unattended switch passes it.
        if (!shown && d->m_GameData.nFlowState == PHASE_WAITCLICK && !platform::OnX11Display()) {
            f->View().OnInfoScreenClick();
            return Step::Again;
        }
        if (!shown && d->m_GameData.nFlowState == PHASE_WAITCLICK && now - lastClick > 1000 &&
            (lastArrived || now - lastClick > kLostClickMs)) {
            lastClick = now;
            clicksBefore = *canvasClicks;
            const wxSize c = f->Canvas().GetClientSize();
            ClickClient(f->Canvas(), c.x / 2, c.y / 2);
        }
        return Step::Again;
    });
    // waitmode N: until the view is in command mode N (1 once a player's
    // phase takes clicks); the map may show before the phase arms it.
    player.Register("waitmode", [f](const ScriptPlayer::Words& w, std::string& error) {
        if (w.empty()) return error = "no mode", Step::Failed;
        return f->View().m_nCmdMode == Num(w[0]) ? Step::Done : Step::Again;
    });
    player.Register("clickview", [f](const ScriptPlayer::Words& w, std::string& error) {
        if (w.size() < 2) return error = "no point", Step::Failed;
        ClickClient(f->Canvas(), Num(w[0]), Num(w[1]));
        return Step::Done;
    });
    player.Register("clickhex", [f](const ScriptPlayer::Words& w, std::string& error) {
        if (w.size() < 2) return error = "no hex", Step::Failed;
        return ClickHex(*f, MakeHex(Num(w[0]), Num(w[1])), error) ? Step::Done : Step::Failed;
    });
    // clickunit C U: a click on the hex the unit stands on.
    player.Register("clickunit", [f, d](const ScriptPlayer::Words& w, std::string& error) {
        UNITSTRUCT* u = w.size() >= 2 ? UnitOf(*d, w[0], w[1]) : nullptr;
        if (u == nullptr) return error = "no such unit", Step::Failed;
        return ClickHex(*f, GetUnitMapHex(d->m_GameData, *u), error) ? Step::Done : Step::Failed;
    });
    // showunit C U: the unit's hex, strength, fuel, move counter, flags and
    // ammunition in the log.
    player.Register("showunit", [d](const ScriptPlayer::Words& w, std::string& error) {
        const UNITSTRUCT* u = w.size() >= 2 ? UnitOf(*d, w[0], w[1]) : nullptr;
        if (u == nullptr) return error = "no such unit", Step::Failed;
        std::string line = "unit " + w[0] + " " + w[1] + " hex " + std::to_string(GetUnitMapHex(d->m_GameData, *u)) +
                           " strength " + std::to_string(u->nStrength) + " fuel " + std::to_string(u->nFuel) +
                           " moved " + std::to_string(u->nMoved) + " flag " + Hex(u->dwFlag) + " ammo";
        for (int a : u->nAmmo) line += " " + std::to_string(a);
        platform::PlayLog(line);
        return Step::Done;
    });
    player.Register("unit", [d](const ScriptPlayer::Words& w, std::string& error) {
        UNITSTRUCT* u = w.size() >= 4 ? UnitOf(*d, w[0], w[1]) : nullptr;
        if (u == nullptr) return error = "no such unit", Step::Failed;
        const std::string& field = w[2];
        const int value = Num(w[3]);
        if (field == "nextto") {
            // unit C U nextto C2 U2: moved to the first free neighbour of
            // the other unit (the hex map follows).
            UNITSTRUCT* other = w.size() >= 5 ? UnitOf(*d, w[3], w[4]) : nullptr;
            if (other == nullptr) return error = "no such unit", Step::Failed;
            for (int dir = 0; dir < 6; ++dir) {
                const HEXINDEX n = GetNeighbour(other->nHex, dir);
                if (n < 0 || d->m_dwHexUnit[n] != kNoUnit) continue;
                if (u->nHex >= 0 && d->m_dwHexUnit[u->nHex] == u->refSelf) d->m_dwHexUnit[u->nHex] = kNoUnit;
                u->nHex = n;
                d->m_dwHexUnit[n] = u->refSelf;
                (void)d->RefreshUnitHexCell(*u);
                // What each side sees follows the move, as after any move.
                d->RecomputeSight(-1, true);
                return Step::Done;
            }
            return error = "no free neighbour", Step::Failed;
        }
        if (field == "strength") {
            u->nStrength = value;
        } else if (field == "fuel") {
            u->nFuel = value;
        } else if (field == "exp") {
            u->nExp = value;
        } else if (field == "flag") {
            u->dwFlag = static_cast<uint32_t>(std::strtoul(w[3].c_str(), nullptr, 0));
        } else if (field == "type") {
            // unit C U type T: the unit becomes one of type T, with that
            // type's full strength and fuel, as if produced so.
            const ARMSSTRUCT* a = ArmsRecord(value);
            if (value <= 0 || a == nullptr) return error = "no such type", Step::Failed;
            u->nArms = value;
            u->nStrength = a->nStrengthMax;
            u->nFuel = a->nFuelMax;
        } else if (field.rfind("ammo", 0) == 0 && field.size() == 5 && field[4] >= '0' && field[4] <= '7') {
            u->nAmmo[field[4] - '0'] = value;
        } else {
            return error = "unknown field " + field, Step::Failed;
        }
        return Step::Done;
    });
    player.Register("board", [d](const ScriptPlayer::Words& w, std::string& error) {
        UNITSTRUCT* u = w.size() >= 4 ? UnitOf(*d, w[0], w[1]) : nullptr;
        UNITSTRUCT* carrier = w.size() >= 4 ? UnitOf(*d, w[2], w[3]) : nullptr;
        if (u == nullptr || carrier == nullptr) return error = "no such unit", Step::Failed;
        BoardCarrier(*u, *carrier);
        return Step::Done;
    });
    player.Register("open", [f, d](const ScriptPlayer::Words& w, std::string& error) {
        if (w.empty()) return error = "no dialog", Step::Failed;
        const std::string& kind = w[0];
        UNITSTRUCT* a = w.size() >= 3 ? UnitOf(*d, w[1], w[2]) : nullptr;
        UNITSTRUCT* b = w.size() >= 5 ? UnitOf(*d, w[3], w[4]) : nullptr;
        if (a == nullptr) return error = "no such unit", Step::Failed;
        // The dialog runs its own loop: it is opened after this step, so the
        // script goes on while it waits.
        if (kind == "attack" || kind == "merge") {
            if (b == nullptr) return error = "no such second unit", Step::Failed;
            const unsigned flags = w.size() >= 6 ? static_cast<unsigned>(Num(w[5])) : kAttackOwn;
            f->CallAfter([kind, a, b, flags] {
                if (kind == "attack") {
                    uint32_t mask = 0;
                    const int r = Dialogs().AttackDecisionDialog(*a, *b, flags, mask);
                    platform::PlayLog("opener got attack " + std::to_string(r) + " mask " + Hex(r == 1 ? mask : 0));
                } else {
                    const int r = Dialogs().MergeDialog(*a, *b);
                    platform::PlayLog("opener got merge " + std::to_string(r));
                }
            });
            return Step::Done;
        }
        if (kind == "unload" || kind == "launch") {
            const int country = Num(w[1]);
            f->CallAfter([kind, a, d, country] {
                UNITSTRUCT* cargo[kMaxCargoListed] = {};
                const int n = ListCarriedUnits(d->m_GameData.Country[country].Unit, *a, cargo);
                std::span<UNITSTRUCT* const> list(cargo, static_cast<size_t>(std::min(n, kMaxCargoListed)));
                const int r = kind == "unload" ? Dialogs().UnloadDialog(*a, list) : Dialogs().LaunchDialog(*a, list);
                platform::PlayLog("opener got " + kind + " " + std::to_string(r));
            });
            return Step::Done;
        }
        return error = "unknown dialog " + kind, Step::Failed;
    });
}

}  // namespace zrv
