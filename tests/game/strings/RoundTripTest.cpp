// Round trips as properties over random strings: the writer against the
// reader, the dump against itself, and recoding there and back around the
// markup whenever the check finds nothing.
#include "game/strings/Markup.h"
#include "game/strings/StringDump.h"
#include "game/strings/StringFileReader.h"
#include "game/strings/StringFileTrip.h"
#include "game/strings/StringFileWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace krlc::game {
namespace {

// Every byte a string in the file may hold: 0x01-0xFE except '|'.
std::vector<char> StringBytes()
{
    std::vector<char> bytes;
    for (unsigned c = 0x01; c <= 0xFE; ++c)
        if (c != '|')
            bytes.push_back(char(c));
    return bytes;
}

class RandomStrings {
public:
    explicit RandomStrings(unsigned seed) : random_(seed) {}

    std::size_t Below(std::size_t n) { return std::size_t(random_() % n); }

    // Mostly short, sometimes up to the limit.
    std::size_t Length()
    {
        switch (Below(8)) {
        case 0: return 0;
        case 1: return MaxStringLength - Below(3);
        default: return Below(40);
        }
    }

    // Characters drawn unevenly, so that some codes grow long.
    std::string From(const std::vector<char>& alphabet, std::size_t length)
    {
        std::geometric_distribution<std::size_t> skewed(0.15);
        std::string text;
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t pick = Below(2) ? skewed(random_) : Below(alphabet.size());
            text.push_back(alphabet[pick % alphabet.size()]);
        }
        return text;
    }

    std::vector<char> Alphabet(std::vector<char> all, std::size_t size)
    {
        std::shuffle(all.begin(), all.end(), random_);
        all.resize(std::min(size, all.size()));
        return all;
    }

    StringFile File(const std::vector<char>& alphabet)
    {
        StringFile file;
        std::vector<bool> used(65536, false);
        const std::size_t blocks = Below(8);
        for (std::size_t b = 0; b < blocks; ++b) {
            std::uint16_t id;
            do
                id = std::uint16_t(Below(4) ? Below(200) : random_());
            while (used[id]);
            used[id] = true;
            StringBlock block{id, {}};
            const std::size_t strings = Below(30);
            for (std::size_t s = 0; s < strings; ++s)
                block.strings.push_back(From(alphabet, Length()));
            file.blocks.push_back(std::move(block));
        }
        return file;
    }

private:
    std::mt19937 random_;
};

TEST(RoundTrip, WrittenFilesReadBackString_for_string)
{
    RandomStrings random(2024);
    const std::vector<char> all = StringBytes();
    for (int round = 0; round < 300; ++round) {
        // The tree holds 128 characters with '|': a different 127 each time.
        const std::vector<char> alphabet = random.Alphabet(all, 1 + random.Below(127));
        StringFile file = random.File(alphabet);
        const StringFileWriteResult written = WriteStringFile(file);
        ASSERT_TRUE(written.refusals.empty()) << written.refusals[0].message;
        const StringFileReadResult read = ReadStringFile(written.bytes);
        ASSERT_FALSE(read.error) << read.error->message;
        std::sort(file.blocks.begin(), file.blocks.end(),
                  [](const StringBlock& a, const StringBlock& b) { return a.id < b.id; });
        ASSERT_EQ(read.file, file) << "round " << round;
    }
}

TEST(RoundTrip, DumpedFilesReadBackStringForString)
{
    RandomStrings random(7);
    std::vector<char> all;
    for (unsigned c = 0; c < 256; ++c) // the dump holds any byte, even those the file cannot
        all.push_back(char(c));
    // What the escapes are about, often.
    const std::vector<char> tricky = {'\\', '\\', 'n', 'r', 't', '\n', '\r', '\t', ' ', 'm', '0', '@', 'x', 'E', 'f'};
    for (int round = 0; round < 300; ++round) {
        const StringFile file = random.File(random.Below(2) ? all : tricky);
        const DumpReadResult read = ReadStringDump(WriteStringDump(file));
        ASSERT_TRUE(read.errors.empty()) << read.errors[0].message;
        ASSERT_EQ(read.file, file) << "round " << round;
    }
}

