#include "vcl/startup.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <utility>

namespace {

void cannotOpenAWindow(const QString &reason)
{
    std::fprintf(stderr, "cannot open a window: %s\n", qPrintable(reason));
}

// Without a display Qt gives up with several lines, advice to reinstall and SIGABRT. Where that
// is known before starting Qt, the program says so and ends at once.
void requireDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        cannotOpenAWindow(QStringLiteral("neither DISPLAY nor WAYLAND_DISPLAY is set"));
        std::exit(EXIT_FAILURE);
    }
}

// Below 1 the plane has fewer device pixels than colours. No desktop offers more than 5 (Windows'
// 500 %; GNOME's largest is 4); past 8 the window at its designed size is taller than an 8K
// screen, and far past it Qt fails: at 40 a window at its designed size takes a gigabyte, at
// 10,000 no painter can begin, at 10^9 there is no window and no end.
constexpr double smallestScale = 1;
constexpr double largestScale = 8;

bool isUsableScale(double factor)
{
    return factor >= smallestScale && factor <= largestScale;
}

bool isUsableScale(const QByteArray &text)
{
    bool isNumber = false;
    const double factor = text.toDouble(&isNumber);
    return isNumber && isUsableScale(factor);
}

QString usableScales()
{
    return QStringLiteral("a display scale from %1 to %2").arg(smallestScale).arg(largestScale);
}

// Qt takes any number for a display scale and fails without a word where it cannot use it: at 0
// it waits for ever without a window, below 0 it crashes, below 1 the window is garbled, and far
// above any screen it waits for ever too. QT_SCREEN_SCALE_FACTORS lists factors separated by
// ';', each alone or after a screen's name and '='.
void requireUsableScale()
{
    const auto refuse = [](const char *name, const QByteArray &value) {
        cannotOpenAWindow(
            QStringLiteral("%1=%2 is not %3")
                .arg(QLatin1String(name), QString::fromLocal8Bit(value), usableScales()));
        std::exit(EXIT_FAILURE);
    };
    const QByteArray whole = qgetenv("QT_SCALE_FACTOR");
    if (!whole.isEmpty() && !isUsableScale(whole))
        refuse("QT_SCALE_FACTOR", whole);
    const QByteArray perScreen = qgetenv("QT_SCREEN_SCALE_FACTORS");
    for (const QByteArray &entry : perScreen.split(';'))
        if (!entry.isEmpty() && !isUsableScale(entry.mid(entry.lastIndexOf('=') + 1)))
            refuse("QT_SCREEN_SCALE_FACTORS", perScreen);
}

// A platform that found no screen (linuxfb without a framebuffer) aborts at the first window.
void requireScreen()
{
    if (QGuiApplication::screens().isEmpty()) {
        cannotOpenAWindow(
            QStringLiteral("the platform %1 has no screen").arg(QGuiApplication::platformName()));
        std::_Exit(EXIT_FAILURE);
    }
}

// The scale Qt gives each screen, which the font resolution sets as well as the scale settings
// do (QT_FONT_DPI, and on X11 the desktop's Xft.dpi, divided by 96), and which multiply.
void requireUsableScreenScales()
{
    for (const QScreen *screen : QGuiApplication::screens())
        if (!isUsableScale(screen->devicePixelRatio())) {
            cannotOpenAWindow(QStringLiteral("the screen %1 has a display scale of %2 (from the "
                                             "font resolution or the scale settings), not %3")
                                  .arg(screen->name())
                                  .arg(screen->devicePixelRatio())
                                  .arg(usableScales()));
            std::_Exit(EXIT_FAILURE);
        }
}

// Qt has no engine to paint with on a display of 8 bits per pixel: every control would stay
// black. Such a display cannot show the plane's colours anyway.
void requireTrueColour()
{
    constexpr int fewestBits = 16;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen->depth() < fewestBits) {
        cannotOpenAWindow(QStringLiteral("the display shows %1 bits per pixel, and Quor needs %2")
                              .arg(screen->depth())
                              .arg(fewestBits));
        std::_Exit(EXIT_FAILURE);
    }
}

// While Qt connects to the display, its messages are held back: if the connection fails, the
// first of its platform's messages says why, in one line, and the program ends with status 1
// instead of Qt's abort; if what it connected to cannot show the window, the refusal is the one
// line; otherwise they go on to the handler that was in place.
struct StartupMessages
{
    struct Message
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static inline QtMessageHandler previous = nullptr;
    static inline QList<Message> held;

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        const QByteArray category(context.category ? context.category : "");
        if (type == QtFatalMsg) {
            cannotOpenAWindow(platformReason().value_or(text.section(u'\n', 0, 0)));
            std::_Exit(EXIT_FAILURE);
        }
        held.append({type, category, text});
    }

    static std::optional<QString> platformReason()
    {
        for (const Message &message : held)
            if (message.category.startsWith("qt.qpa"))
                return message.text;
        return std::nullopt;
    }

    static void passOn()
    {
        for (const Message &message : std::exchange(held, {}))
            previous(message.type,
                     QMessageLogContext(nullptr, 0, nullptr, message.category.constData()),
                     message.text);
    }
};

} // namespace

std::unique_ptr<QApplication> startApplication(int argc, char **argv)
{
    requireDisplay();
    requireUsableScale();
    // Qt keeps a reference to the count for the application's life.
    static int programNameOnly = 0;
    programNameOnly = std::min(argc, 1);
    StartupMessages::previous = qInstallMessageHandler(StartupMessages::handle);
    auto application = std::make_unique<QApplication>(programNameOnly, argv);
    qInstallMessageHandler(StartupMessages::previous);
    requireScreen();
    requireUsableScreenScales();
    requireTrueColour();
    StartupMessages::passOn();
    return application;
}
