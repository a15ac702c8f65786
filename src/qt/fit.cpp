#include "qt/fit.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QMargins>
#include <QRawFont>
#include <QSet>
#include <QWidget>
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

QMargins lineRoom(const QFont &font, const QList<TextRoom> &texts)
{
    const QMargins overhang = inkOverhang(font, texts);
    const QMargins classic = classicLineRoom(font);
    return {0, std::max(overhang.top(), classic.top()), 0,
            std::max(overhang.bottom(), classic.bottom())};
}

int roomToTheRight(const QWidget &control)
{
    int room = INT_MAX;
    if (!control.parentWidget())
        return room;
    const QRect place = control.geometry();
    for (const QWidget *sibling :
         control.parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        const QRect other = sibling->geometry();
        if (sibling != &control && !sibling->isHidden() && other.left() > place.left() &&
            other.top() <= place.bottom() && other.bottom() >= place.top())
            room = std::min(room, other.left() - place.left());
    }
    return room;
}

QEvent::Type TextFitRequest::type()
{
    static const auto registered = QEvent::Type(QEvent::registerEventType());
    return registered;
}

void askParentToFit(QWidget &control, TextFitRequest::Change change)
{
    if (QWidget *parent = control.parentWidget()) {
        TextFitRequest request(control, change);
        QCoreApplication::sendEvent(parent, &request);
    }
}
