#pragma once

#include "vcl/types.h"

#include <QRadioButton>

// One of a group of sibling choices: checking one unchecks the others. Only the checked one is
// a tab stop; the arrow keys move among them and check the one they reach, Left as Up and Right
// as Down. It draws in the desktop's style where that style's indicator fits it, in Fusion
// elsewhere (qt/indicatorstyle.h).
class TRadioButton : public QRadioButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)

public:
    explicit TRadioButton(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    // Shows the caption whole, fitted with its group's (vcl/clientarea.h).
    void setCaption(const QString &caption);
    bool Checked() const { return isChecked(); }

signals:
    // OnClick: the button has become the checked one.
    void Click(TObject *Sender);

protected:
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void checkedChanged(bool checked);
};
