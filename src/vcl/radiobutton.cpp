#include "vcl/radiobutton.h"

#include "vcl/application.h"
#include "vcl/fit.h"

#include <QStyle>

TRadioButton::TRadioButton(QWidget *parent) : QRadioButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QAbstractButton::toggled, this, &TRadioButton::checkedChanged);
}

void TRadioButton::setCaption(const QString &caption)
{
    setText(caption);
    const int indicator = style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, this) +
                          style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, this);
    setFont(fontFitting(parentWidget() ? parentWidget()->font() : font(), caption,
                        width() - indicator));
}

void TRadioButton::checkedChanged(bool checked)
{
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
    if (checked)
        RunHandler([this] { emit Click(this); });
}
