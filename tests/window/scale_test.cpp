// On a display scaled by QT_SCALE_FACTOR (set by CTest, one run per factor, or drawn at random
// from a seed with --random-factor), a release must pick the plane pixel that the window shows
// under the pointer, at every device offset, and the screen must never keep a stale pixel.
//
// The window system delivers whole device pixels; Qt divides them by the factor in floating point.
// The releases here take that same path (qt_handleMouseEvent, as QTest uses it, with the position
// device pixel / factor), so what is tested is what a user's click produces.
//
// What the window shows is read back from its backing store, not computed: at start the plane is
// red across and green down with blue 0, so each device pixel names the plane pixel it shows
// (inverted where the start crosshair covers it, which the blue byte gives away). Where the plane
// lies is the test oracle's device span, which also holds where 56 times the factor falls between
// two device pixels (1.1, 1.2, a desktop's Xft.dpi of 100 or 110).

#include "Unit1.h"
#include "oracle.h"
#include "qt_warnings.h"
#include "test_main.h"
#include "test_seed.h"
#include "vcl/application.h"
#include "window_checks.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr int planeSize = 256;

// The plane pixel a start-state colour belongs to: red is the column, green the row, blue 0; the
// crosshair shows the inverse, blue 255.
QPoint planePixelOf(QRgb shown)
{
    if (qBlue(shown) == 255)
        return {255 - qRed(shown), 255 - qGreen(shown)};
    return {qRed(shown), qGreen(shown)};
}

// The device pixels at which two pictures of the window differ, with the first of them.
QString differences(const QImage &shown, const QImage &repainted)
{
    if (shown.size() != repainted.size())
        return QStringLiteral("the window changed size on a repaint");
    int count = 0;
    QPoint first;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (shown.pixel(x, y) != repainted.pixel(x, y) && count++ == 0)
                first = {x, y};
    if (count == 0)
        return {};
    return QStringLiteral("%1 device pixels differ from a full repaint, the first at %2, %3: "
                          "shown %4, repainted %5")
        .arg(count)
        .arg(first.x())
        .arg(first.y())
        .arg(shown.pixel(first), 8, 16, QLatin1Char('0'))
        .arg(repainted.pixel(first), 8, 16, QLatin1Char('0'));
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
    void releaseBetweenDevicePixelsPicksThePixelThatContainsIt();
    void screenEqualsAFullRepaintAfterRandomMoves();
    void repaintPaintsEveryDevicePixel();
    void painterPathShowsEveryPictureExactly();

private:
    void releaseAtDevicePoint(QPointF device, Qt::MouseButton button);
    QString playRandomMove(std::mt19937 &random);
    QImage backingStore() const;
    QString unpaintedDevicePixels();
    void repaintEveryControl();

    std::unique_ptr<TForm1> m_form;
    QImage m_shown;
    qreal m_factor = 1;
    QRect m_plane; // the device pixels that show the plane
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
    m_shown = backingStore();
    QVERIFY2(!m_shown.isNull(), "the window has a backing store image");
    m_plane = shownDeviceRect(*m_form->Image1, QSize(planeSize, planeSize), m_factor);
    QVERIFY2(m_shown.rect().contains(m_plane), "the backing store holds the plane");
}

void ScaleTest::cleanup()
{
    m_form.reset();
}

// The backing store itself, in device pixels; the offscreen platform's window grab gives only the
// logical size.
QImage ScaleTest::backingStore() const
{
    const QImage *store = backingStoreImage(*m_form);
    return store ? store->copy() : QImage();
}

// Repaints the whole window, every control itself: a repaint of the window alone leaves out the
// controls that paint every pixel of their own (Qt's opaque widgets).
void ScaleTest::repaintEveryControl()
{
    m_form->repaint();
    for (QWidget *control : m_form->findChildren<QWidget *>())
        control->repaint();
}

