// The window as it starts: its controls, its pictures, the order Tab visits them in, and
// what the command line cannot change.

#include "render/plane.h"
#include "render/rampbars.h"
#include "window_fixture.h"

#include <QFile>

namespace {

// The pixel data of a 24-bit BMP file, top row first, without the rows' padding.
struct BmpPixels
{
    int width = 0;
    int height = 0;
    QByteArray rows;
};

BmpPixels readBmp(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    const auto number = [&](int at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<quint8>(bytes[at + i]);
        return value;
    };
    if (bytes.size() < 54 || !bytes.startsWith("BM") || number(28, 2) != 24)
        return {};
    BmpPixels pixels{static_cast<int>(number(18, 4)), static_cast<int>(number(22, 4)), {}};
    const int rowBytes = (3 * pixels.width + 3) / 4 * 4;
    const int offset = static_cast<int>(number(10, 4));
    for (int y = pixels.height - 1; y >= 0; --y)
        pixels.rows += bytes.mid(offset + y * rowBytes, 3 * pixels.width);
    return pixels;
}

QByteArray rowsOf(const render::Bitmap24 &bitmap)
{
    QByteArray rows;
    for (int y = 0; y < bitmap.height(); ++y)
        rows += QByteArray(reinterpret_cast<const char *>(bitmap.scanLine(y)), 3 * bitmap.width());
    return rows;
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
    QTest::addColumn<QString>("picture");
    for (const char *name : {"Image1", "Image3", "Image4", "Image5", "Image6", "Image7", "Image8"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void StartTest::storedPicturesAreWhatStartRenders()
{
    QFETCH(QString, picture);
    render::Bitmap24 plane(256, 256);
    render::fillPlane(plane, render::ChannelMode::redGreen, 0);
    render::Bitmap24 bars[6] = {{10, 256}, {256, 10}, {10, 256}, {10, 256}, {256, 10}, {10, 256}};
    render::paintRampBars({bars[0], bars[1], bars[2], bars[3], bars[4], bars[5]},
                          render::ChannelMode::redGreen);
    const render::Bitmap24 &expected =
        picture == "Image1" ? plane : bars[picture.back().digitValue() - 3];

    const BmpPixels stored = readBmp(":/pictures/" + picture + ".bmp");
    QCOMPARE(stored.width, expected.width());
    QCOMPARE(stored.height, expected.height());
    QVERIFY(stored.rows == rowsOf(expected));

    // The start draws over every stored picture, so an image control is given one alone.
    TImage image;
    image.setPicture(":/pictures/" + picture + ".bmp");
    QCOMPARE(image.Bitmap().width(), stored.width);
    QCOMPARE(image.Bitmap().height(), stored.height);
    QVERIFY(rowsOf(image.Bitmap()) == stored.rows);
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
