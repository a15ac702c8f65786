/*
 * Drives the program's main window with synthetic mouse, key, wheel and menu events and compares
 * its controls, pictures and screen with what the picked colour should give. A test that needs a
 * window makes its own through shownForm, acts on it, and ends in most cases with CHECK_AGREEMENT,
 * which asks disagreement first and screenDisagreement after it. Style, fonts, palette and
 * clipboard belong to the whole process, so StyleInUse and WithoutOwnFonts are set up before the
 * form and undone after it. main must construct the application object before the tests run.
 */
#include "Unit1.h"
#include "qt_warnings.h"
#include "render/crosshair.h"
#include "render/rampbars.h"
#include "test_seed.h"
#include "vcl/application.h"
#include "window_checks.h"

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPaintEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>
#include <memory>
#include <stdexcept>
#include <vector>

// Fails the running test with the first thing in which the window disagrees with its controls.
#define CHECK_AGREEMENT(form)                                                                      \
    do {                                                                                           \
        QString fault = disagreement(form);                                                        \
        if (fault.isEmpty())                                                                       \
            fault = screenDisagreement(form);                                                      \
        QVERIFY2(fault.isEmpty(), qPrintable(fault));                                              \
    } while (false)

namespace {

// The window with a way to fail its rendering steps, as a failing platform call inside one would.
class FailingForm : public TForm1
{
public:
    // Makes the given call of one step throw, counted from now; every other call goes through.
    void failOnCall(const QString &step, int call)
    {
        // Calls are counted by step name: with "tbline0" and 2, the first tbline0 passes, the
        // second throws, and the third passes again because the count has gone beyond 2.
        m_step = step;
        m_failingCall = call;
        // The count starts afresh here, so steps that ran while the form was shown or set up do
        // not use up the number.
        m_calls = 0;
    }
    // Call 0 stands for every call: the count is raised before it is compared and so starts at 1,
    // which leaves the separate test for 0 in stepStarting to match.
    void failEveryCall(const QString &step) { failOnCall(step, 0); }
    // With no step named, the comparison in stepStarting lets the form's steps pass. The counters
    // can stay as they are, since failOnCall sets them again.
    void failNothing() { m_step.clear(); }

protected:
    void stepStarting(std::string_view name) override
    {
        // A string_view need not end in a null character, so its length is passed along. Steps of
        // another name return here and do not raise the count.
        if (QLatin1StringView(name.data(), qsizetype(name.size())) != m_step)
            return;
        if (++m_calls == m_failingCall || m_failingCall == 0)
            throw std::runtime_error("Injected failure in " + std::string(name));
    }

private:
    // The step to fail, by the name the form passes to stepStarting.
    QString m_step;
    int m_failingCall = 0;
    int m_calls = 0;
};

// The wait matters because keyboard focus, and with it QApplication::focusWidget, needs an active
// window. Running out of time gives a warning and still returns the form. The caller owns the
// window, which goes when the test returns, on a failed check too.
template <class Form = TForm1> std::unique_ptr<Form> shownForm()
{
    auto form = NewForm<Form>();
    form->show();
    form->activateWindow();
    if (!QTest::qWaitForWindowActive(form.get()))
        qWarning("the window did not become active");
    return form;
}

// The order is three decimal readouts, three hexadecimal ones, then the field: the colour with red
// 20, green 200 and blue 10 reads "20", "200", "10", "14", "C8", "0A", "#14C80A".
QStringList readoutTexts(const TForm1 &form)
{
    return {form.Label4->Caption(), form.Label5->Caption(), form.Label6->Caption(),
            form.Label7->Caption(), form.Label8->Caption(), form.Label9->Caption(),
            form.Edit1->Text()};
}

// Plays one event of the kinds the window has handlers for.
void playEvent(TForm1 &form, const QString &event)
{
    // The names are the ones in the rows of failingStepLeavesTheWindowWhole. The keys are chosen
    // to raise a slider by 1, so the event changes something unless the slider already stands at
    // 255.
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
        // QFAIL marks the test as failed but returns from this function alone; the caller goes on
        // to its next line.
        QFAIL(qPrintable("no such event: " + event));
    }
}

// The box is opened by the application and not by the test, so it has to be looked for among the
// top-level windows. A box that was closed but still exists is passed over; null means that none
// is showing.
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
    // Both sizes stay 0 when readBmp gives up, which no expected picture matches.
    int width = 0;
    int height = 0;
    QByteArray rows;
};

// The rows come out in the form rowsOf gives for a bitmap, so the two byte arrays can be compared
// directly. Anything other than a readable 24-bit BMP gives an empty result instead of a failed
// check here.
BmpPixels readBmp(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Builds the value from the highest byte down, as BMP numbers are little-endian: bytes 0A 00
    // at an offset give 10. It does not check the offset, so the length test below must come
    // before its first use.
    const auto number = [&](int at, int size) {
        quint32 value = 0;
        for (int i = size - 1; i >= 0; --i)
            value = value << 8 | static_cast<quint8>(bytes[at + i]);
        return value;
    };
    if (bytes.size() < 54 || !bytes.startsWith("BM") || number(28, 2) != 24)
        return {};
    BmpPixels pixels{static_cast<int>(number(18, 4)), static_cast<int>(number(22, 4)), {}};
    // Rounds a row up to a multiple of four bytes: 10 pixels take 30 bytes and are stored in 32,
    // 256 pixels take 768 and need no padding. Without it each row read would start a little
    // further off.
    const int rowBytes = (3 * pixels.width + 3) / 4 * 4;
    const int offset = static_cast<int>(number(10, 4));
    // Row 0 in the file is the bottom of the picture. Starting at height - 1 puts the top row
    // first in the result, and mid() leaves the padding behind.
    for (int y = pixels.height - 1; y >= 0; --y)
        pixels.rows += bytes.mid(offset + y * rowBytes, 3 * pixels.width);
    return pixels;
}

// Copies width * 3 bytes a row and no more, because a scan line may be longer than its pixels and
// the extra bytes would spoil the comparison.
QByteArray rowsOf(const render::Bitmap24 &bitmap)
{
    QByteArray rows;
    for (int y = 0; y < bitmap.height(); ++y)
        rows += QByteArray(reinterpret_cast<const char *>(bitmap.scanLine(y)), 3 * bitmap.width());
    return rows;
}

// Sets the application's style for as long as it lives, then puts the one before back.
class StyleInUse
{
public:
    // The old name is read in the initialiser, before the body changes the style. Declare the
    // object ahead of the form: locals are destroyed in reverse order, so the form is gone when
    // the style returns.
    explicit StyleInUse(const QString &name) : m_before(QApplication::style()->name())
    {
        QApplication::setStyle(name);
    }
    // Goes back to the style saved at construction, whatever was set since: the test that starts
    // in Fusion and moves on to Windows still ends in the style it found.
    ~StyleInUse() { QApplication::setStyle(m_before); }
    Q_DISABLE_COPY_MOVE(StyleInUse)

private:
    QString m_before;
};

