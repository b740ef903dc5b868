#pragma once
// The pace of what plays by the clock: scenes, logos, the map's animations,
// the battle scenes' stand-in. VELMORATH_PACE=fast (tests that do not measure
// these) runs every such tick a tenth as long, at least a millisecond: each
// scene keeps its frames and its events and only the waits between them
// shrink. Anything else, or nothing, is the real pace.

namespace platform {

// Whether the fast pace is asked for.
bool FastPace();
// The wait for a tick of ms milliseconds at the pace asked for.
int PacedMs(int ms);

}  // namespace platform
