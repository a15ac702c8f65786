#pragma once

#include <QList>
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
// scrolls inside the window where the window is smaller than they need.
class TClientArea : public QWidget
{
    Q_OBJECT

public:
    explicit TClientArea(QWidget *parent = nullptr) : QWidget(parent) {}

    // --- Text fitting ------------------------------------------------------------------------

    // The groups of texts on this area, fitted from its font now, and again whenever what the
    // fit depends on changes (event()).
    void setTextGroups(const TextGroups &groups);

    // The program has set `control`'s text: fits its group again at once, where the layout
    // request that Qt's setter posts would be heard only after the running handler returns.
    static void textSet(QWidget &control);
    // `control`'s style has changed, and with it the room the style leaves for its text.
    static void styleChanged(QWidget &control);

protected:
    bool event(QEvent *event) override;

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
};
