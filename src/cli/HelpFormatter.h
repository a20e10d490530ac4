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

// The usage line: "Usage: COMMAND [options] FILES".
struct HelpUsage {
    std::string command; // krlc-cli to-latin
    std::string files;   // [FILE...]
};

// Before the options are added: `usage` follows "Usage: "; `footer`, the
// examples and notes in pieces for the catalogue, follows the options;
// `commands`, the program's (name, summary), are listed after its options.
// The texts given to CLI11 (description, options' help, summaries, footer)
// are English, marked with N_, and translated only when the help is shown.
// A repeated option takes its last value, as getopt's do.
void SetUpHelp(CLI::App& app, HelpUsage usage, std::vector<const char*> footer = {},
               std::vector<std::pair<std::string, std::string>> commands = {});

// After the options, so that -h comes last in the help.
void AddHelpFlag(CLI::App& app);

} // namespace krlc::cli
