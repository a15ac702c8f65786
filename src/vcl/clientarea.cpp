#include "vcl/clientarea.h"

#include "qt/fit.h"
#include "vcl/edit.h"
#include "vcl/label.h"
#include "vcl/radiobutton.h"

#include <QChildEvent>
#include <QEvent>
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

void TClientArea::textSet(QWidget &control)
{
    if (auto *area = qobject_cast<TClientArea *>(control.parentWidget()))
        area->fitGroupsOf(control, true);
}

void TClientArea::styleChanged(QWidget &control)
{
    if (auto *area = qobject_cast<TClientArea *>(control.parentWidget()))
        area->fitGroupsOf(control, false);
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
bool TClientArea::event(QEvent *event)
{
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
