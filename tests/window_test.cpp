#include "Unit1.h"
#include "render/crosshair.h"
#include "render/rampbars.h"
#include "vcl/application.h"
#include "window_checks.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <memory>
#include <stdexcept>

// Fails the running test with the first thing in which the window disagrees with its controls.
#define CHECK_AGREEMENT(form)                                                                      \
    do {                                                                                           \
        QString fault = disagreement(form);                                                        \
        if (fault.isEmpty())                                                                       \
            fault = screenDisagreement(form);                                                      \
        QVERIFY2(fault.isEmpty(), qPrintable(fault));                                              \
    } while (false)

namespace {

std::unique_ptr<TForm1> shownForm()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    return form;
}

QStringList readoutTexts(const TForm1 &form)
{
    return {form.Label4->Caption(), form.Label5->Caption(), form.Label6->Caption(),
            form.Label7->Caption(), form.Label8->Caption(), form.Label9->Caption(),
            form.Edit1->Text()};
}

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

// Makes the given call of one rendering step throw; every other call goes through.
void failOnCall(const QString &step, int call)
{
    renderingStepProbe = [step, call, calls = 0](std::string_view name) mutable {
        if (QLatin1StringView(name.data(), qsizetype(name.size())) == step && ++calls == call)
            throw std::runtime_error("Injected failure in " + std::string(name));
    };
}

QMessageBox *openErrorBox()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            return box;
    return nullptr;
}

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

class WindowTest : public QObject
{
    Q_OBJECT

private slots:
    void startsInModeRGBWithEverythingAtZero();
    void tabVisitsSlidersCheckedModeButtonAndField();
    void storedPicturesAreWhatStartRenders_data();
    void storedPicturesAreWhatStartRenders();
    void mouseReleasePicks_data();
    void mouseReleasePicks();
    void releaseOnTheCrosshairChangesNoPixel();
    void keysStepTheSliders_data();
    void keysStepTheSliders();
    void draggingTheThirdSliderRefillsThePlaneAtEveryStep();
    void switchingModeKeepsThePick();
    void clickingTheCheckedButtonChangesNothing();
    void fieldCopiesWithTheStandardKeys();
    void cancelledPressPicksNothing_data();
    void cancelledPressPicksNothing();
    void exceptionInAHandlerShowsABoxAndTheWindowGoesOn();
    void failingStepLeavesTheWindowWhole_data();
    void failingStepLeavesTheWindowWhole();
    void failingRedrawIsRepeatedAtTheNextEvent();
    void followsTheDesktopPalette();
    void colourTextShowsWhole_data();
    void colourTextShowsWhole();
    void captionsAndReadoutShowWhole();
    void readoutLabelsSizeToTheirTexts();
    void cleanup();
};

void WindowTest::cleanup()
{
    renderingStepProbe = nullptr;
    while (QMessageBox *box = openErrorBox())
        box->close();
}

void WindowTest::startsInModeRGBWithEverythingAtZero()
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

void WindowTest::tabVisitsSlidersCheckedModeButtonAndField()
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

void WindowTest::storedPicturesAreWhatStartRenders_data()
{
    QTest::addColumn<QString>("picture");
    for (const char *name : {"Image1", "Image3", "Image4", "Image5", "Image6", "Image7", "Image8"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void WindowTest::storedPicturesAreWhatStartRenders()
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
}

void WindowTest::mouseReleasePicks_data()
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

void WindowTest::mouseReleasePicks()
{
    QFETCH(Qt::MouseButton, button);
    QFETCH(QPoint, press);
    QFETCH(QPoint, release);
    QFETCH(QPoint, picked);
    const auto form = shownForm();

    QTest::mousePress(form->Image1, button, {}, press);
    QTest::mouseRelease(form->Image1, button, {}, release);

    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()), picked);
    CHECK_AGREEMENT(*form);
    // A later move leaves no trace of the earlier crosshair.
    form->TrackBar1->setPosition(77);
    CHECK_AGREEMENT(*form);
}

