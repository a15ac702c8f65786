#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;
class QRadioButton;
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

    friend bool operator==(const TextRoom &, const TextRoom &) = default;
};

// The font in which each text takes at most its width: `font` itself where all fit, otherwise the
// same font made smaller in half-point steps, but never below 6 points.
QFont fontFitting(const QFont &font, const QList<TextRoom> &texts);

// Every one of `texts` in the same room: the texts a control, or each of a group, may show.
QList<TextRoom> inOneRoom(const QStringList &texts, int room);

// One group of controls whose texts are fitted by one rule, watched by one object that fits them
// again whenever what the fit depends on changes, and only then, never while painting:
// - a control is polished, which Qt does just before it first shows it. Until then it may not
//   have the font it will show its text in: the form's description makes its controls in a
//   client area that joins the form only at its end.
// - a control's style changes: a style leaves its own room for the text, and some its own margins.
// - a control's font or margins change, which changes the size its text takes.
// - the parent's font changes: the controls' fonts are fitted from it.
// - a text changes. Qt's setters tell the control nothing; they ask its parent to lay it out
//   again (LayoutRequest), which is heard here before the change is painted: Qt posts the paint
//   at a lower priority. A text the program sets through a control's classic property is fitted
//   at once instead (textSet).
// The object is the parent's child, or the control's where it has no parent, and goes with it.
class TextFitting : public QObject
{
    Q_OBJECT

public:
    // The program has set `control`'s text: fits every group it is in now, where the parent would
    // be heard only after the running handler has returned.
    static void textSet(QWidget &control);

protected:
    // What a group is fitted again after: its making, a control polished, a control's style, a
    // control's font or margins, the parent's font, a text, or the parent laying out its controls
    // again for any other reason (a font or margins that Qt has now taken in).
    enum class Change { start, polish, style, size, parentFont, text, layout };

    explicit TextFitting(const QList<QWidget *> &controls);

    // Fits the group again after `change`; after a text or a new layout only once a control is
    // polished. The group's own constructor fits it first.
    virtual void fit(Change change) = 0;

    QList<QWidget *> controls() const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool textsChanged();

    QList<QPointer<QWidget>> m_controls;
    QStringList m_texts;
};

// Gives a group of labels that read together one font: the form's, or a smaller one where the
// form's would make a caption run into the control to its right. Each label is fitted with every
// text of `texts`, the texts it will ever show, or with its present caption when that is empty;
// so the size stays as it is when a readout's caption changes. The group keeps room for the ink
// that the font's hinted glyphs put above its ascent or below its descent.
void fitLabels(const QList<QLabel *> &labels, const QStringList &texts = {});

// Sizes a label to its text, keeping its top-left corner, in whatever font it has.
void sizeToText(QLabel &label);

// Gives a group of sibling radio buttons one font for their captions, in the room their style
// leaves beside the indicator.
void fitRadioButtons(const QList<QRadioButton *> &buttons);

// Chooses a line edit's font once for all the texts it will show: the form's, or a smaller one
// where the widest of them would not show whole. One size for all, so that the text does not
// change size from one text to the next. A field drawn without a frame keeps its text flush with
// its edges.
void fitLineEdit(QLineEdit &field, const QStringList &texts);
