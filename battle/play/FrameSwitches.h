#pragma once
// The battle window's switches for ui tests that watch the real program:
//   VELMORATH_SCREENSHOT=<file.png>  what the map canvas shows, saved after
//                                    each paint (the last paint wins)
//   VELMORATH_SHOW_MAP=1             nobody is there to click the information
//                                    screen away: it is clicked when the
//                                    first phase waits for the click, and the
//                                    window closes once the map is shown for
//                                    the viewing country
//   VELMORATH_FRAME_STATE=<file>     a report of what the window shows,
//                                    written again whenever it changes, for
//                                    tests that drive it with real input

namespace zrv {

class CMainFrame;
class CZRKGameDoc;

// Watches frame (doc's window) for the switches that are set, until it goes.
void StartFrameSwitches(CMainFrame& frame, CZRKGameDoc& doc);

}  // namespace zrv
