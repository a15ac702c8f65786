#pragma once

#include "vcl/types.h"

#include <QWidget>
#include <memory>

// A top-level window whose controls stand at fixed places in a scrollable client area, in the
// button-face colour and an 8-point "Tahoma" (Wine's, where Debian's fonts-wine is installed; the
// desktop's sans-serif where no Tahoma is found).
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    // The second phase of creation, after the form's reference is stored: creates the controls
    // from the description, wires their events, then fires OnCreate.
    void Load();

signals:
    // OnCreate: the form and all its controls are loaded; the window is not shown yet.
    void Create(TObject *Sender);

protected:
    // Creates the controls from the form's description and connects their events to the form's
    // handlers, OnCreate's among them.
    virtual void ReadDescription() = 0;

private:
    void fitScrollAreaToControls();
};

// Creates a form as the application object does, in two phases, without making it the
// application's form: for windows that a program or a test owns itself.
template <class Form> std::unique_ptr<Form> NewForm()
{
    auto form = std::make_unique<Form>();
    form->Load();
    return form;
}
