#pragma once
// The movie device as the game sees it: a movie opened from a file, placed
// in a window or on the whole screen, played to its end with one "ended"
// notification. The game installs a backend through foundation/Movie.h; the
// real one (platform/wx, decoding with platform/media) implements this
// interface from below the game's layers.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/AudioBackend.h"

namespace platform {

struct MovieRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool operator==(const MovieRect&) const = default;
};

struct ScreenSize {
    int width = 640;
    int height = 480;
};

// Called with the movie device id when a play has ended.
using MovieNotify = std::function<void(uint32_t device)>;

class MovieBackend {
public:
    virtual ~MovieBackend() = default;
    // True when a movie of this file could be opened at all (the file exists
    // and the player can read its kind). Callers test this before they give
    // up the sound device for a movie.
    virtual bool CanOpen(std::string_view sjisPath) = 0;
    // A device id (never 0), or 0 with error set. parent is the window the
    // movie window belongs to (opaque here).
    virtual uint32_t Open(void* parent, std::string_view sjisPath, int& error) = 0;
    virtual int SourceSize(uint32_t device, int& width, int& height) = 0;
    virtual int Place(uint32_t device, const MovieRect& rect) = 0;
    // Plays to the end; notify gets one call then. With wait the call returns
    // only when the movie has ended.
    virtual int Play(uint32_t device, MovieNotify notify, bool fullScreen, bool wait) = 0;
    virtual int Rewind(uint32_t device) = 0;
    virtual void Close(uint32_t device) = 0;
    // Holds a playing movie where it is, or lets it go on.
    virtual int Pause(uint32_t device, bool paused)
    {
        (void)device, (void)paused;
        return kMediaBadDevice;
    }
};

// Where a movie shown on the whole screen stands: the largest rectangle of 4:3
// centred on the screen, black around it (as a 640 x 480 display mode would
// have looked on it). A smaller movie is stretched into it.
constexpr MovieRect FullScreenMovieRect(ScreenSize screen)
{
    const int W = screen.width;
    const int H = screen.height;
    if (W <= 0 || H <= 0) return {0, 0, 0, 0};
    if (static_cast<long long>(W) * 3 >= static_cast<long long>(H) * 4) {
        const int w = static_cast<int>(static_cast<long long>(H) * 4 / 3);
        return {(W - w) / 2, 0, w, H};
    }
    const int h = static_cast<int>(static_cast<long long>(W) * 3 / 4);
    return {0, (H - h) / 2, W, h};
}

}  // namespace platform
