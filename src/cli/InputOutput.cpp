/*
 * Opens, reads and writes what a command names, and words each failure for the user. InputStream's
 * methods hand the error back as text, while the free functions that read or write and PieceOutput
 * report it themselves and return only false or nothing. CommandInputs gathers the inputs'
 * identities before an output is opened; OpenOutput passes them on, and Refusal words the problem
 * that comes back. A PieceOutput is opened, written to as often as needed, then committed.
 */
#include "InputOutput.h"
#include "Translate.h"

#include "files/Failures.h"
#include "files/ShownName.h"
#include "files/WholeFile.h"
#include "StandardStreams.h"
#include "text/CharacterNames.h"

namespace krlc::cli {

InputStream::InputStream(const std::string& name) : name_(name) {}

bool InputStream::Open(std::string& error)
{
    if (IsStandardInput()) {
        // Asked before the stream is used, so that a closed one gets its own message instead of a
        // read error.
        if (files::StandardStreamWasClosed(0)) {
            error = Fill(Tr("cannot read %1: %2"), {Label(), Tr("it is closed")});
            return false;
        }
        file_ = files::StandardInput();
        return true;
    }
    // Waits for a FIFO's writer: a named pipe is read like standard input.
    files::SystemError failure = files::OpenForReading(name_, files::OpenWait::Wait, file_);
    if (!failure) {
        // A folder opens for reading here; say what reading it would say.
        files::FileStatus status;
        // Status returns an error, so the negation means it succeeded. If the status cannot be
        // had, the open stands and a later read tells what is wrong.
        if (!file_.Status(status) && status.kind == files::FileKind::Directory)
            failure = files::IsADirectoryError();
    }
    if (failure) {
        // Needed for a folder, whose open succeeded: a failed Open leaves no file open.
        file_.Close();
        error = Fill(Tr("cannot open %1: %2"), {Label(), SystemErrorText(failure)});
        return false;
    }
    return true;
}

std::optional<std::size_t> InputStream::ReadPiece(std::span<char> buffer, std::string& error)
{
    const files::IoResult result = file_.Read(buffer);
    if (result.error) {
        error = Fill(Tr("cannot read %1: %2"), {Label(), SystemErrorText(result.error)});
        return std::nullopt;
    }
    return result.bytes;
}

bool InputStream::IsRegularFile() const
{
    files::FileStatus status;
    // A failed status counts as not regular, so the caller does not rely on reading the input
    // again.
    return !file_.Status(status) && status.kind == files::FileKind::Regular;
}

std::optional<std::string> InputStream::ReadAll(std::size_t limit, std::string& error)
{
    files::StreamRead read = files::ReadToEnd(file_, limit, ChunkSize);
    if (read.error) {
        error = Fill(Tr("cannot read %1: %2"), {Label(), SystemErrorText(read.error)});
        return std::nullopt;
    }
    if (read.tooLarge) {
        // The shift turns bytes into MiB: 256 << 20 is shown as 256. A limit that is not a whole
        // number of MiB is rounded down in the message.
        error = Fill(Tr("cannot read %1: %2"), {Label(), Fill(Tr("larger than %1 MiB"), {std::to_string(limit >> 20)})});
        return std::nullopt;
    }
    return std::move(read.bytes);
}

std::string InputStream::Label() const
{
    return IsStandardInput() ? Tr("standard input") : Quoted(name_);
}

std::string InputStream::SourceName() const
{
    return IsStandardInput() ? "<stdin>" : files::ShownName(name_);
}

std::string InputStream::Where(const text::TextPosition& position) const
{
    return text::FormatPosition(SourceName(), position);
}

CommandInputs::CommandInputs(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        std::optional<files::FileIdentity> identity;
        if (name == StandardStreamName) {
            if (!files::StandardStreamWasClosed(0))
                identity = files::RegularFileIdentity(files::StandardInput());
        } else {
            identity = files::IdentityOf(name);
        }
        // An input without an identity, such as a closed standard input, is left out. Both vectors
        // grow together, so that one index serves both.
        if (identity) {
            identities_.push_back(*identity);
            names_.push_back(name);
        }
    }
}

std::string CommandInputs::Refusal(const files::OutputProblem& problem, std::string_view own) const
{
    using Kind = files::OutputProblem::Kind;
    switch (problem.kind) {
    case Kind::None:
        return {};
    case Kind::ClosedStream:
        return Tr("it is closed");
    case Kind::IsAnInput: {
        // The index counts in Identities(), so the problem must come from opening an output
        // against this same object; at() throws for an index outside it.
        const std::string& input = names_.at(problem.input);
        // Tested before `own`, so that an input given as "-" is called standard input and not a
        // file.
        if (input == StandardStreamName)
            return Tr("it is standard input");
        // Compares names as they were given: with own "a.txt", a clash with "a.txt" is the input
        // itself, and one with "b.txt" names 'b.txt'.
        if (input == own)
            return Tr("it is the input file itself");
        return Fill(Tr("it is the input file %1"), {Quoted(input)});
    }
    case Kind::System:
        break;
    }
    return SystemErrorText(problem.error);
}

