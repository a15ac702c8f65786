/* Drives a headless Mutter as a remote desktop client does, for mutter_tests: one remote desktop
 * session with a screen cast of one monitor, whose frames arrive over PipeWire exactly as Mutter
 * drew them, and whose pointer goes to any fraction of a device pixel.
 *
 * Usage: mutter_remote CONNECTOR, on the session bus of that Mutter. It answers "ready W H" (the
 * frame's size in device pixels) once the first frame has come, then reads one action a line
 * from its input and answers each with "done":
 *   move X Y    the pointer to (X, Y), device pixels of the monitor, any fraction
 *   press       the left button down
 *   release     the left button up
 *   shoot FILE  the newest frame, written to FILE as a binary PPM
 * It ends at the end of its input or at the first action that fails, saying why on stderr. */

#include <gio/gio.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { leftButton = 272 }; /* BTN_LEFT */

static const char *const busName = "org.gnome.Mutter.RemoteDesktop";
static const char *const castBusName = "org.gnome.Mutter.ScreenCast";

static void fail(const char *what, GError *error)
{
    fprintf(stderr, "mutter_remote: %s%s%s\n", what, error ? ": " : "",
            error ? error->message : "");
    exit(1);
}

static GVariant *call(GDBusConnection *bus, const char *name, const char *path,
                      const char *interface, const char *method, GVariant *args,
                      const char *replyType)
{
    GError *error = NULL;
    GVariant *reply = g_dbus_connection_call_sync(
        bus, name, path, interface, method, args,
        replyType ? G_VARIANT_TYPE(replyType) : NULL, G_DBUS_CALL_FLAGS_NONE, 10000, NULL, &error);
    if (!reply)
        fail(method, error);
    return reply;
}

static char *objectPathOf(GVariant *reply)
{
    char *path = NULL;
    g_variant_get(reply, "(o)", &path);
    g_variant_unref(reply);
    return path;
}

/* The PipeWire node of a stream, which Mutter announces by a signal once the session starts. */
static guint32 node = 0;

static void streamAdded(GDBusConnection *bus, const char *sender, const char *path,
                        const char *interface, const char *signal, GVariant *args, gpointer data)
{
    (void)bus, (void)sender, (void)path, (void)interface, (void)signal, (void)data;
    g_variant_get(args, "(u)", &node);
}

struct Session
{
    GDBusConnection *bus;
    char *remote; /* the remote desktop session */
    char *stream; /* the screen cast stream of the monitor */
};

static struct Session startSession(const char *connector)
{
    GError *error = NULL;
    struct Session session = {g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error), NULL, NULL};
    if (!session.bus)
        fail("no session bus", error);
    session.remote = objectPathOf(call(session.bus, busName, "/org/gnome/Mutter/RemoteDesktop",
                                       busName, "CreateSession", NULL, "(o)"));
    GVariant *id = call(session.bus, busName, session.remote, "org.freedesktop.DBus.Properties",
                        "Get",
                        g_variant_new("(ss)", "org.gnome.Mutter.RemoteDesktop.Session",
                                      "SessionId"),
                        "(v)");
    GVariant *idValue = NULL;
    g_variant_get(id, "(v)", &idValue);
    GVariantBuilder castProperties;
    g_variant_builder_init(&castProperties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&castProperties, "{sv}", "remote-desktop-session-id", idValue);
    const char *castSession = objectPathOf(
        call(session.bus, castBusName, "/org/gnome/Mutter/ScreenCast", castBusName,
             "CreateSession", g_variant_new("(a{sv})", &castProperties), "(o)"));
    g_variant_unref(id);

    /* No cursor in the frames: what is compared is what the window drew. */
    GVariantBuilder streamProperties;
    g_variant_builder_init(&streamProperties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&streamProperties, "{sv}", "cursor-mode", g_variant_new_uint32(0));
    session.stream = objectPathOf(call(session.bus, castBusName, castSession,
                                       "org.gnome.Mutter.ScreenCast.Session", "RecordMonitor",
                                       g_variant_new("(sa{sv})", connector, &streamProperties),
                                       "(o)"));
    g_dbus_connection_signal_subscribe(session.bus, NULL, "org.gnome.Mutter.ScreenCast.Stream",
                                       "PipeWireStreamAdded", session.stream, NULL,
                                       G_DBUS_SIGNAL_FLAGS_NONE, streamAdded, NULL, NULL);
    /* Starting the remote desktop session starts the screen cast linked to it. */
    g_variant_unref(call(session.bus, busName, session.remote,
                         "org.gnome.Mutter.RemoteDesktop.Session", "Start", NULL, NULL));
    const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
    while (node == 0) {
        if (g_get_monotonic_time() > deadline)
            fail("Mutter announced no PipeWire stream within 10 s", NULL);
        g_main_context_iteration(NULL, FALSE);
        g_usleep(1000);
    }
    return session;
}

