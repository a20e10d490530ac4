// Unpack and pack as krlc-cli makes them: the whole trip and back, and every
// fault of a translated dump at its line and column.
#include "game/strings/Markup.h"
#include "game/strings/StringFileTrip.h"
#include "game/strings/StringFileWriter.h"

#include "recoding/RecodeLines.h"

#include "Cp1251Literal.h"
#include "PakBytes.h"

#include "Printers.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace krlc::game {

namespace {

using krlc::test::Cp1251;

// Takes the source's UTF-8, makes Windows-1251 of it and recodes that to the game's Latin codes.
// Callers join markup on outside the call, so that only the text between it goes through the
// recoding.
std::string Latin(std::string_view utf8)
{
    return RecodeLine(RecodeDirection::CyrillicToLatin, Cp1251(utf8));
}

// A Russian game file: Latin-coded strings with markup between them.
StringFile RussianFile()
{
    // Block 0002 stands first on purpose: the writer sorts by id, so dumps of this file start with
    // 0001. The strings cover an empty one, spaces at both ends, and a backslash with '0' (markup)
    // right before a real line feed.
    return {{
        {0x0002, {Latin("Вы видите ") + "@GI3C2" + Latin(" и "), "", Latin("Привет, ") + "@GS8!\\m"}},
        {0x0001, {Latin("Конец") + "\\0\n" + Latin("строки"), "  " + Latin("пробелы") + "  "}},
    }};
}

std::string Pak(const StringFile& file)
{
    // A refusal leaves the bytes empty and fails only the expectation here, so the calling test
    // goes on with an empty file.
    const StringFileWriteResult written = WriteStringFile(file);
    EXPECT_TRUE(written.refusals.empty());
    return written.bytes;
}

TEST(StringFileTrip, UnpacksToCyrillicWithTheMarkupAsItStands)
{
    const UnpackResult unpacked = UnpackStringFile(Pak(RussianFile()), true);
    ASSERT_FALSE(unpacked.error);
    // Only the real line feed changes its form: it becomes the two characters \n, which keeps each
    // string on one line. The \0 and \m of the strings stay as they are, and so do the spaces
    // after the "1: " prefix and the empty string's bare prefix.
    EXPECT_EQ(unpacked.dump, Cp1251("strings.pak: 2 string blocks.\n"
                                    "\n"
                                    "block: 0001; 2 strings.\n"
                                    "0: Конец\\0\\nстроки\n"
                                    "1:   пробелы  \n"
                                    "\n"
                                    "block: 0002; 3 strings.\n"
                                    "0: Вы видите @GI3C2 и \n"
                                    "1: \n"
                                    "2: Привет, @GS8!\\m\n"));
}

TEST(StringFileTrip, PacksBackByteForByte)
{
    // Both directions must get the same flag: it tells pack whether the dump holds Cyrillic to be
    // recoded or the file's own bytes. Equal bytes can be asked for because the first file came
    // from the same writer, with its order of blocks and layout.
    for (const bool recode : {true, false}) {
        const std::string pak = Pak(RussianFile());
        const UnpackResult unpacked = UnpackStringFile(pak, recode);
        ASSERT_FALSE(unpacked.error);
        const PackResult packed = PackStringFile(unpacked.dump, recode);
        ASSERT_TRUE(packed.faults.empty()) << packed.faults[0].message;
        EXPECT_EQ(packed.pak, pak) << (recode ? "recoded" : "raw");
    }
}

TEST(StringFileTrip, UnpackPassesTheReadersErrorOn)
{
    // One byte is too short even for the two-byte node count at the start of a file.
    const UnpackResult unpacked = UnpackStringFile(std::string("\x01", 1), true);
    ASSERT_TRUE(unpacked.error);
    EXPECT_EQ(unpacked.error->fault, StringFileFault::Truncated);
    EXPECT_TRUE(unpacked.dump.empty());
}

// A byte from 0x80 up in a Latin-coded file: the game shows '?', and pack
// puts it back with a warning. 0xE0 is Cyrillic 'а' already, which pack would
// recode into 'Z', and 0xED after a backslash a code that pack refuses from a
// translator: unpack writes both \xHH. 0x85 ('…') stands as it is.
TEST(StringFileTrip, BytesWithoutACodeComeBackWithAWarning)
{
    const StringFile file{{{0x0001, {"ok", "ab\xE0", "x\x85", "\\\xED"}}}};
    const std::string pak = Pak(file);
    const UnpackResult unpacked = UnpackStringFile(pak, true);
    ASSERT_FALSE(unpacked.error);
    // Recoding turns "ok" into "пл". The lone backslash of string 3 is doubled, so that it cannot
    // join the \xED after it into something else.
    EXPECT_EQ(unpacked.dump, Cp1251("strings.pak: 1 string blocks.\n"
                                    "\n"
                                    "block: 0001; 4 strings.\n"
                                    "0: пл\n"
                                    "1: бв\\xE0\n"
                                    "2: ш…\n"
                                    "3: \\\\\\xED\n"));
    const PackResult packed = PackStringFile(unpacked.dump, true);
    ASSERT_TRUE(packed.faults.empty()) << packed.faults[0].message;
    EXPECT_EQ(packed.pak, pak);
    const std::pair<TripProblem, text::TextPosition> expected[] = {
        {TripProblem::KeptByte, {5, 6}}, {TripProblem::NoCode, {6, 5}}, {TripProblem::KeptByte, {7, 6}}};
    ASSERT_EQ(packed.warnings.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(packed.warnings[i].problem, expected[i].first) << packed.warnings[i].message;
        EXPECT_EQ(packed.warnings[i].where, expected[i].second) << packed.warnings[i].message;
    }

    // Raw, the bytes stand as they are and nothing is said about them.
    const UnpackResult raw = UnpackStringFile(pak, false);
    EXPECT_EQ(raw.dump.find("\\x"), std::string::npos);
    const PackResult rawPacked = PackStringFile(raw.dump, false);
    EXPECT_EQ(rawPacked.pak, pak);
    EXPECT_TRUE(rawPacked.warnings.empty());
}

// By hand, as no writer writes a 0xFF: block 0001 of "h\n"; "h" cut at a
// 0xFF before "\nh|"; "\n" cut at a 0xFF that nothing after ends.
// Codes: h 00, LF 01, 0xFF 10, | 11.
std::string CutStringsPak()
{
    using test::Bits;
    using test::Node;
    using test::U16;
    using test::U32;
    // Leaves are nodes 0 to 3, inner nodes 4 and 5, the root 6. The header takes 2 + 7 * 4 bytes
    // of nodes, 2 of block count and 6 of directory: 38, the block offset given below.
    const std::string nodes = U16(7) + Node('h', 4, 0xFF, 0xFF) + Node('\n', 4, 0xFF, 0xFF) +
                              Node(0xFF, 5, 0xFF, 0xFF) + Node('|', 5, 0xFF, 0xFF) + Node(0, 6, 0, 1) +
                              Node(0, 6, 2, 3) + Node(0, 0xFF, 4, 5);
    // Each string starts on a new byte: 6, 10 and 6 bits take 1, 2 and 1 bytes, hence the offsets
    // 0, 1 and 3. The last string's spare bits are 00 and read as another 'h', so the file ends
    // without a '|'.
    const std::string strings = Bits("00 01 11") + Bits("00 10 01 00 11") + Bits("01 10 00");
    return nodes + U16(1) + U16(0x0001) + U32(38) + U16(3) + U16(0) + U16(1) + U16(3) + strings;
}

TEST(StringFileTrip, UnpackWarnsOfStringsCutAt0xFFWithWhatTheyLose)
{
    for (const bool recode : {false, true}) {
        SCOPED_TRACE(recode ? "recoded" : "raw");
        const UnpackResult unpacked = UnpackStringFile(CutStringsPak(), recode);
        ASSERT_FALSE(unpacked.error) << unpacked.error->message;
        // The strings hold the Latin code 'h', so the recoded dump shows the Cyrillic letter for
        // it. The expected texts are built from this value to serve both rounds.
        const std::string h = recode ? RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, "h") : "h";
        EXPECT_EQ(unpacked.dump, "strings.pak: 1 string blocks.\n\nblock: 0001; 3 strings.\n0: " + h + "\\n\n1: " + h +
                                     "\n2: \\n\n");
        ASSERT_EQ(unpacked.warnings.size(), 2u);
        const TripFinding& dropped = unpacked.warnings[0];
        EXPECT_EQ(dropped.problem, TripProblem::CutAtStop);
        EXPECT_EQ(dropped.where, (text::TextPosition{5, 5})) << "where the 0xFF was";
        EXPECT_EQ(dropped.byte, 0xFF);
        // The line feed is written as \n and the letter recoded like the rest of the dump, while
        // the message below still counts 2 characters of the string itself.
        EXPECT_EQ(dropped.dropped, "\\n" + h) << "as the dump would write it";
        EXPECT_EQ(dropped.message, "string 0001:1 is cut at byte 0xFF after 1 character, as the game cuts it; the 2 "
                                   "characters after it, up to its '|', are left out");
        const TripFinding& unended = unpacked.warnings[1];
        EXPECT_EQ(unended.problem, TripProblem::CutAtStop);
        EXPECT_EQ(unended.where, (text::TextPosition{6, 6})) << "after the two characters of \\n";
        EXPECT_EQ(unended.dropped, "");
    }
}

