// A planted fault for the tests of how a run's programs end: preloaded into
// a run (LD_PRELOAD), it makes the program VELMORATH_PLANTED_END_PROGRAM
// names end, as it exits after its work, with the status
// VELMORATH_PLANTED_END gives, or abort there when that says "abort" (as a
// failed toolkit check in a window's last destruction would). The other
// processes of the run are left alone.

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

__attribute__((destructor)) void EndAsPlanted()
{
    const char* program = std::getenv("VELMORATH_PLANTED_END_PROGRAM");
    const char* end = std::getenv("VELMORATH_PLANTED_END");
    if (program == nullptr || end == nullptr || std::strcmp(program_invocation_short_name, program) != 0) return;
    if (std::strcmp(end, "abort") == 0) std::abort();
    _exit(std::atoi(end));
}

}  // namespace
