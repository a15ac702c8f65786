// Texts, captions, fonts and styles: every text whole in every style and font, the readout
// labels sized to their texts, the desktop's palette followed.

#include "fitting_rule.h"
#include "test_seed.h"
#include "window_fixture.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QScreen>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// While it lives, the program has none of its own fonts, Wine's Tahoma from Debian's fonts-wine
// among them, and a new form falls back to the desktop's sans-serif. The system's own fonts have no
// Tahoma in this program (fonts_without_system_tahoma.conf), wherever fonts-wine links Wine's.
class WithoutOwnFonts
{
public:
    explicit WithoutOwnFonts(bool withdraw) : m_withdrawn(withdraw)
    {
        // The program adds its fonts when it makes its first form: one made here first, so that
        // they are there to withdraw when this row is the first to make a form.
        [[maybe_unused]] static const bool fontsAdded = [] {
            return loadedForm<TForm1>() != nullptr;
        }();
        if (m_withdrawn)
            QFontDatabase::removeAllApplicationFonts();
    }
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
    const QString family = QFontInfo(widget.font()).family();
    if (fallback == (family == "Tahoma"))
        return QStringLiteral("%1 is in %2 in the %3 row%4")
            .arg(widget.objectName(), family, fallback ? "fallback font" : "form font",
                 fallback ? "" : "; fonts-wine installs Tahoma");
    return {};
}

// The field's contents rectangle as the style gives it, for a field drawn without a frame.
QRect fieldContents(const QLineEdit &field)
{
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

// The device pixels that Qt fills for a rectangle of a widget's logical pixels: those whose
// centres lie inside it.
QRect devicePixelsOf(const QRect &logical, qreal ratio)
{
    const auto edge = [ratio](int logicalEdge) {
        return int(std::floor(logicalEdge * ratio + 0.5));
    };
    const int left = edge(logical.left());
    const int top = edge(logical.top());
    return {left, top, edge(logical.right() + 1) - left, edge(logical.bottom() + 1) - top};
}

// The colour that most pixels of an area show.
QRgb mostCommonColour(const QImage &image, const QRect &area)
{
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    return std::max_element(counts.cbegin(), counts.cend()).key();
}

// The size of the text's ink when drawn alone, whole, in the given font, in device pixels.
QSize wholeInk(const QString &text, const QFont &font, qreal ratio)
{
    const QImage alone = drawnAlone(text, font, ratio);
    return inkBounds(alone, qRgb(255, 255, 255), alone.rect()).size();
}

// What is wrong with a text as a widget shows it. Its ink is looked for on the grabbed widget, in
// device pixels, in every column from `fromColumn` on, all rows: it must lie within the columns of
// `inside`, be as wide as the whole text drawn alone in the widget's font, give or take a pixel of
// anti-aliasing, and take as many rows; a text cut by an edge or scrolled away is narrower or
// shorter. The colour most of the widget shows is its paper, no ink.
QString inkFault(QWidget &widget, const QString &text, int fromColumn, const QRect &inside)
{
    const qreal ratio = widget.devicePixelRatioF();
    const QImage grabbed = widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect room = devicePixelsOf(inside, ratio);
    // Only the device pixels Qt fills for the widget are searched: at a fractional ratio the grab
    // has a column and row more that nothing paints.
    const QRect painted = devicePixelsOf(widget.rect(), ratio);
    const int from = int(std::ceil(fromColumn * ratio));
    const QRgb paper = mostCommonColour(grabbed, painted);
    const QRect ink =
        inkBounds(grabbed, paper, painted & QRect(from, 0, grabbed.width(), grabbed.height()));
    const QSize whole = wholeInk(text, widget.font(), ratio);
    if (ink.isEmpty() || ink.left() < room.left() || ink.right() > room.right() ||
        std::abs(ink.width() - whole.width()) > 1 || ink.height() != whole.height())
        return QStringLiteral("%1 shows \"%2\" with ink on device columns %3..%4 and rows %5..%6, "
                              "the room is columns %7..%8 and the whole text %9 x %10")
            .arg(widget.objectName(), text)
            .arg(ink.left())
            .arg(ink.right())
            .arg(ink.top())
            .arg(ink.bottom())
            .arg(room.left())
            .arg(room.right())
            .arg(whole.width())
            .arg(whole.height());
    return {};
}

QString fieldInkFault(TEdit &field)
{
    const QRect contents = fieldContents(field);
    return inkFault(field, field.Text(), 0, contents);
}

// A label's caption lies within the label; a mode button's, right of its indicator, clear of
// both the indicator and the button's right edge.
QString captionInkFault(TLabel &label)
{
    return inkFault(label, label.Caption(), 0, label.rect());
}

QString captionInkFault(TRadioButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    const QRect indicator =
        button.style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button);
    const int fromColumn = indicator.right() + 1;
    const QRect inside(QPoint(fromColumn + 1, 0), QPoint(button.width() - 2, button.height() - 1));
    return inkFault(button, button.Caption(), fromColumn, inside);
}