// Every plane pixel shows, in order, along both axes: none hidden, none out of place; and the
// device pixels just before and after the plane show the form, not a plane pixel.
void ScaleTest::paintShowsEveryPlanePixelInOrder()
{
    const int across = m_plane.center().y();
    const int down = m_plane.center().x();
    QList<int> columns, rows;
    for (int d = 0; d < m_plane.width(); ++d) {
        columns << planePixelOf(m_shown.pixel(m_plane.left() + d, across)).x();
        rows << planePixelOf(m_shown.pixel(down, m_plane.top() + d)).y();
    }
    for (const QList<int> &shown : {columns, rows}) {
        QCOMPARE(shown.front(), 0);
        QCOMPARE(shown.back(), 255);
        for (int d = 1; d < shown.size(); ++d)
            QVERIFY2(shown[d] == shown[d - 1] || shown[d] == shown[d - 1] + 1,
                     qPrintable(QStringLiteral("device offset %1 shows %2 after %3")
                                    .arg(d)
                                    .arg(shown[d])
                                    .arg(shown[d - 1])));
    }
    const QRgb form = m_form->palette().color(QPalette::Button).rgb();
    for (const QPoint outside :
         {QPoint(m_plane.left() - 1, across), QPoint(down, m_plane.top() - 1),
          QPoint(m_plane.right() + 1, across), QPoint(down, m_plane.bottom() + 1)})
        QVERIFY2(m_shown.pixel(outside) == form,
                 qPrintable(QStringLiteral("device pixel %1, %2 beside the plane shows %3, not "
                                           "the form's %4")
                                .arg(outside.x())
                                .arg(outside.y())
                                .arg(m_shown.pixel(outside), 8, 16)
                                .arg(form, 8, 16)));
}

void ScaleTest::releaseAtDevicePoint(QPointF device, Qt::MouseButton button)
{
    // Far apart in time, so that two releases at one place are not a double click.
    m_timestamp += 1000;
    QWindow *window = m_form->windowHandle();
    deliverMouseAtDevicePoint(window, device, QEvent::MouseButtonPress, button, button,
                              m_timestamp);
    deliverMouseAtDevicePoint(window, device, QEvent::MouseButtonRelease, {}, button,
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
    const int middle = m_plane.width() / 2 + 1;
    for (int d = 0; d < m_plane.width(); ++d) {
        const QPoint offset = axis == Qt::Horizontal ? QPoint(d, middle) : QPoint(middle, d);
        const QPoint device = m_plane.topLeft() + offset;
        const QPoint shown = planePixelOf(m_shown.pixel(device));

        releaseAtDevicePoint(device, button);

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

// A real pointer lands between device pixels: Wayland reports positions in 1/256 of a logical
// pixel and XInput 2 in 1/65536 of a device pixel. A release anywhere inside a device pixel must
// pick the plane pixel that device pixel shows, by the oracle's enlargement: every device offset
// along both axes, each at a seeded random fraction past its corner, and every eighth at a
// fraction that rounding the position would take to the next pixel.
void ScaleTest::releaseBetweenDevicePixelsPicksThePixelThatContainsIt()
{
    std::mt19937 random(testseed::seed());
    std::uniform_real_distribution<double> anyFraction(0, 1);
    const double roundedUp[] = {0.5, 0.75, 255.0 / 256, 65535.0 / 65536};
    const int middle = m_plane.width() / 2 + 1;
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        const int extent = axis == Qt::Horizontal ? m_plane.width() : m_plane.height();
        for (int d = 0; d < extent; ++d) {
            const double fraction = d % 8 == 0 ? roundedUp[d / 8 % 4] : anyFraction(random);
            const double across = middle + anyFraction(random);
            const QPointF offset = axis == Qt::Horizontal ? QPointF(d + fraction, across)
                                                          : QPointF(across, d + fraction);
            const QPoint expected(oracle::shownPixel(int(offset.x()), planeSize, m_plane.width()),
                                  oracle::shownPixel(int(offset.y()), planeSize, m_plane.height()));

            releaseAtDevicePoint(m_plane.topLeft() + offset,
                                 d % 2 ? Qt::RightButton : Qt::LeftButton);

            const QPoint picked(m_form->TrackBar1->Position(), m_form->TrackBar2->Position());
            QVERIFY2(picked == expected,
                     qPrintable(QStringLiteral("at factor %1, %2: a release at device offset "
                                               "(%3, %4) of the plane lies in the device pixel "
                                               "that shows (%5, %6) but picks (%7, %8)")
                                    .arg(m_factor)
                                    .arg(QString::fromStdString(testseed::replay()))
                                    .arg(offset.x(), 0, 'f', 6)
                                    .arg(offset.y(), 0, 'f', 6)
                                    .arg(expected.x())
                                    .arg(expected.y())
                                    .arg(picked.x())
                                    .arg(picked.y())));
        }
    }
}

// One move of the crosshair or change of the plane, as a user makes it.
QString ScaleTest::playRandomMove(std::mt19937 &random)
{
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution(low, high)(random);
    };
    switch (pick(0, 3)) {
    case 0: {
        const QPoint device =
            m_plane.topLeft() + QPoint(pick(0, m_plane.width() - 1), pick(0, m_plane.height() - 1));
        releaseAtDevicePoint(device, pick(0, 1) ? Qt::LeftButton : Qt::RightButton);
        return QStringLiteral("a click at device pixel %1, %2").arg(device.x()).arg(device.y());
    }
    case 1: {
        TTrackBar *slider = pick(0, 1) ? m_form->TrackBar1 : m_form->TrackBar2;
        const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown};
        const Qt::Key key = keys[pick(0, 3)];
        slider->setFocus();
        QTest::keyClick(slider, key);
        return QStringLiteral("key %1 on %2").arg(key).arg(slider->objectName());
    }
    case 2: {
        const int value = pick(0, 255);
        m_form->TrackBar3->setPosition(value);
        return QStringLiteral("the third slider to %1").arg(value);
    }
    default: {
        TRadioButton *buttons[] = {m_form->RadioButton1, m_form->RadioButton2,
                                   m_form->RadioButton3};
        TRadioButton *button = buttons[pick(0, 2)];
        QTest::mouseClick(button, Qt::LeftButton);
        return QStringLiteral("a click on %1").arg(button->objectName());
    }
    }
}

