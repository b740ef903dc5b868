/*
 * Reads VELMORATH_PACE once per process; when it is exactly "fast", positive waits shrink to a
 * tenth, and 5 ms becomes 1 ms.
 */
#include "platform/core/Pace.h"

#include <cstdlib>
#include <cstring>

namespace platform {

bool FastPace()
{
    static const bool fast = [] {
        const char* pace = std::getenv("VELMORATH_PACE");
        return pace != nullptr && std::strcmp(pace, "fast") == 0;
    }();
    return fast;
}

int PacedMs(int ms)
{
    if (ms <= 0 || !FastPace()) return ms;
    return ms >= 10 ? ms / 10 : 1;
}

}  // namespace platform
