// The reader against string files assembled here byte by byte, never by the
// writer: one good file with its tree drawn below, and that file damaged in
// every way the reader must name.
#include "game/strings/StringFileReader.h"

#include "PakBytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace krlc::game {
namespace {

using test::Bits;
using test::Node;
using test::U16;
using test::U32;

// The tree; leaves 0-4, inner nodes 5-7, root 8:
//
//                   8
//              0 /     \ 1
//              7         6
//            /   \     /   \     (left 0, right 1)
//          'a'   ' '  5    '|'
//          (0)   (1) / \   (2)
//                  'b'  LF
//                  (3)  (4)
//
// Codes: a 00, space 01, b 100, LF 101, | 11.
const std::string kNodes = U16(9) +
                           Node('a', 7, 0xFF, 0xFF) +  // 0
                           Node(' ', 7, 0xFF, 0xFF) +  // 1
                           Node('|', 6, 0xFF, 0xFF) +  // 2
                           Node('b', 5, 0xFF, 0xFF) +  // 3
                           Node('\n', 5, 0xFF, 0xFF) + // 4
                           Node(0, 6, 3, 4) +          // 5
                           Node(0, 8, 5, 2) +          // 6
                           Node(0, 8, 0, 1) +          // 7
                           Node(0, 0xFF, 7, 6);        // 8, the root

// Byte offsets of the good file, for the damage below.
constexpr std::size_t kBlockCountAt = 38;
constexpr std::size_t kDirectoryAt = 40;      // entries of 6 bytes
constexpr std::size_t kBlock3At = 52;
constexpr std::size_t kBlock1At = 62;

constexpr std::size_t NodeAt(std::size_t node) { return 2 + 4 * node; }

// Two blocks, the directory not in id order. Block 3's offset table points
// backwards and twice at the same bytes; block 1's strings follow each other.
std::string GoodFile()
{
    std::string file = kNodes;
    file += U16(2);
    file += U16(0x0003) + U32(kBlock3At);
    file += U16(0x0001) + U32(kBlock1At);
    // block 3: " " at offset 1, "a" at offset 0, "a" again
    file += U16(3) + U16(1) + U16(0) + U16(0);
    file += Bits("00 11");          // a|
    file += Bits("01 11");          // space|
    // block 1: "ab a", "", "b\n"
    file += U16(3) + U16(0) + U16(2) + U16(3);
    file += Bits("00 100 01 00 11"); // ab a|  (two bytes)
    file += Bits("11");              // |
    file += Bits("100 101 11");      // b LF |  (exactly one byte)
    return file;
}

TEST(StringFileReader, ReadsAFileAssembledByHand)
{
    const std::string file = GoodFile();
    ASSERT_EQ(file.size(), 74u);
    ASSERT_EQ(file.substr(kBlock1At + 8), "\x22\x60\xC0\x97");

    const StringFileReadResult result = ReadStringFile(file);
    ASSERT_FALSE(result.error) << result.error->message;
    const StringFile expected{{
        {0x0003, {" ", "a", "a"}},
        {0x0001, {"ab a", "", "b\n"}},
    }};
    EXPECT_EQ(result.file, expected);
}

TEST(StringFileReader, IgnoresWhatTheDecoderNeverReads)
{
    std::string file = GoodFile();
    file[NodeAt(0) + 1] = char(0x42);  // a wrong parent
    file[NodeAt(8) + 1] = char(0x00);  // the root with a parent
    file[NodeAt(3) + 3] = char(0x07);  // a leaf's right field
    file[NodeAt(6)] = 'Z';             // an inner node's character
    const StringFileReadResult result = ReadStringFile(file);
    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.file.blocks[1].strings[0], "ab a");
}