// While it lives, the program has none of its own fonts, Wine's Tahoma from Debian's fonts-wine
// among them, and a new form falls back to the desktop's sans-serif.
class WithoutOwnFonts
{
public:
    // Must be constructed before the form under test, because a form made earlier would already
    // have its font. With false it withdraws nothing, which lets one declaration serve both font
    // rows.
    explicit WithoutOwnFonts(bool withdraw) : m_withdrawn(withdraw)
    {
        // The program adds its fonts when it makes its first form: one made here first, so that
        // they are there to withdraw when this row is the first to make a form.
        [[maybe_unused]] static const bool fontsAdded = [] {
            // A function-local static is initialised once in the process, so the throwaway form is
            // made for the first object of this class and not again.
            return NewForm<TForm1>() != nullptr;
        }();
        if (m_withdrawn)
            QFontDatabase::removeAllApplicationFonts();
    }
    // Adds the font back just when this object withdrew it, so that later rows in the form font
    // find Tahoma again. On a machine without the file there is nothing to add.
    ~WithoutOwnFonts()
    {
        if (m_withdrawn && QFile::exists(wineTahoma))
            QFontDatabase::addApplicationFont(wineTahoma);
    }
    Q_DISABLE_COPY_MOVE(WithoutOwnFonts)

private:
    static constexpr const char *wineTahoma = "/usr/share/wine/fonts/tahoma.ttf";
    bool m_withdrawn;
};

// The fonts a form is tested in: Wine's Tahoma, which fonts-wine installs, and the fallback.
const char *const fontRows[] = {"form font", "fallback font"};

// What is wrong with the font a row tests in: the form font row is in Tahoma, the fallback row in
// anything else.
QString fontRowFault(const QWidget &widget, bool fallback)
{
    // QFontInfo tells the family the system really uses; QFont::family() would merely repeat the
    // one asked for, and a missing Tahoma would go unnoticed.
    const QString family = QFontInfo(widget.font()).family();
    // The two sides are equal in just the two wrong cases: the fallback row in Tahoma (true, true)
    // and the form font row in something else (false, false).
    if (fallback == (family == "Tahoma"))
        return QStringLiteral("%1 is in %2 in the %3 row%4")
            .arg(widget.objectName(), family, fallback ? "fallback font" : "form font",
                 fallback ? "" : "; fonts-wine installs Tahoma");
    return {};
}

// Every style Qt finds; Debian's adwaita-qt6 adds Adwaita and Adwaita-Dark, which the test
// packages install.
QStringList everyStyle()
{
    return QStyleFactory::keys();
}

// The field's contents rectangle as the style gives it, for a field drawn without a frame.
QRect fieldContents(const QLineEdit &field)
{
    // The option describes the field to the style by hand. Zero line widths and no frame feature
    // keep the style from setting aside room for a border, so the rectangle is the room the text
    // really has.
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.contentsRect();
    option.lineWidth = 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    if (field.isReadOnly())
        option.state |= QStyle::State_ReadOnly;
    option.features = QStyleOptionFrame::None;
    return field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &field);
}

// The first and last columns of an image that hold any pixel other than the background.
std::pair<int, int> inkColumns(const QImage &image, QRgb background)
{
    // The start values lie beyond both ends, so an image without ink comes back as {width, -1}.
    // Callers recognise that by first being greater than last.
    int first = image.width();
    int last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// How wide the text's ink is when drawn alone, whole, in the given font.
int inkWidth(const QString &text, const QFont &font)
{
    // The image has 20 spare columns on either side and 5 spare rows above and below, so a glyph
    // that reaches past its advance is still measured whole. drawText takes the baseline, hence
    // the ascent in its y.
    const QFontMetrics metrics(font);
    QImage image(metrics.horizontalAdvance(text) + 40, metrics.height() + 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(20, 5 + metrics.ascent(), text);
    // The painter is ended before the pixels are read, so that all its drawing is in the image.
    painter.end();
    const auto [first, last] = inkColumns(image, qRgb(255, 255, 255));
    // Both columns count: ink from 22 to 60 is 39 wide. A text without ink gives a negative width,
    // and inkFault reports such a text by its own missing ink.
    return last - first + 1;
}

// What is wrong with a text as a widget shows it. Its ink is looked for on the grabbed widget in
// every column from `fromColumn` on, all rows: it must lie within the columns of `inside` and be
// as wide as the whole text drawn alone in the widget's font, give or take a pixel of
// anti-aliasing; a text cut by an edge or scrolled away is narrower. `background` shows no ink.
QString inkFault(QWidget &widget, const QString &text, int fromColumn, const QRect &inside,
                 QPoint background)
{
    // RGB32 has no transparency, so two pixels of one colour compare equal as plain numbers.
    const QImage grabbed = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Columns left of fromColumn are cut off before the search; otherwise a mode button's
    // indicator would be taken for the start of its caption.
    const QImage searched =
        grabbed.copy(fromColumn, 0, grabbed.width() - fromColumn, grabbed.height());
    // The background point is looked up in the whole picture, in the widget's coordinates, and not
    // in the cut one.
    auto [first, last] = inkColumns(searched, grabbed.pixel(background));
    // Turns columns of the cut picture back into the widget's: column 3 after a cut at 16 is
    // column 19. If no ink was found, first stays greater than last after the shift, so the test
    // below still catches it.
    first += fromColumn;
    last += fromColumn;
    const int whole = inkWidth(text, widget.font());
    // Position alone is not enough, since a text clipped at the edge of its room also lies inside
    // it. The width finds that case: for a whole text of 52 pixels, 51 to 53 pass and 50 does not.
    if (first > last || first < inside.left() || last > inside.right() ||
        std::abs((last - first + 1) - whole) > 1)
        return QStringLiteral("%1 shows \"%2\" with ink at columns %3..%4, the room is %5..%6 "
                              "and the whole text %7 px wide")
            .arg(widget.objectName(), text)
            .arg(first)
            .arg(last)
            .arg(inside.left())
            .arg(inside.right())
            .arg(whole);
    return {};
}

// The search covers the field from column 0, so anything drawn in another colour than the
// contents' top right pixel counts as ink, a selection included. Deselect the text before calling
// this.
QString fieldInkFault(TEdit &field)
{
    const QRect contents = fieldContents(field);
    return inkFault(field, field.Text(), 0, contents, contents.topRight());
}

// A label's caption lies within the label; a mode button's, right of its indicator, clear of
// both the indicator and the button's right edge.
QString captionInkFault(TLabel &label)
{
    return inkFault(label, label.Caption(), 0, label.rect(), label.rect().topRight());
}

QString captionInkFault(TRadioButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect indicator =
        button.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button);
    // The search starts right after the indicator, but the caption must leave one column free on
    // both sides. With the indicator ending at column 15 in a button 60 wide, ink is looked for
    // from 16 on and may stand in 17 to 58.
    const int fromColumn = indicator.right() + 1;
    const QRect inside(QPoint(fromColumn + 1, 0), QPoint(button.width() - 2, button.height() - 1));
    return inkFault(button, button.Caption(), fromColumn, inside, button.rect().topRight());
}

// The colour text that takes the most room in the font: "#" and the widest pair of hexadecimal
// digits, measured over all 256, three times.
QString widestColourText(const QFont &font)
{
    const QFontMetricsF metrics(font);
    // The search starts from a real pair and replaces it only by a wider one, so the first of
    // several equally wide pairs is kept, and in a font with digits of one width the answer is
    // "#000000".
    QString widest = "00";
    for (int value = 0; value < 256; ++value) {
        // Padding to two digits matters for small values: 10 is measured as "0A", the way the
        // field writes it, not as "A".
        const QString pair = QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
        if (metrics.horizontalAdvance(pair) > metrics.horizontalAdvance(widest))
            widest = pair;
    }
    return "#" + widest + widest + widest;
}

// Picks the colour that the text names: in mode 1 the plane shows red across, green down and the
// third slider's blue.
void pickColour(TForm1 &form, const QString &text)
{
    // For "#14C80A" this sets the third slider to 10, the first to 20 and the second to 200. The
    // form must be in mode 1, as it is after shownForm; in another mode the same positions name a
    // different colour.
    form.TrackBar3->setPosition(text.mid(5, 2).toInt(nullptr, 16));
    form.TrackBar1->setPosition(text.mid(1, 2).toInt(nullptr, 16));
    form.TrackBar2->setPosition(text.mid(3, 2).toInt(nullptr, 16));
}

void sendWheel(QWidget *widget, int notches)
{
    // Qt counts 120 units of angle to one wheel notch, positive when turned away from the user.
    // The pixel delta stays empty, so the angle is the one movement the event reports.
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

} // namespace

// QTest runs the private slots in the order they are declared. A slot whose name ends in _data
// supplies the rows for the test of the same name, and init and cleanup run around every row, not
// once for each test.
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
    void releaseOverThePlaneAfterAPressElsewhere_data();
    void releaseOverThePlaneAfterAPressElsewhere();
    void paintingThatCannotBeginPaintsNothing();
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
    void everyStyleIsTested();
    void fieldShowsItsWholeTextInEveryStyle_data();
    void fieldShowsItsWholeTextInEveryStyle();
    void captionsShowWholeInEveryStyle_data();
    void captionsShowWholeInEveryStyle();
    void labelsKeepTheFormsFontWhileTheyHaveRoom_data();
    void labelsKeepTheFormsFontWhileTheyHaveRoom();
    void wheelMovesTheThumbTheWayItTurns_data();
    void wheelMovesTheThumbTheWayItTurns();
    void arrowKeysStepTheModeButtons_data();
    void arrowKeysStepTheModeButtons();
    void commandLineChangesNothing();
    void styleChangedWhileShownKeepsTextsWholeAndThePictureRight();
    void changesWhileMinimisedShowOnRestore();
    void clickOnTheTrackBesideTheThumbMovesItThatWay_data();
    void clickOnTheTrackBesideTheThumbMovesItThatWay();
    void fieldCopiesFromItsContextMenu();
    void init();
    void readoutLabelsSizeToTheirTexts();
    void cleanup();
};

