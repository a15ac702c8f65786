#include "Unit1.h"
#include "vcl/application.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>

namespace {

// Lets the desktop match the window to org.quor.Quor.desktop (the Wayland app id) and show
// Quor's icon in the title bar and the task switcher.
void identifyToDesktop()
{
    QGuiApplication::setDesktopFileName("org.quor.Quor");
    // Every size the build drew, as it put them into the program's resources.
    QIcon icon;
    QDirIterator drawn(QStringLiteral(":/icons"), {QStringLiteral("org.quor.Quor.png")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (drawn.hasNext())
        icon.addFile(drawn.next());
    QGuiApplication::setWindowIcon(icon);
}

} // namespace

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    Application->Initialize();
    identifyToDesktop();
    Application->CreateForm(Form1);
    return Application->Run();
}
