// krlc-cli: the Latin coding of the game font for scripts and build steps.
#include "Commands.h"

#include <QCoreApplication>
#include <QFile>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);

    // Binary, unbuffered: the commands move bytes in large pieces themselves.
    QFile input, output, errors;
    input.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered);
    output.open(1, QIODevice::WriteOnly | QIODevice::Unbuffered);
    errors.open(2, QIODevice::WriteOnly | QIODevice::Unbuffered);

    return krlc::cli::RunCli(application.arguments(),
                             krlc::cli::StandardStreams(input, output, errors));
}
