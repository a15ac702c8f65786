// What the desktop reads off the program's X window to tell whose window it is: WM_CLASS, which a
// desktop matches with the desktop file's StartupWMClass; _NET_WM_ICON, the icon of the title bar
// and the task switcher, in the sizes those ask for and no larger; and the message that ends the
// launcher's startup notification.

#include <QImage>
#include <QString>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <vector>

// Brings in Xlib, whose macros must come after every other header.
#include "x11_session.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace {

using namespace x11session;

// The value of `key` in the desktop file's [Desktop Entry] group.
std::string desktopEntry(const fs::path &file, const std::string &key)
{
    std::ifstream in(file);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    for (std::string line; std::getline(in, line);)
        if (line.starts_with(key + "="))
            return line.substr(key.size() + 1);
    return {};
}

using DisplayPtr = std::unique_ptr<Display, int (*)(Display *)>;

DisplayPtr openDisplay(const std::string &name)
{
    DisplayPtr x(XOpenDisplay(name.c_str()), XCloseDisplay);
    if (!x)
        throw std::runtime_error("cannot open X display " + name);
    return x;
}

// The instance and class names of WM_CLASS.
std::pair<std::string, std::string> wmClass(Display *x, Window window)
{
    XClassHint hint{};
    if (XGetClassHint(x, window, &hint) == 0)
        return {};
    std::pair<std::string, std::string> names{hint.res_name ? hint.res_name : "",
                                              hint.res_class ? hint.res_class : ""};
    XFree(hint.res_name);
    XFree(hint.res_class);
    return names;
}

// A window property of CARDINALs; Xlib gives 32-bit items as longs.
std::vector<unsigned long> cardinals(Display *x, Window window, const char *name)
{
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char *data = nullptr;
    if (XGetWindowProperty(x, window, XInternAtom(x, name, False), 0, LONG_MAX / 4, False,
                           XA_CARDINAL, &actualType, &format, &count, &remaining, &data) != Success)
        return {};
    std::vector<unsigned long> items;
    if (data && format == 32) {
        const auto *longs = reinterpret_cast<const unsigned long *>(data);
        items.assign(longs, longs + count);
    }
    XFree(data);
    return items;
}

// Collects the startup-notification messages sent to the root window: each arrives in pieces of
// 20 bytes, the first as _NET_STARTUP_INFO_BEGIN and the rest as _NET_STARTUP_INFO, and ends at a
// zero byte.
class StartupMessages
{
public:
    explicit StartupMessages(const std::string &display) : m_x(openDisplay(display))
    {
        XSelectInput(m_x.get(), DefaultRootWindow(m_x.get()), PropertyChangeMask);
        XSync(m_x.get(), False);
        m_begin = XInternAtom(m_x.get(), "_NET_STARTUP_INFO_BEGIN", False);
        m_more = XInternAtom(m_x.get(), "_NET_STARTUP_INFO", False);
    }

    // Every complete message received until `timeout` has passed or one holds `wanted`.
    std::vector<std::string> waitFor(const std::string &wanted, Clock::duration timeout)
    {
        const Clock::time_point deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            if (std::ranges::any_of(m_messages, [&](const std::string &m) {
                    return m.find(wanted) != std::string::npos;
                }))
                break;
            if (XPending(m_x.get()) == 0) {
                std::this_thread::sleep_for(10ms);
                continue;
            }
            XEvent event;
            XNextEvent(m_x.get(), &event);
            if (event.type == ClientMessage && event.xclient.format == 8)
                take(event.xclient);
        }
        return m_messages;
    }

private:
    void take(const XClientMessageEvent &piece)
    {
        if (piece.message_type == m_begin)
            m_partial.clear();
        else if (piece.message_type != m_more)
            return;
        for (const char byte : piece.data.b) {
            if (byte == 0) {
                m_messages.push_back(m_partial);
                m_partial.clear();
                return;
            }
            m_partial += byte;
        }
    }

    DisplayPtr m_x;
    Atom m_begin = 0;
    Atom m_more = 0;
    std::string m_partial;
    std::vector<std::string> m_messages;
};

