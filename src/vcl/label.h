#pragma once

#include "vcl/fit.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <algorithm>
#include <climits>

// A text that sizes itself to its caption (AutoSize), keeping its top-left corner, in the form's
// font.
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
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_sizes.clear();
        QLabel::changeEvent(event);
        if (event->type() == QEvent::FontChange && isPolished(*this))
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
