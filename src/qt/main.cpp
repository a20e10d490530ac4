#include "StartupMessages.h"
#include "TApplication.h"
#include "Unit1.h"

#include "files/SystemFile.h"

int main(int argc, char* argv[])
{
    // A save beyond `ulimit -f` fails with its box; the window and its text stay.
    krlc::files::FailWritesBeyondSizeLimit();
    StartupMessages startup(QStringLiteral("krlc")); // no window system: one line, exit 1
    TApplication application(argc, argv);
    startup.Done();
    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}
