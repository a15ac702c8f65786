#include "vcl/form.h"

#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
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

void TForm::fitScrollAreaToControls()
{
    if (auto *scroll = findChild<QScrollArea *>(); scroll && scroll->widget()) {
        QWidget *client = scroll->widget();
        client->setBackgroundRole(QPalette::Button);
        scroll->viewport()->setBackgroundRole(QPalette::Button);
        // Scroll bars appear once the window is smaller than the area the controls cover.
        QRect covered;
        for (const QWidget *control : client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (control->isVisibleTo(client))
                covered |= control->geometry();
        client->setMinimumSize(covered.right() + 1, covered.bottom() + 1);
    }
}