TEST(StringFileReader, Decoded0xFFEndsAStringAsTheGameDoes)
{
    std::string file = GoodFile();
    file[NodeAt(4)] = char(0xFF); // LF's leaf now holds 0xFF: "b\n|" reads "b"
    const StringFileReadResult result = ReadStringFile(file);
    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.file.blocks[1].strings[2], "b");
    EXPECT_TRUE(result.cuts.empty()) << "nothing but the 0xFF itself is left out";
}

TEST(StringFileReader, GivesBlocksOneAtATimeOnceTheWholeFileIsChecked)
{
    const std::string good = GoodFile();
    const StringFileReader reader(good);
    ASSERT_FALSE(reader.Error()) << reader.Error()->message;
    ASSERT_EQ(reader.BlockCount(), 2u);
    EXPECT_EQ(reader.BlockId(0), 0x0003);
    EXPECT_EQ(reader.BlockId(1), 0x0001);
    EXPECT_EQ(reader.FindBlock(0x0001), 1u);
    EXPECT_EQ(reader.FindBlock(0x0003), 0u);
    EXPECT_EQ(reader.FindBlock(0x0002), std::nullopt);
    std::vector<StringCut> cuts;
    EXPECT_EQ(reader.ReadBlock(1, cuts), (StringBlock{0x0001, {"ab a", "", "b\n"}}));
    EXPECT_EQ(reader.ReadBlock(0, cuts), (StringBlock{0x0003, {" ", "a", "a"}}));
    EXPECT_TRUE(cuts.empty());

    // A fault in the last block: no block is given, the first neither.
    std::string damaged = good;
    damaged[73] = char(0x96); // block 1's last string runs past the end
    const StringFileReader refused(damaged);
    ASSERT_TRUE(refused.Error());
    EXPECT_EQ(refused.Error()->fault, StringFileFault::StringRunsPastEnd);
    EXPECT_EQ(refused.BlockCount(), 0u);
    EXPECT_EQ(refused.FindBlock(0x0003), std::nullopt);
}

// A file with the good tree and one block of the given strings and data.
std::string OneBlockFile(std::uint16_t id, const std::string& table, const std::string& data)
{
    return kNodes + U16(1) + U16(id) + U32(kDirectoryAt + 6) + table + data;
}

TEST(StringFileReader, TakesStringsOf511CharactersAndNoMore)
{
    // 511 'a' (00 each) and '|' (11): 1024 bits, the last byte 00000011.
    const std::string fits = std::string(127, '\0') + "\x03";
    StringFileReadResult result = ReadStringFile(OneBlockFile(7, U16(1) + U16(0), fits));
    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.file.blocks[0].strings[0], std::string(511, 'a'));

    // 512 'a' and then '|'.
    const std::string tooLong = std::string(128, '\0') + "\xC0";
    result = ReadStringFile(OneBlockFile(7, U16(1) + U16(0), tooLong));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->fault, StringFileFault::NoStringEnd);
    EXPECT_EQ(result.error->offset, kDirectoryAt + 6 + 4u);
}

TEST(StringFileReader, TakesStringNumbersAboveWhatTheGameReaches)
{
    std::string table = U16(600);
    for (int i = 0; i < 600; ++i)
        table += U16(0);
    const StringFileReadResult result = ReadStringFile(OneBlockFile(0x20, table, Bits("100 11")));
    ASSERT_FALSE(result.error) << result.error->message;
    ASSERT_EQ(result.file.blocks[0].strings.size(), 600u);
    EXPECT_EQ(result.file.blocks[0].strings[599], "b");
}

// The good tree with 0xFF in LF's leaf (codes: a 00, space 01, b 100,
// 0xFF 101, | 11), or a zero byte in the space's.
std::string StopNodes(bool zero = false)
{
    std::string nodes = kNodes;
    nodes[NodeAt(4)] = char(0xFF);
    if (zero)
        nodes[NodeAt(1)] = '\0';
    return nodes;
}

