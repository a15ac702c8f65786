#include "vcl/formfont.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>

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

} // namespace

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