// The colour text that takes the most room in the font: "#" and the widest pair of hexadecimal
// digits, measured over all 256, three times.
QString widestColourText(const QFont &font)
{
    const QFontMetricsF metrics(font);
    QString widest = "00";
    for (int value = 0; value < 256; ++value) {
        const QString pair = QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
        if (metrics.horizontalAdvance(pair) > metrics.horizontalAdvance(widest))
            widest = pair;
    }
    return "#" + widest + widest + widest;
}

// What is wrong with the font a group of texts was given: it must be in the form's family, no
// larger than the form's, and smaller only where half a point more would run a text of the group
// past its room (`runsPast` says whether one does, measured in a font).
QString shrunkFontFault(const QFont &font, const QFont &formFont,
                        const std::function<bool(const QFontMetricsF &)> &runsPast)
{
    if (font.family() != formFont.family() || font.pointSizeF() > formFont.pointSizeF())
        return QStringLiteral("the group is in %1 %2 points, the form in %3 %4 points")
            .arg(font.family())
            .arg(font.pointSizeF())
            .arg(formFont.family())
            .arg(formFont.pointSizeF());
    if (font.pointSizeF() == formFont.pointSizeF())
        return {};
    QFont larger = font;
    larger.setPointSizeF(font.pointSizeF() + 0.5);
    if (!runsPast(QFontMetricsF(larger)))
        return QStringLiteral("the group is in %1 points, where %2 fit it")
            .arg(font.pointSizeF())
            .arg(larger.pointSizeF());
    return {};
}

} // namespace

class TextTest : public WindowTestCase
{
    Q_OBJECT

public:
    // The fallback rows need a system without Tahoma, which fontconfig reads as it starts.
    static void beforeTheApplication();

private slots:
    void followsTheDesktopPalette();
    void everyStyleIsTested();
    void fieldShowsItsWholeTextInEveryStyle_data();
    void fieldShowsItsWholeTextInEveryStyle();
    void captionsShowWholeInEveryStyle_data();
    void captionsShowWholeInEveryStyle();
    void modeCaptionSetThroughQtIsFittedWithItsGroup();
    void labelsKeepTheFormsFontWhileTheyHaveRoom_data();
    void modeCaptionsKeepTheFormsFontWhileTheyHaveRoom_data();
    void modeCaptionsKeepTheFormsFontWhileTheyHaveRoom();
    void labelsKeepTheFormsFontWhileTheyHaveRoom();
    void everyGroupIsInTheSizeTheRuleGives_data();
    void everyGroupIsInTheSizeTheRuleGives();
    void styleChangedWhileShownKeepsTextsWholeAndThePictureRight();
    void readoutLabelsSizeToTheirTexts();
    void labelsTakeTheirCaptionsSizeBeforeTheFirstPaint();
    void labelsStandInTheFormsLines();
};

void TextTest::beforeTheApplication()
{
    qputenv("FONTCONFIG_FILE", QUOR_FONTS_WITHOUT_SYSTEM_TAHOMA);
}

