#pragma once
// The programs' play log: one UTF-8 line per thing a scripted run wants to
// see afterwards (screens, dialog captions and controls, the answers the
// openers got, effects, flashes, states, launches, boxes). Each program names
// itself once at start; its name picks the variable that names its log file,
// so that the two programs, which a run often plays at once, keep logs of
// their own:
//   ZRVGame   $VELMORATH_PLAY_LOG
//   ZRVMenu   $VELMORATH_MENU_LOG
// Nothing is written unless the variable names a file; every other run pays
// one test of a flag. The file stays open; each line goes to it whole, at
// once, so that two programs appending to one log never split a line.

#include <string>
#include <string_view>

namespace platform {

// Names the program (its file name) and opens its log when its variable
// names a file. Once, at start: a second call changes nothing.
void StartPlayLog(std::string_view program);
// Whether the log is being written.
bool PlayLogEnabled();
// The log's file (empty when none is written), for a test player that reads
// the log back.
const std::string& PlayLogFile();
// Appends line (UTF-8, no newline) to the log.
void PlayLog(std::string_view line);
// The same for CP932 text.
void PlayLogSjis(std::string_view line);

}  // namespace platform
