/*
 * Turns a caught exception into a message box that opens without blocking: the text is taken from
 * the exception by rethrowing it, and the box then lives on its own until closed.
 */
#include "vcl/errorbox.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace {

QString programFileName()
{
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName();
}

QString exceptionMessage(std::exception_ptr exception)
{
    QString message;
    try {
        // Rethrowing is how the type behind the pointer is found; it must not be null.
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

void openErrorBox(std::exception_ptr failure)
{
    auto *box = new QMessageBox(QMessageBox::Critical, programFileName(), exceptionMessage(failure),
                                QMessageBox::Ok);
    // open() returns at once and the box has no parent, so it deletes itself on closing.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->open();
}