void WindowTest::releaseOnTheCrosshairChangesNoPixel()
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

void WindowTest::keysStepTheSliders_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");

    for (const char *slider : {"TrackBar1", "TrackBar2", "TrackBar3"}) {
        const auto row = [&](const char *what, int from, Qt::Key key, int to) {
            QTest::addRow("%s %s", slider, what) << QString(slider) << from << int(key) << to;
        };
        row("Right adds 1", 0, Qt::Key_Right, 1);
        row("Down adds 1", 9, Qt::Key_Down, 10);
        row("Left takes 1", 11, Qt::Key_Left, 10);
        row("Up takes 1", 246, Qt::Key_Up, 245);
        row("Up at 0 stays", 0, Qt::Key_Up, 0);
        row("Down at 255 stays", 255, Qt::Key_Down, 255);
        row("PageDown adds 10", 1, Qt::Key_PageDown, 11);
        row("PageDown stops at 255", 250, Qt::Key_PageDown, 255);
        row("PageUp takes 10", 255, Qt::Key_PageUp, 245);
        row("PageUp stops at 0", 5, Qt::Key_PageUp, 0);
        row("End", 10, Qt::Key_End, 255);
        row("Home", 10, Qt::Key_Home, 0);
    }
}

void WindowTest::keysStepTheSliders()
{
    QFETCH(QString, slider);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    const auto form = shownForm();
    auto *trackBar = form->findChild<TTrackBar *>(slider);
    trackBar->setPosition(from);
    trackBar->setFocus();
    QSignalSpy changes(trackBar, &TTrackBar::Change);

    QTest::keyClick(trackBar, Qt::Key(key));

    QCOMPARE(trackBar->Position(), to);
    QCOMPARE(changes.count(), 1); // also when the key could not move it
    CHECK_AGREEMENT(*form);
}

void WindowTest::draggingTheThirdSliderRefillsThePlaneAtEveryStep()
{
    const auto form = shownForm();
    TTrackBar *slider = form->TrackBar3;
    QList<int> positions;
    QString fault;
    connect(slider, &TTrackBar::Change, this, [&] {
        positions << slider->Position();
        if (fault.isEmpty())
            fault = disagreement(*form);
    });
    const TBitmap barsBefore[2] = {form->Image3->Bitmap(), form->Image6->Bitmap()};

    const QPoint start = sliderHandleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    for (int y = start.y(); y <= slider->height() + 20; y += 9)
        QTest::mouseMove(slider, QPoint(start.x(), y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(start.x(), slider->height() + 20));

    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(positions.size() > 10, "the drag came in steps");
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    QCOMPARE(positions.back(), 255);
    QCOMPARE(render::pixelAt(form->Image1->Bitmap(), 128, 128).blue, 255);
    QVERIFY(form->Image3->Bitmap() == barsBefore[0]);
    QVERIFY(form->Image6->Bitmap() == barsBefore[1]);
    CHECK_AGREEMENT(*form);
}

void WindowTest::switchingModeKeepsThePick()
{
    const auto form = shownForm();
    form->TrackBar3->setPosition(200);
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(10, 20));

    QTest::mouseClick(form->RadioButton3, Qt::LeftButton);

    QVERIFY(form->RadioButton3->Checked());
    QCOMPARE(render::pixelAt(form->Image1->Bitmap(), 10, 20), (render::Rgb{20, 200, 10}));
    QCOMPARE(readoutTexts(*form), (QStringList{"20", "200", "10", "14", "C8", "0A", "#14C80A"}));
    QCOMPARE(QPoint(lineX, lineY), QPoint(10, 20));
    QCOMPARE(form->TrackBar3->Position(), 200);
    CHECK_AGREEMENT(*form);
}

void WindowTest::clickingTheCheckedButtonChangesNothing()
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

