#include "vcl/edit.h"

#include "qt/devicebackground.h"
#include "qt/fit.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QtGlobal>

namespace {

// Qt's line edit insets its text by 2 pixels on each side of its contents and keeps one pixel
// more at the end for its cursor: QLineEditPrivate::horizontalMargin, private, and the same in
// every Qt 6 release (6.2 to 6.10 read). No public call gives it; a field whose room were taken
// without it would scroll its widest text by those pixels.
#if QT_VERSION < QT_VERSION_CHECK(7, 0, 0)
constexpr int lineInset = 2;
#else
#error "Read QLineEditPrivate::horizontalMargin of this Qt and set lineInset to it"
#endif
constexpr int cursorRoom = 1;

} // namespace

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textChanged, this, &TEdit::showNewTextFromStart);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TEdit::paintEvent(QPaintEvent *event)
{
    paintWindowBackgroundBeneath(*this, *event, redirected(nullptr));
    QLineEdit::paintEvent(event);
}

void TEdit::setColor(QPalette::ColorRole role)
{
    m_color = role;
    applyColor();
}

void TEdit::setTextsToFit(const QStringList &texts)
{
    m_textsToFit = texts;
    fitFont();
}

// The font is fitted from the parent's, the form's: once fitting has given the field a smaller
// one, starting from its own would only ever shrink further.
void TEdit::fitFont()
{
    if (!m_polished || m_textsToFit.isEmpty())
        return;
    keepTextFlushWithoutFrame();
    const QFont unfitted = parentWidget() ? parentWidget()->font() : font();
    setFont(fontFitting(unfitted, inOneRoom(m_textsToFit, textRoom())));
}

bool TEdit::event(QEvent *event)
{
    const bool handled = QLineEdit::event(event);
    if (event->type() == QEvent::Polish) {
        m_polished = true;
        fitFont();
    }
    return handled;
}

// Follows the desktop's palette when it changes, a switch to a dark theme say; a new style leaves
// its own room for the text.
void TEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_applyingColor)
        applyColor();
    else if (event->type() == QEvent::StyleChange)
        fitFont();
}

// Qt's own handling first, which also lets a third click select the line.
void TEdit::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        selectAll();
}

// Entering by the keyboard selects the whole text and leaves the cursor at its end; leaving
// takes the cursor back to the start, so that a text too wide for the field (a larger font
// set by the desktop, say) shows its start again. Qt keeps the selection when the window
// only loses activation or a context menu opens, and so does this.
void TEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        setCursorPosition(0);
}

// A text set by the program, not typed: Qt leaves the cursor at its end.
void TEdit::showNewTextFromStart()
{
    if (!isModified())
        setCursorPosition(0);
}

// The field paints its background in the Base colour; that becomes the chosen colour of the
// palette the field inherits.
void TEdit::applyColor()
{
    const QPalette inherited = parentWidget() ? parentWidget()->palette() : palette();
    QPalette colours = palette();
    colours.setBrush(QPalette::Base, inherited.brush(m_color));
    m_applyingColor = true;
    setPalette(colours);
    m_applyingColor = false;
}

// Some styles (Adwaita) pad every field's text by several pixels on each side, a padding that
// belongs inside a frame: a field drawn without one keeps its text flush with its edges, as the
// form laid it out. A read-only one draws no cursor, so margins as wide outward as Qt's inset and
// its cursor's pixel give the text the whole field.
void TEdit::keepTextFlushWithoutFrame()
{
    const QMargins frameless =
        isReadOnly() ? QMargins(-lineInset, 0, -(lineInset + cursorRoom), 0) : QMargins();
    if (!hasFrame() && textMargins() != frameless)
        setTextMargins(frameless);
}

// The width a text may take without scrolling: the style's contents rectangle, less the margins,
// Qt's inset on each side and its cursor's pixel.
int TEdit::textRoom() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins()).width() - 2 * lineInset - cursorRoom;
}
