// The yardstick for the time from a key press on the third slider to the plane's new pixels on
// the screen: a bare Qt window with a slider where Quor's third slider stands and a 256 × 256
// image where its plane stands, refilled from the slider's value and repainted on every change.
// Nothing else: no crosshair, no readout, no ramp bars.

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QSlider>
#include <QWidget>

namespace {

// In the middle of the range, so that a step either way changes the image.
constexpr int startValue = 128;

// The plane of Quor's first mode, red across and green down, blue from the slider, built the
// plain way Qt offers.
class Plane : public QWidget
{
public:
    explicit Plane(QWidget *parent) : QWidget(parent), m_image(256, 256, QImage::Format_RGB32)
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
        fill(startValue);
    }

    void fill(int blue)
    {
        for (int y = 0; y < m_image.height(); ++y) {
            auto *row = reinterpret_cast<QRgb *>(m_image.scanLine(y));
            for (int x = 0; x < m_image.width(); ++x)
                row[x] = qRgb(x, y, blue);
        }
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Slider baseline"));
    window.resize(385, 400);
    auto *plane = new Plane(&window);
    plane->setGeometry(56, 56, 256, 256);
    auto *slider = new QSlider(Qt::Vertical, &window);
    slider->setGeometry(340, 49, 15, 270);
    slider->setRange(0, 255);
    slider->setValue(startValue);
    QObject::connect(slider, &QSlider::valueChanged, plane, &Plane::fill);
    slider->setFocus();
    window.show();
    return QApplication::exec();
}
