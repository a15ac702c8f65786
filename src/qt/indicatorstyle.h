#pragma once

#include <QObject>
#include <QStyle>
#include <memory>

class QRadioButton;

// Has a radio button draw in the desktop's style where that style's indicator lies inside the
// button, and in Fusion, in the desktop's colours, where it would not: the form stacks its mode
// buttons 16 pixels apart, and Adwaita's indicator, 22 pixels across, would be cut and run into
// its neighbour's. Chosen as the button is polished and again when the desktop's style changes.
class IndicatorStyle : public QObject
{
public:
    // Watches `button` for the button's life.
    explicit IndicatorStyle(QRadioButton &button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followApplicationStyle();

    QRadioButton &m_button;
    // The style it draws with where the desktop's would not fit.
    std::unique_ptr<QStyle> m_fittingStyle;
};
