#pragma once
// The toolkit's connection to the X server, for the test player's steps that
// only an X server can do (the pointer, clicks, key presses of the X test
// extension, the window manager's stacking, the marks put on the
// connection). Null on any other kind of display (a Wayland compositor),
// where the toolkit's own idea of "its display" is no X server's connection
// and must never be taken for one.

#include <wx/utils.h>

#include "platform/wx/DisplayKind.h"

namespace platform {

inline struct _XDisplay* ToolkitX11Connection()
{
    return OnX11Display() ? wxGetX11Display() : nullptr;
}

}  // namespace platform