// Runs before each row, so whatever it arms is in place before the row makes its form.
void WindowTest::init()
{
    qtwarnings::failTestOnUnexpected();
}

// Runs also after a row that failed and returned early. A box it left open would be found by
// openErrorBox in the next row and taken for that row's own. Closing hides a box, so the loop
// comes to an end.
void WindowTest::cleanup()
{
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
    // A caption beginning with "Label" is taken as one that was never given its text. The search
    // covers all labels of the form, the hidden Label12 included.
    for (const TLabel *label : form->findChildren<TLabel *>())
        QVERIFY2(!label->Caption().startsWith("Label"), qPrintable(label->objectName()));
    QVERIFY(!form->Label12->isVisible());
    QCOMPARE(QApplication::focusWidget(), form->TrackBar1);
    CHECK_AGREEMENT(*form);
}

void WindowTest::tabVisitsSlidersCheckedModeButtonAndField()
{
    const auto form = shownForm();
    // Notes where the focus is and where it goes after each of five Tabs. With five stops in the
    // round, the sixth entry must be the first widget again; a sixth stop, such as an unchecked
    // mode button, would show up there.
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

    // Checking another button must move the group's Tab stop to it. The click may take the focus
    // along, so the focus is put back on the first slider before the second round.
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
    // The last digit of the name picks the bar: "Image3" gives bars[0] and "Image8" bars[5]. The
    // sizes above follow that order too, 10 by 256 for an upright bar and 256 by 10 for a lying
    // one.
    const render::Bitmap24 &expected =
        picture == "Image1" ? plane : bars[picture.back().digitValue() - 3];

    const BmpPixels stored = readBmp(":/pictures/" + picture + ".bmp");
    // A picture that could not be read has size 0 by 0 and fails here, before its empty rows are
    // compared.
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

void WindowTest::mouseReleasePicks_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<QPoint>("press");
    QTest::addColumn<QPoint>("release");
    QTest::addColumn<QPoint>("picked");

    QTest::newRow("left on the plane")
        << Qt::LeftButton << QPoint(40, 200) << QPoint(40, 200) << QPoint(40, 200);
    // A left drag that ends outside still picks, with each coordinate held to 0..255 by itself:
    // (300, -20) becomes (255, 0), and in the next row (-40, 900) becomes (0, 255).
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
    // The other buttons pick just where they are released over the plane. The (0, 0) expected here
    // is the position the new window starts with, not a clamped one.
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

    // The first slider holds the column of the pick and the second its row, so together they are
    // the picked point.
    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()), picked);
    CHECK_AGREEMENT(*form);
    // A later move leaves no trace of the earlier crosshair.
    form->TrackBar1->setPosition(77);
    CHECK_AGREEMENT(*form);
}

void WindowTest::releaseOverThePlaneAfterAPressElsewhere_data()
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
void WindowTest::releaseOverThePlaneAfterAPressElsewhere()
{
    QFETCH(QString, control);
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, picks);
    const auto form = shownForm();
    const auto *pressed = form->findChild<QWidget *>(control);
    // Stops here if a name in the rows fits no control, since the pointer is used below.
    QVERIFY(pressed);
    QWindow *window = form->windowHandle();
    // Window-system events count in device pixels. The point is first moved into the form's
    // coordinates, then scaled: at a ratio of 2, form point (50, 60) is sent as (100, 120).
    const auto devicePixel = [&](const QWidget *on, QPoint at) {
        return (QPointF(on->mapTo(form.get(), at)) * window->devicePixelRatio()).toPoint();
    };
    // The clock is static, so it goes on from row to row: presses lie 1000 ms apart, which is
    // beyond Qt's usual double-click time, and each release follows its press by 1 ms.
    static int timestamp = 50'000'000;
    timestamp += 1000;

    deliverMouseAtDevicePixel(window, devicePixel(pressed, pressed->rect().center()),
                              QEvent::MouseButtonPress, button, button, timestamp);
    // The empty set says that no button is held any more, while the button named after it is the
    // one that changed.
    deliverMouseAtDevicePixel(window, devicePixel(form->Image1, QPoint(40, 200)),
                              QEvent::MouseButtonRelease, {}, button, timestamp + 1);

    const QPoint expected = picks ? QPoint(40, 200) : QPoint(0, 0);
    QCOMPARE(QPoint(form->TrackBar1->Position(), form->TrackBar2->Position()), expected);
    CHECK_AGREEMENT(*form);
}

