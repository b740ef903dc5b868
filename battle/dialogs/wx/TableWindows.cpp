/*
 * Builds the three modeless list windows the tool hub can open (the unit list, the terrain table
 * and the development table) and the TableWindows object that owns them. Each window fills a
 * FullRowListCtrl with virtual rows read from its model and resets them after every sort or
 * change. Row clicks are deferred with CallAfter and then acted on by the model. A close request
 * is posted to the ToolWindowHost instead of closing in place. TableWindows makes a window on its
 * first Create and keeps it through later calls. On Destroy it clears its pointer before
 * destroying the window. The unit list also hands the host its screen rectangle and column widths,
 * so it can open again where it was.
 */
#include "battle/dialogs/wx/TableWindows.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/settings.h>

#include "foundation/Dib.h"
#include "foundation/KeptPlace.h"
#include "platform/core/Paths.h"
#include "platform/core/PlayLog.h"
#include "platform/wx/FullRowListCtrl.h"
#include "platform/wx/MessageBoxes.h"
#include "platform/wx/SurfaceCanvas.h"

namespace zrv {
namespace {

constexpr int kUnitListId = 1006;
constexpr int kTerrainListId = 1148;
constexpr int kMoveTypeComboId = 1146;
constexpr int kMoveTypeLabelId = 1149;
constexpr int kDevelopmentListId = 1138;
// The width and height of each icon in the state strip, used both to cut the strip and to set the
// list's images.
constexpr int kListIconSize = 12;

// The state icons of "UList136.pxs" in the view's colours; index 0 is
// transparent. Without the picture the rows go without icons.
wxBitmap StateIcons(const RgbQuad* colours)
{
    return PictureIconStrip(colours, "UList136.pxs", kListIconSize);
}

// Asks the host to close which once the current event is over.
void AskToClose(ToolWindowHost& host, ToolWindow which)
{
    ToolWindowHost* h = &host;
    // CallAfter defers the close, so the window is not destroyed inside its own event handler. The
    // host pointer is used when the call runs, so the host must still exist then.
    wxTheApp->CallAfter([h, which] { h->CloseToolWindow(which); });
}

}  // namespace

ListMetrics SystemListMetrics()
{
    ListMetrics m;
    auto metric = [](wxSystemMetric id, int fallback) {
        // A metric that is unavailable comes back as zero or less, and the fallback takes its
        // place. For example, an unknown vertical scroll-bar width counts as 16.
        const int v = wxSystemSettings::GetMetric(id);
        return v > 0 ? v : fallback;
    };
    m.cxEdge = metric(wxSYS_EDGE_X, 2);
    m.cxVScroll = metric(wxSYS_VSCROLL_X, 16);
    m.cyHScroll = metric(wxSYS_HSCROLL_Y, 16);
    return m;
}

// --- unit list ---------------------------------------------------------------------------

UnitListWindow::UnitListWindow(wxWindow* owner, GAMEDATASTRUCT& game, ToolWindowHost& host, bool campaign)
    : PaintedDialog(owner, "部隊表", 510, 300), m_host(host), m_model(game, host, campaign)
{
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    // The list starts at the whole client area, and OnSize keeps it that way.
    m_list = new platform::FullRowListCtrl(this, kUnitListId, wxPoint(0, 0), GetClientSize());
    m_list->SetGothicFont();
    m_list->SetShowSelectionAlways(true);
    m_list->SetColumns(ReportListColumns(UnitListColumns()));
    std::array<int, 4> rect{};
    std::array<int, kUnitListColumns> widths{};
    // rect holds left, top, right and bottom. When kept is false the host has no saved layout, and
    // the default column widths stay.
    const bool kept = m_host.UnitListLayout(rect, widths);
    if (kept)
        for (int c = 0; c < kUnitListColumns; ++c) m_list->SetColumnWidth(c, widths[static_cast<size_t>(c)]);
    // The rows are filled before ShowRows hands their count and the cell callbacks to the virtual
    // list.
    m_model.Fill();
    ShowRows();

    m_list->onClick = [this](int row) {
        // Run after the list's own handling: the click may ask a question
        // and dispose of the unit, which takes rows away.
        const UNITSTRUCT* unit = m_model.RowUnit(row);
        if (unit == nullptr) return;
        CallAfter([this, unit] {
            // The unit, not the row index, crosses the deferral. FindRow locates it again, and a
            // unit that is gone by then is ignored.
            const int r = m_model.FindRow(*unit);
            if (r < 0) return;
            platform::PlayLogLine("unit list click ", unit->nSerial);
            m_model.ClickRow(r);
        });
    };
    // The selected unit is tracked so that ShowRows can select it again after a sort or a change
    // of rows.
    m_list->onItemChanged = [this](int row) { m_selected = m_model.RowUnit(row); };
    m_list->onRightClick = [this](int row) {
        const UNITSTRUCT* unit = m_model.RowUnit(row);
        if (unit == nullptr) return;
        // A right click is deferred, and its unit found again, the same way as a click.
        CallAfter([this, unit] {
            const int r = m_model.FindRow(*unit);
            if (r < 0) return;
            platform::PlayLogLine("unit list performance ", unit->nSerial, " type ", unit->nArms);
            m_model.RightClickRow(r);
        });
    };
    m_list->onColumnClick = [this](int column) {
        // Sorting goes through the model, and ShowRows then selects the tracked unit at its new
        // row.
        m_model.ClickColumn(column);
        ShowRows();
        platform::PlayLogLine("unit list sorted by column ", column,
                              m_model.SortState().Descending() ? " descending" : " ascending");
    };
    Bind(wxEVT_SIZE, &UnitListWindow::OnSize, this);

    // Its least: the header and a row under it, the units' numbers whole.
    SetMinClientSize(wxSize(UnitListModel::DefaultWidths()[0] + SystemListMetrics().cxVScroll,
                            m_list->HeaderHeight() + m_list->RowHeight()));
    // The kept rectangle comes from the settings file: one the window cannot
    // take there (from another screen, edited by hand) leaves the list its
    // first place, and its column widths. One it can take is its whole size,
    // frame and all, which the frame a window manager gives the list must not
    // take from: it would shrink at every run.
    const wxSize least = GetMinSize();
    // The kept edges become a rectangle, checked against every screen with the least size. For
    // example, edges 100, 50, 610, 450 give a 510 x 400 window at (100, 50).
    if (kept && KeptPlaceFits(KeptPlaceFromEdges(rect[0], rect[1], rect[2], rect[3]), least.x, least.y,
                              platform::WholeScreens())) {
        // The rectangle is taken as the outer frame, the same form StorePlacement saved from
        // GetScreenRect.
        platform::PlaceBeforeShow(*this, wxRect(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]));
    } else {
        // Otherwise the opening size and the place beside the main window are worked out from the
        // rows.
        Place();
    }
    UpdateTitle();
    // The close box only posts a request to the host; nothing is closed here.
    SetToolClose([this] { AskToClose(m_host, ToolWindow::UnitList); });
    PassCommandKeysToOwner();
}

