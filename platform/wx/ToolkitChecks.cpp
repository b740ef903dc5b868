#include "platform/wx/ToolkitChecks.h"

#include <wx/debug.h>
#include <wx/string.h>

#include <cstdio>
#include <cstdlib>

namespace platform {
namespace {

void FailedCheck(const wxString& file, int line, const wxString& func, const wxString& cond,
                 const wxString& msg)
{
    std::fprintf(stderr, "toolkit check failed: %s:%d in %s: %s%s%s\n",
                 static_cast<const char*>(file.utf8_str()), line, static_cast<const char*>(func.utf8_str()),
                 static_cast<const char*>(cond.utf8_str()), msg.empty() ? "" : ": ",
                 static_cast<const char*>(msg.utf8_str()));
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void MakeToolkitChecksFatal()
{
    // The toolkit keeps no handler while its checks are off.
    if (wxSetAssertHandler(nullptr) != nullptr) wxSetAssertHandler(FailedCheck);
}

}  // namespace platform
