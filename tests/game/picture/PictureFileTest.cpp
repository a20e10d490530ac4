// The picture files against files made by hand from the published layout:
// their pictures, the errors of hostile files, and the file written back
// with pictures replaced.
#include "game/picture/PictureFile.h"

#include "PictureBytes.h"

#include <gtest/gtest.h>

namespace krlc::game {
namespace {

using test::GrFile;
using test::GrPicture;

TEST(PictureFile, ReadsEachTypeWithItsPixels)
{
    // One picture of each of the three encodings. The run-length nibbles 3, 7, 1, 9 mean three
    // times 7, then a run of one pixel, 9.
    const std::string file = GrFile({
        test::Bits8Picture(2, 2, {1, 2, 3, 250}),
        test::Bits4Picture(3, 1, 5, {0xA, 0xB, 0xC}),
        test::RunLengthPicture(4, 1, 2, {3, 7, 1, 9}),
    });
    const PictureFile read = ReadPictureFile(file, PictureFileKind::Gr);
    ASSERT_EQ(read.error, "");
    // Stops the test here if the count is wrong, as the lines below index the vector.
    ASSERT_EQ(read.pictures.size(), 3u);
    EXPECT_EQ(PicturePixels(file, read.pictures[0]), (std::vector<std::uint8_t>{1, 2, 3, 250}));
    EXPECT_EQ(read.pictures[1].auxPalette, 5);
    EXPECT_EQ(PicturePixels(file, read.pictures[1]), (std::vector<std::uint8_t>{0xA, 0xB, 0xC}));
    EXPECT_EQ(read.pictures[2].type, PictureType::RunLength4);
    EXPECT_EQ(read.pictures[2].auxPalette, 2);
    EXPECT_EQ(PicturePixels(file, read.pictures[2]), (std::vector<std::uint8_t>{7, 7, 7, 9}));
}

TEST(PictureFile, KindsGoByName)
{
    // PANELS.GR is told apart by its full name, before its extension could make it an ordinary Gr
    // file. Case and directory are ignored.
    EXPECT_EQ(PictureFileKindOf("data/panels.Gr"), PictureFileKind::Panels);
    EXPECT_EQ(PictureFileKindOf("OPBTN.GR"), PictureFileKind::Gr);
    EXPECT_EQ(PictureFileKindOf("win1.byt"), PictureFileKind::Byt);
    EXPECT_EQ(PictureFileKindOf("PALS.DAT"), std::nullopt);
}

// A broken file and the exact error expected for it. The name becomes part of the test's name,
// where GoogleTest allows just letters, digits and underscores.
struct HostileCase {
    const char* name;
    std::string bytes;
    PictureFileKind kind;
    const char* error;
};

class HostilePictureFile : public testing::TestWithParam<HostileCase> {};

TEST_P(HostilePictureFile, IsAClearError)
{
    const HostileCase& c = GetParam();
    const PictureFile read = ReadPictureFile(c.bytes, c.kind);
    EXPECT_EQ(read.error, c.error);
    // An error in one picture discards those already read, so a caller sees either the whole list
    // or none of it.
    EXPECT_TRUE(read.pictures.empty());
}

// Points a picture elsewhere without moving its bytes. The table of offsets starts after the 3
// bytes of the header with 4 bytes a picture, so the offset of picture 1 is at byte 7. The file is
// taken by value, leaving the caller's copy as it was.
std::string WithOffset(std::string file, std::size_t picture, std::uint32_t offset)
{
    return file.replace(3 + 4 * picture, 4, test::U32(offset));
}

// The header and two offsets take 11 bytes. Picture 0 starts there with 5 bytes of header and 1 of
// data; picture 1 starts at 17 and ends at 24. The offsets 17 and 22 used below rely on this.
const std::string TwoPictures = GrFile({test::Bits8Picture(1, 1, {9}), test::Bits8Picture(2, 1, {4, 5})});

// The numbers in the messages follow from the layout: 65535 offsets would end at 3 + 4 * 65535 =
// 262143, and a header at 22 would need 27 bytes of 24. A panel of 83 x 114 is 9462 bytes, and
// with one missing the file ends at 7 + 9461 = 9468. Strings with zero bytes pass their length,
// since a plain literal would end at the first zero.
INSTANTIATE_TEST_SUITE_P(
    Files, HostilePictureFile,
    testing::Values(
        HostileCase{"TooShortForAHeader", "\1\2", PictureFileKind::Gr,
                    "it holds 2 bytes, fewer than the 3 of a picture file's header"},
        HostileCase{"NotAPictureFile", std::string("\2\0\0", 3), PictureFileKind::Gr,
                    "its first byte is 2, not 1 as in the game's picture files"},
        HostileCase{"CountPastTheEnd", std::string("\1\xFF\xFF", 3) + test::U32(7), PictureFileKind::Gr,
                    "it claims 65535 pictures, but their offsets would end at byte 262143, past the end of the file "
                    "(7 bytes)"},
        HostileCase{"HeaderPastTheEnd", WithOffset(TwoPictures, 1, 22), PictureFileKind::Gr,
                    "picture 1: its header of 5 bytes at 22 goes past the end of the file (24 bytes)"},
        HostileCase{"DataPastTheEnd", GrFile({GrPicture{4, 2, 2, 0, "ab", 4}}), PictureFileKind::Gr,
                    "picture 0: its 4 bytes of data from byte 12 go past the end of the file (14 bytes)"},
        HostileCase{"NoPixels", GrFile({test::Bits8Picture(0, 0, {})}), PictureFileKind::Gr,
                    "picture 0: it is 0 x 0 pixels; a picture has at least one"},
        HostileCase{"SizeBelowThePixels", GrFile({GrPicture{0x0A, 3, 3, 0, "abcde", 8}}), PictureFileKind::Gr,
                    "picture 0: its size says 8 nibbles, fewer than its 3 x 3 pixels"},
        HostileCase{"RunLengthEndingEarly", GrFile({test::RunLengthPicture(4, 4, 0, {3, 7, 1})}),
                    PictureFileKind::Gr,
                    "picture 0: its run-length data ends after 3 nibbles, with 3 of its 16 pixels"},
        HostileCase{"RunLengthClaimingMore", GrFile({test::Bits8Picture(1, 1, {0}), test::RunLengthPicture(2, 2, 0, {0, 1, 0, 7})}),
                    PictureFileKind::Gr,
                    "picture 1: a record of its run-length data at nibble 3 claims 16 pixels after the first 0, more "
                    "than the 4 the picture holds"},
        HostileCase{"PanelPastTheEnd", test::PanelsFile({std::vector<std::uint8_t>(83 * 114 - 1)}),
                    PictureFileKind::Panels,
                    "picture 0: its 9462 bytes (83 x 114) from its offset 7 go past the end of the file (9468 bytes)"},
        HostileCase{"MorePanelsThanTheGamesFour", test::PanelsFile({{}, {}, {}, {}, {}}), PictureFileKind::Panels,
                    "it claims 5 pictures; the game's PANELS.GR holds 4"},
        HostileCase{"ScreenTooShort", std::string(63999, '\0'), PictureFileKind::Byt,
                    "it holds 63999 bytes, fewer than the 64000 of a 320 x 200 picture"}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// As the game's files have them (OBJECTS.GR): an offset past the end of the
// file, or the same as the next one's, is an empty record, no picture.
TEST(PictureFile, EmptyRecordsAreNoPicturesAndCannotBeReplaced)
{
    // One offset lies far past the end; the other, 17, equals that of picture 1, which leaves no
    // bytes for picture 0.
    const std::string file = WithOffset(TwoPictures, 0, 0x7FFFFFFF);
    const std::string sameAsNext = WithOffset(TwoPictures, 0, 17);
    for (const std::string& bytes : {file, sameAsNext}) {
        const PictureFile read = ReadPictureFile(bytes, PictureFileKind::Gr);
        ASSERT_EQ(read.error, "");
        // The empty record keeps its place in the list, so the numbers of later pictures still
        // match the file's table.
        ASSERT_EQ(read.pictures.size(), 2u);
        EXPECT_TRUE(read.pictures[0].empty);
        EXPECT_FALSE(read.pictures[1].empty);
        EXPECT_TRUE(PicturePixels(bytes, read.pictures[0]).empty());
        EXPECT_EQ(ReplacePictures(bytes, read, {{0, {9}}}).error,
                  "picture 0 is an empty record: the game draws nothing there");
        // With nothing to replace, the unusual offset must come back as it was, not corrected.
        EXPECT_TRUE(ReplacePictures(bytes, read, {}).bytes == bytes);
    }
}

TEST(PictureFile, AnEmptyRecordPastTheEndStaysEmptyWhenAPictureGrowsOrShrinks)
{
    // Through the sum below, 24 gives an offset of exactly the file's size, the first one past the
    // end. The other gives one near the top of the 32-bit range, where adding the growth of the
    // file could wrap round to a small offset.
    for (const std::uint32_t past : {24u, 0xFFFFFFFFu}) {
        std::string file = GrFile({test::RunLengthPicture(4, 1, 2, {4, 7}), test::Bits8Picture(1, 1, {1})});
        file = WithOffset(file, 1, std::uint32_t(file.size()) + past - 24);
        const PictureFile read = ReadPictureFile(file, PictureFileKind::Gr);
        ASSERT_EQ(read.error, "");
        ASSERT_TRUE(read.pictures[1].empty);
        // The first pixels need more nibbles than the two stored, so the file's data grows. An
        // offset left at the old size could then fall inside the new file and turn the empty
        // record into a picture.
        for (const std::vector<std::uint8_t>& pixels : {std::vector<std::uint8_t>{1, 2, 3, 4}, {5, 5, 5, 5}}) {
            const ReplacedFile written = ReplacePictures(file, read, {{0, pixels}});
            ASSERT_EQ(written.error, "");
            const PictureFile again = ReadPictureFile(written.bytes, PictureFileKind::Gr);
            ASSERT_EQ(again.error, "");
            EXPECT_TRUE(again.pictures[1].empty);
            EXPECT_EQ(PicturePixels(written.bytes, again.pictures[0]), pixels);
        }
    }
}

TEST(PictureFile, PanelsFourthPictureIsThreeByOneHundredAndTwenty)
{
    // A panels file stores no sizes with its pictures, so the reader goes by position: 83 x 114
    // for the first three, 3 x 120 for the fourth.
    const std::vector<std::uint8_t> panel(83 * 114, 1);
    const PictureFile read =
        ReadPictureFile(test::PanelsFile({panel, panel, panel, std::vector<std::uint8_t>(3 * 120, 2)}),
                        PictureFileKind::Panels);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.pictures.size(), 4u);
    EXPECT_EQ(read.pictures[2].width, 83);
    EXPECT_EQ(read.pictures[3].width, 3);
    EXPECT_EQ(read.pictures[3].height, 120);
}

TEST(PictureFile, NothingReplacedIsTheSameFile)
{
    const std::string file = GrFile({test::RunLengthPicture(4, 1, 2, {3, 7, 1, 9}), test::Bits8Picture(1, 1, {1})});
    const PictureFile read = ReadPictureFile(file, PictureFileKind::Gr);
    const ReplacedFile written = ReplacePictures(file, read, {});
    EXPECT_EQ(written.error, "");
    // Compares bytes, not pixels, because the same pixels can be coded in more than one way.
    // EXPECT_TRUE keeps a failure from printing the whole file.
    EXPECT_TRUE(written.bytes == file);
}

// A run-length picture encoded again changes its length: the pictures after
// it move and their offsets with them; bytes between pictures stay.
TEST(PictureFile, AReplacedRunLengthPictureMovesTheOnesAfterIt)
{
    const std::string first = test::GrRecord(test::Bits8Picture(1, 1, {1}));
    // Eight times 5 takes two nibbles. The replacement has eight different pixels and needs more,
    // so what follows has to move.
    const std::string coded = test::GrRecord(test::RunLengthPicture(8, 1, 3, {8, 5}));
    const std::string last = test::GrRecord(test::Bits4Picture(3, 1, 1, {1, 2, 3}));
    // Bytes that belong to no picture, placed between the second and the third.
    const std::string gap = "GAP";
    const std::string file = test::GrFileOfRecords({first, coded + gap, last});
    const PictureFile read = ReadPictureFile(file, PictureFileKind::Gr);
    ASSERT_EQ(read.error, "");

    const std::vector<std::uint8_t> pixels{1, 2, 3, 4, 5, 6, 7, 8};
    const ReplacedFile written = ReplacePictures(file, read, {{1, pixels}});
    ASSERT_EQ(written.error, "");
    const PictureFile again = ReadPictureFile(written.bytes, PictureFileKind::Gr);
    ASSERT_EQ(again.error, "");
    EXPECT_EQ(PicturePixels(written.bytes, again.pictures[1]), pixels);
    EXPECT_EQ(again.pictures[1].auxPalette, 3);
    EXPECT_EQ(PicturePixels(written.bytes, again.pictures[2]), (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(written.bytes.substr(0, 3), file.substr(0, 3));
    // Three offsets end at 3 + 12 = 15, where the first record starts; it lies before the change
    // and must not move.
    EXPECT_EQ(written.bytes.substr(15, first.size()), first);
    // End() is taken from the file read again, so the gap must directly follow the new data.
    EXPECT_EQ(written.bytes.substr(again.pictures[1].End(), gap.size()), gap);
    // Without a length, substr runs to the end of the file, so stray bytes after the last record
    // would fail too.
    EXPECT_EQ(written.bytes.substr(again.pictures[2].start), last);
}

// 8-bit and 4-bit pictures keep their size field and what lies past their
// pixels: an odd 4-bit picture's last low nibble, bytes past the size's end.
TEST(PictureFile, ReplacedPixelsKeepTheirPlace)
{
    // Three 4-bit pixels fill a byte and a half, leaving the F unused. The second picture's size
    // says 3 bytes for 2 pixels, leaving the '!'.
    const std::string file = GrFile({GrPicture{0x0A, 3, 1, 7, "\x12\x3F", 3}, GrPicture{4, 2, 1, 0, "ab!", 3}});
    const PictureFile read = ReadPictureFile(file, PictureFileKind::Gr);
    ASSERT_EQ(read.error, "");
    const ReplacedFile written = ReplacePictures(file, read, {{0, {4, 5, 6}}, {1, {'x', 'y'}}});
    ASSERT_EQ(written.error, "");
    // Built from the original with two bytes changed in each picture, so a change to a size field,
    // the F or the '!' would show.
    std::string expected = file;
    expected.replace(read.pictures[0].dataStart, 2, "\x45\x6F");
    expected.replace(read.pictures[1].dataStart, 2, "xy");
    EXPECT_EQ(written.bytes, expected);
}

TEST(PictureFile, PicturesSharingBytesCannotChangeAlone)
{
    // The last picture's offset is the first's (the same as the next one's
    // would make an empty record).
    std::string file =
        GrFile({test::Bits8Picture(1, 1, {1}), test::Bits8Picture(1, 1, {2}), test::Bits8Picture(1, 1, {3})});
    // 15 is where the first record starts, after three offsets.
    file = WithOffset(file, 2, 15);
    const PictureFile read = ReadPictureFile(file, PictureFileKind::Gr);
    ASSERT_EQ(read.error, "");
    // Writing picture 2 would change picture 0 as well, so the replacement is refused and the
    // message names the other picture.
    EXPECT_EQ(ReplacePictures(file, read, {{2, {7}}}).error,
              "picture 2 shares bytes with picture 0, so it cannot change alone");
}

} // namespace
} // namespace krlc::game
