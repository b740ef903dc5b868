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

#include <concepts>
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

// CP932 text as one part of a PlayLogLine, converted only when the line is
// written.
struct SjisPart {
    std::string_view text;
};

namespace playlog_detail {
inline void Append(std::string& line, std::string_view text)
{
    line.append(text);
}
void Append(std::string& line, SjisPart part);
// A char or a bool would print as a number: neither is taken.
template <typename T>
concept Number = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char>;
template <Number N>
void Append(std::string& line, N n)
{
    line.append(std::to_string(n));
}
}  // namespace playlog_detail

// One line made of its parts in order (UTF-8 text, CP932 text as SjisPart,
// integers in decimal). The line is put together only when a log is open, so
// a call in a path every run takes costs the test of a flag.
template <typename... Parts>
void PlayLogLine(const Parts&... parts)
{
    if (!PlayLogEnabled()) return;
    std::string line;
    (playlog_detail::Append(line, parts), ...);
    PlayLog(line);
}

}  // namespace platform
