/*
 * Reports startup messages given in Shift JIS. In an unattended run they go to standard error as
 * UTF-8 lines marked with the program's name. Otherwise they are shown in a message box with no
 * parent window.
 */
#include "platform/wx/StartupFailure.h"


#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/Text.h"
#include "platform/wx/App.h"
#include "platform/wx/MessageBoxes.h"
#include "platform/wx/ToolkitText.h"

namespace platform {

void ReportStartupFailure(std::string_view textSjis, std::string_view detail)
{
    // The detail always goes to standard error, even when a message box follows.
    if (!detail.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(detail.size()), detail.data());
    if (App::Unattended()) {
        std::fprintf(stderr, "[Velmorath] %s\n", SjisToUtf8(textSjis).c_str());
        return;
    }
    ShowMessageBox(nullptr, SjisToWx(textSjis), "Velmorath", 0x10);
}

void ReportStartupNotice(std::string_view textSjis)
{
    if (App::Unattended()) {
        std::fprintf(stderr, "[Velmorath] %s\n", SjisToUtf8(textSjis).c_str());
        return;
    }
    ShowMessageBox(nullptr, SjisToWx(textSjis), "Velmorath", 0x40);
}

}  // namespace platform
