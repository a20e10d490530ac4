// The dump: the string file as text that translators edit, in the layout the
// common dump tools write, so that people can move between tools:
//
//   strings.pak: 122 string blocks.
//
//   block: 0001; 512 strings.
//   0: text of string 0
//   1: ...
//
// Block ids in four hex digits, string numbers in decimal, then ": " and the
// text. Lines end in LF. The text is the string's bytes as they stand, except:
//
//   line break (0x0A)   written \n
//   carriage return     written \r   (a raw one could be taken for a CR LF end)
//   tab                 written \t   (editors turn raw tabs into spaces)
//   backslash           written \\ when the next byte of the string is n, r, t,
//                       a backslash, one of the three above, or x and two hex
//                       digits, or is itself written \xHH; as itself
//                       everywhere else
//   \xHH                the byte HH (two hex digits), only where the writer is
//                       asked to: a recoded dump's byte of the game file that
//                       its Cyrillic text cannot carry, which pack keeps as it is
//
// so the game's own escapes (\m, \0 ... \6, \p, \P) stay as they are, and
// a string comes back byte for byte whatever it holds: spaces at either end,
// an empty string, a backslash at the end, any byte at all.
//
// Reading also takes what other tools write: no header line, blank lines
// anywhere, CR LF line ends, lowercase or capital hex digits, "N:" with no
// space after the colon, raw CRs and tabs inside a text. A backslash before
// any other character (\x without two hex digits too), or at the end of a
// line, is itself.
//
// Refused, each with its line and column (both from 1, columns counting
// bytes, which are characters in Windows-1251): a line that is none of the
// three kinds; a string before the first block line; a string number that
// is not the next one of its block (out of order, twice, or skipping one); a
// block id that comes twice; a block line or header whose count disagrees
// with what follows.
#pragma once

#include "StringFile.h"

#include "text/TextPosition.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::game {

struct DumpError {
    text::TextPosition where;
    std::string message;
};

// Where a string's text stands in the dump, to place findings about its bytes.
struct DumpStringSource {
    text::TextPosition start; // the text's first character
    // Bytes of the string that a two-character escape stands for, ascending;
    // usually none.
    std::vector<std::uint32_t> escapedBytes;
    // Bytes written \xHH, ascending; usually none. A recoded pack keeps them
    // as they are.
    std::vector<std::uint32_t> keptBytes;

    // The position of byte `index` of the string (the string's length gives
    // the position just after it).
    text::TextPosition PositionOf(std::size_t index) const;
};

struct DumpReadResult {
    StringFile file;                                    // blocks in the order of the dump
    std::vector<text::TextPosition> blockLines;         // per block: its block line
    std::vector<std::vector<DumpStringSource>> sources; // per block, per string
    std::vector<DumpError> errors;                      // in text order; file is
                                                        // incomplete when any
};

DumpReadResult ReadStringDump(std::string_view text);

class DumpReader;

// The dump read as ReadStringDump reads it, one line at a time, keeping no
// string: a reader of a dump of any size needs room for one line. A count on
// the header or a block line is known to be wrong only when the dump or the
// block has ended: those faults come from Finish, all at once.
class DumpLineReader {
public:
    DumpLineReader();
    ~DumpLineReader();
    DumpLineReader(const DumpLineReader&) = delete;
    DumpLineReader& operator=(const DumpLineReader&) = delete;

    struct Line {
        std::vector<DumpError> errors;         // in this line, in column order
        std::optional<std::string> string;     // the string it holds, kept in a block ...
        DumpStringSource source;               // ... and where its bytes stand
        std::uint16_t block = 0;               // the string's block id
        std::size_t number = 0;                // and its number there
    };
    // The next line, without its '\n'.
    Line ReadLine(std::string_view line);
    // After the last line: the wrong counts, in text order.
    std::vector<DumpError> Finish();

private:
    std::unique_ptr<DumpReader> reader_;
    std::uint64_t lineNumber_ = 0;
};

// Whether a line (without its line end) is one that a dump starts with, as
// the reader takes it: the header, or a block line without a fault. Tells a
// dump from other text by its first line that is not blank.
bool IsDumpStartLine(std::string_view line);

// The bytes to write \xHH: per block, per string, ascending indexes into the
// string, in the order of the file. Blocks and strings past the end have none.
using DumpKeptBytes = std::vector<std::vector<std::vector<std::uint32_t>>>;
using DumpKeptInBlock = std::span<const std::vector<std::uint32_t>>;

std::string WriteStringDump(const StringFile& file, const DumpKeptBytes& kept = {});

// The dump in pieces, as WriteStringDump writes it: the header line, then
// each block (the empty line before it, its block line and its strings).
std::string StringDumpHeader(std::size_t blockCount);
void AppendDumpBlock(std::string& text, const StringBlock& block, DumpKeptInBlock kept = {});

// One string's text as a dump line writes it, and back: the escapes above.
std::string EscapeDumpText(std::string_view string, std::span<const std::uint32_t> kept = {});
std::string UnescapeDumpText(std::string_view text);

} // namespace krlc::game
