#pragma once
// Which kind of display the program's windows go to. The toolkit talks to
// an X server or to a Wayland compositor (a desktop may offer both, and the
// toolkit then takes the compositor). A compositor places windows itself,
// tells no program where its windows stand, and knows nothing of X atoms:
// every call into the toolkit's X11 backend, or into Xlib, is made only when
// OnX11Display() is true, and has another way otherwise.

namespace platform {

// True when the toolkit's display is an X server's. False on any other
// kind, and before the toolkit has opened its display.
bool OnX11Display();

}  // namespace platform
