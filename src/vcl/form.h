#pragma once

#include "vcl/types.h"

#include <QWidget>

// A top-level window whose controls stand at fixed places in a scrollable client area, in the
// button-face colour and the form's font (vcl/formfont.h). A window larger than its screen's
// available area opens fitted to it, with scroll bars over the controls.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

signals:
    // OnCreate: the form and all its controls are loaded; the window is not shown yet.
    void Create(TObject *Sender);

protected:
    // The end of the second phase of creation (a form's Load, after its reference is stored), once
    // the controls are created from the description and their events connected: lets the client
    // area scroll over the controls, then fires OnCreate.
    void Loaded();
    // Every device pixel of the background, out to the window's edge (vcl/devicebackground.h).
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    bool takeWindowRatio();
    void repaintWholeLater();
    void fitScrollAreaToControls();
    void fitToScreen();

    bool m_shownOnce = false;
    bool m_wholeRepaintQueued = false;
};
