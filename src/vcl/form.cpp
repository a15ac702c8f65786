#include "vcl/form.h"

#include "vcl/application.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QScrollArea>

namespace {

constexpr int fontPoints = 8;

QFont formFont()
{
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

void TForm::Load()
{
    ReadDescription();
    fitScrollAreaToControls();
    RunHandler([this] { emit Create(this); });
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
