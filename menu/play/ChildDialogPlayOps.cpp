/*
 * Registers the test player's operations for the world map and the weapon encyclopedia, each a
 * lambda holding references to dialogs, frame and app, so those must outlive the registry. Each
 * operation returns false when what it needs is absent (no view, no list, no argument), and the
 * player fails that step. "city" moves the real pointer onto a visible city, "flags" compares the
 * map's pixels with the flag sheet and only logs counts, and the guide operations read the
 * encyclopedia's model or click its list by computing header and row geometry.
 */
#include "menu/play/ChildDialogPlayOps.h"

#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "foundation/DataLibrary.h"
#include "menu/MenuApp.h"
#include "menu/MenuDoc.h"
#include "menu/MenuView.h"
#include "menu/play/MenuTestPlayer.h"
#include "menu/wx/MenuChildDialogsWx.h"
#include "menu/wx/MenuFrame.h"
#include "platform/core/PlayLog.h"
#include "platform/wx/FullRowListCtrl.h"
#include "platform/wx/play/ScriptPlayer.h"
#include "platform/wx/SurfaceCanvas.h"

namespace zrv::menu {

void RegisterChildDialogOperations(WxMenuChildDialogs& dialogs, CMainFrame& frame, CZRKMenuApp& app)
{
    // The Nth city the player can point at: inside the map's client area and
    // under no other window.
    RegisterPlayOperation("city", [&app, &frame](const std::vector<std::string>& a) {
        CZRKMenuView* view = app.View();
        // With no argument, or one atoi cannot read, the first pointable city is taken.
        int wanted = a.empty() ? 0 : std::atoi(a[0].c_str());
        if (view == nullptr) return false;
        // Bounded by both the limit and the data's size so the index below stays inside
        // IWCityData.
        const int count = std::min<int>(Lib().g_nMaxIWCity, static_cast<int>(Lib().IWCityData.size()));
        const PointI s = view->GetScrollPosition();
        const wxSize client = frame.Canvas().GetClientSize();
        for (int city = 0; city < count; ++city) {
            const IWCITYSTRUCT& c = Lib().IWCityData[static_cast<size_t>(city)];
            // The city's position in canvas client pixels: a city at (500, 300) with the scroll at
            // (200, 100) lands at (300, 200).
            const wxPoint v(c.x - s.x, c.y - s.y);
            // Keeps a 4-pixel margin: with a client width of 640, x must lie in 4..635.
            if (v.x < 4 || v.y < 4 || v.x >= client.x - 4 || v.y >= client.y - 4) continue;
            const wxPoint p = frame.Canvas().ClientToScreen(v);
            bool covered = false;
            for (wxWindow* w : wxTopLevelWindows)
                covered = covered || (w != &frame && w->IsShown() && w->GetScreenRect().Contains(p));
            // Covered cities are skipped before wanted is decremented, so only pointable cities
            // use up the count: with wanted 1 the first is passed over and the second taken.
            if (covered || wanted-- > 0) continue;
            platform::PlayLog("pointer on city " + std::to_string(city) + " at " + std::to_string(v.x) + " " +
                              std::to_string(v.y));
            wxUIActionSimulator sim;
            return sim.MouseMove(p.x, p.y);
        }
        // Fewer pointable cities than asked for.
        return false;
    });
    RegisterPlayOperation("guideclose", [&dialogs](const std::vector<std::string>&) { return dialogs.CloseGuide(); });
    // A city shows its flag when most of the flag sheet's pixels of its
    // owner's flag stand in their place above it.
    RegisterPlayOperation("flags", [&app](const std::vector<std::string>&) {
        CZRKMenuView* view = app.View();
        CDib* map = view != nullptr ? view->GetDib() : nullptr;
        CDib* sheet = view != nullptr ? view->FlagSheetPicture() : nullptr;
        const CAMPAIGNSTRUCT* record = app.Doc() != nullptr ? app.Doc()->m_pCampaign.get() : nullptr;
        CDib* world = view != nullptr ? view->WorldMapPicture() : nullptr;
        if (map == nullptr || sheet == nullptr || record == nullptr || world == nullptr) return false;
        const platform::Surface8 m = map->Surface(), f = sheet->Surface(), w = world->Surface();
        // Also bounded by kWorldCityCount because the campaign record's dwWorldCity is indexed
        // with the same i.
        const int count = std::min({Lib().g_nMaxIWCity, static_cast<int>(Lib().IWCityData.size()), kWorldCityCount});
        // Pixels where a pole or a flag stands above a city: whatever differs
        // there from the bare map, leaving out the cities' dots.
        auto onDot = [&](int px, int py) {
            for (int i = 0; i < count; ++i) {
                const IWCITYSTRUCT& c = Lib().IWCityData[static_cast<size_t>(i)];
                // The city's 4x4 dot starts at its own x, y.
                if (px >= c.x && px < c.x + 4 && py >= c.y && py < c.y + 4) return true;
            }
            return false;
        };
        // A set, so pixels where the regions of neighbouring cities overlap are counted once.
        std::set<std::pair<int, int>> changed;
        auto look = [&](int x0, int y0, int cx, int cy) {
            for (int y = y0; y < y0 + cy; ++y)
                for (int x = x0; x < x0 + cx; ++x)
                    if (m.GetPixel(x, y) >= 0 && m.GetPixel(x, y) != w.GetPixel(x, y) && !onDot(x, y))
                        changed.insert({x, y});
        };
        int shown = 0, owned = 0;
        for (int i = 0; i < count; ++i) {
            const IWCITYSTRUCT& c = Lib().IWCityData[static_cast<size_t>(i)];
            const uint32_t owner = record->dwWorldCity[i];
            // Owner values of 58 and above count neither as owned nor as shown.
            if (owner >= 58) continue;
            ++owned;
            // The pole's strip, 4 wide and 31 tall, ends just above the city; the flag's 20x17 box
            // follows to its right.
            look(c.x - 2, c.y - 31, 4, 31);
            look(c.x + 1, c.y - 30, 20, 17);
            int same = 0, solid = 0;
            for (int y = 0; y < 17; ++y)
                for (int x = 0; x < 20; ++x) {
                    // Each owner's flag is a 17-row band below row 32 of the sheet: owner 2 reads
                    // rows 66..82.
                    const int p = f.GetPixel(x, 32 + 17 * static_cast<int>(owner) + y);
                    if (p <= 0) continue;
                    ++solid;
                    same += m.GetPixel(c.x + 1 + x, c.y - 30 + y) == p;
                }
            // A strict majority of the sheet's counted pixels must match: with 100 counted pixels,
            // 51 are needed.
            if (solid > 0 && same * 2 > solid) ++shown;
        }
        platform::PlayLog("flags on map " + std::to_string(shown) + " of " + std::to_string(owned) +
                          " pixels " + std::to_string(changed.size()));
        // True even when no flag shows; the result is in the logged counts.
        return true;
    });
    RegisterPlayOperation("guiderows", [&dialogs](const std::vector<std::string>&) {
        CWeaponGuideDlg* guide = dialogs.GuideModel();
        if (guide == nullptr) return false;
        std::string line = "guide rows";
        // A "*" follows each type that IsNew reports.
        for (int type : guide->Rows()) line += " " + std::to_string(type) + (guide->IsNew(type) ? "*" : "");
        platform::PlayLog(line);
        return true;
    });
    RegisterPlayOperation("guideheader", [&dialogs](const std::vector<std::string>& a) {
        platform::FullRowListCtrl* shown = dialogs.GuideList();
        if (shown == nullptr || a.empty()) return false;
        const int column = std::atoi(a[0].c_str());
        platform::FullRowListCtrl& list = *shown;
        int x = 0;
        // Sums the widths of the columns before the wanted one: widths 80 and 120 put column 2 at
        // 200, clicked at 210.
        for (int i = 0; i < column && i < list.ColumnCount(); ++i) x += list.GetColumnWidth(i);
        const wxPoint p = list.ClientToScreen(wxPoint(x + 10, list.HeaderHeight() / 2));
        platform::ScriptPlayer::ClickAt(p.x, p.y, false);
        return true;
    });
    RegisterPlayOperation("guiderclick", [&dialogs](const std::vector<std::string>& a) {
        platform::FullRowListCtrl* shown = dialogs.GuideList();
        if (shown == nullptr || a.empty()) return false;
        platform::FullRowListCtrl& list = *shown;
        const int row = std::atoi(a[0].c_str());
        const wxPoint p =
            list.ClientToScreen(wxPoint(60, list.HeaderHeight() + row * list.RowHeight() + list.RowHeight() / 2));
        platform::ScriptPlayer::ClickAt(p.x, p.y, false, wxMOUSE_BTN_RIGHT);
        return true;
    });
}

}  // namespace zrv::menu
