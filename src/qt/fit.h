#pragma once

#include <QEvent>
#include <QFont>
#include <QList>
#include <QMargins>
#include <QString>
#include <QStringList>

class QWidget;

// The rule by which texts are fitted into the room the form gives them, shared by the controls
// that show texts and by the client area that fits their groups (vcl/clientarea.h).
//
// The places and sizes of the controls were laid out for an 8-point Tahoma. Where another font
// stands in for it and runs wider, or a style takes more of a control for its own drawing, a
// text would run into its neighbour or be cut off; it gets a smaller font instead.

// A text, and the width in pixels it may take.
struct TextRoom
{
    QString text;
    int width = 0;
};

// The font in which each text takes at most its width: `font` itself where all fit, otherwise the
// same font made smaller in half-point steps, but never below 6 points.
QFont fontFitting(const QFont &font, const QList<TextRoom> &texts);

// Every one of `texts` in the same room: the texts a control, or each of a group, may show.
QList<TextRoom> inOneRoom(const QStringList &texts, int room);

// The room a label keeps above and below the line of its font: the larger of the ink that the
// font's hinted glyphs put beyond its ascent or descent, and the classic form's line, which
// measures a font by its Windows ascent and descent.
QMargins lineRoom(const QFont &font, const QList<TextRoom> &texts);

// From the control's left edge to the nearest sibling to its right that shares any of its rows.
int roomToTheRight(const QWidget &control);

// What a control that shows a text tells its parent, at once, when its text or the room its style
// leaves for it has changed: the parent that fits the control's group (TClientArea) fits it again
// before the running handler goes on, where the layout request that Qt's setters post would be
// heard only after it returns. A parent that fits nothing ignores it.
class TextFitRequest : public QEvent
{
public:
    enum class Change { text, room };

    TextFitRequest(QWidget &control, Change change)
        : QEvent(type()), m_control(control), m_change(change)
    {
    }

    static QEvent::Type type();
    QWidget &control() const { return m_control; }
    Change change() const { return m_change; }

private:
    QWidget &m_control;
    Change m_change;
};

// Sends `control`'s parent a TextFitRequest.
void askParentToFit(QWidget &control, TextFitRequest::Change change);
