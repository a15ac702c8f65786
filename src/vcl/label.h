#pragma once

#include <QLabel>

// A text that sizes itself to its caption, keeping its top-left corner.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit TLabel(QWidget *parent = nullptr) : QLabel(parent) {}

    QString Caption() const { return text(); }
    void setCaption(const QString &caption)
    {
        if (caption == text())
            return;
        setText(caption);
        adjustSize();
    }
};
