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
    setAutoFillBackground(true);
}

TForm::~TForm() = default;

void TForm::Loaded()
{
    fitScrollAreaToControls();
    emit Create(this);
}

// Qt paints a widget over the device pixels that its logical rectangle, scaled and rounded, gives
// it. Where the window's edge falls between two device pixels its backing store can have one
// device column or row more than that (385 logical pixels at 1.1 are 423.5 device pixels: Qt 6.4
// paints 423 and shows 424), which no widget paints and which would show whatever the memory
// held. The form fills those itself, straight into the backing store.
void TForm::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    QPaintDevice *device = painter.isActive() ? painter.paintEngine()->paintDevice() : nullptr;
    if (!device || device->devType() != QInternal::Image)
        return;
    auto &store = *static_cast<QImage *>(device);
    const QTransform toDevice = painter.deviceTransform();
    const QRect painted = toDevice.mapRect(rect());
    const QRect asked = toDevice.mapRect(QRectF(event->rect())).toAlignedRect() & store.rect();
    const QRect pastRight(painted.right() + 1, asked.top(), asked.right() - painted.right(),
                          asked.height());
    const QRect pastBottom(asked.left(), painted.bottom() + 1, asked.width(),
                           asked.bottom() - painted.bottom());
    const QRgb colour = palette().color(backgroundRole()).rgb();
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
