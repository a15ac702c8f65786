/*
 * Gives the window tests their shared helpers, which read the form, drive it, tidy up between
 * tests and draw reference pictures. Style checks start from the release that /etc/os-release
 * names and compare a fixed list for it with what Qt finds. The drawing helpers paint into images
 * sized in device pixels, so that a test can compare them with the window's own pixels by the same
 * coordinates. Checks hand back a fault text, empty when nothing is wrong, for the calling test to
 * fail with.
 */
#include "window_fixture.h"

#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QPainter>
#include <QRegularExpression>
#include <QStyleFactory>

QStringList readoutTexts(const TForm1 &form)
{
    // The order is what callers compare against: picking red 20, green 200, blue 10 gives "20",
    // "200", "10", "14", "C8", "0A", "#14C80A".
    return {form.Label4->Caption(), form.Label5->Caption(), form.Label6->Caption(),
            form.Label7->Caption(), form.Label8->Caption(), form.Label9->Caption(),
            form.Edit1->Text()};
}

QList<QMessageBox *> openErrorBoxes()
{
    QList<QMessageBox *> boxes;
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
            boxes.append(box);
    return boxes;
}

QMessageBox *openErrorBox()
{
    const QList<QMessageBox *> boxes = openErrorBoxes();
    return boxes.isEmpty() ? nullptr : boxes.front();
}

QStringList everyStyle()
{
    return QStyleFactory::keys();
}

namespace {

// The Debian release this runs on, as /etc/os-release numbers it ("12", "13"), or "testing":
// Debian's testing has no VERSION_ID until it is released, only its VERSION_CODENAME.
QString debianRelease()
{
    QFile file(QStringLiteral("/etc/os-release"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString release = QString::fromUtf8(file.readAll());
    const auto field = [&](const QString &name) {
        // Multiline matching lets ^ and $ stop at each line of the file, and the optional quotes
        // stay out of the capture: VERSION_ID="12" gives 12. A field that is absent gives an empty
        // string.
        const QRegularExpression line(QStringLiteral("^%1=\"?([^\"\n]*)\"?$").arg(name),
                                      QRegularExpression::MultilineOption);
        return line.match(release).captured(1);
    };
    if (const QString number = field("VERSION_ID"); !number.isEmpty())
        return number;
    return field("VERSION_CODENAME").isEmpty() ? QString() : QStringLiteral("testing");
}

} // namespace

QString missingStyleFault()
{
    // The styles that scripts/deps.sh installs on each release: Qt's own two and Debian's
    // adwaita-qt6, and on Debian 13 and testing also kde-style-breeze and kde-style-oxygen-qt6.
    const QStringList withPlasma = {"Fusion",       "Windows", "Adwaita",
                                    "Adwaita-Dark", "Breeze",  "Oxygen"};
    const QHash<QString, QStringList> installed = {
        {"12", {"Fusion", "Windows", "Adwaita", "Adwaita-Dark"}},
        {"13", withPlasma},
        {"testing", withPlasma},
    };
    const QString release = debianRelease();
    if (!installed.contains(release))
        return QStringLiteral("no list of the styles installed for tests on Debian release \"%1\"")
            .arg(release);
    QStringList missing;
    for (const QString &style : installed[release])
        if (!everyStyle().contains(style, Qt::CaseInsensitive))
            missing << style;
    if (missing.isEmpty())
        return {};
    return QStringLiteral("Qt does not load %1, which the test command installs on Debian %2; it "
                          "finds %3")
        .arg(missing.join(", "), release, everyStyle().join(", "));
}

void pickColour(TForm1 &form, const QString &text)
{
    // For "#14C80A", characters 5 and 6 set TrackBar3 to 10, 1 and 2 set TrackBar1 to 20, and 3
    // and 4 set TrackBar2 to 200.
    form.TrackBar3->setPosition(text.mid(5, 2).toInt(nullptr, 16));
    form.TrackBar1->setPosition(text.mid(1, 2).toInt(nullptr, 16));
    form.TrackBar2->setPosition(text.mid(3, 2).toInt(nullptr, 16));
}

void WindowTestCase::init()
{
    qtwarnings::failTestOnUnexpected();
}

void WindowTestCase::cleanup()
{
    // Closing a box hides it, so the next lookup passes over it even if its deletion is still
    // pending.
    while (QMessageBox *box = openErrorBox())
        box->close();
}

QImage drawnAlone(const QString &text, const QFont &font, qreal ratio)
{
    const QFontMetrics metrics(font);
    // Leaves 20 logical pixels on either side of the text and 10 above and below.
    const QSize size(metrics.horizontalAdvance(text) + 40, metrics.height() + 20);
    QImage image((QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(20, 10 + metrics.ascent(), text);
    return image;
}

QColor backgroundOf(const QWidget &control)
{
    // The control must have a parent widget.
    const QWidget &parent = *control.parentWidget();
    return parent.palette().color(parent.backgroundRole());
}

QImage drawnUncut(const QWidget &control, qreal ratio,
                  const std::function<void(QPainter &painter)> &draw)
{
    const QWidget &window = *control.window();
    QImage picture((QSizeF(window.size()) * ratio).toSize(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    picture.fill(backgroundOf(control));
    QPainter painter(&picture);
    // Moves the origin to the control's corner, so draw works in the control's own coordinates
    // while nothing clips it at the control's edges.
    painter.translate(control.mapTo(&window, QPoint(0, 0)));
    painter.setPen(control.palette().color(control.foregroundRole()));
    painter.setFont(control.font());
    draw(painter);
    return picture;
}

QRect inkBounds(const QImage &picture, QRgb background, const QRect &area)
{
    QRect bounds;
    // Clipping to the picture keeps every pixel read in range; with no overlap the rectangle is
    // empty and neither loop runs.
    const QRect searched = area & picture.rect();
    for (int y = searched.top(); y <= searched.bottom(); ++y)
        for (int x = searched.left(); x <= searched.right(); ++x)
            if (picture.pixel(x, y) != background)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}