// Unpack gives its text a block at a time, in whole lines, and stops at the
// first piece that cannot be written.
TEST(StringFileTrip, UnpackWritesBlockByBlock)
{
    const std::string pak = Pak(RussianFile());
    const StringFileReader file(pak);
    ASSERT_FALSE(file.Error());
    std::vector<std::string> pieces;
    const auto keep = [&](std::string_view text) {
        pieces.emplace_back(text);
        return true;
    };
    // This form hands out text and warnings through two callbacks; the text callback returns false
    // to stop. Joined together, the pieces must equal the dump that the one-call form returns.
    ASSERT_TRUE(UnpackStringFile(file, true, {keep, [](TripFinding) {}}));
    ASSERT_EQ(pieces.size(), 3u) << "the header and two blocks";
    std::string whole;
    for (const std::string& piece : pieces) {
        EXPECT_TRUE(piece.ends_with('\n')) << piece;
        whole += piece;
    }
    EXPECT_EQ(whole, UnpackStringFile(pak, true).dump);

    std::size_t written = 0;
    // The counter lets the header through (1 < 2) and fails the first block (2 < 2). A count of 2
    // afterwards shows that the second block was not offered any more.
    const auto failAtTheFirstBlock = [&](std::string_view) { return ++written < 2; };
    EXPECT_FALSE(UnpackStringFile(file, true, {failAtTheFirstBlock, [](TripFinding) {}}));
    EXPECT_EQ(written, 2u);
}