// _NET_WM_ICON: one or more images, each its width, its height and its pixels as ARGB, row by row.
std::map<int, QImage> windowIcons(Display *x, Window window)
{
    const std::vector<unsigned long> items = cardinals(x, window, "_NET_WM_ICON");
    std::map<int, QImage> icons;
    for (std::size_t at = 0; at + 2 <= items.size();) {
        const int width = int(items[at]), height = int(items[at + 1]);
        at += 2;
        if (width <= 0 || height <= 0 || items.size() - at < std::size_t(width) * height)
            throw std::runtime_error("_NET_WM_ICON is malformed");
        QImage image(width, height, QImage::Format_ARGB32);
        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                image.setPixel(column, row, QRgb(items[at++]));
        icons[width] = image;
    }
    return icons;
}

// Pixels the same once each is premultiplied by its alpha, which is how Qt holds an icon: colour
// under full transparency is not kept.
testing::AssertionResult sameIcon(const QImage &shown, const QImage &drawn)
{
    const QImage a = shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage b = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (a.size() != b.size())
        return testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return testing::AssertionFailure()
                       << "pixel (" << x << ", " << y << ") is " << std::hex << a.pixel(x, y)
                       << " in the window's icon, " << b.pixel(x, y) << " in the drawn PNG";
    return testing::AssertionSuccess();
}

TEST(QuorWindowIdentity, CarriesTheDesktopFilesClassTheIconAndEndsItsStartupNotification)
{
    ASSERT_EQ(missingTool({"Xvfb", "xdotool"}), "");

    const VirtualScreen screen;
    const PrivateHome home;
    Environment env = programEnvironment(screen, home);
    const std::string startupId = "quor-identity-test_TIME0";
    env.set("DESKTOP_STARTUP_ID", startupId);
    StartupMessages startupMessages(screen.name());
    ChildProcess quor({environmentValue("QUOR_EXECUTABLE")}, env);
    const Window window = findWindow(screen.clientEnvironment());
    const DisplayPtr x = openDisplay(screen.name());

    const fs::path desktopFile = environmentValue("QUOR_DESKTOP_FILE");
    const std::string startupClass = desktopEntry(desktopFile, "StartupWMClass");
    ASSERT_FALSE(startupClass.empty()) << desktopFile << " has no StartupWMClass";
    EXPECT_EQ(wmClass(x.get(), window).second, startupClass)
        << "WM_CLASS's class name is what the desktop matches with StartupWMClass";

    // The window carries the sizes that window lists, task switchers and title bars read off it,
    // each as the build drew it, and nothing larger: the 256-pixel image (256 KiB of pixels sent
    // at every start) stays in the icon theme, where launchers take it.
    const std::map<int, QImage> icons = windowIcons(x.get(), window);
    const std::vector<int> carried{16, 24, 32, 48, 64};
    std::vector<int> sent;
    for (const auto &[size, image] : icons)
        sent.push_back(size);
    EXPECT_EQ(sent, carried) << "the sizes of the images in _NET_WM_ICON";
    EXPECT_FALSE(icons.contains(256)) << "_NET_WM_ICON carries the 256-pixel image";
    const fs::path drawn = environmentValue("QUOR_ICON_DIR");
    for (const int size : carried) {
        const std::string png =
            (drawn / (std::to_string(size) + "x" + std::to_string(size)) / "org.quor.Quor.png")
                .string();
        const QImage expected(QString::fromStdString(png));
        ASSERT_FALSE(expected.isNull()) << "cannot read " << png;
        ASSERT_TRUE(icons.contains(size)) << "_NET_WM_ICON has no " << size << " px image";
        EXPECT_EQ(icons.at(size).height(), size) << size << " px wide";
        EXPECT_TRUE(sameIcon(icons.at(size), expected)) << size << " px, against " << png;
    }

    // The launcher's busy cursor and its entry in the task list end with this message.
    const std::string removal = "remove: ID=" + startupId;
    const std::vector<std::string> messages = startupMessages.waitFor(removal, 5s);
    EXPECT_TRUE(std::ranges::any_of(
        messages, [&](const std::string &m) { return m.find(removal) != std::string::npos; }))
        << "no startup-notification message '" << removal << "' within 5 s; " << messages.size()
        << " other messages";
}

} // namespace
