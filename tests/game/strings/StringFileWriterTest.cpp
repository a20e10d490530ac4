// The writer's bytes against files worked out by hand, and what it refuses.
// (Its output against the reader, which is tested on hand-made files, is in
// RoundTripTest.cpp.)
#include "game/strings/StringFileReader.h"
#include "game/strings/StringFileWriter.h"

#include "PakBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace krlc::game {
namespace {

using test::Bits;
using test::Node;
using test::U16;
using test::U32;

// Sixteen bytes to a line, so that a failed comparison shows where two files differ. The casts to
// an unsigned byte matter: where char is signed, a byte from 0x80 up would give a negative index
// into the digits.
std::string HexDump(const std::string& bytes)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += i % 16 == 0 ? (i ? "\n" : "") : " ";
        text += digits[std::uint8_t(bytes[i]) >> 4];
        text += digits[std::uint8_t(bytes[i]) & 15];
    }
    return text;
}

TEST(StringFileWriter, WritesTheLayoutWorkedOutByHand)
{
    // Weights: a 1, b 2, | 3 (one per string). a+b make node 3 (weight 3);
    // '|' and node 3 tie at 3, the leaf goes left: the root 4. Codes: | 0,
    // a 10, b 11.
    const StringFile file{{
        {0x0002, {"ab", ""}},
        {0x0001, {"b"}},
    }};
    // The block offsets follow from the sizes: 2 + 5 * 4 bytes of nodes, 2 of block count and 2 *
    // 6 of directory put block 1 at 36. It takes 2 + 2 + 1 bytes, so block 2 starts at 41. Each
    // string is filled up to a whole byte, so "" in block 2 has offset 1.
    std::string expected = U16(5) +
                           Node('a', 3, 0xFF, 0xFF) + // leaves by character code
                           Node('b', 3, 0xFF, 0xFF) +
                           Node('|', 4, 0xFF, 0xFF) +
                           Node(0, 4, 0, 1) +
                           Node(0, 0xFF, 2, 3);       // the root last
    expected += U16(2) + U16(0x0001) + U32(36) + U16(0x0002) + U32(41); // sorted by id
    expected += U16(1) + U16(0) + Bits("11 0");                          // block 1: "b"
    expected += U16(2) + U16(0) + U16(1) + Bits("10 11 0") + Bits("0");  // block 2: "ab", ""

    const StringFileWriteResult result = WriteStringFile(file);
    EXPECT_TRUE(result.refusals.empty());
    EXPECT_TRUE(result.warnings.empty());
    EXPECT_EQ(HexDump(result.bytes), HexDump(expected));
}

TEST(StringFileWriter, GivesEveryCharacterABitWhenTheTextHasNoneButTheEnd)
{
    // Only '|' (weight 2) and a padding space (weight 0): space 0, '|' 1.
    const StringFile file{{{0x0010, {"", ""}}}};
    // With '|' alone the root would be a leaf, which the reader refuses, and its code would have
    // no bits. The padding space makes it a tree of three nodes. Both empty strings get a byte of
    // their own, at offsets 0 and 1.
    const std::string expected = U16(3) + Node(' ', 2, 0xFF, 0xFF) + Node('|', 2, 0xFF, 0xFF) +
                                 Node(0, 0xFF, 0, 1) + U16(1) + U16(0x0010) + U32(22) + U16(2) +
                                 U16(0) + U16(1) + Bits("1") + Bits("1");
    EXPECT_EQ(HexDump(WriteStringFile(file).bytes), HexDump(expected));

    const StringFileReadResult back = ReadStringFile(WriteStringFile(StringFile{}).bytes);
    ASSERT_FALSE(back.error) << back.error->message;
    EXPECT_TRUE(back.file.blocks.empty());
}

// Characters from 0x21 on, skipping '|', until `count` distinct ones.
std::string DistinctCharacters(std::size_t count)
{
    // Codes above 0xFF would wrap round in the char, so the characters are distinct only up to a
    // count of 222. The callers here ask for 127 and 128.
    std::string text;
    for (unsigned c = 0x21; text.size() < count; ++c)
        if (c != '|')
            text.push_back(char(c));
    return text;
}