// A paint event that arrives outside Qt's painting, where no painter can begin, shows nothing
// and ends nothing: no crash on a null paint engine.
void WindowTest::paintingThatCannotBeginPaintsNothing()
{
    const auto form = shownForm();
    // Both warnings are expected from Qt here. ignoreMessage also fails the test if its message
    // does not come, so this shows that the painter really was refused.
    QTest::ignoreMessage(QtWarningMsg, "QWidget::paintEngine: Should no longer be called");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("QPainter::begin: Paint device returned engine == 0"));
    QPaintEvent outsideAPaint(form->Image1->rect());

    QCoreApplication::sendEvent(form->Image1, &outsideAPaint);

    CHECK_AGREEMENT(*form);
}

void WindowTest::releaseOnTheCrosshairChangesNoPixel()
{
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(30, 60));
    const TBitmap before = form->Image1->Bitmap();
    // The spy is attached after the first click, so it counts the second one alone.
    QSignalSpy sliderChanges(form->TrackBar1, &TTrackBar::Change);

    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(30, 60));

    // The slider already stands at 30, so nothing may be signalled, and the crosshair must look
    // after the release exactly as it did before.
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
            // The key goes into the table as an int because the column is declared as one, and
            // QFETCH needs the very type of the column.
            QTest::addRow("%s %s", slider, what) << QString(slider) << from << int(key) << to;
        };
        row("Right adds 1", 0, Qt::Key_Right, 1);
        row("Down adds 1", 9, Qt::Key_Down, 10);
        // Left and Up lower the value, Right and Down raise it, on the lying slider and the
        // upright ones alike.
        row("Left takes 1", 11, Qt::Key_Left, 10);
        row("Up takes 1", 246, Qt::Key_Up, 245);
        row("Up at 0 stays", 0, Qt::Key_Up, 0);
        row("Down at 255 stays", 255, Qt::Key_Down, 255);
        row("PageDown adds 10", 1, Qt::Key_PageDown, 11);
        // A page is 10, but 250 + 10 would pass the end, so the slider stops at 255; in the same
        // way 5 - 10 stops at 0 below.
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
    // Made after setPosition, so the move to the starting value is not counted with the key's
    // change.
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
    // The window is checked inside the slider's own signal, at each step of the drag; a check
    // after the release would miss a plane that caught up late.
    connect(slider, &TTrackBar::Change, this, [&] {
        positions << slider->Position();
        // The first fault is kept and reported after the drag. A QVERIFY in here would leave just
        // the lambda, and the drag would go on.
        if (fault.isEmpty())
            fault = disagreement(*form);
    });
    // Two bars that do not depend on the third slider in this mode, copied to show that the drag
    // leaves them alone.
    const TBitmap barsBefore[2] = {form->Image3->Bitmap(), form->Image6->Bitmap()};

    const QPoint start = sliderHandleCentre(slider);
    QTest::mousePress(slider, Qt::LeftButton, {}, start);
    // The moves go on 20 pixels beyond the slider's end, so that the thumb is pulled all the way
    // to 255 wherever in the thumb the drag took hold.
    for (int y = start.y(); y <= slider->height() + 20; y += 9)
        QTest::mouseMove(slider, QPoint(start.x(), y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(start.x(), slider->height() + 20));

    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QVERIFY2(positions.size() > 10, "the drag came in steps");
    QVERIFY(std::is_sorted(positions.begin(), positions.end()));
    QCOMPARE(positions.back(), 255);
    // The third slider gives blue in mode 1. The pixel at (128, 128) is clear of the crosshair,
    // which still stands at (0, 0).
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
    // The positions stay and their channels change: the pick was red 10, green 20, blue 200. In
    // mode 3 the column gives blue, the row red and the third slider green, so the same point is
    // now red 20, green 200, blue 10.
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

    // The button is already checked, so its Click must not be signalled and the plane is not to be
    // drawn anew.
    QCOMPARE(clicks.count(), 0);
    QVERIFY(form->RadioButton1->Checked());
    QVERIFY(form->Image1->Bitmap() == plane);
    CHECK_AGREEMENT(*form);
}

void WindowTest::fieldCopiesWithTheStandardKeys()
{
    const auto form = shownForm();
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(255, 8));
    // Emptied first, so that a text left by another test cannot pass for the copied one. The pick
    // at (255, 8) with the third slider at 0 makes the field read "#FF0800".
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
    // An earlier pick gives the test something to keep: a cancelled press must leave (30, 40) and
    // not fall back to (0, 0) or take over (200, 100).
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(30, 40));

    QTest::mousePress(form->Image1, Qt::LeftButton, {}, QPoint(200, 100));
    if (cancel == "deactivate") {
        // The event is sent by hand, so the plane learns of the deactivation although no other
        // window takes over.
        QEvent deactivate(QEvent::WindowDeactivate);
        QApplication::sendEvent(form.get(), &deactivate);
    } else if (cancel == "box") {
        Application->HandleException(std::make_exception_ptr(std::runtime_error("boom")));
    } else if (cancel == "popup") {
        auto *menu = new QMenu(form.get());
        // The menu deletes itself when it is closed below, so it does not stay on as a child of
        // the form.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->addAction(QStringLiteral("Copy"));
        menu->popup(form->mapToGlobal(QPoint(10, 10)));
    } else {
        // Shown again at once, so the release arrives at a visible plane and only the hiding in
        // between can have cancelled the press.
        form->Image1->hide();
        form->Image1->show();
    }
    QTest::mouseRelease(form->Image1, Qt::LeftButton, {}, QPoint(200, 100));

    // Whatever was opened is closed before the comparison. Either pointer may be null, as a row
    // opens one of the two at most.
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
    // The connection is kept so that the failing handler can be taken away again for the second
    // half of the test.
    const auto failing = connect(form->TrackBar1, &TTrackBar::Change, this,
                                 [] { throw std::runtime_error("Slider failed"); });
    form->TrackBar1->setFocus();

    QTest::keyClick(form->TrackBar1, Qt::Key_Right);

    QMessageBox *box = openErrorBox();
    QVERIFY(box);
    QCOMPARE(box->windowTitle(), QFileInfo(QApplication::applicationFilePath()).fileName());
    // The box ends the message with a full stop that the exception does not have.
    QCOMPARE(box->text(), QStringLiteral("Slider failed."));
    QCOMPARE(box->icon(), QMessageBox::Critical);
    box->close();
    // The slider had already moved when its handler threw, and the window must agree with that new
    // position.
    QCOMPARE(form->TrackBar1->Position(), 1);
    CHECK_AGREEMENT(*form);

    disconnect(failing);
    // The box took the activation from the window, so the window and the slider get it back before
    // the next key.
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
        // The texts are turned into QString to match the declared columns. The row's name states
        // event, step and call, so a failing row says what was made to fail.
        QTest::addRow("%s, %s call %d", event, step, call)
            << QString(event) << QString(step) << call;
    };
    // Every step of each handler's sequence, in its order.
    row("third slider key", "tbline0", 1);
    row("third slider key", "mkColTable", 1);
    // The same step comes twice in this sequence; call 2 fails after mkColTable has run, call 1
    // before anything else.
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
    // A release on the plane moves two sliders in one event, so its steps repeat: it gets as far
    // as a fourth tbline0 and a third colpic.
    row("plane release", "tbline0", 4);
    row("plane release", "colpic", 3);
}

