// Moves a virtual pointer of a wlroots compositor (sway) to positions between pixels and presses
// and releases its left button there, as a real pointer can and XTest cannot.
//
// Usage: virtual_pointer WIDTH HEIGHT, the size of the compositor's space in logical pixels, which
// absolute motion spans. Reads one action a line from standard input and answers each with "done"
// on standard output once the compositor has taken it:
//   space W H  the compositor's space is now W × H logical pixels (an output's scale changed)
//   move X Y   to X/256, Y/256 logical pixels from the top left of the compositor's space
//   press      the left button down
//   release    the left button up
// The pointer lives until standard input ends: the seat has a pointer only while some device
// gives it one, and a client that started while there was none receives no pointer events, so
// the pointer is made before the program under test starts and kept throughout.
// Exits 0 at the end of its input, 1 with a message on any failure.

// clock_gettime
#define _POSIX_C_SOURCE 200809L

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

// Wayland's positions are 256ths of a logical pixel; absolute motion is sent in quarters of them.
enum { subpixels = 256, quarters = 4 };

static void fail(const char *message)
{
    fprintf(stderr, "virtual_pointer: %s\n", message);
    exit(1);
}

static void roundtrip(struct wl_display *display)
{
    if (wl_display_roundtrip(display) < 0)
        fail("lost the compositor");
}

static void announced(void *data, struct wl_registry *registry, uint32_t name,
                      const char *interface, uint32_t version)
{
    (void)version;
    struct zwlr_virtual_pointer_manager_v1 **manager = data;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        *manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
}

static void removed(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registryListener = {announced, removed};

// The compositor's space in quarters of a 256th of a logical pixel.
struct Space
{
    uint32_t width, height;
};

static uint32_t extentOf(long value)
{
    if (value <= 0 || value > 65535)
        fail("a size is not a whole number of logical pixels from 1 to 65535");
    return (uint32_t)value * subpixels * quarters;
}

static uint32_t subpixelExtent(const char *text)
{
    char *end = NULL;
    const long value = strtol(text, &end, 10);
    if (*text == '\0' || *end != '\0')
        fail("a size is not a whole number of logical pixels from 1 to 65535");
    return extentOf(value);
}

static uint32_t milliseconds(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

// A position given in 256ths of a logical pixel, aimed a quarter of a 256th past it. The
// compositor maps it to its space in doubles (x / x_extent × width), which can land a hair short
// of the position (217.49999999999997 for 217.5), and libwayland turns that into 256ths for the
// client by rounding (1.21) or by truncating (1.23): from a quarter past, both give the position.
static uint32_t subpixelPosition(long value, uint32_t extent)
{
    if (value < 0 || value * quarters >= (long)extent)
        fail("a position lies outside the compositor's space");
    return (uint32_t)(value * quarters + 1);
}

static void button(struct zwlr_virtual_pointer_v1 *pointer, enum wl_pointer_button_state state)
{
    zwlr_virtual_pointer_v1_button(pointer, milliseconds(), BTN_LEFT, state);
    zwlr_virtual_pointer_v1_frame(pointer);
}

static void answerDone(void)
{
    if (puts("done") < 0 || fflush(stdout) != 0)
        fail("cannot answer on standard output");
}

// Absolute motion spans the space finer than 256ths of a logical pixel, so that every position a
// Wayland client can be told of (wl_fixed, 1/256) can be reached.
static void act(struct zwlr_virtual_pointer_v1 *pointer, struct Space *space, const char *line)
{
    long x = 0, y = 0;
    char end = 0;
    if (sscanf(line, "space %ld %ld %c", &x, &y, &end) == 2) {
        space->width = extentOf(x);
        space->height = extentOf(y);
    } else if (sscanf(line, "move %ld %ld %c", &x, &y, &end) == 2) {
        zwlr_virtual_pointer_v1_motion_absolute(
            pointer, milliseconds(), subpixelPosition(x, space->width),
            subpixelPosition(y, space->height), space->width, space->height);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else if (strcmp(line, "press\n") == 0) {
        button(pointer, WL_POINTER_BUTTON_STATE_PRESSED);
    } else if (strcmp(line, "release\n") == 0) {
        button(pointer, WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
        fail("an action is not one of: space W H, move X Y, press, release");
    }
}

int main(int argc, char **argv)
{
    if (argc != 3)
        fail("usage: virtual_pointer WIDTH HEIGHT");
    struct Space space = {subpixelExtent(argv[1]), subpixelExtent(argv[2])};
    struct wl_display *display = wl_display_connect(NULL);
    if (!display)
        fail("cannot connect to the Wayland display (WAYLAND_DISPLAY, XDG_RUNTIME_DIR)");
    struct zwlr_virtual_pointer_manager_v1 *manager = NULL;
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &manager);
    roundtrip(display);
    if (!manager)
        fail("the compositor offers no zwlr_virtual_pointer_manager_v1");

    struct zwlr_virtual_pointer_v1 *pointer =
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, NULL);
    roundtrip(display);
    answerDone();
    for (char line[128]; fgets(line, sizeof line, stdin);) {
        act(pointer, &space, line);
        roundtrip(display);
        answerDone();
    }
    zwlr_virtual_pointer_v1_destroy(pointer);
    roundtrip(display);
    // Every object goes before the connection, as the sanitizer build counts what was not freed.
    zwlr_virtual_pointer_manager_v1_destroy(manager);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
