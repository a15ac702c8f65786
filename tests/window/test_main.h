#pragma once

// The one main of the window's QtTest programs: the application made as the program's own main
// makes it, Qt's warnings failing the run, then the test object's functions. A test class with a
// static beforeTheApplication() sets there what Qt and its libraries read once, as they start.

#include "qt_warnings.h"
#include "vcl/application.h"

#include <QTest>

template <class Test> int runWindowTests(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if constexpr (requires { Test::beforeTheApplication(); })
        Test::beforeTheApplication();
    qtwarnings::exitOnUnexpected();
    // The program takes no command line; what Qt would make of one must not reach the window.
    char reverse[] = "-reverse";
    int applicationArgc = 2;
    char *applicationArgv[] = {argv[0], reverse, nullptr};
    TApplication application(applicationArgc, applicationArgv);
    application.Initialize();
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// As QTEST_MAIN, for a window test class.
#define QUOR_WINDOW_TEST_MAIN(Test)                                                                \
    int main(int argc, char **argv)                                                                \
    {                                                                                              \
        return runWindowTests<Test>(argc, argv);                                                   \
    }