void TextTest::followsTheDesktopPalette()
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

void TextTest::everyStyleIsTested()
{
    QVERIFY2(missingStyleFault().isEmpty(), qPrintable(missingStyleFault()));
}

void TextTest::fieldShowsItsWholeTextInEveryStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("fallback");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focused");
    for (const QString &style : everyStyle())
        for (const char *font : fontRows)
            for (const char *text :
                 {"#000000", "#FFFFFF", "widest", "#888888", "#0AABCD", "#DDDDDD", "#4B4B4B"})
                for (const bool focused : {true, false})
                    QTest::addRow("%s %s %s %s", qPrintable(style), font, text,
                                  focused ? "focus in" : "focus out")
                        << style << (font == fontRows[1]) << QString(text) << focused;
}

void TextTest::fieldShowsItsWholeTextInEveryStyle()
{
    QFETCH(QString, style);
    QFETCH(bool, fallback);
    QFETCH(QString, text);
    QFETCH(bool, focused);
    const StyleInUse inUse(style);
    const WithoutOwnFonts fonts(fallback);
    const auto form = shownForm();
    TEdit *field = form->Edit1;
    QVERIFY2(fontRowFault(*field, fallback).isEmpty(), qPrintable(fontRowFault(*field, fallback)));
    const QFont startFont = field->font();
    if (text == "widest")
        text = widestColourText(field->font());
    pickColour(*form, text);
    QCOMPARE(field->Text(), text);
    QCOMPARE(field->font(), startFont); // one size whatever the colour

    // Tabbing in selects the whole text, which leaves the cursor at its end; tabbing on leaves.
    form->TrackBar3->setFocus();
    QTest::keyClick(form->TrackBar3, Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), field);
    QCOMPARE(field->selectedText(), text);
    if (!focused) {
        QTest::keyClick(field, Qt::Key_Tab);
        QVERIFY(!field->hasFocus());
        QCOMPARE(field->cursorPosition(), 0);
    }

    // The drawn text is as wide as the whole text drawn alone, and lies inside the contents. Some
    // styles (Oxygen) cross-fade a field's old text into its new one: the check waits for the
    // field to show its text.
    field->deselect(); // the selection's colours aside, the text stands where it stood
    QTRY_VERIFY2(fieldInkFault(*field).isEmpty(), qPrintable(fieldInkFault(*field)));

    // Any colour text shows whole in that font, also with the cursor at its end, where a text
    // wider than the field would have scrolled its start away.
    QRandomGenerator random(testseed::seed());
    for (int i = 0; i < 12; ++i) {
        field->setText(QString("#%1").arg(random.bounded(1 << 24), 6, 16, QChar('0')).toUpper());
        field->end(false);
        QTRY_VERIFY2(fieldInkFault(*field).isEmpty(),
                     qPrintable(fieldInkFault(*field) + "; " + testseed::replay().c_str()));
    }
}

void TextTest::captionsShowWholeInEveryStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("fallback");
    for (const QString &style : everyStyle())
        for (const char *font : fontRows)
            QTest::addRow("%s %s", qPrintable(style), font) << style << (font == fontRows[1]);
}

void TextTest::captionsShowWholeInEveryStyle()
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
    const auto clear = [](const QWidget *left, int right) {
        return left->geometry().right() < right;
    };
    QVERIFY(clear(form->Label10, 56)); // Image7
    QVERIFY(clear(form->Label11, 49)); // TrackBar1
    for (const TLabel *label : {form->Label1, form->Label2, form->Label3})
        QVERIFY2(clear(label, 147), qPrintable(label->Caption()));
    for (const TLabel *label : {form->Label4, form->Label5, form->Label6})
        QVERIFY2(clear(label, 176), qPrintable(label->Caption()));
    for (const TLabel *label : {form->Label7, form->Label8, form->Label9})
        QVERIFY2(clear(label, 240), qPrintable(label->Caption()));
}

