#pragma once

#include "vcl/types.h"

#include <QRadioButton>
#include <memory>

// One of a group of sibling choices: checking one unchecks the others. Only the checked one is
// a tab stop; the arrow keys move among them and check the one they reach, Left as Up and Right
// as Down.
//
// It draws in the desktop's style where that style's indicator lies inside the button, and in
// Fusion, in the desktop's colours, where it would not: the form stacks the buttons 16 pixels
// apart, and Adwaita's indicator, 22 pixels across, would be cut and run into its neighbour's.
class TRadioButton : public QRadioButton
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE setChecked)

public:
    explicit TRadioButton(QWidget *parent = nullptr);

    QString Caption() const { return text(); }
    // Shows the caption whole; the captions of a group keep one size between them, a smaller one
    // where the form's font would cut one off.
    void setCaption(const QString &caption);
    bool Checked() const { return isChecked(); }

signals:
    // OnClick: the button has become the checked one.
    void Click(TObject *Sender);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void checkedChanged(bool checked);
    void fitGroup();
    void followApplicationStyle();

    // The style it draws with where the desktop's would not fit.
    std::unique_ptr<QStyle> m_fittingStyle;
    // The caption the group was last fitted with.
    QString m_fittedCaption;
};
