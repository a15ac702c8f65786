// What a user may set at start: every form of QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS that a
// desktop writes starts the program and shows its window at the scale it names; only a scale Qt
// cannot use is refused, in one line and with status 1. Each row starts this program again, with
// the row's setting alone, as the program starts: the application object, the form, the loop.

#include "Unit1.h"
#include "vcl/application.h"

#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char *asTheProgram = "--start-as-the-program";

// The program's main, less its icon, and a look at the window once the loop runs: the device
// pixel ratio it is shown at goes to standard output.
int startAsTheProgram(int argc, char **argv)
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->CreateForm(Form1);
    QTimer::singleShot(0, [] {
        if (!QTest::qWaitForWindowExposed(Form1)) {
            std::fputs("the window was not shown\n", stderr);
            QApplication::exit(3);
            return;
        }
        std::printf("%.17g\n", Form1->windowHandle()->devicePixelRatio());
        QApplication::exit(0);
    });
    return Application->Run();
}

struct Started
{
    int status = -1;
    QString out;
    QString errors;
};

// This program, started as the program starts, on Qt's offscreen platform with two screens named
// Laptop (the first, where the window opens) and Monitor, with the settings given, each
// "NAME=VALUE", and no other Qt setting.
Started startWith(const QStringList &settings)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &key : environment.keys())
        if (key.startsWith("QT_"))
            environment.remove(key);
    environment.insert("QT_QPA_PLATFORM", "offscreen:configfile=" QUOR_TWO_SCREENS);
    for (const QString &setting : settings)
        environment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {asTheProgram});
    Started started;
    if (!program.waitForFinished(60000)) {
        program.kill();
        program.waitForFinished();
        started.errors = "still running after a minute";
        return started;
    }
    started.status = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
    started.out = QString::fromLocal8Bit(program.readAllStandardOutput()).trimmed();
    started.errors = QString::fromLocal8Bit(program.readAllStandardError());
    return started;
}

} // namespace

class ScaleSettingsTest : public QObject
{
    Q_OBJECT

private slots:
    void usableSettingStartsAtItsScale_data();
    void usableSettingStartsAtItsScale();
    void unusableSettingIsRefusedInOneLine_data();
    void unusableSettingIsRefusedInOneLine();
    void scaleFarAboveAnyScreenIsRefusedInOneLine_data();
    void scaleFarAboveAnyScreenIsRefusedInOneLine();
};

void ScaleSettingsTest::usableSettingStartsAtItsScale_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<double>("ratio");
    // Qt reads QT_SCALE_FACTOR as one number for every window.
    for (const auto &[value, ratio] : {std::pair{"1", 1.0},
                                       {"1.0", 1.0},
                                       {"1.25", 1.25},
                                       {"1.5", 1.5},
                                       {"1.75", 1.75},
                                       {"2", 2.0},
                                       {"2.0", 2.0},
                                       {"3", 3.0},
                                       {"8", 8.0},
                                       {"", 1.0}})
        QTest::addRow("QT_SCALE_FACTOR=%s", value) << "QT_SCALE_FACTOR" << value << ratio;
    // QT_SCREEN_SCALE_FACTORS is a list separated by ';' (a desktop ends it with one too): each
    // entry a number, for the screens in their order, or a screen's name, '=' and a number. A
    // name no screen has scales nothing.
    for (const auto &[value, ratio] : {std::pair{"2", 2.0},
                                       {"1.5;2", 1.5},
                                       {"1;2", 1.0},
                                       {"1.25;", 1.25},
                                       {"Laptop=1.25", 1.25},
                                       {"Laptop=1.75;Monitor=2", 1.75},
                                       {"Laptop=1.5;Monitor=2;", 1.5},
                                       {"Monitor=2;Laptop=1.25", 1.25},
                                       {"Monitor=2", 1.0},
                                       {"eDP-1=2;HDMI-A-1=1.5;", 1.0},
                                       {"", 1.0}})
        QTest::addRow("QT_SCREEN_SCALE_FACTORS=%s", value)
            << "QT_SCREEN_SCALE_FACTORS" << value << ratio;
    // The font resolution scales the window from 96 dots per inch up, on X11 the desktop's
    // Xft.dpi as QT_FONT_DPI here; below, the fonts are smaller at a scale of 1.
    for (const auto &[value, ratio] :
         {std::pair{"72", 1.0}, {"96", 1.0}, {"144", 1.5}, {"384", 4.0}, {"768", 8.0}})
        QTest::addRow("QT_FONT_DPI=%s", value) << "QT_FONT_DPI" << value << ratio;
}

