#pragma once

#include "vcl/fit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

// A one-line text field. Qt's line edit already gives the standard editing keys and context
// menu, and selects its whole text when entered by the keyboard.
class TEdit : public QLineEdit
{
    Q_OBJECT
    // The field's background, as a colour of the desktop's palette.
    Q_PROPERTY(QPalette::ColorRole Color READ Color WRITE setColor)

public:
    explicit TEdit(QWidget *parent = nullptr) : QLineEdit(parent) {}

    QString Text() const { return text(); }
    // Shows the text from its start.
    void setText(const QString &text)
    {
        if (text == this->text())
            return;
        QLineEdit::setText(text);
        setCursorPosition(0);
    }

    // Chooses the field's font once for all the texts it will show: the form's, or a smaller one
    // where the widest of them would not show whole. One size for all, so that the text does not
    // change size from one text to the next.
    void FitTexts(const QStringList &texts)
    {
        m_fitted = texts;
        fitTexts();
    }

    QPalette::ColorRole Color() const { return m_color; }
    void setColor(QPalette::ColorRole role)
    {
        m_color = role;
        applyColor();
    }

protected:
    // Follows the desktop's palette when it changes, a switch to a dark theme say.
    void changeEvent(QEvent *event) override
    {
        QLineEdit::changeEvent(event);
        if (event->type() == QEvent::PaletteChange && !m_applyingColor)
            applyColor();
        if (event->type() == QEvent::StyleChange)
            followStyle();
    }

    bool event(QEvent *event) override
    {
        const bool handled = QLineEdit::event(event);
        if (event->type() == QEvent::Polish)
            followStyle();
        return handled;
    }

    // Entering by the keyboard selects the whole text and leaves the cursor at its end; leaving
    // takes the cursor back to the start, so that a text too wide for the field (a larger font
    // set by the desktop, say) shows its start again. Qt keeps the selection when the window
    // only loses activation or a context menu opens, and so does this.
    void focusOutEvent(QFocusEvent *event) override
    {
        QLineEdit::focusOutEvent(event);
        if (event->reason() != Qt::ActiveWindowFocusReason &&
            event->reason() != Qt::PopupFocusReason)
            setCursorPosition(0);
    }

private:
    // A style leaves its own room for the text. Some (Adwaita) also pad every field's text by
    // several pixels on each side, a padding that belongs inside the field's frame: a field drawn
    // without one keeps its text flush with its edges, as the form laid it out.
    void followStyle()
    {
        if (!hasFrame() && !textMargins().isNull())
            setTextMargins(QMargins());
        fitTexts();
    }

    void fitTexts()
    {
        if (m_fitted.isEmpty())
            return;
        QList<TextRoom> texts;
        const int room = textRoom();
        for (const QString &text : m_fitted)
            texts.append({text, room});
        setFont(fontFitting(unfittedFont(*this), texts));
    }

    // The width a text may take without scrolling: the style's contents rectangle, less the
    // margins, less the 2 pixels Qt's line edit keeps on each side and the one its cursor takes.
    int textRoom() const
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        return contents.marginsRemoved(textMargins()).width() - 2 * 2 - 1;
    }

    // The field paints its background in the Base colour; that becomes the chosen colour of the
    // palette the field inherits.
    void applyColor()
    {
        const QPalette inherited = parentWidget() ? parentWidget()->palette() : palette();
        QPalette colours = palette();
        colours.setBrush(QPalette::Base, inherited.brush(m_color));
        m_applyingColor = true;
        setPalette(colours);
        m_applyingColor = false;
    }

    QStringList m_fitted;
    QPalette::ColorRole m_color = QPalette::Base;
    bool m_applyingColor = false;
};
