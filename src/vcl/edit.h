#pragma once

#include "vcl/fit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionFrame>

// A one-line text field. Qt's line edit already gives the standard editing keys and context
// menu, and selects its whole text when entered by the keyboard. A double-click selects the whole
// text too: the field shows one value, which Qt's word selection would cut at its punctuation (the
// "#" of a colour text).
class TEdit : public QLineEdit
{
    Q_OBJECT
    // The field's background, as a colour of the desktop's palette.
    Q_PROPERTY(QPalette::ColorRole Color READ Color WRITE setColor)

public:
    // Shows each new text from its start, however it is set.
    explicit TEdit(QWidget *parent = nullptr) : QLineEdit(parent)
    {
        connect(this, &QLineEdit::textChanged, this, &TEdit::showNewTextFromStart);
    }

    QString Text() const { return text(); }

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

    // Qt's own handling first, which also lets a third click select the line.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            selectAll();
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
    // Qt's line edit insets its text by 2 pixels on each side of its contents and keeps one pixel
    // more at the end for its cursor (QLineEdit::paintEvent, Qt 6.4).
    static constexpr int lineInset = 2;
    static constexpr int cursorRoom = 1;

    // A text set by the program, not typed: Qt leaves the cursor at its end.
    void showNewTextFromStart()
    {
        if (!isModified())
            setCursorPosition(0);
    }

    // A style leaves its own room for the text, and fitting follows it.
    void followStyle()
    {
        if (!hasFrame() && textMargins() != framelessMargins())
            setTextMargins(framelessMargins());
        fitTexts();
    }

    // A field drawn without a frame keeps its text flush with its edges, as the form laid it out:
    // some styles (Adwaita) pad every field's text by several pixels on each side, a padding that
    // belongs inside a frame. A read-only one draws no cursor, so margins as wide outward as Qt's
    // inset and its cursor's pixel give the text the whole field.
    QMargins framelessMargins() const
    {
        if (!isReadOnly())
            return {};
        return {-lineInset, 0, -(lineInset + cursorRoom), 0};
    }

    void fitTexts()
    {
        if (!m_fitted.isEmpty())
            fitTogether(QList<TEdit *>{this}, inOneRoom(m_fitted, textRoom()));
    }

    // The width a text may take without scrolling: the style's contents rectangle, less the
    // margins, Qt's inset on each side and its cursor's pixel.
    int textRoom() const
    {
        QStyleOptionFrame option;
        initStyleOption(&option);
        const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        return contents.marginsRemoved(textMargins()).width() - 2 * lineInset - cursorRoom;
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