// After every move the backing store, what the user sees, must equal what a full repaint of the
// window draws, and the pictures must be the oracle's: a repaint that misses a device pixel of the
// crosshair's old column leaves it inverted on the screen.
void ScaleTest::screenEqualsAFullRepaintAfterRandomMoves()
{
    const unsigned seed = testseed::seed();
    std::mt19937 random(seed);
    QString last;

    for (int move = 1; move <= 120; ++move) {
        last = playRandomMove(random);
        QApplication::processEvents();
        const QImage shown = backingStore();
        repaintEveryControl();
        const QString fault = differences(shown, backingStore());
        const QString context = QStringLiteral("at factor %1, %2, move %3 (%4): ")
                                    .arg(m_factor)
                                    .arg(QString::fromStdString(testseed::replay()))
                                    .arg(move)
                                    .arg(last);
        QVERIFY2(fault.isEmpty(), qPrintable(context + fault));
        const QString state = disagreement(*m_form);
        QVERIFY2(state.isEmpty(), qPrintable(context + state));
        const QString wrong = screenDisagreement(*m_form);
        QVERIFY2(wrong.isEmpty(), qPrintable(context + wrong));
    }
}

// Every device pixel of the window is some control's or the form's, and a repaint of everything
// paints it, the window's own last device row and column included where its edge falls between
// two device pixels: at the designed size, and shrunk to seeded random sizes with the client area
// scrolled to a random place, where the controls' edges fall anywhere.
void ScaleTest::repaintPaintsEveryDevicePixel()
{
    std::mt19937 random(testseed::seed());
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution(low, high)(random);
    };
    const QSize designed = m_form->size();
    QString place = QStringLiteral("at the designed size");
    for (int round = 0; round <= 6; ++round) {
        const QString fault = unpaintedDevicePixels();
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("at factor %1, %2, %3: %4")
                                                 .arg(m_factor)
                                                 .arg(QString::fromStdString(testseed::replay()))
                                                 .arg(place, fault)));
        m_form->resize(pick(120, designed.width()), pick(120, designed.height()));
        QApplication::processEvents();
        auto *scroll = m_form->findChild<QScrollArea *>();
        QVERIFY(scroll);
        for (QScrollBar *bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
            bar->setValue(pick(bar->minimum(), bar->maximum()));
        QApplication::processEvents();
        place = QStringLiteral("shrunk to %1 x %2 and scrolled to %3, %4")
                    .arg(m_form->width())
                    .arg(m_form->height())
                    .arg(scroll->horizontalScrollBar()->value())
                    .arg(scroll->verticalScrollBar()->value());
    }
}

