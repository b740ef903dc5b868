/*
 * Reads the three test switches from the environment and, when any of them is set, creates one
 * FrameWatch that serves them for as long as the frame lives. The watch hooks the frame's paint to
 * save canvas pictures. It runs one timer that clicks the information screen away and closes the
 * window once the map is up, and another that rewrites a text report of the window whenever the
 * report differs from the last one written. Menu and context-menu events fill fields that the
 * report reads, and the frame's destroy event stops both timers, clears both hooks and schedules
 * the watch's deletion.
 */
#include "battle/play/FrameSwitches.h"

#include <wx/app.h>
#include <wx/event.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/engine/GameDoc.h"
#include "battle/engine/MoveRange.h"
#include "battle/engine/UnitRules.h"
#include "battle/view/OverviewMap.h"
#include "battle/view/ZRKGameView.h"
#include "battle/view/wx/CommandBar.h"
#include "battle/view/wx/MainFrame.h"
#include "platform/core/Text.h"
#include "platform/wx/CommandIds.h"
#include "platform/wx/Screenshot.h"
#include "platform/wx/SurfaceCanvas.h"

namespace zrv {
namespace {

// The map is looked for every 50 ms, for at most 10 s.
constexpr int kShowMapTickMs = 50;
constexpr int kShowMapTickLimit = 200;

// The report is looked at every 100 ms.
constexpr int kReportTickMs = 100;

// Returns the variable's value, or null when it is unset or set to an empty string, so an empty
// switch counts as off.
const char* Switch(const char* name)
{
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? v : nullptr;
}

// Lives as long as the frame it watches: its timers stop, and it goes, when
// the frame is destroyed.
class FrameWatch : public wxEvtHandler {
public:
    // The destroy handler is bound on the frame, not on the watch, because the frame's destroy
    // event is what ends the watch; nothing else ties the watch's lifetime to the frame.
    FrameWatch(CMainFrame& frame, CZRKGameDoc& doc) : m_frame(frame), m_doc(doc)
    {
        m_frame.Bind(wxEVT_DESTROY, [this](wxWindowDestroyEvent& e) {
            // Skip lets the frame's other destroy handlers still run.
            e.Skip();
            // Only the frame's own destroy ends the watch; a destroy event of any other window
            // that reaches this handler is passed on untouched.
            if (e.GetEventObject() != &m_frame) return;
            m_showMap.Stop();
            m_report.Stop();
            // Both hooks capture this, so they are cleared before the watch goes.
            m_frame.SetPaintedHook(nullptr);
            m_frame.SetContextMenuHook(nullptr);
            // The deletion is deferred by wx rather than done here, so the watch is not deleted
            // while its own handler is still running.
            wxTheApp->ScheduleForDestruction(this);
        });
    }

    // On each paint, the file at path is overwritten with the part of the backing bitmap that the
    // client area shows, which is the overlap of the two sizes. For example, a client of 800x600
    // over a 1024x512 backing saves 800x512. Nothing is saved before the backing exists or when
    // the overlap is empty.
    void SaveScreenshots(std::string path)
    {
        m_frame.SetPaintedHook([this, path] {
            platform::SurfaceCanvas& canvas = m_frame.Canvas();
            if (!canvas.Backing().IsOk()) return;
            const wxSize c = canvas.GetClientSize();
            const wxBitmap& b = canvas.Backing();
            wxRect shown(0, 0, std::min(c.x, b.GetWidth()), std::min(c.y, b.GetHeight()));
            if (shown.IsEmpty()) return;
            platform::SaveScreenshot(b.GetSubBitmap(shown), path);
        });
    }

    void ShowMap()
    {
        // The timer sends its events to the watch, and the binding names this timer's id, so the
        // report timer's ticks never reach this handler.
        m_showMap.SetOwner(this);
        Bind(
            wxEVT_TIMER, [this](wxTimerEvent&) { OnShowMapTick(); }, m_showMap.GetId());
        m_showMap.Start(kShowMapTickMs);
    }

