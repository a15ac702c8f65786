// Writes what an output of a wlroots compositor (sway) shows as a binary PPM, one pixel for each of
// its device pixels: the pixels as composed, never rescaled, as a screenshot tool that
// works in logical pixels would rescale them at a fractional scale. The cursor is not asked for,
// but a headless output has no cursor plane, and sway draws the cursor into the picture itself.
//
// Usage: screencopy FILE [OUTPUT], OUTPUT the output's name (HEADLESS-2), by default the first
// output the compositor announces.
// Exits 0 once FILE is written, 1 with a message otherwise.

// memfd_create
#define _GNU_SOURCE

#include "wlr-screencopy-unstable-v1-client-protocol.h"

#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

// DRM fourcc codes, which wl_shm takes for every format besides its first two.
enum { xbgr8888 = 0x34324258, abgr8888 = 0x34324241 };

// The outputs the compositor announces, each with its name once the compositor has told it
// (wl_output version 4).
enum { maxOutputs = 16, maxName = 64 };

struct Output
{
    struct wl_output *output;
    char name[maxName];
};

struct Capture
{
    struct wl_registry *registry;
    struct wl_shm *shm;
    struct Output outputs[maxOutputs];
    size_t outputCount;
    struct wl_output *output;
    struct zwlr_screencopy_manager_v1 *manager;
    struct wl_buffer *buffer;
    uint8_t *pixels;
    size_t size;
    uint32_t format, width, height, stride;
    bool bottomUp, ready, failed;
};

static void fail(const char *message)
{
    fprintf(stderr, "screencopy: %s\n", message);
    exit(1);
}

static void outputGeometry(void *data, struct wl_output *output, int32_t x, int32_t y,
                           int32_t width, int32_t height, int32_t subpixel, const char *make,
                           const char *model, int32_t transform)
{
    (void)data, (void)output, (void)x, (void)y, (void)width, (void)height, (void)subpixel;
    (void)make, (void)model, (void)transform;
}

static void outputMode(void *data, struct wl_output *output, uint32_t flags, int32_t width,
                       int32_t height, int32_t refresh)
{
    (void)data, (void)output, (void)flags, (void)width, (void)height, (void)refresh;
}

static void outputDone(void *data, struct wl_output *output)
{
    (void)data, (void)output;
}

static void outputScale(void *data, struct wl_output *output, int32_t factor)
{
    (void)data, (void)output, (void)factor;
}

static void outputNamed(void *data, struct wl_output *output, const char *name)
{
    (void)output;
    struct Output *named = data;
    snprintf(named->name, sizeof named->name, "%s", name);
}

static void outputDescribed(void *data, struct wl_output *output, const char *description)
{
    (void)data, (void)output, (void)description;
}

static const struct wl_output_listener outputListener = {
    outputGeometry, outputMode, outputDone, outputScale, outputNamed, outputDescribed};

static void announced(void *data, struct wl_registry *registry, uint32_t name,
                      const char *interface, uint32_t version)
{
    struct Capture *capture = data;
    if (strcmp(interface, wl_shm_interface.name) == 0) {
        capture->shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
    } else if (strcmp(interface, wl_output_interface.name) == 0 &&
               capture->outputCount < maxOutputs) {
        struct Output *output = &capture->outputs[capture->outputCount++];
        output->output =
            wl_registry_bind(registry, name, &wl_output_interface, version < 4 ? version : 4);
        wl_output_add_listener(output->output, &outputListener, output);
    } else if (strcmp(interface, zwlr_screencopy_manager_v1_interface.name) == 0)
        capture->manager =
            wl_registry_bind(registry, name, &zwlr_screencopy_manager_v1_interface, 1);
}

