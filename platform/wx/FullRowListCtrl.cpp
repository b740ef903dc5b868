/*
 * Draws a list of rows under a header of clickable, resizable columns, all by hand on a plain
 * window. Rows are either stored in m_rows (texts, an image index and a data value each) or, in
 * virtual mode, asked from callbacks for each row and column; AppendRow switches to stored rows
 * and SetVirtualRows to virtual ones. Scrolling is kept in m_top (the first row shown) and m_left
 * (a pixel offset); each change to rows, columns or size goes through UpdateScroll, which clamps
 * both and sets the scrollbars, then Refresh. Mouse and key input select through ChangeSelection,
 * which notifies onItemChanged; Select does not.
 */
#include "platform/wx/FullRowListCtrl.h"

#include <algorithm>

#include <wx/cursor.h>
#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "platform/gfx/Font8.h"
#include "platform/wx/ToolkitText.h"

namespace platform {

// The size is a pixel height with width 0, leaving the width to the font; the face is the one
// FontFamilyFor gives for an empty name.
wxFont GothicFont(int pixelHeight, bool bold)
{
    wxFontInfo info(wxSize(0, pixelHeight));
    info.FaceName(wxString::FromUTF8(FontFamilyFor("")));
    if (bold) info.Bold();
    return wxFont(info);
}

// wxWANTS_CHARS lets arrow and page keys reach OnKey; the scroll events are handled here because
// the window keeps its own scroll positions rather than scrolling its contents.
FullRowListCtrl::FullRowListCtrl(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size)
    : wxWindow(parent, id, pos, size, wxBORDER_SUNKEN | wxVSCROLL | wxHSCROLL | wxWANTS_CHARS)
{
    // wxAutoBufferedPaintDC needs this style: OnPaint clears and draws the whole background
    // itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetGothicFont();
    Bind(wxEVT_PAINT, &FullRowListCtrl::OnPaint, this);
    Bind(wxEVT_SIZE, &FullRowListCtrl::OnSize, this);
    Bind(wxEVT_LEFT_DOWN, &FullRowListCtrl::OnMouse, this);
    Bind(wxEVT_LEFT_DCLICK, &FullRowListCtrl::OnMouse, this);
    Bind(wxEVT_RIGHT_DOWN, &FullRowListCtrl::OnMouse, this);
    Bind(wxEVT_MOUSEWHEEL, &FullRowListCtrl::OnMouse, this);
    Bind(wxEVT_MOTION, &FullRowListCtrl::OnHeaderMouse, this);
    Bind(wxEVT_LEFT_UP, &FullRowListCtrl::OnHeaderMouse, this);
    // Losing the capture in the middle of a drag ends it, so later motion is not taken as a
    // resize.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { m_dragColumn = -1; });
    Bind(wxEVT_KEY_DOWN, &FullRowListCtrl::OnKey, this);
    Bind(wxEVT_SET_FOCUS, &FullRowListCtrl::OnFocus, this);
    Bind(wxEVT_KILL_FOCUS, &FullRowListCtrl::OnFocus, this);
    Bind(wxEVT_SCROLLWIN_TOP, &FullRowListCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_BOTTOM, &FullRowListCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEUP, &FullRowListCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_LINEDOWN, &FullRowListCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEUP, &FullRowListCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_PAGEDOWN, &FullRowListCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBTRACK, &FullRowListCtrl::OnScroll, this);
    Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &FullRowListCtrl::OnScroll, this);
}

void FullRowListCtrl::SetColumns(std::vector<Column> columns)
{
    // The new columns replace the old ones whole; stored row texts stay, and a row with fewer
    // texts than columns shows the missing ones empty.
    m_columns = std::move(columns);
    UpdateScroll();
    Refresh();
}

int FullRowListCtrl::GetColumnWidth(int column) const
{
    // An out-of-range column reads as width 0.
    return column >= 0 && column < ColumnCount() ? m_columns[static_cast<size_t>(column)].width : 0;
}

