#pragma once
// Whether the program is in the middle of something that runs by itself for
// a while: an animation's wait or a pause between the steps of a scene. A test
// player goes on with its next step only once the program is idle and not
// busy, so that what it looks at next is what the program ends up showing.

namespace platform {

// Busy while it lives; scopes nest.
class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

bool Busy();

}  // namespace platform
