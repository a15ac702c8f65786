// Failures: a rendering step that fails on what the window was given, a failing redraw, a
// failure in a handler that another handler's assignment set off; each shows one error box with
// the failure's own message, and the next event leaves the window whole.

#include "oracle.h"
#include "window_fixture.h"

#include <QFileInfo>
#include <memory>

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

// What a test gives the window to make its steps fail: a bitmap for one image control. The
// plane's fill takes only a 256 × 256 bitmap, and reading a pixel outside a bitmap fails, in the
// plane at the sliders' place or in the swatch's first pixel.
struct Broken
{
    TImage *Ui::TForm1::*image = nullptr;
    int width = 0;
    int height = 0;
};

const Broken planeTooWide{&Ui::TForm1::Image1, 257, 256};
const Broken planeTooLow{&Ui::TForm1::Image1, 256, 80}; // a release at row 80 reads outside it
const Broken swatchEmpty{&Ui::TForm1::Image2, 0, 0};

const QString wrongPlaneSize = QStringLiteral("fillPlane: the plane must be 256 x 256.");
const QString pixelOutside = QStringLiteral("pixelAt: point outside the bitmap.");

// Where the plane's bitmap differs from the fill for the checked mode and the third slider with
// no crosshair drawn: what the window's redraw leaves when it stops at colpic, after the plane and
// before the crosshair. Empty when it does not differ.
QString differenceFromFreshFill(TForm1 &form)
{
    const WindowState state = stateOfControls(form);
    const TBitmap &plane = form.Image1->Bitmap();
    for (int y = 0; y < oracle::planeSize; ++y) {
        const std::uint8_t *row = plane.ScanLine(y);
        for (int x = 0; x < oracle::planeSize; ++x) {
            const oracle::Colour shown{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
            const oracle::Colour fill = oracle::planeColour(state.mode, state.slider, x, y);
            if (shown != fill)
                return QStringLiteral("plane pixel (%1, %2) is %3, the fill's is %4")
                    .arg(x)
                    .arg(y)
                    .arg(oracle::describe(shown), oracle::describe(fill));
        }
    }
    return {};
}

std::unique_ptr<GivenBitmap> breakWindow(TForm1 &form, const Broken &broken)
{
    return std::make_unique<GivenBitmap>(*(form.*broken.image),
                                         TBitmap(broken.width, broken.height));
}

} // namespace

Q_DECLARE_METATYPE(Broken)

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
    const auto form = shownForm();
    auto broken = breakWindow(*form, swatchEmpty);
    form->TrackBar1->setFocus();

    QTest::keyClick(form->TrackBar1, Qt::Key_Right);

    QMessageBox *box = openErrorBox();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QFileInfo(QApplication::applicationFilePath()).fileName());
    QCOMPARE(box->text(), pixelOutside);
    QCOMPARE(box->icon(), QMessageBox::Critical);
    box->close();
    QCOMPARE(form->TrackBar1->Position(), 1);
    // The window was drawn again at once, as far as the step that fails again: the plane afresh
    // from the controls, where the handler had moved the crosshair.
    const QString fault = differenceFromFreshFill(*form);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    broken.reset();
    form->activateWindow();
    form->TrackBar1->setFocus();
    QTest::keyClick(form->TrackBar1, Qt::Key_Right);
    QVERIFY(!openErrorBox());
    QCOMPARE(form->TrackBar1->Position(), 2);
    CHECK_AGREEMENT(*form);
}

// Each handler with a failure at each place in its sequence that what the window is given can
// make fail. The redraw after the failure reads the same bitmaps and fails in turn, so the window
// is whole once the bitmap is put back and the next event has drawn it again first. Where the
// swatch fails, the redraw has filled the plane afresh before it stops.
void FailureTest::failingStepLeavesTheWindowWhole_data()
{
    QTest::addColumn<QString>("event");
    QTest::addColumn<Broken>("broken");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("planeRedrawn");

    const auto row = [](const char *event, const char *step, Broken broken, const QString &message,
                        bool planeRedrawn) {
        QTest::addRow("%s, %s", event, step) << QString(event) << broken << message << planeRedrawn;
    };
    row("third slider key", "mkColTable", planeTooWide, wrongPlaneSize, false);
    row("third slider key", "colpic", swatchEmpty, pixelOutside, true);
    row("position slider key", "colpic", swatchEmpty, pixelOutside, true);
    row("mode click", "mkColTable", planeTooWide, wrongPlaneSize, false);
    row("mode click", "colpic", swatchEmpty, pixelOutside, true);
    row("plane release", "colpic in the column slider's handler", swatchEmpty, pixelOutside, true);
    row("plane release", "colpic in the row slider's handler", planeTooLow, pixelOutside, false);
}

void FailureTest::failingStepLeavesTheWindowWhole()
{
    QFETCH(QString, event);
    QFETCH(Broken, broken);
    QFETCH(QString, message);
    QFETCH(bool, planeRedrawn);
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(20, 30));
    auto given = breakWindow(*form, broken);

    playEvent(*form, event);

    QCOMPARE(openErrorBoxes().size(), 1);
    QCOMPARE(openErrorBox()->text(), message);
    openErrorBox()->close();
    if (planeRedrawn) {
        const QString fault = differenceFromFreshFill(*form);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    given.reset();
    form->activateWindow();
    playEvent(*form, "third slider key");
    QVERIFY(openErrorBoxes().isEmpty());
    CHECK_AGREEMENT(*form);
}

void FailureTest::failingRedrawIsRepeatedAtTheNextEvent()
{
    const auto form = shownForm();
    auto broken = breakWindow(*form, planeTooWide);
    playEvent(*form, "third slider key");
    QVERIFY(openErrorBox());
    QCOMPARE(openErrorBox()->text(), wrongPlaneSize);
    openErrorBox()->close();

    broken.reset();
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
    QTest::addColumn<Broken>("broken");
    QTest::addColumn<int>("rowAfter");

    QTest::newRow("column slider's handler, its last step") << swatchEmpty << 30;
    QTest::newRow("row slider's handler, its last step") << planeTooLow << 80;
}

void FailureTest::failureInASliderHandlerEndsTheRelease()
{
    QFETCH(Broken, broken);
    QFETCH(int, rowAfter);
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(20, 30));
    auto given = breakWindow(*form, broken);

    playEvent(*form, "plane release");

    QCOMPARE(openErrorBoxes().size(), 1);
    QCOMPARE(openErrorBox()->text(), pixelOutside);
    openErrorBox()->close();
    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()),
             QPoint(70, rowAfter));
    given.reset();
    form->activateWindow();
    playEvent(*form, "third slider key");
    CHECK_AGREEMENT(*form);
}

void FailureTest::everyStepFailingInAReleaseShowsOneBox()
{
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(20, 30));
    auto broken = breakWindow(*form, swatchEmpty);

    playEvent(*form, "plane release");

    QCOMPARE(openErrorBoxes().size(), 1);
    openErrorBox()->close();
    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()), QPoint(70, 30));
    broken.reset();
    form->activateWindow();
    playEvent(*form, "third slider key");
    QVERIFY(openErrorBoxes().isEmpty());
    CHECK_AGREEMENT(*form);
}

QUOR_WINDOW_TEST_MAIN(FailureTest)

#include "window_failure_test.moc"
