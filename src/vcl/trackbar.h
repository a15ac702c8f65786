#pragma once

#include "vcl/types.h"

#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <memory>

// A slider whose position grows to the right, or downwards when it stands upright.
//
// OnChange (the Change signal) comes for every step the user takes, whether or not it moves the
// position: each arrow, page, Home or End key, each drag step, each click on the track beside
// the thumb, each wheel step; the position is already taken when it comes. It also comes when
// the program sets Position to a value that, clamped to the range, differs from the current one,
// inside that assignment, and when an assistive tool sets the value. It never comes otherwise.
//
// Keys on both orientations: Right and Down add one step, Left and Up take one away; PageDown
// adds a page, PageUp takes one away; End goes to the maximum, Home to the minimum. The wheel
// moves the thumb of an upright slider the way it turns (wheel-up moves it up); on a horizontal
// slider wheel-up moves it to the right, as Qt's sliders do.
//
// The mouse works it with the left button alone. A click on the track beside the thumb, on any row
// across it, moves the thumb a page towards the click, in every style. Presses and releases of the
// other buttons go on to the window, as over a label (some styles would make the middle button
// jump the thumb). A press on the control's last device row or column, which Qt's rounding of the
// pointer gives the parent at some display scales, is the control's too (vcl/clientarea.h).
//
// It moves its thumb one pixel for every step: the thumb is as long as the track is longer than
// the range, so that at the minimum it stands at the track's start and at the maximum at its end,
// and its centre at position v stands v pixels from where it stood at the minimum. It draws in
// Fusion, in the desktop's colours: the desktop's own styles cut their thumbs in the 15 pixels the
// form gives a track bar (Adwaita's round thumb is 24 pixels across; Windows draws its thumb's
// edge half a device pixel outside the control at a display scale of 1.5; vcl/trackbarstyle.h).
class TTrackBar : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(Qt::Orientation Orientation READ orientation WRITE setOrientationTopDown)

public:
    explicit TTrackBar(QWidget *parent = nullptr);

    // Like setOrientation, with the minimum at the top of an upright slider, as the rows of the
    // plane run.
    void setOrientationTopDown(Qt::Orientation orientation);

    int Position() const { return value(); }
    void setPosition(int position);

signals:
    void Change(TObject *Sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QMouseEvent onTheControl(const QMouseEvent &event) const;
    void takeUserStep();
    void fireChange();

    bool m_assigningPosition = false;
    // The style every track bar draws with (vcl/trackbarstyle.h).
    std::shared_ptr<QStyle> m_style;
};
