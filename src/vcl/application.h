#pragma once

#include <QString>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

class QApplication;
class QWidget;

// The application object: starts Qt, creates the forms, runs the message loop, and gives an
// exception that escapes a form's event handler its default handling.
class TApplication
{
public:
    // Keeps argc and argv for Initialize(); argv must outlive the object, as main's does.
    TApplication(int argc, char **argv);
    ~TApplication();
    Q_DISABLE_COPY_MOVE(TApplication)

    // Starts the windowing system's connection. Call once, before CreateForm.
    void Initialize();

    // Creates a form in two phases, as the form library does: constructs it, stores it in
    // `reference`, and only then loads it (Load: its description, its handlers, its OnCreate), so
    // that OnCreate finds the reference set. Keeps the form for the application's life. The first
    // form created is the main form, which Run shows. A form of a subclass can be stored in a
    // reference to its base: CreateForm<Subclass>(reference).
    template <class Form, class Reference> void CreateForm(Reference *&reference)
    {
        auto form = std::make_unique<Form>();
        reference = form.get();
        try {
            form->Load();
        } catch (...) {
            reference = nullptr;
            throw;
        }
        adoptForm(std::move(form));
    }
    template <class Form> void CreateForm(Form *&reference) { CreateForm<Form, Form>(reference); }

    // Shows the main form and runs the message loop until the last window closes; returns the
    // program's exit status.
    int Run();

private:
    // The default handling: the exception's message in a modal error box titled with the program
    // file's name. The box opens without a nested message loop, so the handler that failed is
    // unwound before anything else runs.
    void HandleException(std::exception_ptr exception);
    void adoptForm(std::unique_ptr<QWidget> form);

    int m_argc;
    char **m_argv;
    std::unique_ptr<QApplication> m_qt;
    // Declared after m_qt so that the forms go before Qt does.
    std::vector<std::unique_ptr<QWidget>> m_forms;
};

// The one application object of the program, set while a TApplication exists.
extern TApplication *Application;
