// krlc-cli: the Latin coding of the game font for scripts and build steps.
#include "Commands.h"

#include "files/SystemFile.h"

int main(int argc, char* argv[])
{
    // First of all, so that no file opened later takes the place of a closed stream.
    krlc::files::PrepareStandardStreams();
    // A write beyond `ulimit -f` is reported as a full disk is, never a silent end.
    krlc::files::FailWritesBeyondSizeLimit();
    return krlc::cli::RunCli(krlc::files::ProgramArguments(argc, argv));
}