void FullRowListCtrl::SetColumnWidth(int column, int width)
{
    if (column < 0 || column >= ColumnCount()) return;
    // A negative width is stored as 0.
    m_columns[static_cast<size_t>(column)].width = std::max(0, width);
    UpdateScroll();
    Refresh();
}

std::vector<int> FullRowListCtrl::Widths() const
{
    std::vector<int> widths;
    for (const Column& c : m_columns) widths.push_back(c.width);
    return widths;
}

int FullRowListCtrl::TotalWidth() const
{
    int total = 0;
    // Negative widths count as 0 here, since SetColumns stores widths as given.
    for (const Column& c : m_columns) total += std::max(0, c.width);
    return total;
}

int FullRowListCtrl::AppendRow(std::vector<std::string> texts, int image, uintptr_t data)
{
    // Appending leaves virtual mode; the rows start from what m_rows holds, which SetVirtualRows
    // emptied.
    m_virtual = false;
    m_rows.push_back({std::move(texts), image, data});
    UpdateScroll();
    Refresh();
    return static_cast<int>(m_rows.size()) - 1;
}

void FullRowListCtrl::DeleteRow(int row)
{
    if (m_virtual || row < 0 || row >= static_cast<int>(m_rows.size())) return;
    m_rows.erase(m_rows.begin() + row);
    // The selection stays on the same row: with row 5 selected, deleting row 2 moves it to 4, and
    // deleting row 5 clears it.
    if (m_selected == row) {
        m_selected = -1;
    } else if (m_selected > row) {
        --m_selected;
    }
    UpdateScroll();
    Refresh();
}

void FullRowListCtrl::DeleteAllRows()
{
    m_rows.clear();
    m_virtualCount = 0;
    // With m_keepSelection set, the selected index survives the clear, so a refill in the same
    // order shows the same row selected.
    if (!m_keepSelection) m_selected = -1;
    m_top = 0;
    UpdateScroll();
    Refresh();
}

void FullRowListCtrl::SetRowText(int row, int column, std::string text)
{
    if (m_virtual || row < 0 || row >= static_cast<int>(m_rows.size()) || column < 0) return;
    auto& texts = m_rows[static_cast<size_t>(row)].texts;
    // The row's texts grow to reach the column: a row with 2 texts, set at column 4, gets empty
    // texts at 2 and 3.
    if (texts.size() <= static_cast<size_t>(column)) texts.resize(static_cast<size_t>(column) + 1);
    texts[static_cast<size_t>(column)] = std::move(text);
    Refresh();
}

uintptr_t FullRowListCtrl::GetRowData(int row) const
{
    // Virtual rows and rows out of range give 0.
    return !m_virtual && row >= 0 && row < static_cast<int>(m_rows.size()) ? m_rows[static_cast<size_t>(row)].data : 0;
}

void FullRowListCtrl::SetVirtualRows(int count, std::function<std::string(int, int)> text,
                                     std::function<int(int)> image)
{
    m_virtual = true;
    m_rows.clear();
    m_virtualCount = std::max(0, count);
    m_virtualText = std::move(text);
    m_virtualImage = std::move(image);
    // A kept selection is dropped when it lies past the new count.
    if (!m_keepSelection || m_selected >= m_virtualCount) m_selected = -1;
    UpdateScroll();
    Refresh();
}

int FullRowListCtrl::RowCount() const
{
    return m_virtual ? m_virtualCount : static_cast<int>(m_rows.size());
}

std::string FullRowListCtrl::RowText(int row, int column) const
{
    if (row < 0 || row >= RowCount() || column < 0) return {};
    // In virtual mode with no text callback, every cell is empty.
    if (m_virtual) return m_virtualText ? m_virtualText(row, column) : std::string();
    const auto& texts = m_rows[static_cast<size_t>(row)].texts;
    return static_cast<size_t>(column) < texts.size() ? texts[static_cast<size_t>(column)] : std::string();
}

void FullRowListCtrl::Select(int row)
{
    // A row out of range clears the selection; onItemChanged is not called.
    m_selected = row >= 0 && row < RowCount() ? row : -1;
    if (m_selected >= 0) EnsureVisible(m_selected);
    Refresh();
}

