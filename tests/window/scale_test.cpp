// On a display scaled by QT_SCALE_FACTOR (set by CTest, one run per factor, or drawn at random
// from a seed with --random-factor), a release must pick the plane pixel that the window shows
// under the pointer, at every device offset, and the screen must never keep a stale pixel.
//
// The window system delivers whole device pixels; Qt divides them by the factor in floating point.
// The releases here take that same path (qt_handleMouseEvent, as QTest uses it, with the position
// device pixel / factor), so what is tested is what a user's click produces.
//
// What a release must pick and what each device pixel must show come from the test oracle alone:
// its device span, which also holds where 56 times the factor falls between two device pixels
// (1.1, 1.2, a desktop's Xft.dpi of 100 or 110), and its enlargement of a picture over that span.
// The randomised checks run the suite's named seeds and one fresh seed, each a row of its own.

#include "Unit1.h"
#include "oracle.h"
#include "loaded_form.h"
#include "qt_warnings.h"
#include "test_main.h"
#include "test_seed.h"
#include "vcl/application.h"
#include "window_checks.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <random>

namespace {

constexpr int planeSize = 256;

oracle::Colour colourOf(QRgb pixel)
{
    return {qRed(pixel), qGreen(pixel), qBlue(pixel)};
}

// One row of a randomised test per seed the suite runs.
void addSeedRows()
{
    QTest::addColumn<unsigned>("seed");
    for (const testseed::Seed &seed : testseed::seeds())
        QTest::newRow(seed.name.c_str()) << unsigned(seed.value);
}

// What a key on a position slider makes of its position: Right one more, Left one less, PageDown
// ten more, PageUp ten less, kept within 0 to 255.
int positionAfterKey(int position, Qt::Key key)
{
    const int step = key == Qt::Key_Right      ? 1
                     : key == Qt::Key_Left     ? -1
                     : key == Qt::Key_PageDown ? 10
                                               : -10;
    return std::clamp(position + step, 0, 255);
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
    void releaseBetweenDevicePixelsPicksThePixelThatContainsIt_data();
    void releaseBetweenDevicePixelsPicksThePixelThatContainsIt();
    void screenEqualsAFullRepaintAfterRandomMoves_data();
    void screenEqualsAFullRepaintAfterRandomMoves();
    void repaintPaintsEveryDevicePixel_data();
    void repaintPaintsEveryDevicePixel();
    void shrunkAndScrolledWindowShowsNoStalePixel_data();
    void shrunkAndScrolledWindowShowsNoStalePixel();
    void painterPathShowsEveryPictureExactly();

private:
    void releaseAtDevicePoint(QPointF device, Qt::MouseButton button);
    QString playRandomMove(std::mt19937 &random, WindowState &expected);
    QString shrinkAndScroll(std::mt19937 &random, QSize designed);
    QImage backingStore() const;
    QString unpaintedDevicePixels();

    std::unique_ptr<TForm1> m_form;
    QImage m_shown;
    qreal m_factor = 1;
    QRect m_plane; // the device pixels that show the plane
    int m_timestamp = 0;
};

void ScaleTest::init()
{
    qtwarnings::failTestOnUnexpected();
    m_form = loadedForm<TForm1>();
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

// Every plane pixel shows, in order, along both axes, as the oracle enlarges the plane: none
// hidden, none out of place; and the device pixels just before and after the plane show the form,
// not a plane pixel.
void ScaleTest::paintShowsEveryPlanePixelInOrder()
{
    const int across = m_plane.center().y() - m_plane.top();
    const int down = m_plane.center().x() - m_plane.left();
    const int row = oracle::shownPixel(across, planeSize, m_plane.height());
    const int column = oracle::shownPixel(down, planeSize, m_plane.width());
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        const int extent = axis == Qt::Horizontal ? m_plane.width() : m_plane.height();
        for (int d = 0; d < extent; ++d) {
            const QPoint offset = axis == Qt::Horizontal ? QPoint(d, across) : QPoint(down, d);
            const int along = oracle::shownPixel(d, planeSize, extent);
            const QPoint pixel =
                axis == Qt::Horizontal ? QPoint(along, row) : QPoint(column, along);
            const oracle::Colour want = oracle::shownPlaneColour(1, 0, 0, 0, pixel.x(), pixel.y());
            const oracle::Colour got = colourOf(m_shown.pixel(m_plane.topLeft() + offset));
            QVERIFY2(got == want,
                     qPrintable(QStringLiteral("device offset %1, %2 of the plane shows %3, "
                                               "expected plane pixel %4, %5: %6")
                                    .arg(offset.x())
                                    .arg(offset.y())
                                    .arg(oracle::describe(got))
                                    .arg(pixel.x())
                                    .arg(pixel.y())
                                    .arg(oracle::describe(want))));
        }
    }
    const QRgb form = m_form->palette().color(QPalette::Button).rgb();
    const QPoint middle = m_plane.center();
    for (const QPoint outside :
         {QPoint(m_plane.left() - 1, middle.y()), QPoint(middle.x(), m_plane.top() - 1),
          QPoint(m_plane.right() + 1, middle.y()), QPoint(middle.x(), m_plane.bottom() + 1)})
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

// Every device offset along one axis of the plane, the first and the last included, picks the
// plane pixel that the oracle's enlargement shows there, and the backing store shows that pixel.
void ScaleTest::releasePicksThePixelShownUnderThePointer()
{
    QFETCH(Qt::Orientation, axis);
    QFETCH(Qt::MouseButton, button);
    // A line through the middle, away from the start crosshair's arms.
    const int middle = m_plane.width() / 2 + 1;
    for (int d = 0; d < m_plane.width(); ++d) {
        const QPoint offset = axis == Qt::Horizontal ? QPoint(d, middle) : QPoint(middle, d);
        const QPoint device = m_plane.topLeft() + offset;
        const QPoint expected(oracle::shownPixel(offset.x(), planeSize, m_plane.width()),
                              oracle::shownPixel(offset.y(), planeSize, m_plane.height()));
        const oracle::Colour want =
            oracle::shownPlaneColour(1, 0, 0, 0, expected.x(), expected.y());
        const oracle::Colour shown = colourOf(m_shown.pixel(device));
        QVERIFY2(shown == want, qPrintable(QStringLiteral("at factor %1, device offset (%2, %3) "
                                                          "shows %4, expected plane pixel (%5, "
                                                          "%6): %7")
                                               .arg(m_factor)
                                               .arg(offset.x())
                                               .arg(offset.y())
                                               .arg(oracle::describe(shown))
                                               .arg(expected.x())
                                               .arg(expected.y())
                                               .arg(oracle::describe(want))));

        releaseAtDevicePoint(device, button);

        const QPoint picked(m_form->TrackBar1->Position(), m_form->TrackBar2->Position());
        QVERIFY2(picked == expected,
                 qPrintable(QStringLiteral("at factor %1, device offset (%2, %3) shows plane pixel "
                                           "(%4, %5) but picks (%6, %7)")
                                .arg(m_factor)
                                .arg(offset.x())
                                .arg(offset.y())
                                .arg(expected.x())
                                .arg(expected.y())
                                .arg(picked.x())
                                .arg(picked.y())));
    }
}

// A real pointer lands between device pixels: Wayland reports positions in 1/256 of a logical
// pixel and XInput 2 in 1/65536 of a device pixel. A release at any position a pointer reports
// inside a device pixel must pick the plane pixel that device pixel shows, by the oracle's
// enlargement: every device offset along both axes, each at a seeded random fraction past its
// corner, and every eighth at a fraction that rounding the position would take to the next pixel.
void ScaleTest::releaseBetweenDevicePixelsPicksThePixelThatContainsIt_data()
{
    addSeedRows();
}

void ScaleTest::releaseBetweenDevicePixelsPicksThePixelThatContainsIt()
{
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    const double roundedUp[] = {0.5, 0.75, 255.0 / 256, 65535.0 / 65536};
    const int middle = m_plane.width() / 2 + 1;
    for (const Qt::Orientation axis : {Qt::Horizontal, Qt::Vertical}) {
        const int extent = axis == Qt::Horizontal ? m_plane.width() : m_plane.height();
        for (int d = 0; d < extent; ++d) {
            const double fraction = d % 8 == 0 ? roundedUp[d / 8 % 4] : reportedFraction(random);
            const double across = middle + reportedFraction(random);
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
                                    .arg(QString::fromStdString(testseed::replay(seed)))
                                    .arg(offset.x(), 0, 'f', 6)
                                    .arg(offset.y(), 0, 'f', 6)
                                    .arg(expected.x())
                                    .arg(expected.y())
                                    .arg(picked.x())
                                    .arg(picked.y())));
        }
    }
}

