#include "vcl/radiobutton.h"

#include "vcl/application.h"

TRadioButton::TRadioButton(QWidget *parent) : QRadioButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractButton::toggled, this, &TRadioButton::checkedChanged);
}

void TRadioButton::checkedChanged(bool checked)
{
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    if (checked)
        RunHandler([this] { emit Click(this); });
}
