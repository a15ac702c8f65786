#include "qt/startup.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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

bool isUsableScale(const QByteArray &text)
{
    bool isNumber = false;
    const double factor = text.toDouble(&isNumber);
    return isNumber && std::isfinite(factor) && factor >= 1;
}

// Qt takes any number for a display scale and fails without a word where it cannot use it: at 0
// it waits for ever without a window, below 0 it crashes, and below 1 the plane has fewer device
// pixels than colours and the window is garbled. QT_SCREEN_SCALE_FACTORS lists factors separated
// by ';', each alone or after a screen's name and '='.
void requireUsableScale()
{
    const auto refuse = [](const char *name, const QByteArray &value) {
        cannotOpenAWindow(QStringLiteral("%1=%2 is not a display scale of 1 or more")
                              .arg(QLatin1String(name), QString::fromLocal8Bit(value)));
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

// Qt has no engine to paint with on a display of 8 bits per pixel: every control would stay
// black. Such a display cannot show the plane's colours anyway.
void requireTrueColour()
{
    constexpr int fewestBits = 16;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (screen && screen->depth() < fewestBits) {
        cannotOpenAWindow(QStringLiteral("the display shows %1 bits per pixel, and Quor needs %2")
                              .arg(screen->depth())
                              .arg(fewestBits));
        std::_Exit(EXIT_FAILURE);
    }
}

// While Qt connects to the display, its platform's messages are held back: if the connection
// fails, the first of them says why, in one line, and the program ends with status 1 instead of
// Qt's abort; if it succeeds, they go on to the handler that was in place.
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
            cannotOpenAWindow(held.isEmpty() ? text.section(u'\n', 0, 0) : held.front().text);
            std::_Exit(EXIT_FAILURE);
        }
        if (!category.startsWith("qt.qpa")) {
            previous(type, context, text);
            return;
        }
        held.append({type, category, text});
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
    StartupMessages::passOn();
    requireTrueColour();
    return application;
}
