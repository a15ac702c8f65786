#include "Unit1.h"
#include "fitting_rule.h"
#include "qt_warnings.h"
#include "test_seed.h"
#include "vcl/application.h"
#include "window_fixture.h"

#include <QFontInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <algorithm>
#include <memory>

namespace {

// The rows and columns of an image that hold ink: any pixel other than the commonest one, the
// background.
struct Ink
{
    int left = 0;
    int right = -1;
    int top = 0;
    int bottom = -1;

    bool none() const { return right < left; }
    int width() const { return right - left + 1; }
    int height() const { return bottom - top + 1; }
};

Ink inkOf(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.constKeyValueBegin(), counts.constKeyValueEnd(),
                         [](const auto &a, const auto &b) { return a.second < b.second; })
            ->first;
    Ink ink{image.width(), -1, image.height(), -1};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
            }
    return ink;
}

int contrast(QRgb a, QRgb b)
{
    return std::abs(qGray(a) - qGray(b));
}

// How many rows a text's ink stands in, as the eye reads its height: rows where some pixel is at
// least half as far from the background as the darkest ink, so that a row only grazed by
// anti-aliasing, which a size between whole pixels gives, does not count.
int solidHeight(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb background = image.pixel(image.width() - 1, 0);
    int strongest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            strongest = std::max(strongest, contrast(image.pixel(x, y), background));
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        bool solid = false;
        for (int x = 0; x < image.width() && !solid; ++x)
            solid = 2 * contrast(image.pixel(x, y), background) >= strongest;
        rows += solid;
    }
    return rows;
}

QString inkText(const Ink &ink)
{
    return QStringLiteral("columns %1..%2, rows %3..%4")
        .arg(ink.left)
        .arg(ink.right)
        .arg(ink.top)
        .arg(ink.bottom);
}

QString colourText(QRandomGenerator &random)
{
    return QString("#%1").arg(random.bounded(1 << 24), 6, 16, QChar('0')).toUpper();
}

} // namespace

class TextFitTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { qtwarnings::failTestOnUnexpected(); }
    void colourTextIsAsTallAsTheHexLabelsAndWhole_data();
    void colourTextIsAsTallAsTheHexLabelsAndWhole();
    void fieldShowsATextSetThroughQtFromItsStart();
    void typingInAFieldKeepsTheCursorWhereItTypes();
    void labelFollowsACaptionSetThroughQt();
};

void TextFitTest::colourTextIsAsTallAsTheHexLabelsAndWhole_data()
{
    QTest::addColumn<QString>("text");
    // The widest colour text in Tahoma, the narrowest, and some of every kind of digit.
    for (const char *text : {"#DDDDDD", "#FFFFFF", "#000000", "#4B4B4B", "#0AABCD"})
        QTest::addRow("%s", text) << QString(text);
    QRandomGenerator random(testseed::seed());
    for (int i = 0; i < 6; ++i) {
        const QString text = colourText(random);
        QTest::addRow("%s, %s", qPrintable(text), testseed::replay().c_str()) << text;
    }
}

