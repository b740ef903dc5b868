#pragma once
// How many keys and pointer buttons the player has pressed in a window,
// counting those that go to the toolkit's own widgets inside it (a file
// chooser's list and fields), which wx never sees as its events. What the
// toolkit does by itself, however late, comes with no press: a window tells
// by the count whether the player did something since it last looked.

#include <memory>

class wxWindow;

namespace platform {

class PlayerPresses {
public:
    PlayerPresses();
    // Starts counting the presses that reach window (once; the window may
    // go before or after this object).
    void Watch(wxWindow& window);
    unsigned long Count() const { return *m_count; }

private:
    std::shared_ptr<unsigned long> m_count;
};

}  // namespace platform
