#pragma once

#include "qt/fit.h"

#include <QLabel>

// A text that sizes itself to its caption (AutoSize), keeping its top-left corner, however the
// caption is set (qt/fit.h).
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit TLabel(QWidget *parent = nullptr) : QLabel(parent) { sizeToText(*this); }

    QString Caption() const { return text(); }
    void setCaption(const QString &caption)
    {
        if (caption == text())
            return;
        setText(caption);
        TextFitting::textSet(*this);
    }
};
