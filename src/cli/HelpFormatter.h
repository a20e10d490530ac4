// The help of the program and of each command, laid out as GNU tools lay
// theirs out.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace CLI {
class App;
}

namespace krlc::cli {

// Before the options are added: `usage` follows "Usage: "; `commands`, the
// program's (name, summary), are listed after its options. A repeated option
// takes its last value, as getopt's do.
void SetUpHelp(CLI::App& app, std::string usage, std::vector<std::pair<std::string, std::string>> commands = {});

// After the options, so that -h comes last in the help.
void AddHelpFlag(CLI::App& app);

} // namespace krlc::cli
