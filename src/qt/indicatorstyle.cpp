#include "qt/indicatorstyle.h"

#include <QApplication>
#include <QEvent>
#include <QRadioButton>
#include <QStyleFactory>
#include <QStyleOptionButton>

namespace {

bool indicatorFits(const QRadioButton &button, const QStyle &style)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    return button.rect().contains(
        style.subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button));
}

} // namespace

IndicatorStyle::IndicatorStyle(QRadioButton &button) : QObject(&button), m_button(button)
{
    button.installEventFilter(this);
    // A button that draws with a style of its own hears nothing when the desktop's style changes;
    // its parent does.
    if (QWidget *parent = button.parentWidget())
        parent->installEventFilter(this);
}

// Before Qt polishes the button, so that the style it draws with is the one that polishes it.
bool IndicatorStyle::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == &m_button && event->type() == QEvent::Polish) ||
        (watched == m_button.parentWidget() && event->type() == QEvent::StyleChange))
        followApplicationStyle();
    return false;
}

// The desktop's style, or Fusion where the desktop's indicator does not fit the button.
void IndicatorStyle::followApplicationStyle()
{
    if (indicatorFits(m_button, *QApplication::style())) {
        if (m_button.testAttribute(Qt::WA_SetStyle))
            m_button.setStyle(nullptr);
        return;
    }
    if (!m_fittingStyle)
        m_fittingStyle.reset(QStyleFactory::create(QStringLiteral("Fusion")));
    if (m_button.style() != m_fittingStyle.get())
        m_button.setStyle(m_fittingStyle.get());
}
