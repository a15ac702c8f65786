#pragma once

#include "vcl/fit.h"

#include <QFontMetricsF>
#include <QLabel>

// A text that sizes itself to its caption, keeping its top-left corner. It never grows wider than
// the form made it: where the font runs wider than the one the form was laid out for, the caption
// gets a smaller font instead of running into its neighbour.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit TLabel(QWidget *parent = nullptr) : QLabel(parent) {}

    QString Caption() const { return text(); }
    void setCaption(const QString &caption)
    {
        if (caption == text())
            return;
        if (m_laidOutWidth == 0)
            m_laidOutWidth = width();
        setFont(
            fontFitting(parentWidget() ? parentWidget()->font() : font(), caption, m_laidOutWidth));
        setText(caption);
        followCaptionWidth();
    }

private:
    // Sizes the label to its caption only when the caption's width or the font changed: laying
    // out the text again costs more than measuring its advance, and a readout that counts up
    // mostly keeps its width.
    void followCaptionWidth()
    {
        const qreal advance = QFontMetricsF(font()).horizontalAdvance(text());
        if (advance == m_sizedAdvance && font() == m_sizedFont)
            return;
        adjustSize();
        m_sizedAdvance = advance;
        m_sizedFont = font();
    }

    int m_laidOutWidth = 0;
    qreal m_sizedAdvance = -1;
    QFont m_sizedFont;
};
