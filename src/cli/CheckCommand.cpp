#include "Commands.h"

#include "InputOutput.h"
#include "text/TextChecker.h"

#include <cstdint>
#include <vector>

namespace krlc::cli {
namespace {

using namespace Qt::StringLiterals;

struct CheckTally {
    std::uint64_t findings = 0;
    std::uint64_t files = 0; // inputs opened and read
    bool failed = false;
    bool outputBroken = false; // standard output failed: no use going on
};

void CheckOne(const QString& inputName, TextEncoding encoding, const StandardStreams& streams,
              CheckTally& tally)
{
    InputStream input(inputName, streams.Input());
    QString error;
    if (!input.Open(error)) {
        streams.Report(error);
        tally.failed = true;
        return;
    }
    ++tally.files;

    const std::string source = input.SourceName().toStdString();
    TextChecker checker(encoding);
    std::vector<char> piece(ChunkSize);
    std::vector<Finding> findings;
    std::string lines;
    for (;;) {
        const qint64 length = input.ReadPiece(piece.data(), error);
        if (length < 0) {
            streams.Report(error);
            tally.failed = true;
            return;
        }
        findings.clear();
        const bool valid = length == 0
                               ? checker.Finish()
                               : checker.Check({piece.data(), std::size_t(length)}, findings);
        lines.clear();
        for (const Finding& finding : findings)
            lines += FormatFinding(source, finding);
        tally.findings += findings.size();
        if (!WriteAll(streams.Output(), lines)) {
            streams.Report(u"cannot write standard output: "_s + streams.Output().errorString());
            tally.failed = tally.outputBroken = true;
            return;
        }
        if (!valid) {
            streams.Report(input.Where(checker.Error().where) + u": "_s +
                           QString::fromStdString(checker.Error().message) + u"; the check of "_s +
                           input.Label() + u" stops here"_s);
            tally.failed = true;
            return;
        }
        if (length == 0)
            return;
    }
}

QString Counted(std::uint64_t count, const QString& singular, const QString& plural)
{
    return QString::number(count) + u' ' + (count == 1 ? singular : plural);
}

} // namespace

int RunCheck(const CommandOptions& options, const StandardStreams& streams)
{
    CheckTally tally;
    for (const QString& input : options.inputs) {
        CheckOne(input, options.encoding, streams, tally);
        if (tally.outputBroken)
            break;
    }
    streams.Note(Counted(tally.findings, u"finding"_s, u"findings"_s) + u" in "_s +
                 Counted(tally.files, u"file"_s, u"files"_s) + u'\n');
    if (tally.failed)
        return Failure;
    return tally.findings > 0 ? FindingsReported : Success;
}

} // namespace krlc::cli