// A caption set through QAbstractButton's own setter is fitted with its group's, as one set
// through Caption: one that needs a smaller font takes the whole group to it.
void TextTest::modeCaptionSetThroughQtIsFittedWithItsGroup()
{
    const auto form = shownForm();
    const QFont before = form->RadioButton1->font();
    QAbstractButton *qtButton = form->RadioButton2;

    qtButton->setText("GB(R)W");

    QTRY_VERIFY2(captionInkFault(*form->RadioButton2).isEmpty(),
                 qPrintable(captionInkFault(*form->RadioButton2)));
    QVERIFY(form->RadioButton2->font() != before);
    for (TRadioButton *button : {form->RadioButton1, form->RadioButton3}) {
        QVERIFY2(captionInkFault(*button).isEmpty(), qPrintable(captionInkFault(*button)));
        QCOMPARE(button->font(), form->RadioButton2->font());
    }
}

void TextTest::labelsKeepTheFormsFontWhileTheyHaveRoom_data()
{
    QTest::addColumn<bool>("fallback");
    for (const char *font : fontRows)
        QTest::newRow(font) << (font == fontRows[1]);
}

void TextTest::labelsKeepTheFormsFontWhileTheyHaveRoom()
{
    QFETCH(bool, fallback);
    const WithoutOwnFonts fonts(fallback);
    const auto form = shownForm();
    // Each group, and the texts each of its labels shows in the room it has up to the control to
    // its right.
    struct Group
    {
        std::vector<TLabel *> labels;
        QList<TextsInRoom> texts;
    };
    QStringList decimals;
    QStringList hexes;
    for (int value = 0; value < 256; ++value) {
        decimals << QString::number(value);
        hexes << QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
    }
    const Group groups[] = {
        {{form->Label10, form->Label11}, {{{"Color-"}, 56 - 8}, {{"Picker"}, 49 - 16}}},
        {{form->Label1, form->Label2, form->Label3}, {{{"Red", "Green", "Blue"}, 147 - 112}}},
        {{form->Label4, form->Label5, form->Label6}, {{decimals, 176 - 147}}},
        {{form->Label7, form->Label8, form->Label9}, {{hexes, 240 - 176}}},
    };
    const QFont formFont = form->font();
    QVERIFY2(fontRowFault(*form, fallback).isEmpty(), qPrintable(fontRowFault(*form, fallback)));
    for (const Group &group : groups) {
        const auto runsPast = [&](const QFontMetricsF &metrics) {
            return std::any_of(
                group.texts.begin(), group.texts.end(), [&](const TextsInRoom &inRoom) {
                    return std::any_of(inRoom.texts.begin(), inRoom.texts.end(),
                                       [&](const QString &text) {
                                           return metrics.horizontalAdvance(text) > inRoom.room;
                                       });
                });
        };
        const QString fault = shrunkFontFault(group.labels.front()->font(), formFont, runsPast);
        QVERIFY2(fault.isEmpty(), qPrintable(group.texts.front().texts.front() + ": " + fault));
    }
}

void TextTest::everyGroupIsInTheSizeTheRuleGives_data()
{
    captionsShowWholeInEveryStyle_data();
}

