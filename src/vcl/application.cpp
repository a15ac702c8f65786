#include "vcl/application.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <stdexcept>

TApplication *Application = nullptr;

namespace {

// The backstop for exceptions from Qt's own event processing, such as a paint that fails: they
// reach the default handling too, and the loop goes on.
class GuardedQApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            // This object lives inside the application object, so Application is set.
            Application->HandleException(std::current_exception());
            return false;
        }
    }
};

QString programFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString exceptionMessage(std::exception_ptr exception)
{
    QString message;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception &e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("An unknown error occurred");
    }
    if (!message.endsWith(u'.'))
        message += u'.';
    return message;
}

} // namespace

TApplication::TApplication(int &argc, char **argv) : m_argc(argc), m_argv(argv)
{
    if (Application)
        throw std::logic_error("TApplication: there is one application object per program");
    Application = this;
}

TApplication::~TApplication()
{
    m_forms.clear();
    m_qt.reset();
    Application = nullptr;
}

void TApplication::Initialize()
{
    if (!m_qt)
        m_qt = std::make_unique<GuardedQApplication>(m_argc, m_argv);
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
    auto *box = new QMessageBox(QMessageBox::Critical, programFileName(),
                                exceptionMessage(exception), QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->open();
}
