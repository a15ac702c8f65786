/*
 * Ties one global object to the program's life: construction claims Application, Initialize starts
 * Qt and routes escaped exceptions to HandleException, adopted forms collect in m_forms, and Run
 * shows the first and enters the loop.
 */
#include "vcl/application.h"

#include "qt/bitmapview.h"
#include "qt/failureboundary.h"
#include "vcl/errorbox.h"
#include "vcl/startup.h"

#include <QAccessible>
#include <stdexcept>

TApplication *Application = nullptr;

TApplication::TApplication(int argc, char **argv) : m_argc(argc), m_argv(argv)
{
    if (Application)
        throw std::logic_error("TApplication: there is one application object per program");
    Application = this;
}

TApplication::~TApplication()
{
    // The installed handler captures this, so it is replaced before anything is torn down; the
    // forms, being widgets, must go while the QApplication still exists.
    FailureBoundary::setDefaultHandling({});
    m_forms.clear();
    m_qt.reset();
    Application = nullptr;
}

void TApplication::Initialize()
{
    // A repeated call keeps the QApplication already running.
    if (m_qt)
        return;
    m_qt = startApplication(m_argc, m_argv);
    QAccessible::installFactory(bitmapViewAccessible);
    FailureBoundary::setDefaultHandling(
        [this](std::exception_ptr failure) { HandleException(std::move(failure)); });
}

void TApplication::adoptForm(std::unique_ptr<QWidget> form)
{
    m_forms.push_back(std::move(form));
}

int TApplication::Run()
{
    if (!m_qt || m_forms.empty())
        throw std::logic_error("TApplication::Run: Initialize and CreateForm come first");
    m_forms.front()->show();
    return QApplication::exec();
}

void TApplication::HandleException(std::exception_ptr exception)
{
    openErrorBox(std::move(exception));
}
