// The mode buttons: a switch keeps the pick, the checked one does nothing, the arrow keys step
// them; changes made while the window is minimised; and their indicators whole and apart in every
// style.

#include "window_fixture.h"

#include <QSignalSpy>
#include <QStyleOptionButton>

namespace {

// A button's style option as the button paints with it: QRadioButton's own, which it keeps
// protected.
struct OptionOf : QRadioButton
{
    using QRadioButton::initStyleOption;
};

// What is wrong with a mode button's indicator as the window shows it: it must show exactly what
// `style` draws for it alone, and the style must draw it inside the button. Gives the indicator's
// device pixels in `shownAt`.
QString indicatorFault(const QImage &screen, const TRadioButton &button, const QStyle &style,
                       qreal ratio, QRect &shownAt)
{
    QStyleOptionButton option;
    (button.*&OptionOf::initStyleOption)(&option);
    option.rect = style.subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button);
    const QImage alone = drawnUncut(button, ratio, [&](QPainter &painter) {
        style.drawPrimitive(QStyle::PE_IndicatorRadioButton, &option, &painter, &button);
    });
    shownAt = inkBounds(alone, backgroundOf(button).rgb(), alone.rect());
    const QRect buttonArea = shownDeviceRect(button, button.size(), ratio);
    if (!buttonArea.contains(shownAt))
        return QStringLiteral("%1's style draws its indicator on device pixels %2, %3 to %4, %5, "
                              "outside the button's %6, %7 to %8, %9")
            .arg(button.objectName())
            .arg(shownAt.left())
            .arg(shownAt.top())
            .arg(shownAt.right())
            .arg(shownAt.bottom())
            .arg(buttonArea.left())
            .arg(buttonArea.top())
            .arg(buttonArea.right())
            .arg(buttonArea.bottom());
    for (int y = shownAt.top(); y <= shownAt.bottom(); ++y)
        for (int x = shownAt.left(); x <= shownAt.right(); ++x)
            if (screen.pixel(x, y) != alone.pixel(x, y))
                return QStringLiteral("%1's indicator shows %2 at device pixel %3, %4, where its "
                                      "style draws %5")
                    .arg(button.objectName(), QColor(screen.pixel(x, y)).name())
                    .arg(x)
                    .arg(y)
                    .arg(QColor(alone.pixel(x, y)).name());
    return {};
}

} // namespace

class ModeTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void switchingModeKeepsThePick();
    void clickingTheCheckedButtonChangesNothing();
    void arrowKeysStepTheModeButtons_data();
    void arrowKeysStepTheModeButtons();
    void changesWhileMinimisedShowOnRestore();
    void everyStyleIsTested();
    void indicatorsShowWholeAndApart_data();
    void indicatorsShowWholeAndApart();
    void indicatorsFollowTheDesktopStyle();
};

void ModeTest::switchingModeKeepsThePick()
{
    const auto form = shownForm();
    form->TrackBar3->setPosition(200);
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(10, 20));

    QTest::mouseClick(form->RadioButton3, Qt::LeftButton);

    QVERIFY(form->RadioButton3->Checked());
    QCOMPARE(bitmapPixel(form->Image1->Bitmap(), 10, 20), (oracle::Colour{20, 200, 10}));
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
    QTest::mouseClick(buttons[from - 1], Qt::LeftButton);
    buttons[from - 1]->setFocus();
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
    QApplication::processEvents();
    QVERIFY(form->isMinimized());

    form->TrackBar1->setPosition(200);
    form->TrackBar2->setPosition(17);
    form->TrackBar3->setPosition(99);
    form->RadioButton2->click();
    form->showNormal();
    QApplication::processEvents();

    QVERIFY(!form->isMinimized());
    QCOMPARE(stateOfControls(*form), (WindowState{2, 99, 200, 17}));
    QString fault = disagreement(*form, WindowState{2, 99, 200, 17});
    if (fault.isEmpty())
        fault = screenDisagreement(*form, WindowState{2, 99, 200, 17});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void ModeTest::everyStyleIsTested()
{
    QVERIFY2(missingStyleFault().isEmpty(), qPrintable(missingStyleFault()));
}

void ModeTest::indicatorsShowWholeAndApart_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<int>("mode");
    for (const QString &style : everyStyle())
        for (const int mode : {1, 2, 3})
            QTest::addRow("%s mode %d", qPrintable(style), mode) << style << mode;
}

// The three indicators, one checked, show whole as their style draws them, none over another.
void ModeTest::indicatorsShowWholeAndApart()
{
    QFETCH(QString, style);
    QFETCH(int, mode);
    const StyleInUse inUse(style);
    const auto form = shownForm();
    TRadioButton *const buttons[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
    buttons[mode - 1]->setChecked(true);
    CHECK_AGREEMENT(*form); // lets the window paint
    const QImage &screen = *backingStoreImage(*form);
    const qreal ratio = form->devicePixelRatioF();

    QList<QRect> shown;
    for (const TRadioButton *button : buttons) {
        QRect shownAt;
        const QString fault = indicatorFault(screen, *button, *button->style(), ratio, shownAt);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
        for (const QRect &other : shown)
            QVERIFY2(!other.intersects(shownAt),
                     qPrintable(QStringLiteral("%1's indicator, device rows %2..%3, overlaps the "
                                               "one above it, rows %4..%5")
                                    .arg(button->objectName())
                                    .arg(shownAt.top())
                                    .arg(shownAt.bottom())
                                    .arg(other.top())
                                    .arg(other.bottom())));
        shown << shownAt;
    }
}

// The desktop's style changes under the shown window, to one whose indicator the buttons cannot
// hold and back to one whose indicator they can, which they then show.
void ModeTest::indicatorsFollowTheDesktopStyle()
{
    const StyleInUse atStart("Windows");
    const auto form = shownForm();
    for (const char *style : {"Adwaita", "Windows"}) {
        QApplication::setStyle(style);
        CHECK_AGREEMENT(*form); // lets the window paint
        const QImage &screen = *backingStoreImage(*form);
        for (const TRadioButton *button :
             {form->RadioButton1, form->RadioButton2, form->RadioButton3}) {
            const QStyle &drawing =
                QString(style) == "Windows" ? *QApplication::style() : *button->style();
            QRect shownAt;
            const QString fault =
                indicatorFault(screen, *button, drawing, form->devicePixelRatioF(), shownAt);
            QVERIFY2(fault.isEmpty(), qPrintable(QString(style) + ": " + fault));
        }
    }
}

QUOR_WINDOW_TEST_MAIN(ModeTest)

#include "window_mode_test.moc"
