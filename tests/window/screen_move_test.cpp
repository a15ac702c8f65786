// A window moved between two screens of different scale, as from a laptop to a monitor and back:
// Qt's offscreen platform with two screens side by side (two_screens.json), the second
// scaled by 2 (QT_SCREEN_SCALE_FACTORS). On each screen, after each move, the plane must be what
// the test oracle says, device pixel by device pixel, and a release must pick the pixel under it.

#include "Unit1.h"
#include "oracle.h"
#include "loaded_form.h"
#include "qt_warnings.h"
#include "test_main.h"
#include "test_seed.h"
#include "vcl/application.h"
#include "window_checks.h"

#include <QScreen>
#include <QTest>
#include <QWindow>
#include <memory>
#include <random>

class ScreenMoveTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void exactAndPickingRightOnEachScreen_data();
    void exactAndPickingRightOnEachScreen();

private:
    void moveTo(QScreen *screen);
    void checkPickAtRandomDevicePixel(std::mt19937 &random, unsigned seed);

    std::unique_ptr<TForm1> m_form;
    // The start, then the oracle's pick of each release.
    WindowState m_expected;
    int m_timestamp = 0;
};

void ScreenMoveTest::init()
{
    qtwarnings::failTestOnUnexpected();
    QCOMPARE(QGuiApplication::screens().size(), 2);
    m_form = loadedForm<TForm1>();
    m_form->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
}

void ScreenMoveTest::cleanup()
{
    m_form.reset();
}

void ScreenMoveTest::moveTo(QScreen *screen)
{
    m_form->move(screen->geometry().topLeft() + QPoint(40, 30));
    QTRY_COMPARE(m_form->screen(), screen);
    QTRY_COMPARE(m_form->devicePixelRatioF(), screen->devicePixelRatio());
    QApplication::processEvents();
}

// A release at a random device pixel of the plane, through the window as the window system
// delivers it, must pick the pixel that the oracle's mapping shows there.
void ScreenMoveTest::checkPickAtRandomDevicePixel(std::mt19937 &random, unsigned seed)
{
    const qreal ratio = m_form->devicePixelRatioF();
    const QRect plane = shownDeviceRect(*m_form->Image1, QSize(256, 256), ratio);
    const QPoint offset(std::uniform_int_distribution(0, plane.width() - 1)(random),
                        std::uniform_int_distribution(0, plane.height() - 1)(random));
    m_timestamp += 1000;
    deliverMouseAtDevicePoint(m_form->windowHandle(), plane.topLeft() + offset,
                              QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton,
                              m_timestamp);
    deliverMouseAtDevicePoint(m_form->windowHandle(), plane.topLeft() + offset,
                              QEvent::MouseButtonRelease, {}, Qt::LeftButton, m_timestamp + 1);
    const QPoint expected(oracle::shownPixel(offset.x(), 256, plane.width()),
                          oracle::shownPixel(offset.y(), 256, plane.height()));
    m_expected.x = expected.x();
    m_expected.y = expected.y();
    const QPoint picked(m_form->TrackBar1->Position(), m_form->TrackBar2->Position());
    QVERIFY2(picked == expected,
             qPrintable(QStringLiteral("at ratio %1, device offset %2, %3 picks %4, %5, not the "
                                       "pixel shown there, %6, %7 (%8)")
                            .arg(ratio)
                            .arg(offset.x())
                            .arg(offset.y())
                            .arg(picked.x())
                            .arg(picked.y())
                            .arg(expected.x())
                            .arg(expected.y())
                            .arg(QString::fromStdString(testseed::replay(seed)))));
}

void ScreenMoveTest::exactAndPickingRightOnEachScreen_data()
{
    QTest::addColumn<unsigned>("seed");
    for (const testseed::Seed &seed : testseed::seeds())
        QTest::newRow(seed.name.c_str()) << unsigned(seed.value);
}

void ScreenMoveTest::exactAndPickingRightOnEachScreen()
{
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    m_expected = {};
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (QScreen *screen : {screens[0], screens[1], screens[0], screens[1]}) {
        moveTo(screen);
        const QString before = screenDisagreement(*m_form, m_expected);
        QVERIFY2(before.isEmpty(), qPrintable(screen->name() + ": " + before));
        for (int pick = 0; pick < 5; ++pick) {
            checkPickAtRandomDevicePixel(random, seed);
            if (QTest::currentTestFailed())
                return;
            const QString after = screenDisagreement(*m_form, m_expected);
            QVERIFY2(after.isEmpty(), qPrintable(screen->name() + ", after a pick: " + after));
        }
    }
}

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUOR_TWO_SCREENS);
    qputenv("QT_SCREEN_SCALE_FACTORS", "Laptop=1;Monitor=2");
    return runWindowTests<ScreenMoveTest>(argc, argv);
}

#include "screen_move_test.moc"
