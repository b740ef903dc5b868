#pragma once
// The start of the helper programs that write files into a program folder
// for a test run: the folder becomes the program's, and its data library is
// loaded as the programs load it.

#include <cstdio>
#include <string>

#include "foundation/DataLibraryLoader.h"
#include "platform/core/Paths.h"

namespace zrvtest {

// False (said on stderr) when the folder holds no usable data library.
inline bool UseProgramFolder(std::string folder)
{
    if (folder.empty() || folder.back() != '/') folder += '/';
    platform::SetProgramFolder(folder);
    std::string why;
    if (zrv::LoadProgramDataLibrary(&why)) return true;
    std::fprintf(stderr, "no data library: %s\n", why.c_str());
    return false;
}

}  // namespace zrvtest
