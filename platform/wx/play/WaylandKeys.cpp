#include "platform/wx/play/WaylandKeys.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <wx/defs.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace platform {
namespace {

// How long the compositor may take to answer (ms): it answers at once
// unless the machine holds it up.
constexpr int kAnswerMs = 30000;

// The compositor's input code of a key and whether it needs Shift, on the
// keyboard the compositor gives the program (a US layout). Code 0: none.
struct Place {
    unsigned code;
    bool shift;
};

// A letter's key code names the key (either case: no Shift); a character
// typed names what it writes (a capital: Shift).
Place PlaceOf(int key, bool typed)
{
    static const struct {
        int key;
        unsigned code;
    } kNamed[] = {
        {WXK_ESCAPE, KEY_ESC},        {WXK_RETURN, KEY_ENTER},   {WXK_TAB, KEY_TAB},
        {WXK_SPACE, KEY_SPACE},       {WXK_BACK, KEY_BACKSPACE}, {WXK_LEFT, KEY_LEFT},
        {WXK_RIGHT, KEY_RIGHT},       {WXK_UP, KEY_UP},          {WXK_DOWN, KEY_DOWN},
        {WXK_HOME, KEY_HOME},         {WXK_END, KEY_END},        {WXK_PAGEUP, KEY_PAGEUP},
        {WXK_PAGEDOWN, KEY_PAGEDOWN},
    };
    for (const auto& n : kNamed)
        if (n.key == key) return {n.code, false};
    if (key >= WXK_F1 && key <= WXK_F10) return {KEY_F1 + static_cast<unsigned>(key - WXK_F1), false};
    // The letters by rows of the keyboard, as its codes run.
    static constexpr char kLetters[] = "qwertyuiop\0\0\0\0asdfghjkl\0\0\0\0\0zxcvbnm";
    if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z')) {
        const char lower = static_cast<char>(key >= 'a' ? key : key - 'A' + 'a');
        for (unsigned i = 0; i < sizeof kLetters - 1; ++i)
            if (kLetters[i] == lower) return {KEY_Q + i, typed && key < 'a'};
    }
    if (key >= '1' && key <= '9') return {KEY_1 + static_cast<unsigned>(key - '1'), false};
    static const struct {
        char c;
        Place place;
    } kSigns[] = {
        {'0', {KEY_0, false}},          {'-', {KEY_MINUS, false}},     {'_', {KEY_MINUS, true}},
        {'=', {KEY_EQUAL, false}},      {'+', {KEY_EQUAL, true}},      {'.', {KEY_DOT, false}},
        {',', {KEY_COMMA, false}},      {'/', {KEY_SLASH, false}},     {'?', {KEY_SLASH, true}},
        {';', {KEY_SEMICOLON, false}},  {':', {KEY_SEMICOLON, true}},  {'\'', {KEY_APOSTROPHE, false}},
        {'"', {KEY_APOSTROPHE, true}},  {'[', {KEY_LEFTBRACE, false}}, {']', {KEY_RIGHTBRACE, false}},
        {'\\', {KEY_BACKSLASH, false}}, {'!', {KEY_1, true}},          {'@', {KEY_2, true}},
        {'#', {KEY_3, true}},           {'$', {KEY_4, true}},          {'%', {KEY_5, true}},
        {'&', {KEY_7, true}},           {'*', {KEY_8, true}},          {'(', {KEY_9, true}},
        {')', {KEY_0, true}},           {'~', {KEY_GRAVE, true}},      {'`', {KEY_GRAVE, false}},
    };
    for (const auto& s : kSigns)
        if (s.c == key) return s.place;
    return {0, false};
}

// The connection to the compositor's input socket, made at the first key;
// -1 without one.
int Connection()
{
    static int fd = -2;
    if (fd != -2) return fd;
    fd = -1;
    const char* path = std::getenv("VELMORATH_WAYLAND_INPUT");
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path == nullptr || *path == '\0' || std::strlen(path) >= sizeof address.sun_path) {
        std::fprintf(stderr,
                     "the test player presses no keys: no input socket of the compositor "
                     "(VELMORATH_WAYLAND_INPUT)\n");
        return fd;
    }
    std::strcpy(address.sun_path, path);
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0 || connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "the test player presses no keys: cannot reach the compositor at %s: %s\n", path,
                     std::strerror(errno));
        if (s >= 0) close(s);
        return fd;
    }
    fd = s;
    return fd;
}

// Sends the commands, then waits for the compositor's answer to a sync
// behind them; then makes the round trip that brings their events in.
bool Send(const std::string& commands)
{
    const int fd = Connection();
    if (fd < 0) return false;
    const std::string all = commands + "sync\n";
    for (size_t sent = 0; sent < all.size();) {
        const ssize_t n = write(fd, all.data() + sent, all.size() - sent);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        sent += static_cast<size_t>(n);
    }
    std::string answer;
    while (answer.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        const int ready = poll(&p, 1, kAnswerMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char got[16];
        const ssize_t n = read(fd, got, sizeof got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        answer.append(got, static_cast<size_t>(n));
    }
    if (answer != "ok\n") return false;
    SyncWithCompositor();
    return true;
}

std::string Stroke(Place place, int modifiers)
{
    std::vector<unsigned> held;
    if (modifiers & wxMOD_CONTROL) held.push_back(KEY_LEFTCTRL);
    if (modifiers & wxMOD_ALT) held.push_back(KEY_LEFTALT);
    if ((modifiers & wxMOD_SHIFT) || place.shift) held.push_back(KEY_LEFTSHIFT);
    std::string lines;
    const auto line = [&lines](unsigned code, int pressed) {
        lines += "key " + std::to_string(code) + " " + std::to_string(pressed) + "\n";
    };
    for (unsigned m : held) line(m, 1);
    line(place.code, 1);
    line(place.code, 0);
    for (auto it = held.rbegin(); it != held.rend(); ++it) line(*it, 0);
    return lines;
}

}  // namespace

bool StrikeWaylandKey(int key, int modifiers)
{
    const Place place = PlaceOf(key, false);
    return place.code != 0 && Send(Stroke(place, modifiers));
}

bool TypeWaylandText(const std::string& text)
{
    std::string lines;
    for (const char c : text) {
        const Place place = PlaceOf(static_cast<unsigned char>(c), true);
        if (place.code == 0) return false;
        lines += Stroke(place, 0);
    }
    return Send(lines);
}

void SyncWithCompositor()
{
    // The toolkit's headers are not part of the build: its calls are
    // looked up in the running program.
    static const auto display = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    static const auto sync = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    void* d = display != nullptr ? display() : nullptr;
    if (d != nullptr && sync != nullptr) sync(d);
}

}  // namespace platform