// A dump and the full list of faults it must give, in order. The number of faults is compared too,
// so an extra one fails the case as well.
struct FaultCase {
    const char* name;
    std::string dump; // Windows-1251
    bool recode;
    std::vector<std::pair<TripProblem, text::TextPosition>> faults;
};

std::ostream& operator<<(std::ostream& out, const FaultCase& c)
{
    return out << c.name;
}

class PackFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(PackFault, IsFoundAtItsPlaceAndNothingIsPacked)
{
    const FaultCase& c = GetParam();
    const PackResult packed = PackStringFile(c.dump, c.recode);
    EXPECT_TRUE(packed.pak.empty());
    // A wrong count can also mean no faults at all, so the message is taken from the first one
    // only if there is one.
    ASSERT_EQ(packed.faults.size(), c.faults.size()) << (packed.faults.empty() ? "" : packed.faults[0].message);
    for (std::size_t i = 0; i < c.faults.size(); ++i) {
        EXPECT_EQ(packed.faults[i].problem, c.faults[i].first) << packed.faults[i].message;
        EXPECT_EQ(packed.faults[i].where, c.faults[i].second) << packed.faults[i].message;
    }
}

const std::string kBlock = "block: 0001; 1 strings.\n";

std::string ManyCharacters()
{
    // 128 distinct characters, 0x21 to 0xA2, which with the '|' that ends a string make 129, one
    // too many. The backslash is left out because it could start an escape in a dump.
    std::string text;
    for (unsigned c = 0x21; text.size() < 128; ++c)
        if (c != '|' && c != '\\')
            text.push_back(char(c));
    return text;
}

using P = TripProblem;
// Columns follow the dump, limits the string it stands for. In StringOf512, \n takes columns 4 and
// 5 but is one character, so the 512th character is the last 'x', at 4 + 512. Broken markup is
// reported at the letter after it: in "0: Да\нет" the backslash is column 6 and the fault 7. Raw,
// the same kind of letter after @GS8 passes and only the '|' is refused. A repeated block id is
// reported at the id, column 8.
const FaultCase kFaults[] = {
    {"Layout", kBlock + "1: a\n", true, {{P::Layout, {2, 1}}}},
    {"Bar", kBlock + "0: a|b\n", true, {{P::Refused, {2, 5}}}},
    {"ZeroByte", kBlock + std::string("0: ab\0", 6) + "\n", false, {{P::Refused, {2, 6}}}},
    {"Byte0xFFRaw", kBlock + "0: \xFF\n", false, {{P::Refused, {2, 4}}}},
    {"StringOf512", kBlock + "0: \\n" + std::string(511, 'x') + "\n", true, {{P::Refused, {2, 4 + 512}}}},
    {"129Characters", kBlock + "0: " + ManyCharacters() + "\n", false, {{P::Refused, {2, 3 + 128}}}},
    {"LetterAfterBackslash", kBlock + Cp1251("0: Да\\нет\n"), true, {{P::BrokenMarkup, {2, 7}}}},
    {"LetterAfterSubstitution", kBlock + Cp1251("0: @GS8Ответ\n"), true, {{P::BrokenMarkup, {2, 8}}}},
    {"RawKeepsCyrillicAsItIs", kBlock + Cp1251("0: Йод @GS8Ответ | \n"), false, {{P::Refused, {2, 18}}}},
    {"EveryFaultInOrder", Cp1251("block: 0001; 2 strings.\n0: Йод\\нет\n1: a|\n\nblock: 0001; 0 strings.\n"), true,
     {{P::BrokenMarkup, {2, 8}}, {P::Refused, {3, 5}}, {P::Layout, {5, 8}}}},
    {"KeptBytesThatTheFileCannotHold", "block: 0001; 3 strings.\n0: a\\xFF\n1: \\x7C\n2: \\x00\n", true,
     {{P::Refused, {2, 5}}, {P::Refused, {3, 4}}, {P::Refused, {4, 4}}}},
};