void UnitListWindow::StorePlacement()
{
    // The outer screen rectangle, frame included, is stored as edges. For example, x 100 and width
    // 510 give left 100 and right 610, the form the constructor reads back.
    const wxRect r = GetScreenRect();
    std::array<int, kUnitListColumns> widths{};
    for (int c = 0; c < kUnitListColumns; ++c) widths[static_cast<size_t>(c)] = m_list->GetColumnWidth(c);
    m_host.KeepUnitListLayout({r.x, r.y, r.x + r.width, r.y + r.height}, widths);
}

void UnitListWindow::Place()
{
    // Twenty rows under the header, from the first row's rectangle.
    RowRect first;
    const RowRect* row = nullptr;
    // With no rows there is no first-row rectangle, and the model works out the size without one.
    if (m_model.RowCount() > 0) {
        int right = 0;
        for (int c = 0; c < kUnitListColumns; ++c) right += m_list->GetColumnWidth(c);
        first = {0, m_list->HeaderHeight(), right, m_list->HeaderHeight() + m_list->RowHeight()};
        row = &first;
    }
    const ClientSize size = m_model.OpeningSize(row, SystemListMetrics());
    SetClientSize(size.width, size.height);
    // Beside the main window: a row's unit is centred on the map, which the
    // list would otherwise cover.
    Move(platform::BesideMainWindow(*this));
}

void UnitListWindow::OnSize(wxSizeEvent& e)
{
    // The list fills the client area at every size, and Skip lets the dialog's own size handling
    // go on.
    if (m_list != nullptr) m_list->SetSize(GetClientSize());
    e.Skip();
}

