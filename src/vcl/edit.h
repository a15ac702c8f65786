#pragma once

#include "vcl/fit.h"

#include <QEvent>
#include <QLineEdit>
#include <QPalette>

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
    // Shows the text whole, from its start, in a smaller font where the form's is too wide.
    void setText(const QString &text)
    {
        if (text == this->text())
            return;
        QLineEdit::setText(text);
        fitText();
        setCursorPosition(0);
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
    }

private:
    // Qt's line edit keeps 2 pixels on each side of its text and one for the cursor.
    static constexpr int textInset = 2 * 2 + 1;

    void fitText()
    {
        setFont(fontFitting(parentWidget() ? parentWidget()->font() : font(), text(),
                            contentsRect().width() - textInset));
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