INSTANTIATE_TEST_SUITE_P(StringFileTrip, PackFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// What the game shows as '?' is packed, with a warning at its place.
TEST(StringFileTrip, PackWarnsOfWhatTheGameShowsAsQuestionMarks)
{
    const std::string dump = kBlock + Cp1251("0: «Йод» \\xE0 \\xAB\\x41\n");
    const PackResult packed = PackStringFile(dump, true);
    ASSERT_TRUE(packed.faults.empty()) << packed.faults[0].message;
    const StringFileReadResult read = ReadStringFile(packed.pak);
    ASSERT_FALSE(read.error);
    // Characters without a Latin code («, Й and ») keep their Windows-1251 bytes, and each \xHH
    // becomes the byte it names.
    EXPECT_EQ(read.file.blocks[0].strings[0], "\xAB\xC9" + Latin("од") + "\xBB \xE0 \xAB\x41");
    // The byte 0xAB occurs twice with different problems: typed as « at column 4 it is NoCode,
    // written as \xAB at 15 KeptByte. \x41 gives no warning, being below 0x80.
    const std::pair<TripProblem, std::uint64_t> expected[] = {{P::NoCode, 4},   {P::NoCode, 5},  {P::NoCode, 8},
                                                              {P::KeptByte, 10}, {P::KeptByte, 15}};
    ASSERT_EQ(packed.warnings.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(packed.warnings[i].problem, expected[i].first) << packed.warnings[i].message;
        EXPECT_EQ(packed.warnings[i].where, (text::TextPosition{2, expected[i].second})) << packed.warnings[i].message;
    }
}

TEST(StringFileTrip, PackWarnsWhereTheGameWouldFail)
{
    std::string dump = "block: 0001; 513 strings.\n";
    for (int i = 0; i < 513; ++i)
        dump += std::to_string(i) + ": s\n";
    const PackResult packed = PackStringFile(dump, true);
    EXPECT_TRUE(packed.faults.empty());
    EXPECT_FALSE(packed.pak.empty());
    ASSERT_EQ(packed.warnings.size(), 1u);
    EXPECT_EQ(packed.warnings[0].problem, P::Unreachable);
    // String n stands in line n + 2, so this is string 512, the first that the game does not
    // reach. One warning covers it, and the file is still packed.
    EXPECT_EQ(packed.warnings[0].where, (text::TextPosition{514, 1}));
}

TEST(StringFileTrip, PacksABlockTooLargeAtItsFirstStringPastTheLimit)
{
    // 200 strings of 400 varied characters: about 7 bits each, 70 kB.
    std::string dump = "block: 0001; 200 strings.\n";
    for (int i = 0; i < 200; ++i) {
        dump += std::to_string(i) + ": ";
        // The characters run from 0x21 to 0x7A and so never meet '|'. As 13 and 90 share no
        // factor, each string goes through all 90 of them, which keeps their codes long.
        for (int k = 0; k < 400; ++k)
            dump.push_back(char(0x21 + (i * 7 + k * 13) % 90));
        dump += '\n';
    }
    const PackResult packed = PackStringFile(dump, false);
    ASSERT_EQ(packed.faults.size(), 1u);
    EXPECT_EQ(packed.faults[0].problem, P::Refused);
    // The exact string depends on the code lengths, so only a range is asked for. The fault is
    // about the string as a whole and points at the start of its line; the strings after it are
    // past the limit too but add no faults.
    EXPECT_GT(packed.faults[0].where.line, 100u);
    EXPECT_LT(packed.faults[0].where.line, 201u);
    EXPECT_EQ(packed.faults[0].where.column, 1u);
}

} // namespace
} // namespace krlc::game
