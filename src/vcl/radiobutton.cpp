#include "vcl/radiobutton.h"

#include "qt/fit.h"
#include "qt/sharedstyle.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QStyleFactory>
#include <QStyleOptionButton>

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

bool indicatorFits(const QRadioButton &button, const QStyle &style)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    return button.rect().contains(
        style.subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button));
}

QStyle *makeFusion()
{
    return QStyleFactory::create(QStringLiteral("Fusion"));
}

} // namespace

TRadioButton::TRadioButton(QWidget *parent) : QRadioButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractButton::toggled, this, &TRadioButton::checkedChanged);
}

void TRadioButton::setCaption(const QString &caption)
{
    setText(caption);
    askParentToFit(*this, TextFitRequest::Change::text);
}

// The style is chosen before Qt polishes the button, so that the style it draws with is the one
// that polishes it.
bool TRadioButton::event(QEvent *event)
{
    if (event->type() == QEvent::Polish)
        followApplicationStyle();
    return QRadioButton::event(event);
}

// Qt tells a button that draws in a style of its own nothing when the desktop's style changes;
// the client area passes that on (vcl/clientarea.h). A change of the button's own style comes here
// too, and then finds nothing more to change. A new style leaves its own room for the caption
// beside the indicator, which the button's group is fitted to again.
void TRadioButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        followApplicationStyle();
    QRadioButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        askParentToFit(*this, TextFitRequest::Change::room);
}

// The desktop's style, or Fusion where the desktop's indicator does not fit the button.
void TRadioButton::followApplicationStyle()
{
    if (indicatorFits(*this, *QApplication::style())) {
        if (style() != QApplication::style())
            setStyle(nullptr);
        return;
    }
    if (!m_fittingStyle)
        m_fittingStyle = sharedStyle<makeFusion>();
    if (style() != m_fittingStyle.get())
        setStyle(m_fittingStyle.get());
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