void WindowTest::failingStepLeavesTheWindowWhole()
{
    QFETCH(QString, event);
    QFETCH(QString, step);
    QFETCH(int, call);
    const auto form = shownForm<FailingForm>();
    // This pick runs before the failure is armed. It puts the crosshair away from the corner and
    // does not count towards the failing call.
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(20, 30));
    form->failOnCall(step, call);

    playEvent(*form, event);

    // The box proves that the chosen call was reached. Without it, a row naming a call the event
    // never makes would pass for nothing.
    QMessageBox *box = openErrorBox();
    QVERIFY(box);
    QCOMPARE(box->text(), "Injected failure in " + step + ".");
    box->close();
    // Disarmed before the window is checked. No further event is played first, so the window has
    // to be whole after the failed one already.
    form->failNothing();
    CHECK_AGREEMENT(*form);
    form->activateWindow();
    // One more event, now without a failure, shows that nothing from the broken sequence is left
    // over in the next drawing.
    playEvent(*form, "third slider key");
    CHECK_AGREEMENT(*form);
}

void WindowTest::failingRedrawIsRepeatedAtTheNextEvent()
{
    const auto form = shownForm<FailingForm>();
    // Failing all calls, not just the first, means that a second attempt within the same event
    // cannot hide the failure.
    form->failEveryCall("mkColTable");
    playEvent(*form, "third slider key");
    QVERIFY(openErrorBox());
    openErrorBox()->close();

    form->failNothing();
    form->activateWindow();
    // A position key has no mkColTable among the steps listed for it above. The plane can be right
    // after it only if the form remembered the fill that failed and did it now.
    playEvent(*form, "position slider key");

    QVERIFY(!openErrorBox());
    CHECK_AGREEMENT(*form);
}

void WindowTest::followsTheDesktopPalette()
{
    const auto form = shownForm();
    // Kept to be put back, because the palette belongs to the application and would colour the
    // windows of later tests.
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
    // The light palette returns as soon as the picture is taken and before the first comparison,
    // since a failing QCOMPARE leaves the function at once.
    QApplication::setPalette(light);
    const auto at = [&](QWidget *widget, QPoint point) {
        return QColor(screen.pixel(widget->mapTo(form.get(), point)));
    };
    // A point near the bottom left of the 385 by 400 form, where the bare window colour shows.
    QCOMPARE(at(form.get(), QPoint(2, 395)), QColor(0x30, 0x30, 0x30));
    QCOMPARE(at(form->Edit1, QPoint(form->Edit1->width() - 1, 1)), QColor(0x30, 0x30, 0x30));
    // The bevel is a dark column with a light one beside it, so its two neighbouring pixels must
    // follow two different palette roles.
    QCOMPARE(at(form->Bevel1, QPoint(0, 200)), QColor(0x10, 0x10, 0x10));
    QCOMPARE(at(form->Bevel1, QPoint(1, 200)), QColor(0x60, 0x60, 0x60));
}

// The rows of the style tests are made from the styles found on the machine. Without this test, a
// missing Adwaita would just mean fewer rows, and the run would still pass.
void WindowTest::everyStyleIsTested()
{
    const QStringList styles = everyStyle();
    QVERIFY2(styles.contains("Adwaita", Qt::CaseInsensitive), qPrintable(styles.join(", ")));
    QVERIFY2(styles.contains("Adwaita-Dark", Qt::CaseInsensitive), qPrintable(styles.join(", ")));
}

void WindowTest::fieldShowsItsWholeTextInEveryStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focused");
    // The font names are compared by address with fontRows[1], which works because the loop takes
    // its pointers from that same array. Seven texts, two fonts and two focus states make 28 rows
    // for each style. "widest" is replaced in the test, where the font is known.
    for (const QString &style : everyStyle())
        for (const char *font : fontRows)
            for (const char *text :
                 {"#000000", "#FFFFFF", "widest", "#888888", "#0AABCD", "#DDDDDD", "#4B4B4B"})
                for (const bool focused : {true, false})
                    QTest::addRow("%s %s %s %s", qPrintable(style), font, text,
                                  focused ? "focus in" : "focus out")
                        << style << (font == fontRows[1]) << QString(text) << focused;
}

void WindowTest::fieldShowsItsWholeTextInEveryStyle()
{
    QFETCH(QString, style);
    QFETCH(bool, fallback);
    QFETCH(QString, text);
    QFETCH(bool, focused);
    // Style first, then fonts, then the form, since the form settles its font when it is made.
    // They are undone in the opposite order, with the form going first.
    const StyleInUse inUse(style);
    const WithoutOwnFonts fonts(fallback);
    const auto form = shownForm();
    TEdit *field = form->Edit1;
    QVERIFY2(fontRowFault(*field, fallback).isEmpty(), qPrintable(fontRowFault(*field, fallback)));
    // Remembered before the pick, to show that the field does not change its font to fit a
    // particular colour.
    const QFont startFont = field->font();
    if (text == "widest")
        text = widestColourText(field->font());
    pickColour(*form, text);
    QCOMPARE(field->Text(), text);
    QCOMPARE(field->font(), startFont); // one size whatever the colour

    // Tabbing in selects the whole text, which leaves the cursor at its end; tabbing on leaves.
    form->TrackBar3->setFocus();
    // From the third slider the first Tab reaches the checked mode button and the second one the
    // field, which is why the second key goes to whatever has the focus by then.
    QTest::keyClick(form->TrackBar3, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectedText(), text);
    if (!focused) {
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(!field->hasFocus());
        // Leaving the field must bring the cursor back to the start, so that the "#" is in view
        // and not the end of the text.
        QCOMPARE(field->cursorPosition(), 0);
    }

    // The drawn text is as wide as the whole text drawn alone, and lies inside the contents.
    field->deselect(); // the selection's colours aside, the text stands where it stood
    QVERIFY2(fieldInkFault(*field).isEmpty(), qPrintable(fieldInkFault(*field)));

    // Any colour text shows whole in that font, also with the cursor at its end, where a text
    // wider than the field would have scrolled its start away.
    QRandomGenerator random(testseed::seed());
    // Twelve colours from the whole range, padded to six digits: 2571 becomes "#000A0B". They are
    // written straight into the field, which then no longer matches the sliders, so the window is
    // not checked for agreement after this.
    for (int i = 0; i < 12; ++i) {
        field->setText(QString("#%1").arg(random.bounded(1 << 24), 6, 16, QChar('0')).toUpper());
        // Moves the cursor to the end without marking the text, as a selection would count as ink.
        field->end(false);
        const QString fault = fieldInkFault(*field);
        QVERIFY2(fault.isEmpty(), qPrintable(fault + "; " + testseed::replay().c_str()));
    }
}

void WindowTest::captionsShowWholeInEveryStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("fallback");
    for (const QString &style : everyStyle())
        for (const char *font : fontRows)
            QTest::addRow("%s %s", qPrintable(style), font) << style << (font == fontRows[1]);
}

void WindowTest::captionsShowWholeInEveryStyle()
{
    QFETCH(QString, style);
    QFETCH(bool, fallback);
    const StyleInUse inUse(style);
    const WithoutOwnFonts fonts(fallback);
    const auto form = shownForm();
    QVERIFY2(fontRowFault(*form->RadioButton1, fallback).isEmpty(),
             qPrintable(fontRowFault(*form->RadioButton1, fallback)));
    pickColour(*form, "#FFFFFF"); // the widest readout
    QCOMPARE(readoutTexts(*form), (QStringList{"255", "255", "255", "FF", "FF", "FF", "#FFFFFF"}));

    // The mode captions: whole beside their indicators, in one size.
    for (TRadioButton *button : {form->RadioButton1, form->RadioButton2, form->RadioButton3}) {
        QVERIFY2(captionInkFault(*button).isEmpty(), qPrintable(captionInkFault(*button)));
        // If one caption had to shrink, the others must have shrunk with it.
        QCOMPARE(button->font(), form->RadioButton1->font());
    }
    // The labels: whole, one size per group, clear of the control to their right.
    const std::vector<std::vector<TLabel *>> groups = {{form->Label10, form->Label11},
                                                       {form->Label1, form->Label2, form->Label3},
                                                       {form->Label4, form->Label5, form->Label6},
                                                       {form->Label7, form->Label8, form->Label9}};
    for (const auto &group : groups)
        for (TLabel *label : group) {
            QCOMPARE(label->font(), group.front()->font());
            QVERIFY2(captionInkFault(*label).isEmpty(), qPrintable(captionInkFault(*label)));
        }
    // right() is the last column a label covers, so the comparison is strict: a label at 112 that
    // is 35 wide ends at 146 and is clear of 147, one that is 36 wide is not.
    const auto clear = [](const QWidget *left, int right) {
        return left->geometry().right() < right;
    };
    QVERIFY(clear(form->Label10, 56)); // Image7
    QVERIFY(clear(form->Label11, 49)); // TrackBar1
    // The limits are where the next column begins: the decimal readouts at 147, the hexadecimal
    // ones at 176, and 240 for what follows those.
    for (const TLabel *label : {form->Label1, form->Label2, form->Label3})
        QVERIFY2(clear(label, 147), qPrintable(label->Caption()));
    for (const TLabel *label : {form->Label4, form->Label5, form->Label6})
        QVERIFY2(clear(label, 176), qPrintable(label->Caption()));
    for (const TLabel *label : {form->Label7, form->Label8, form->Label9})
        QVERIFY2(clear(label, 240), qPrintable(label->Caption()));
}

void WindowTest::labelsKeepTheFormsFontWhileTheyHaveRoom_data()
{
    QTest::addColumn<bool>("fallback");
    for (const char *font : fontRows)
        QTest::newRow(font) << (font == fontRows[1]);
}

void WindowTest::labelsKeepTheFormsFontWhileTheyHaveRoom()
{
    QFETCH(bool, fallback);
    const WithoutOwnFonts fonts(fallback);
    const auto form = shownForm();
    // Each group, the texts it shows, and the room each label has up to the control to its right.
    struct Group
    {
        std::vector<TLabel *> labels;
        QStringList texts;
        // Limit minus the label's own left edge, in pixels: the channel names start at 112 and end
        // before 147, which leaves 35.
        int room;
    };
    // All 256 values are listed, because which number is widest depends on the font in use.
    QStringList decimals;
    QStringList hexes;
    for (int value = 0; value < 256; ++value) {
        decimals << QString::number(value);
        hexes << QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
    }
    const Group groups[] = {
        {{form->Label10}, {"Color-"}, 56 - 8},
        {{form->Label11}, {"Picker"}, 49 - 16},
        {{form->Label1, form->Label2, form->Label3}, {"Red", "Green", "Blue"}, 147 - 112},
        {{form->Label4, form->Label5, form->Label6}, decimals, 176 - 147},
        {{form->Label7, form->Label8, form->Label9}, hexes, 240 - 176},
    };
    const QFont formFont = form->font();
    QVERIFY2(fontRowFault(*form, fallback).isEmpty(), qPrintable(fontRowFault(*form, fallback)));
    for (const Group &group : groups) {
        // One label stands for its group; captionsShowWholeInEveryStyle checks that the others
        // share its font.
        const QFont font = group.labels.front()->font();
        QCOMPARE(font.family(), formFont.family());
        QVERIFY(font.pointSizeF() <= formFont.pointSizeF());
        // At the form's own size there is nothing to justify, and a larger size is not asked for.
        if (font.pointSizeF() == formFont.pointSizeF())
            continue;
        // Smaller than the form's only where half a point more would not fit.
        QFont larger = font;
        // A label at 8 points is tried at 8.5: if all its texts would still fit, it was made
        // smaller than it had to be.
        larger.setPointSizeF(font.pointSizeF() + 0.5);
        const QFontMetricsF metrics(larger);
        // One text too wide for the room is enough, since the whole group has one size.
        QVERIFY2(std::any_of(group.texts.begin(), group.texts.end(),
                             [&](const QString &text) {
                                 return metrics.horizontalAdvance(text) > group.room;
                             }) ||
                     group.labels.front() == form->Label10, // the title shrinks with "Picker"
                 qPrintable(group.texts.front()));
    }
}

void WindowTest::wheelMovesTheThumbTheWayItTurns_data()
{
    QTest::addColumn<QString>("slider");
    QTest::addColumn<int>("notches");
    QTest::addColumn<int>("to");
    QTest::addColumn<QPoint>("thumbMoves");
    // One notch is three lines (Qt's default), one position each.
    QTest::newRow("TrackBar1 up") << "TrackBar1" << 1 << 103 << QPoint(1, 0);
    QTest::newRow("TrackBar1 down") << "TrackBar1" << -1 << 97 << QPoint(-1, 0);
    QTest::newRow("TrackBar2 up") << "TrackBar2" << 1 << 97 << QPoint(0, -1);
    QTest::newRow("TrackBar2 down") << "TrackBar2" << -1 << 103 << QPoint(0, 1);
    QTest::newRow("TrackBar3 up") << "TrackBar3" << 1 << 97 << QPoint(0, -1);
    QTest::newRow("TrackBar3 down") << "TrackBar3" << -1 << 103 << QPoint(0, 1);
}

