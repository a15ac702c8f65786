// Picking on the plane: releases of every button, a press elsewhere, on the crosshair, and
// presses that the window system cancels.

#include "window_fixture.h"

#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QWindow>

class PickTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void mouseReleasePicks_data();
    void mouseReleasePicks();
    void releaseOverThePlaneAfterAPressElsewhere_data();
    void releaseOverThePlaneAfterAPressElsewhere();
    void releaseWithKeysHeldPicks_data();
    void releaseWithKeysHeldPicks();
    void paintingThatCannotBeginPaintsNothing();
    void releaseOnTheCrosshairChangesNoPixel();
    void cancelledPressPicksNothing_data();
    void cancelledPressPicksNothing();
};

void PickTest::mouseReleasePicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QPoint>("picked");

    QTest::newRow("left on the plane")
        << Qt::LeftButton << QPoint(40, 200) << QPoint(40, 200) << QPoint(40, 200);
    QTest::newRow("left dragged out to the top right")
        << Qt::LeftButton << QPoint(100, 100) << QPoint(300, -20) << QPoint(255, 0);
    QTest::newRow("left dragged out to the bottom left")
        << Qt::LeftButton << QPoint(5, 5) << QPoint(-40, 900) << QPoint(0, 255);
    QTest::newRow("left on the last pixel")
        << Qt::LeftButton << QPoint(255, 255) << QPoint(255, 255) << QPoint(255, 255);
    QTest::newRow("right on the plane")
        << Qt::RightButton << QPoint(10, 20) << QPoint(10, 20) << QPoint(10, 20);
    QTest::newRow("middle on the plane")
        << Qt::MiddleButton << QPoint(128, 7) << QPoint(128, 7) << QPoint(128, 7);
    QTest::newRow("right released outside is ignored")
        << Qt::RightButton << QPoint(10, 20) << QPoint(300, 20) << QPoint(0, 0);
    QTest::newRow("middle released outside is ignored")
        << Qt::MiddleButton << QPoint(10, 20) << QPoint(10, -1) << QPoint(0, 0);
}

void PickTest::mouseReleasePicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QPoint, picked);
    const auto form = shownForm();
    QSignalSpy columnChanges(form->TrackBar1, &TTrackBar::Change);
    QSignalSpy rowChanges(form->TrackBar2, &TTrackBar::Change);

    QTest::mousePress(form->Image1, button, {}, press);
    QTest::mouseRelease(form->Image1, button, {}, release);

    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()), picked);
    // The sliders start at 0; an assignment that moves one runs its handler once.
    QCOMPARE(columnChanges.count(), picked.x() == 0 ? 0 : 1);
    QCOMPARE(rowChanges.count(), picked.y() == 0 ? 0 : 1);
    CHECK_AGREEMENT(*form);
    // A later move leaves no trace of the earlier crosshair.
    form->TrackBar1->setPosition(77);
    CHECK_AGREEMENT(*form);
}

void PickTest::releaseOverThePlaneAfterAPressElsewhere_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("picks");

    // Only a left press captures the mouse: a release of another button arrives at the plane
    // when it happens over the plane, wherever the press was.
    for (const char *control : {"Image2", "Image4", "Image6", "Label1", "Label7", "TrackBar1",
                                "TrackBar3", "RadioButton2", "Bevel1"}) {
        QTest::addRow("right on %s", control) << control << Qt::RightButton << true;
        QTest::addRow("middle on %s", control) << control << Qt::MiddleButton << true;
    }
    // A left press elsewhere is that control's: its release over the plane picks nothing.
    for (const char *control : {"Image2", "Label1", "Bevel1"})
        QTest::addRow("left on %s", control) << control << Qt::LeftButton << false;
}

// Pressed on another control and released over plane pixel (40, 200), through the window as the
// window system delivers it, so that Qt's own mouse grab decides who receives the release.
void PickTest::releaseOverThePlaneAfterAPressElsewhere()
{
    QFETCH(QString, control);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, picks);
    const auto form = shownForm();
    const auto *pressed = form->findChild<QWidget *>(control);
    QVERIFY(pressed);
    QWindow *window = form->windowHandle();
    const auto devicePixel = [&](const QWidget *on, QPoint at) {
        return (QPointF(on->mapTo(form.get(), at)) * window->devicePixelRatio()).toPoint();
    };
    static int timestamp = 50'000'000;
    timestamp += 1000;

    deliverMouseAtDevicePoint(window, devicePixel(pressed, pressed->rect().center()),
                              QEvent::MouseButtonPress, button, button, timestamp);
    deliverMouseAtDevicePoint(window, devicePixel(form->Image1, QPoint(40, 200)),
                              QEvent::MouseButtonRelease, {}, button, timestamp + 1);

    const QPoint expected = picks ? QPoint(40, 200) : QPoint(0, 0);
    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()), expected);
    CHECK_AGREEMENT(*form);
}

void PickTest::releaseWithKeysHeldPicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<Qt::KeyboardModifiers>("keys");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QPoint>("picked");
    // Every button a mouse can report (X11's 8 and 9 are back and forward, and a mouse with more
    // reports further ones), each with every key a user may hold, alone and together.
    const std::pair<const char *, Qt::MouseButton> buttons[] = {
        {"left", Qt::LeftButton},       {"right", Qt::RightButton},
        {"middle", Qt::MiddleButton},   {"back", Qt::BackButton},
        {"forward", Qt::ForwardButton}, {"extra 3", Qt::ExtraButton3},
        {"extra 24", Qt::ExtraButton24}};
    const std::pair<const char *, Qt::KeyboardModifiers> keys[] = {
        {"no key", Qt::NoModifier},
        {"Shift", Qt::ShiftModifier},
        {"Ctrl", Qt::ControlModifier},
        {"Alt", Qt::AltModifier},
        {"Meta", Qt::MetaModifier},
        {"AltGr", Qt::GroupSwitchModifier},
        {"keypad", Qt::KeypadModifier},
        {"all", Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier |
                    Qt::GroupSwitchModifier | Qt::KeypadModifier}};
    for (const auto &[buttonName, button] : buttons)
        for (const auto &[keyName, key] : keys) {
            QTest::addRow("%s with %s", buttonName, keyName)
                << button << key << QPoint(173, 61) << QPoint(173, 61);
            // The left button captures the mouse: released past the plane, it picks the edge;
            // the others do not, and pick nothing there.
            QTest::addRow("%s with %s past the plane", buttonName, keyName)
                << button << key << QPoint(300, 61)
                << (button == Qt::LeftButton ? QPoint(255, 61) : QPoint(0, 0));
        }
}

// Pressed on plane pixel (173, 61) and released through the window as the window system delivers
// it, with the keys held for both.
void PickTest::releaseWithKeysHeldPicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(Qt::KeyboardModifiers, keys);
    QFETCH(QPoint, release);
    QFETCH(QPoint, picked);
    const auto form = shownForm();
    QWindow *window = form->windowHandle();
    const auto devicePixel = [&](QPoint onThePlane) {
        return QPointF(form->Image1->mapTo(form.get(), onThePlane)) * window->devicePixelRatio();
    };
    static int timestamp = 60'000'000;
    timestamp += 1000;

    deliverMouseAtDevicePoint(window, devicePixel({173, 61}), QEvent::MouseButtonPress, button,
                              button, timestamp, keys);
    deliverMouseAtDevicePoint(window, devicePixel(release), QEvent::MouseButtonRelease, {}, button,
                              timestamp + 1, keys);

    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()), picked);
    CHECK_AGREEMENT(*form);
}

// A paint event that arrives outside Qt's painting, where no painter can begin, shows nothing
// and ends nothing: no crash on a null paint engine.
void PickTest::paintingThatCannotBeginPaintsNothing()
{
    const auto form = shownForm();
    QTest::ignoreMessage(QtWarningMsg, "QWidget::paintEngine: Should no longer be called");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("QPainter::begin: Paint device returned engine == 0"));
    QPaintEvent outsideAPaint(form->Image1->rect());

    QCoreApplication::sendEvent(form->Image1, &outsideAPaint);

    CHECK_AGREEMENT(*form);
}

void PickTest::releaseOnTheCrosshairChangesNoPixel()
{
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(30, 60));
    const TBitmap before = form->Image1->Bitmap();
    QSignalSpy sliderChanges(form->TrackBar1, &TTrackBar::Change);

    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(30, 60));

    QCOMPARE(sliderChanges.count(), 0);
    QVERIFY(form->Image1->Bitmap() == before);
    CHECK_AGREEMENT(*form);
}

void PickTest::cancelledPressPicksNothing_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::newRow("window deactivated") << "deactivate";
    QTest::newRow("modal box opened") << "box";
    QTest::newRow("popup opened") << "popup";
    QTest::newRow("plane hidden") << "hide";
}

void PickTest::cancelledPressPicksNothing()
{
    QFETCH(QString, cancel);
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(30, 40));

    QTest::mousePress(form->Image1, Qt::LeftButton, {}, QPoint(200, 100));
    if (cancel == "deactivate") {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(form.get(), &deactivate);
    } else if (cancel == "box") {
        auto *box = new QMessageBox(QMessageBox::Critical, QStringLiteral("quor"),
                                    QStringLiteral("boom."), QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->open();
    } else if (cancel == "popup") {
        auto *menu = new QMenu(form.get());
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Copy"));
        menu->popup(form->mapToGlobal(QPoint(10, 10)));
    } else {
        form->Image1->hide();
        form->Image1->show();
    }
    QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, QPoint(200, 100));

    if (QMessageBox *box = openErrorBox())
        box->close();
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()), QPoint(30, 40));
    CHECK_AGREEMENT(*form);
}

QUOR_WINDOW_TEST_MAIN(PickTest)

#include "window_pick_test.moc"
