// The window as it starts: its controls, its pictures, the order Tab visits them in, and
// what the command line cannot change.

#include "oracle.h"
#include "window_fixture.h"

#include <QImage>
#include <functional>

namespace {

using PixelAt = std::function<oracle::Colour(int x, int y)>;

// The first pixel of a picture of the given size that is not the expected one, described; empty
// when every pixel is.
QString firstWrongPixel(QSize size, const PixelAt &shown, const PixelAt &expected)
{
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if (shown(x, y) != expected(x, y))
                return QStringLiteral("pixel (%1, %2) is %3, not %4")
                    .arg(x)
                    .arg(y)
                    .arg(oracle::describe(shown(x, y)), oracle::describe(expected(x, y)));
        }
    }
    return {};
}

// What the window shows at start (mode 1, third slider at 0) in a stored picture's pixel: the
// plane, or a ramp bar at the level of its row (upright bars) or its column (lying ones).
oracle::Colour expectedPixel(int image, int x, int y)
{
    if (image == 1)
        return oracle::planeColour(1, 0, x, y);
    const bool lying = image == 4 || image == 7;
    return oracle::barColour(1, image, lying ? x : y);
}

} // namespace

class StartTest : public WindowTestCase
{
    Q_OBJECT

private slots:
    void startsInModeRGBWithEverythingAtZero();
    void tabVisitsSlidersCheckedModeButtonAndField();
    void storedPicturesAreWhatStartRenders_data();
    void storedPicturesAreWhatStartRenders();
    void commandLineChangesNothing();
};

void StartTest::startsInModeRGBWithEverythingAtZero()
{
    const auto form = shownForm();
    QCOMPARE(form->windowTitle(), QStringLiteral("Quor 0.03"));
    QCOMPARE(form->size(), QSize(385, 400));
    QVERIFY(form->RadioButton1->Checked());
    QCOMPARE(form->RadioButton1->Caption(), QStringLiteral("RG(B)"));
    for (const TTrackBar *slider : {form->TrackBar1, form->TrackBar2, form->TrackBar3})
        QCOMPARE(slider->Position(), 0);
    QCOMPARE(lineX, 0);
    QCOMPARE(lineY, 0);
    QCOMPARE(readoutTexts(*form), (QStringList{"0", "0", "0", "00", "00", "00", "#000000"}));
    for (const TLabel *label : form->findChildren<TLabel *>())
        QVERIFY2(!label->Caption().startsWith("Label"), qPrintable(label->objectName()));
    QVERIFY(!form->Label12->isVisible());
    QCOMPARE(QApplication::focusWidget(), form->TrackBar1);
    CHECK_AGREEMENT(*form);
}

void StartTest::tabVisitsSlidersCheckedModeButtonAndField()
{
    const auto form = shownForm();
    const auto tabRound = [&] {
        QList<QWidget *> visited{QApplication::focusWidget()};
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visited << QApplication::focusWidget();
        }
        return visited;
    };
    QCOMPARE(tabRound(), (QList<QWidget *>{form->TrackBar1, form->TrackBar2, form->TrackBar3,
                                           form->RadioButton1, form->Edit1, form->TrackBar1}));

    QTest::mouseClick(form->RadioButton3, Qt::LeftButton);
    form->TrackBar1->setFocus();
    QCOMPARE(tabRound(), (QList<QWidget *>{form->TrackBar1, form->TrackBar2, form->TrackBar3,
                                           form->RadioButton3, form->Edit1, form->TrackBar1}));

    // Entering the field by the keyboard selects its whole text.
    QTest::keyClick(form->TrackBar1, Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), form->Edit1);
    QCOMPARE(form->Edit1->selectedText(), form->Edit1->Text());
    CHECK_AGREEMENT(*form);
}

void StartTest::storedPicturesAreWhatStartRenders_data()
{
    QTest::addColumn<int>("image");
    QTest::addColumn<QSize>("size");
    QTest::newRow("Image1") << 1 << QSize(256, 256);
    QTest::newRow("Image3") << 3 << QSize(10, 256);
    QTest::newRow("Image4") << 4 << QSize(256, 10);
    QTest::newRow("Image5") << 5 << QSize(10, 256);
    QTest::newRow("Image6") << 6 << QSize(10, 256);
    QTest::newRow("Image7") << 7 << QSize(256, 10);
    QTest::newRow("Image8") << 8 << QSize(10, 256);
}

void StartTest::storedPicturesAreWhatStartRenders()
{
    QFETCH(int, image);
    QFETCH(QSize, size);
    const QString path = ":/pictures/Image" + QString::number(image) + ".bmp";

    // Read by Qt's own BMP decoder, which shares no code with the program's reader.
    const QImage stored(path, "BMP");
    QVERIFY2(!stored.isNull(), qPrintable(path + " is no BMP that Qt can read"));
    QCOMPARE(stored.size(), size);
    const PixelAt storedPixel = [&](int x, int y) {
        const QRgb pixel = stored.pixel(x, y);
        return oracle::Colour{qRed(pixel), qGreen(pixel), qBlue(pixel)};
    };
    const PixelAt expected = [&](int x, int y) { return expectedPixel(image, x, y); };
    const QString wrongInFile = firstWrongPixel(size, storedPixel, expected);
    QVERIFY2(wrongInFile.isEmpty(), qPrintable(path + ": " + wrongInFile));

    // The start draws over every stored picture, so an image control is given one alone.
    TImage control;
    control.setPicture(path);
    const TBitmap &loaded = control.Bitmap();
    QCOMPARE(QSize(loaded.width(), loaded.height()), size);
    const PixelAt loadedPixel = [&](int x, int y) { return bitmapPixel(loaded, x, y); };
    const QString wrongInControl = firstWrongPixel(size, loadedPixel, storedPixel);
    QVERIFY2(wrongInControl.isEmpty(),
             qPrintable("the control loaded from " + path + ": " + wrongInControl));
}

// main gives the application object "-reverse"; Qt must not see it.
void StartTest::commandLineChangesNothing()
{
    QCOMPARE(QApplication::arguments().size(), 1);
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
    const auto form = shownForm();
    QCOMPARE(form->layoutDirection(), Qt::LeftToRight);
    const QPoint atStart = sliderHandleCentre(form->TrackBar1);
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(255, 0));
    QVERIFY(sliderHandleCentre(form->TrackBar1).x() > atStart.x());
    QCOMPARE(lineX, 255);
    CHECK_AGREEMENT(*form);
}

QUOR_WINDOW_TEST_MAIN(StartTest)

#include "window_start_test.moc"
