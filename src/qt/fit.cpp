#include "qt/fit.h"

#include <QAbstractButton>
#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMargins>
#include <QRadioButton>
#include <QRawFont>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>
#include <QtMath>
#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

constexpr qreal smallestPoints = 6;
constexpr qreal step = 0.5;

// The advance of each character of `text` added up, without shaping the text.
class CharacterAdvances
{
public:
    explicit CharacterAdvances(const QFontMetricsF &metrics) : m_metrics(metrics) {}

    qreal of(const QString &text)
    {
        qreal sum = 0;
        for (const QChar c : text) {
            auto known = m_advances.constFind(c);
            if (known == m_advances.cend())
                known = m_advances.insert(c, m_metrics.horizontalAdvance(c));
            sum += *known;
        }
        return sum;
    }

private:
    const QFontMetricsF &m_metrics;
    QHash<QChar, qreal> m_advances;
};

// The texts that can be the widest of those given the same room. Shaping a text costs far more
// than adding up the advances of its characters, and a group may give hundreds of texts one room
// (every value a readout can show) made of a dozen characters: so only the texts whose characters
// add up to the most, within a pixel for kerning, are shaped, one for each such sum.
QList<TextRoom> widestCandidates(const QList<TextRoom> &texts, CharacterAdvances &advances)
{
    QMap<int, QList<std::pair<qreal, const TextRoom *>>> byRoom;
    for (const TextRoom &text : texts)
        byRoom[text.width].append({advances.of(text.text), &text});
    QList<TextRoom> candidates;
    for (const auto &sameRoom : std::as_const(byRoom)) {
        const qreal widest = std::max_element(sameRoom.begin(), sameRoom.end())->first;
        QList<qreal> sumsTaken;
        for (const auto &[sum, text] : sameRoom) {
            if (sum >= widest - 1 && !sumsTaken.contains(sum)) {
                sumsTaken.append(sum);
                candidates.append(*text);
            }
        }
    }
    return candidates;
}

bool allFit(const QFont &font, const QList<TextRoom> &texts)
{
    const QFontMetricsF metrics(font);
    CharacterAdvances advances(metrics);
    const QList<TextRoom> candidates = widestCandidates(texts, advances);
    return std::all_of(candidates.begin(), candidates.end(), [&](const TextRoom &text) {
        return qCeil(metrics.horizontalAdvance(text.text)) <= text.width;
    });
}

// The font a control is fitted from. A control takes its parent's font until it is given one of
// its own; once fitting has given it a smaller one, starting from its own would only ever shrink
// further, so every fitting starts again from the parent's, the form's font.
QFont unfittedFont(const QWidget &control)
{
    return control.parentWidget() ? control.parentWidget()->font() : control.font();
}

bool isPolished(const QWidget &control)
{
    return control.testAttribute(Qt::WA_WState_Polished);
}

// The text a control shows, for the controls whose texts change: labels and buttons.
QString shownText(const QWidget &control)
{
    if (const auto *label = qobject_cast<const QLabel *>(&control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control))
        return button->text();
    return {};
}

template <typename Control> QList<QWidget *> widgets(const QList<Control *> &controls)
{
    return {controls.begin(), controls.end()};
}

template <typename Control> QList<Control *> as(const QList<QWidget *> &controls)
{
    QList<Control *> cast;
    for (QWidget *control : controls)
        cast.append(static_cast<Control *>(control));
    return cast;
}

void setFonts(const QList<QWidget *> &controls, const QFont &font)
{
    for (QWidget *control : controls)
        control->setFont(font);
}

// How far the ink of the texts reaches above the font's ascent and below its descent, which a
// label as tall as the font would cut off: at a low font resolution (Tahoma at 8 points and
// 72 dots per inch) the hinted glyphs stand a row taller than the ascent the font reports.
QMargins inkOverhang(const QFont &font, const QList<TextRoom> &texts)
{
    const QFontMetrics metrics(font);
    QSet<QChar> measured;
    int above = 0;
    int below = 0;
    for (const TextRoom &text : texts)
        for (const QChar c : text.text)
            if (!measured.contains(c)) {
                measured.insert(c);
                const QRect ink = metrics.boundingRect(c);
                above = std::max(above, -ink.top() - metrics.ascent());
                below = std::max(below, ink.bottom() + 1 - metrics.descent());
            }
    return {0, above, 0, below};
}

