#pragma once

#include <QWidget>

// The form's client area: the controls stand on it at the places the form gives them, and it
// scrolls inside the window where the window is smaller than they need.
class TClientArea : public QWidget
{
    Q_OBJECT

public:
    explicit TClientArea(QWidget *parent = nullptr) : QWidget(parent) {}
};
