/* A seat for the compositor the Wayland display tests run under (weston
 * with its headless backend, which has no input devices of its own). Without
 * a seat the toolkit has no keyboard to take its key map from and complains
 * at every start; with this one it has a keyboard and a pointer, as on any
 * desktop.
 *
 * The keyboard takes keys from the test player through a socket, the path
 * in VELMORATH_WAYLAND_INPUT: one command a line,
 *   key CODE 1|0     a key (a Linux input code) pressed or released
 *   sync             answered "ok", once every command before it is done
 * The keys go, as a person's do, to the surface the shell gave the keyboard
 * (the newest window). The events of the commands before "sync" are queued
 * to the program before its answer is written, and sent before any request
 * the program makes after the answer is handled: a round trip of its own
 * then brings them all in. One connection at a time; a line it cannot read
 * ends the connection.
 *
 * Loaded by weston with --modules=PATH. */

#define _GNU_SOURCE
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <libweston/libweston.h>
#include <wayland-server-core.h>

/* What the backends call to make a seat and feed it; not in the installed
 * headers. */
void weston_seat_init(struct weston_seat *seat, struct weston_compositor *ec, const char *seat_name);
int weston_seat_init_pointer(struct weston_seat *seat);
int weston_seat_init_keyboard(struct weston_seat *seat, struct xkb_keymap *keymap);
void notify_key(struct weston_seat *seat, const struct timespec *time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update_state);

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[]);

struct input {
    struct weston_seat seat;
    struct wl_event_loop *loop;
    int listener;
    struct wl_event_source *accepting;
    int peer;
    struct wl_event_source *reading;
    char line[128];
    size_t length;
};

static void close_peer(struct input *in)
{
    if (in->reading != NULL) wl_event_source_remove(in->reading);
    in->reading = NULL;
    if (in->peer >= 0) close(in->peer);
    in->peer = -1;
    in->length = 0;
}

/* One command; false when the line is not one. */
static int run_command(struct input *in, const char *line)
{
    unsigned code = 0, pressed = 0;
    char end = 0;
    if (strcmp(line, "sync") == 0) return write(in->peer, "ok\n", 3) == 3;
    if (sscanf(line, "key %u %u%c", &code, &pressed, &end) == 2 && pressed <= 1 && code < 0x300) {
        struct timespec now;
        weston_compositor_get_time(&now);
        notify_key(&in->seat, &now, code, pressed ? WL_KEYBOARD_KEY_STATE_PRESSED : WL_KEYBOARD_KEY_STATE_RELEASED,
                   STATE_UPDATE_AUTOMATIC);
        return 1;
    }
    return 0;
}

static int on_readable(int fd, uint32_t mask, void *data)
{
    struct input *in = data;
    char got[256];
    const ssize_t n = (mask & WL_EVENT_READABLE) != 0 ? read(fd, got, sizeof got) : 0;
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return 0;
    if (n <= 0) {
        close_peer(in);
        return 0;
    }
    for (ssize_t i = 0; i < n; ++i) {
        if (got[i] != '\n') {
            if (in->length + 1 >= sizeof in->line) {
                weston_log("test seat: a line too long, connection ended\n");
                close_peer(in);
                return 0;
            }
            in->line[in->length++] = got[i];
            continue;
        }
        in->line[in->length] = '\0';
        in->length = 0;
        if (!run_command(in, in->line)) {
            weston_log("test seat: cannot do \"%s\", connection ended\n", in->line);
            close_peer(in);
            return 0;
        }
    }
    return 0;
}

static int on_connection(int fd, uint32_t mask, void *data)
{
    struct input *in = data;
    (void)mask;
    const int peer = accept4(fd, NULL, NULL, SOCK_CLOEXEC);
    if (peer < 0) return 0;
    /* The newest connection is the one a program that just started makes. */
    close_peer(in);
    in->peer = peer;
    in->reading = wl_event_loop_add_fd(in->loop, peer, WL_EVENT_READABLE, on_readable, in);
    if (in->reading == NULL) close_peer(in);
    return 0;
}

WL_EXPORT int wet_module_init(struct weston_compositor *compositor, int *argc, char *argv[])
{
    (void)argc;
    (void)argv;
    struct input *in = calloc(1, sizeof *in);
    if (in == NULL) return -1;
    in->peer = -1;
    in->listener = -1;
    in->loop = wl_display_get_event_loop(compositor->wl_display);
    weston_seat_init(&in->seat, compositor, "default");
    if (weston_seat_init_pointer(&in->seat) < 0 || weston_seat_init_keyboard(&in->seat, NULL) < 0) {
        weston_log("test seat: no keyboard or pointer\n");
        return -1;
    }
    /* Nobody moves the pointer: it rests in the screen's bottom-right
     * corner, where no window shows a button. Where the compositor puts it
     * first, near the top-left corner, it comes to rest on a button of a
     * window that opens there, whose tooltip then stands over the window
     * the test is about to close. */
    struct weston_pointer *pointer = weston_seat_get_pointer(&in->seat);
    if (pointer != NULL && !wl_list_empty(&compositor->output_list)) {
        struct weston_output *output = wl_container_of(compositor->output_list.next, output, link);
        pointer->x = wl_fixed_from_int(output->x + output->width - 1);
        pointer->y = wl_fixed_from_int(output->y + output->height - 1);
    }
    const char *path = getenv("VELMORATH_WAYLAND_INPUT");
    if (path == NULL || path[0] == '\0') return 0;
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (strlen(path) >= sizeof address.sun_path) {
        weston_log("test seat: the input socket's path is too long: %s\n", path);
        return -1;
    }
    strcpy(address.sun_path, path);
    in->listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (in->listener < 0 || bind(in->listener, (struct sockaddr *)&address, sizeof address) != 0 ||
        listen(in->listener, 4) != 0) {
        weston_log("test seat: cannot take input at %s: %s\n", path, strerror(errno));
        return -1;
    }
    in->accepting = wl_event_loop_add_fd(in->loop, in->listener, WL_EVENT_READABLE, on_connection, in);
    return in->accepting != NULL ? 0 : -1;
}