struct CutCase {
    const char* name;
    std::string data; // the file's last bytes
    bool zero;        // a zero byte in place of the space
    std::string kept;
    std::optional<std::string> dropped; // none: no '|' ends what follows
};

std::ostream& operator<<(std::ostream& out, const CutCase& c)
{
    return out << c.name;
}

class CutString : public ::testing::TestWithParam<CutCase> {};

// The string is what the game shows; what comes after the 0xFF is told, and
// checked no further than the game would: never refused.
TEST_P(CutString, KeepsWhatTheGameShowsAndTellsWhatFollows)
{
    const CutCase& c = GetParam();
    // String 1, "b", first; string 0 runs to the end of the file.
    const std::string file = StopNodes(c.zero) + U16(1) + U16(0x0E05) + U32(kDirectoryAt + 6) + U16(2) + U16(1) +
                             U16(0) + Bits("100 11") + c.data;
    const StringFileReadResult result = ReadStringFile(file);
    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.file.blocks[0].strings, (std::vector<std::string>{c.kept, "b"}));
    ASSERT_EQ(result.cuts.size(), 1u);
    const StringCut& cut = result.cuts[0];
    EXPECT_EQ(cut.blockId, 0x0E05);
    EXPECT_EQ(cut.stringNumber, 0u);
    EXPECT_EQ(cut.kept, c.kept.size());
    EXPECT_EQ(cut.ended, c.dropped.has_value());
    EXPECT_EQ(cut.dropped, c.dropped.value_or(""));
}

const CutCase kCuts[] = {
    {"CharactersBeforeTheEnd", Bits("00 101 01 100 11"), false, "a", " b"},
    {"AnotherStopAmongThem", Bits("00 101 100 101 00 11"), false, "a", "b\xFF" "a"},
    {"TheFileEnds", Bits("100 00 101 00"), false, "ba", std::nullopt},
    {"AZeroByte", Bits("00 101 01 11"), true, "a", std::nullopt},
    {"NoEndWithin512Characters", Bits("101") + std::string(200, '\0') + Bits("11"), false, "", std::nullopt},
};

INSTANTIATE_TEST_SUITE_P(StringFileReader, CutString, ::testing::ValuesIn(kCuts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StringFileReader, DescribesACutWithTheStringsKey)
{
    EXPECT_EQ(DescribeCut({0x0E05, 17, 4, " b", true}),
              "string 0E05:17 is cut at byte 0xFF after 4 characters, as the game cuts it; the 2 characters after "
              "it, up to its '|', are left out");
    EXPECT_EQ(DescribeCut({0x0001, 0, 1, "", false}),
              "string 0001:0 is cut at byte 0xFF after 1 character, as the game cuts it; what follows it is left "
              "out, and no '|' ends it");
}

// One block of `count` strings, all at one string of 511 characters (128
// bytes), named by `entries` directory entries, then `padding` bytes.
std::string SharedLongStrings(std::size_t entries, std::size_t count, std::size_t padding = 0)
{
    std::string file = kNodes + U16(unsigned(entries));
    const std::size_t block = kDirectoryAt + 6 * entries;
    for (std::size_t i = 0; i < entries; ++i)
        file += U16(unsigned(i)) + U32(std::uint32_t(block));
    file += U16(unsigned(count));
    for (std::size_t i = 0; i < count; ++i)
        file += U16(0);
    return file + std::string(127, '\0') + "\x03" + std::string(padding, '\xAA');
}

// A string needs a byte for every 8 characters, its '|' included: 64 here.
// Strings that need more than the file has after its header are refused
// from the string that makes them need it, however the file goes on.
TEST(StringFileReader, TakesStringsThatNeedAllTheFileHasAndNoMore)
{
    // 4 strings need 256 bytes: the block's 2 + 8 + 128, and 118 more.
    StringFileReadResult result = ReadStringFile(SharedLongStrings(1, 4, 118));
    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_EQ(result.file.blocks[0].strings, std::vector<std::string>(4, std::string(511, 'a')));

    result = ReadStringFile(SharedLongStrings(1, 4, 117));
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->fault, StringFileFault::StringsExceedFile);
    EXPECT_EQ(result.error->stringNumber, 3u);
    EXPECT_EQ(result.error->offset, kDirectoryAt + 6 + 2 + 2 * 3) << "the string's offset";
    EXPECT_NE(result.error->message.find("need at least 256 bytes"), std::string::npos) << result.error->message;
    EXPECT_NE(result.error->message.find("more than the 255 after the header"), std::string::npos)
        << result.error->message;
}

