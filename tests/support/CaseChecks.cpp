#include "support/CaseChecks.h"

#include <dlfcn.h>
#include <fnmatch.h>
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace casechecks {
namespace {

// What an end of the process reads: set while the cases run, and only ever
// written from the thread that runs them. The name is kept in a fixed
// buffer, since an end may come from any thread at any time.
volatile bool g_running = false;
pid_t g_runner = 0;
char g_case[512] = "";

class CaseTracker : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override
    {
        std::snprintf(g_case, sizeof g_case, "%s.%s", info.test_suite_name(), info.name());
    }
    void OnTestEnd(const ::testing::TestInfo&) override { g_case[0] = '\0'; }
};

// The C library's _exit (or a sanitizer's in front of it), which this
// program's own _exit hands over to; looked up before the cases run, since
// a forked child may end where looking it up could wait on a lock.
using EndFunction = void (*)(int);
EndFunction g_end = nullptr;

[[noreturn]] void EndNow(int status)
{
    if (g_end != nullptr) g_end(status);
    syscall(SYS_exit_group, status);
    __builtin_unreachable();
}

void EndedEarly(const char* how, int status)
{
    // A child the case forked ends as it likes.
    if (!g_running || getpid() != g_runner) return;
    if (g_case[0] != '\0') {
        std::fprintf(stderr, "[  FAILED  ] %s ended the test program (%s %d) before its cases were done\n", g_case,
                     how, status);
    } else {
        std::fprintf(stderr, "[  FAILED  ] the test program ended (%s %d) between its cases, before they were done\n",
                     how, status);
    }
    std::fflush(stderr);
    std::fflush(stdout);
    EndNow(status == 0 ? 1 : status);
}

[[noreturn]] void EndedAtOnce(const char* how, int status)
{
    EndedEarly(how, status);
    EndNow(status);
}

void OnExit(int status, void*)
{
    EndedEarly("exit", status);
}

void OnQuickExit()
{
    EndedEarly("quick_exit", 0);
}

std::string ListPath()
{
    if (const char* path = std::getenv("VELMORATH_SKIP_LIST"); path != nullptr && *path != '\0') return path;
    return VELMORATH_SKIP_LIST;
}

// The list's patterns: the first word of each line, "#" starting a comment.
std::vector<std::string> ListedSkips(const std::string& path)
{
    std::vector<std::string> patterns;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string pattern;
        if (words >> pattern) patterns.push_back(pattern);
    }
    return patterns;
}

bool Listed(const std::vector<std::string>& patterns, const std::string& name)
{
    for (const std::string& p : patterns) {
        if (fnmatch(p.c_str(), name.c_str(), 0) == 0) return true;
    }
    return false;
}

// gtest leaves out a case whose suite's or own name starts with DISABLED_
// (or has "/DISABLED_", after a prefix or before a parameter's name).
bool Disabled(const char* suite, const char* name)
{
    for (const char* part : {suite, name}) {
        if (fnmatch("DISABLED_*", part, 0) == 0 || fnmatch("*/DISABLED_*", part, 0) == 0) return true;
    }
    return false;
}

}  // namespace

int RunAllCases()
{
    ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    unit.listeners().Append(new CaseTracker);
    g_runner = getpid();
    static bool handlersSet = false;
    if (!handlersSet) {
        g_end = reinterpret_cast<EndFunction>(dlsym(RTLD_NEXT, "_exit"));
        on_exit(OnExit, nullptr);
        at_quick_exit(OnQuickExit);
        handlersSet = true;
    }
    g_running = true;
    const int code = RUN_ALL_TESTS();
    g_running = false;

    if (GTEST_FLAG_GET(list_tests)) return code;
    if (unit.skipped_test_count() == 0 && unit.reportable_disabled_test_count() == 0) return code;
    const std::string path = ListPath();
    const std::vector<std::string> patterns = ListedSkips(path);
    int unlisted = 0;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const ::testing::TestSuite& suite = *unit.GetTestSuite(i);
        for (int j = 0; j < suite.total_test_count(); ++j) {
            const ::testing::TestInfo& info = *suite.GetTestInfo(j);
            // gtest counts a disabled case the filter selects in the one
            // shard it would have run in: there it is a skip.
            const bool skipped = info.should_run() && info.result()->Skipped();
            const bool disabled = !info.should_run() && info.is_reportable() && Disabled(suite.name(), info.name());
            if (!skipped && !disabled) continue;
            const std::string name = std::string(suite.name()) + "." + info.name();
            const char* how = skipped ? "skipped" : "is disabled";
            if (Listed(patterns, name)) {
                std::printf("skipped as listed: %s%s\n", name.c_str(), skipped ? "" : " (disabled)");
            } else {
                std::printf("[  FAILED  ] %s %s, and %s does not list it as a case that may skip\n", name.c_str(),
                            how, path.c_str());
                ++unlisted;
            }
        }
    }
    std::fflush(stdout);
    return code != 0 ? code : (unlisted > 0 ? 1 : 0);
}

}  // namespace casechecks

// _exit and _Exit end the process without running the handlers exit runs, so
// a case calling them would end its program unseen: this program's own come
// first, report such an end as OnExit does, and then end the process.
extern "C" void _exit(int status) noexcept
{
    casechecks::EndedAtOnce("_exit", status);
}

extern "C" void _Exit(int status) noexcept
{
    casechecks::EndedAtOnce("_Exit", status);
}