void WindowTest::wheelMovesTheThumbTheWayItTurns()
{
    QFETCH(QString, slider);
    QFETCH(int, notches);
    QFETCH(int, to);
    QFETCH(QPoint, thumbMoves);
    const auto form = shownForm();
    auto *trackBar = form->findChild<TTrackBar *>(slider);
    trackBar->setPosition(100);
    const QPoint before = sliderHandleCentre(trackBar);
    QSignalSpy changes(trackBar, &TTrackBar::Change);

    sendWheel(trackBar, notches);

    QCOMPARE(trackBar->Position(), to);
    // Three positions in one notch still make a single change.
    QCOMPARE(changes.count(), 1);
    const QPoint moved = sliderHandleCentre(trackBar) - before;
    // Reduces the movement to its sign on each axis: 3 pixels left gives (-1, 0). A thumb that
    // also slipped sideways would fail, as the other axis must be 0.
    QCOMPARE(QPoint((moved.x() > 0) - (moved.x() < 0), (moved.y() > 0) - (moved.y() < 0)),
             thumbMoves);
    CHECK_AGREEMENT(*form);

    // The opposite notch must undo the first exactly, which it can do because 97 to 103 lies far
    // from both ends.
    sendWheel(trackBar, -notches);
    QCOMPARE(trackBar->Position(), 100);
    QCOMPARE(changes.count(), 2);
}

void WindowTest::arrowKeysStepTheModeButtons_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    // The numbers are those of the buttons, 1 to 3. From the first and the last button just the
    // steps towards the middle are listed; what happens beyond the ends is not tested.
    QTest::newRow("Down from RG(B)") << 1 << int(Qt::Key_Down) << 2;
    QTest::newRow("Right from RG(B)") << 1 << int(Qt::Key_Right) << 2;
    QTest::newRow("Right from GB(R)") << 2 << int(Qt::Key_Right) << 3;
    QTest::newRow("Left from GB(R)") << 2 << int(Qt::Key_Left) << 1;
    QTest::newRow("Up from BR(G)") << 3 << int(Qt::Key_Up) << 2;
    QTest::newRow("Left from BR(G)") << 3 << int(Qt::Key_Left) << 2;
}

void WindowTest::arrowKeysStepTheModeButtons()
{
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    const auto form = shownForm();
    TRadioButton *const buttons[] = {form->RadioButton1, form->RadioButton2, form->RadioButton3};
    // For button 1 this click changes nothing, as it is checked from the start; for the others it
    // sets the mode to step from.
    QTest::mouseClick(buttons[from - 1], Qt::LeftButton);
    buttons[from - 1]->setFocus();
    // Watches the button stepped to: it must report its Click just as if it had been clicked,
    // once, and take both the check and the focus.
    QSignalSpy clicks(buttons[to - 1], &TRadioButton::Click);

    QTest::keyClick(buttons[from - 1], Qt::Key(key));

    QVERIFY(buttons[to - 1]->Checked());
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(QApplication::focusWidget(), buttons[to - 1]);
    CHECK_AGREEMENT(*form);
}

// The desktop's style changes under a shown window: Fusion, then Adwaita, then Windows.
void WindowTest::styleChangedWhileShownKeepsTextsWholeAndThePictureRight()
{
    // Puts the style from before the test back at the end, also when a check fails halfway through
    // the loop.
    const StyleInUse atStart("Fusion");
    const auto form = shownForm();
    pickColour(*form, "#FFFFFF");
    for (const char *style : {"Adwaita", "Windows"}) {
        // Set directly and not with another StyleInUse, so the change reaches a form that is
        // already showing; the events are then processed so that the form can react before it is
        // measured.
        QApplication::setStyle(style);
        QApplication::processEvents();
        // A style reports its name in lower case, so "Adwaita" is compared as "adwaita".
        QCOMPARE(QApplication::style()->name(), QString(style).toLower());
        for (TRadioButton *button : {form->RadioButton1, form->RadioButton2, form->RadioButton3})
            QVERIFY2(captionInkFault(*button).isEmpty(), qPrintable(captionInkFault(*button)));
        // Hidden labels are left out; Label12, for one, is hidden when the window starts.
        for (TLabel *label : form->findChildren<TLabel *>())
            if (label->isVisible())
                QVERIFY2(captionInkFault(*label).isEmpty(), qPrintable(captionInkFault(*label)));
        QVERIFY2(fieldInkFault(*form->Edit1).isEmpty(), qPrintable(fieldInkFault(*form->Edit1)));
        CHECK_AGREEMENT(*form);
    }
}

// The sliders and the mode change while the window is minimised (by keys that reach it, or by
// an assistive tool); restored, it shows them.
void WindowTest::changesWhileMinimisedShowOnRestore()
{
    const auto form = shownForm();
    // A pick made before minimising differs from the later values, so an old picture shown on
    // restore cannot pass for the new one.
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
    // The state is written as mode, third slider, first slider, second slider: 2, 99, 200, 17.
    QCOMPARE(stateOfControls(*form), (WindowState{2, 99, 200, 17}));
    // The state is given outright in place of CHECK_AGREEMENT, so the pictures are held against
    // the values set above and not against what the controls happen to say.
    QString fault = disagreement(*form, WindowState{2, 99, 200, 17});
    if (fault.isEmpty())
        fault = screenDisagreement(*form, WindowState{2, 99, 200, 17});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

void WindowTest::clickOnTheTrackBesideTheThumbMovesItThatWay_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("slider");
    QTest::addColumn<bool>("towardsMaximum");
    for (const QString &style : everyStyle())
        for (const char *slider : {"TrackBar1", "TrackBar2", "TrackBar3"})
            for (const bool towardsMaximum : {true, false})
                QTest::addRow("%s %s %s", qPrintable(style), slider,
                              towardsMaximum ? "towards 255" : "towards 0")
                    << style << QString(slider) << towardsMaximum;
}