// Each group of texts that read together is in exactly the size the rule gives it, worked out
// here from the texts each control of the group will show and the room the form gives it: not
// larger, where a text would run past its room, and not smaller, where it would not.
void TextTest::everyGroupIsInTheSizeTheRuleGives()
{
    QFETCH(QString, style);
    QFETCH(bool, fallback);
    const StyleInUse inUse(style);
    const WithoutOwnFonts fonts(fallback);
    const auto form = shownForm();
    const QFont formFont = form->font();
    QVERIFY2(fontRowFault(*form, fallback).isEmpty(), qPrintable(fontRowFault(*form, fallback)));
    QStringList decimals;
    QStringList hexes;
    for (int value = 0; value < 256; ++value) {
        decimals << QString::number(value);
        hexes << QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
    }
    // The room a mode caption has beside its indicator, as the style the button draws with
    // leaves it.
    const auto captionRoom = [](const TRadioButton *button) {
        QStyleOptionButton option;
        option.initFrom(button);
        return button->style()
            ->subElementRect(QStyle::SE_RadioButtonContents, &option, button)
            .width();
    };
    struct Group
    {
        QString name;
        QList<QWidget *> controls;
        QList<TextsInRoom> texts;
    };
    // The labels' rooms reach from each label's left edge to the control to its right, as the
    // form places them; the field, drawn without a frame, gives its text all its 49 pixels.
    const Group groups[] = {
        {"title", {form->Label10, form->Label11}, {{{"Color-"}, 56 - 8}, {{"Picker"}, 49 - 16}}},
        {"channel names",
         {form->Label1, form->Label2, form->Label3},
         {{{"Red", "Green", "Blue"}, 147 - 112}}},
        {"decimal readout", {form->Label4, form->Label5, form->Label6}, {{decimals, 176 - 147}}},
        {"hexadecimal readout", {form->Label7, form->Label8, form->Label9}, {{hexes, 240 - 176}}},
        {"mode captions",
         {form->RadioButton1, form->RadioButton2, form->RadioButton3},
         {{{form->RadioButton1->Caption()}, captionRoom(form->RadioButton1)},
          {{form->RadioButton2->Caption()}, captionRoom(form->RadioButton2)},
          {{form->RadioButton3->Caption()}, captionRoom(form->RadioButton3)}}},
        {"colour field", {form->Edit1}, {{colourTextsOfEveryGrey(), 49}}},
    };
    for (const Group &group : groups) {
        const qreal expected = sizeByTheRule(formFont, group.texts);
        for (const QWidget *control : group.controls)
            QVERIFY2(
                control->font().family() == formFont.family() &&
                    control->font().pointSizeF() == expected,
                qPrintable(QStringLiteral("%1: %2 is in %3 %4 points; the rule gives %5 %6 "
                                          "points")
                               .arg(group.name, control->objectName(), control->font().family())
                               .arg(control->font().pointSizeF())
                               .arg(formFont.family())
                               .arg(expected)));
    }
}

void TextTest::modeCaptionsKeepTheFormsFontWhileTheyHaveRoom_data()
{
    captionsShowWholeInEveryStyle_data();
}