static void notify(const struct Session *session, const char *method, GVariant *args)
{
    g_variant_unref(call(session->bus, busName, session->remote,
                         "org.gnome.Mutter.RemoteDesktop.Session", method, args, NULL));
}

/* The frames: the newest is kept, the older ones dropped. */
static GstElement *startFrames(void)
{
    char *description = g_strdup_printf(
        "pipewiresrc path=%u always-copy=true ! videoconvert ! video/x-raw,format=RGB ! "
        "appsink name=frames max-buffers=1 drop=true sync=false",
        node);
    GError *error = NULL;
    GstElement *pipeline = gst_parse_launch(description, &error);
    g_free(description);
    if (!pipeline)
        fail("cannot make the GStreamer pipeline", error);
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
        fail("the GStreamer pipeline does not play", NULL);
    return pipeline;
}

static GstSample *newest = NULL;

static void takeNewestFrame(GstAppSink *frames, GstClockTime wait)
{
    GstSample *sample = gst_app_sink_try_pull_sample(frames, wait);
    while (sample) {
        if (newest)
            gst_sample_unref(newest);
        newest = sample;
        sample = gst_app_sink_try_pull_sample(frames, 0);
    }
}

static void frameSize(int *width, int *height)
{
    GstVideoInfo info;
    if (!gst_video_info_from_caps(&info, gst_sample_get_caps(newest)))
        fail("a frame of unknown format", NULL);
    *width = GST_VIDEO_INFO_WIDTH(&info);
    *height = GST_VIDEO_INFO_HEIGHT(&info);
}

static void writeFrame(const char *file)
{
    GstVideoInfo info;
    gst_video_info_from_caps(&info, gst_sample_get_caps(newest));
    GstVideoFrame frame;
    if (!gst_video_frame_map(&frame, &info, gst_sample_get_buffer(newest), GST_MAP_READ))
        fail("cannot map a frame", NULL);
    FILE *out = fopen(file, "wb");
    if (!out)
        fail("cannot write the frame", NULL);
    const int width = GST_VIDEO_INFO_WIDTH(&info), height = GST_VIDEO_INFO_HEIGHT(&info);
    fprintf(out, "P6\n%d %d\n255\n", width, height);
    const guint8 *pixels = GST_VIDEO_FRAME_PLANE_DATA(&frame, 0);
    const int stride = GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0);
    for (int y = 0; y < height; ++y)
        fwrite(pixels + (gsize)y * stride, 3, width, out);
    gst_video_frame_unmap(&frame);
    if (fclose(out) != 0)
        fail("cannot write the frame", NULL);
}

int main(int argc, char **argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mutter_remote CONNECTOR\n");
        return 2;
    }
    gst_init(NULL, NULL);
    const struct Session session = startSession(argv[1]);
    GstElement *pipeline = startFrames();
    GstAppSink *frames = GST_APP_SINK(gst_bin_get_by_name(GST_BIN(pipeline), "frames"));
    takeNewestFrame(frames, 10 * GST_SECOND);
    if (!newest)
        fail("no frame within 10 s", NULL);
    int width = 0, height = 0;
    frameSize(&width, &height);
    printf("ready %d %d\n", width, height);
    fflush(stdout);

    char line[4096];
    while (fgets(line, sizeof line, stdin)) {
        char file[4000];
        char x[64], y[64];
        if (sscanf(line, "move %63s %63s", x, y) == 2)
            notify(&session, "NotifyPointerMotionAbsolute",
                   g_variant_new("(sdd)", session.stream, g_ascii_strtod(x, NULL),
                                 g_ascii_strtod(y, NULL)));
        else if (strcmp(line, "press\n") == 0 || strcmp(line, "release\n") == 0)
            notify(&session, "NotifyPointerButton",
                   g_variant_new("(ib)", leftButton, line[0] == 'p'));
        else if (sscanf(line, "shoot %3999s", file) == 1) {
            takeNewestFrame(frames, 0);
            writeFrame(file);
        } else
            fail("an action it does not know", NULL);
        printf("done\n");
        fflush(stdout);
    }
    notify(&session, "Stop", NULL);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    return 0;
}
