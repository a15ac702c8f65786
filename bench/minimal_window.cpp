// The yardstick for Quor's start-up: a plain Qt window of the same size with as many controls of
// the same kinds at the same places, and nothing computed. Its first frame shows a flat colour
// where Quor's plane stands, so that the start-up benchmark can see both first frames alike.

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Baseline 0.03"));
    window.resize(385, 400);

    // The plane's place, in the colour Quor shows at plane pixel (255, 1).
    auto *plane = new QWidget(&window);
    plane->setGeometry(56, 56, 256, 256);
    plane->setAutoFillBackground(true);
    QPalette red = plane->palette();
    red.setColor(QPalette::Window, QColor(255, 1, 0));
    plane->setPalette(red);

    const QRect images[] = {{56, 320, 50, 50}, {328, 56, 10, 256}, {56, 38, 256, 10},
                            {38, 56, 10, 256}, {360, 56, 10, 256}, {56, 6, 256, 10},
                            {6, 56, 10, 256}};
    for (const QRect &place : images)
        (new QWidget(&window))->setGeometry(place);
    const QPoint labels[] = {{112, 320}, {112, 336}, {112, 352}, {147, 320},
                             {147, 336}, {147, 352}, {176, 320}, {176, 336},
                             {176, 352}, {8, 8},     {16, 24},   {328, 344}};
    for (const QPoint &place : labels)
        (new QLabel(QStringLiteral("Label"), &window))->move(place);
    (new QFrame(&window))->setGeometry(320, 0, 2, 380);
    auto *across = new QSlider(Qt::Horizontal, &window);
    across->setGeometry(49, 21, 270, 15);
    for (int x : {21, 340})
        (new QSlider(Qt::Vertical, &window))->setGeometry(x, 49, 15, 270);
    for (int y : {320, 336, 352})
        (new QRadioButton(QStringLiteral("RG(B)"), &window))->setGeometry(240, y, 50, 17);
    (new QLineEdit(QStringLiteral("#000000"), &window))->setGeometry(176, 368, 49, 15);

    window.show();
    return QApplication::exec();
}
