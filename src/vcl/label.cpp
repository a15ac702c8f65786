#include "vcl/label.h"

#include "vcl/clientarea.h"

#include <QEvent>

void TLabel::setCaption(const QString &caption)
{
    if (caption == text())
        return;
    setText(caption);
    sizeToText();
    TClientArea::textSet(*this);
}

void TLabel::sizeToText()
{
    if (!m_polished || m_sizedText == text())
        return;
    m_sizedText = text();
    auto known = m_sizes.constFind(*m_sizedText);
    if (known == m_sizes.cend())
        known = m_sizes.insert(*m_sizedText, sizeHint());
    if (size() != *known)
        resize(*known);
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