void UnitListWindow::ShowRows()
{
    // The virtual list asks the model for text and icon on demand, so the model has to match the
    // row count given here until the next reset.
    m_list->SetVirtualRows(
        m_model.RowCount(), [this](int row, int column) { return m_model.CellText(row, column); },
        [this](int row) { return m_model.RowIcon(row); });
    // The tracked unit is looked up again in the new rows. If it is gone, the list is given -1 and
    // the tracking is dropped.
    const int row = m_selected != nullptr ? m_model.FindRow(*m_selected) : -1;
    m_list->Select(row);
    if (row < 0) m_selected = nullptr;
}

void UnitListWindow::RemoveRows(UNITSTRUCT& unit, bool withCargo)
{
    // The list is reset only when the model reports that it took rows away.
    if (!m_model.RemoveRows(unit, withCargo)) return;
    ShowRows();
}

void UnitListWindow::AppendRows(UNITSTRUCT& unit, bool withCargo)
{
    // Appending always resets the rows.
    m_model.AppendRows(unit, withCargo);
    ShowRows();
}

bool UnitListWindow::SelectRow(const UNITSTRUCT& unit)
{
    const int row = m_model.FindRow(unit);
    if (row < 0) return false;
    // The unit is tracked directly so the next ShowRows keeps it selected. A unit not in the list
    // leaves both the selection and the tracking as they were.
    m_selected = &unit;
    m_list->Select(row);
    m_list->SetFocus();
    return true;
}

void UnitListWindow::Activate()
{
    // Activate brings the window up and puts keyboard focus on the list.
    Raise();
    m_list->SetFocus();
}

void UnitListWindow::SetIcons(const wxBitmap& strip)
{
    // A strip that is not valid, such as one from a missing picture, leaves the list without
    // images.
    if (strip.IsOk()) m_list->SetImages(strip, kListIconSize, kListIconSize);
}

void UnitListWindow::UpdateTitle()
{
    // The caption is read from the model on each call, so calling this after a change brings the
    // title up to date.
    SetTitle(SjisToWx(m_model.Caption()));
}

// --- terrain table -----------------------------------------------------------------------

TerrainTableWindow::TerrainTableWindow(wxWindow* owner, ToolWindowHost& host)
    : PaintedDialog(owner, "地形表", TerrainTableLayoutFor(SystemListMetrics().cxVScroll).clientWidth,
                    TerrainTableLayoutFor(0).clientHeight),
      m_host(host),
      m_entries(TerrainTableModel::MoveTypeEntries())
{
    CentreOnScreen();
    // The controls use the same layout, with the scroll-bar width, that set the client width. The
    // client height came from the layout with a width of zero.
    const TerrainTableLayout l = TerrainTableLayoutFor(SystemListMetrics().cxVScroll);
    Label(kMoveTypeLabelId, "移動形式選択", l.labelX, l.labelY, l.labelW, l.labelH);
    m_combo = new wxChoice(this, kMoveTypeComboId);
    // The entries keep the order of m_entries, so a selection index maps straight back to its move
    // type.
    for (const auto& e : m_entries) m_combo->Append(SjisToWx(e.text));
    // The toolkit's drop-down list needs more height than the layout's
    // line to show its text; it keeps its place and width.
    Place(m_combo, l.comboX, l.comboY, l.comboW, std::max(l.comboH, m_combo->GetBestSize().y));
    m_list = new platform::FullRowListCtrl(this, kTerrainListId, wxPoint(l.listX, l.listY),
                                           wxSize(l.listW, l.listH));
    m_list->SetGothicFont();
    m_list->SetShowSelectionAlways(true);
    m_list->SetColumns(ReportListColumns(TerrainTableColumns()));
    ShowRows();
    m_list->onColumnClick = [this](int column) {
        m_model.ClickColumn(column);
        ShowRows();
    };
    m_combo->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int k = m_combo->GetSelection();
        // No selection (-1), or an index beyond the entries, is ignored.
        if (k < 0 || k >= static_cast<int>(m_entries.size())) return;
        m_model.ChooseMoveType(m_entries[static_cast<size_t>(k)].moveType);
        ShowRows();
        platform::PlayLogLine("terrain table move type ", m_model.MoveType());
    });
    SetToolClose([this] { AskToClose(m_host, ToolWindow::TerrainTable); });
    PassCommandKeysToOwner();
}

