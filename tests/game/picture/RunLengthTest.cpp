// The run-length codec of 4-bit pictures: the decoder against records written
// out by hand, one row per form a record takes; the encoder against the decoder.
#include "game/picture/RunLength.h"

#include "PictureBytes.h"

#include <gtest/gtest.h>

#include <random>

namespace krlc::game {
namespace {

using Nibbles = std::vector<std::uint8_t>;

Nibbles Repeated(std::size_t count, std::uint8_t nibble)
{
    // The parentheses ask for count copies of the nibble; braces would list the two as elements.
    return Nibbles(count, nibble);
}

// Puts a short record header in front of a long body, so that runs of 17 or 256 pixels need not be
// written out.
Nibbles Joined(std::initializer_list<Nibbles> parts)
{
    Nibbles joined;
    for (const Nibbles& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    return joined;
}

struct RecordCase {
    const char* name;
    Nibbles records; // the stored nibbles
    Nibbles pixels;  // what they decode to
};

class RunLengthRecords : public testing::TestWithParam<RecordCase> {};

TEST_P(RunLengthRecords, DecodeToTheirPixels)
{
    const RecordCase& c = GetParam();
    // test::Nibbles is the helper that packs nibbles into bytes, not the vector type of the same
    // name above.
    const std::string data = test::Nibbles(c.records);
    // The count of nibbles goes in separately because the bytes cannot tell it: five nibbles fill
    // three bytes, the last one half used.
    const RunLengthPixels decoded = DecodeRunLength(data, c.records.size(), c.pixels.size());
    EXPECT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.pixels, c.pixels);
}

// Records alternate between a repeat (count, nibble) and a run (count, then its nibbles). A count
// of 0 means the next two nibbles hold it, so 0, 1, 4 is 0x14 = 20; three zeros mean the next
// three do, so 1, 0, 0 is 256. Where a repeat is due, 1 skips straight to a run and 2 is followed
// by how many repeats come in a row: 2, 2, 3, 4, 4, 6 gives three 4s and four 6s.
INSTANTIATE_TEST_SUITE_P(
    Forms, RunLengthRecords,
    testing::Values(
        RecordCase{"RepeatWithCountOfOneNibble", {3, 5}, Repeated(3, 5)},
        RecordCase{"RepeatWithCountOfTwoNibbles", {0, 1, 4, 7}, Repeated(20, 7)},
        RecordCase{"RepeatWithCountOfThreeNibbles", {0, 0, 0, 1, 0, 0, 9}, Repeated(256, 9)},
        RecordCase{"EndingInARun", {3, 5, 2, 1, 2}, {5, 5, 5, 1, 2}},
        RecordCase{"EndingInARepeat", {4, 0, 1, 6, 3, 0xF}, {0, 0, 0, 0, 6, 0xF, 0xF, 0xF}},
        RecordCase{"OneMeansARunFollows", {1, 3, 1, 2, 3}, {1, 2, 3}},
        RecordCase{"RunWithCountOfTwoNibbles", Joined({{1, 0, 1, 1}, Repeated(17, 0xA)}), Repeated(17, 0xA)},
        RecordCase{"RunWithCountOfThreeNibbles", Joined({{1, 0, 0, 0, 1, 0, 0}, Repeated(256, 0xB)}),
                   Repeated(256, 0xB)},
        RecordCase{"TwoMeansACountOfRepeatsFollows", {2, 2, 3, 4, 4, 6, 2, 7, 8}, {4, 4, 4, 6, 6, 6, 6, 7, 8}},
        RecordCase{"RepeatsAfterARun", {3, 1, 1, 2, 3, 0, 2, 6, 5}, {1, 1, 1, 2, 0, 0, 0, 6, 5}}),
    [](const testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

// Here pixels is the number the picture holds, which the decoder must reach exactly.
struct BadCase {
    const char* name;
    Nibbles records;
    std::size_t pixels;
    const char* error;
};

class RunLengthHostile : public testing::TestWithParam<BadCase> {};

TEST_P(RunLengthHostile, IsAnErrorNotAPicture)
{
    const BadCase& c = GetParam();
    const RunLengthPixels decoded = DecodeRunLength(test::Nibbles(c.records), c.records.size(), c.pixels);
    EXPECT_EQ(decoded.error, c.error);
    // The pixels decoded before the error are dropped, not handed back as a partial picture.
    EXPECT_TRUE(decoded.pixels.empty());
}

// The nibble named in a message is the one after the count: 0, F, F is a count of 255, read by
// nibble 3. A claim is measured with the pixels already there, so 9 after the first 3 is too many
// for 5.
INSTANTIATE_TEST_SUITE_P(
    Data, RunLengthHostile,
    testing::Values(
        BadCase{"EndsBeforeTheLastPixel", {3, 5, 2, 1}, 5,
                "its run-length data ends after 4 nibbles, with 4 of its 5 pixels"},
        BadCase{"EndsInsideACount", {0, 1}, 20, "its run-length data ends after 2 nibbles, with 0 of its 20 pixels"},
        BadCase{"RepeatClaimsMore", {0, 0xF, 0xF, 1}, 20,
                "a record of its run-length data at nibble 3 claims 255 pixels after the first 0, more than the 20 "
                "the picture holds"},
        BadCase{"RunClaimsMore", {3, 5, 9, 1, 2}, 5,
                "a record of its run-length data at nibble 3 claims 9 pixels after the first 3, more than the 5 the "
                "picture holds"},
        BadCase{"RepeatsClaimMore", {2, 1, 0xF, 4}, 10,
                "a record of its run-length data at nibble 3 claims 15 pixels after the first 0, more than the 10 the "
                "picture holds"}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST(RunLength, ASizePastItsBytesIsAnError)
{
    // One byte holds two nibbles, so a size of 3 is refused before decoding.
    EXPECT_EQ(DecodeRunLength("\x35", 3, 3).error, "its size says 3 nibbles, but only 2 are there");
}

// Pictures of every shape the encoder meets: long repeats past a count's
// three nibbles, runs as long, alternations, noise; each decodes to itself.
TEST(RunLength, EncodedPicturesDecodeToThemselves)
{
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(31);
    // A count holds at most 0xFFF = 4095, so the repeats of 5000 and 65025 pixels need more than
    // one record.
    std::vector<std::pair<const char*, Nibbles>> pictures{
        {"one pixel", {7}},
        {"two alike", {7, 7}},
        {"a long repeat", Repeated(65025, 3)},
        {"a repeat at the end", Joined({{1, 2}, Repeated(5000, 4)})},
        {"short runs of two", {1, 1, 2, 2, 3, 3, 4, 4, 5}},
    };
    Nibbles alternating(10000), noise(65025), patches(8000);
    for (std::size_t i = 0; i < alternating.size(); ++i)
        alternating[i] = std::uint8_t(i % 2 * 9);
    for (std::uint8_t& pixel : noise)
        pixel = std::uint8_t(random() % 16);
    // The divisor is drawn anew for each pixel, which mixes chance repeats with short runs.
    for (std::size_t i = 0; i < patches.size(); ++i)
        patches[i] = std::uint8_t(i / (1 + random() % 7) % 16);
    pictures.push_back({"alternating", alternating});
    pictures.push_back({"noise", noise});
    pictures.push_back({"patches", patches});
    for (const auto& [name, pixels] : pictures) {
        SCOPED_TRACE(name);
        // The size limit below matters for noise, where runs save nothing: 65025 pixels may take
        // 65025 + 254 + 8 = 65287 nibbles, which still fits 16 bits.
        const Nibbles nibbles = EncodeRunLength(pixels);
        const RunLengthPixels decoded = DecodeRunLength(PackNibbles(nibbles), nibbles.size(), pixels.size());
        ASSERT_EQ(decoded.error, "");
        EXPECT_TRUE(decoded.pixels == pixels);
        // Never much larger than the pixels themselves, so a 255 x 255 picture fits a size field.
        EXPECT_LE(nibbles.size(), pixels.size() + pixels.size() / 256 + 8);
    }
}

TEST(RunLength, OneColourTakesAFewNibbles)
{
    // 300 is 0x12C, too big for two nibbles, so three zeros announce the count 1, 2, C.
    EXPECT_EQ(EncodeRunLength(Repeated(300, 6)), (Nibbles{0, 0, 0, 1, 2, 0xC, 6}));
    // The picture starts with a run, so a 1 comes first, then the run's count 2 and its pixels 1
    // and 2; 8, 3 is the repeat.
    EXPECT_EQ(EncodeRunLength(Joined({{1, 2}, Repeated(8, 3)})), (Nibbles{1, 2, 1, 2, 8, 3}));
}

} // namespace
} // namespace krlc::game