    void Report(std::string path)
    {
        m_reportPath = std::move(path);
        m_report.SetOwner(this);
        Bind(
            wxEVT_TIMER, [this](wxTimerEvent&) { WriteStateReport(); }, m_report.GetId());
        m_report.Start(kReportTickMs);
        // The context menu's own loop holds the timer: the report names the
        // menu and its greyed commands before it goes up.
        m_frame.SetContextMenuHook([this](const std::vector<int>* greyed) {
            m_contextMenuUp = greyed != nullptr;
            if (greyed == nullptr) return;
            m_contextGreyed = *greyed;
            WriteStateReport();
        });
        // Position of menu in the menu bar, or -1 for a menu that is not one of the bar's own,
        // such as a submenu.
        auto barIndex = [this](const wxMenu* menu) {
            if (const wxMenuBar* bar = m_frame.GetMenuBar())
                for (size_t i = 0; i < bar->GetMenuCount(); ++i)
                    if (bar->GetMenu(i) == menu) return static_cast<int>(i);
            return -1;
        };
        m_frame.Bind(wxEVT_MENU_OPEN, [this, barIndex](wxMenuEvent& e) {
            // Skip keeps the frame's own menu handling; these handlers only record what they see.
            m_openMenu = barIndex(e.GetMenu());
            e.Skip();
        });
        // Moving from one menu to the next may close the first after the
        // second has opened.
        m_frame.Bind(wxEVT_MENU_CLOSE, [this, barIndex](wxMenuEvent& e) {
            if (barIndex(e.GetMenu()) == m_openMenu) {
                m_openMenu = -1;
                m_chosenItem = -1;
            }
            e.Skip();
        });
        m_frame.Bind(wxEVT_MENU_HIGHLIGHT, [this](wxMenuEvent& e) {
            // wxID_NONE arrives when the highlight leaves all items. Other ids are turned into
            // game command ids, the same numbering the report's item lines use.
            m_chosenItem = e.GetMenuId() == wxID_NONE ? -1 : platform::GameCommandId(e.GetMenuId());
            e.Skip();
        });
    }

private:
    void OnShowMapTick()
    {
        // Once the frame is closing, the timer stops without touching the view.
        if (m_frame.Closing()) {
            m_showMap.Stop();
            return;
        }
        ++m_showMapTicks;
        CZRKGameView& view = m_frame.View();
        const bool shown = (view.m_dwDispOption & kDispMapShown) != 0;
        // Clicks the information screen on every tick while the flow waits for it, until the map
        // is shown.
        if (!shown && m_doc.m_GameData.nFlowState == PHASE_WAITCLICK) view.OnInfoScreenClick();
        // Done needs three things: the map shown, a viewing country set, and a view that is not
        // busy. Until then the timer keeps ticking, up to the tick limit.
        const bool done = (view.m_dwDispOption & kDispMapShown) && m_doc.m_pViewCountry != nullptr &&
                          (view.m_dwState & kViewBusy) == 0;
        if (!done && m_showMapTicks < kShowMapTickLimit) return;
        // A game that never waits for a click (computer phases only) is shown
        // as it stands when the time is up.
        if (!(view.m_dwDispOption & kDispMapShown)) view.ApplyViewOptions(kDispMapShown, kDispMapShown);
        m_showMap.Stop();
        view.RedrawMap(true);
        CMainFrame* frame = &m_frame;
        // The close is posted so it runs after this timer event has been handled.
        frame->CallAfter([frame] { frame->Close(true); });
    }

