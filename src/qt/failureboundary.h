#pragma once

#include <QObject>
#include <QScopedValueRollback>
#include <exception>
#include <functional>

// Where the failures of a form's event handlers stop: the form connects each handler through its
// boundary, and nothing else in the program catches one.
//
// A failure ends the outermost handler running, also when it comes from a handler that one set
// off by assigning to a control: it leaves that assignment as the exception it is. Then the
// window is drawn again from its controls, the failure goes to the default handling, and the
// control that raised the outermost event goes on as if its handler had returned.
//
// A failure may pass through Qt's signal emission, which Qt Core is built to unwind, but never
// through the frames of Qt's widgets, which are built without exceptions: a control raises an
// event that the program's own assignment causes from its own code (see TTrackBar::setPosition),
// not from inside a Qt widget's.
class FailureBoundary
{
public:
    using Handling = std::function<void(std::exception_ptr)>;

    // redrawFromControls draws the window again from its controls' state, for what a failed
    // handler left half drawn.
    explicit FailureBoundary(std::function<void()> redrawFromControls);
    Q_DISABLE_COPY_MOVE(FailureBoundary)

    // What becomes of every failure once the window is drawn again: the application's default
    // handling, set while the application object lives. Unset, a failure goes on to the code
    // whose call raised the event.
    static void setDefaultHandling(Handling handling);

    // Connects a control's event to a handler of the form, to run inside this boundary.
    template <class Control, class Event, class Form, class... Args>
    void connect(const Control *control, Event event, Form *form, void (Form::*handler)(Args...))
    {
        QObject::connect(control, event, form, [this, form, handler](Args... args) {
            run([&] { (form->*handler)(args...); });
        });
    }

private:
    template <class Handler> void run(Handler &&handler)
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

    std::function<void()> m_redrawFromControls;
    bool m_handlerRunning = false;
    bool m_redrawPending = false;
};
