#include "platform/core/PlayLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/core/Text.h"

namespace platform {
namespace {

// Each program's variable. The battle program's log came first and kept the
// plain name.
struct LogVariable {
    std::string_view program;
    const char* variable;
};
constexpr LogVariable kLogVariables[] = {
    {"ZRVGame", "VELMORATH_PLAY_LOG"},
    {"ZRVMenu", "VELMORATH_MENU_LOG"},
};

std::once_flag g_started;
std::string g_file;
// The open log, -1 when none; set once, after g_file.
std::atomic<int> g_fd{-1};

}  // namespace

void StartPlayLog(std::string_view program)
{
    std::call_once(g_started, [program] {
        const char* variable = nullptr;
        for (const LogVariable& v : kLogVariables)
            if (v.program == program) variable = v.variable;
        const char* path = variable != nullptr ? std::getenv(variable) : nullptr;
        if (path == nullptr || *path == '\0') return;
        // Appended to: a run may start the program again on the same log.
        const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            std::fprintf(stderr, "%.*s: the play log %s cannot be written: %s\n", static_cast<int>(program.size()),
                         program.data(), path, std::strerror(errno));
            return;
        }
        g_file = path;
        g_fd.store(fd, std::memory_order_release);
    });
}

bool PlayLogEnabled()
{
    return g_fd.load(std::memory_order_acquire) >= 0;
}

const std::string& PlayLogFile()
{
    static const std::string none;
    return PlayLogEnabled() ? g_file : none;
}

void PlayLog(std::string_view line)
{
    const int fd = g_fd.load(std::memory_order_acquire);
    if (fd < 0) return;
    std::string whole;
    whole.reserve(line.size() + 1);
    whole.append(line).push_back('\n');
    // One write of the whole line: with O_APPEND it lands after whatever
    // another program appended meanwhile, in one piece.
    size_t done = 0;
    while (done < whole.size()) {
        const ssize_t n = write(fd, whole.data() + done, whole.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void PlayLogSjis(std::string_view line)
{
    if (PlayLogEnabled()) PlayLog(SjisToUtf8(line));
}

void playlog_detail::Append(std::string& line, SjisPart part)
{
    line.append(SjisToUtf8(part.text));
}

}  // namespace platform
