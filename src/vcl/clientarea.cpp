#include "vcl/clientarea.h"

#include <QCoreApplication>
#include <QEvent>

void TClientArea::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        passStyleChangeToOwnStyledControls();
    QWidget::changeEvent(event);
}

// QApplication::setStyle tells every widget that draws in the desktop's style, and none that
// draws in a style of its own (Qt::WA_SetStyle): a control that chose its style by the desktop's
// (TRadioButton) hears of the change from here, and may choose again.
void TClientArea::passStyleChangeToOwnStyledControls()
{
    for (QWidget *control : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (control->testAttribute(Qt::WA_SetStyle)) {
            QEvent changed(QEvent::StyleChange);
            QCoreApplication::sendEvent(control, &changed);
        }
}
