#include "vcl/radiobutton.h"

#include "vcl/fit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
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

QList<TRadioButton *> groupOf(TRadioButton *button)
{
    if (!button->parentWidget())
        return {button};
    return button->parentWidget()->findChildren<TRadioButton *>(Qt::FindDirectChildrenOnly);
}

// The width the style leaves for the caption beside the indicator.
int captionRoom(const TRadioButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    return button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button).width();
}

bool indicatorFits(const TRadioButton &button, const QStyle &style)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    return button.rect().contains(
        style.subElementRect(QStyle::SE_RadioButtonIndicator, &option, &button));
}

} // namespace

TRadioButton::TRadioButton(QWidget *parent) : QRadioButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractButton::toggled, this, &TRadioButton::checkedChanged);
    // A button that draws with a style of its own hears nothing when the desktop's style changes;
    // its parent does.
    if (parent)
        parent->installEventFilter(this);
}

void TRadioButton::setCaption(const QString &caption)
{
    setText(caption);
    if (isPolished(*this))
        fitGroup();
}

bool TRadioButton::event(QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        followApplicationStyle();
        fitGroup();
    }
    return QRadioButton::event(event);
}

bool TRadioButton::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::StyleChange)
        followApplicationStyle();
    return false;
}

// The desktop's style, or Fusion where the desktop's indicator does not fit the button.
void TRadioButton::followApplicationStyle()
{
    if (indicatorFits(*this, *QApplication::style())) {
        if (testAttribute(Qt::WA_SetStyle))
            setStyle(nullptr);
        return;
    }
    if (!m_fittingStyle)
        m_fittingStyle.reset(QStyleFactory::create(QStringLiteral("Fusion")));
    if (style() != m_fittingStyle.get())
        setStyle(m_fittingStyle.get());
}

void TRadioButton::fitGroup()
{
    const QList<TRadioButton *> group = groupOf(this);
    QList<TextRoom> texts;
    for (TRadioButton *button : group) {
        texts.append({button->Caption(), captionRoom(*button)});
        button->m_fittedCaption = button->Caption();
    }
    fitTogether(group, texts);
}

// QAbstractButton::setText tells the button nothing; a caption set through it is fitted with its
// group's before it is shown.
void TRadioButton::paintEvent(QPaintEvent *event)
{
    if (Caption() != m_fittedCaption)
        fitGroup();
    QRadioButton::paintEvent(event);
}

// A style draws its own indicator, and so leaves its own room for the caption.
void TRadioButton::changeEvent(QEvent *event)
{
    QRadioButton::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        fitGroup();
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
