// krlc-cli: the Latin coding of the game font for scripts and build steps.
#include "Commands.h"
#include "Translate.h"

#include "files/SystemFile.h"

#include <new>

int main(int argc, char* argv[])
{
    // First of all, so that no file opened later takes the place of a closed stream.
    krlc::files::PrepareStandardStreams();
    // A write beyond `ulimit -f` is reported as a full disk is, never a silent end.
    krlc::files::FailWritesBeyondSizeLimit();
    try {
        return krlc::cli::RunCli(krlc::files::ProgramArguments(argc, argv));
    } catch (const std::bad_alloc&) {
        // An error like any other, not an abort: a file half written has been
        // dropped on the way here, and the one it was to replace is as it was.
        krlc::cli::Report(krlc::cli::Tr("out of memory"));
        return krlc::cli::Failure;
    }
}
