#include "vcl/form.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>

namespace {

constexpr int fontPoints = 8;

// Debian's fonts-wine ships a Tahoma with the original's metrics for Wine's programs, outside the
// folders that fontconfig lists. Added to this program's own fonts, it makes the form's texts take
// the widths they were laid out for, without showing the font to any other program.
void addWineTahoma()
{
    [[maybe_unused]] static const bool added = [] {
        const QString path = QStringLiteral("/usr/share/wine/fonts/tahoma.ttf");
        return QFile::exists(path) && QFontDatabase::addApplicationFont(path) != -1;
    }();
}

QFont formFont()
{
    addWineTahoma();
    QFont tahoma(QStringLiteral("Tahoma"), fontPoints);
    if (QFontInfo(tahoma).family() == tahoma.family())
        return tahoma;
    QFont sans = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    sans.setPointSize(fontPoints);
    return sans;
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

// Qt gives each widget the device pixels of its logical area scaled and rounded, and a painter
// fills those whose centres a logical rectangle covers. Where an edge falls on half a device pixel
// the two disagree: at 110/96 Qt 6.8 gives the form device column 412 beside Image6 (logical 360,
// device 412.5) but fills it for no one. And where the window's edge falls between two device
// pixels its backing store can have one device column or row more than Qt gives any widget (385
// logical pixels at 1.1 are 423.5 device pixels: Qt 6.4 gives 423 and shows 424). Either would
// show whatever the memory held, so the form paints its background in device pixels: all that Qt
// gives it, and straight into the backing store the column and row past its edge.
void TForm::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (!painter.isActive())
        return;
    const QBrush background = palette().brush(backgroundRole());
    const QRegion given = painter.paintEngine()->systemClip();
    if (given.isEmpty()) {
        painter.fillRect(event->rect(), background);
        return;
    }
    const QTransform toDevice = painter.deviceTransform();
    painter.setWorldTransform(toDevice.inverted());
    for (const QRect &area : given)
        painter.fillRect(area, background);
    fillPastTheEdge(painter, toDevice.mapRect(rect()),
                    toDevice.mapRect(QRectF(event->rect())).toAlignedRect(),
                    background.color().rgb());
}

// The device pixels of `asked` past the last column and row of `whole`, the form's area scaled and
// rounded as Qt does: none but at the window's right and bottom edges.
void TForm::fillPastTheEdge(const QPainter &painter, QRect whole, QRect asked, QRgb colour)
{
    QPaintDevice *device = painter.paintEngine()->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto &store = *static_cast<QImage *>(device);
    asked &= store.rect();
    const QRect pastRight(whole.right() + 1, asked.top(), asked.right() - whole.right(),
                          asked.height());
    const QRect pastBottom(asked.left(), whole.bottom() + 1, asked.width(),
                           asked.bottom() - whole.bottom());
    for (const QRect &strip : {pastRight, pastBottom})
        for (int y = strip.top(); y <= strip.bottom(); ++y)
            for (int x = strip.left(); x <= strip.right(); ++x)
                store.setPixel(x, y, colour);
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
