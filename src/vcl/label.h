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
    explicit TLabel(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    void setCaption(const QString &caption);

    // Takes a font and margins together, and the size they give its caption once.
    void setFontAndMargins(const QFont &font, const QMargins &margins);

    // Takes the size of the caption it shows, once it is polished: before, it may not have the
    // font it will show the caption in.
    void sizeToText();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // What a single line's width is made of, as Qt lays it out: the advance of its shaped text,
    // and the ink of its first and last glyphs where it reaches outside that advance.
    struct LineWidth
    {
        qreal advance = 0;
        qreal inkBefore = 0;
        qreal inkAfter = 0;

        friend bool operator==(const LineWidth &, const LineWidth &) = default;
        friend size_t qHash(const LineWidth &width, size_t seed = 0)
        {
            return qHashMulti(seed, width.advance, width.inkBefore, width.inkAfter);
        }
    };

    LineWidth lineWidth(const QString &text) const;
    void forgetSizes();

    bool m_polished = false;
    bool m_restyling = false;           // in setFontAndMargins
    std::optional<QString> m_sizedText; // none until sized in the present font and margins
    // Laying a caption out for its size costs more than all the rest a readout's change does,
    // and the readout's texts fall into a few widths: a size is measured once for each width of
    // line in the font, margins and style it is shown in (lineWidth in label.cpp).
    QHash<LineWidth, QSize> m_sizes;
};