// Under Fusion, in Wine's Tahoma, the colour text stands in the size the rule gives the field:
// half a point under the form's 8 points that the hexadecimal labels above it keep, as at 8 the
// widest colour text is wider than the field's 49 pixels. At 96 dots per inch that half point
// costs its digits no row: they are as tall as the labels', and the text shows whole within the
// field.
void TextFitTest::colourTextIsAsTallAsTheHexLabelsAndWhole()
{
    QFETCH(QString, text);
    const StyleInUse inUse("Fusion");
    const auto form = loadedForm<TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    TEdit *field = form->Edit1;
    QVERIFY2(QFontInfo(field->font()).family() == "Tahoma",
             qPrintable("the field is in " + QFontInfo(field->font()).family() +
                        "; fonts-wine installs Tahoma"));
    const qreal ruleSize = sizeByTheRule(form->font(), {{colourTextsOfEveryGrey(), 49}});
    QCOMPARE(form->font().pointSizeF(), 8.0);
    QCOMPARE(ruleSize, 7.5);
    QCOMPARE(field->font().pointSizeF(), ruleSize);
    QCOMPARE(form->Label7->font().pointSizeF(), 8.0);
    pickColour(*form, text);
    QCOMPARE(field->Text(), text);

    // The three labels show the field's six digits; the tallest of them is as tall as the field's.
    int tallest = 0;
    for (TLabel *label : {form->Label7, form->Label8, form->Label9})
        tallest = std::max(tallest, solidHeight(label->grab().toImage()));
    const int fieldHeight = solidHeight(field->grab().toImage());
    QVERIFY2(fieldHeight == tallest,
             qPrintable(QStringLiteral("the hexadecimal labels' ink is %1 px tall, the field's "
                                       "\"%2\" %3 (%4 points against the labels' %5)")
                            .arg(tallest)
                            .arg(text)
                            .arg(fieldHeight)
                            .arg(field->font().pointSizeF())
                            .arg(form->Label7->font().pointSizeF())));

    // Whole: as wide as the text drawn alone in the field's font, inside the field.
    const Ink fieldInk = inkOf(field->grab().toImage());
    const Ink whole = inkOf(drawnAlone(text, field->font()));
    QVERIFY2(fieldInk.left >= 0 && fieldInk.right < field->width() &&
                 std::abs(fieldInk.width() - whole.width()) <= 1,
             qPrintable(QStringLiteral("the field %1 px wide shows \"%2\" with ink at %3, the "
                                       "whole text is %4 px wide")
                            .arg(field->width())
                            .arg(text, inkText(fieldInk))
                            .arg(whole.width())));
}

// A text set through QLineEdit's own setter shows from its start, as one set through the form.
void TextFitTest::fieldShowsATextSetThroughQtFromItsStart()
{
    QWidget window;
    window.resize(120, 40);
    auto *field = new TEdit(&window);
    field->setGeometry(10, 10, 49, 17);
    field->setFrame(false); // no frame's ink beside the text's
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Only the first character has ink: scrolled to its end, the field would show none.
    const QString text = '#' + QString(40, ' ');
    QLineEdit *qtField = field;
    qtField->setText(text);
    const Ink ink = inkOf(field->grab().toImage());
    QVERIFY2(!ink.none() && ink.left < 8,
             qPrintable(QStringLiteral("the field shows ink at %1").arg(inkText(ink))));
    QCOMPARE(field->cursorPosition(), 0);
}

// Typed text is the user's: the cursor stays after what was typed.
void TextFitTest::typingInAFieldKeepsTheCursorWhereItTypes()
{
    TEdit field;
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    QTest::keyClicks(&field, "abc");
    QCOMPARE(field.text(), QString("abc"));
    QCOMPARE(field.cursorPosition(), 3);
}

// A caption set through QLabel's own setter is shown whole, the label sized to it, as one set
// through Caption: its client area hears the layout request the setter posts.
void TextFitTest::labelFollowsACaptionSetThroughQt()
{
    TClientArea window;
    window.resize(300, 40);
    auto *label = new TLabel(&window);
    label->move(10, 10);
    label->setCaption("x");
    window.setTextGroups({.labels = {{{label}, {}}}, .captions = {}, .fields = {}});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString caption = "A caption much wider than x";
    QLabel *qtLabel = label;
    qtLabel->setText(caption);
    QTRY_COMPARE(label->size(), label->sizeHint());
    const Ink ink = inkOf(window.grab(label->geometry()).toImage());
    const Ink whole = inkOf(drawnAlone(caption, label->font()));
    QVERIFY2(std::abs(ink.width() - whole.width()) <= 1,
             qPrintable(QStringLiteral("the label shows ink at %1, the whole caption is %2 px wide")
                            .arg(inkText(ink))
                            .arg(whole.width())));
}

QUOR_WINDOW_TEST_MAIN(TextFitTest)

#include "text_fit_test.moc"
