#pragma once

#include <QLineEdit>
#include <QPalette>
#include <QStringList>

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
    explicit TEdit(QWidget *parent = nullptr);

    QString Text() const { return text(); }

    QPalette::ColorRole Color() const { return m_color; }
    void setColor(QPalette::ColorRole role);

    // Chooses the field's font once for all the texts it will show: its parent's, or a smaller one
    // where the widest of them would not show whole. One size for all, so that the text does not
    // change size from one text to the next. A field drawn without a frame keeps its text flush
    // with its edges.
    void setTextsToFit(const QStringList &texts);
    // Chooses it again, once the field is polished: its parent's font or its style has changed.
    void fitFont();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void showNewTextFromStart();
    void applyColor();
    void keepTextFlushWithoutFrame();
    int textRoom() const;

    QPalette::ColorRole m_color = QPalette::Base;
    bool m_applyingColor = false;
    bool m_polished = false;
    QStringList m_textsToFit;
};
