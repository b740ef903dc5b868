#pragma once
// A window's place kept in the settings from one run to the next (the battle
// window's, the unit list's): whether the window may take it again. Both
// programs judge a kept place by the same rule: the title and menu program
// before it starts the battle window there, the battle program for the
// battle window it is told of and for its tool windows.

#include <cstdint>
#include <span>

#include "platform/gfx/Surface8.h"

namespace zrv {

// A kept place: the window's top-left corner and its whole size. Wide
// enough for any numbers a damaged settings file gives back, and for their
// differences.
struct KeptPlace {
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;
};

// A place kept as its left, top, right and bottom edges.
KeptPlace KeptPlaceFromEdges(int left, int top, int right, int bottom);

// Whether a window may stand at its kept place again, on a desktop of these
// screens (each a whole screen, its panels included, in the desktop's
// coordinates): its top-left corner lies on one of them, it is smaller than
// that screen, and it is at least minWidth x minHeight, its own minimum size
// (never taken as less than 1 x 1). Otherwise the window takes its first
// place.
bool KeptPlaceFits(const KeptPlace& kept, int minWidth, int minHeight, std::span<const platform::Rect> screens);

}  // namespace zrv