TEST(StringFileReader, TakesAFileWithoutBlocks)
{
    const StringFileReadResult result = ReadStringFile(kNodes + U16(0));
    ASSERT_FALSE(result.error) << result.error->message;
    EXPECT_TRUE(result.file.blocks.empty());
}

struct DamageCase {
    const char* name;
    std::function<std::string()> file;
    StringFileFault fault;
    std::size_t offset;
    std::optional<std::uint16_t> block;
    std::optional<std::size_t> string;
};

std::string Patched(std::size_t at, std::string bytes)
{
    std::string file = GoodFile();
    file.replace(at, bytes.size(), bytes);
    return file;
}

std::string Cut(std::size_t size)
{
    return GoodFile().substr(0, size);
}

std::ostream& operator<<(std::ostream& out, const DamageCase& c)
{
    return out << c.name;
}

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, GivesItsOwnError)
{
    const DamageCase& c = GetParam();
    const StringFileReadResult result = ReadStringFile(c.file());
    ASSERT_TRUE(result.error) << "no error";
    const StringFileError& error = *result.error;
    EXPECT_EQ(error.fault, c.fault) << error.message;
    EXPECT_EQ(error.offset, c.offset) << error.message;
    EXPECT_EQ(error.blockId, c.block) << error.message;
    EXPECT_EQ(error.stringNumber, c.string) << error.message;
    EXPECT_NE(error.message.find("byte " + std::to_string(c.offset) + ": "), std::string::npos)
        << error.message;
    EXPECT_TRUE(result.file.blocks.empty());
}

