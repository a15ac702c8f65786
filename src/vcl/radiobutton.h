#pragma once

#include "vcl/types.h"

#include <QRadioButton>
#include <QStyle>
#include <memory>

// One of a group of sibling choices: checking one unchecks the others. Only the checked one is
// a tab stop; the arrow keys move among them and check the one they reach, Left as Up and Right
// as Down. It draws in the desktop's style where that style's indicator fits it, in Fusion
// elsewhere: the form stacks its mode buttons 16 pixels apart, and Adwaita's indicator, 22 pixels
// across, would be cut and run into its neighbour's. Chosen as the button is polished and again
// when the desktop's style changes.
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
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void followApplicationStyle();
    void checkedChanged(bool checked);

    // The style it draws with where the desktop's would not fit: one Fusion for every button.
    std::shared_ptr<QStyle> m_fittingStyle;
};