// The device pixels of the backing store that a repaint of everything leaves as they were: it is
// filled with a colour before each of two repaints, and a pixel that keeps both colours was
// painted by no one, and would show whatever the memory held.
QString ScaleTest::unpaintedDevicePixels()
{
    QImage keptFill;
    for (const QRgb fill : {qRgb(1, 2, 3), qRgb(254, 253, 252)}) {
        // Qt wraps the store's memory in a new image at each paint: this one writes into it.
        auto *store = const_cast<QImage *>(backingStoreImage(*m_form));
        if (!store)
            return QStringLiteral("the window has no backing store image");
        if (keptFill.isNull()) {
            keptFill = QImage(store->size(), QImage::Format_Mono);
            keptFill.fill(1);
        }
        store->fill(fill);
        repaintEveryControl();
        const QImage repainted = backingStore();
        if (repainted.size() != keptFill.size())
            return QStringLiteral("the window changed size on a repaint");
        for (int y = 0; y < repainted.height(); ++y)
            for (int x = 0; x < repainted.width(); ++x)
                if (repainted.pixel(x, y) != fill)
                    keptFill.setPixel(x, y, 0);
    }
    int count = 0;
    QPoint first, last;
    for (int y = 0; y < keptFill.height(); ++y)
        for (int x = 0; x < keptFill.width(); ++x)
            if (keptFill.pixelIndex(x, y) == 1) {
                if (count++ == 0)
                    first = {x, y};
                last = {x, y};
            }
    if (count == 0)
        return {};
    return QStringLiteral("%1 of the window's %2 x %3 device pixels are painted by no one, from "
                          "%4, %5 to %6, %7")
        .arg(count)
        .arg(keptFill.width())
        .arg(keptFill.height())
        .arg(first.x())
        .arg(first.y())
        .arg(last.x())
        .arg(last.y());
}

// Where the paint device is no 32-bit image (a 16-bit display, a pixmap of another format) the
// controls draw through QPainter instead of writing the pixels themselves; rendered into a 24-bit
// image at the display's factor, after a pick, every picture must still be the oracle's.
void ScaleTest::painterPathShowsEveryPictureExactly()
{
    releaseAtDevicePoint(m_plane.topLeft() + QPoint(m_plane.width() / 3, m_plane.height() / 5),
                         Qt::LeftButton);
    QImage picture(m_shown.size(), QImage::Format_RGB888);
    picture.setDevicePixelRatio(m_factor);
    picture.fill(Qt::black);

    m_form->render(&picture);

    const QString fault = pictureDisagreement(picture, *m_form, m_factor, stateOfControls(*m_form));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // A factor drawn from the seed, anywhere in [1, 3], for the factors no table names.
    if (argc > 1 && std::strcmp(argv[1], "--random-factor") == 0) {
        const unsigned seed = testseed::seed();
        std::mt19937 random(seed);
        const double factor = std::uniform_real_distribution(1.0, 3.0)(random);
        qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'g', 17));
        std::printf("scale factor %.17g from %s\n", factor, testseed::replay().c_str());
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    return runWindowTests<ScaleTest>(argc, argv);
}

#include "scale_test.moc"