// One move of the crosshair or change of the plane, as a user makes it, and what it must do to
// the window's state.
QString ScaleTest::playRandomMove(std::mt19937 &random, WindowState &expected)
{
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution(low, high)(random);
    };
    switch (pick(0, 3)) {
    case 0: {
        const QPoint offset(pick(0, m_plane.width() - 1), pick(0, m_plane.height() - 1));
        const QPoint device = m_plane.topLeft() + offset;
        releaseAtDevicePoint(device, pick(0, 1) ? Qt::LeftButton : Qt::RightButton);
        expected.x = oracle::shownPixel(offset.x(), planeSize, m_plane.width());
        expected.y = oracle::shownPixel(offset.y(), planeSize, m_plane.height());
        return QStringLiteral("a click at device pixel %1, %2").arg(device.x()).arg(device.y());
    }
    case 1: {
        const bool across = pick(0, 1);
        TTrackBar *slider = across ? m_form->TrackBar1 : m_form->TrackBar2;
        const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown};
        const Qt::Key key = keys[pick(0, 3)];
        slider->setFocus();
        QTest::keyClick(slider, key);
        int &position = across ? expected.x : expected.y;
        position = positionAfterKey(position, key);
        return QStringLiteral("key %1 on %2").arg(key).arg(slider->objectName());
    }
    case 2: {
        const int value = pick(0, 255);
        m_form->TrackBar3->setPosition(value);
        expected.slider = value;
        return QStringLiteral("the third slider to %1").arg(value);
    }
    default: {
        TRadioButton *buttons[] = {m_form->RadioButton1, m_form->RadioButton2,
                                   m_form->RadioButton3};
        const int mode = pick(1, 3);
        TRadioButton *button = buttons[mode - 1];
        QTest::mouseClick(button, Qt::LeftButton);
        expected.mode = mode;
        return QStringLiteral("a click on %1").arg(button->objectName());
    }
    }
}

