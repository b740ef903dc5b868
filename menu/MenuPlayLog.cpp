/*
 * Appends each line to the file VELMORATH_MENU_LOG names, read once per process; unset or empty
 * writes nothing.
 */
#include "menu/MenuPlayLog.h"

#include <cstdlib>
#include <fstream>

namespace zrv::menu {

void PlayLog(const std::string& line)
{
    static const char* path = std::getenv("VELMORATH_MENU_LOG");
    if (path == nullptr || *path == '\0') return;
    std::ofstream out(path, std::ios::app);
    out << line << '\n';
}

}  // namespace zrv::menu
