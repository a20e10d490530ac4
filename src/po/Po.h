// Translation catalogues in GNU gettext's PO format, read and written by this
// program itself so that the Windows build has them too (gettext's library
// is not there). Text is UTF-8 throughout.
//
// The reader takes what GNU gettext takes: every kind of comment, msgctxt,
// string concatenation, every escape; obsolete entries (#~) are skipped;
// plural forms are refused with a clear message. The writer writes what
// gettext's own tools write, wrapped as they wrap it, so that a file goes
// through msgmerge or msgcat unchanged.
#pragma once

#include "text/TextPosition.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::po {

// Places in a PO file are text::TextPositions: a line ends at LF, a column
// counts characters (not bytes).

// Where some bytes of a string came from: from byte `offset` of the text on,
// character after character, one column each, from `place` on (until the
// next run). An escape makes a run of one byte.
struct PlaceRun {
    std::size_t offset = 0;
    text::TextPosition place;
};

// A string of an entry after its escapes and pieces were put together.
struct PoString {
    std::string text; // UTF-8
    // Where the bytes came from, in order of `offset`; filled by the reader
    // only. Runs, not a place per byte: a catalogue of the game's 7,000
    // strings would otherwise take some 16 MB of places.
    std::vector<PlaceRun> runs;
    text::TextPosition keyword; // the keyword (msgid, msgstr, ...) that starts it; reader only

    // Where the character or escape that made byte `offset` stands in the
    // file (all bytes of one UTF-8 character share it); the keyword when the
    // reader did not make the string.
    text::TextPosition PlaceOf(std::size_t offset) const;

    friend bool operator==(const PoString& a, const PoString& b) { return a.text == b.text; }
};

// PoString::PlaceOf for the faults of one string, found in ascending order:
// each place is counted on from the last one, not from the start of its run,
// so that a string of a megabyte with a fault in every character is placed in
// one pass. An offset before the last one starts over.
class PlaceFinder {
public:
    explicit PlaceFinder(const PoString& string) noexcept : string_(string) {}

    text::TextPosition PlaceOf(std::size_t offset);

private:
    const PoString& string_;
    std::size_t run_ = 0;    // the run that `offset_` lies in
    std::size_t offset_ = 0; // the last offset placed ...
    text::TextPosition place_; // ... and its place
    bool started_ = false;
};

struct PoEntry {
    std::vector<std::string> translatorComments; // "# text", without "# "
    std::vector<std::string> extractedComments;  // "#. text", without "#. "
    std::vector<std::string> references;         // "#: text", without "#: "
    std::vector<std::string> flags;              // "#, fuzzy, c-format" as {"fuzzy", "c-format"}
    std::optional<PoString> context;             // msgctxt
    PoString id;                                 // msgid
    PoString translation;                        // msgstr
    std::uint32_t line = 0;                      // the entry's first line (its first comment); reader only

    bool HasFlag(std::string_view flag) const;
    bool Fuzzy() const { return HasFlag("fuzzy"); }
    // The header is the entry with an empty msgid and no msgctxt.
    bool IsHeader() const { return !context && id.text.empty(); }
};

struct PoFile {
    std::vector<PoEntry> entries; // in file order, the header (if any) among them
};

struct PoError {
    text::TextPosition where;
    std::string message; // ASCII, without the place
};

struct PoReadResult {
    PoFile file;                  // empty when there is an error
    std::optional<PoError> error; // the first thing gettext would also reject
};

// Reads a whole PO file. Refuses (with the line and column): bad syntax,
// unknown escapes, text that is not UTF-8 or a header whose charset is not
// UTF-8 (or ASCII, or a template's "CHARSET"), plural forms (msgid_plural),
// and two entries with the same msgctxt and msgid.
PoReadResult ReadPo(std::string_view bytes);

// The whole file as gettext writes it: comments in the order
// translator, extracted, references, flags; strings escaped (\\ \" \n \t and
// the other C escapes gettext writes) and wrapped at 79 columns as gettext
// wraps them, a string with line breaks split after each "\n"; entries
// separated by an empty line.
std::string WritePo(const PoFile& file);

// A header field's value ("Content-Type"), or nothing.
std::optional<std::string> HeaderField(const PoFile& file, std::string_view name);

} // namespace krlc::po
