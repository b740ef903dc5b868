/*
 * Turns a ladder description into drawing work and click rectangles. LayoutLadder emits, for four
 * rows, frame, badge and label copies from the entry2 strip, plus unit pictures, marks and hits in
 * dialog coordinates. PaintLadder replays a layout onto the card, and LadderHit finds the picture
 * under a point.
 */
#include "battle/dialogs/LadderPainter.h"

namespace zrv {
namespace {

constexpr int kRows = 4;

// Row graphics by pattern, top row first.
constexpr int kOneColumn[8][kRows] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 2, 4}, {0, 2, 3, 4},
                                      {2, 3, 3, 4}, {3, 3, 3, 4}, {3, 3, 3, 3}, {2, 3, 3, 3}};
constexpr int kTwoColumns[8][kRows] = {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 4, 2}, {0, 3, 6, 2},
                                       {3, 5, 6, 2}, {5, 5, 6, 2}, {5, 5, 5, 5}, {3, 5, 5, 5}};

constexpr int kFrameW = 144, kTwoFrameW = 196, kTwoFrameX = 144;
constexpr int kBadgeY = 335, kBadgeW = 56, kBadgeH = 17, kBadges = 10;
constexpr int kLabelX = 56, kLabelY = 335, kLabelW = 58, kLabelH = 11;
constexpr int kMarkX = 56, kMarkY = 434;

}  // namespace

void LayoutLadder(const LadderInput& in, LadderLayout& out, std::vector<LadderPicture>& hits)
{
    // An out-of-range pattern draws as pattern 0, with all rows blank.
    const int p = in.pattern >= 0 && in.pattern < 8 ? in.pattern : 0;
    for (int r = 0; r < kRows; ++r) {
        const int e = in.topEntry - r;
        const int y = kLadderRowH * r;
        // g picks the row graphic, one row height per graphic in the strip; graphic 0 is a blank
        // row with a frame only, no badge and no picture.
        int g = in.twoColumns ? kTwoColumns[p][r] : kOneColumn[p][r];
        // In two columns scrolled by one, the bottom row's graphic 5 is replaced by 6.
        if (in.twoColumns && g == 5 && r == kRows - 1 && in.scrolledOne) g = 6;
        if (in.twoColumns)
            out.copies.push_back({0, y, kTwoFrameW, kLadderRowH, kTwoFrameX, kLadderRowH * g, -1});
        else
            out.copies.push_back({0, y, kFrameW, kLadderRowH, 0, kLadderRowH * g, -1});
        if (g == 0) continue;
        const int d = in.badge ? in.badge(e) : -1;
        // Badge d is taken kBadgeH pixels per step below kBadgeY, so only 0 to 9 have a graphic.
        if (d >= 0 && d < kBadges) out.copies.push_back({3, y + 3, kBadgeW, kBadgeH, 0, kBadgeY + kBadgeH * d, -1});
        if (e < 1 || e >= kClassListWords) continue;
        auto picture = [&](const std::array<int, 10>* list, int entry, int px, int labelX) {
            // The label of step e is row e-1 of the label strip, placed under the picture.
            out.copies.push_back({labelX, y + 46, kLabelW, kLabelH, kLabelX, kLabelY + kLabelH * (e - 1), 0});
            const int type = list != nullptr ? (*list)[static_cast<size_t>(e)] : -1;
            const bool marked = in.marked && in.marked(entry, type);
            auto mark = [&] { out.marks.push_back({px, y + 14, kLadderPictureW, kLadderPictureH, kMarkX, kMarkY, 0}); };
            // Empty entries and rejected types (high bit) have no picture.
            if (type <= 0) {
                if (marked && in.markEmpty) mark();
                return;
            }
            // The picture is kept for painting and, shifted by dialogX and dialogY, as a hit
            // rectangle.
            out.pictures.push_back({px, y + 14, type, entry});
            hits.push_back({px + in.dialogX, y + 14 + in.dialogY, type, entry});
            if (marked) mark();
        };
        if (!in.twoColumns) {
            picture(in.list, e, 67, 66);
        } else if (g < 3) {
            picture(in.list, e, 99, 98);
        } else {
            picture(in.list, e, 66, 65);
            picture(in.list2, e + kLadderSecondColumn, 133, 132);
        }
    }
}

void PaintLadder(const LadderLayout& l, CDib& card, CDib* entry2, const platform::Font* font,
                 const std::function<void(CDib&, int, int, int)>& unitPicture)
{
    // Drawing order is frames, badges, labels and panels, then unit pictures, then marks over
    // them, then texts; without entry2 only the pictures and texts are drawn.
    if (entry2 != nullptr)
        for (const CardCopy& c : l.copies) entry2->CopyRect(&card, c.dx, c.dy, c.w, c.h, c.sx, c.sy, c.key);
    if (unitPicture)
        for (const LadderPicture& p : l.pictures) unitPicture(card, p.x, p.y, p.type);
    if (entry2 != nullptr)
        for (const CardCopy& c : l.marks) entry2->CopyRect(&card, c.dx, c.dy, c.w, c.h, c.sx, c.sy, c.key);
    DrawCardTexts(card, font, l.texts);
}

const LadderPicture* LadderHit(const std::vector<LadderPicture>& hits, int x, int y)
{
    // The first containing rectangle wins, with half-open bounds; the pointer refers into hits and
    // is invalid once the next Layout clears it.
    for (const LadderPicture& h : hits)
        if (x >= h.x && x < h.x + kLadderPictureW && y >= h.y && y < h.y + kLadderPictureH) return &h;
    return nullptr;
}

}  // namespace zrv
