#include "vcl/form.h"

#include "qt/bitmapview.h"
#include "qt/pointer.h"
#include "qt/devicebackground.h"
#include "vcl/formfont.h"
#include "vcl/x11windowsize.h"

#include <QBackingStore>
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

// A paint of the window's own background shows which buffer Qt paints into, also when no bitmap
// view is repainted.
void TForm::paintEvent(QPaintEvent *event)
{
    if (takeWindowRatio())
        repaintWholeLater();
    paintBackgroundInDevicePixels(*this, *event);
}

bool TForm::event(QEvent *event)
{
    if (event->type() == BitmapView::paintedAtAnotherRatio()) {
        takeWindowRatio();
        repaintWholeLater();
        return true;
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
    // Where the window's size in device pixels stays, Qt repaints only what the new logical size
    // uncovers, over the old picture, and the bitmap views may not paint at all.
    if (event->type() == QEvent::DevicePixelRatioChange)
        repaintWholeLater();
#endif
    return QWidget::event(event);
}

// Moved to a screen of another scale with the same device size (two monitors of one model), a
// window keeps its size in device pixels, and Qt's Wayland backing store (Qt 6.8) takes its next
// buffer from those it made at the old scale, or one the compositor still held when the backing
// store dropped the others: their images keep the old ratio, and Qt paints the controls in them
// at it, some in one buffer and some in another. The window then shows parts of the picture at
// each ratio, and the plane picks by the new one from a bitmap laid out at the old one. A bare Qt
// window does the same. The buffer Qt paints into, found at another ratio than the window's, is
// given the window's, for every later paint into it; says whether it had another.
bool TForm::takeWindowRatio()
{
    QBackingStore *store = backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto &image = *static_cast<QImage *>(device);
    if (sameRatio(image.devicePixelRatio(), pointerRatio(*this)))
        return false;
    image.setDevicePixelRatio(pointerRatio(*this));
    return true;
}

// After a change of the window's ratio, or a paint at another ratio than the last one or than the
// window's, the whole window is painted again once the events of the change are done, at the
// window's ratio. The backing store drops every buffer of another size than the one it is given:
// resized to another size first, it drops those of the old ratio, and the repaint, which resizes
// it back, paints into new ones.
void TForm::repaintWholeLater()
{
    if (std::exchange(m_wholeRepaintQueued, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_wholeRepaintQueued = false;
            if (QBackingStore *store = backingStore())
                store->resize(QSize(1, 1));
            update();
        },
        Qt::QueuedConnection);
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