// The line a classic label's text takes, beyond the one Qt gives it: the classic form measures a
// font by its Windows ascent and descent (the OS/2 table's usWinAscent and usWinDescent, 11 and 2
// pixels for Tahoma at 8 points, the 13 of the form's text height) and draws the text from its
// label's top; Qt measures by the font's typographic lines (9 and 2 for Wine's Tahoma). The room
// above Qt's ascent puts the baseline where the classic puts it, and the label takes the classic's
// height. None for a font without those metrics.
QMargins classicLineRoom(const QFont &font)
{
    const QRawFont raw = QRawFont::fromFont(font);
    const QByteArray os2 = raw.fontTable("OS/2");
    constexpr int winAscentAt = 74; // then usWinDescent, both big-endian and unsigned
    if (!raw.isValid() || os2.size() < winAscentAt + 4 || raw.unitsPerEm() <= 0)
        return {};
    const auto word = [&os2](int at) {
        return (std::uint8_t(os2[at]) << 8) | std::uint8_t(os2[at + 1]);
    };
    const qreal perUnit = raw.pixelSize() / raw.unitsPerEm();
    const QFontMetrics metrics(font);
    const int above = qRound(word(winAscentAt) * perUnit) - metrics.ascent();
    const int below = qRound(word(winAscentAt + 2) * perUnit) - metrics.descent();
    return {0, std::max(0, above), 0, std::max(0, below)};
}

// From the label's left edge to the nearest control to its right that shares any of its rows.
int roomToTheRight(const QWidget &label)
{
    int room = INT_MAX;
    if (!label.parentWidget())
        return room;
    const QRect place = label.geometry();
    for (const QWidget *control :
         label.parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect other = control->geometry();
        if (control != &label && !control->isHidden() && other.left() > place.left() &&
            other.top() <= place.bottom() && other.bottom() >= place.top())
            room = std::min(room, other.left() - place.left());
    }
    return room;
}

// Measuring a text's size costs more than all the rest a readout's change does, and a readout
// shows at most 256 texts, so each text's size is measured once for the font and margins it is
// shown in; a text of the size shown resizes nothing.
class LabelSize final : public TextFitting
{
public:
    explicit LabelSize(QLabel &label) : TextFitting({&label}), m_label(label) {}

    // A new font, margins or style clear the sizes known; the label takes its size when Qt has
    // taken the change in, as it asks the parent to lay the label out again.
    void fit(Change change) override
    {
        if (change == Change::start || change == Change::style || change == Change::size ||
            change == Change::parentFont) {
            m_sizes.clear();
            return;
        }
        if (!isPolished(m_label) && change != Change::polish)
            return;
        auto known = m_sizes.constFind(m_label.text());
        if (known == m_sizes.cend())
            known = m_sizes.insert(m_label.text(), m_label.sizeHint());
        if (m_label.size() != *known)
            m_label.resize(*known);
    }

    const QLabel &label() const { return m_label; }

private:
    QLabel &m_label;
    QHash<QString, QSize> m_sizes;
};

class LabelFonts final : public TextFitting
{
public:
    LabelFonts(const QList<QLabel *> &labels, const QStringList &texts)
        : TextFitting(widgets(labels)), m_everyText(texts)
    {
        fit(Change::start);
    }