// After every move the backing store, what the user sees, must equal what a full repaint of the
// window draws, and the pictures must be the oracle's: a repaint that misses a device pixel of the
// crosshair's old column leaves it inverted on the screen.
void ScaleTest::screenEqualsAFullRepaintAfterRandomMoves_data()
{
    addSeedRows();
}

void ScaleTest::screenEqualsAFullRepaintAfterRandomMoves()
{
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    WindowState expected;
    QString last;

    for (int move = 1; move <= 120; ++move) {
        last = playRandomMove(random, expected);
        QApplication::processEvents();
        const QString fault = repaintChanges(*m_form);
        const QString context = QStringLiteral("at factor %1, %2, move %3 (%4): ")
                                    .arg(m_factor)
                                    .arg(QString::fromStdString(testseed::replay(seed)))
                                    .arg(move)
                                    .arg(last);
        QVERIFY2(fault.isEmpty(), qPrintable(context + fault));
        const QString state = disagreement(*m_form, expected);
        QVERIFY2(state.isEmpty(), qPrintable(context + state));
        const QString wrong = screenDisagreement(*m_form, expected);
        QVERIFY2(wrong.isEmpty(), qPrintable(context + wrong));
    }
}

// Every device pixel of the window is some control's or the form's, and a repaint of everything
// paints it, the window's own last device row and column included where its edge falls between
// two device pixels: at the designed size, and shrunk to seeded random sizes with the client area
// scrolled to a random place, where the controls' edges fall anywhere.
void ScaleTest::repaintPaintsEveryDevicePixel_data()
{
    addSeedRows();
}