std::optional<std::string> ReadWholeInput(InputStream& input, std::size_t limit)
{
    std::string error;
    std::optional<std::string> all;
    if (input.Open(error))
        all = input.ReadAll(limit, error);
    // Either step may have failed: if Open did, ReadAll was not called, and `error` holds the text
    // of the one that failed.
    if (!all)
        Report(error);
    return all;
}

std::string OutputLabel(const std::string& name)
{
    return name == StandardStreamName ? Tr("standard output") : Quoted(name);
}

bool OpenOutput(files::OutputFile& output, const std::string& name, const CommandInputs& inputs,
                const std::string& own)
{
    const bool toStandardOutput = name == StandardStreamName;
    const files::OutputProblem problem =
        toStandardOutput ? output.OpenStandardOutput(inputs.Identities()) : output.Open(name, inputs.Identities());
    if (!problem)
        return true;
    std::string where = OutputLabel(name);
    // The link's target is added only to a system error, which may concern the target rather than
    // the name the user typed.
    if (problem.linkTarget && problem.kind == files::OutputProblem::Kind::System)
        where += Fill(Tr(" (a link to %1)"), {Quoted(*problem.linkTarget)});
    // Standard output belongs to no input: a clash names the input.
    Report(Fill(Tr("cannot write %1: %2"), {where, inputs.Refusal(problem, toStandardOutput ? "" : own)}));
    return false;
}

bool WriteWholeOutput(const std::optional<std::string>& name, const std::vector<std::string>& inputs,
                      const std::string& own, std::string_view bytes)
{
    PieceOutput output;
    // Stops at the first step that fails. Each step reports its own failure, so the user sees one
    // message, and Commit is not reached after a failed write.
    return output.Open(name, inputs, own) && output.Write(bytes) && output.Commit();
}

bool WriteStandardOutput(std::string_view text, const CommandInputs& inputs)
{
    files::OutputFile output;
    if (const files::OutputProblem problem = output.OpenStandardOutput(inputs.Identities())) {
        Report(Fill(Tr("cannot write %1: %2"), {Tr("standard output"), inputs.Refusal(problem, "")}));
        return false;
    }
    if (const files::SystemError failure = output.WriteText(text)) {
        Report(Fill(Tr("cannot write %1: %2"), {Tr("standard output"), SystemErrorText(failure)}));
        return false;
    }
    return true;
}

bool PieceOutput::Open(const std::optional<std::string>& name, const std::vector<std::string>& inputs,
                       const std::string& own)
{
    // Set before opening because Succeeded names the output by it in later failures.
    name_ = name.value_or(std::string(StandardStreamName));
    // The identities are needed only while the output is opened, so a temporary will do. `inputs`
    // must already list each file that the output may not replace.
    return OpenOutput(output_, name_, CommandInputs(inputs), own);
}

bool PieceOutput::Write(std::string_view bytes)
{
    return Succeeded(output_.Write(bytes));
}

bool PieceOutput::Commit()
{
    return Succeeded(output_.Commit());
}

// Turns a system error into the bool that Write and Commit return; an empty error means success.
bool PieceOutput::Succeeded(files::SystemError failure)
{
    if (!failure)
        return true;
    Report(Fill(Tr("cannot write %1: %2"), {OutputLabel(name_), SystemErrorText(failure)}));
    return false;
}

std::optional<std::string> ReadTextInWindows1251(InputStream& input, std::size_t limit, text::TextEncoding encoding,
                                                 std::string_view consequence)
{
    std::optional<std::string> text = ReadWholeInput(input, limit);
    // Text already in Windows-1251 is returned as it was read, without a check of its characters.
    // A failed read has been reported by then, without `consequence`.
    if (!text || encoding == text::TextEncoding::Cp1251)
        return text;
    text::CharacterReader reader(encoding);
    std::string bytes;
    // Enough for the whole result: each character becomes one byte and took at least one in the
    // input. Cyrillic in UTF-8 takes two, so 1000 such bytes give 500.
    bytes.reserve(text->size());
    std::string fault;
    const bool read = reader.Read(*text, [&](const text::TextCharacter& character) {
        // No byte means that Windows-1251 lacks the character. Returning false ends the reading,
        // so the first such character is the one reported.
        if (!character.byte) {
            // TRANSLATORS: %1 names a character, such as U+0100 'Ā'.
            fault = input.Where(character.where) + ": " +
                    Fill(Tr("%1 is not in Windows-1251"), {text::NameCharacter(character.code, std::nullopt)});
            return false;
        }
        bytes += char(*character.byte);
        return true;
    });
    // A false `read` has two causes. If the callback stopped it, `fault` is already set and must
    // be kept; otherwise the reader's own error is taken. Finish is called only after a read that
    // went through, since input can also prove faulty at its end.
    if (fault.empty() && (!read || !reader.Finish()))
        fault = input.Where(reader.Error().where) + ": " + reader.Error().message;
    if (!fault.empty()) {
        Report(fault + "; " + std::string(consequence));
        return std::nullopt;
    }
    return bytes;
}

std::string Quoted(std::string_view name)
{
    return '\'' + files::ShownName(name) + '\'';
}

std::string SystemErrorText(files::SystemError error)
{
    SetUpTranslation(); // the system's words in the messages' language
    // Without the full stop and line break that Windows' texts end in.
    return files::ReasonText(error);
}

} // namespace krlc::cli
