#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>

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
    }

    // Qt's own handling first, which also lets a third click select the line.
    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        QLineEdit::mouseDoubleClickEvent(event);
        if (event->button() == Qt::LeftButton)
            selectAll();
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
    // A text set by the program, not typed: Qt leaves the cursor at its end.
    void showNewTextFromStart()
    {
        if (!isModified())
            setCursorPosition(0);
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

    QPalette::ColorRole m_color = QPalette::Base;
    bool m_applyingColor = false;
};
