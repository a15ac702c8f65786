#pragma once

#include "vcl/fit.h"

#include <QLabel>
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
        adjustSize();
    }

    // Gives a group of labels that read together one font: the form's, or a smaller one where the
    // form's would make a caption run into the control to its right. Each label is fitted with
    // every text of `captions`, the texts it will ever show, or with its present caption when
    // that is empty; so the size stays as it is when the captions change.
    static void FitTogether(const QList<TLabel *> &labels, const QStringList &captions = {})
    {
        QList<TextRoom> texts;
        for (const TLabel *label : labels)
            for (const QString &caption :
                 captions.isEmpty() ? QStringList{label->Caption()} : captions)
                texts.append({caption, label->room()});
        const QFont font = fontFitting(unfittedFont(*labels.front()), texts);
        for (TLabel *label : labels) {
            label->setFont(font);
            label->adjustSize();
        }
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
};
