#pragma once
// Movies in a window or on the whole screen, behind an interface. The first
// backend cannot open any movie, so every caller takes its no-movie path at
// once; a real player can be installed later without touching the callers.

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/core/MovieBackend.h"

namespace zrv {

using platform::FullScreenMovieRect;
using platform::MovieBackend;
using platform::MovieNotify;
using platform::MovieRect;
using platform::ScreenSize;

// Opens nothing: every movie "cannot be opened".
class NoMovieBackend : public MovieBackend {
public:
    bool CanOpen(std::string_view) override { return false; }
    uint32_t Open(void*, std::string_view, int& error) override;
    int SourceSize(uint32_t, int&, int&) override;
    int Place(uint32_t, const MovieRect&) override;
    int Play(uint32_t, MovieNotify, bool, bool) override;
    int Rewind(uint32_t) override;
    void Close(uint32_t) override {}
};

// The backend in use; NoMovieBackend until a program installs another.
MovieBackend& Movies();
void SetMovies(MovieBackend* backend);

// Where the battle view shows a movie of w x h. With scale and a height, the
// movie is enlarged to that height keeping its proportions, centred across
// and at top (centred down when top is negative); it is never shrunk, and a
// movie whose size is unknown (0) is shown as it is. Unscaled, it is centred
// on the screen, never left of or above it.
MovieRect PlaceBattleMovie(int w, int h, bool scale, int top, int height, ScreenSize screen);

// Menu movie flags.
inline constexpr uint32_t kMovieFullScreen = 0x1000;
inline constexpr uint32_t kMovieWholeScreen = 0x2000;
inline constexpr uint32_t kMovieHalfScreen = 0x4000;

// Where the menu view shows a movie (its size is not looked at): the whole
// screen, a square of half the screen width at a quarter in, or else the
// middle three quarters. Full-screen play needs no placement.
MovieRect PlaceMenuMovie(uint32_t flags, ScreenSize screen);

// Opens and plays a movie in the battle view: device id x 65,536, or the
// device error (shown in a box).
uint32_t PlayMCIMovie(void* parent, std::string_view sjisPath, bool scale, int top, int height,
                      ScreenSize screen, MovieNotify notify);
// The menu view's movie: placed by flags, played to the end before it returns.
// cursor, when given, is called with false once the movie has opened and with
// true after its play.
uint32_t PlayMCIMovie(void* parent, std::string_view sjisPath, uint32_t flags, ScreenSize screen,
                      MovieNotify notify, const std::function<void(bool)>& cursor = {});
int PlayMCINotify(MovieNotify notify, uint32_t device);
int RewindAndPlayMCI(MovieNotify notify, uint32_t device);

}  // namespace zrv
