// The game's picture files and the run-length codec on arbitrary bytes.
// Input: one byte choosing the kind of file (.GR, PANELS.GR, .BYT), then the
// file. Properties:
//   - reading any bytes gives pictures or an error, never both;
//   - each picture has width x height pixels, a 4-bit one's below 16;
//   - a file re-written with no picture changed is the same bytes;
//   - each picture written back with its own pixels reads back with the same
//     pixels in every picture (a run-length one encoded again);
//   - the encoder's records decode to the pixels they were made of, whatever
//     the pixels (the input's nibbles).
#include "FuzzCheck.h"

#include "game/picture/PictureFile.h"
#include "game/picture/RunLength.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace krlc::game;

void CheckCodec(std::string_view bytes)
{
    std::vector<std::uint8_t> pixels;
    for (const char byte : bytes.substr(0, 1 << 16)) {
        pixels.push_back(std::uint8_t(byte) >> 4);
        pixels.push_back(std::uint8_t(byte) & 0x0F);
    }
    pixels.resize(std::min<std::size_t>(pixels.size(), 255 * 255));
    const std::vector<std::uint8_t> nibbles = EncodeRunLength(pixels);
    const RunLengthPixels decoded = DecodeRunLength(PackNibbles(nibbles), nibbles.size(), pixels.size());
    KRLC_FUZZ_CHECK(decoded.error.empty() && decoded.pixels == pixels, "decode(encode(pixels)) is the pixels");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const auto kind = PictureFileKind(data[0] % 3);
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckCodec(bytes);

    const PictureFile file = ReadPictureFile(bytes, kind);
    KRLC_FUZZ_CHECK(file.error.empty() || file.pictures.empty(), "pictures or an error");
    if (!file.error.empty())
        return 0;
    std::vector<std::vector<std::uint8_t>> pixels;
    for (const PictureEntry& picture : file.pictures) {
        pixels.push_back(PicturePixels(bytes, picture));
        KRLC_FUZZ_CHECK(pixels.back().size() == picture.Pixels(), "width x height pixels");
        if (picture.FourBit())
            for (const std::uint8_t pixel : pixels.back())
                KRLC_FUZZ_CHECK(pixel < 16, "a 4-bit picture's pixels are nibbles");
    }
    const ReplacedFile same = ReplacePictures(bytes, file, {});
    KRLC_FUZZ_CHECK(same.error.empty() && same.bytes == bytes, "nothing changed is the same file");

    for (std::size_t number = 0; number < file.pictures.size() && number < 8; ++number) {
        const ReplacedFile written = ReplacePictures(bytes, file, {{number, pixels[number]}});
        if (!written.error.empty())
            continue; // bytes shared with another picture
        if (file.pictures[number].type != PictureType::RunLength4)
            KRLC_FUZZ_CHECK(written.bytes == bytes, "an 8-bit or 4-bit picture of its own pixels is the same file");
        const PictureFile again = ReadPictureFile(written.bytes, kind);
        KRLC_FUZZ_CHECK(again.error.empty() && again.pictures.size() == file.pictures.size(), "it reads back");
        for (std::size_t other = 0; other < again.pictures.size(); ++other)
            KRLC_FUZZ_CHECK(PicturePixels(written.bytes, again.pictures[other]) == pixels[other],
                            "every picture reads back with its pixels");
    }
    return 0;
}
