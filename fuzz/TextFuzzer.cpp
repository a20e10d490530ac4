// krlc-cli's text layer on arbitrary bytes: the UTF-8 decoder, the character
// reader's positions, `check` and the streaming recoder, each against a plain
// reference written here, each fed whole and in pieces.
//
// Input: byte 0 settings (bit 0 Windows-1251 instead of UTF-8, bit 1
// Latin-to-Cyrillic, bit 2 fold), byte 1 how to cut the rest into pieces,
// then the text.
#include "FuzzCheck.h"
#include "PrintableLine.h"

#include <algorithm>

#include "text/CharacterReader.h"
#include "text/Fold.h"
#include "text/StreamRecoder.h"
#include "check/TextChecker.h"
#include "text/Utf8.h"

#include "recoding/RecodeRules.h"
#include "recoding/Windows1251.h"

#include <QByteArrayView>
#include <QChar>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace krlc::check;
using namespace krlc::text;
using krlc::RecodeDirection;

// ---- UTF-8, transcribed from the standard's table of well-formed sequences.

struct SequenceForm {
    // Both ends of each range are included.
    std::uint8_t firstLow, firstHigh;
    int length;
    std::uint8_t secondLow, secondHigh; // later bytes are always 0x80-0xBF
};

// The second byte's range is narrower after four lead bytes: E0 and F0 would otherwise allow
// overlong forms, ED surrogates, and F4 values above 0x10FFFF. Lead bytes 0x80-0xC1 and 0xF5-0xFF
// are in no row, which is how ReferenceDecode knows a bad start byte.
constexpr SequenceForm Forms[] = {
    {0x00, 0x7F, 1, 0x00, 0x00}, {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF},
    {0xE1, 0xEC, 3, 0x80, 0xBF}, {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF},
    {0xF0, 0xF0, 4, 0x90, 0xBF}, {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

struct Decoding {
    std::u32string characters; // those before the first fault
    // Counts whole characters only, so it is also the offset of the faulty sequence, or the size
    // of the text when there is no fault.
    std::size_t validBytes = 0;
    Utf8Problem problem = Utf8Problem::None;
    std::string faultBytes; // the faulty sequence up to and including the byte that broke it
};

bool IsContinuation(std::uint8_t byte)
{
    return byte >= 0x80 && byte <= 0xBF;
}

// A well-formed lead byte followed by a continuation byte outside its range:
// what the smallest value such a sequence could encode would be.
Utf8Problem ClassifySecondByte(std::uint8_t first, std::uint8_t second, int length)
{
    // A three-byte lead, 1110xxxx, carries 4 bits of the value and a four-byte lead, 11110xxx,
    // carries 3. Two-byte forms do not come here, as their second byte may be any continuation
    // byte.
    const unsigned payloadBits = length == 3 ? 4 : 3;
    // Puts the bits of both bytes in place and leaves the later ones zero. ED A0 gives (0xD << 6 |
    // 0x20) << 6 = 0xD800, a surrogate; F4 90 gives (4 << 6 | 0x10) << 12 = 0x110000, beyond
    // Unicode; E0 80 gives 0, overlong.
    const char32_t lowest = char32_t(((first & ((1u << payloadBits) - 1)) << 6 | (second & 0x3Fu))
                                     << 6 * (length - 2));
    if (lowest < (length == 3 ? 0x800u : 0x10000u))
        return Utf8Problem::Overlong;
    if (lowest >= 0xD800 && lowest <= 0xDFFF)
        return Utf8Problem::Surrogate;
    if (lowest > 0x10FFFF)
        return Utf8Problem::BeyondUnicode;
    return Utf8Problem::None; // not reached: every such case is one of the three
}

// Decodes one sequence at a time by looking its lead byte up in Forms, and stops at the first
// fault. It sees the whole text at once, so it needs none of the state that a decoder fed in
// pieces must carry.
Decoding ReferenceDecode(std::string_view text)
{
    Decoding d;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto first = std::uint8_t(text[i]);
        const SequenceForm* form = nullptr;
        for (const SequenceForm& f : Forms)
            if (first >= f.firstLow && first <= f.firstHigh)
                form = &f;
        // No row of the table takes this byte, so the fault is the one byte alone.
        if (!form) {
            d.problem = Utf8Problem::BadStartByte;
            d.faultBytes = text.substr(i, 1);
            break;
        }
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four. A single byte is its own value.
        char32_t value = form->length == 1 ? first : first & (0x7Fu >> form->length);
        for (int k = 1; k < form->length && d.problem == Utf8Problem::None; ++k) {
            // Tested before the byte is read. The text ending inside a sequence is a different
            // fault from a wrong byte there, and the faulty bytes are then all that is left.
            if (i + std::size_t(k) >= text.size()) {
                d.problem = Utf8Problem::CutShortAtEnd;
                d.faultBytes = text.substr(i);
                break;
            }
            const auto byte = std::uint8_t(text[i + std::size_t(k)]);
            const std::uint8_t low = k == 1 ? form->secondLow : 0x80;
            const std::uint8_t high = k == 1 ? form->secondHigh : 0xBF;
            if (byte < low || byte > high) {
                // From the third byte on, the range is all of 0x80-0xBF, so a continuation byte
                // can fail only in second place, and ClassifySecondByte needs only the first two
                // bytes.
                d.problem = IsContinuation(byte) ? ClassifySecondByte(first, byte, form->length)
                                                 : Utf8Problem::CutShort;
                KRLC_FUZZ_CHECK(d.problem != Utf8Problem::None, "the reference classifies every fault");
                // Includes the byte that broke the sequence: E2 82 41 fails at k = 2 and gives all
                // three bytes.
                d.faultBytes = text.substr(i, std::size_t(k) + 1);
            }
            // Also runs once after a fault, which does no harm: the value is dropped at the break
            // below.
            value = value << 6 | (byte & 0x3Fu);
        }
        if (d.problem != Utf8Problem::None)
            break;
        d.characters += value;
        i += std::size_t(form->length);
    }
    // i moves on only after a whole sequence, so after a fault it still stands at the start of the
    // faulty one.
    d.validBytes = i;
    return d;
}

// ---- Lines and columns, from lines split at CR LF, CR and LF.

struct Placed {
    char32_t code;
    TextPosition where;
};

// Line breaks have no entry in characters, so whoever walks the text beside this list must step
// over them, as CheckReader and ExpectedRecoding do.
struct Layout {
    std::vector<Placed> characters;   // every character but the line breaks
    std::vector<std::size_t> lengths; // characters in each line, line breaks not counted
    TextPosition next;                // where a character after the last would stand
};

// Lines and columns count from 1, and columns count characters, not bytes. "a\r\nb" puts a at 1:1
// and b at 2:1, with lengths {1, 1} and next at 2:2. Empty text has one line of length 0 and next
// at 1:1.
Layout LayOut(std::u32string_view text)
{
    Layout layout;
    layout.lengths.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\r' || text[i] == U'\n') {
            // CR LF is one break, so its LF is skipped here; LF CR remains two breaks.
            if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
                ++i;
            layout.lengths.push_back(0);
            continue;
        }
        ++layout.lengths.back();
        // The length was raised just before, so it is already this character's column.
        layout.characters.push_back({text[i], {layout.lengths.size(), layout.lengths.back()}});
    }
    layout.next = {layout.lengths.size(), layout.lengths.back() + 1};
    return layout;
}

