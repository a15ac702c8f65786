/*
 * Sets the desktop identity before creating the form, then runs the event loop.
 */
#include "Unit1.h"
#include "qt/desktopidentity.h"
#include "vcl/application.h"

int main(int argc, char *argv[])
{
    TApplication application(argc, argv);
    Application->Initialize();
    identifyToDesktop();
    Application->CreateForm(Form1);
    return Application->Run();
}
