#pragma once

#include <QWidget>

// The form's client area: the controls stand on it at the places the form gives them, and it
// scrolls inside the window where the window is smaller than they need. What happens between its
// controls is its to handle.
class TClientArea : public QWidget
{
    Q_OBJECT

public:
    explicit TClientArea(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void changeEvent(QEvent *event) override;

private:
    void passStyleChangeToOwnStyledControls();
};
