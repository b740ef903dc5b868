#include "platform/wx/ToolkitText.h"

#include "platform/core/Text.h"

namespace platform {

wxString SjisToWx(std::string_view sjis)
{
    // The converter always yields valid UTF-8, so the toolkit never drops the
    // text as malformed.
    return wxString::FromUTF8(SjisToUtf8(sjis));
}

}  // namespace platform
