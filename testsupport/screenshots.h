#pragma once

// Screenshots of an X server's window or of its whole screen, for the tests that look at the
// running program from outside.

#include <QImage>
#include <QString>

// Brings in Xlib, whose macros must come after every other header.
#include "x11_session.h"

namespace x11session {

class Camera
{
public:
    // `target` is what ImageMagick's import takes after -window: a window id, or "root" for the
    // whole screen.
    Camera(Environment env, std::string target) : m_env(std::move(env)), m_target(std::move(target))
    {
    }

    QImage shoot()
    {
        const fs::path file = m_dir.path() / "shot.png";
        runTool({"import", "-window", m_target, "png:" + file.string()}, m_env);
        QImage shot(QString::fromStdString(file.string()));
        if (shot.isNull())
            throw std::runtime_error("cannot read the screenshot " + file.string());
        return shot.convertToFormat(QImage::Format_RGB32);
    }

    // Shoots until two shots in a row agree, so that a repaint caught half way is never compared,
    // and, when `previous` is given, until the picture no longer looks like that.
    QImage shootSettled(const QImage *previous = nullptr)
    {
        const Clock::time_point deadline = Clock::now() + 10s;
        QImage last = shoot();
        for (;;) {
            std::this_thread::sleep_for(50ms);
            QImage next = shoot();
            if (next == last && (!previous || next != *previous))
                return next;
            if (Clock::now() >= deadline)
                throw std::runtime_error(previous && next == *previous
                                             ? "the picture did not change within 10 s"
                                             : "the picture did not settle within 10 s");
            last = std::move(next);
        }
    }

private:
    Environment m_env;
    std::string m_target;
    TempDir m_dir{"quor-shots-"};
};

// The face of the style that a program gets on the tests' bare X server (no desktop, no platform
// theme: Fusion), the form's background.
inline constexpr QRgb fusionButtonFace = 0xffefefef;

// The device pixels of a window's last row and last column that show another colour than `face`,
// counted, with the first of them: "" when there are none. Only the form's background lies there,
// and Qt may leave that row or column unpainted at some scales, black at first and stale memory
// after.
inline std::string edgeFault(const QImage &shot, QRgb face)
{
    int count = 0;
    QPoint first;
    const auto look = [&](int x, int y) {
        if (shot.pixel(x, y) != face && count++ == 0)
            first = {x, y};
    };
    for (int x = 0; x < shot.width(); ++x)
        look(x, shot.height() - 1);
    for (int y = 0; y < shot.height() - 1; ++y)
        look(shot.width() - 1, y);
    if (count == 0)
        return {};
    return std::to_string(count) + " device pixels of the last row and column of the " +
           std::to_string(shot.width()) + " x " + std::to_string(shot.height()) +
           " window are not the form's background, the first at (" + std::to_string(first.x()) +
           ", " + std::to_string(first.y()) +
           "): " + QString::number(shot.pixel(first), 16).toStdString();
}

// Leaves a screenshot in the test's working folder for a look after a failure; says where.
inline std::string keepScreenshot(const QImage &shot, const std::string &name)
{
    const fs::path file = fs::current_path() / (name + ".png");
    return shot.save(QString::fromStdString(file.string())) ? file.string() : "(not saved)";
}

} // namespace x11session