bool IsBreak(char32_t code)
{
    return code == U'\r' || code == U'\n';
}

// ---- Pieces.

std::vector<std::string_view> CutIntoPieces(std::string_view text, std::uint8_t how)
{
    std::vector<std::string_view> pieces;
    // The low four bits of the setting give the longest piece, 1 to 16 bytes, and the high four
    // start the sequence of lengths. With 0x00 each piece is a single byte, which splits every
    // multi-byte sequence.
    const unsigned longest = (how & 0x0F) + 1u;
    std::uint32_t state = how >> 4;
    while (!text.empty()) {
        // Unsigned arithmetic wraps around, so the lengths depend on the input alone and a failing
        // input fails the same way again.
        state = state * 1664525u + 1013904223u;
        // At least 1, or the loop would not end. The pieces are views that lie end to end in the
        // text, which the in-place check in CheckRecoder relies on; empty text gives no pieces.
        const std::size_t length = std::min<std::size_t>(text.size(), 1 + (state >> 24) % longest);
        pieces.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return pieces;
}

// ---- The checks.

struct DecoderRun {
    std::u32string characters;
    bool ok = true;
    Utf8Error error;
};

// Finish is called only when every piece was taken: it is there that a sequence left open by the
// last piece can show, and after an earlier fault the error must stay the first one.
DecoderRun RunDecoder(const std::vector<std::string_view>& pieces)
{
    DecoderRun run;
    Utf8Decoder decoder;
    const auto collect = [&](char32_t c) {
        run.characters += c;
        return true;
    };
    for (std::string_view piece : pieces)
        if (!(run.ok = decoder.Decode(piece, collect)))
            break;
    if (run.ok)
        run.ok = decoder.Finish();
    run.error = decoder.Error();
    return run;
}

// Holds the decoder to three measures: the reference, Qt's own validity check, and itself fed in
// pieces. Encoding the characters again then checks EncodeUtf8 against the input.
void CheckDecoder(std::string_view text, const std::vector<std::string_view>& pieces, const Decoding& reference)
{
    const DecoderRun whole = RunDecoder({text});
    KRLC_FUZZ_CHECK(whole.characters == reference.characters, "decoder: the characters of the reference");
    KRLC_FUZZ_CHECK(whole.ok == (reference.problem == Utf8Problem::None), "decoder: fails exactly on invalid UTF-8");
    KRLC_FUZZ_CHECK(whole.error.problem == reference.problem, "decoder: the fault of the reference");
    // Without a fault the length is taken as 0, to match the reference's empty faultBytes.
    const std::string_view faultBytes(reinterpret_cast<const char*>(whole.error.bytes.data()),
                                      whole.ok ? 0 : whole.error.length);
    KRLC_FUZZ_CHECK(faultBytes == reference.faultBytes, "decoder: the bytes of the faulty sequence");
    KRLC_FUZZ_CHECK(!DescribeUtf8Error(whole.error).empty(), "decoder: the fault described");

    KRLC_FUZZ_CHECK(QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8() == whole.ok,
                    "decoder: valid exactly when Qt's UTF-8 check says so");

    const DecoderRun cut = RunDecoder(pieces);
    KRLC_FUZZ_CHECK(cut.characters == whole.characters && cut.ok == whole.ok &&
                        cut.error.problem == whole.error.problem &&
                        cut.error.length == whole.error.length && cut.error.bytes == whole.error.bytes,
                    "decoder: in pieces as whole");

    std::string encoded;
    for (char32_t c : whole.characters)
        encoded += EncodeUtf8(c);
    // The reference accepts only shortest forms, so each character has one encoding, and the bytes
    // must match up to the fault.
    KRLC_FUZZ_CHECK(encoded == text.substr(0, reference.validBytes), "decoder: encoding gives back the valid part");
}

struct ReaderRun {
    std::vector<TextCharacter> characters;
    bool ok = true;
    TextError error;
};

ReaderRun RunReader(TextEncoding encoding, const std::vector<std::string_view>& pieces)
{
    ReaderRun run;
    CharacterReader reader(encoding);
    const auto collect = [&](const TextCharacter& c) {
        run.characters.push_back(c);
        return true;
    };
    for (std::string_view piece : pieces)
        if (!(run.ok = reader.Read(piece, collect)))
            break;
    if (run.ok)
        run.ok = reader.Finish();
    run.error = reader.Error();
    return run;
}

// The characters the reader must give: the decoded ones without a leading
// byte-order mark, or one per byte of Windows-1251.
std::u32string ExpectedCharacters(TextEncoding encoding, std::string_view text, const Decoding& decoding)
{
    // Each byte is a character here, so the UTF-8 decoding is not used and no byte-order mark is
    // removed: EF BB BF counts as three characters.
    if (encoding == TextEncoding::Cp1251) {
        std::u32string characters;
        for (char c : text)
            characters += krlc::windows1251::ToUnicode(std::uint8_t(c));
        return characters;
    }
    std::u32string characters = decoding.characters;
    // Only a mark at the very start goes; a later U+FEFF is a character with a column of its own.
    if (!characters.empty() && characters.front() == U'\uFEFF')
        characters.erase(0, 1);
    return characters;
}

// expected and layout must come from the same characters. For invalid input these are the ones
// before the fault, so the reader must deliver them all before it fails.
void CheckReader(TextEncoding encoding, const std::vector<std::string_view>& pieces,
                 std::u32string_view expected, const Layout& layout, bool valid)
{
    const ReaderRun run = RunReader(encoding, pieces);
    KRLC_FUZZ_CHECK(run.ok == valid, "reader: fails exactly on invalid UTF-8");
    KRLC_FUZZ_CHECK(run.characters.size() == expected.size(), "reader: every character");
    // Index into layout.characters, which has no line breaks; i counts them. It therefore moves
    // only on other characters.
    std::size_t placed = 0;
    for (std::size_t i = 0; i < run.characters.size(); ++i) {
        const TextCharacter& c = run.characters[i];
        KRLC_FUZZ_CHECK(c.code == expected[i], "reader: the characters in order");
        // Both sides are optional: a character that Windows-1251 lacks must come without a byte.
        KRLC_FUZZ_CHECK(c.byte == krlc::windows1251::FromUnicode(c.code), "reader: the Windows-1251 byte");
        if (!IsBreak(c.code)) {
            KRLC_FUZZ_CHECK(c.where == layout.characters[placed++].where, "reader: line and column");
        }
    }
    if (!valid) {
        KRLC_FUZZ_CHECK(run.error.where == layout.next, "reader: a fault stands after the last character");
        KRLC_FUZZ_CHECK(!run.error.message.empty(), "reader: a fault is described");
    }
}

struct CheckRun {
    std::vector<Finding> findings;
    bool ok = true;
    TextError error;
};

// The findings of all pieces and of Finish gather in one list, so a run in pieces can be compared
// with a whole one.
CheckRun RunCheck(TextEncoding encoding, const std::vector<std::string_view>& pieces)
{
    CheckRun run;
    TextChecker checker(encoding);
    for (std::string_view piece : pieces)
        if (!(run.ok = checker.Check(piece, run.findings)))
            break;
    if (run.ok)
        run.ok = checker.Finish(run.findings);
    run.error = checker.Error();
    return run;
}

// The error is compared only when both runs failed; two runs that passed need agree only on their
// findings.
bool SameFindings(const CheckRun& a, const CheckRun& b)
{
    if (a.ok != b.ok || a.findings.size() != b.findings.size())
        return false;
    if (!a.ok && (a.error.where != b.error.where || a.error.message != b.error.message))
        return false;
    for (std::size_t i = 0; i < a.findings.size(); ++i)
        if (a.findings[i].where != b.findings[i].where || a.findings[i].kind != b.findings[i].kind ||
            a.findings[i].message != b.findings[i].message)
            return false;
    return true;
}

// Splits the findings in two: those about characters are predicted exactly by calling
// CheckCharacter on each one, while markup findings are checked only for their place. Returns the
// whole run, which CheckRoundTrip needs.
CheckRun CheckCheck(TextEncoding encoding, std::string_view text, const std::vector<std::string_view>& pieces,
                    const Layout& layout, bool valid)
{
    const CheckRun whole = RunCheck(encoding, {text});
    KRLC_FUZZ_CHECK(whole.ok == valid, "check: fails exactly on invalid UTF-8");
    KRLC_FUZZ_CHECK(SameFindings(whole, RunCheck(encoding, pieces)), "check: in pieces as whole");

    // One finding for each character that CheckCharacter faults, in order,
    // where it stands; markup findings (which the game module's markup check
    // makes) stand at a character of 0x80 or more, the Cyrillic letter that
    // recoding would make part of a code.
    std::vector<Finding> ofCharacters;
    for (const Finding& finding : whole.findings) {
        if (finding.kind != FindingKind::Markup) {
            ofCharacters.push_back(finding);
            continue;
        }
        // The layout holds no line breaks, so a finding placed on one would not be found here and
        // would fail the check.
        const auto at = std::find_if(layout.characters.begin(), layout.characters.end(),
                                     [&](const Placed& c) { return c.where == finding.where; });
        KRLC_FUZZ_CHECK(at != layout.characters.end() && at->code >= 0x80, "check: a markup finding names a letter");
    }
    KRLC_FUZZ_CHECK(std::is_sorted(whole.findings.begin(), whole.findings.end(),
                                   [](const Finding& a, const Finding& b) {
                                       // A strict comparison, so two findings may share a place,
                                       // as when one character has both a markup finding and one
                                       // of its own.
                                       return a.where.line < b.where.line ||
                                              (a.where.line == b.where.line && a.where.column < b.where.column);
                                   }),
                    "check: findings in text order");
    // Steps through the findings beside the characters: each faulty character takes the next one,
    // and the check after the loop makes sure none is left over.
    std::size_t f = 0;
    for (const Placed& c : layout.characters) {
        const auto expected = CheckCharacter(c.code, krlc::windows1251::FromUnicode(c.code));
        if (!expected)
            continue;
        KRLC_FUZZ_CHECK(f < ofCharacters.size(), "check: a finding for every faulty character");
        const Finding& finding = ofCharacters[f++];
        KRLC_FUZZ_CHECK(finding.where == c.where && finding.kind == expected->kind &&
                            finding.message == expected->message,
                        "check: the finding of its character, at its place");
    }
    KRLC_FUZZ_CHECK(f == ofCharacters.size(), "check: no finding without a faulty character");

    for (const Finding& finding : whole.findings) {
        KRLC_FUZZ_CHECK(finding.where.line >= 1 && finding.where.line <= layout.lengths.size(),
                        "check: a finding's line is in the input");
        // The column must be that of a real character, at most the line's length. A decoding
        // fault, checked below, may stand one past it.
        KRLC_FUZZ_CHECK(finding.where.column >= 1 &&
                            finding.where.column <= layout.lengths[finding.where.line - 1],
                        "check: a finding's column is in its line");
        KRLC_FUZZ_CHECK(IsPrintableLine(finding.message), "check: the message is one printable line");
        const std::string printed = FormatFinding("t", finding);
        // The first newline must be the last character, so the message can add no line of its own.
        KRLC_FUZZ_CHECK(printed.find('\n') == printed.size() - 1, "check: one finding, one line");
    }
    if (!whole.ok)
        KRLC_FUZZ_CHECK(whole.error.where == layout.next, "check: a fault stands after the last character");
    return whole;
}

struct RecoderRun {
    std::string output;
    bool ok = true;
    TextError error;
};

// Output written before a failure stays in the run, so the comparisons also cover what comes out
// ahead of a fault.
RecoderRun RunRecoder(const RecodeSettings& settings, const std::vector<std::string_view>& pieces)
{
    RecoderRun run;
    StreamRecoder recoder(settings);
    for (std::string_view piece : pieces)
        if (!(run.ok = recoder.Recode(piece, run.output)))
            break;
    if (run.ok)
        run.ok = recoder.Finish();
    run.error = recoder.Error();
    return run;
}

// What the recoder must write, from the characters: each one's byte through
// the fold and the table.
RecoderRun ExpectedRecoding(const RecodeSettings& settings, std::string_view text, std::u32string_view characters,
                            const Layout& layout, bool valid)
{
    RecoderRun expected;
    const krlc::RecodeTable& table = krlc::TableFor(settings.direction);
    // In this direction the input is bytes in either encoding, and the encoding only decides how
    // the result is written. Every byte has an entry in the table, so nothing can fail, and
    // characters, fold and valid play no part.
    if (settings.direction == RecodeDirection::LatinToCyrillic) {
        for (char c : text) {
            const std::uint8_t byte = table[std::uint8_t(c)];
            if (settings.encoding == TextEncoding::Utf8)
                expected.output += EncodeUtf8(krlc::windows1251::ToUnicode(byte));
            else
                expected.output += char(byte);
        }
        return expected;
    }
    std::size_t placed = 0;
    for (char32_t code : characters) {
        const auto byte = krlc::windows1251::FromUnicode(code);
        // A character without a Windows-1251 byte ends the output at once. This comes before the
        // test for invalid UTF-8 because such a character stands ahead of any fault in the text.
        if (!byte) {
            expected.ok = false;
            expected.error.where = layout.characters[placed].where;
            return expected;
        }
        // Adds 1 for a character and 0 for a line break, keeping the index in step with
        // layout.characters.
        placed += !IsBreak(code);
        const std::string_view folded = settings.fold ? FoldedForm(*byte) : std::string_view{};
        // An empty folded form means the character is not folded, so its own byte goes through the
        // table. Otherwise each byte of the folded form does, and one character may become
        // several.
        if (folded.empty())
            expected.output += char(table[*byte]);
        for (char f : folded)
            expected.output += char(table[std::uint8_t(f)]);
    }
    // Reached only after all characters before the fault have been written, so their output is
    // expected even though the run fails.
    if (!valid) {
        expected.ok = false;
        expected.error.where = layout.next;
    }
    return expected;
}

void CheckRecoder(const RecodeSettings& settings, std::string_view text,
                  const std::vector<std::string_view>& pieces, std::u32string_view characters,
                  const Layout& layout, bool valid)
{
    const RecoderRun whole = RunRecoder(settings, {text});
    const RecoderRun expected = ExpectedRecoding(settings, text, characters, layout, valid);
    KRLC_FUZZ_CHECK(whole.output == expected.output, "recoder: each character's byte through fold and table");
    KRLC_FUZZ_CHECK(whole.ok == expected.ok, "recoder: fails at invalid UTF-8 or a character without a byte");
    // The reference gives only the place of a fault, so the message is merely required to exist
    // here; its wording is compared between the whole and the cut run below.
    if (!whole.ok) {
        KRLC_FUZZ_CHECK(whole.error.where == expected.error.where, "recoder: the fault where it stands");
        KRLC_FUZZ_CHECK(!whole.error.message.empty(), "recoder: a fault is described");
    }
    // The byte-for-byte recodings may also be done where the text lies.
    const StreamRecoder recoder(settings);
    KRLC_FUZZ_CHECK(recoder.RecodesInPlace() == (settings.encoding == TextEncoding::Cp1251 && !settings.fold),
                    "recoder: in place exactly when byte for byte");
    if (recoder.RecodesInPlace()) {
        std::string inPlace(text);
        // The copy is recoded piece by piece, with at as the running offset; the pieces cover the
        // text without gaps, so the whole copy is done at the end.
        for (std::size_t at = 0; const std::string_view piece : pieces) {
            recoder.RecodeInPlace(std::span<char>(inPlace.data() + at, piece.size()));
            at += piece.size();
        }
        KRLC_FUZZ_CHECK(inPlace == whole.output, "recoder: in place as into a second buffer");
    }

    const RecoderRun cut = RunRecoder(settings, pieces);
    KRLC_FUZZ_CHECK(cut.output == whole.output && cut.ok == whole.ok && cut.error.where == whole.error.where &&
                        cut.error.message == whole.error.message,
                    "recoder: in pieces as whole");
}

// A text that `check` finds nothing ambiguous in comes back unchanged from
// to-latin and then to-cyrillic (a byte-order mark aside).
void CheckRoundTrip(TextEncoding encoding, std::string_view text, const CheckRun& check,
                    std::u32string_view characters)
{
    // After a failure the findings cover only part of the text, so they promise nothing about the
    // rest.
    if (!check.ok)
        return;
    for (const Finding& finding : check.findings)
        if (finding.kind == FindingKind::Ambiguous)
            return;
    // Folding is off whatever the input's settings say, as it replaces characters and the way back
    // could not restore them.
    const RecoderRun latin = RunRecoder({RecodeDirection::CyrillicToLatin, encoding, false}, {text});
    if (!latin.ok) // a character Windows-1251 lacks
        return;
    const RecoderRun back = RunRecoder({RecodeDirection::LatinToCyrillic, encoding, false}, {latin.output});
    // For UTF-8 the expected text is built from the characters, not copied from the input, because
    // they have already lost a leading byte-order mark. In Windows-1251 the input's own bytes must
    // come back.
    std::string original;
    if (encoding == TextEncoding::Cp1251)
        original = text;
    else
        for (char32_t c : characters)
            original += EncodeUtf8(c);
    KRLC_FUZZ_CHECK(back.ok && back.output == original,
                    "round trip: nothing ambiguous, nothing changed by to-latin and to-cyrillic");
}

} // namespace

