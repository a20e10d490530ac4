#include "Commands.h"

namespace krlc::cli {

using namespace Qt::StringLiterals;

int RunCli(const QStringList& arguments, const StandardStreams& streams)
{
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    switch (parsed.action) {
    case ParsedCommandLine::Action::ShowText: {
        const QByteArray text = parsed.text.toUtf8();
        if (!WriteAll(streams.Output(), {text.constData(), std::size_t(text.size())})) {
            streams.Report(u"cannot write standard output: "_s + streams.Output().errorString());
            return Failure;
        }
        return Success;
    }
    case ParsedCommandLine::Action::UsageError:
        streams.Report(parsed.text);
        return Failure;
    case ParsedCommandLine::Action::Run:
        break;
    }
    return parsed.options.command == Command::Check ? RunCheck(parsed.options, streams)
                                                    : RunRecode(parsed.options, streams);
}

} // namespace krlc::cli
