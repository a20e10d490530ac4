// The load scan (line breaks made CR LF, the text cut at the first zero byte)
// on arbitrary bytes, against a reference that follows the rule line by line;
// and the reading of a file that starts with UTF-8's byte-order mark against
// one that asks the streaming decoder about each candidate character.
#include "FuzzCheck.h"

#include "files/TextFile.h"
#include "recoding/Windows1251.h"
#include "text/Utf8.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Slow and plain: cut at the zero byte, then take one line at a time. A line
// ends at CR LF, at a CR alone or at an LF alone; each ending is written CR LF.
std::string Reference(std::string_view raw)
{
    if (const std::size_t zero = raw.find('\0'); zero != std::string_view::npos)
        raw = raw.substr(0, zero);
    std::string result;
    while (!raw.empty()) {
        const std::size_t end = raw.find_first_of("\r\n");
        if (end == std::string_view::npos) {
            result += raw; // the last line, without an ending
            break;
        }
        result += raw.substr(0, end);
        result += "\r\n";
        const bool crLf = raw.substr(end, 2) == "\r\n";
        raw.remove_prefix(end + (crLf ? 2 : 1));
    }
    return result;
}

// What the editor relies on, stated apart from either implementation.
bool EveryBreakIsCrLf(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))
            return false;
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r'))
            return false;
    }
    return true;
}

// One character of 1 to 4 bytes at `at`, as the streaming decoder takes it;
// otherwise one byte that is no character, '?'.
std::string Windows1251Reference(std::string_view raw)
{
    if (!raw.starts_with("\xEF\xBB\xBF"))
        return std::string(raw);
    std::string result;
    for (std::size_t at = 3; at < raw.size();) {
        std::size_t taken = 1;
        char32_t character = U'?';
        for (std::size_t length = 1; length <= 4 && at + length <= raw.size(); ++length) {
            krlc::text::Utf8Decoder decoder;
            int count = 0;
            char32_t decoded = 0;
            const bool whole = decoder.Decode(raw.substr(at, length), [&](char32_t c) {
                decoded = c;
                ++count;
                return true;
            });
            if (!whole)
                break;
            if (count == 1 && decoder.Finish()) {
                taken = length;
                character = decoded;
                break;
            }
        }
        result += char(krlc::windows1251::FromUnicode(character).value_or('?'));
        at += taken;
    }
    return result;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view raw(reinterpret_cast<const char*>(data), size);
    const std::string scanned = krlc::files::MakeLineBreaksCrLf(raw);
    const std::string_view result = scanned;

    const std::string expected = Reference(raw);
    KRLC_FUZZ_CHECK(result == expected, "the scan equals the line-by-line reference");
    KRLC_FUZZ_CHECK(result.find('\0') == std::string_view::npos, "no zero byte survives");
    KRLC_FUZZ_CHECK(EveryBreakIsCrLf(result), "every CR is followed by LF and every LF follows a CR");
    KRLC_FUZZ_CHECK(result.size() >= raw.substr(0, raw.find('\0')).size(),
                    "never shorter than the text before the zero byte");

    const std::string again = krlc::files::MakeLineBreaksCrLf(scanned);
    KRLC_FUZZ_CHECK(again == scanned, "a scanned text scans to itself");

    // The same bytes after a byte-order mark, and as they came.
    for (const std::string& file : {"\xEF\xBB\xBF" + std::string(raw), std::string(raw)}) {
        const std::string read = krlc::files::Windows1251FromFileBytes(file);
        KRLC_FUZZ_CHECK(read == Windows1251Reference(file), "the file's reading equals the decoder's reference");
        KRLC_FUZZ_CHECK(read.size() <= file.size(), "never longer than the file");
    }
    return 0;
}
