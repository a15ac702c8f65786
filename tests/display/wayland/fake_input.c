// Moves KWin's fake input pointer (org_kde_kwin_fake_input, KWin's own protocol for tests and
// remote input) to positions between pixels and presses and releases its left button there.
//
// Usage: fake_input. Reads one action a line from standard input and answers each with "done" on
// standard output once the compositor has taken it:
//   move X Y   to X/256, Y/256 logical pixels from the top left of the compositor's space
//   press      the left button down
//   release    the left button up
// KWin asks no permission for it when KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 is in its environment.
// Exits 0 at the end of its input, 1 with a message on any failure.

#include "fake-input-client-protocol.h"

#include <linux/input-event-codes.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

static void fail(const char *message)
{
    fprintf(stderr, "fake_input: %s\n", message);
    exit(1);
}

static void roundtrip(struct wl_display *display)
{
    if (wl_display_roundtrip(display) < 0)
        fail("lost the compositor");
}

// Absolute motion came with version 3, the destructor with 5.
enum { wantedVersion = 5 };

static void announced(void *data, struct wl_registry *registry, uint32_t name,
                      const char *interface, uint32_t version)
{
    struct org_kde_kwin_fake_input **input = data;
    if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= wantedVersion)
        *input =
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, wantedVersion);
}

static void removed(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registryListener = {announced, removed};

static void answerDone(void)
{
    if (puts("done") < 0 || fflush(stdout) != 0)
        fail("cannot answer on standard output");
}

// wl_fixed_t is a 24.8 fixed-point number: its raw value is the position in 256ths.
static void act(struct org_kde_kwin_fake_input *input, const char *line)
{
    long x = 0, y = 0;
    char end = 0;
    if (sscanf(line, "move %ld %ld %c", &x, &y, &end) == 2) {
        if (x < 0 || y < 0 || x > INT32_MAX || y > INT32_MAX)
            fail("a position lies outside the compositor's space");
        org_kde_kwin_fake_input_pointer_motion_absolute(input, (wl_fixed_t)x, (wl_fixed_t)y);
    } else if (strcmp(line, "press\n") == 0) {
        org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_PRESSED);
    } else if (strcmp(line, "release\n") == 0) {
        org_kde_kwin_fake_input_button(input, BTN_LEFT, WL_POINTER_BUTTON_STATE_RELEASED);
    } else {
        fail("an action is not one of: move X Y, press, release");
    }
}

int main(int argc, char **argv)
{
    (void)argv;
    if (argc != 1)
        fail("usage: fake_input");
    struct wl_display *display = wl_display_connect(NULL);
    if (!display)
        fail("cannot connect to the Wayland display (WAYLAND_DISPLAY, XDG_RUNTIME_DIR)");
    struct org_kde_kwin_fake_input *input = NULL;
    struct wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &input);
    roundtrip(display);
    if (!input)
        fail("the compositor offers no org_kde_kwin_fake_input of version 5");
    org_kde_kwin_fake_input_authenticate(input, "Quor's tests", "moves the pointer to test Quor");
    roundtrip(display);
    answerDone();
    for (char line[128]; fgets(line, sizeof line, stdin);) {
        act(input, line);
        roundtrip(display);
        answerDone();
    }
    org_kde_kwin_fake_input_destroy(input);
    roundtrip(display);
    // Every object goes before the connection, as the sanitizer build counts what was not freed.
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return 0;
}
