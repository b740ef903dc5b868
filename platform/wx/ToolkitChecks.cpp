/*
 * Routes the toolkit's failed checks to one of two handlers. FatalCheck prints the check's line on
 * stderr and aborts. ReportedCheck prints and logs each file and line once and returns.
 * InstallToolkitChecks picks between them through ToolkitChecksFatal, and MakeToolkitChecksFatal
 * sets a flag that keeps that choice fatal.
 */
#include "platform/wx/ToolkitChecks.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "platform/core/PlayLog.h"
#include "platform/wx/App.h"

namespace platform {
namespace {

// Set by MakeToolkitChecksFatal: a program's own choice may not undo it.
bool g_fatalForGood = false;

std::string CheckLine(const wxString& file, int line, const wxString& func, const wxString& cond,
                      const wxString& msg)
{
    std::string text = "toolkit check failed: ";
    text += file.utf8_str();
    text += ":" + std::to_string(line) + " in ";
    text += func.utf8_str();
    text += ": ";
    text += cond.utf8_str();
    if (!msg.empty()) {
        text += ": ";
        text += msg.utf8_str();
    }
    return text;
}

void FatalCheck(const wxString& file, int line, const wxString& func, const wxString& cond,
                const wxString& msg)
{
    std::fprintf(stderr, "%s\n", CheckLine(file, line, func, cond, msg).c_str());
    // abort does not flush stdio buffers, so the line is flushed first.
    std::fflush(stderr);
    std::abort();
}

// The toolkit may check on any thread.
void ReportedCheck(const wxString& file, int line, const wxString& func, const wxString& cond,
                   const wxString& msg)
{
    static std::mutex lock;
    static std::set<std::pair<std::string, int>> reported;
    {
        std::lock_guard<std::mutex> hold(lock);
        // Keyed by file and line only, so two different checks on one line share a report; only
        // the set is locked, and the line is built and written outside the lock.
        if (!reported.emplace(std::string(file.utf8_str()), line).second) return;
    }
    const std::string text = CheckLine(file, line, func, cond, msg);
    std::fprintf(stderr, "%s\n", text.c_str());
    std::fflush(stderr);
    PlayLog(text);
}

// Installs handler unless the checks are off.
void SetHandler(wxAssertHandler_t handler)
{
    // The toolkit keeps no handler while its checks are off.
    if (wxSetAssertHandler(nullptr) != nullptr) wxSetAssertHandler(handler);
}

}  // namespace

void MakeToolkitChecksFatal()
{
    // Set before installing, so any later InstallToolkitChecks still picks FatalCheck.
    g_fatalForGood = true;
    SetHandler(FatalCheck);
}

bool ToolkitChecksFatal()
{
    const char* asked = std::getenv("VELMORATH_FATAL_CHECKS");
    // Only the exact value "1" asks for fatal checks; "true" or "01" do not.
    return g_fatalForGood || App::Unattended() || (asked != nullptr && std::strcmp(asked, "1") == 0);
}

void InstallToolkitChecks()
{
    SetHandler(ToolkitChecksFatal() ? FatalCheck : ReportedCheck);
}

}  // namespace platform
