#pragma once

#include <QHash>
#include <QLabel>
#include <QSize>
#include <optional>

// A text that sizes itself to its caption (AutoSize), keeping its top-left corner. A caption set
// through Qt's own setter is heard by the client area it stands on (vcl/clientarea.h), which
// fits its group too.
class TLabel : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit TLabel(QWidget *parent = nullptr) : QLabel(parent) {}

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);

    // Takes the size of the caption it shows, once it is polished: before, it may not have the
    // font it will show the caption in.
    void sizeToText();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void forgetSizes();

    bool m_polished = false;
    std::optional<QString> m_sizedText; // none until sized in the present font and margins
    // Measuring a text costs more than all the rest a readout's change does, and a readout shows
    // at most 256 texts: each is measured once for the font, margins and style it is shown in.
    QHash<QString, QSize> m_sizes;
};
