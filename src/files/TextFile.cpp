#include "files/TextFile.h"

#include "files/OutputFile.h"
#include "files/WholeFile.h"

#include <algorithm>

namespace krlc::files {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

} // namespace

std::string MakeLineBreaksCrLf(std::string_view raw)
{
    // Cutting before the scan gives the same: a CR before the zero byte is
    // "not followed by LF" either way.
    raw = raw.substr(0, raw.find('\0'));

    // Count the breaks that grow by one byte first, so the result is allocated once.
    std::size_t added = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == CR && i + 1 < raw.size() && raw[i + 1] == LF)
            ++i;
        else if (raw[i] == CR || raw[i] == LF)
            ++added;
    }

    std::string result(raw.size() + added, '\0');
    char* out = result.data();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == CR || raw[i] == LF) {
            *out++ = CR;
            *out++ = LF;
            if (raw[i] == CR && i + 1 < raw.size() && raw[i + 1] == LF)
                ++i;
        } else {
            *out++ = raw[i];
        }
    }
    return result;
}

std::size_t LineCount(std::string_view crLfText)
{
    const auto breaks = std::size_t(std::count(crLfText.begin(), crLfText.end(), LF));
    return breaks + (crLfText.empty() || crLfText.back() == LF ? 0 : 1);
}

std::string LoadText(const Path& fileName)
{
    const WholeFile raw = ReadWholeRegularFile(fileName, std::uint64_t(MaxTextSize), /*sharedLock=*/true);
    switch (raw.outcome) {
    case WholeFile::Outcome::Read:
        break;
    case WholeFile::Outcome::CannotOpen:
        throw EFOpenError(fileName, raw.error);
    case WholeFile::Outcome::TooLarge:
        throw EInvalidOperation();
    case WholeFile::Outcome::ReadFailed:
        throw EReadError();
    }
    std::string text = MakeLineBreaksCrLf(raw.bytes);
    if (LineCount(text) > std::size_t(MaxLineCount))
        throw EInvalidOperation();
    return text;
}

void SaveText(const Path& fileName, std::string_view text)
{
    OutputFile output;
    // NoWait: a FIFO that nobody reads is refused, never waited for with the window frozen.
    if (const OutputProblem problem = output.Open(fileName, {}, OpenWait::NoWait))
        throw EFCreateError(fileName, problem.error);
    if (output.Write(text))
        throw EWriteError();
    if (const SystemError error = output.Commit()) {
        if (output.ReplaceFailed())
            throw EFCreateError(fileName, error);
        throw EWriteError();
    }
}

Path OutputFileName(const Path& loadedFileName)
{
    return loadedFileName + '2';
}

} // namespace krlc::files
