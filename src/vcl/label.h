#pragma once

#include "vcl/fit.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QMargins>
#include <QSet>
#include <algorithm>
#include <climits>

// A text that sizes itself to its caption (AutoSize), keeping its top-left corner, in the form's
// font, with room for every row of its ink.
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
        if (isPolished(*this))
            followCaptionSize();
    }

    // Gives a group of labels that read together one font: the form's, or a smaller one where the
    // form's would make a caption run into the control to its right. Each label is fitted with
    // every text of `captions`, the texts it will ever show, or with its present caption when
    // that is empty; so the size stays as it is when the captions change.
    static void FitTogether(const QList<TLabel *> &labels, const QStringList &captions = {})
    {
        QList<TextRoom> texts;
        if (captions.isEmpty()) {
            for (const TLabel *label : labels)
                texts.append({label->Caption(), label->room()});
        } else {
            // Every label may show every caption, so each caption is measured once, against the
            // narrowest room: a readout group has 256 of them, measured at every size tried.
            int narrowest = INT_MAX;
            for (const TLabel *label : labels)
                narrowest = std::min(narrowest, label->room());
            texts = inOneRoom(captions, narrowest);
        }
        fitTogether(labels, texts);
        QStringList shown;
        for (const TextRoom &text : std::as_const(texts))
            shown << text.text;
        const QMargins overhang = inkOverhang(labels.front()->font(), shown);
        for (TLabel *label : labels)
            label->setContentsMargins(overhang);
    }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::Polish)
            followCaptionSize();
        return QLabel::event(event);
    }

    // A caption takes another size in another font, and the label follows it: at once if it is
    // polished, else when it is.
    void changeEvent(QEvent *event) override
    {
        const bool resized =
            event->type() == QEvent::FontChange || event->type() == QEvent::ContentsRectChange;
        if (resized || event->type() == QEvent::StyleChange)
            m_sizes.clear();
        QLabel::changeEvent(event);
        if (resized && isPolished(*this))
            followCaptionSize();
    }

    // QLabel::setText tells the label nothing; a caption set through it is followed before it is
    // shown.
    void paintEvent(QPaintEvent *event) override
    {
        followCaptionSize();
        QLabel::paintEvent(event);
    }

private:
    // How far the ink of the texts reaches above the font's ascent and below its descent, which a
    // label as tall as the font would cut off: at a low font resolution (Tahoma at 8 points and
    // 72 dots per inch) the hinted glyphs stand a row taller than the ascent the font reports.
    static QMargins inkOverhang(const QFont &font, const QStringList &texts)
    {
        const QFontMetrics metrics(font);
        QSet<QChar> measured;
        int above = 0;
        int below = 0;
        for (const QString &text : texts)
            for (const QChar c : text)
                if (!measured.contains(c)) {
                    measured.insert(c);
                    const QRect ink = metrics.boundingRect(c);
                    above = std::max(above, -ink.top() - metrics.ascent());
                    below = std::max(below, ink.bottom() + 1 - metrics.descent());
                }
        return {0, above, 0, below};
    }

    // From the label's left edge to the nearest control to its right that shares any of its rows.
    int room() const
    {
        int room = INT_MAX;
        const QRect place = geometry();
        for (const QWidget *control :
             parentWidget()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const QRect other = control->geometry();
            if (control != this && !control->isHidden() && other.left() > place.left() &&
                other.top() <= place.bottom() && other.bottom() >= place.top())
                room = std::min(room, other.left() - place.left());
        }
        return room;
    }

    // Sizes the label to its caption. Measuring a text's size costs more than all the rest a
    // readout's change does, and a readout shows at most 256 texts, so each text's size is
    // measured once for the font it is shown in; a text of the size shown resizes nothing.
    void followCaptionSize()
    {
        auto known = m_sizes.constFind(text());
        if (known == m_sizes.cend())
            known = m_sizes.insert(text(), sizeHint());
        if (size() != *known)
            resize(*known);
    }

    QHash<QString, QSize> m_sizes;
};
