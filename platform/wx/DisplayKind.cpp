#include "platform/wx/DisplayKind.h"

#include <dlfcn.h>

namespace platform {
namespace {

// The toolkit's headers are not part of the build, so its calls are looked
// up in the running program, as the window placement looks up its own. The
// X11 backend's type is there only in a toolkit built with it; without it
// no display can be an X server's.
struct KindCalls {
    void* (*display)() = nullptr;
    unsigned long (*x11Type)() = nullptr;
    int (*isA)(void*, unsigned long) = nullptr;
    bool ok = false;
};

const KindCalls& Calls()
{
    static const KindCalls calls = [] {
        KindCalls c;
        c.display = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
        c.x11Type = reinterpret_cast<unsigned long (*)()>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_type"));
        c.isA = reinterpret_cast<int (*)(void*, unsigned long)>(
            dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
        c.ok = c.display != nullptr && c.x11Type != nullptr && c.isA != nullptr;
        return c;
    }();
    return calls;
}

}  // namespace

bool OnX11Display()
{
    const KindCalls& gdk = Calls();
    if (!gdk.ok) return false;
    void* display = gdk.display();
    return display != nullptr && gdk.isA(display, gdk.x11Type()) != 0;
}

}  // namespace platform