TEST(StringFileWriter, Takes128DistinctCharactersWithTheEnd)
{
    const StringFile file{{{1, {DistinctCharacters(127)}}}};
    const StringFileWriteResult result = WriteStringFile(file);
    ASSERT_TRUE(result.refusals.empty()) << result.refusals[0].message;
    // The node count is a two-byte number, and its low byte is checked here. With 255 nodes the
    // indices end at 254, which leaves 0xFF free to mark a missing child or parent; one more leaf
    // would need 257 nodes.
    EXPECT_EQ(std::uint8_t(result.bytes[0]), 255); // 128 leaves, 127 inner nodes
    const StringFileReadResult back = ReadStringFile(result.bytes);
    ASSERT_FALSE(back.error) << back.error->message;
    EXPECT_EQ(back.file, file);
}

// The string and byte are empty where the refusal concerns a whole block or a whole string, and
// the test then expects them to be empty in the finding too.
struct RefusalCase {
    const char* name;
    StringFile file;
    StringFileRefusal kind;
    std::size_t blockIndex;
    std::optional<std::size_t> string;
    std::optional<std::size_t> byte;
};

std::ostream& operator<<(std::ostream& out, const RefusalCase& c)
{
    return out << c.name;
}

// Each string starts one character later than the one before. The last term steps over '|': the
// remainder 91 would give 0x7C and gives 0x7D instead. The small block in front puts the large one
// at index 1, so a finding that always named the first block would fail.
StringFile LargeBlock(std::size_t strings)
{
    // 100 characters about equally often: close to 7 bits each.
    StringBlock block{0x0042, {}};
    for (std::size_t s = 0; s < strings; ++s) {
        std::string text;
        for (std::size_t i = 0; i < MaxStringLength; ++i)
            text.push_back(char(0x21 + (s + i) % 100 + ((s + i) % 100 >= 0x7C - 0x21)));
        block.strings.push_back(text);
    }
    return {{{0x0001, {"x"}}, block}};
}

// The blocks have no strings, so that their number alone can be refused. The ids count up from 0
// and stay distinct.
StringFile ManyBlocks(std::size_t count)
{
    StringFile file;
    for (std::size_t id = 0; id < count; ++id)
        file.blocks.push_back({std::uint16_t(id), {}});
    return file;
}

class WriterRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(WriterRefusal, IsReportedWhereItLiesAndNothingIsWritten)
{
    const RefusalCase& c = GetParam();
    const StringFileWriteResult result = WriteStringFile(c.file);
    EXPECT_TRUE(result.bytes.empty());
    ASSERT_EQ(result.refusals.size(), 1u);
    const StringFileRefusalFinding& refusal = result.refusals[0];
    EXPECT_EQ(refusal.kind, c.kind) << refusal.message;
    EXPECT_EQ(refusal.where.blockIndex, c.blockIndex) << refusal.message;
    EXPECT_EQ(refusal.where.blockId, c.file.blocks[c.blockIndex].id) << refusal.message;
    EXPECT_EQ(refusal.where.stringNumber, c.string) << refusal.message;
    EXPECT_EQ(refusal.where.byteIndex, c.byte) << refusal.message;
    EXPECT_FALSE(refusal.message.empty());
}

using R = StringFileRefusal;
// Each case breaks one rule and must give one finding, at the first place that breaks it: "a|b|c"
// is reported once, at byte 1. The 'a' and 'b' of the 129-character case occur again in its second
// block and add nothing, so the character too many is the 128th there, byte 127. For a repeated id
// it is the later block, index 2.
const RefusalCase kRefusals[] = {
    {"Bar", {{{1, {"ok"}}, {2, {"fine", "a|b|c"}}}}, R::ForbiddenCharacter, 1, 1, 1},
    {"ZeroByte", {{{1, {std::string("ab\0", 3)}}}}, R::ForbiddenCharacter, 0, 0, 2},
    {"Byte0xFF", {{{1, {"\xFF"}}}}, R::ForbiddenCharacter, 0, 0, 0},
    {"StringOf512", {{{3, {"", std::string(512, 'x')}}}}, R::StringTooLong, 0, 1, 511},
    {"129DistinctCharacters", {{{1, {"ab"}}, {2, {DistinctCharacters(128)}}}}, R::TooManyCharacters, 1, 0, 127},
    {"BlockOver65535Bytes", LargeBlock(160), R::BlockTooLarge, 1, 151, {}},
    {"DuplicateBlockId", {{{5, {"a"}}, {6, {"b"}}, {5, {"c"}}}}, R::DuplicateBlockId, 2, {}, {}},
    {"TooManyBlocks", ManyBlocks(32768), R::TooManyBlocks, 32767, {}, {}},
};