void ScaleTest::repaintPaintsEveryDevicePixel()
{
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    const QSize designed = m_form->size();
    QString place = QStringLiteral("at the designed size");
    for (int round = 0; round <= 6; ++round) {
        const QString fault = unpaintedDevicePixels();
        QVERIFY2(fault.isEmpty(),
                 qPrintable(QStringLiteral("at factor %1, %2, %3: %4")
                                .arg(m_factor)
                                .arg(QString::fromStdString(testseed::replay(seed)))
                                .arg(place, fault)));
        place = shrinkAndScroll(random, designed);
        QVERIFY2(!place.isEmpty(), "the window has a scroll area");
    }
}

// Shrinks the window to a random size no smaller than 120 x 120 and scrolls its client area to a
// random place; says where, or nothing when there is no scroll area.
QString ScaleTest::shrinkAndScroll(std::mt19937 &random, QSize designed)
{
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution(low, high)(random);
    };
    m_form->resize(pick(120, designed.width()), pick(120, designed.height()));
    QApplication::processEvents();
    auto *scroll = m_form->findChild<QScrollArea *>();
    if (!scroll)
        return {};
    for (QScrollBar *bar : {scroll->horizontalScrollBar(), scroll->verticalScrollBar()})
        bar->setValue(pick(bar->minimum(), bar->maximum()));
    QApplication::processEvents();
    return QStringLiteral("shrunk to %1 x %2 and scrolled to %3, %4")
        .arg(m_form->width())
        .arg(m_form->height())
        .arg(scroll->horizontalScrollBar()->value())
        .arg(scroll->verticalScrollBar()->value());
}

// What the window shows after it is shrunk and scrolled, before anything repaints it whole, and
// after the crosshair and the plane then change: every device pixel that an image control covers
// is the oracle's, and the backing store is what a repaint of everything draws. A scroll moves the
// controls to places whose edges fall anywhere between device pixels; a scroll or a repaint of a
// changed area that leaves out a device pixel there leaves it stale.
void ScaleTest::shrunkAndScrolledWindowShowsNoStalePixel_data()
{
    addSeedRows();
}

void ScaleTest::shrunkAndScrolledWindowShowsNoStalePixel()
{
    QFETCH(unsigned, seed);
    std::mt19937 random(seed);
    const QSize designed = m_form->size();
    const auto pick = [&](int low, int high) {
        return std::uniform_int_distribution(low, high)(random);
    };
    // A mode and third slider away from the start, so that stale pixels differ from fresh ones.
    WindowState expected{pick(1, 3), pick(0, 255), 0, 0};
    TRadioButton *buttons[] = {m_form->RadioButton1, m_form->RadioButton2, m_form->RadioButton3};
    QTest::mouseClick(buttons[expected.mode - 1], Qt::LeftButton);
    m_form->TrackBar3->setPosition(expected.slider);
    for (int round = 1; round <= 8; ++round) {
        const QString place = shrinkAndScroll(random, designed);
        QVERIFY2(!place.isEmpty(), "the window has a scroll area");
        for (const bool moved : {false, true}) {
            if (moved) {
                expected.x = pick(0, 255);
                expected.y = pick(0, 255);
                expected.slider = pick(0, 255);
                m_form->TrackBar1->setPosition(expected.x);
                m_form->TrackBar2->setPosition(expected.y);
                m_form->TrackBar3->setPosition(expected.slider);
            }
            const QString context =
                QStringLiteral("at factor %1, %2, round %3, %4%5: ")
                    .arg(m_factor)
                    .arg(QString::fromStdString(testseed::replay(seed)))
                    .arg(round)
                    .arg(place, moved ? QStringLiteral(", then ") + describe(expected) : QString());
            const QString state = disagreement(*m_form, expected);
            QVERIFY2(state.isEmpty(), qPrintable(context + state));
            const ScreenComparison screen = compareScreen(*m_form, expected);
            QVERIFY2(screen.fault.isEmpty(), qPrintable(context + screen.fault));
            const QString fault = repaintChanges(*m_form);
            QVERIFY2(fault.isEmpty(), qPrintable(context + fault));
        }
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
        repaintEveryControl(*m_form);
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
    // A factor drawn from QUOR_TEST_SEED or a fresh seed, anywhere in [1, 3], for the factors no
    // table names.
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
