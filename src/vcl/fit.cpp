#include "vcl/fit.h"

#include <QFontMetricsF>
#include <QHash>
#include <QMap>
#include <QWidget>
#include <QtMath>
#include <algorithm>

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

} // namespace

QFont fontFitting(const QFont &font, const QList<TextRoom> &texts)
{
    QFont fitted = font;
    while (!allFit(fitted, texts) && fitted.pointSizeF() - step >= smallestPoints)
        fitted.setPointSizeF(fitted.pointSizeF() - step);
    return fitted;
}

QFont unfittedFont(const QWidget &control)
{
    return control.parentWidget() ? control.parentWidget()->font() : control.font();
}

bool isPolished(const QWidget &control)
{
    return control.testAttribute(Qt::WA_WState_Polished);
}

QList<TextRoom> inOneRoom(const QStringList &texts, int room)
{
    QList<TextRoom> inRoom;
    inRoom.reserve(texts.size());
    for (const QString &text : texts)
        inRoom.append({text, room});
    return inRoom;
}