    void fit(Change change) override
    {
        // A font or margins of its own, or a new caption among those it was fitted with, leave
        // the font as it is.
        if (change == Change::size || change == Change::layout ||
            (change == Change::text && !m_everyText.isEmpty()))
            return;
        const QList<QLabel *> labels = as<QLabel>(controls());
        QList<TextRoom> texts;
        if (m_everyText.isEmpty()) {
            for (const QLabel *label : labels)
                texts.append({label->text(), roomToTheRight(*label)});
        } else {
            // Every label may show every text, so each text is measured once, against the
            // narrowest room: a readout group has 256 of them, measured at every size tried.
            int narrowest = INT_MAX;
            for (const QLabel *label : labels)
                narrowest = std::min(narrowest, roomToTheRight(*label));
            texts = inOneRoom(m_everyText, narrowest);
        }
        const QFont font = fontFitting(unfittedFont(*labels.front()), texts);
        setFonts(controls(), font);
        const QMargins overhang = inkOverhang(font, texts);
        const QMargins classic = classicLineRoom(font);
        const QMargins room(0, std::max(overhang.top(), classic.top()), 0,
                            std::max(overhang.bottom(), classic.bottom()));
        for (QLabel *label : labels)
            label->setContentsMargins(room);
        sizeToTexts();
    }

private:
    // At once, now that Qt has taken the font and margins in, so that a label shown already is
    // never shown at the size of its old font.
    void sizeToTexts()
    {
        for (QWidget *label : controls()) {
            QObject *owner =
                label->parentWidget() ? static_cast<QObject *>(label->parentWidget()) : label;
            for (TextFitting *group :
                 owner->findChildren<TextFitting *>(Qt::FindDirectChildrenOnly))
                if (auto *size = dynamic_cast<LabelSize *>(group); size && &size->label() == label)
                    size->fit(Change::layout);
        }
    }

    QStringList m_everyText;
};

// The width the style leaves for the caption beside the indicator.
int captionRoom(const QRadioButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    return button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button).width();
}

class RadioButtonFonts final : public TextFitting
{
public:
    explicit RadioButtonFonts(const QList<QRadioButton *> &buttons) : TextFitting(widgets(buttons))
    {
        fit(Change::start);
    }

    void fit(Change change) override
    {
        if (change == Change::size || change == Change::layout)
            return;
        const QList<QRadioButton *> buttons = as<QRadioButton>(controls());
        QList<TextRoom> texts;
        for (const QRadioButton *button : buttons)
            texts.append({button->text(), captionRoom(*button)});
        setFonts(controls(), fontFitting(unfittedFont(*buttons.front()), texts));
    }
};

class LineEditFont final : public TextFitting
{
public:
    LineEditFont(QLineEdit &field, const QStringList &texts)
        : TextFitting({&field}), m_field(field), m_everyText(texts)
    {
        fit(Change::start);
    }

    void fit(Change change) override
    {
        if (change != Change::start && change != Change::polish && change != Change::style &&
            change != Change::parentFont)
            return;
        followStyle();
        setFonts(controls(),
                 fontFitting(unfittedFont(m_field), inOneRoom(m_everyText, textRoom())));
    }

private:
    // Qt's line edit insets its text by 2 pixels on each side of its contents and keeps one pixel
    // more at the end for its cursor (QLineEdit::paintEvent, Qt 6.4).
    static constexpr int lineInset = 2;
    static constexpr int cursorRoom = 1;

    // A field drawn without a frame keeps its text flush with its edges, as the form laid it out:
    // some styles (Adwaita) pad every field's text by several pixels on each side, a padding that
    // belongs inside a frame. A read-only one draws no cursor, so margins as wide outward as Qt's
    // inset and its cursor's pixel give the text the whole field.
    void followStyle()
    {
        const QMargins frameless = m_field.isReadOnly()
                                       ? QMargins(-lineInset, 0, -(lineInset + cursorRoom), 0)
                                       : QMargins();
        if (!m_field.hasFrame() && m_field.textMargins() != frameless)
            m_field.setTextMargins(frameless);
    }

    // The width a text may take without scrolling: the style's contents rectangle, less the
    // margins, Qt's inset on each side and its cursor's pixel.
    int textRoom() const
    {
        QStyleOptionFrame option;
        FrameOption::of(m_field, option);
        const QRect contents =
            m_field.style()->subElementRect(QStyle::SE_LineEditContents, &option, &m_field);
        return contents.marginsRemoved(m_field.textMargins()).width() - 2 * lineInset - cursorRoom;
    }

