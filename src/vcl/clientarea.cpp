#include "vcl/clientarea.h"

#include "qt/pointer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <algorithm>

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

// A press, and a double click (QWidget's handler comes here with it): the control that shows the
// pixel under the pointer holds the mouse if it takes it; one that holds it already gets the
// presses of other buttons too.
void TClientArea::mousePressEvent(QMouseEvent *event)
{
    QWidget *control = m_mouseHolder ? m_mouseHolder.data() : controlShowingThePixelUnder(*event);
    if (control && giveTo(*control, *event)) {
        m_mouseHolder = control;
        return;
    }
    QWidget::mousePressEvent(event);
}

void TClientArea::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_mouseHolder || !giveTo(*m_mouseHolder, *event))
        QWidget::mouseMoveEvent(event);
}

void TClientArea::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget *control = m_mouseHolder ? m_mouseHolder.data() : controlShowingThePixelUnder(*event);
    if (event->buttons() == Qt::NoButton)
        m_mouseHolder = nullptr;
    if (!control || !giveTo(*control, *event))
        QWidget::mouseReleaseEvent(event);
}

// The control that Qt gives the device pixel under the pointer to paint: Qt scales a widget's
// place in the window by the ratio and rounds its edges to the nearest device pixel.
QWidget *TClientArea::controlShowingThePixelUnder(const QMouseEvent &event) const
{
    const qreal ratio = pointerRatio(*this);
    const QPoint pixel = devicePixelUnder(*this, exactPositionInWindow(event, *this), ratio);
    const auto holds = [ratio, pixel](const QRect &inWindow) {
        const QRect given(QPoint(qRound(inWindow.left() * ratio), qRound(inWindow.top() * ratio)),
                          QPoint(qRound((inWindow.right() + 1) * ratio) - 1,
                                 qRound((inWindow.bottom() + 1) * ratio) - 1));
        return given.contains(pixel);
    };
    const QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The last one stands on top.
    const auto found = std::find_if(controls.rbegin(), controls.rend(), [&](QWidget *control) {
        return control->isVisible() &&
               holds(QRect(control->mapTo(window(), QPoint(0, 0)), control->size()));
    });
    return found == controls.rend() ? nullptr : *found;
}

// Gives a mouse event that the client area received to `control`, at its exact place in the
// window, which may lie a fraction of a logical pixel past the control's edge (TTrackBar takes
// such a press at its edge); says whether the control took it. An event the control does not
// take stops there: Qt would otherwise hand it back to the client area, its parent.
bool TClientArea::giveTo(QWidget &control, const QMouseEvent &event) const
{
    const QPointF inWindow = exactPositionInWindow(event, *this);
    const QPointF position = inWindow - QPointF(control.mapTo(window(), QPoint(0, 0)));
    QMouseEvent onControl(event.type(), position, inWindow, event.globalPosition(), event.button(),
                          event.buttons(), event.modifiers(), event.pointingDevice());
    const bool propagated = !control.testAttribute(Qt::WA_NoMousePropagation);
    control.setAttribute(Qt::WA_NoMousePropagation);
    QCoreApplication::sendEvent(&control, &onControl);
    control.setAttribute(Qt::WA_NoMousePropagation, !propagated);
    return onControl.isAccepted();
}
