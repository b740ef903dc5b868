#pragma once
// Shared modules of the program: parts that bring large libraries of their
// own (the movie decoder, the sound device) are built as modules and opened
// the first time they are needed, so the program starts without them. A
// module lies beside the program; a program run from the build tree (tests,
// tools) finds it in the build's program folder.

#include <string>
#include <string_view>

namespace platform {

// The module files.
inline constexpr std::string_view kMovieModuleFile = "libZRVMovie.so";
inline constexpr std::string_view kSoundModuleFile = "libZRVSound.so";

// Checks a shared library against its own ELF headers before it is mapped:
// the header and program headers are whole, of this machine's kind, and every
// loaded segment lies inside the file. dlopen maps the segments straight from
// the file, so a file cut inside one would kill the process (SIGBUS) in it.
bool CheckElfFile(const std::string& nativePath, std::string* why);

// Opens the module fileName (checked first), searched beside the program and
// then in the build's program folder; VELMORATH_MODULE_DIR, when set, is the
// only place looked in. Null with why filled (the file and the reason) when
// it is missing or cannot be loaded. Modules stay loaded until the end.
void* OpenProgramModule(std::string_view fileName, std::string* why);

// The module's export name, or null (why says which is missing).
void* ModuleExport(void* module, const char* name, std::string* why);

}  // namespace platform
