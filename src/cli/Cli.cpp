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
    switch (parsed.options.command) {
    case Command::Check:
        return parsed.options.po ? RunCheckPo(parsed.options) : RunCheck(parsed.options);
    case Command::Unpack:
        return RunUnpack(parsed.options);
    case Command::Pack:
        return parsed.options.po ? RunPackPo(parsed.options) : RunPack(parsed.options);
    case Command::PoTemplate:
        return RunPoTemplate(parsed.options);
    case Command::PoImport:
        return RunPoImport(parsed.options);
    case Command::Preview:
        return RunPreview(parsed.options);
    case Command::ToLatin:
    case Command::ToCyrillic:
        break;
    }
    return RunRecode(parsed.options);
}

} // namespace krlc::cli
