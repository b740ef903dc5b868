#include "battle/engine/HexGeometry.h"

#include <cstdlib>

namespace zrv {
namespace {

// The ring walk: from the ring's east end, k steps in each of these directions
// in turn visits the ring clockwise starting south-east.
constexpr int kRingSides[kHexDirections] = {kDirSouthWest, kDirWest, kDirNorthWest,
                                            kDirNorthEast, kDirEast, kDirSouthEast};

}  // namespace

HexNeighbours GetNeighbourSlots(HEXINDEX hex)
{
    return GetNeighbourSlotsInline(hex);
}

int GetNeighbours(HEXINDEX hex, std::span<HEXINDEX> out)
{
    if (out.empty()) return 0;
    size_t n = 0;
    for (HEXINDEX h : GetNeighbourSlots(hex)) {
        if (h == kNoHex) continue;
        if (n + 1 >= out.size()) break;
        out[n++] = h;
    }
    out[n] = kNoHex;
    return static_cast<int>(n);
}

int GetHexesInRange(HEXINDEX center, int radius, std::span<HEXINDEX> out)
{
    if (out.empty()) return 0;
    const size_t room = out.size() - 1;  // one place kept for the terminator
    size_t n = 0;
    auto put = [&](HexPos p) {
        HEXINDEX h = p.Index();
        if (h == kNoHex || n >= room) return;
        out[n++] = h;
    };
    if (IsMapHex(center)) {
        HexPos c = HexPos::FromIndex(center);
        put(c);
        // The walk runs over places off the map too, so a ring near an edge
        // is clipped there and never wraps into the columns of the far side.
        for (int k = 1; k <= radius && n < room; ++k) {
            HexPos p = c;
            for (int i = 0; i < k; ++i) p = StepHex(p, kDirEast);
            for (int side : kRingSides) {
                for (int i = 0; i < k; ++i) {
                    p = StepHex(p, side);
                    put(p);
                }
            }
        }
    }
    out[n] = kNoHex;
    return static_cast<int>(n);
}

uint32_t GetDirectionMask(HEXINDEX hex, std::span<const HEXINDEX>& cursor)
{
    uint32_t mask = 0;
    HexNeighbours slots = GetNeighbourSlots(hex);
    size_t i = 0;
    for (; i < cursor.size() && cursor[i] != kNoHex; ++i) {
        uint32_t bit = kDirMaskNotNeighbour;
        for (int d = 0; d < kHexDirections; ++d) {
            if (slots[d] != kNoHex && slots[d] == cursor[i]) bit = 1u << d;
        }
        mask |= bit;
    }
    if (i < cursor.size()) ++i;  // past the terminator
    cursor = cursor.subspan(i);
    return mask;
}

HEXINDEX PixelToHex(int x, int y)
{
    if (x < 0 || y < 0) return kNoHex;
    int row = y / kHexRowHeight;
    int yy = y % kHexRowHeight;
    const int half = kHexCellWidth / 2;
    if (yy < kHexSlantHeight) {
        // In the band of slanted edges: measure the distance from the nearest
        // cell corner and see whether the pixel lies above the edge. The
        // floor modulus keeps the left end of an odd row (x' < 0) on the same
        // zig-zag as the rest of the row.
        int xp = x - ((row & 1) ? half : 0);
        int m = ((xp % kHexCellWidth) + kHexCellWidth) % kHexCellWidth;
        if (m >= half) m = kHexCellWidth - 1 - m;
        if (kHexSlantHeight - (m + 1) / 2 > yy) --row;
    }
    if (row < 0 || row >= kMapSize) return kNoHex;
    int xpp = x - ((row & 1) ? half : 0);
    // Left of the first hex of an odd row: the nearest hex is column 0.
    int column = xpp < 0 ? 0 : xpp / kHexCellWidth;
    if (column >= kMapSize) return kNoHex;
    return MakeHex(row, column);
}

}  // namespace zrv
