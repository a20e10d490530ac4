// The commands, each run over all of its inputs.
#pragma once

#include "CommandLine.h"
#include "StandardStreams.h"

namespace krlc::cli {

// to-latin and to-cyrillic: each input recoded into its own output.
// Returns Success, or Failure when any input failed (the others are done).
int RunRecode(const CommandOptions& options, const StandardStreams& streams);

// check: the findings of every input on standard output, a summary on
// standard error. Returns Success, FindingsReported or Failure.
int RunCheck(const CommandOptions& options, const StandardStreams& streams);

// The whole program: parses `arguments` (the program's name first) and runs.
int RunCli(const QStringList& arguments, const StandardStreams& streams);

} // namespace krlc::cli
