#include "vcl/trackbar.h"

#include "qt/devicebackground.h"
#include "qt/sharedstyle.h"
#include "vcl/trackbarstyle.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <algorithm>
#include <optional>

namespace {

std::optional<QAbstractSlider::SliderAction> keyAction(int key)
{
    switch (key) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        return QAbstractSlider::SliderSingleStepAdd;
    case Qt::Key_Left:
    case Qt::Key_Up:
        return QAbstractSlider::SliderSingleStepSub;
    case Qt::Key_PageDown:
        return QAbstractSlider::SliderPageStepAdd;
    case Qt::Key_PageUp:
        return QAbstractSlider::SliderPageStepSub;
    case Qt::Key_End:
        return QAbstractSlider::SliderToMaximum;
    case Qt::Key_Home:
        return QAbstractSlider::SliderToMinimum;
    default:
        return std::nullopt;
    }
}

QStyle *makeTrackBarStyle()
{
    return new TrackBarStyle;
}

} // namespace

TTrackBar::TTrackBar(QWidget *parent) : QSlider(parent)
{
    setOrientationTopDown(Qt::Horizontal);
    // Every user step arrives here after the slider's position has moved and before its value is
    // set; taking the value at once lets the handler read it, and leaves Qt nothing to change.
    connect(this, &QAbstractSlider::actionTriggered, this, &TTrackBar::takeUserStep);
    // Every change of the value, also one that a screen reader makes through the slider's
    // accessible interface, reaches the handler, so the window never shows a value it ignored.
    connect(this, &QAbstractSlider::valueChanged, this, &TTrackBar::fireChange);
    m_style = sharedStyle<makeTrackBarStyle>();
    setStyle(m_style.get());
}

// The slider paints the form's background beneath it itself, so that a move repaints the slider
// alone and not the form and the widgets between. Fusion's polish makes a slider show its
// parent's background (Qt 6.4), so it is made opaque after each polish.
bool TTrackBar::event(QEvent *event)
{
    const bool handled = QSlider::event(event);
    if (event->type() == QEvent::Polish)
        setAttribute(Qt::WA_OpaquePaintEvent);
    return handled;
}

void TTrackBar::changeEvent(QEvent *event)
{
    QSlider::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        setAttribute(Qt::WA_OpaquePaintEvent);
}

void TTrackBar::paintEvent(QPaintEvent *event)
{
    paintWindowBackgroundBeneath(*this, *event, redirected(nullptr));
    QSlider::paintEvent(event);
}

// OnChange runs from here, after the value is set, and not from inside QSlider::setValue: a
// failure in the handler leaves this assignment as an exception, and must not pass through the
// frames of Qt's widgets, which are built without exceptions.
void TTrackBar::setPosition(int position)
{
    const int clamped = std::clamp(position, minimum(), maximum());
    if (clamped == value())
        return;
    {
        const QScopedValueRollback assigning(m_assigningPosition, true);
        setValue(clamped);
    }
    emit Change(this);
}

// A step that leaves the value as it was (a key at an end) comes to the handler too.
void TTrackBar::takeUserStep()
{
    if (sliderPosition() == value())
        fireChange();
    else
        setValue(sliderPosition());
}

void TTrackBar::fireChange()
{
    if (!m_assigningPosition)
        emit Change(this);
}

void TTrackBar::keyPressEvent(QKeyEvent *event)
{
    if (const auto action = keyAction(event->key())) {
        triggerAction(*action);
        event->accept();
        return;
    }
    QSlider::keyPressEvent(event);
}

void TTrackBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QMouseEvent onTrack = onTheControl(*event);
    QSlider::mousePressEvent(&onTrack);
    event->setAccepted(onTrack.isAccepted());
}

void TTrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    QMouseEvent onTrack = onTheControl(*event);
    QSlider::mouseReleaseEvent(&onTrack);
    event->setAccepted(onTrack.isAccepted());
}

// A press on the control's last device row or column, which the client area hands on from where
// Qt's rounding of the pointer put it, lies a fraction of a pixel past the control's edge; QSlider
// rounds it to the pixel beyond, outside its track. It is taken at the edge.
QMouseEvent TTrackBar::onTheControl(const QMouseEvent &event) const
{
    const QPointF position(std::clamp(event.position().x(), 0.0, qreal(width() - 1)),
                           std::clamp(event.position().y(), 0.0, qreal(height() - 1)));
    return QMouseEvent(event.type(), position, event.scenePosition(), event.globalPosition(),
                       event.button(), event.buttons(), event.modifiers(), event.pointingDevice());
}

void TTrackBar::setOrientationTopDown(Qt::Orientation orientation)
{
    setOrientation(orientation);
    setInvertedAppearance(orientation == Qt::Vertical);
    // The wheel follows the thumb, as the Up arrow does: wheel-up moves the thumb up, towards the
    // minimum. The keys are handled above and do not depend on this.
    setInvertedControls(orientation == Qt::Vertical);
}
