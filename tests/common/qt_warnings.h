#pragma once

// Every test program fails on a Qt warning: a warning is how Qt reports a mistake it let pass (a
// connection to a slot that does not exist, a painter on an unpaintable device), so one in a test
// run is a fault. The two that the test set-up itself causes are allowed, each for its reason:
// - "This plugin does not support …": the offscreen platform, which the in-process tests run on,
//   has no window manager to pass the window's minimum size to, to raise a popup or to grab the
//   keyboard for it;
// - "QStandardPaths: XDG_RUNTIME_DIR not set, …": a test run outside a login session (CI, a
//   build machine) has no runtime directory; the program runs without one.

#include <QRegularExpression>
#include <QTest>
#include <cstdio>
#include <cstdlib>

namespace qtwarnings {

// Matches every message but the allowed ones.
inline QRegularExpression unexpected()
{
    return QRegularExpression(QStringLiteral(
        R"(^(?!(This plugin does not support [a-zA-Z ]+(\(\))?|QStandardPaths: XDG_RUNTIME_DIR not set, .*)$))"));
}

// For QtTest programs: call in init(), as QtTest takes over Qt's messages while a test runs.
inline void failTestOnUnexpected()
{
    QTest::failOnWarning(unexpected());
}

// For other programs, and for a QtTest program before QTest::qExec: an unexpected warning ends
// the program at once with status 1, after Qt has printed it.
inline void exitOnUnexpected()
{
    static const QtMessageHandler printing = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext &context, const QString &message) {
            printing(type, context, message);
            if (type != QtDebugMsg && type != QtInfoMsg && unexpected().match(message).hasMatch()) {
                std::fputs("failing on the Qt warning above\n", stderr);
                std::_Exit(1);
            }
        });
}

} // namespace qtwarnings
