#include "qt/edgepresses.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>
#include <algorithm>

EdgePresses::EdgePresses(QWidget &control) : QObject(&control), m_control(control)
{
    if (QWidget *parent = control.parentWidget())
        parent->installEventFilter(this);
}

bool EdgePresses::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_control.parentWidget())
        return false;
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto &mouse = *static_cast<QMouseEvent *>(event);
    if (type == QEvent::MouseButtonPress && mouse.button() == Qt::LeftButton &&
        m_control.isVisible() && ownsPixelUnder(mouse))
        m_pressTaken = true;
    if (!m_pressTaken)
        return false;
    if (type == QEvent::MouseButtonRelease && mouse.buttons() == Qt::NoButton)
        m_pressTaken = false;
    return takeFromParent(mouse);
}

// Whether the device pixel under a mouse event the parent received shows the control: whether
// its centre lies inside the control. An event sent to the parent without a window has no scene
// position of use; its position is exact then.
bool EdgePresses::ownsPixelUnder(const QMouseEvent &event) const
{
    const QPointF origin = m_control.mapTo(m_control.window(), QPointF(0, 0));
    const QPointF rounded = event.position() - QPointF(m_control.pos());
    QPointF exact = event.scenePosition() - origin;
    if ((exact - rounded).manhattanLength() > 1)
        exact = rounded;
    const QPointF centre = exact + QPointF(0.5, 0.5) / m_control.devicePixelRatioF();
    return QRectF(m_control.rect()).contains(centre);
}

// Hands a mouse event the parent received to the control's own handling, with its position moved
// onto the control, where Qt's rounding had put it one pixel past; says whether the control took
// it.
bool EdgePresses::takeFromParent(QMouseEvent &event)
{
    QPointF position = event.position() - QPointF(m_control.pos());
    if (event.type() != QEvent::MouseMove)
        position = QPointF(std::clamp(position.x(), 0.0, qreal(m_control.width() - 1)),
                           std::clamp(position.y(), 0.0, qreal(m_control.height() - 1)));
    QMouseEvent onControl(event.type(), position, event.scenePosition(), event.globalPosition(),
                          event.button(), event.buttons(), event.modifiers(),
                          event.pointingDevice());
    QCoreApplication::sendEvent(&m_control, &onControl);
    return onControl.isAccepted();
}
