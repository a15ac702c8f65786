#include "vcl/radiobutton.h"

#include "qt/indicatorstyle.h"
#include "vcl/clientarea.h"

#include <QKeyEvent>

namespace {

// The buttons of a group stand one above another: Left and Right step through them as Up and
// Down do.
int verticalKey(int key)
{
    switch (key) {
    case Qt::Key_Left:
        return Qt::Key_Up;
    case Qt::Key_Right:
        return Qt::Key_Down;
    default:
        return key;
    }
}

} // namespace

TRadioButton::TRadioButton(QWidget *parent) : QRadioButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractButton::toggled, this, &TRadioButton::checkedChanged);
    new IndicatorStyle(*this);
}

void TRadioButton::setCaption(const QString &caption)
{
    setText(caption);
    TClientArea::textSet(*this);
}

// A new style leaves its own room for the caption beside the indicator.
void TRadioButton::changeEvent(QEvent *event)
{
    QRadioButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        TClientArea::styleChanged(*this);
}

void TRadioButton::keyPressEvent(QKeyEvent *event)
{
    const int key = verticalKey(event->key());
    if (key == event->key()) {
        QRadioButton::keyPressEvent(event);
        return;
    }
    QKeyEvent vertical(event->type(), key, event->modifiers(), event->text(), event->isAutoRepeat(),
                       ushort(event->count()));
    QRadioButton::keyPressEvent(&vertical);
    event->setAccepted(vertical.isAccepted());
}

void TRadioButton::checkedChanged(bool checked)
{
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    if (checked)
        emit Click(this);
}