// The mode captions are smaller than the form's font only where half a point more would run one
// of them past the room its style leaves beside the indicator.
void TextTest::modeCaptionsKeepTheFormsFontWhileTheyHaveRoom()
{
    QFETCH(QString, style);
    QFETCH(bool, fallback);
    const StyleInUse inUse(style);
    const WithoutOwnFonts fonts(fallback);
    const auto form = shownForm();
    const QFont formFont = form->font();
    QVERIFY2(fontRowFault(*form, fallback).isEmpty(), qPrintable(fontRowFault(*form, fallback)));
    const QList<TRadioButton *> buttons = {form->RadioButton1, form->RadioButton2,
                                           form->RadioButton3};
    const auto runsPast = [&](const QFontMetricsF &metrics) {
        return std::any_of(buttons.begin(), buttons.end(), [&](const TRadioButton *button) {
            QStyleOptionButton option;
            option.initFrom(button);
            const int room = button->style()
                                 ->subElementRect(QStyle::SE_RadioButtonContents, &option, button)
                                 .width();
            return metrics.horizontalAdvance(button->Caption()) > room;
        });
    };
    const QString fault = shrunkFontFault(buttons.front()->font(), formFont, runsPast);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The desktop's style changes under a shown window: Fusion, then Adwaita, then Windows.
void TextTest::styleChangedWhileShownKeepsTextsWholeAndThePictureRight()
{
    const StyleInUse atStart("Fusion");
    const auto form = shownForm();
    pickColour(*form, "#FFFFFF");
    for (const char *style : {"Adwaita", "Windows"}) {
        QApplication::setStyle(style);
        QApplication::processEvents();
        QCOMPARE(QApplication::style()->name(), QString(style).toLower());
        for (TRadioButton *button : {form->RadioButton1, form->RadioButton2, form->RadioButton3})
            QVERIFY2(captionInkFault(*button).isEmpty(), qPrintable(captionInkFault(*button)));
        for (TLabel *label : form->findChildren<TLabel *>())
            if (label->isVisible())
                QVERIFY2(captionInkFault(*label).isEmpty(), qPrintable(captionInkFault(*label)));
        QTRY_VERIFY2(fieldInkFault(*form->Edit1).isEmpty(),
                     qPrintable(fieldInkFault(*form->Edit1)));
        CHECK_AGREEMENT(*form);
    }
}

// After every change, wider, narrower or as wide, each readout label takes the size a plain label
// with its font, margins and text takes, at the place it was laid out.
void TextTest::readoutLabelsSizeToTheirTexts()
{
    const auto form = shownForm();
    TLabel *const labels[] = {form->Label4, form->Label5, form->Label6,
                              form->Label7, form->Label8, form->Label9};
    QList<QPoint> places;
    for (const TLabel *label : labels)
        places << label->pos();
    TTrackBar *const sliders[] = {form->TrackBar1, form->TrackBar2, form->TrackBar3};
    QRandomGenerator random(testseed::seed());
    for (int step = 0; step < 300; ++step) {
        sliders[random.bounded(3)]->setPosition(random.bounded(256));
        for (int i = 0; i < 6; ++i) {
            QLabel plain(labels[i]->Caption());
            plain.setFont(labels[i]->font());
            plain.setContentsMargins(labels[i]->contentsMargins());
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

// In the form's 8-point Tahoma at 96 dots per inch, every label is as tall as the form's text
// height, 13, and its text stands where the classic draws it, from the label's top with the
// baseline at the font's Windows ascent, 11 (Tahoma's 2049 units of 2048 to the em, at 11 pixels
// to the em): none of the row labels' and readout's captions reaches below the baseline, so the
// ink's last row is 10 (the title's "Color-" and "Picker" do, by a shaded row and a descender).
void TextTest::labelsStandInTheFormsLines()
{
    const auto form = shownForm();
    QVERIFY2(QFontInfo(form->Label1->font()).family() == QLatin1String("Tahoma"),
             "the form is not in Wine's Tahoma: fonts-wine is not installed");
    constexpr int formTextHeight = 13;
    constexpr int baseline = 11;
    for (TLabel *label : {form->Label1, form->Label2, form->Label3, form->Label4, form->Label5,
                          form->Label6, form->Label7, form->Label8, form->Label9}) {
        const QImage grabbed = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb paper = backgroundOf(*label).rgb();
        const QRect ink = inkBounds(grabbed, paper, grabbed.rect());
        QVERIFY2(label->height() == formTextHeight && ink.bottom() == baseline - 1,
                 qPrintable(QStringLiteral("%1 (\"%2\") is %3 px tall with its ink on rows %4..%5; "
                                           "the form's line is %6 tall with the baseline at %7")
                                .arg(label->objectName(), label->Caption())
                                .arg(label->height())
                                .arg(ink.top())
                                .arg(ink.bottom())
                                .arg(formTextHeight)
                                .arg(baseline)));
    }
}

// The first frame already shows every label at its caption's size: a plain label's, with the
// same font, margins and text, laid out as the window is shown, before anything is painted.
void TextTest::labelsTakeTheirCaptionsSizeBeforeTheFirstPaint()
{
    const auto form = loadedForm<TForm1>();
    form->show();
    for (const TLabel *label : form->findChildren<TLabel *>()) {
        QLabel plain(label->Caption());
        plain.setFont(label->font());
        plain.setContentsMargins(label->contentsMargins());
        plain.adjustSize();
        QVERIFY2(label->size() == plain.size(),
                 qPrintable(QStringLiteral("%1 showing \"%2\" is %3 x %4, a plain label %5 x %6")
                                .arg(label->objectName(), label->Caption())
                                .arg(label->width())
                                .arg(label->height())
                                .arg(plain.width())
                                .arg(plain.height())));
    }
}

QUOR_WINDOW_TEST_MAIN(TextTest)

#include "window_text_test.moc"
