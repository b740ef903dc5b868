#pragma once
// The menu program's play log: one UTF-8 line per thing a scripted run wants
// to see afterwards (screens, effects, launches, boxes). Written only when
// $VELMORATH_MENU_LOG names a file; it is a log of its own, apart from the
// battle program's, since a run often plays both programs at once.

#include <string>

namespace zrv::menu {

// Appends a line to the play log (nothing without VELMORATH_MENU_LOG).
void PlayLog(const std::string& line);

}  // namespace zrv::menu
