#include "vcl/form.h"

#include "qt/devicebackground.h"
#include "qt/formfont.h"

#include <QScrollArea>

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

void TForm::paintEvent(QPaintEvent *event)
{
    paintBackgroundInDevicePixels(*this, *event);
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
