/*
 * Lays out list rows without drawing anything. CP932 text is shortened with "..." to fit a width
 * measured by a function the caller supplies, and each column's text is placed inside its column
 * with fixed insets. Further helpers find the column divider under a point, compute a column width
 * from a drag, clamp horizontal scrolling and average a pixel with a highlight colour.
 */
#include "platform/core/RowText.h"

#include <algorithm>

#include "platform/core/Text.h"

namespace platform {
namespace {

constexpr const char* kEllipsis = "...";
// Column 0's text keeps 4 pixels, the others 12; the drawn rectangles are
// narrowed by 2 and 6 pixels on each side.
constexpr int kFirstOffset = 4, kOtherOffset = 12;
constexpr int kFirstInset = 2, kOtherInset = 6;

// Byte length of the character starting at i.
size_t CharLength(std::string_view s, size_t i)
{
    // A lead byte in the last position counts as one byte, so a broken pair never reads past the
    // end.
    return IsSjisLead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() ? 2 : 1;
}

}  // namespace

std::string MakeShortString(std::string_view text, int width, int offset, const TextWidthFn& measure,
                            bool* shortened)
{
    if (shortened) *shortened = false;
    // Text fits when its measured width plus offset is no more than width; empty text is returned
    // unchanged.
    if (text.empty() || measure(text) + offset <= width) return std::string(text);
    if (shortened) *shortened = true;
    const int dots = measure(kEllipsis);
    // Character starts, so that a cut never splits a double-byte character.
    std::vector<size_t> ends;
    // ends holds the end offset of every prefix that stops on a character boundary. For "a" + a
    // 2-byte character + "b", ends is {1, 3, 4}.
    for (size_t i = 0; i < text.size(); i += CharLength(text, i)) ends.push_back(i + CharLength(text, i));
    size_t keep = ends.front();
    // The search runs from the longest prefix down and takes the first that fits together with the
    // dots. If none fits, the first character is kept, so the result can be wider than width.
    for (size_t k = ends.size(); k-- > 0;) {
        if (measure(text.substr(0, ends[k])) + dots + offset <= width) {
            keep = ends[k];
            break;
        }
    }
    // At least the first character stays.
    return std::string(text.substr(0, std::min(keep, text.size()))) + kEllipsis;
}

RowPlan LayoutRow(std::span<const int> widths, std::span<const ColumnAlign> aligns,
                  std::span<const std::string> texts, int iconWidth, int clientWidth, const TextWidthFn& measure)
{
    RowPlan plan;
    int left = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        // A negative width counts as zero, both for placing the text and for the next column's
        // left edge.
        const int w = std::max(0, widths[c]);
        const std::string_view text = c < texts.size() ? std::string_view(texts[c]) : std::string_view();
        RowCell cell;
        if (c == 0) {
            plan.icon = iconWidth > 0 && w > 1;
            const int labelLeft = left + (plan.icon ? iconWidth : 0);
            // With left 0, w 100 and iconWidth 16, the label spans 16 to 100 (width 84), and the
            // cell runs from 18 to 98.
            const int labelWidth = std::max(0, left + w - labelLeft);
            cell.text = MakeShortString(text, labelWidth, kFirstOffset, measure);
            cell.left = labelLeft + kFirstInset;
            cell.right = labelLeft + labelWidth - kFirstInset;
        } else if (!text.empty()) {
            bool cut = false;
            cell.text = MakeShortString(text, w, kOtherOffset, measure, &cut);
            // Shortened text is always left-aligned, and so is any column that has no align entry.
            cell.align = cut || c >= aligns.size() ? ColumnAlign::Left : aligns[c];
            cell.left = left + kOtherInset;
            cell.right = left + w - kOtherInset;
        }
        // Cells with empty text are left out, so a cell's index in plan.cells need not equal its
        // column.
        if (!cell.text.empty()) plan.cells.push_back(std::move(cell));
        left += w;
    }
    plan.boundsRight = left;
    // The background is filled at least to the client width, even when the columns end before it.
    plan.fillRight = std::max(left, clientWidth);
    return plan;
}

bool ExtendsPastColumns(int boundsRight, int clientWidth, bool orEqual)
{
    return orEqual ? clientWidth >= boundsRight : clientWidth > boundsRight;
}

int DividerAt(std::span<const int> widths, int x)
{
    int found = -1;
    int right = 0;
    for (size_t c = 0; c < widths.size(); ++c) {
        // Every column is checked, so where dividers fall together the last one wins. With widths
        // {50, 0} and x 50, the result is 1.
        right += widths[c] > 0 ? widths[c] : 0;
        if (x >= right - kDividerSlop && x <= right + kDividerSlop) found = static_cast<int>(c);
    }
    return found;
}

int DraggedWidth(std::span<const int> widths, int column, int x)
{
    if (column < 0 || static_cast<size_t>(column) >= widths.size()) return 0;
    int left = 0;
    for (int c = 0; c < column; ++c) left += widths[static_cast<size_t>(c)] > 0 ? widths[static_cast<size_t>(c)] : 0;
    // The new width runs from the column's left edge to x, and is 0 at or left of that edge.
    return x > left ? x - left : 0;
}

int ClampScrollX(int offset, int total, int client)
{
    // With total 500 and client 300, the offset is held between 0 and 200.
    const int most = total > client ? total - client : 0;
    return offset < 0 ? 0 : offset > most ? most : offset;
}

RowRgb BlendWithHighlight(RowRgb pixel, RowRgb highlight)
{
    // The average rounds halves up: (10 + 13 + 1) / 2 = 12. The sum is computed in int, so it
    // cannot overflow uint8_t.
    auto half = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>((a + b + 1) / 2); };
    return {half(pixel.r, highlight.r), half(pixel.g, highlight.g), half(pixel.b, highlight.b)};
}

}  // namespace platform