static void removed(void *data, struct wl_registry *registry, uint32_t name)
{
    (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener registryListener = {announced, removed};

static bool readable(uint32_t format)
{
    return format == WL_SHM_FORMAT_ARGB8888 || format == WL_SHM_FORMAT_XRGB8888 ||
           format == xbgr8888 || format == abgr8888;
}

// The compositor says what buffer it copies into; the copy is asked for at once.
static void bufferOffered(void *data, struct zwlr_screencopy_frame_v1 *frame, uint32_t format,
                          uint32_t width, uint32_t height, uint32_t stride)
{
    struct Capture *capture = data;
    if (!readable(format)) {
        fprintf(stderr, "screencopy: the compositor offers pixel format 0x%08x\n", format);
        fail("that format is not one of ARGB8888, XRGB8888, ABGR8888, XBGR8888");
    }
    const size_t size = (size_t)stride * height;
    const int fd = memfd_create("screencopy", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, (off_t)size) != 0)
        fail("cannot make shared memory for the frame");
    capture->size = size;
    capture->pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (capture->pixels == MAP_FAILED)
        fail("cannot map shared memory for the frame");
    struct wl_shm_pool *pool = wl_shm_create_pool(capture->shm, fd, (int32_t)size);
    capture->buffer = wl_shm_pool_create_buffer(pool, 0, (int32_t)width, (int32_t)height,
                                                (int32_t)stride, format);
    wl_shm_pool_destroy(pool);
    close(fd);
    capture->format = format;
    capture->width = width;
    capture->height = height;
    capture->stride = stride;
    zwlr_screencopy_frame_v1_copy(frame, capture->buffer);
}

static void flagsGiven(void *data, struct zwlr_screencopy_frame_v1 *frame, uint32_t flags)
{
    (void)frame;
    struct Capture *capture = data;
    capture->bottomUp = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}

static void copied(void *data, struct zwlr_screencopy_frame_v1 *frame, uint32_t secondsHigh,
                   uint32_t secondsLow, uint32_t nanoseconds)
{
    (void)frame, (void)secondsHigh, (void)secondsLow, (void)nanoseconds;
    struct Capture *capture = data;
    capture->ready = true;
}

static void copyFailed(void *data, struct zwlr_screencopy_frame_v1 *frame)
{
    (void)frame;
    struct Capture *capture = data;
    capture->failed = true;
}

static const struct zwlr_screencopy_frame_v1_listener frameListener = {bufferOffered, flagsGiven,
                                                                       copied, copyFailed};

// One row of the frame as red, green, blue bytes. The formats name the bits of a little-endian
// 32-bit word from the highest down, so ARGB8888 stores blue first in memory.
static void rowToRgb(const struct Capture *capture, const uint8_t *from, uint8_t *to)
{
    const bool blueFirst =
        capture->format == WL_SHM_FORMAT_ARGB8888 || capture->format == WL_SHM_FORMAT_XRGB8888;
    for (uint32_t x = 0; x < capture->width; ++x, from += 4, to += 3) {
        to[0] = blueFirst ? from[2] : from[0];
        to[1] = from[1];
        to[2] = blueFirst ? from[0] : from[2];
    }
}

static void writePpm(const struct Capture *capture, const char *path)
{
    FILE *file = fopen(path, "wb");
    if (!file)
        fail("cannot open the file to write");
    uint8_t *row = malloc((size_t)capture->width * 3);
    if (!row)
        fail("out of memory");
    fprintf(file, "P6\n%u %u\n255\n", capture->width, capture->height);
    for (uint32_t y = 0; y < capture->height; ++y) {
        const uint32_t stored = capture->bottomUp ? capture->height - 1 - y : y;
        rowToRgb(capture, capture->pixels + (size_t)stored * capture->stride, row);
        if (fwrite(row, 3, capture->width, file) != capture->width)
            fail("cannot write the file");
    }
    free(row);
    if (fclose(file) != 0)
        fail("cannot write the file");
}

// Every object goes before the connection, as the sanitizer build counts what was not freed.
static void release(struct Capture *capture, struct zwlr_screencopy_frame_v1 *frame)
{
    zwlr_screencopy_frame_v1_destroy(frame);
    wl_buffer_destroy(capture->buffer);
    munmap(capture->pixels, capture->size);
    zwlr_screencopy_manager_v1_destroy(capture->manager);
    for (size_t i = 0; i < capture->outputCount; ++i)
        wl_output_destroy(capture->outputs[i].output);
    wl_shm_destroy(capture->shm);
    wl_registry_destroy(capture->registry);
}

// The output named `name`, or the first one announced when no name is given.
static struct wl_output *chosenOutput(const struct Capture *capture, const char *name)
{
    if (capture->outputCount == 0)
        return NULL;
    if (!name)
        return capture->outputs[0].output;
    for (size_t i = 0; i < capture->outputCount; ++i)
        if (strcmp(capture->outputs[i].name, name) == 0)
            return capture->outputs[i].output;
    fprintf(stderr, "screencopy: the compositor has no output named %s\n", name);
    exit(1);
}

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
        fail("usage: screencopy FILE [OUTPUT]");
    struct wl_display *display = wl_display_connect(NULL);
    if (!display)
        fail("cannot connect to the Wayland display (WAYLAND_DISPLAY, XDG_RUNTIME_DIR)");
    struct Capture capture = {0};
    capture.registry = wl_display_get_registry(display);
    wl_registry_add_listener(capture.registry, &registryListener, &capture);
    // The second round trip brings the outputs' names.
    if (wl_display_roundtrip(display) < 0 || wl_display_roundtrip(display) < 0)
        fail("lost the compositor while listing its globals");
    if (!capture.manager)
        fail("the compositor offers no zwlr_screencopy_manager_v1");
    capture.output = chosenOutput(&capture, argc == 3 ? argv[2] : NULL);
    if (!capture.shm || !capture.output)
        fail("the compositor offers no wl_shm or no output");
    struct zwlr_screencopy_frame_v1 *frame =
        zwlr_screencopy_manager_v1_capture_output(capture.manager, 0, capture.output);
    zwlr_screencopy_frame_v1_add_listener(frame, &frameListener, &capture);
    while (!capture.ready && !capture.failed)
        if (wl_display_dispatch(display) < 0)
            fail("lost the compositor during the copy");
    if (capture.failed)
        fail("the compositor could not copy the output");
    writePpm(&capture, argv[1]);
    release(&capture, frame);
    wl_display_disconnect(display);
    return 0;
}
