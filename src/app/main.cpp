#include "TApplication.h"
#include "Unit1.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Qt's own message for a missing display is a page about platform plugins.
bool NoDisplay()
{
    const auto unset = [](const char* name) {
        const char* value = std::getenv(name);
        return !value || !*value;
    };
    return unset("DISPLAY") && unset("WAYLAND_DISPLAY") && unset("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char* argv[])
{
    if (NoDisplay()) {
        std::fputs("krlc: no display to open the window on (DISPLAY is not set); "
                   "krlc-cli recodes from a terminal.\n", stderr);
        return 1;
    }
    TApplication application(argc, argv);
    TForm1 form;
    Form1 = &form;
    form.show();
    return application.exec();
}
