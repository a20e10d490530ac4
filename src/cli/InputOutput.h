// Inputs and outputs by name, with the messages users see when they fail.
#pragma once

#include "files/OutputFile.h"
#include "files/SystemFile.h"
#include "text/CharacterReader.h"
#include "text/TextPosition.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace krlc::cli {

// The size of the pieces inputs are read in; memory use follows it, not the
// size of the input.
inline constexpr std::size_t ChunkSize = 256 * 1024;

inline constexpr std::string_view StandardStreamName = "-";

// The game's string file, its dump and its catalogues are read whole: the
// shipped string file is 300 kB and its catalogue about 1 MB; this keeps a
// wrong file from filling memory.
inline constexpr std::size_t MaxWholeInputSize = std::size_t(256) << 20;

// One input of a command: a named file, or standard input for "-".
class InputStream {
public:
    explicit InputStream(const std::string& name);

    bool IsStandardInput() const { return name_ == StandardStreamName; }

    // Opens a named file (standard input is open already). On failure sets
    // `error`: "cannot open 'x.txt': No such file or directory".
    bool Open(std::string& error);

    // Reads what has arrived, up to buffer.size() bytes: its length, 0 at
    // the end, or nothing with `error` set.
    std::optional<std::size_t> ReadPiece(std::span<char> buffer, std::string& error);

    // Whether it is a regular file, which can be read again.
    bool IsRegularFile() const;

    // The whole input, when it holds at most `limit` bytes; otherwise nothing,
    // with `error` set.
    std::optional<std::string> ReadAll(std::size_t limit, std::string& error);

    // How messages name it: "'x.txt'" or "standard input".
    std::string Label() const;
    // How positions name it: "x.txt" or "<stdin>", as compilers do.
    std::string SourceName() const;
    // "x.txt:3:5".
    std::string Where(const text::TextPosition& position) const;

private:
    std::string name_;
    files::SystemFile file_;
};

// The files a command reads, known before anything is written, so that no
// output can be one of them: each existing named input, and standard input
// when it is read and is a regular file.
class CommandInputs {
public:
    explicit CommandInputs(const std::vector<std::string>& names);

    std::span<const files::FileIdentity> Identities() const { return identities_; }

    // Why an output cannot be written, for a problem the output rule found;
    // `own` is the input whose output it is ("" for standard output, which
    // belongs to no one input).
    std::string Refusal(const files::OutputProblem& problem, std::string_view own) const;

private:
    std::vector<files::FileIdentity> identities_;
    std::vector<std::string> names_; // the input behind each identity
};

// The whole of a named input ("-": standard input) when it holds at most
// `limit` bytes; otherwise nothing, after reporting why.
std::optional<std::string> ReadWholeInput(InputStream& input, std::size_t limit);

// "standard output" for "-", else the name quoted.
std::string OutputLabel(const std::string& name);

// Opens the output named on the command line ("-": standard output) by the
// output rule, never onto one of `inputs`; `own` is the input it belongs to.
// Reports why it cannot and returns false.
bool OpenOutput(files::OutputFile& output, const std::string& name, const CommandInputs& inputs,
                const std::string& own);

// Writes human text (help, findings, listings; never data) to standard
// output, which may not be one of `inputs`, in the encoding its destination
// reads; reports a failure.
bool WriteStandardOutput(std::string_view text, const CommandInputs& inputs);

// Writes `bytes` whole to the output named on the command line (nothing or
// "-": standard output), never over one of `inputs`; reports a failure.
bool WriteWholeOutput(const std::optional<std::string>& name, const std::vector<std::string>& inputs,
                      const std::string& own, std::string_view bytes);

// The same for an output made in pieces, so that its size needs no memory:
// each failure is reported, and the output is then left unfinished (a
// replaced file keeps its earlier contents).
class PieceOutput {
public:
    bool Open(const std::optional<std::string>& name, const std::vector<std::string>& inputs,
              const std::string& own);
    bool Write(std::string_view bytes);
    bool Commit();

private:
    bool Succeeded(files::SystemError failure); // reports a failure

    files::OutputFile output_;
    std::string name_;
};

// The whole of a text in `encoding`, at most `limit` bytes, as Windows-1251
// bytes; or nothing, after reporting why it cannot be read or where it cannot
// be converted (invalid UTF-8, a character Windows-1251 lacks) and, after
// "; ", `consequence` ("nothing was written").
std::optional<std::string> ReadTextInWindows1251(InputStream& input, std::size_t limit, text::TextEncoding encoding,
                                                 std::string_view consequence);

// A file name in single quotes, as messages show it, bytes that are not
// UTF-8 escaped.
std::string Quoted(std::string_view name);

// The system's text for an error ("Is a directory").
std::string SystemErrorText(files::SystemError error);

} // namespace krlc::cli