using F = StringFileFault;
const DamageCase kDamage[] = {
    {"Empty", [] { return std::string(); }, F::Truncated, 0, {}, {}},
    {"OneByte", [] { return Cut(1); }, F::Truncated, 0, {}, {}},
    {"CutInTheNodes", [] { return Cut(20); }, F::Truncated, 0, {}, {}},
    {"CutBeforeTheBlockCount", [] { return Cut(kBlockCountAt + 1); }, F::Truncated, 0, {}, {}},
    {"CutInTheDirectory", [] { return Cut(kDirectoryAt + 7); }, F::Truncated, kBlockCountAt, {}, {}},
    {"NodeCountTooLarge", [] { return Patched(0, U16(0xFFFF)); }, F::Truncated, 0, {}, {}},
    {"BlockCountTooLarge", [] { return Patched(kBlockCountAt, U16(0x7FFF)); }, F::Truncated, kBlockCountAt, {}, {}},
    {"ChildPastTheNodes", [] { return Patched(NodeAt(6) + 3, "\x09"); }, F::ChildOutOfRange, NodeAt(6) + 3, {}, {}},
    {"LoopBackToTheRoot", [] { return Patched(NodeAt(5) + 3, "\x08"); }, F::NodeReachedTwice, NodeAt(5) + 3, {}, {}},
    {"SharedNode", [] { return Patched(NodeAt(5) + 3, "\x02"); }, F::NodeReachedTwice, NodeAt(5) + 3, {}, {}},
    {"SelfLoop", [] { return Patched(NodeAt(5) + 2, "\x05"); }, F::NodeReachedTwice, NodeAt(5) + 2, {}, {}},
    {"UnreachableNodes", [] { return Patched(NodeAt(8) + 2, std::string(1, '\0')); }, F::UnreachableNode, NodeAt(1), {}, {}},
    {"InnerNodeWithoutRightChild", [] { return Patched(NodeAt(5) + 3, "\xFF"); }, F::MissingChild, NodeAt(5) + 3, {}, {}},
    {"RootIsALeaf", [] { return Patched(NodeAt(8) + 2, "\xFF"); }, F::RootIsLeaf, NodeAt(8), {}, {}},
    {"NoNodesButStrings", [] { return U16(0) + U16(1) + U16(1) + U32(10) + U16(1) + U16(0) + Bits("0"); },
     F::NoTree, 0, 1, {}},
    {"DuplicateBlockId", [] { return Patched(kDirectoryAt + 6, U16(0x0003)); }, F::DuplicateBlockId, kDirectoryAt + 6, 3, {}},
    {"BlockPastTheEnd", [] { return Patched(kDirectoryAt + 2, U32(1000)); }, F::BlockOutsideFile, 1000, 3, {}},
    {"BlockAtTheLastByte", [] { return Patched(kDirectoryAt + 2, U32(73)); }, F::BlockOutsideFile, 73, 3, {}},
    {"BlockOffsetBeyond32Bits", [] { return Patched(kDirectoryAt + 2, U32(0xFFFFFFFF)); }, F::BlockOutsideFile, 0xFFFFFFFF, 3, {}},
    {"BlockInsideTheHeader", [] { return Patched(kDirectoryAt + 2, U32(10)); }, F::BlockOutsideFile, 10, 3, {}},
    {"StringTablePastTheEnd", [] { return Patched(kBlock1At, U16(100)); }, F::StringTableOutsideFile, kBlock1At, 1, {}},
    {"StringPastTheEnd", [] { return Patched(kBlock1At + 6, U16(4)); }, F::StringOutsideFile, kBlock1At + 6, 1, 2},
    {"StringRunsPastTheEnd", [] { return Patched(73, "\x96"); }, F::StringRunsPastEnd, 73, 1, 2},
    {"CutInTheLastString", [] { return Patched(72, "\x96").substr(0, 73); }, F::StringRunsPastEnd, 72, 1, 1},
    {"NoStringEnd", [] { return OneBlockFile(9, U16(1) + U16(0), std::string(300, '\0')); },
     F::NoStringEnd, kDirectoryAt + 6 + 4, 9, 0},
    {"ZeroCharacter", [] { return Patched(NodeAt(1), std::string(1, '\0')); }, F::ZeroCharacter, kBlock3At + 9, 3, 0},
    // 1,000 names for one block of 1,000 strings of 511 characters: 8 kB
    // claiming 511 MB of text. Block 0's strings need more than the file has
    // by the 34th (64 bytes each, 2,130 after the header).
    {"ManyNamesForOneBlockOfLongStrings", [] { return SharedLongStrings(1000, 1000); }, F::StringsExceedFile,
     kDirectoryAt + 6000 + 2 + 2 * 33, 0, 33},
};

INSTANTIATE_TEST_SUITE_P(StringFileReader, DamagedFile, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever the damage: an error or strings, never a crash or a read outside
// (the sanitizer build checks the latter).
TEST(StringFileReader, SurvivesRandomDamage)
{
    const std::string good = GoodFile();
    std::mt19937 random(12);
    for (int round = 0; round < 20000; ++round) {
        std::string file = good;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i)
            file[random() % file.size()] = char(random());
        if (random() % 4 == 0)
            file.resize(random() % file.size());
        const StringFileReadResult result = ReadStringFile(file);
        if (result.error)
            EXPECT_FALSE(result.error->message.empty());
        else
            for (const StringBlock& block : result.file.blocks)
                for (const std::string& string : block.strings)
                    EXPECT_LE(string.size(), MaxStringLength);
    }
}

} // namespace
} // namespace krlc::game
