#include "platform/wx/PlayerPresses.h"

#include <dlfcn.h>
#include <wx/window.h>

#include <type_traits>

namespace platform {

namespace {

// The toolkit's (GTK 3) watchers of a window's events, which see each key
// and pointer button on its way to whichever widget inside takes it, and
// leave it to that widget: its headers are not part of the build, so the
// calls are looked up in the running program; without them (another port)
// nothing is counted.
struct PressCalls {
    void* (*pointerWatcher)(void*) = nullptr;
    void* (*keyWatcher)(void*) = nullptr;
    void (*allButtons)(void*, unsigned) = nullptr;
    void (*phase)(void*, int) = nullptr;
    unsigned long (*connect)(void*, const char*, void (*)(), void*, void (*)(void*, void*), int) = nullptr;
    void (*keep)(void*, const char*, void*, void (*)(void*)) = nullptr;
    void (*unref)(void*) = nullptr;
    bool ok = false;
};

const PressCalls& Calls()
{
    static const PressCalls calls = [] {
        PressCalls c;
        auto find = [](auto& f, const char* name) {
            f = reinterpret_cast<std::remove_reference_t<decltype(f)>>(dlsym(RTLD_DEFAULT, name));
            return f != nullptr;
        };
        c.ok = find(c.pointerWatcher, "gtk_gesture_multi_press_new") &
               find(c.keyWatcher, "gtk_event_controller_key_new") &
               find(c.allButtons, "gtk_gesture_single_set_button") &
               find(c.phase, "gtk_event_controller_set_propagation_phase") &
               find(c.connect, "g_signal_connect_data") & find(c.keep, "g_object_set_data_full") &
               find(c.unref, "g_object_unref");
        return c;
    }();
    return calls;
}

// The phase in which a window sees an event before the widgets inside it.
constexpr int kCapturePhase = 1;

using SharedCount = std::shared_ptr<unsigned long>;

void OnButton(void*, int, double, double, void* count)
{
    ++**static_cast<SharedCount*>(count);
}

int OnKey(void*, unsigned, unsigned, unsigned, void* count)
{
    ++**static_cast<SharedCount*>(count);
    return 0;  // on to the widget with the focus
}

void Release(void* count, void*)
{
    delete static_cast<SharedCount*>(count);
}

}  // namespace

PlayerPresses::PlayerPresses() : m_count(std::make_shared<unsigned long>(0)) {}

void PlayerPresses::Watch(wxWindow& window)
{
    const PressCalls& gtk = Calls();
    void* widget = window.GetHandle();
    if (!gtk.ok || widget == nullptr) return;
    void* pointer = gtk.pointerWatcher(widget);
    gtk.allButtons(pointer, 0);
    void* keys = gtk.keyWatcher(widget);
    // The watchers live as long as the window, and each keeps its own share
    // of the count: the window may outlive this object.
    for (void* watcher : {pointer, keys}) {
        gtk.phase(watcher, kCapturePhase);
        gtk.connect(watcher, watcher == pointer ? "pressed" : "key-pressed",
                    watcher == pointer ? reinterpret_cast<void (*)()>(&OnButton) : reinterpret_cast<void (*)()>(&OnKey),
                    new SharedCount(m_count), &Release, 0);
        gtk.keep(widget, watcher == pointer ? "velmorath-pointer-presses" : "velmorath-key-presses", watcher,
                 gtk.unref);
    }
}

}  // namespace platform
