// On a display scaled by QT_SCALE_FACTOR (set by CTest, one run per factor), a release must pick
// the plane pixel that the window shows under the pointer, at every device offset.
//
// The window system delivers whole device pixels; Qt divides them by the factor in floating point.
// The releases here take that same path (qt_handleMouseEvent, as QTest uses it, with the position
// device pixel / factor), so what is tested is what a user's click produces.
//
// What the window shows is read back from its backing store, not computed: at start the plane is
// red across and green down with blue 0, so each device pixel names the plane pixel it shows
// (inverted where the start crosshair covers it, which the blue byte gives away).

#include "Unit1.h"
#include "qt_warnings.h"
#include "vcl/application.h"
#include "window_checks.h"

#include <QTest>
#include <QWindow>
#include <cmath>

namespace {

constexpr int planeLeft = 56;
constexpr int planeTop = 56;
constexpr int planeSize = 256;

// The plane pixel a start-state colour belongs to: red is the column, green the row, blue 0; the
// crosshair shows the inverse, blue 255.
QPoint planePixelOf(QRgb shown)
{
    if (qBlue(shown) == 255)
        return {255 - qRed(shown), 255 - qGreen(shown)};
    return {qRed(shown), qGreen(shown)};
}

} // namespace

class ScaleTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void paintShowsEveryPlanePixelInOrder();
    void releasePicksThePixelShownUnderThePointer_data();
    void releasePicksThePixelShownUnderThePointer();

private:
    void releaseAtDevicePixel(QPoint device, Qt::MouseButton button);

    std::unique_ptr<TForm1> m_form;
    QImage m_shown;
    qreal m_factor = 1;
    QPoint m_origin;  // the plane's top-left device pixel in the window
    int m_extent = 0; // the plane's side in device pixels
    int m_timestamp = 0;
};

void ScaleTest::init()
{
    qtwarnings::failTestOnUnexpected();
    m_form = NewForm<TForm1>();
    m_form->show();
    m_form->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
    QApplication::processEvents();
    m_factor = m_form->devicePixelRatioF();
    // The backing store itself, in device pixels; the offscreen platform's window grab gives
    // only the logical size.
    const QImage *store = backingStoreImage(*m_form);
    QVERIFY(store);
    m_shown = *store;
    m_origin = QPoint(qRound(planeLeft * m_factor), qRound(planeTop * m_factor));
    m_extent = qRound(planeSize * m_factor);
    QVERIFY2(m_shown.width() >= m_origin.x() + m_extent, "the backing store holds the plane");
}

void ScaleTest::cleanup()
{
    m_form.reset();
}

// Every plane pixel shows, in order, along both axes: none hidden, none out of place.
void ScaleTest::paintShowsEveryPlanePixelInOrder()
{
    const int across = m_origin.y() + m_extent / 2;
    const int down = m_origin.x() + m_extent / 2;
    QList<int> columns, rows;
    for (int d = 0; d < m_extent; ++d) {
        columns << planePixelOf(m_shown.pixel(m_origin.x() + d, across)).x();
        rows << planePixelOf(m_shown.pixel(down, m_origin.y() + d)).y();
    }
    for (const QList<int> &shown : {columns, rows}) {
        QCOMPARE(shown.front(), 0);
        QCOMPARE(shown.back(), 255);
        for (int d = 1; d < m_extent; ++d)
            QVERIFY2(shown[d] == shown[d - 1] || shown[d] == shown[d - 1] + 1,
                     qPrintable(QStringLiteral("device offset %1 shows %2 after %3")
                                    .arg(d)
                                    .arg(shown[d])
                                    .arg(shown[d - 1])));
    }
}

void ScaleTest::releaseAtDevicePixel(QPoint device, Qt::MouseButton button)
{
    // Far apart in time, so that two releases at one place are not a double click.
    m_timestamp += 1000;
    QWindow *window = m_form->windowHandle();
    deliverMouseAtDevicePixel(window, device, QEvent::MouseButtonPress, button, button,
                              m_timestamp);
    deliverMouseAtDevicePixel(window, device, QEvent::MouseButtonRelease, {}, button,
                              m_timestamp + 1);
}

void ScaleTest::releasePicksThePixelShownUnderThePointer_data()
{
    QTest::addColumn<Qt::Orientation>("axis");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("across, left button") << Qt::Horizontal << Qt::LeftButton;
    QTest::newRow("down, right button") << Qt::Vertical << Qt::RightButton;
}

// Every device offset along one axis of the plane, the first and the last included.
void ScaleTest::releasePicksThePixelShownUnderThePointer()
{
    QFETCH(Qt::Orientation, axis);
    QFETCH(Qt::MouseButton, button);
    // A line through the middle, away from the start crosshair's arms.
    const int middle = m_extent / 2 + 1;
    for (int d = 0; d < m_extent; ++d) {
        const QPoint offset = axis == Qt::Horizontal ? QPoint(d, middle) : QPoint(middle, d);
        const QPoint device = m_origin + offset;
        const QPoint shown = planePixelOf(m_shown.pixel(device));

        releaseAtDevicePixel(device, button);

        const QPoint picked(m_form->TrackBar1->Position(), m_form->TrackBar2->Position());
        QVERIFY2(picked == shown,
                 qPrintable(QStringLiteral("at factor %1, device offset (%2, %3) shows plane pixel "
                                           "(%4, %5) but picks (%6, %7)")
                                .arg(m_factor)
                                .arg(offset.x())
                                .arg(offset.y())
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(picked.x())
                                .arg(picked.y())));
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtwarnings::exitOnUnexpected();
    TApplication application(argc, argv);
    application.Initialize();
    ScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "scale_test.moc"
