#include "Unit1.h"
#include "vcl/application.h"

#include <QGuiApplication>
#include <QIcon>

namespace {

// Lets the desktop match the window to org.quor.Quor.desktop (the Wayland app id) and show
// Quor's icon in the title bar and the task switcher.
void identifyToDesktop()
{
    QGuiApplication::setDesktopFileName("org.quor.Quor");
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QString(":/icons/%1x%1/org.quor.Quor.png").arg(size));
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