// Builds the reference results first, then passes the same ones to each check. The decoder is
// tested on every input, even when the settings choose Windows-1251 for the other checks.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Two bytes are needed for the settings and the cutting; with exactly two, the text is empty
    // and is still checked.
    if (size < 2)
        return 0;
    const std::uint8_t settingsByte = data[0];
    const std::uint8_t howToCut = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::vector<std::string_view> pieces = CutIntoPieces(text, howToCut);

    const Decoding decoding = ReferenceDecode(text);
    CheckDecoder(text, pieces, decoding);

    const TextEncoding encoding = settingsByte & 1 ? TextEncoding::Cp1251 : TextEncoding::Utf8;
    // Any bytes are valid Windows-1251, so only UTF-8 input can be expected to fail.
    const bool valid = encoding == TextEncoding::Cp1251 || decoding.problem == Utf8Problem::None;
    const std::u32string characters = ExpectedCharacters(encoding, text, decoding);
    // Made from the characters without the byte-order mark, so the first one after it stands at
    // 1:1.
    const Layout layout = LayOut(characters);

    CheckReader(encoding, pieces, characters, layout, valid);
    const CheckRun check = CheckCheck(encoding, text, pieces, layout, valid);

    // The direction and fold chosen here reach only CheckRecoder; CheckRoundTrip takes the
    // encoding alone and runs both directions itself.
    const RecodeSettings settings{settingsByte & 2 ? RecodeDirection::LatinToCyrillic
                                                   : RecodeDirection::CyrillicToLatin,
                                  encoding, (settingsByte & 4) != 0};
    CheckRecoder(settings, text, pieces, characters, layout, valid);
    CheckRoundTrip(encoding, text, check, characters);
    return 0;
}
