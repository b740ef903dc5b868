#include "foundation/KeptPlace.h"

#include <algorithm>

namespace zrv {

KeptPlace KeptPlaceFromEdges(int left, int top, int right, int bottom)
{
    return {left, top, int64_t{right} - left, int64_t{bottom} - top};
}

bool KeptPlaceFits(const KeptPlace& kept, int minWidth, int minHeight, std::span<const platform::Rect> screens)
{
    // Smaller than its parts need, the window would show none of them whole
    // (the toolkit warns of the sizes it cannot give them).
    if (kept.width < std::max(minWidth, 1) || kept.height < std::max(minHeight, 1)) return false;
    for (const platform::Rect& s : screens) {
        // With its corner off the screen nothing of it may show where no
        // window manager brings it back (a place kept on a wider screen, or
        // beside it); as large as the screen, its title bar and edges would
        // lie beyond the screen's (kept on a larger one).
        const bool cornerOn = kept.x >= s.left && kept.x < s.right && kept.y >= s.top && kept.y < s.bottom;
        if (cornerOn && kept.width < s.Width() && kept.height < s.Height()) return true;
    }
    return false;
}

}  // namespace zrv
