/*
 * Gathers the commands into one list, lets the command line be parsed against it, then shows a
 * text, reports a usage error or runs the chosen command. The result of RunCli is the exit status.
 */
#include "Commands.h"

#include "InputOutput.h"

#include <utility>

namespace krlc::cli {
namespace {

// In the order of the program's help.
std::vector<CommandInfo> AllCommands()
{
    std::vector<CommandInfo> commands = RecodeCommands();
    commands.push_back(CheckCommand());
    // The temporary vector lives until the loop ends, so its elements can be moved out.
    for (CommandInfo& command : StringFileCommands())
        commands.push_back(std::move(command));
    commands.push_back(PreviewCommand());
    for (CommandInfo& command : CatalogueCommands())
        commands.push_back(std::move(command));
    for (CommandInfo& command : FontCommands())
        commands.push_back(std::move(command));
    for (CommandInfo& command : PictureCommands())
        commands.push_back(std::move(command));
    for (CommandInfo& command : ExeCommands())
        commands.push_back(std::move(command));
    return commands;
}

} // namespace

int RunCli(const std::vector<std::string>& arguments)
{
    // Has to outlive `parsed`, whose `command` points into this vector.
    const std::vector<CommandInfo> commands = AllCommands();
    const ParsedCommandLine parsed = ParseCommandLine(arguments, commands);
    switch (parsed.action) {
    case ParsedCommandLine::Action::ShowText:
        // No input files are involved, so there are none to compare standard output with.
        return WriteStandardOutput(parsed.text, CommandInputs({})) ? Success : Failure;
    case ParsedCommandLine::Action::UsageError:
        Report(parsed.text);
        return Failure;
    case ParsedCommandLine::Action::Run:
        break;
    }
    return parsed.command->run(parsed.options);
}

} // namespace krlc::cli