void TerrainTableWindow::ShowRows()
{
    m_list->SetVirtualRows(m_model.RowCount(), [this](int row, int column) { return m_model.CellText(row, column); });
}

// --- development table -------------------------------------------------------------------

DevelopmentTableWindow::DevelopmentTableWindow(wxWindow* owner, ToolWindowHost& host)
    : PaintedDialog(owner, "開発表", 300, 200), m_host(host), m_model(host)
{
    SetWindowStyleFlag(GetWindowStyleFlag() | wxRESIZE_BORDER);
    m_list = new platform::FullRowListCtrl(this, kDevelopmentListId, wxPoint(0, 0), GetClientSize());
    m_list->SetGothicFont();
    m_list->SetShowSelectionAlways(true);
    m_list->SetKeepSelection(false);
    m_list->SetColumns(ReportListColumns(DevelopmentTableColumns()));
    m_model.Fill();
    ShowRows();

    // The evolution table and the performance window open once the list's
    // own handling of the click is over.
    m_list->onDoubleClick = [this](int row) {
        CallAfter([this, row] {
            // The row is checked against the row count again when the call runs, since the list
            // may have been refilled in between.
            if (row >= m_model.RowCount()) return;
            platform::PlayLogLine("development table evolution type ", m_model.RowAt(row).type);
            m_model.DoubleClickRow(row);
        });
    };
    m_list->onRightClick = [this](int row) {
        // A right click off any row gives a negative index and does nothing.
        if (row < 0) return;
        CallAfter([this, row] {
            if (row >= m_model.RowCount()) return;
            platform::PlayLogLine("development table performance class ", m_model.RowAt(row).cls);
            m_model.RightClickRow(row);
        });
    };
    m_list->onColumnClick = [this](int column) {
        // The selected row stays selected where the order puts it.
        const int selected = m_list->GetSelection();
        // The selected row is remembered by its cls value, or -1 with no selection. After the
        // sort, every row with that class is selected again.
        const int cls = selected >= 0 && selected < m_model.RowCount() ? m_model.RowAt(selected).cls : -1;
        m_model.ClickColumn(column);
        ShowRows();
        for (int r = 0; r < m_model.RowCount(); ++r)
            if (m_model.RowAt(r).cls == cls) m_list->Select(r);
        platform::PlayLogLine("development table sorted by column ", column,
                              m_model.SortState().Descending() ? " descending" : " ascending");
    };
    Bind(wxEVT_SIZE, &DevelopmentTableWindow::OnSize, this);
    Place();
    SetToolClose([this] { AskToClose(m_host, ToolWindow::DevelopmentTable); });
    PassCommandKeysToOwner();
}

void DevelopmentTableWindow::ShowRows()
{
    m_list->SetVirtualRows(m_model.RowCount(), [this](int row, int column) { return m_model.CellText(row, column); });
}

void DevelopmentTableWindow::Place()
{
    int right = 0;
    // Unlike the unit list, a first-row rectangle is always built here, even for an empty table.
    for (int c = 0; c < kDevelopmentColumns; ++c) right += m_list->GetColumnWidth(c);
    const RowRect first{0, m_list->HeaderHeight(), right, m_list->HeaderHeight() + m_list->RowHeight()};
    const ClientSize size = m_model.OpeningSize(first, SystemListMetrics());
    SetClientSize(size.width, size.height);
    // Beside the main window, as the unit list: a double click opens a
    // table over the map, which it would otherwise cover.
    Move(platform::BesideMainWindow(*this));
}

void DevelopmentTableWindow::OnSize(wxSizeEvent& e)
{
    if (m_list != nullptr) m_list->SetSize(GetClientSize());
    e.Skip();
}

void DevelopmentTableWindow::Refresh()
{
    // The selection is kept by index, not by row content: after the refill, the same position is
    // selected again.
    const int selected = m_list->GetSelection();
    m_model.Fill();
    ShowRows();
    if (selected >= 0) m_list->Select(selected);
    platform::PlayLogLine("development table refreshed, ", m_model.RowCount(), " rows");
}

// --- the hub's side ------------------------------------------------------------------------