void WindowTest::fieldCopiesWithTheStandardKeys()
{
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(255, 8));
    QApplication::clipboard()->clear();

    form->Edit1->setFocus();
    QTest::keyClick(form->Edit1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form->Edit1, Qt::Key_C, Qt::ControlModifier);

    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("#FF0800"));
    QTest::keyClick(form->Edit1, Qt::Key_Delete);
    QCOMPARE(form->Edit1->Text(), QStringLiteral("#FF0800")); // read-only
}

void WindowTest::cancelledPressPicksNothing_data()
{
    QTest::addColumn<QString>("cancel");
    QTest::newRow("window deactivated") << "deactivate";
    QTest::newRow("error box opened") << "box";
    QTest::newRow("popup opened") << "popup";
    QTest::newRow("plane hidden") << "hide";
}

void WindowTest::cancelledPressPicksNothing()
{
    QFETCH(QString, cancel);
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(30, 40));

    QTest::mousePress(form->Image1, Qt::LeftButton, {}, QPoint(200, 100));
    if (cancel == "deactivate") {
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(form.get(), &deactivate);
    } else if (cancel == "box") {
        Application->HandleException(std::make_exception_ptr(std::runtime_error("boom")));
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

void WindowTest::exceptionInAHandlerShowsABoxAndTheWindowGoesOn()
{
    const auto form = shownForm();
    const auto failing = connect(form->TrackBar1, &TTrackBar::Change, this,
                                 [] { throw std::runtime_error("Slider failed"); });
    form->TrackBar1->setFocus();

    QTest::keyClick(form->TrackBar1, Qt::Key_Right);

    QMessageBox *box = openErrorBox();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QFileInfo(QApplication::applicationFilePath()).fileName());
    QCOMPARE(box->text(), QStringLiteral("Slider failed."));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    box->close();
    QCOMPARE(form->TrackBar1->Position(), 1);
    CHECK_AGREEMENT(*form);

    disconnect(failing);
    form->activateWindow();
    form->TrackBar1->setFocus();
    QTest::keyClick(form->TrackBar1, Qt::Key_Right);
    QCOMPARE(form->TrackBar1->Position(), 2);
    CHECK_AGREEMENT(*form);
}

void WindowTest::failingStepLeavesTheWindowWhole_data()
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

void WindowTest::failingStepLeavesTheWindowWhole()
{
    QFETCH(QString, event);
    QFETCH(QString, step);
    QFETCH(int, call);
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(20, 30));
    failOnCall(step, call);

    playEvent(*form, event);

    QMessageBox *box = openErrorBox();
    QVERIFY(box);
    QCOMPARE(box->text(), "Injected failure in " + step + ".");
    box->close();
    renderingStepProbe = nullptr;
    CHECK_AGREEMENT(*form);
    form->activateWindow();
    playEvent(*form, "third slider key");
    CHECK_AGREEMENT(*form);
}

void WindowTest::failingRedrawIsRepeatedAtTheNextEvent()
{
    const auto form = shownForm();
    renderingStepProbe = [](std::string_view name) {
        if (name == "mkColTable")
            throw std::runtime_error("Plane unavailable");
    };
    playEvent(*form, "third slider key");
    QVERIFY(openErrorBox());
    openErrorBox()->close();

    renderingStepProbe = nullptr;
    form->activateWindow();
    playEvent(*form, "position slider key");

    QVERIFY(!openErrorBox());
    CHECK_AGREEMENT(*form);
}

void WindowTest::followsTheDesktopPalette()
{
    const auto form = shownForm();
    const QPalette light = QApplication::palette();
    QPalette dark = light;
    dark.setColor(QPalette::Button, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Dark, QColor(0x10, 0x10, 0x10));
    dark.setColor(QPalette::Light, QColor(0x60, 0x60, 0x60));
    QApplication::setPalette(dark);
    QApplication::processEvents(); // the palette reaches the widgets
    QApplication::processEvents(); // and they repaint

    const QImage screen =
        form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    QApplication::setPalette(light);
    const auto at = [&](QWidget *widget, QPoint point) {
        return QColor(screen.pixel(widget->mapTo(form.get(), point)));
    };
    QCOMPARE(at(form.get(), QPoint(2, 395)), QColor(0x30, 0x30, 0x30));
    QCOMPARE(at(form->Edit1, QPoint(form->Edit1->width() - 1, 1)), QColor(0x30, 0x30, 0x30));
    QCOMPARE(at(form->Bevel1, QPoint(0, 200)), QColor(0x10, 0x10, 0x10));
    QCOMPARE(at(form->Bevel1, QPoint(1, 200)), QColor(0x60, 0x60, 0x60));
}

