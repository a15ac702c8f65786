#pragma once

// The size that texts reading together are shown in, by the rule the form was laid out with,
// worked out from the rule alone: the form's size, or half a point less at a time while a text of
// the group would run past its room, but never under 6 points. A text runs past its room when its
// advance in the font, taken to the next whole pixel, is wider than the room.

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QStringList>
#include <cmath>

// Texts that share one room, in pixels.
struct TextsInRoom
{
    QStringList texts;
    int room = 0;
};

inline bool anyRunsPast(const QFont &font, const QList<TextsInRoom> &group)
{
    const QFontMetricsF metrics(font);
    for (const TextsInRoom &inRoom : group)
        for (const QString &text : inRoom.texts)
            if (std::ceil(metrics.horizontalAdvance(text)) > inRoom.room)
                return true;
    return false;
}

inline qreal sizeByTheRule(const QFont &formFont, const QList<TextsInRoom> &group)
{
    constexpr qreal smallest = 6;
    constexpr qreal step = 0.5;
    QFont font = formFont;
    while (anyRunsPast(font, group) && font.pointSizeF() - step >= smallest)
        font.setPointSizeF(font.pointSizeF() - step);
    return font.pointSizeF();
}

// Every colour text of one grey: "#" and a pair of hexadecimal digits three times, for each of the
// 256 pairs. The widest colour text of all is among them, as a colour text's width is its
// characters' advances added up.
inline QStringList colourTextsOfEveryGrey()
{
    QStringList texts;
    for (int value = 0; value < 256; ++value) {
        const QString pair = QString("%1").arg(value, 2, 16, QChar('0')).toUpper();
        texts << "#" + pair + pair + pair;
    }
    return texts;
}