// A left click on the track a little way past the thumb moves the thumb towards the click: a page
// of 10 in the styles that page, to the place clicked in those that jump
// (SH_Slider_AbsoluteSetButtons), never past it.
void WindowTest::clickOnTheTrackBesideTheThumbMovesItThatWay()
{
    QFETCH(QString, style);
    QFETCH(QString, slider);
    QFETCH(bool, towardsMaximum);
    const StyleInUse inUse(style);
    const auto form = shownForm();
    auto *trackBar = form->findChild<TTrackBar *>(slider);
    // The middle of the range leaves room for a page or a jump in both directions.
    trackBar->setPosition(128);
    const QPoint thumb = sliderHandleCentre(trackBar);
    QSignalSpy changes(trackBar, &TTrackBar::Change);

    // Which way on the screen is towards 255: right on the lying slider, down on the upright ones.
    const QPoint step = trackBar->orientation() == Qt::Horizontal ? QPoint(1, 0) : QPoint(0, 1);
    const int distance = 40;
    // On the lying slider with its thumb at (140, 12), a click towards 0 goes to (100, 12). On an
    // upright one the 40 pixels are taken from y.
    const QPoint click = thumb + step * (towardsMaximum ? distance : -distance);
    QTest::mouseClick(trackBar, Qt::LeftButton, {}, click);

    const int moved = trackBar->Position() - 128;
    // The style answers with a set of mouse buttons; if the left one is among them, a left click
    // jumps to the place clicked.
    const bool jumps =
        trackBar->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons) & Qt::LeftButton;
    // The direction is checked for both kinds of style first; how far the thumb went depends on
    // the kind.
    QVERIFY2(towardsMaximum ? moved > 0 : moved < 0, qPrintable(QString("moved %1").arg(moved)));
    if (jumps)
        QVERIFY2(std::abs(sliderHandleCentre(trackBar).x() - click.x()) +
                         std::abs(sliderHandleCentre(trackBar).y() - click.y()) <=
                     2,
                 "the thumb stands under the click");
    else
        QCOMPARE(std::abs(moved), 10);
    // A jump is one change as well, however many positions it covers.
    QCOMPARE(changes.count(), 1);
    CHECK_AGREEMENT(*form);
}

namespace {

// Chooses an entry of the field's context menu, as the right button opens it: the event Qt
// sends the field on a right click, which the field's context-menu policy governs.
void chooseFromContextMenu(TEdit &field, const QString &entry)
{
    // The menu may run its own event loop: it is looked for from a timer, whichever loop runs.
    QTimer chooser;
    bool chosen = false;
    // Until the menu is open there is no active popup, and the function waits for the next tick.
    // The lambda refers to locals of this function, which the timer, itself a local, does not
    // outlive.
    QObject::connect(&chooser, &QTimer::timeout, &field, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before the entry is triggered, so that events handled meanwhile cannot run the
        // choice a second time.
        chooser.stop();
        // An entry's text may carry a "&" before its shortcut letter and its keys after a tab:
        // "&Copy" with "Ctrl+C" behind the tab is compared as "Copy". A disabled entry is not
        // chosen, so waiting for it ends in a failure.
        for (QAction *action : menu->actions())
            if (action->text().remove('&').section('\t', 0, 0) == entry && action->isEnabled()) {
                action->trigger();
                chosen = true;
            }
        // Closed whether or not the entry was there; a menu with its own event loop would
        // otherwise hold up sendEvent.
        menu->close();
    });
    // Started before the event is sent, because sendEvent may not return until the menu has
    // closed.
    chooser.start(10);
    const QPoint centre = field.rect().center();
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, centre, field.mapToGlobal(centre));
    QApplication::sendEvent(&field, &rightClick);
    // A failure returns from this function alone, which is why the caller asks currentTestFailed
    // after each call.
    QTRY_VERIFY2_WITH_TIMEOUT(chosen, qPrintable("no " + entry + " in the field's menu"), 2000);
}

} // namespace

// Select All, then Copy, in the field's own context menu puts the colour text on the clipboard.
void WindowTest::fieldCopiesFromItsContextMenu()
{
    const auto form = shownForm();
    pickColour(*form, "#12AB34");
    QApplication::clipboard()->clear();

    // Selecting comes first: Copy is enabled only while some text is selected.
    chooseFromContextMenu(*form->Edit1, "Select All");
    if (QTest::currentTestFailed())
        return;
    chooseFromContextMenu(*form->Edit1, "Copy");
    if (QTest::currentTestFailed())
        return;

    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("#12AB34"));
}

// main gives the application object "-reverse"; Qt must not see it.
void WindowTest::commandLineChangesNothing()
{
    QCOMPARE(QApplication::arguments().size(), 1);
    // "-reverse" is Qt's own option for a right-to-left layout, so the direction is checked on the
    // application here and on the form below.
    QCOMPARE(QApplication::layoutDirection(), Qt::LeftToRight);
    const auto form = shownForm();
    QCOMPARE(form->layoutDirection(), Qt::LeftToRight);
    const QPoint atStart = sliderHandleCentre(form->TrackBar1);
    // The pick at column 255 moves the first slider to its end, and the thumb must go right on the
    // screen for it.
    QTest::mouseClick(form->Image1, Qt::LeftButton, {}, QPoint(255, 0));
    QVERIFY(sliderHandleCentre(form->TrackBar1).x() > atStart.x());
    QCOMPARE(lineX, 255);
    CHECK_AGREEMENT(*form);
}

// After every change, wider, narrower or as wide, each readout label takes the size a plain label
// with its font and text takes, at the place it was laid out.
void WindowTest::readoutLabelsSizeToTheirTexts()
{
    const auto form = shownForm();
    TLabel *const labels[] = {form->Label4, form->Label5, form->Label6,
                              form->Label7, form->Label8, form->Label9};
    // The places before any change, as a label that grows must keep its top left corner.
    QList<QPoint> places;
    for (const TLabel *label : labels)
        places << label->pos();
    TTrackBar *const sliders[] = {form->TrackBar1, form->TrackBar2, form->TrackBar3};
    QRandomGenerator random(testseed::seed());
    for (int step = 0; step < 300; ++step) {
        // One slider moves at a time, so the texts grow and shrink in mixed order: 9 to 200 widens
        // a label, 200 to 9 narrows it. The numbers come from the seed, whose replay text is in
        // the message.
        sliders[random.bounded(3)]->setPosition(random.bounded(256));
        for (int i = 0; i < 6; ++i) {
            // A fresh label with the same text and font serves as the measure, which spares the
            // test any fixed widths. All six are compared after each step, including those whose
            // text stayed.
            QLabel plain(labels[i]->Caption());
            plain.setFont(labels[i]->font());
            plain.adjustSize();
            QVERIFY2(labels[i]->size() == plain.size() && labels[i]->pos() == places[i],
                     qPrintable(QStringLiteral("%1, step %2: %3 showing \"%4\" stands at "
                                               "%5, %6 with width %7, a plain label's %8")
                                    .arg(testseed::replay().c_str())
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
    // Has to be set before the application object exists, because Qt picks its platform when that
    // is constructed. A platform already named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qtwarnings::exitOnUnexpected();
    // The program takes no command line; what Qt would make of one must not reach the window.
    char reverse[] = "-reverse";
    // A command line made up for the application, ended by a null pointer as argv is. These
    // variables are declared before the application and so outlive it.
    int applicationArgc = 2;
    char *applicationArgv[] = {argv[0], reverse, nullptr};
    TApplication application(applicationArgc, applicationArgv);
    application.Initialize();
    WindowTest test;
    // QTest gets the real arguments, so test names and options given to this program still work.
    // Its result is 0 when all tests passed.
    return QTest::qExec(&test, argc, argv);
}

#include "window_test.moc"