void FullRowListCtrl::EnsureVisible(int row)
{
    // The rows that fit below the header, at least 1: a 100-pixel client with an 18-pixel header
    // and 14-pixel rows shows 82 / 14 = 5.
    const int shown = std::max(1, (GetClientSize().y - m_headerH) / m_rowH);
    // A row above the view becomes the first shown and one below it the last shown: with 5 shown
    // and m_top 0, row 7 gives m_top 3.
    if (row < m_top) {
        m_top = row;
    } else if (row >= m_top + shown) {
        m_top = row - shown + 1;
    }
    UpdateScroll();
    Refresh();
}

void FullRowListCtrl::SetImages(const wxBitmap& strip, int cx, int cy)
{
    // Icons are cut from this strip side by side, cx pixels apart, by their image index.
    m_images = strip;
    // White is transparent: a strip without its own mask gets one.
    if (m_images.IsOk() && m_images.GetMask() == nullptr) m_images.SetMask(new wxMask(m_images, *wxWHITE));
    SetImageSize(cx, cy);
}

void FullRowListCtrl::SetImageSize(int cx, int cy)
{
    m_cxImage = std::max(0, cx);
    m_cyImage = std::max(0, cy);
    // Rows grow to the image height plus 2 but never shrink here.
    m_rowH = std::max(m_rowH, m_cyImage + 2);
    Refresh();
}

void FullRowListCtrl::SetGothicFont()
{
    SetFont(GothicFont(12));
    // Row height goes back to 14, or to the image height plus 2 when that is larger; the header is
    // 18 pixels high.
    m_rowH = std::max(14, m_cyImage + 2);
    m_headerH = 18;
    Refresh();
}

int FullRowListCtrl::Measure(std::string_view sjis) const
{
    // wxClientDC takes a non-const window; measuring changes nothing in the control.
    wxClientDC dc(const_cast<FullRowListCtrl*>(this));
    dc.SetFont(GetFont());
    return dc.GetTextExtent(SjisToWx(sjis)).x;
}

