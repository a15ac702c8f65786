#include "vcl/clientarea.h"

#include "qt/fit.h"
#include "qt/pointer.h"
#include "vcl/edit.h"
#include "vcl/label.h"
#include "vcl/radiobutton.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <climits>

// --- Text fitting ----------------------------------------------------------------------------

namespace {

// The width the style leaves for the caption beside the indicator.
int captionRoom(const QRadioButton &button)
{
    QStyleOptionButton option;
    option.initFrom(&button);
    return button.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &button).width();
}

QString shownText(const QWidget &control)
{
    if (const auto *label = qobject_cast<const QLabel *>(&control))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(&control))
        return button->text();
    return {};
}

QStringList shownTexts(const QList<QWidget *> &controls)
{
    QStringList texts;
    for (const QWidget *control : controls)
        texts.append(shownText(*control));
    return texts;
}

template <typename Control> QList<QWidget *> widgets(const QList<Control *> &controls)
{
    return {controls.begin(), controls.end()};
}

} // namespace

void TClientArea::setTextGroups(const TextGroups &groups)
{
    m_groups = groups;
    m_fitted.clear();
    for (const TextGroups::Labels &group : groups.labels)
        m_fitted.append({widgets(group.labels), {}});
    for (const QList<TRadioButton *> &buttons : groups.captions)
        m_fitted.append({widgets(buttons), {}});
    for (const TextGroups::Field &field : groups.fields)
        field.field->setTextsToFit(field.everyText);
    for (int group = 0; group < m_fitted.size(); ++group)
        fitGroup(group);
}

// What the fit depends on, as the client area hears it:
// - a control is polished after its group was declared: a style may give a control a font or a
//   style of its own as it polishes it. (The form's controls are polished as its description
//   puts the client area into the scroll area, at its end: their groups are fitted once, when
//   the form declares them.)
// - the area's font or style changes: the controls' fonts are fitted from the area's, and a style
//   leaves its own room for a text.
// - a text set through a control's Qt setter (QLabel::setText, QAbstractButton::setText), which
//   tells the control nothing but asks the area to lay it out again (LayoutRequest), heard
//   before the change is painted: Qt posts the paint at a lower priority.
// - a control's own request (TextFitRequest): a caption set through the classic property, fitted
//   at once, and a new room that a control's own style leaves for its text.
bool TClientArea::event(QEvent *event)
{
    if (event->type() == TextFitRequest::type()) {
        const auto &request = *static_cast<TextFitRequest *>(event);
        fitGroupsOf(request.control(), request.change() == TextFitRequest::Change::text);
        return true;
    }
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::ChildPolished:
        controlPolished(qobject_cast<const QWidget *>(static_cast<QChildEvent *>(event)->child()));
        break;
    case QEvent::FontChange:
    case QEvent::StyleChange:
        fitTexts();
        break;
    case QEvent::LayoutRequest:
        fitChangedTexts();
        break;
    default:
        break;
    }
    return handled;
}

// A control polished after its group was declared may have taken a font or a style of its own.
void TClientArea::controlPolished(const QWidget *control)
{
    if (control)
        fitGroupsOf(*control, false);
}

void TClientArea::fitTexts()
{
    for (int group = 0; group < m_fitted.size(); ++group)
        fitGroup(group);
    for (const TextGroups::Field &field : std::as_const(m_groups.fields))
        field.field->fitFont();
}

// Every label takes the size of its caption, and a group fitted with its present texts is fitted
// again where one has changed.
void TClientArea::fitChangedTexts()
{
    for (const TextGroups::Labels &group : std::as_const(m_groups.labels))
        for (TLabel *label : group.labels)
            label->sizeToText();
    for (int group = 0; group < m_fitted.size(); ++group)
        if (textsChanged(group))
            fitGroup(group);
}

void TClientArea::fitGroupsOf(const QWidget &control, bool onlyChangedTexts)
{
    for (int group = 0; group < m_fitted.size(); ++group)
        if (m_fitted[group].controls.contains(&control) &&
            (!onlyChangedTexts || textsChanged(group)))
            fitGroup(group);
}

// A group fitted with its present texts shows others than it was fitted with.
bool TClientArea::textsChanged(int group) const
{
    return fitsWithPresentTexts(group) &&
           m_fitted[group].shown != shownTexts(m_fitted[group].controls);
}

// A label group given every text it will show keeps its font whatever it shows.
bool TClientArea::fitsWithPresentTexts(int group) const
{
    return group >= m_groups.labels.size() || m_groups.labels[group].everyText.isEmpty();
}

void TClientArea::fitGroup(int group)
{
    if (group < m_groups.labels.size())
        fitLabels(m_groups.labels[group]);
    else
        fitCaptions(m_groups.captions[group - m_groups.labels.size()]);
    m_fitted[group].shown = shownTexts(m_fitted[group].controls);
}

void TClientArea::fitLabels(const TextGroups::Labels &group)
{
    QList<TextRoom> texts;
    if (group.everyText.isEmpty()) {
        for (const TLabel *label : group.labels)
            texts.append({label->text(), roomToTheRight(*label)});
    } else {
        // Every label may show every text, so each text is measured once, against the narrowest
        // room: a readout group has 256 of them, measured at every size tried.
        int narrowest = INT_MAX;
        for (const TLabel *label : group.labels)
            narrowest = std::min(narrowest, roomToTheRight(*label));
        texts = inOneRoom(group.everyText, narrowest);
    }
    const QFont fitted = fontFitting(font(), texts);
    const QMargins room = lineRoom(fitted, texts);
    for (TLabel *label : group.labels)
        label->setFontAndMargins(fitted, room);
}

void TClientArea::fitCaptions(const QList<TRadioButton *> &buttons)
{
    QList<TextRoom> texts;
    for (const TRadioButton *button : buttons)
        texts.append({button->text(), captionRoom(*button)});
    const QFont fitted = fontFitting(font(), texts);
    for (TRadioButton *button : buttons)
        button->setFont(fitted);
}

// --- Presses at the controls' edges, and the desktop's style -------------------------------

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
