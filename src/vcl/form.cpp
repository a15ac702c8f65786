#include "vcl/form.h"

#include "vcl/devicebackground.h"
#include "vcl/formfont.h"
#include "vcl/x11windowsize.h"

#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QWindow>
#include <cmath>
#include <utility>

namespace {

// The most logical pixels whose device pixels surely lie within `logical` of a screen at `ratio`:
// Qt gives the screen's area in logical pixels rounded to the nearest, and a window's size in
// device pixels rounded to the nearest as well, so the window's logical size rounded up could
// reach a device pixel past the screen (267 at 2.4 on a 640 pixel screen is 641).
int surelyWithin(int logical, qreal ratio)
{
    const qreal fewestDevicePixels = std::ceil((logical - 0.5) * ratio);
    return int(std::ceil((fewestDevicePixels + 0.5) / ratio)) - 1;
}

} // namespace

TForm::TForm(QWidget *parent) : QWidget(parent)
{
    setFont(formFont());
    setBackgroundRole(QPalette::Button);
    // It paints every device pixel of its background itself (paintEvent).
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TForm::~TForm() = default;

void TForm::Loaded()
{
    fitScrollAreaToControls();
    emit Create(this);
}

void TForm::paintEvent(QPaintEvent *event)
{
    paintBackgroundInDevicePixels(*this, *event);
}

void TForm::showEvent(QShowEvent *event)
{
    if (!event->spontaneous() && !std::exchange(m_shownOnce, true))
        fitToScreen();
    QWidget::showEvent(event);
}

// A window system may give the window a size in device pixels that no logical size maps to (440
// at 1.45, between 303 and 304): Qt paints one device row or column fewer than the window has.
void TForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (const QWindow *handle = windowHandle(); handle && isWindow())
        fitX11WindowToItsLogicalSize(*handle);
}

// Every control stays reachable where the window at its designed size would reach past the
// screen (a small screen, a large display scale): through the scroll bars, as the classic form's
// client area scrolls when the user makes the window smaller.
void TForm::fitToScreen()
{
    const QScreen *shownOn = screen();
    if (!shownOn)
        return;
    const QSize available = shownOn->availableGeometry().size();
    const qreal ratio = shownOn->devicePixelRatio();
    const QSize frame = frameGeometry().size() - size();
    const QSize room(surelyWithin(available.width(), ratio) - frame.width(),
                     surelyWithin(available.height(), ratio) - frame.height());
    if (width() > room.width() || height() > room.height())
        resize(size().boundedTo(room));
}

void TForm::fitScrollAreaToControls()
{
    if (auto *scroll = findChild<QScrollArea *>(); scroll && scroll->widget()) {
        QWidget *client = scroll->widget();
        // The form paints the background beneath them, out to the last device pixel.
        client->setAutoFillBackground(false);
        scroll->viewport()->setAutoFillBackground(false);
        // Scroll bars appear once the window is smaller than the area the controls cover.
        QRect covered;
        for (const QWidget *control : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (control->isVisibleTo(client))
                covered |= control->geometry();
        client->setMinimumSize(covered.right() + 1, covered.bottom() + 1);
    }
}
