#pragma once
// Text crossing into the toolkit. Inside the program text is CP932 bytes; a
// window, menu, tool tip or box takes it as the toolkit's string, always
// through this one conversion.

#include <string_view>

#include <wx/string.h>

namespace platform {

// CP932 text as the toolkit's string. A byte that is not CP932 shows as
// U+FFFD and the rest of the text is kept, as SjisToUtf8 does.
wxString SjisToWx(std::string_view sjis);

}  // namespace platform
