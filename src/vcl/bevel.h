#pragma once

#include <QPainter>
#include <QWidget>

// A lowered box: its top and left edges in the shadow colour, its bottom and right edges in the
// highlight colour. On a bevel two pixels wide that is a shadow column beside a highlight column.
class TBevel : public QWidget
{
    Q_OBJECT

public:
    explicit TBevel(QWidget *parent = nullptr) : QWidget(parent) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QColor shadow = palette().color(QPalette::Dark);
        const QColor highlight = palette().color(QPalette::Light);
        const int right = width() - 1;
        const int bottom = height() - 1;
        painter.fillRect(0, 0, 1, height(), shadow);
        painter.fillRect(0, 0, right, 1, shadow);
        painter.fillRect(right, 0, 1, height(), highlight);
        painter.fillRect(1, bottom, right, 1, highlight);
    }
};
