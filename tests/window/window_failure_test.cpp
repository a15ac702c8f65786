// Failures: an exception in a handler, a failing rendering step, a failing redraw, a failure in
// a handler that another handler's assignment set off; each shows one error box and leaves the
// window whole.

#include "window_fixture.h"

#include <QFileInfo>

namespace {

// Plays one event of the kinds the window has handlers for.
void playEvent(TForm1 &form, const QString &event)
{
    if (event == "third slider key") {
        form.TrackBar3->setFocus();
        QTest::keyClick(form.TrackBar3, Qt::Key_Down);
    } else if (event == "position slider key") {
        form.TrackBar1->setFocus();
        QTest::keyClick(form.TrackBar1, Qt::Key_Right);
    } else if (event == "mode click") {
        QTest::mouseClick(form.RadioButton2, Qt::LeftButton);
    } else if (event == "plane release") {
        QTest::mouseClick(form.Image1, Qt::LeftButton, {}, QPoint(70, 80));
    } else {
        QFAIL(qPrintable("no such event: " + event));
    }
}

} // namespace

class FailureTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void exceptionInAHandlerShowsABoxAndTheWindowGoesOn();
    void failingStepLeavesTheWindowWhole_data();
    void failingStepLeavesTheWindowWhole();
    void failingRedrawIsRepeatedAtTheNextEvent();
    void failureInASliderHandlerEndsTheRelease_data();
    void failureInASliderHandlerEndsTheRelease();
    void everyStepFailingInAReleaseShowsOneBox();
};

void FailureTest::exceptionInAHandlerShowsABoxAndTheWindowGoesOn()
{
    const auto form = shownForm<FailingForm>();
    form->failOnCall("tbline0", 1);
    form->TrackBar1->setFocus();

    QTest::keyClick(form->TrackBar1, Qt::Key_Right);

    QMessageBox *box = openErrorBox();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QFileInfo(QApplication::applicationFilePath()).fileName());
    QCOMPARE(box->text(), QStringLiteral("Injected failure in tbline0."));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    box->close();
    QCOMPARE(form->TrackBar1->Position(), 1);
    CHECK_AGREEMENT(*form);

    form->failNothing();
    form->activateWindow();
    form->TrackBar1->setFocus();
    QTest::keyClick(form->TrackBar1, Qt::Key_Right);
    QCOMPARE(form->TrackBar1->Position(), 2);
    CHECK_AGREEMENT(*form);
}

void FailureTest::failingStepLeavesTheWindowWhole_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("call");

    const auto row = [](const char *event, const char *step, int call) {
        QTest::addRow("%s, %s call %d", event, step, call)
            << QString(event) << QString(step) << call;
    };
    // Every step of each handler's sequence, in its order.
    row("third slider key", "tbline0", 1);
    row("third slider key", "mkColTable", 1);
    row("third slider key", "tbline0", 2);
    row("third slider key", "colpic", 1);
    row("position slider key", "tbline0", 1);
    row("position slider key", "tbline0", 2);
    row("position slider key", "colpic", 1);
    row("mode click", "tbline0", 1);
    row("mode click", "mkColTable", 1);
    row("mode click", "mkColBar", 1);
    row("mode click", "tbline0", 2);
    row("mode click", "colpic", 1);
    row("plane release", "tbline0", 1);
    row("plane release", "tbline0", 4);
    row("plane release", "colpic", 3);
}

void FailureTest::failingStepLeavesTheWindowWhole()
{
    QFETCH(QString, event);
    QFETCH(QString, step);
    QFETCH(int, call);
    const auto form = shownForm<FailingForm>();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(20, 30));
    form->failOnCall(step, call);

    playEvent(*form, event);

    QMessageBox *box = openErrorBox();
    QVERIFY(box);
    QCOMPARE(box->text(), "Injected failure in " + step + ".");
    box->close();
    form->failNothing();
    CHECK_AGREEMENT(*form);
    form->activateWindow();
    playEvent(*form, "third slider key");
    CHECK_AGREEMENT(*form);
}

void FailureTest::failingRedrawIsRepeatedAtTheNextEvent()
{
    const auto form = shownForm<FailingForm>();
    form->failEveryCall("mkColTable");
    playEvent(*form, "third slider key");
    QVERIFY(openErrorBox());
    openErrorBox()->close();

    form->failNothing();
    form->activateWindow();
    playEvent(*form, "position slider key");

    QVERIFY(!openErrorBox());
    CHECK_AGREEMENT(*form);
}

// A release assigns the column slider, then the row slider; each assignment runs that slider's
// handler inside it. A failure in one ends the release there: the row slider keeps its place
// when the column slider's handler failed.
void FailureTest::failureInASliderHandlerEndsTheRelease_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<int>("call");
    QTest::addColumn<int>("rowAfter");

    QTest::newRow("column slider's handler, its first step") << "tbline0" << 1 << 30;
    QTest::newRow("column slider's handler, its last step") << "colpic" << 1 << 30;
    QTest::newRow("row slider's handler, its first step") << "tbline0" << 3 << 80;
    QTest::newRow("row slider's handler, its last step") << "colpic" << 2 << 80;
}

void FailureTest::failureInASliderHandlerEndsTheRelease()
{
    QFETCH(QString, step);
    QFETCH(int, call);
    QFETCH(int, rowAfter);
    const auto form = shownForm<FailingForm>();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(20, 30));
    form->failOnCall(step, call);

    playEvent(*form, "plane release");

    QCOMPARE(openErrorBoxes().size(), 1);
    QCOMPARE(openErrorBox()->text(), "Injected failure in " + step + ".");
    openErrorBox()->close();
    form->failNothing();
    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()),
             QPoint(70, rowAfter));
    CHECK_AGREEMENT(*form);
}

void FailureTest::everyStepFailingInAReleaseShowsOneBox()
{
    const auto form = shownForm<FailingForm>();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(20, 30));
    form->failEveryCall("colpic");

    playEvent(*form, "plane release");

    QCOMPARE(openErrorBoxes().size(), 1);
    openErrorBox()->close();
    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()), QPoint(70, 30));
    form->failNothing();
    form->activateWindow();
    playEvent(*form, "third slider key");
    QVERIFY(openErrorBoxes().isEmpty());
    CHECK_AGREEMENT(*form);
}

QUOR_WINDOW_TEST_MAIN(FailureTest)

#include "window_failure_test.moc"
