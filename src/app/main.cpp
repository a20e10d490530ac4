/*
 * Creates the application and then its form, which Form1 points to before the event loop runs.
 */
#include "StartupMessages.h"
#include "TApplication.h"
#include "Unit1.h"

int main(int argc, char* argv[])
{
    StartupMessages startup(QStringLiteral("krlc")); // no window system: one line, exit 1
    TApplication application(argc, argv);
    startup.Done();
    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}
