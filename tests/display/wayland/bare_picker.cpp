// A bare Qt program beside Quor for mutter_tests: one plain QWidget that shows the plane's 256 ×
// 256 colours (mode 1, third component 0) at the place Quor's form shows them, and prints the
// picture pixel under each left release. It shares no code with Quor, so that where both pick
// wrong the fault lies in the compositor or in Qt, not in Quor.
//
// It maps the pointer as Qt gives it: the position in the window's logical pixels times the
// ratio, plus the shift of the painter's device transform (none on Wayland, where Qt paints the
// content into an image of its own inside its decorations' margins), is the device pixel painted
// there. The picture is drawn device pixel for device pixel from the device pixel that the scaled
// place starts in, by the nearest-pixel enlargement, and a release reads back the picture pixel
// painted at the pointer's device pixel.
//
// Its window is 400 × 420 logical pixels, fixed, or WIDTH × HEIGHT to begin with and resizable, as
// Quor's is, when given: `bare_picker [WIDTH HEIGHT]`.
// It prints "painted X Y RATIO" for every paint (the content's origin in the buffer) and
// "picked PX PY at SX SY" for every left release (SX, SY: the pointer in the window).

#include "oracle.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int pictureSize = oracle::planeSize;
constexpr int origin = 56; // where Quor's form puts the plane, in logical pixels

// The first device pixel whose centre lies past a scaled edge, as Qt fills.
int firstDevicePixel(double edge)
{
    return int(std::floor(edge + 0.5));
}

class Plane : public QWidget
{
public:
    Plane() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        const QTransform toDevice = painter.deviceTransform();
        m_ratio = toDevice.m11();
        m_shift = {toDevice.dx(), toDevice.dy()};
        std::printf("painted %.4f %.4f %.6f\n", m_shift.x(), m_shift.y(), m_ratio);
        std::fflush(stdout);
        painter.fillRect(rect(), Qt::gray);
        const QPoint first(firstDevicePixel(m_shift.x() + origin * m_ratio),
                           firstDevicePixel(m_shift.y() + origin * m_ratio));
        const QPoint end(firstDevicePixel(m_shift.x() + (origin + pictureSize) * m_ratio),
                         firstDevicePixel(m_shift.y() + (origin + pictureSize) * m_ratio));
        m_shown = QRect(first, end - QPoint(1, 1));
        QImage picture(m_shown.size(), QImage::Format_RGB32);
        for (int dy = 0; dy < picture.height(); ++dy)
            for (int dx = 0; dx < picture.width(); ++dx) {
                const oracle::Colour colour =
                    oracle::planeColour(1, 0, oracle::shownPixel(dx, pictureSize, m_shown.width()),
                                        oracle::shownPixel(dy, pictureSize, m_shown.height()));
                picture.setPixel(dx, dy, qRgb(colour.red, colour.green, colour.blue));
            }
        painter.setWorldTransform(toDevice.inverted());
        painter.drawImage(m_shown.topLeft(), picture);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || m_shown.isEmpty())
            return;
        const QPointF at = event->scenePosition();
        const auto pixel = [this](double logical, double shift, int first, int extent) {
            const int device = int(std::floor(logical * m_ratio + shift + 1.0 / (1 << 20)));
            return oracle::shownPixel(device - first, pictureSize, extent);
        };
        std::printf("picked %d %d at %.6f %.6f\n",
                    pixel(at.x(), m_shift.x(), m_shown.left(), m_shown.width()),
                    pixel(at.y(), m_shift.y(), m_shown.top(), m_shown.height()), at.x(), at.y());
        std::fflush(stdout);
    }

private:
    double m_ratio = 1;
    QPointF m_shift;
    QRect m_shown;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Plane plane;
    if (argc == 3)
        plane.resize(std::atoi(argv[1]), std::atoi(argv[2]));
    else
        plane.setFixedSize(400, 420);
    plane.setWindowTitle("bare picker");
    plane.show();
    return app.exec();
}
