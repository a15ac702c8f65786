#pragma once

#include "vcl/types.h"

#include <QRadioButton>

// One of a group of sibling choices: checking one unchecks the others. Only the checked one is
// a tab stop; the arrow keys move among them.
class TRadioButton : public QRadioButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)

public:
    explicit TRadioButton(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    // Shows the caption whole, in a smaller font where the form's is too wide.
    void setCaption(const QString &caption);
    bool Checked() const { return isChecked(); }

signals:
    // OnClick: the button has become the checked one.
    void Click(TObject *Sender);

private:
    void checkedChanged(bool checked);
};
