#pragma once

#include <QObject>

class QMouseEvent;
class QWidget;

// Qt gives a mouse press to the widget under the pointer rounded to whole logical pixels: on a
// scaled display a control's last device row or column can round to the parent's pixel beyond
// it. The parent then holds the mouse until the release. Watching the parent, this hands the
// control what was its: a left press on a device pixel whose centre lies inside the control, and
// the moves and releases that follow it, moved onto the control.
class EdgePresses : public QObject
{
public:
    // Watches `control`'s parent for the control's life.
    explicit EdgePresses(QWidget &control);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool ownsPixelUnder(const QMouseEvent &event) const;
    bool takeFromParent(QMouseEvent &event);

    QWidget &m_control;
    // Whether the parent holds the mouse after a press that was the control's.
    bool m_pressTaken = false;
};
