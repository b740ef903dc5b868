/*
 * Reads the route bits of map cells. HasUsableRoute decides whether any route kind on a cell can
 * be used in the current weather, and merges the flags of the usable road records. GetRouteLinks
 * reports, for each route kind on a hex, which neighbours carry the same route bit. Both give 0
 * when the cell's terrain record is missing.
 */
#include "battle/engine/HexRoutes.h"

#include <cstring>

#include "battle/engine/GameDoc.h"
#include "battle/engine/HexGeometry.h"
#include "foundation/DataLibrary.h"

namespace zrv {
int HasUsableRoute(MAPCELL cell, const GAMEDATASTRUCT& state, TRRNSTRUCT* outRoad)
{
    // outRoad is zeroed first, so it ends up holding the OR of the flag and base-field words of
    // every usable road, or nothing.
    if (outRoad) std::memset(outRoad, 0, sizeof *outRoad);
    int routes = CellRoutes(cell);
    if (routes == 0 || CellDurability(cell) == 0) return 0;
    const TRRNSTRUCT* terrain = TerrainRecord(CellTerrain(cell));
    if (!terrain) return 0;
    // Rain closes a route kind only on terrain that mud does not spare.
    bool rainCloses = (state.dwStateFlag & kStateWeather) && !IsMudImmune(*terrain);
    int usable = 0;
    for (int k = 0; k < kRouteKinds; ++k) {
        const TRRNSTRUCT* road = ((routes >> k) & 1) ? RoadRecord(k) : nullptr;
        if (!road) continue;
        // A limit of 0 means rain never closes the road; otherwise rain closes it once the level
        // reaches the limit (limit 3 closes at levels 3 and above).
        if (rainCloses && road->nRainLimit != 0 && state.nRainLevel >= road->nRainLimit) continue;
        usable = 1;
        if (outRoad) {
            outRoad->dwTrrnFlag |= road->dwTrrnFlag;
            outRoad->dwBaseField |= road->dwBaseField;
        }
    }
    return usable;
}

// Each present kind gives a 16-bit value: its route bit shifted down 16, plus bit d for each
// joined direction d. Values are packed in kind order, the latest in the low 16 bits, so a third
// kind shifts the first out. A negative direction checks all six directions; 0..5 checks only that
// one and skips kinds not joined there.
uint32_t GetRouteLinks(std::span<const MAPCELL, kHexCount> cells, HEXINDEX hex, int direction)
{
    if (!IsMapHex(hex)) return 0;
    MAPCELL cell = cells[hex];
    int routes = CellRoutes(cell);
    if (routes == 0) return 0;
    const TRRNSTRUCT* terrain = TerrainRecord(CellTerrain(cell));
    if (!terrain || RoutesBelongToTerrain(*terrain)) return 0;

    HexNeighbours slots = GetNeighbourSlots(hex);
    auto joins = [&](int d, MAPCELL routeBit) {
        return slots[d] != kNoHex && (cells[slots[d]] & routeBit) != 0;
    };
    uint32_t result = 0;
    bool first = true;
    for (int k = 0; k < kRouteKinds; ++k) {
        if (!((routes >> k) & 1)) continue;
        MAPCELL routeBit = RouteBit(k);
        uint32_t value = routeBit >> 16;
        if (direction >= 0) {
            // A direction above 5 joins nothing, so the result is 0.
            if (direction >= kHexDirections || !joins(direction, routeBit)) continue;
            value |= 1u << direction;
        } else {
            for (int d = 0; d < kHexDirections; ++d) {
                if (joins(d, routeBit)) value |= 1u << d;
            }
        }
        result = first ? value : (result << 16) | value;
        first = false;
    }
    return result;
}

}  // namespace zrv
