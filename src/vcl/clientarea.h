#pragma once

#include <QPointer>
#include <QWidget>

// The form's client area: the controls stand on it at the places the form gives them, and it
// scrolls inside the window where the window is smaller than they need. What happens between its
// controls is its to handle:
//
// - Mouse presses at a control's edge. Qt gives a mouse press to the widget under the pointer
//   rounded to whole logical pixels, so on a scaled display a control's last device row or column
//   can round to the client area beside it, which then holds the mouse until the release. The
//   client area gives such a press to the control that shows the device pixel under the pointer,
//   and the moves and releases that follow it; and a release that another control let go by to
//   the control under the pointer (a right release over the plane after a press on the swatch).
// - The desktop's style changes, which it passes on to the controls that draw in a style of their
//   own (TRadioButton), since Qt tells them nothing.
class TClientArea : public QWidget
{
    Q_OBJECT

public:
    explicit TClientArea(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void passStyleChangeToOwnStyledControls();

    QWidget *controlShowingThePixelUnder(const QMouseEvent &event) const;
    bool giveTo(QWidget &control, const QMouseEvent &event) const;

    // The control that took a press Qt gave the client area, until the last button is let go.
    QPointer<QWidget> m_mouseHolder;
};
