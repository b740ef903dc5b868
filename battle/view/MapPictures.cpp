/*
 * Chooses the picture index of a map hex and the connection word used to draw its routes and
 * marks, working from arrays of hex cells. RawNeighbour turns a hex and one of six directions into
 * a neighbour index, or kNoHex off the map. The other functions read the cells of those neighbours
 * through CellAt, which turns any index outside the array into cell 0. TerrainPicture reduces the
 * neighbours to two bit masks according to the terrain record's connection mode, then maps those
 * masks to a picture index, using kPicFallback for any shape it cannot match.
 */
#include "battle/view/MapPictures.h"

#include "foundation/DataLibrary.h"

namespace zrv {
namespace {

// Offsets of the coast-like modes' pictures.
constexpr auto& V = kCoastPictureOffset;

// Linear search over the first 18 shapes, returning -1 when no shape equals the mask.
int ShapeIndex(uint32_t mask)
{
    for (int s = 0; s < 18; ++s)
        if (kShapes[s] == mask) return s;
    return -1;
}

// Returns k only when exactly bit k (0..5) is set. For example, 0x4 gives 2, while 0x6 or 0 gives
// -1.
int SingleDirection(uint32_t mask)
{
    for (int k = 0; k < 6; ++k)
        if (mask == (1u << k)) return k;
    return -1;
}

// Flags of the terrain of a cell; a terrain index outside the table has none.
uint32_t TerrainFlags(MAPCELL cell)
{
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
    return t != nullptr ? t->dwTrrnFlag : 0;
}

// A negative or too-large index reads as cell 0 instead of going past the span.
MAPCELL CellAt(std::span<const MAPCELL> cells, HEXINDEX hex)
{
    return (hex >= 0 && static_cast<size_t>(hex) < cells.size()) ? cells[static_cast<size_t>(hex)] : 0;
}

}  // namespace

// Returns kNoHex for a direction outside 0..5, a hex off the map, or a neighbour that lands off
// the map. For example, direction 1 from an even-row hex adds 128, and from an odd-row hex it adds
// 129.
HEXINDEX RawNeighbour(HEXINDEX hex, int direction)
{
    // Odd rows lie half a hex right, so their south and north neighbours are
    // one index further east than an even row's.
    static constexpr int kEven[6] = {1, 128, 127, -1, -129, -128};
    static constexpr int kOdd[6] = {1, 129, 128, -1, -128, -127};
    if (direction < 0 || direction > 5 || !IsMapHex(hex)) return kNoHex;
    int n = hex + ((HexRow(hex) & 1) ? kOdd[direction] : kEven[direction]);
    return IsMapHex(n) ? n : kNoHex;
}

// Each route kind present in the cell (unless the terrain owns its routes) adds a 16-bit part: the
// kind bit shifted down 16, plus direction bits. Each new part shifts the earlier ones up 16. With
// direction >= 0 only that one direction is tested; with a negative direction all six are
// collected. The fog, no-entry and washed-out rules are applied after the route parts.
uint32_t ConnectionWord(const TerrainContext& ctx, HEXINDEX hex, int direction)
{
    const MAPCELL cell = CellAt(ctx.live, hex);
    uint32_t word = 0;
    const TRRNSTRUCT* t = TerrainRecord(CellTerrain(cell));
    if ((cell & kCellRouteMask) != 0 && (t == nullptr || !RoutesBelongToTerrain(*t))) {
        for (int kind = 0; kind < kRouteKinds; ++kind) {
            const MAPCELL kindBit = RouteBit(kind);
            if ((cell & kindBit) == 0) continue;
            uint32_t part = 0;
            if (direction >= 0) {
                HEXINDEX n = RawNeighbour(hex, direction);
                // A kind that the neighbour in that direction lacks adds no part at all, not even
                // its kind bit.
                if (n == kNoHex || (CellAt(ctx.live, n) & kindBit) == 0) continue;
                part = (kindBit >> 16) | (1u << direction);
            } else {
                part = kindBit >> 16;
                for (int d = 0; d < 6; ++d) {
                    HEXINDEX n = RawNeighbour(hex, d);
                    if (n != kNoHex && (CellAt(ctx.live, n) & kindBit) != 0) part |= 1u << d;
                }
            }
            word = (word << 16) | part;
        }
    }
    if ((cell & kCellFog) != 0) word |= kConnCover;
    // Marks apply only when the option is on and a side is given. Side 0 tests its own closed bit,
    // and any other side tests the side-1 bit, together with the closed-to-all bit.
    if ((ctx.dispOption & kDispNoEntryMarks) != 0 && ctx.currentSide >= 0) {
        const MAPCELL blocked = kCellClosedAll | (ctx.currentSide == 0 ? kCellClosedSide0 : kCellClosedSide1);
        if ((cell & blocked) != 0) word |= kConnNoEntry;
    }
    // The callback is optional. With kDispRoadsAlways set, washed-out roads keep their bit.
    if ((ctx.dispOption & kDispRoadsAlways) == 0 && ctx.washedOut != nullptr && ctx.washedOut(ctx.user, hex))
        word &= ~kConnFirstRoad;
    return word;
}

int TerrainPicture(const TerrainContext& ctx, HEXINDEX hex, int half)
{
    const MAPCELL cell = CellAt(ctx.live, hex);
    const int terrain = CellTerrain(cell);
    const TRRNSTRUCT* rec = TerrainRecord(terrain);
    if (rec == nullptr) return kPicFallback;
    const int base = rec->nPicture;
    const int mode = rec->nConnectMode;
    if (mode == 0) return base;

    // One bit per neighbour inside the array, in direction order; a missing
    // neighbour takes no bit position.
    uint32_t a = 0, b = 0;
    int bit = 0;
    for (int d = 0; d < 6; ++d) {
        HEXINDEX n = RawNeighbour(hex, d);
        if (n == kNoHex) continue;
        const MAPCELL live = CellAt(ctx.live, n);
        const uint32_t f = TerrainFlags(live);
        const uint32_t fs = TerrainFlags(CellAt(ctx.saved, n));
        const bool same = CellTerrain(live) == terrain;
        bool inA = false, inB = false;
        // Modes 3 and 9 test the flags of ctx.saved, and the other modes test the live cells. An
        // unknown mode returns the fallback at the first neighbour found.
        switch (mode) {
            case 1:
                inA = same;
                break;
            case 2:
                inA = (f & 0x1) != 0;
                break;
            case 3:
                inA = (fs & 0x1C) != 0;
                // Wherever inB is set, it is set only when inA is not, so the two masks never
                // share a bit position.
                inB = !inA && (fs & 0x2) != 0;
                break;
            case 4:
                inA = !same && (f & 0xC) != 0;
                inB = same;
                break;
            case 5:
                inA = (f & 0x4) != 0;
                break;
            case 6:
                inA = (f & 0x42) != 0;
                break;
            case 7:
                inA = (f & 0x4) != 0;
                inB = !inA && (f & 0x2) != 0;
                break;
            case 8:
                inA = (f & 0x20) != 0;
                break;
            case 9:
                inA = (fs & 0xC0) != 0;
                inB = !inA && (fs & 0x2) != 0;
                break;
            case 10:
                inA = (f & 0x100) != 0;
                inB = !inA && (f & 0x40) != 0;
                break;
            case 11:
                inA = (f & 0x100) != 0;
                break;
            default:
                return kPicFallback;
        }
        if (inA) a |= 1u << bit;
        if (inB) b |= 1u << bit;
        ++bit;
    }

    switch (mode) {
        case 3: {
            int k = SingleDirection(b);
            if (k < 0) return kPicFallback;
            // OR-ing a with a<<6 duplicates the six bits, so the shift reads them turned round to
            // start two places after k. For example, with k=1 and a=0x08, u=0x41; bits 3..5 of u
            // are clear and u&7=1, so the picture is base+9.
            uint32_t u = (a | a << 6) >> (k + 2);
            if ((u & 0x38) != 0) return kPicFallback;
            return base + k * 8 + static_cast<int>(u & 7);
        }
        case 4: {
            int s = ShapeIndex(a);
            if (s < 0) return kPicFallback;
            const int r = base + 4 * s;
            // Each shape has four pictures: none, left, right and both neighbours in b. For
            // example, s=7 gives left kShapes[3] and right kShapes[0].
            const uint32_t left = kShapes[((s % 6) + 1 + s / 6) % 6];
            const uint32_t right = kShapes[((s % 6) + 5) % 6];
            if (b == 0) return r;
            if (b == left) return r + 1;
            if (b == right) return r + 2;
            if (b == (left | right)) return r + 3;
            return kPicFallback;
        }
        case 7:
        case 10: {
            int s = ShapeIndex(a), k = SingleDirection(b);
            // A negative offset in the table marks a combination that has no picture.
            if (s < 0 || k < 0 || V[k][s] < 0) return kPicFallback;
            return base + V[k][s];
        }
        case 9: {
            // With no b bit, mode 9 leaves the switch and falls through to PartVariant below.
            if (b == 0) break;
            int k = SingleDirection(b);
            if (k < 0) return kPicFallback;
            // The same turn as mode 3, kept to six bits. Exactly one of the three lowest bits
            // chooses j. For example, u=0x02 gives kPicPierBase+3k+1, with no terrain base added.
            const uint32_t u = ((a | a << 6) >> (k + 2)) & 0x3F;
            int j = u == 0x01 ? 0 : u == 0x02 ? 1 : u == 0x04 ? 2 : -1;
            if (j < 0) return kPicFallback;
            return kPicPierBase + 3 * k + j;
        }
        default:
            break;
    }
    // Reached for modes without a case of their own, and for mode 9 with an empty b.
    return base + PartVariant(a, half * 3);
}

}  // namespace zrv