void FullRowListCtrl::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    dc.SetFont(GetFont());
    // Everything is laid out in the columns' own coordinates and drawn
    // shifted by the horizontal scroll; the client's right edge lies that
    // much further right in them.
    const wxSize shown = GetClientSize();
    const wxSize client(shown.x + m_left, shown.y);
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    const wxColour text = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const wxColour high = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    const wxColour highText = wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(window));
    dc.Clear();
    // Drawing from here on is in column coordinates: x 0 is the left edge of the first column,
    // shifted left by the scroll.
    dc.SetDeviceOrigin(-m_left, 0);

    std::vector<int> widths;
    std::vector<ColumnAlign> aligns;
    for (const Column& c : m_columns) {
        widths.push_back(c.width);
        aligns.push_back(c.align);
    }
    // Both the title shortening and the row layout measure with the paint DC's font.
    const TextWidthFn measure = [&dc](std::string_view s) { return dc.GetTextExtent(SjisToWx(s)).x; };

    // Header: one button face per column, the title by the column's alignment.
    int x = 0;
    dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW)));
    for (const Column& c : m_columns) {
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(x, 0, c.width, m_headerH);
        dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        // The title is shortened against the column width, and the label rectangle leaves 6 pixels
        // on each side.
        const std::string title = MakeShortString(c.title, c.width, 12, measure);
        const wxRect r(x + 6, 0, std::max(0, c.width - 12), m_headerH);
        const int flags = c.align == ColumnAlign::Right    ? wxALIGN_RIGHT
                          : c.align == ColumnAlign::Center ? wxALIGN_CENTER_HORIZONTAL
                                                                : wxALIGN_LEFT;
        dc.DrawLabel(SjisToWx(title), r, flags | wxALIGN_CENTER_VERTICAL);
        x += c.width;
    }
    // Past the last column the header goes on as a blank button face to the client's right edge.
    if (x < client.x) {
        dc.SetBrush(wxBrush(face));
        dc.DrawRectangle(x, 0, client.x - x, m_headerH);
    }

    const bool focused = HasFocus();
    const int rows = RowCount();
    // Only rows from m_top down to the client's bottom are drawn; the last one may be cut off.
    for (int row = m_top, y = m_headerH; row < rows && y < client.y; ++row, y += m_rowH) {
        std::vector<std::string> texts;
        for (int c = 0; c < ColumnCount(); ++c) texts.push_back(RowText(row, c));
        // An image of -1 means none, and then the layout reserves no image width.
        const int image = m_virtual ? (m_virtualImage ? m_virtualImage(row) : -1) : m_rows[static_cast<size_t>(row)].image;
        const RowPlan plan =
            LayoutRow(widths, aligns, texts, image >= 0 && m_images.IsOk() ? m_cxImage : 0, client.x, measure);
        // The highlight shows while the list has the focus, or at all times when m_showAlways is
        // set.
        const bool selected = row == m_selected && (focused || m_showAlways);
        dc.SetPen(*wxTRANSPARENT_PEN);
        if (selected) {
            // The highlight ends at the last column.
            dc.SetBrush(wxBrush(high));
            dc.DrawRectangle(0, y, plan.boundsRight, m_rowH);
            dc.SetTextForeground(highText);
        } else {
            // An unselected row is cleared up to the last column, or up to fillRight when
            // ExtendsPastColumns says so for m_menuVariant.
            const int right = ExtendsPastColumns(plan.boundsRight, client.x, m_menuVariant) ? plan.fillRight
                                                                                                : plan.boundsRight;
            dc.SetBrush(wxBrush(window));
            dc.DrawRectangle(0, y, right, m_rowH);
            dc.SetTextForeground(text);
        }
        if (plan.icon && m_images.IsOk()) {
            // The index picks a cell of the strip: index 3 with 16-pixel icons starts at x 48; a
            // cell reaching past the strip draws nothing.
            const wxRect cell(image * m_cxImage, 0, m_cxImage, m_cyImage);
            if (cell.GetRight() < m_images.GetWidth() && cell.GetBottom() < m_images.GetHeight()) {
                wxBitmap icon = m_images.GetSubBitmap(cell);
                if (selected) {
                    // Half the icon's colour, half the highlight's, where the
                    // icon is not transparent.
                    wxImage img = icon.ConvertToImage();
                    const RowRgb h{high.Red(), high.Green(), high.Blue()};
                    for (int iy = 0; iy < img.GetHeight(); ++iy)
                        for (int ix = 0; ix < img.GetWidth(); ++ix) {
                            // Transparent pixels keep their colour so the mask still cuts the same
                            // shape.
                            if (img.IsTransparent(ix, iy)) continue;
                            const RowRgb b = BlendWithHighlight(
                                {img.GetRed(ix, iy), img.GetGreen(ix, iy), img.GetBlue(ix, iy)}, h);
                            img.SetRGB(ix, iy, b.r, b.g, b.b);
                        }
                    icon = wxBitmap(img);
                }
                // The icon sits at the row's left edge, centred vertically, drawn through its
                // mask.
                dc.DrawBitmap(icon, 0, y + (m_rowH - m_cyImage) / 2, true);
            }
        }
        for (const RowCell& cell : plan.cells) {
            const wxRect r(cell.left, y, std::max(0, cell.right - cell.left), m_rowH);
            const int flags = cell.align == ColumnAlign::Right    ? wxALIGN_RIGHT
                              : cell.align == ColumnAlign::Center ? wxALIGN_CENTER_HORIZONTAL
                                                                       : wxALIGN_LEFT;
            dc.DrawLabel(SjisToWx(cell.text), r, flags | wxALIGN_CENTER_VERTICAL);
        }
        // The dotted focus rectangle needs the focus itself, not just m_showAlways.
        if (row == m_selected && focused) {
            dc.SetBrush(*wxTRANSPARENT_BRUSH);
            dc.SetPen(wxPen(text, 1, wxPENSTYLE_DOT));
            dc.DrawRectangle(0, y, plan.boundsRight, m_rowH);
        }
    }
}

void FullRowListCtrl::OnSize(wxSizeEvent& e)
{
    // A new height changes how many rows fit, so the scroll limits change with it.
    UpdateScroll();
    Refresh();
    e.Skip();
}