INSTANTIATE_TEST_SUITE_P(StringFileWriter, WriterRefusal, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringFileWriter, ReportsEveryRefusalAtOnce)
{
    // Two blocks share an id and each of the three strings breaks a rule. The repeated id is
    // expected first although its block comes last; the strings' refusals follow in string order.
    const StringFile file{{{1, {"a|", std::string(600, 'y'), "\xFF"}}, {1, {}}}};
    const StringFileWriteResult result = WriteStringFile(file);
    EXPECT_TRUE(result.bytes.empty());
    ASSERT_EQ(result.refusals.size(), 4u);
    EXPECT_EQ(result.refusals[0].kind, R::DuplicateBlockId);
    EXPECT_EQ(result.refusals[1].kind, R::ForbiddenCharacter);
    EXPECT_EQ(result.refusals[2].kind, R::StringTooLong);
    EXPECT_EQ(result.refusals[3].kind, R::ForbiddenCharacter);
}

TEST(StringFileWriter, WarnsOfStringsTheGameNeverReaches)
{
    const StringFile file{{{7, std::vector<std::string>(513, "s")}}};
    const StringFileWriteResult result = WriteStringFile(file);
    EXPECT_FALSE(result.bytes.empty());
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].kind, StringFileWarning::UnreachableStrings);
    EXPECT_EQ(result.warnings[0].where.blockId, 7);
    // Strings 0 to 511 give no warning; 512 is the first beyond, and a single warning names it. A
    // warning, unlike a refusal, leaves the bytes written.
    EXPECT_EQ(result.warnings[0].where.stringNumber, 512u);
}

TEST(StringFileWriter, WarnsOfBlocksFrom32KiBOn)
{
    // Sizes around the limit come from the real code lengths: find the
    // number of strings where the block first reaches 32 KiB.
    std::size_t strings = 1;
    StringFileWriteResult result;
    // Adds one string at a time and stops at the first count that warns, so the count before it is
    // known to give no warning. If none warned, the assertion after the loop would fail.
    for (; strings < 200; ++strings) {
        result = WriteStringFile(LargeBlock(strings));
        if (!result.warnings.empty())
            break;
    }
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_EQ(result.warnings[0].kind, StringFileWarning::LargeBlock);
    EXPECT_EQ(result.warnings[0].where.blockIndex, 1u);
    EXPECT_FALSE(result.bytes.empty());

    // The block's size from the directory: the previous count stays below.
    const auto blockSize = [](const std::string& bytes) {
        const std::size_t nodes = std::uint8_t(bytes[0]) | std::uint8_t(bytes[1]) << 8;
        // Skips the node count and nodes, the block count and the first directory entry. The large
        // block's entry is the second because the writer sorts by id and 0x0042 follows 0x0001.
        const std::size_t entry = 2 + 4 * nodes + 2 + 6; // the second block (0x0042)
        auto u32 = [&](std::size_t at) {
            return std::size_t(std::uint8_t(bytes[at])) | std::size_t(std::uint8_t(bytes[at + 1])) << 8 |
                   std::size_t(std::uint8_t(bytes[at + 2])) << 16 | std::size_t(std::uint8_t(bytes[at + 3])) << 24;
        };
        // The offset comes after the entry's two-byte id. The large block is the last in the file,
        // so it reaches from there to the end.
        return bytes.size() - u32(entry + 2);
    };
    EXPECT_GE(blockSize(result.bytes), PortSafeBlockBytes);
    const StringFileWriteResult below = WriteStringFile(LargeBlock(strings - 1));
    EXPECT_TRUE(below.warnings.empty());
    // Together with the check above, this pins the limit from both sides: the first count that
    // warns has reached it, and one string fewer stays under it.
    EXPECT_LT(blockSize(below.bytes), PortSafeBlockBytes);
}

} // namespace
} // namespace krlc::game
