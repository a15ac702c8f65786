#pragma once

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class TEdit;
class TLabel;
class TRadioButton;

// The texts on a client area that are fitted together (qt/fit.h), as the form declares them.
// Texts that read together keep one size between them: the three channel names, the three mode
// captions.
struct TextGroups
{
    // Labels that take one font between them, fitted with every text of `everyText`, the texts
    // they will ever show, or with their present captions where that is empty: a readout's
    // size stays as it is when its caption changes.
    struct Labels
    {
        QList<TLabel *> labels;
        QStringList everyText;
    };
    // A field whose font is chosen once for every text it will show.
    struct Field
    {
        TEdit *field = nullptr;
        QStringList everyText;
    };

    QList<Labels> labels;
    QList<QList<TRadioButton *>> captions; // buttons whose captions take one font between them
    QList<Field> fields;
};

// The form's client area: the controls stand on it at the places the form gives them, and it
// scrolls inside the window where the window is smaller than they need. What happens between its
// controls is its to handle:
//
// - Mouse presses at a control's edge. Qt gives a mouse press to the widget under the pointer
//   rounded to whole logical pixels, so on a scaled display a control's last device row or column
//   can round to the client area beside it, which then holds the mouse until the release. The
//   client area gives such a press to the control that shows the device pixel under the pointer,
//   and the moves and releases that follow it; and a release that another control let go by to
//   the control under the pointer (a right release over the plane after a press on the swatch).
// - The desktop's style changes, which it passes on to the controls that draw in a style of their
//   own (TRadioButton), since Qt tells them nothing.
// - The texts that read together (TextGroups), fitted again when its font or style changes, a
//   control is polished or a text is set.
class TClientArea : public QWidget
{
    Q_OBJECT

public:
    explicit TClientArea(QWidget *parent = nullptr) : QWidget(parent) {}

    // --- Text fitting ------------------------------------------------------------------------

    // The groups of texts on this area, fitted from its font now, and again whenever what the
    // fit depends on changes (event()).
    void setTextGroups(const TextGroups &groups);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // --- Text fitting ------------------------------------------------------------------------

    // A group as fitted: its controls, and the texts it was last fitted with, to tell a changed
    // caption.
    struct Fitted
    {
        QList<QWidget *> controls;
        QStringList shown;
    };

    void controlPolished(const QWidget *control);
    void fitTexts();
    void fitChangedTexts();
    void fitGroupsOf(const QWidget &control, bool onlyChangedTexts);
    bool textsChanged(int group) const;
    bool fitsWithPresentTexts(int group) const;
    void fitGroup(int group);
    void fitLabels(const TextGroups::Labels &group);
    void fitCaptions(const QList<TRadioButton *> &buttons);

    TextGroups m_groups;
    QList<Fitted> m_fitted; // the label groups, then the caption groups

    // --- Presses at the controls' edges, and the desktop's style ---------------------------
    void passStyleChangeToOwnStyledControls();

    QWidget *controlShowingThePixelUnder(const QMouseEvent &event) const;
    bool giveTo(QWidget &control, const QMouseEvent &event) const;

    // The control that took a press Qt gave the client area, until the last button is let go.
    QPointer<QWidget> m_mouseHolder;
};