int FullRowListCtrl::RowAt(int y) const
{
    // A point in the header is no row.
    if (y < m_headerH) return -1;
    // y 50 with an 18-pixel header and 14-pixel rows gives (50 - 18) / 14 = 2, the third row
    // shown.
    const int row = m_top + (y - m_headerH) / m_rowH;
    return row < RowCount() ? row : -1;
}

int FullRowListCtrl::ColumnAt(int x) const
{
    // Client x becomes column coordinates by adding the horizontal scroll.
    x += m_left;
    int left = 0;
    for (int c = 0; c < ColumnCount(); ++c) {
        left += m_columns[static_cast<size_t>(c)].width;
        if (x < left) return c;
    }
    // A point right of the last column is no column.
    return -1;
}

void FullRowListCtrl::ChangeSelection(int row)
{
    // Choosing the row already selected notifies nobody.
    if (row == m_selected) return;
    m_selected = row;
    if (row >= 0) EnsureVisible(row);
    Refresh();
    // Only a real row is reported; clearing to -1 is not.
    if (row >= 0 && onItemChanged) onItemChanged(row);
}

void FullRowListCtrl::OnMouse(wxMouseEvent& e)
{
    if (e.GetEventType() == wxEVT_MOUSEWHEEL) {
        // One notch (rotation equal to the delta) moves 3 rows, and a wheel turned up lowers
        // m_top; UpdateScroll then narrows the clamp to the last full page.
        m_top = std::clamp(m_top - e.GetWheelRotation() / std::max(1, e.GetWheelDelta()) * 3, 0,
                           std::max(0, RowCount() - 1));
        UpdateScroll();
        Refresh();
        return;
    }
    // Any click takes the focus, so the arrow and page keys work after it.
    SetFocus();
    const wxPoint p = e.GetPosition();
    if (p.y < m_headerH) {
        // A press on a divider takes hold of it: the column does not sort.
        const int divider = DividerAt(Widths(), p.x + m_left);
        if (divider >= 0) {
            // Only a left press starts a drag; the capture keeps the motion and release coming
            // while the pointer is outside.
            if (e.LeftDown()) {
                m_dragColumn = divider;
                if (!HasCapture()) CaptureMouse();
            }
            return;
        }
        const int column = ColumnAt(p.x);
        // A title clicked twice in quick succession sorts twice: the second
        // press comes as a double click.
        if ((e.LeftDown() || e.LeftDClick()) && column >= 0 && onColumnClick) onColumnClick(column);
        return;
    }
    // A click below the last row keeps the selection, but onClick and onRightClick still get -1.
    const int row = RowAt(p.y);
    if (row >= 0) ChangeSelection(row);
    if (e.LeftDown() && onClick) onClick(row);
    if (e.LeftDClick() && row >= 0 && onDoubleClick) onDoubleClick(row);
    if (e.RightDown() && onRightClick) onRightClick(row);
}

void FullRowListCtrl::OnHeaderMouse(wxMouseEvent& e)
{
    const wxPoint p = e.GetPosition();
    // While a divider is held, each motion sets its column's width from the pointer through
    // DraggedWidth, in column coordinates as in ColumnAt.
    if (m_dragColumn >= 0) {
        const int width = DraggedWidth(Widths(), m_dragColumn, p.x + m_left);
        if (width != GetColumnWidth(m_dragColumn)) {
            m_columns[static_cast<size_t>(m_dragColumn)].width = width;
            UpdateScroll();
            Refresh();
        }
        if (e.LeftUp()) {
            m_dragColumn = -1;
            if (HasCapture()) ReleaseMouse();
        }
        return;
    }
    // Over a divider the pointer says it can be dragged.
    const bool onDivider = p.y >= 0 && p.y < m_headerH && DividerAt(Widths(), p.x + m_left) >= 0;
    // wxNullCursor gives back the window's usual pointer.
    SetCursor(onDivider ? wxCursor(wxCURSOR_SIZEWE) : wxNullCursor);
    e.Skip();
}

