#include "files/TextFile.h"

#include "files/OutputFile.h"
#include "files/WholeFile.h"
#include "recoding/Windows1251.h"
#include "text/Utf8.h"

#include <algorithm>
#include <utility>

namespace krlc::files {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';
constexpr std::string_view Utf8ByteOrderMark = "\xEF\xBB\xBF";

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

std::string Windows1251FromFileBytes(std::string raw)
{
    if (!raw.starts_with(Utf8ByteOrderMark))
        return raw;
    // In place: no character's UTF-8 form is shorter than its one byte here.
    std::size_t out = 0;
    for (std::size_t at = Utf8ByteOrderMark.size(); at < raw.size();) {
        const text::Utf8Character decoded = text::DecodeUtf8At(raw, at);
        const char32_t character = decoded.length == 0 ? U'?' : decoded.character;
        raw[out++] = char(windows1251::FromUnicode(character).value_or('?'));
        at += decoded.length == 0 ? 1 : decoded.length;
    }
    raw.resize(out);
    return raw;
}

std::string LoadText(const Path& fileName)
{
    WholeFile raw = ReadWholeRegularFile(fileName, std::uint64_t(MaxTextSize), /*sharedLock=*/true);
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
    std::string text = MakeLineBreaksCrLf(Windows1251FromFileBytes(std::move(raw.bytes)));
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