void ScaleSettingsTest::usableSettingStartsAtItsScale()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(double, ratio);
    const Started started = startWith({name + "=" + value});
    QVERIFY2(started.status == 0, qPrintable(QStringLiteral("%1=%2 did not start (status %3): %4")
                                                 .arg(name, value)
                                                 .arg(started.status)
                                                 .arg(started.errors)));
    bool isNumber = false;
    const double shown = started.out.toDouble(&isNumber);
    QVERIFY2(isNumber && qFuzzyCompare(shown, ratio),
             qPrintable(QStringLiteral("%1=%2 shows the window at a ratio of %3, not %4")
                            .arg(name, value, started.out)
                            .arg(ratio)));
}

void ScaleSettingsTest::unusableSettingIsRefusedInOneLine_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // At 0 Qt waits for ever without a window, below 0 it crashes, below 1 the plane has fewer
    // device pixels than colours; what is no number at all is a mistyped setting.
    // Far above any screen, Qt shows no window and never ends (10^9), or no painter begins
    // (10^4), or the backing store takes a gigabyte (40).
    for (const char *value :
         {"0", "-1", "0.5", "0.99", "abc", "1.5x", "nan", "inf", "8.01", "40", "1e4", "1e9"})
        QTest::addRow("QT_SCALE_FACTOR=%s", value) << "QT_SCALE_FACTOR" << QString(value);
    for (const char *value : {"0", "0.5;2", "2;0.5", "Laptop=0.5", "Laptop=1.5;Monitor=x",
                              "Monitor=-2;", "1;abc", "1;9", "Monitor=1e9"})
        QTest::addRow("QT_SCREEN_SCALE_FACTORS=%s", value)
            << "QT_SCREEN_SCALE_FACTORS" << QString(value);
}

void ScaleSettingsTest::unusableSettingIsRefusedInOneLine()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    const QString setting = name + "=" + value;
    const Started started = startWith({setting});
    QVERIFY2(
        started.status == 1 && started.errors.count(u'\n') == 1 && started.errors.endsWith(u'\n') &&
            started.errors.startsWith("cannot open a window: ") && started.errors.contains(setting),
        qPrintable(QStringLiteral("%1=%2 ended with status %3 and said: %4")
                       .arg(name, value)
                       .arg(started.status)
                       .arg(started.errors)));
}

// A scale that no setting names alone: the font resolution's, and the product of two settings
// that each stay within the bounds (a screen's factor in QT_SCREEN_SCALE_FACTORS stands in for
// the font resolution's, QT_SCALE_FACTOR multiplies either). The line names the screen and the
// scale Qt made of them.
void ScaleSettingsTest::scaleFarAboveAnyScreenIsRefusedInOneLine_data()
{
    QTest::addColumn<QStringList>("settings");
    QTest::addColumn<QString>("said");
    const QString laptop = QStringLiteral("the screen Laptop has a display scale of %1");
    QTest::newRow("QT_FONT_DPI=769") << QStringList{"QT_FONT_DPI=769"} << laptop.arg(769 / 96.0);
    QTest::newRow("QT_FONT_DPI=9600") << QStringList{"QT_FONT_DPI=9600"} << laptop.arg(100);
    QTest::newRow("QT_FONT_DPI=2147483647")
        << QStringList{"QT_FONT_DPI=2147483647"} << laptop.arg(2147483647 / 96.0);
    QTest::newRow("QT_SCALE_FACTOR=3, QT_SCREEN_SCALE_FACTORS=3")
        << QStringList{"QT_SCALE_FACTOR=3", "QT_SCREEN_SCALE_FACTORS=3"} << laptop.arg(9);
    QTest::newRow("QT_SCALE_FACTOR=2, QT_FONT_DPI=480")
        << QStringList{"QT_SCALE_FACTOR=2", "QT_FONT_DPI=480"} << laptop.arg(10);
}

void ScaleSettingsTest::scaleFarAboveAnyScreenIsRefusedInOneLine()
{
    QFETCH(QStringList, settings);
    QFETCH(QString, said);
    const Started started = startWith(settings);
    QVERIFY2(started.status == 1 && started.errors.count(u'\n') == 1 &&
                 started.errors.endsWith(u'\n') &&
                 started.errors.startsWith("cannot open a window: " + said),
             qPrintable(QStringLiteral("%1 ended with status %2 and said: %3")
                            .arg(settings.join(", "))
                            .arg(started.status)
                            .arg(started.errors)));
}

int main(int argc, char **argv)
{
    if (argc == 2 && std::strcmp(argv[1], asTheProgram) == 0)
        return startAsTheProgram(argc, argv);
    QCoreApplication application(argc, argv);
    ScaleSettingsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scale_settings_test.moc"