    // The frame's option as the field itself describes it to its style.
    struct FrameOption : QLineEdit
    {
        static void of(const QLineEdit &field, QStyleOptionFrame &option)
        {
            (field.*&FrameOption::initStyleOption)(&option);
        }
    };

    QLineEdit &m_field;
    QStringList m_everyText;
};

} // namespace

QFont fontFitting(const QFont &font, const QList<TextRoom> &texts)
{
    QFont fitted = font;
    while (!allFit(fitted, texts) && fitted.pointSizeF() - step >= smallestPoints)
        fitted.setPointSizeF(fitted.pointSizeF() - step);
    return fitted;
}

QList<TextRoom> inOneRoom(const QStringList &texts, int room)
{
    QList<TextRoom> inRoom;
    inRoom.reserve(texts.size());
    for (const QString &text : texts)
        inRoom.append({text, room});
    return inRoom;
}

TextFitting::TextFitting(const QList<QWidget *> &controls)
{
    QWidget *parent = controls.front()->parentWidget();
    setParent(parent ? static_cast<QObject *>(parent) : controls.front());
    for (QWidget *control : controls) {
        m_controls.append(control);
        m_texts.append(shownText(*control));
        control->installEventFilter(this);
    }
    if (parent)
        parent->installEventFilter(this);
}

QList<QWidget *> TextFitting::controls() const
{
    QList<QWidget *> controls;
    for (const QPointer<QWidget> &control : m_controls)
        if (control)
            controls.append(control);
    return controls;
}

void TextFitting::textSet(QWidget &control)
{
    if (!isPolished(control))
        return;
    QObject *owner =
        control.parentWidget() ? static_cast<QObject *>(control.parentWidget()) : &control;
    for (TextFitting *group : owner->findChildren<TextFitting *>(Qt::FindDirectChildrenOnly))
        if (group->m_controls.contains(&control) && group->textsChanged())
            group->fit(Change::text);
}

bool TextFitting::textsChanged()
{
    QStringList texts;
    for (const QWidget *control : controls())
        texts.append(shownText(*control));
    if (texts == m_texts)
        return false;
    m_texts = texts;
    return true;
}

bool TextFitting::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildPolished:
    case QEvent::Polish:
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::ContentsRectChange:
    case QEvent::LayoutRequest:
        break;
    default:
        return false;
    }
    const QList<QWidget *> watchedControls = controls();
    if (watchedControls.isEmpty())
        return false;
    const bool isParent = watched == watchedControls.front()->parentWidget();
    const bool isControl = !isParent && watchedControls.contains(watched);
    switch (event->type()) {
    // A control is fitted once it is polished, when its parent hears so; one without a parent
    // just before.
    case QEvent::ChildPolished:
        if (isParent && watchedControls.contains(static_cast<QChildEvent *>(event)->child()))
            fit(Change::polish);
        break;
    case QEvent::Polish:
        if (isControl && !static_cast<QWidget *>(watched)->parentWidget())
            fit(Change::polish);
        break;
    case QEvent::StyleChange:
        if (isControl)
            fit(Change::style);
        break;
    case QEvent::FontChange:
        if (isControl)
            fit(Change::size);
        else if (isParent)
            fit(Change::parentFont);
        break;
    case QEvent::ContentsRectChange:
        if (isControl)
            fit(Change::size);
        break;
    case QEvent::LayoutRequest:
        if (isParent && std::any_of(watchedControls.begin(), watchedControls.end(),
                                    [](const QWidget *control) { return isPolished(*control); }))
            fit(textsChanged() ? Change::text : Change::layout);
        break;
    default:
        break;
    }
    return false;
}

void fitLabels(const QList<QLabel *> &labels, const QStringList &texts)
{
    new LabelFonts(labels, texts);
}

void sizeToText(QLabel &label)
{
    new LabelSize(label);
}

void fitRadioButtons(const QList<QRadioButton *> &buttons)
{
    new RadioButtonFonts(buttons);
}

void fitLineEdit(QLineEdit &field, const QStringList &texts)
{
    new LineEditFont(field, texts);
}