void WindowTest::colourTextShowsWhole_data()
{
    QTest::addColumn<QString>("text");
    for (const char *text : {"#000000", "#FFFFFF", "#888888", "#0AABCD", "#DDDDDD", "#4B4B4B"})
        QTest::newRow(text) << QString(text);
}

void WindowTest::colourTextShowsWhole()
{
    QFETCH(QString, text);
    const auto form = shownForm();
    const auto cursor = [&] {
        return form->Edit1->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    form->Edit1->setText(text);
    const int start = cursor();

    // Were the text wider than the field, taking the cursor to its end would scroll it.
    form->Edit1->setCursorPosition(int(text.size()));
    QVERIFY(cursor() < form->Edit1->width());
    form->Edit1->setCursorPosition(0);
    QCOMPARE(cursor(), start);
    QVERIFY(start >= 0);
}

void WindowTest::captionsAndReadoutShowWhole()
{
    const auto form = shownForm();
    for (TRadioButton *button : {form->RadioButton1, form->RadioButton2, form->RadioButton3}) {
        QStyleOptionButton option;
        option.initFrom(button);
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->Caption()) <= contents.width(),
                 qPrintable(button->Caption()));
    }
    // The widest readout, each label clear of the next column.
    form->TrackBar3->setPosition(255);
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(255, 255));
    QCOMPARE(readoutTexts(*form), (QStringList{"255", "255", "255", "FF", "FF", "FF", "#FFFFFF"}));
    const auto clear = [](const QWidget *left, const QWidget *right) {
        return left->geometry().right() < right->geometry().left();
    };
    QVERIFY(clear(form->Label2, form->Label5));
    QVERIFY(clear(form->Label4, form->Label7));
    QVERIFY(clear(form->Label5, form->Label8));
    QVERIFY(clear(form->Label6, form->Label9));
    QVERIFY(clear(form->Label9, form->RadioButton3));
}

// After every change, wider, narrower or as wide, each readout label takes the size a plain label
// with its font and text takes, at the place it was laid out.
void WindowTest::readoutLabelsSizeToTheirTexts()
{
    const auto form = shownForm();
    TLabel *const labels[] = {form->Label4, form->Label5, form->Label6,
                              form->Label7, form->Label8, form->Label9};
    QList<QPoint> places;
    for (const TLabel *label : labels)
        places << label->pos();
    TTrackBar *const sliders[] = {form->TrackBar1, form->TrackBar2, form->TrackBar3};
    const quint32 seed = QRandomGenerator::global()->generate();
    QRandomGenerator random(seed);
    for (int step = 0; step < 300; ++step) {
        sliders[random.bounded(3)]->setPosition(random.bounded(256));
        for (int i = 0; i < 6; ++i) {
            QLabel plain(labels[i]->Caption());
            plain.setFont(labels[i]->font());
            plain.adjustSize();
            QVERIFY2(labels[i]->size() == plain.size() && labels[i]->pos() == places[i],
                     qPrintable(QStringLiteral("seed %1, step %2: %3 showing \"%4\" stands at "
                                               "%5, %6 with width %7, a plain label's %8")
                                    .arg(seed)
                                    .arg(step)
                                    .arg(labels[i]->objectName(), labels[i]->Caption())
                                    .arg(labels[i]->x())
                                    .arg(labels[i]->y())
                                    .arg(labels[i]->width())
                                    .arg(plain.width())));
        }
    }
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    application.Initialize();
    WindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