    // The menu line tells which menu of the bar is open and its chosen item:
    // a driver walking the menus with keys sends its next key once the report
    // shows the last one taken.
    std::string StateReport()
    {
        // Each line starts with a key word and the lines come in a fixed order; the whole text is
        // rebuilt on every call.
        const CZRKGameView& v = m_frame.View();
        platform::SurfaceCanvas& canvas = m_frame.Canvas();
        std::ostringstream out;
        out << "caption " << m_frame.GetTitle().utf8_string() << "\n";
        out << "map " << ((v.m_dwDispOption & kDispMapShown) ? 1 : 0) << "\n";
        out << "phase " << m_doc.m_GameData.nFlowState << "\n";
        std::string banner = platform::SjisToUtf8(v.m_szBanner);
        // A newline in the banner would split its entry over several lines, so each one becomes
        // '|'.
        std::replace(banner.begin(), banner.end(), '\n', '|');
        out << "banner " << banner << "\n";
        out << "state " << v.m_dwState << "\n";
        out << "mode " << v.m_nCmdMode << "\n";
        const UNITSTRUCT* sel = v.m_pSelUnit;
        out << "selected " << (sel != nullptr ? GetUnitMapHex(m_doc.m_GameData, *sel) : -1) << "\n";
        int marked = 0;
        // Counts the hexes whose mark has any of its low eight bits set.
        for (uint32_t m : v.m_dwHexMarkView) marked += (m & 0xFF) != 0;
        out << "marked " << marked << "\n";
        out << "bars";
        for (const CommandBar* b : m_frame.Bars())
            if (b->IsShown()) out << " " << b->Spec().controlId;
        out << "\n";
        for (const CommandBar* b : m_frame.Bars()) {
            if (!b->IsShown()) continue;
            const wxRect r = b->GetScreenRect();
            out << "bar " << b->Spec().controlId << " " << r.x << " " << r.y << " " << r.width << " "
                << r.height << "\n";
        }
        const PointI scroll = v.GetScrollPosition();
        out << "scroll " << scroll.x << " " << scroll.y << "\n";
        // The largest scroll position on each axis is the range less the thumb: a range of 1200
        // with a thumb of 800 allows 400.
        out << "scrollmax " << canvas.GetScrollRange(wxHORIZONTAL) - canvas.GetScrollThumb(wxHORIZONTAL)
            << " " << canvas.GetScrollRange(wxVERTICAL) - canvas.GetScrollThumb(wxVERTICAL) << "\n";
        out << "disp " << v.m_dwDispOption << "\n";
        // The overview window: its outer rectangle, then its client's.
        for (const wxWindow* w : m_frame.GetChildren()) {
            // Only shown top-level children whose caption equals the overview caption, converted
            // the same way as the banner, are reported.
            const auto* t = dynamic_cast<const wxTopLevelWindow*>(w);
            if (t == nullptr || !t->IsShown() ||
                t->GetTitle().utf8_string() != platform::SjisToUtf8(kOverviewCaption))
                continue;
            const wxRect r = t->GetScreenRect();
            const wxPoint o = t->ClientToScreen(wxPoint(0, 0));
            const wxSize cs = t->GetClientSize();
            out << "smap " << r.x << " " << r.y << " " << r.width << " " << r.height << " " << o.x << " "
                << o.y << " " << cs.x << " " << cs.y << "\n";
        }
        const wxPoint origin = canvas.ClientToScreen(wxPoint(0, 0));
        const wxSize client = canvas.GetClientSize();
        const wxRect whole = canvas.GetScreenRect();
        out << "canvas " << origin.x << " " << origin.y << " " << client.x << " " << client.y << " "
            << whole.x << " " << whole.y << " " << whole.width << " " << whole.height << "\n";
        const wxPoint mouse = wxGetMousePosition();
        out << "pointer " << mouse.x << " " << mouse.y << "\n";
        if (const wxStatusBar* sb = m_frame.GetStatusBar()) {
            wxRect pane;
            // Field 1 of the status bar: its width in pixels, then its text.
            sb->GetFieldRect(1, pane);
            out << "clock " << pane.width << " " << sb->GetStatusText(1).utf8_string() << "\n";
        }
        out << "menu " << m_openMenu << " " << m_chosenItem << "\n";
        out << "contextmenu " << (m_contextMenuUp ? 1 : 0);
        if (m_contextMenuUp)
            for (int id : m_contextGreyed) out << " " << id;
        out << "\n";
        // The own units that may be selected now, each at the middle of the
        // client points that hit its hex; whether its move test passes.
        if ((v.m_dwDispOption & kDispMapShown) && v.m_pCurCountry != nullptr && v.m_nCmdMode != kModeNone) {
            std::map<HEXINDEX, std::array<long long, 3>> hits;
            // Samples every fourth point, starting at 2, so each sample stands for a 4x4 block;
            // for each hex, s holds the x sum, the y sum and the count.
            for (int y = 2; y < client.y; y += 4)
                for (int x = 2; x < client.x; x += 4) {
                    const HEXINDEX h = v.ClientPointToHex(x, y);
                    if (h < 0) continue;
                    auto& s = hits[h];
                    s[0] += x, s[1] += y, ++s[2];
                }
            for (const UNITSTRUCT& u : v.m_pCurCountry->Unit) {
                if (!CanStillAct(u)) continue;
                const auto it = hits.find(u.nHex);
                // Units that are off screen or that have fewer than 40 samples (about 640 client
                // pixels) are left out. The reported point is the mean of the samples: hits at
                // (2,2), (6,2), (2,6) and (6,6) give sums of 16 and 16 over 4, so the point is
                // (4,4).
                if (it == hits.end() || it->second[2] < 40) continue;
                const auto& s = it->second;
                // On copies: the report changes nothing the game keeps. A type
                // whose move is a bombing march opens the command window
                // instead of moving.
                UNITSTRUCT copy = u;
                // Scratch grids for the move check, one word per hex, thrown away after each unit.
                std::vector<uint32_t> grid(kHexCount), reach(kHexCount);
                const ARMSSTRUCT* arms = UnitArms(u);
                const bool moves =
                    (arms == nullptr || !IsMarchType(*arms)) &&
                    CheckUnitMove(copy, m_doc.m_GameData, m_doc.m_dwHexCell, HexWords(grid.data(), kHexCount),
                                  HexWords(reach.data(), kHexCount), m_doc.m_MoveRules) == 0;
                out << "unit " << u.nHex << " " << s[0] / s[2] << " " << s[1] / s[2] << " " << (moves ? 1 : 0)
                    << "\n";
            }
        }
        // The menu bar, popup titles and items with their ids.
        if (const wxMenuBar* bar = m_frame.GetMenuBar()) {
            // Recursive: a submenu writes its popup line and all its items before the parent menu
            // goes on.
            std::function<void(const wxMenu*)> walk = [&](const wxMenu* menu) {
                for (const wxMenuItem* item : menu->GetMenuItems()) {
                    if (item->IsSeparator()) continue;
                    if (item->IsSubMenu()) {
                        out << "popup " << item->GetItemLabelText().utf8_string() << "\n";
                        walk(item->GetSubMenu());
                        continue;
                    }
                    out << "item " << platform::GameCommandId(item->GetId()) << " "
                        << item->GetItemLabelText().utf8_string() << "\n";
                }
            };
            for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
                out << "popup " << bar->GetMenuLabelText(i).utf8_string() << "\n";
                walk(bar->GetMenu(i));
            }
        }
        return out.str();
    }

