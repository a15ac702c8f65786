// The mode buttons: a switch keeps the pick, the checked one does nothing, the arrow keys step
// them; and changes made while the window is minimised.

#include "window_fixture.h"

#include <QSignalSpy>

// Qt Test runs each private slot as a test of its own, and a slot ending in _data first supplies
// the rows for its namesake. Each test makes its own form, so no state passes from one to the
// next.
class ModeTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void switchingModeKeepsThePick();
    void clickingTheCheckedButtonChangesNothing();
    void arrowKeysStepTheModeButtons_data();
    void arrowKeysStepTheModeButtons();
    void changesWhileMinimisedShowOnRestore();
};

void ModeTest::switchingModeKeepsThePick()
{
    const auto form = shownForm();
    form->TrackBar3->setPosition(200);
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(10, 20));

    QTest::mouseClick(form->RadioButton3, Qt::LeftButton);

    QVERIFY(form->RadioButton3->Checked());
    // The pick stays at (10, 20) but its channels change: the third mode takes blue from x, red
    // from y and green from the third slider, so rgb(10, 20, 200) becomes rgb(20, 200, 10).
    QCOMPARE(render::pixelAt(form->Image1->Bitmap(), 10, 20), (render::Rgb{20, 200, 10}));
    QCOMPARE(readoutTexts(*form), (QStringList{"20", "200", "10", "14", "C8", "0A", "#14C80A"}));
    QCOMPARE(QPoint(lineX, lineY), QPoint(10, 20));
    QCOMPARE(form->TrackBar3->Position(), 200);
    CHECK_AGREEMENT(*form);
}

void ModeTest::clickingTheCheckedButtonChangesNothing()
{
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(70, 90));
    const TBitmap plane = form->Image1->Bitmap();
    // Attached after the click on the plane, so it counts only what the click on the button
    // causes.
    QSignalSpy clicks(form->RadioButton1, &TRadioButton::Click);

    QTest::mouseClick(form->RadioButton1, Qt::LeftButton);

    QCOMPARE(clicks.count(), 0);
    QVERIFY(form->RadioButton1->Checked());
    QVERIFY(form->Image1->Bitmap() == plane);
    CHECK_AGREEMENT(*form);
}

void ModeTest::arrowKeysStepTheModeButtons_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // The columns from and to number the buttons from 1. Down and Right go to the next button, Up
    // and Left to the previous one; no row steps past either end.
    QTest::newRow("Down from RG(B)") << 1 << int(Qt::Key_Down) << 2;
    QTest::newRow("Right from RG(B)") << 1 << int(Qt::Key_Right) << 2;
    QTest::newRow("Right from GB(R)") << 2 << int(Qt::Key_Right) << 3;
    QTest::newRow("Left from GB(R)") << 2 << int(Qt::Key_Left) << 1;
    QTest::newRow("Up from BR(G)") << 3 << int(Qt::Key_Up) << 2;
    QTest::newRow("Left from BR(G)") << 3 << int(Qt::Key_Left) << 2;
}

void ModeTest::arrowKeysStepTheModeButtons()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    const auto form = shownForm();
    TRadioButton *const buttons[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
    // For rows that start at 1 this clicks the button already checked, which changes nothing. The
    // focus is set separately because the key goes to the focused button.
    QTest::mouseClick(buttons[from - 1], Qt::LeftButton);
    buttons[from - 1]->setFocus();
    // Watches the button the key should reach, not the one it leaves: a step with the keys must
    // announce itself exactly once, as a click would.
    QSignalSpy clicks(buttons[to - 1], &TRadioButton::Click);

    QTest::keyClick(buttons[from - 1], Qt::Key(key));

    QVERIFY(buttons[to - 1]->Checked());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(QApplication::focusWidget(), buttons[to - 1]);
    CHECK_AGREEMENT(*form);
}

// The sliders and the mode change while the window is minimised (by keys that reach it, or by
// an assistive tool); restored, it shows them.
void ModeTest::changesWhileMinimisedShowOnRestore()
{
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(30, 40));
    form->showMinimized();
    // Lets the minimising take effect before the controls change; otherwise the changes could
    // reach a window that still shows.
    QApplication::processEvents();
    QVERIFY(form->isMinimized());

    form->TrackBar1->setPosition(200);
    form->TrackBar2->setPosition(17);
    form->TrackBar3->setPosition(99);
    // Calls the button directly, since a minimised window offers no place to press with the mouse.
    form->RadioButton2->click();
    form->showNormal();
    QApplication::processEvents();

    QVERIFY(!form->isMinimized());
    // The state reads mode, third slider, x, y: button 2, then 99, 200 and 17 as set above.
    QCOMPARE(stateOfControls(*form), (WindowState{2, 99, 200, 17}));
    QString fault = disagreement(*form, WindowState{2, 99, 200, 17});
    // The controls are compared first and the screen only if they agree, so the message names the
    // earlier fault. The screen check comes last also because it runs the event loop.
    if (fault.isEmpty())
        fault = screenDisagreement(*form, WindowState{2, 99, 200, 17});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

int main(int argc, char **argv)
{
    return runWindowTests<ModeTest>(argc, argv);
}

#include "window_mode_test.moc"
