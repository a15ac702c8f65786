#pragma once

#include "vcl/types.h"

#include <QScopedValueRollback>
#include <QWidget>
#include <exception>
#include <functional>
#include <memory>

// A top-level window whose controls stand at fixed places in a scrollable client area, in the
// button-face colour and an 8-point "Tahoma" (Wine's, where Debian's fonts-wine is installed; the
// desktop's sans-serif where no Tahoma is found).
//
// The form is where an event handler's failure stops: each handler is connected through
// connectHandler, which runs it inside the form's one failure boundary.
class TForm : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    // What becomes of a failure that escapes a handler, once the window is drawn again.
    using FailureHandling = std::function<void(std::exception_ptr)>;

    explicit TForm(QWidget *parent = nullptr);
    ~TForm() override;

    QString Caption() const { return windowTitle(); }
    void setCaption(const QString &caption) { setWindowTitle(caption); }

    // The second phase of creation, after the form's reference is stored: creates the controls
    // from the description, wires their events, then fires OnCreate.
    void Load();

    // The handling every form gives its handlers' failures: the application's default handling,
    // set while the application object lives. Unset, a failure goes on to the code whose call
    // raised the event.
    static void setDefaultFailureHandling(FailureHandling handling);

signals:
    // OnCreate: the form and all its controls are loaded; the window is not shown yet.
    void Create(TObject *Sender);

protected:
    // Creates the controls from the form's description and connects their events to the form's
    // handlers, OnCreate's among them.
    virtual void ReadDescription() = 0;

    // Draws the window again from its controls' state, for what a failed handler left half drawn.
    virtual void redrawFromControls() = 0;

    // Connects a control's event to a handler of this form, inside the failure boundary. A
    // failure ends the outermost handler running, also when it comes from a handler that one set
    // off by assigning to a control: it leaves that assignment as the exception it is. Then the
    // window is drawn again from its controls, the failure goes to the default handling, and the
    // control that raised the outermost event goes on as if its handler had returned.
    //
    // A failure may pass through Qt's signal emission, which Qt Core is built to unwind, but
    // never through the frames of Qt's widgets, which are built without exceptions: a control
    // raises an event that the program's own assignment causes from its own code (see
    // TTrackBar::setPosition), not from inside a Qt widget's.
    template <class Control, class Signal, class Form, class... Args>
    void connectHandler(const Control *control, Signal event, void (Form::*handler)(Args...))
    {
        auto *form = static_cast<Form *>(this);
        connect(control, event, this, [this, form, handler](Args... args) {
            runHandler([&] { (form->*handler)(args...); });
        });
    }

private:
    template <class Handler> void runHandler(Handler &&handler)
    {
        if (m_handlerRunning) {
            handler();
            return;
        }
        const QScopedValueRollback running(m_handlerRunning, true);
        try {
            if (m_redrawPending)
                redrawAgain();
            handler();
        } catch (...) {
            recoverFrom(std::current_exception());
        }
    }
    void redrawAgain();
    void recoverFrom(std::exception_ptr failure);
    void fitScrollAreaToControls();

    bool m_handlerRunning = false;
    bool m_redrawPending = false;
};

// Creates a form as the application object does, in two phases, without making it the
// application's form: for windows that a program or a test owns itself.
template <class Form> std::unique_ptr<Form> NewForm()
{
    auto form = std::make_unique<Form>();
    form->Load();
    return form;
}
