#include "Commands.h"

#include "InputOutput.h"

namespace krlc::cli {

int RunCli(const std::vector<std::string>& arguments)
{
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    switch (parsed.action) {
    case ParsedCommandLine::Action::ShowText: {
        files::OutputFile output;
        if (const files::OutputProblem problem = output.OpenStandardOutput()) {
            Report("cannot write standard output: " + CommandInputs({}).Refusal(problem, {}));
            return Failure;
        }
        if (const files::SystemError failure = output.Write(parsed.text)) {
            Report("cannot write standard output: " + SystemErrorText(failure));
            return Failure;
        }
        return Success;
    }
    case ParsedCommandLine::Action::UsageError:
        Report(parsed.text);
        return Failure;
    case ParsedCommandLine::Action::Run:
        break;
    }
    return parsed.options.command == Command::Check ? RunCheck(parsed.options) : RunRecode(parsed.options);
}

} // namespace krlc::cli
