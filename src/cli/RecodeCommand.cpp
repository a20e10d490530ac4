#include "Commands.h"

#include "InputOutput.h"
#include "text/StreamRecoder.h"
#include "files/TextFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <memory>
#include <vector>

namespace krlc::cli {
namespace {

using namespace Qt::StringLiterals;

RecodeSettings SettingsFor(const CommandOptions& options)
{
    return {options.command == Command::ToLatin ? RecodeDirection::CyrillicToLatin
                                                : RecodeDirection::LatinToCyrillic,
            options.encoding, options.fold};
}

// FILE goes to FILE2, as the window names its output; standard input to
// standard output.
QString OutputNameFor(const QString& input, const CommandOptions& options)
{
    if (options.output)
        return *options.output;
    return input == u"-" ? input : files::OutputFileName(input);
}

// Recodes one input into one output. A file output is a QSaveFile: unless
// committed after the last byte, it leaves no trace and an earlier file of
// that name stays as it was.
bool RecodeOne(const QString& inputName, const QString& outputName, const RecodeSettings& settings,
               const StandardStreams& streams)
{
    InputStream input(inputName, streams.Input());
    const bool toStandardOutput = outputName == u"-";
    const QString outputLabel = toStandardOutput ? u"standard output"_s : Quoted(outputName);

    QString error;
    if (!input.Open(error)) {
        streams.Report(error);
        return false;
    }

    std::unique_ptr<QSaveFile> outputFile;
    if (!toStandardOutput) {
        if (!input.IsStandardInput() && SameFile(inputName, outputName)) {
            streams.Report(u"cannot write "_s + outputLabel + u": it is the input file itself"_s);
            return false;
        }
        if (QFileInfo(outputName).isDir()) {
            streams.Report(u"cannot write "_s + outputLabel + u": "_s + SystemErrorText(EISDIR));
            return false;
        }
        outputFile = std::make_unique<QSaveFile>(outputName);
        // Unbuffered: a full disk shows in WriteAll below, not only in commit().
        if (!outputFile->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            streams.Report(u"cannot write "_s + outputLabel + u": "_s + outputFile->errorString());
            return false;
        }
    }
    QIODevice& output = toStandardOutput ? streams.Output() : *outputFile;

    StreamRecoder recoder(settings);
    std::vector<char> piece(ChunkSize);
    std::string recoded;
    for (;;) {
        const qint64 length = input.ReadPiece(piece.data(), error);
        if (length < 0) {
            streams.Report(error);
            return false;
        }
        std::string_view result;
        bool recodable = true;
        if (length == 0) {
            recodable = recoder.Finish();
        } else if (recoder.RecodesInPlace()) {
            recoder.RecodeInPlace({piece.data(), std::size_t(length)});
            result = {piece.data(), std::size_t(length)};
        } else {
            recoded.clear();
            recodable = recoder.Recode({piece.data(), std::size_t(length)}, recoded);
            result = recoded;
        }
        // What precedes a fault is written too: on standard output that is
        // all a filter can do; a file output is discarded below anyway.
        if (!WriteAll(output, result)) {
            streams.Report(u"cannot write "_s + outputLabel + u": "_s + output.errorString());
            return false;
        }
        if (!recodable) {
            streams.Report(input.Where(recoder.Error().where) + u": "_s +
                           QString::fromStdString(recoder.Error().message) + u"; "_s +
                           (toStandardOutput ? u"standard output stops before it"_s
                                             : u"nothing was written to "_s + outputLabel));
            return false;
        }
        if (length == 0)
            break;
    }
    if (outputFile && !outputFile->commit()) {
        streams.Report(u"cannot write "_s + outputLabel + u": "_s + outputFile->errorString());
        return false;
    }
    return true;
}

} // namespace

int RunRecode(const CommandOptions& options, const StandardStreams& streams)
{
    const RecodeSettings settings = SettingsFor(options);
    bool allDone = true;
    for (const QString& input : options.inputs)
        allDone = RecodeOne(input, OutputNameFor(input, options), settings, streams) && allDone;
    return allDone ? Success : Failure;
}

} // namespace krlc::cli
