// A double-click on the plane, delivered as the window system delivers it: two left presses close
// in time and place, the second of which Qt turns into a double-click. Run at display scales 1
// and 1.5 (QT_SCALE_FACTOR), with positions chosen in device pixels.

#include "Unit1.h"
#include "oracle.h"
#include "loaded_form.h"
#include "qt_warnings.h"
#include "test_main.h"
#include "vcl/application.h"
#include "window_checks.h"

#include <QTest>
#include <QWindow>
#include <memory>

namespace {

// Counts the double-clicks that reach a widget, so that a test knows Qt made one.
class DoubleClickCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        count += event->type() == QEvent::MouseButtonDblClick;
        return false;
    }
};

class Plane
{
public:
    explicit Plane(TForm1 &form)
        : m_form(form), m_ratio(form.devicePixelRatioF()),
          m_origin((QPointF(form.Image1->mapTo(&form, QPoint(0, 0))) * m_ratio).toPoint()),
          m_extent(qRound(oracle::planeSize * m_ratio))
    {
        m_form.Image1->installEventFilter(&doubleClicks);
    }

    // A left press and release at a device offset from the plane's first device pixel, `time`
    // milliseconds into the run; presses 100 ms apart make a double-click.
    void click(QPoint offset, int time, QPoint releasedAt)
    {
        deliverMouseAtDevicePoint(m_form.windowHandle(), m_origin + offset,
                                  QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, time);
        deliverMouseAtDevicePoint(m_form.windowHandle(), m_origin + releasedAt,
                                  QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton,
                                  time + 50);
    }

    // The plane pixel shown at a device offset inside the plane.
    QPoint pixelAt(QPoint offset) const
    {
        return {oracle::shownPixel(offset.x(), oracle::planeSize, m_extent),
                oracle::shownPixel(offset.y(), oracle::planeSize, m_extent)};
    }

    int extent() const { return m_extent; }

    DoubleClickCounter doubleClicks;

private:
    TForm1 &m_form;
    qreal m_ratio;
    QPoint m_origin;
    int m_extent;
};

QString faultAfter(TForm1 &form, QPoint picked)
{
    const WindowState expected{1, 0, picked.x(), picked.y()};
    QString fault = disagreement(form, expected);
    return fault.isEmpty() ? screenDisagreement(form, expected) : fault;
}

} // namespace

class DoubleClickTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { qtwarnings::failTestOnUnexpected(); }
    void doubleClickPicksThePixelUnderThePointer();
    void secondPressOfADoubleClickStartsAPickLikeAnyPress();
};

void DoubleClickTest::doubleClickPicksThePixelUnderThePointer()
{
    const auto form = loadedForm<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    Plane plane(*form);
    const QPoint at(plane.extent() / 3 + 1, plane.extent() - 2);

    plane.click(at, 1000, at);
    plane.click(at, 1100, at);

    QCOMPARE(plane.doubleClicks.count, 1);
    const QString fault = faultAfter(*form, plane.pixelAt(at));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The second press of a double-click, dragged off the plane and released there, picks the
// nearest edge, as a drag from a single press does.
void DoubleClickTest::secondPressOfADoubleClickStartsAPickLikeAnyPress()
{
    const auto form = loadedForm<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    Plane plane(*form);
    const QPoint at(plane.extent() / 2, plane.extent() / 4);

    plane.click(at, 1000, at);
    plane.click(at, 1100, QPoint(-30, plane.extent() + 40));

    QCOMPARE(plane.doubleClicks.count, 1);
    const QString fault = faultAfter(*form, QPoint(0, 255));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QUOR_WINDOW_TEST_MAIN(DoubleClickTest)

#include "double_click_test.moc"
