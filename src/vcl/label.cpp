#include "vcl/label.h"

#include "qt/devicebackground.h"
#include "qt/fit.h"

#include <QEvent>
#include <QFontMetricsF>
#include <algorithm>

// A readout's change repaints its label and nothing beneath it: the label paints the form's
// background under its text itself, in the device pixels the form would.
TLabel::TLabel(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TLabel::paintEvent(QPaintEvent *event)
{
    paintWindowBackgroundBeneath(*this, *event, redirected(nullptr));
    QLabel::paintEvent(event);
}

void TLabel::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    sizeToText();
    askParentToFit(*this, TextFitRequest::Change::text);
}

void TLabel::setFontAndMargins(const QFont &font, const QMargins &margins)
{
    m_restyling = true;
    setFont(font);
    setContentsMargins(margins);
    m_restyling = false;
    sizeToText();
}

void TLabel::sizeToText()
{
    if (!m_polished || m_restyling || m_sizedText == text())
        return;
    m_sizedText = text();
    const LineWidth width = lineWidth(*m_sizedText);
    auto known = m_sizes.constFind(width);
    if (known == m_sizes.cend())
        known = m_sizes.insert(width, sizeHint());
    if (size() != *known)
        resize(*known);
}

// Shaping a line costs a fraction of laying it out; two captions that shape to the same advance
// with the same ink beyond it take the same size.
TLabel::LineWidth TLabel::lineWidth(const QString &text) const
{
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(font());
    return {metrics.horizontalAdvance(text), std::max<qreal>(0, -metrics.leftBearing(text.front())),
            std::max<qreal>(0, -metrics.rightBearing(text.back()))};
}

bool TLabel::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Polish) {
        m_polished = true;
        sizeToText();
    }
    return handled;
}

// A new font, margins or style change every text's size. QLabel has taken the change in by now
// (its handler runs first), so the label is never shown at the size of its old font.
void TLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::ContentsRectChange:
    case QEvent::StyleChange:
        forgetSizes();
        sizeToText();
        break;
    default:
        break;
    }
}

void TLabel::forgetSizes()
{
    m_sizes.clear();
    m_sizedText.reset();
}