TableWindows::TableWindows(wxWindow* owner, GAMEDATASTRUCT& game, std::function<bool()> campaign,
                           const DialogView* view)
    : m_owner(owner), m_game(game), m_campaign(std::move(campaign)), m_view(view)
{
}

TableWindows::~TableWindows()
{
    // DestroyAll stores the unit list's placement and destroys any window still open.
    DestroyAll();
}

bool TableWindows::Create(ToolWindow which)
{
    // Without a host no window is made, and the caller gets false.
    if (m_host == nullptr) return false;
    if (which == ToolWindow::UnitList) {
        if (m_unitList == nullptr) {
            // campaign is asked only when the window is first made, and an empty function counts
            // as false. The icon strip uses the view's colour table, or null when there is no
            // view.
            m_unitList = new UnitListWindow(m_owner, m_game, *m_host, m_campaign && m_campaign());
            m_unitList->SetIcons(StateIcons(m_view != nullptr ? m_view->ColorTable() : nullptr));
        }
        // Whether new or reused, the window is shown and activated, so a later Create just brings
        // it back.
        m_unitList->Show();
        m_unitList->Activate();
        return true;
    }
    if (which == ToolWindow::TerrainTable) {
        if (m_terrain == nullptr) m_terrain = new TerrainTableWindow(m_owner, *m_host);
        m_terrain->Show();
        return true;
    }
    if (which == ToolWindow::DevelopmentTable) {
        if (m_development == nullptr) m_development = new DevelopmentTableWindow(m_owner, *m_host);
        m_development->Show();
        return true;
    }
    // Any other ToolWindow is not one of these three, and the caller gets false.
    return false;
}

bool TableWindows::Destroy(ToolWindow which)
{
    if (which == ToolWindow::UnitList && m_unitList != nullptr) {
        UnitListWindow* w = m_unitList;
        // The pointer is cleared before the window goes, so a call made while it is being
        // destroyed finds nothing left to destroy.
        m_unitList = nullptr;
        // The view keeps the placement for the next opening and the next
        // run; the window itself goes later, when the view may be gone.
        w->StorePlacement();
        w->Destroy();
        return true;
    }
    if (which == ToolWindow::TerrainTable && m_terrain != nullptr) {
        TerrainTableWindow* w = m_terrain;
        m_terrain = nullptr;
        w->Destroy();
        return true;
    }
    if (which == ToolWindow::DevelopmentTable && m_development != nullptr) {
        DevelopmentTableWindow* w = m_development;
        m_development = nullptr;
        w->Destroy();
        return true;
    }
    return false;
}

bool TableWindows::Raise(ToolWindow which)
{
    wxWindow* w = which == ToolWindow::UnitList       ? static_cast<wxWindow*>(m_unitList)
                  : which == ToolWindow::TerrainTable     ? static_cast<wxWindow*>(m_terrain)
                  : which == ToolWindow::DevelopmentTable ? static_cast<wxWindow*>(m_development)
                                                          : nullptr;
    if (w == nullptr) return false;
    // The unit list also gets keyboard focus; the other two are only raised.
    if (w == m_unitList) {
        m_unitList->Activate();
    } else {
        w->Raise();
    }
    return true;
}

void TableWindows::DestroyAll()
{
    Destroy(ToolWindow::UnitList);
    Destroy(ToolWindow::TerrainTable);
    Destroy(ToolWindow::DevelopmentTable);
}

void TableWindows::RemoveUnitListRows(UNITSTRUCT& unit, bool withCargo)
{
    // Each of these forwards does nothing while its window is closed, so callers need not check
    // first.
    if (m_unitList != nullptr) m_unitList->RemoveRows(unit, withCargo);
}

void TableWindows::AppendUnitListRows(UNITSTRUCT& unit, bool withCargo)
{
    if (m_unitList != nullptr) m_unitList->AppendRows(unit, withCargo);
}

void TableWindows::SelectUnitListRow(const UNITSTRUCT& unit)
{
    if (m_unitList != nullptr) m_unitList->SelectRow(unit);
}

void TableWindows::UpdateUnitListTitle()
{
    if (m_unitList != nullptr) m_unitList->UpdateTitle();
}

void TableWindows::RefreshDevelopmentTable()
{
    if (m_development != nullptr) m_development->Refresh();
}

}  // namespace zrv