// The check is complete if every string it passes comes back from the Latin
// coding unchanged (given that its plain text holds no Latin-coding
// characters, which the game would show as Cyrillic anyway).
TEST(RoundTrip, StringsTheCheckPassesComeBackFromTheLatinCoding)
{
    RandomStrings random(99);
    std::vector<char> alphabet = {'@', '@', '\\', 'C', 'G', 'S', '8', '1', ' ', '\n', '.', '!'};
    for (unsigned c = 0xC0; c <= 0xFF; ++c)
        alphabet.push_back(char(c));
    alphabet.push_back(char(0xA8)); // Ё, which has no code
    int passed = 0;
    for (int round = 0; round < 20000; ++round) {
        const std::string cyrillic = random.From(alphabet, random.Below(12));
        const auto findings = CheckLatinCoding(cyrillic);
        const bool broken = std::any_of(findings.begin(), findings.end(), [](const auto& f) {
            return f.problem == LatinCodingProblem::BrokenMarkup;
        });
        if (broken)
            continue;
        std::vector<bool> plain(cyrillic.size(), true);
        for (const MarkupPiece& piece : FindMarkup(cyrillic))
            std::fill_n(plain.begin() + std::ptrdiff_t(piece.offset), piece.length, false);
        bool latinInPlainText = false;
        for (std::size_t i = 0; i < cyrillic.size(); ++i)
            latinInPlainText |= plain[i] && RecodeChar(RecodeDirection::LatinToCyrillic,
                                                       std::uint8_t(cyrillic[i])) != std::uint8_t(cyrillic[i]);
        if (latinInPlainText)
            continue;
        ++passed;
        const std::string latin = RecodedOutsideMarkup(RecodeDirection::CyrillicToLatin, cyrillic);
        ASSERT_EQ(RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, latin), cyrillic);
    }
    EXPECT_GT(passed, 1000);
}

// Unpack then pack: a game string of ASCII bytes (the game's font) goes to
// Cyrillic and back unchanged, and the check finds nothing in its Cyrillic form.
TEST(RoundTrip, GameStringsComeBackFromCyrillic)
{
    RandomStrings random(31);
    std::vector<char> ascii;
    for (unsigned c = 0x01; c < 0x80; ++c)
        if (c != '|')
            ascii.push_back(char(c));
    const std::vector<char> codes = {'@', '@', '\\', 'C', 'G', 'S', 'A', '0', '3', '4', '8', 'm', 'Z', '\n'};
    for (int round = 0; round < 20000; ++round) {
        const std::string latin = random.From(random.Below(2) ? ascii : codes, random.Below(16));
        const std::string cyrillic = RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, latin);
        const auto findings = CheckLatinCoding(cyrillic);
        ASSERT_TRUE(findings.empty()) << latin << ": " << findings[0].message;
        ASSERT_EQ(RecodedOutsideMarkup(RecodeDirection::CyrillicToLatin, cyrillic), latin);
    }
}

// Unpack then pack, recoded, of files that hold any byte a string can: every
// file comes back byte for byte, with Windows-1251 letters and bytes next to
// the markup among the rest.
TEST(RoundTrip, RecodedUnpackThenPackGivesEveryFileBack)
{
    RandomStrings random(404);
    const std::vector<char> all = StringBytes();
    std::vector<char> nearCodes = {'@', '@', '\\', '\\', 'C', 'G', 'S', '8', '0', 'x', 'E', ' ', '\n'};
    for (const unsigned c : {0xC0u, 0xC6u, 0xCEu, 0xD2u, 0xE0u, 0xEDu, 0xFEu, 0xABu, 0xC9u, 0x98u})
        nearCodes.push_back(char(c));
    for (int round = 0; round < 300; ++round) {
        const StringFile file = random.File(random.Below(2) ? random.Alphabet(all, 127) : nearCodes);
        const StringFileWriteResult written = WriteStringFile(file);
        ASSERT_TRUE(written.refusals.empty()) << written.refusals[0].message;
        const UnpackResult unpacked = UnpackStringFile(written.bytes, true);
        ASSERT_FALSE(unpacked.error) << unpacked.error->message;
        const PackResult packed = PackStringFile(unpacked.dump, true);
        ASSERT_TRUE(packed.faults.empty()) << "round " << round << ": " << packed.faults[0].message;
        ASSERT_EQ(packed.pak, written.bytes) << "round " << round;
    }
}

} // namespace
} // namespace krlc::game
