#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

// Fitting texts into the room the form gives them.
//
// The places and sizes of the controls were laid out for an 8-point Tahoma. Where another font
// stands in for it and runs wider, or a style takes more of a control for its own drawing, a
// text would run into its neighbour or be cut off; it gets a smaller font instead. Texts that read
// together (the three channel names, the three mode captions) are fitted together, so that they
// keep one size between them.

// A text, and the width in pixels it may take.
struct TextRoom
{
    QString text;
    int width = 0;
};

// The font in which each text takes at most its width: `font` itself where all fit, otherwise the
// same font made smaller in half-point steps, but never below 6 points.
QFont fontFitting(const QFont &font, const QList<TextRoom> &texts);

// The font a control is fitted from. A control takes its parent's font until it is given one of
// its own; once fitting has given it a smaller one, starting from its own would only ever shrink
// further, so every fitting starts again from the parent's, the form's font.
QFont unfittedFont(const QWidget &control);

// Whether a control's texts can be measured in the font it will show them in. The form's
// description makes its controls in a client area that joins the form only at its end: until then
// they have the application's font, not the form's, and every text measured in it would be
// measured again. Qt polishes a control just before it first shows it, by which time it stands in
// its window; a control that is set a text before that measures it then.
bool isPolished(const QWidget &control);

// Every one of `texts` in the same room: the texts a control, or each of a group, may show.
QList<TextRoom> inOneRoom(const QStringList &texts, int room);

// Gives a group of controls whose texts read together one font, so that their texts keep one size
// between them and from one text to the next: the form's, or a smaller one where a text of
// `texts`, every text the group will show in the room it has there, would not show whole.
template <typename Control>
void fitTogether(const QList<Control *> &controls, const QList<TextRoom> &texts)
{
    const QFont font = fontFitting(unfittedFont(*controls.front()), texts);
    for (Control *control : controls)
        control->setFont(font);
}