    void WriteStateReport()
    {
        // Nothing is read from a closing frame.
        if (m_frame.Closing()) return;
        std::string text = StateReport();
        // Unchanged text is not written again, so the file changes only when the window does.
        if (text == m_lastReport) return;
        // Writes to a side file, then renames it over the report, so a reader sees either the old
        // report or the whole new one.
        const std::string temp = m_reportPath + ".new";
        {
            std::ofstream f(temp, std::ios::binary | std::ios::trunc);
            f << text;
            // If the write fails, m_lastReport is left as it was, so the next tick tries again.
            if (!f) return;
        }
        std::error_code ec;
        std::filesystem::rename(temp, m_reportPath, ec);
        // A failed rename likewise leaves m_lastReport untouched, so the same text is tried again
        // on the next tick.
        if (!ec) m_lastReport = std::move(text);
    }

    CMainFrame& m_frame;
    CZRKGameDoc& m_doc;
    wxTimer m_showMap;
    // Ticks since ShowMap started; once it reaches kShowMapTickLimit, the map is shown as it
    // stands.
    int m_showMapTicks = 0;
    wxTimer m_report;
    std::string m_reportPath;
    // The text last renamed into place; empty until the first write.
    std::string m_lastReport;
    // True only between a context-menu hook call that passes a list and the next call that passes
    // null.
    bool m_contextMenuUp = false;
    std::vector<int> m_contextGreyed;
    // Index of the open menu of the menu bar, or -1.
    int m_openMenu = -1;
    // Game command id of the highlighted item, or -1.
    int m_chosenItem = -1;
};

}  // namespace

// Does nothing unless at least one switch is set. The watch is kept nowhere, because it deletes
// itself when the frame is destroyed.
void StartFrameSwitches(CMainFrame& frame, CZRKGameDoc& doc)
{
    const char* shot = Switch("VELMORATH_SCREENSHOT");
    // Unlike the other two switches, this one is on only when its value is exactly "1".
    const char* showMap = std::getenv("VELMORATH_SHOW_MAP");
    const bool show = showMap != nullptr && std::strcmp(showMap, "1") == 0;
    const char* report = Switch("VELMORATH_FRAME_STATE");
    if (shot == nullptr && !show && report == nullptr) return;
    auto* watch = new FrameWatch(frame, doc);
    if (shot != nullptr) watch->SaveScreenshots(shot);
    if (show) watch->ShowMap();
    if (report != nullptr) watch->Report(report);
}

}  // namespace zrv
