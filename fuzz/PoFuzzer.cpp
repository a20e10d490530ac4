// The PO reader on arbitrary bytes: it never crashes; a file it reads has a
// place for every byte of every string, each on a line of the file; an
// error lies inside the file; what it reads, the writer writes and the
// reader gives back the same (the writer drops "fuzzy" from an entry
// without a translation, as gettext does, and joins the "#:" lines).
#include "FuzzCheck.h"

#include "po/Po.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace krlc::po;

// Counts only '\n', starting at 1: empty input has one line, and "a\n" has two, so a place just
// after the last newline still counts as inside the file.
std::size_t LineCount(std::string_view bytes)
{
    std::size_t lines = 1;
    for (const char c : bytes)
        lines += c == '\n';
    return lines;
}

// Asks for the place of every byte of the decoded text, not only the first, since a string may be
// spread over several lines. Columns are checked only from below.
void CheckPlaces(const PoString& string, std::size_t lines)
{
    for (std::size_t i = 0; i < string.text.size(); ++i) {
        const krlc::text::TextPosition place = string.PlaceOf(i);
        KRLC_FUZZ_CHECK(place.line >= 1 && place.line <= lines && place.column >= 1, "a place lies in the file");
    }
    // Outside the loop, so that an empty string still has its keyword's line checked.
    KRLC_FUZZ_CHECK(string.keyword.line >= 1 && string.keyword.line <= lines, "the keyword lies in the file");
}

// Flattens the lines into one list of words, so that references compare equal however they are
// divided: {"a:1 b:2"} and {"a:1", "b:2"} both give "a:1", "b:2".
std::vector<std::string> Words(const std::vector<std::string>& lines)
{
    std::vector<std::string> words;
    for (const std::string& line : lines) {
        std::size_t at = 0;
        while ((at = line.find_first_not_of(" \t\r\f\v", at)) != std::string::npos) {
            // The last word of a line has no blank after it; the search then gives npos, and the
            // minimum turns that into the line's end.
            const std::size_t end = std::min(line.find_first_of(" \t\r\f\v", at), line.size());
            words.push_back(line.substr(at, end - at));
            at = end;
        }
    }
    return words;
}

// Leaves out "fuzzy" only when the translation is empty and the entry is not the header; a header
// keeps the flag even without a translation.
std::vector<std::string> FlagsAsWritten(const PoEntry& entry)
{
    std::vector<std::string> flags;
    for (const std::string& flag : entry.flags)
        if (!(flag == "fuzzy" && entry.translation.text.empty() && !entry.IsHeader()))
            flags.push_back(flag);
    return flags;
}

// The order of the arguments matters: a is the entry first read, b the one read back. Only a's
// flags go through FlagsAsWritten; b's must already be in that form. Line numbers are not
// compared, as writing may move an entry.
bool SameEntry(const PoEntry& a, const PoEntry& b)
{
    return a.context.has_value() == b.context.has_value() && (!a.context || a.context->text == b.context->text) &&
           a.id.text == b.id.text && a.translation.text == b.translation.text &&
           FlagsAsWritten(a) == b.flags && a.translatorComments == b.translatorComments &&
           a.extractedComments == b.extractedComments && Words(a.references) == Words(b.references);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PoReadResult read = ReadPo(bytes);
    const std::size_t lines = LineCount(bytes);
    if (read.error) {
        KRLC_FUZZ_CHECK(!read.error->message.empty(), "an error says what is wrong");
        KRLC_FUZZ_CHECK(read.error->where.line >= 1 && read.error->where.line <= lines &&
                            read.error->where.column >= 1,
                        "an error lies in the file");
        KRLC_FUZZ_CHECK(read.file.entries.empty(), "an error gives no entries");
        return 0;
    }
    for (const PoEntry& entry : read.file.entries) {
        KRLC_FUZZ_CHECK(entry.line >= 1 && entry.line <= entry.id.keyword.line, "an entry starts before its msgid");
        if (entry.context)
            CheckPlaces(*entry.context, lines);
        CheckPlaces(entry.id, lines);
        CheckPlaces(entry.translation, lines);
    }
    const std::string written = WritePo(read.file);
    const PoReadResult again = ReadPo(written);
    KRLC_FUZZ_CHECK(!again.error, "the reader takes what the writer writes");
    // Compared before the loop below, which uses one index for both lists.
    KRLC_FUZZ_CHECK(again.file.entries.size() == read.file.entries.size(), "as many entries written as read");
    for (std::size_t i = 0; i < read.file.entries.size(); ++i)
        KRLC_FUZZ_CHECK(SameEntry(read.file.entries[i], again.file.entries[i]), "an entry reads back the same");
    // SameEntry forgives dropped flags and joined references, but after one pass nothing is left
    // to normalise, so the second text must match byte for byte.
    KRLC_FUZZ_CHECK(WritePo(again.file) == written, "writing is the same every time");
    return 0;
}