void FullRowListCtrl::OnKey(wxKeyEvent& e)
{
    const int rows = RowCount();
    const int page = std::max(1, (GetClientSize().y - m_headerH) / m_rowH);
    int to = m_selected;
    switch (e.GetKeyCode()) {
    // From no selection (-1), both Up and Down go to row 0.
    case WXK_UP: to = std::max(0, m_selected - 1); break;
    case WXK_DOWN: to = std::min(rows - 1, m_selected + 1); break;
    case WXK_PAGEUP: to = std::max(0, m_selected - page); break;
    case WXK_PAGEDOWN: to = std::min(rows - 1, m_selected + page); break;
    case WXK_HOME: to = rows > 0 ? 0 : -1; break;
    case WXK_END: to = rows - 1; break;
    // Other keys are skipped so they reach other handlers.
    default: e.Skip(); return;
    }
    ChangeSelection(to);
}

void FullRowListCtrl::OnFocus(wxFocusEvent& e)
{
    // The highlight and the focus rectangle depend on the focus, so the list is redrawn.
    Refresh();
    e.Skip();
}

void FullRowListCtrl::OnScroll(wxScrollWinEvent& e)
{
    if (e.GetOrientation() == wxHORIZONTAL) {
        // Horizontally a page is the client width and a line is 12 pixels.
        const int page = std::max(1, GetClientSize().x);
        const wxEventType t = e.GetEventType();
        if (t == wxEVT_SCROLLWIN_TOP) {
            m_left = 0;
        } else if (t == wxEVT_SCROLLWIN_BOTTOM) {
            // Bottom asks for the full width; UpdateScroll clamps it through ClampScrollX.
            m_left = TotalWidth();
        } else if (t == wxEVT_SCROLLWIN_LINEUP) {
            m_left -= 12;
        } else if (t == wxEVT_SCROLLWIN_LINEDOWN) {
            m_left += 12;
        } else if (t == wxEVT_SCROLLWIN_PAGEUP) {
            m_left -= page;
        } else if (t == wxEVT_SCROLLWIN_PAGEDOWN) {
            m_left += page;
        } else {
            // Thumb tracking and release take the thumb's position as is.
            m_left = e.GetPosition();
        }
        UpdateScroll();
        Refresh();
        return;
    }
    const int rows = RowCount();
    const int page = std::max(1, (GetClientSize().y - m_headerH) / m_rowH);
    const wxEventType t = e.GetEventType();
    if (t == wxEVT_SCROLLWIN_TOP) {
        m_top = 0;
    } else if (t == wxEVT_SCROLLWIN_BOTTOM) {
        // Bottom shows the last full page of rows.
        m_top = rows - page;
    } else if (t == wxEVT_SCROLLWIN_LINEUP) {
        --m_top;
    } else if (t == wxEVT_SCROLLWIN_LINEDOWN) {
        ++m_top;
    } else if (t == wxEVT_SCROLLWIN_PAGEUP) {
        m_top -= page;
    } else if (t == wxEVT_SCROLLWIN_PAGEDOWN) {
        m_top += page;
    } else {
        m_top = e.GetPosition();
    }
    // With 20 rows and 5 shown, m_top stays within 0 to 15.
    m_top = std::clamp(m_top, 0, std::max(0, rows - page));
    UpdateScroll();
    Refresh();
}

void FullRowListCtrl::UpdateScroll()
{
    const int page = std::max(1, (GetClientSize().y - m_headerH) / m_rowH);
    const int rows = RowCount();
    m_top = std::clamp(m_top, 0, std::max(0, rows - page));
    // The vertical scrollbar counts rows: its position is m_top, its thumb one page, its range the
    // row count.
    SetScrollbar(wxVERTICAL, m_top, page, rows);
    // Columns wider than the client scroll sideways.
    const int client = GetClientSize().x, total = TotalWidth();
    m_left = ClampScrollX(m_left, total, client);
    // The horizontal scrollbar counts pixels: its position is m_left, its thumb the client width,
    // its range the total column width.
    SetScrollbar(wxHORIZONTAL, m_left, client, total);
}

}  // namespace platform
