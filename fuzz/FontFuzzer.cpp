// The game's fonts, the text layout and the preview on arbitrary bytes.
// Input: one byte choosing the area and the scale, a u16 length, that many
// bytes of font file, then the text. Properties:
//   - reading any bytes as a font never crashes and gives a font or an error;
//     a font's size is the header plus whole records of at most 33 bytes;
//   - a font lays out any text: lines in order inside the text, each as wide
//     as its bytes, and in a wrapped area narrower than the limit unless one
//     character alone is wider; findings inside the text, in order;
//   - the picture draws any laid-out text without reading outside the font
//     or the rows (AddressSanitizer), and its PNG reads back (stb_image) as
//     the same pixels.
#include "FuzzCheck.h"

#include "game/font/GameFont.h"
#include "game/font/Preview.h"
#include "game/font/PreviewPng.h"
#include "game/font/TextLayout.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace krlc::game;

// Pictures past this many pixels are only measured, to keep runs short.
constexpr std::int64_t MaxDrawnPixels = std::int64_t(1) << 18;

void CheckLayout(const GameFont& font, std::string_view text, TextArea area, const TextLayout& layout)
{
    KRLC_FUZZ_CHECK(!layout.lines.empty(), "every text gives a line");
    const AreaShape shape = ShapeOf(area);
    std::size_t previousEnd = 0;
    for (const LaidOutLine& line : layout.lines) {
        KRLC_FUZZ_CHECK(line.begin >= previousEnd && line.begin <= line.end && line.end <= text.size(),
                        "lines in order inside the text");
        previousEnd = line.end;
        const std::string_view bytes = text.substr(line.begin, line.end - line.begin);
        KRLC_FUZZ_CHECK(line.width == LineWidth(font, bytes), "a line is as wide as its bytes");
        if (shape.limit > 0 && line.width >= shape.limit) {
            int advancing = 0;
            for (std::size_t at = 0; at < bytes.size();) {
                const std::size_t escape = EscapeLength(bytes, at);
                if (!escape && font.Advance(std::uint8_t(bytes[at])) > 0)
                    ++advancing;
                at += escape ? escape : 1;
            }
            KRLC_FUZZ_CHECK(advancing == 1, "a line reaches the edge only with one character alone");
        }
        KRLC_FUZZ_CHECK(!line.pastVisible || shape.visibleLines > 0, "no visible lines past an area without a count");
    }
    std::size_t previousFinding = 0;
    for (const LayoutFinding& finding : layout.findings) {
        KRLC_FUZZ_CHECK(finding.offset >= previousFinding && finding.offset + finding.length <= text.size(),
                        "findings in order inside the text");
        KRLC_FUZZ_CHECK(finding.byte == std::uint8_t(text[finding.offset]), "a finding names its byte");
        KRLC_FUZZ_CHECK(finding.problem != LayoutProblem::TooWide || shape.limit > 0, "too wide only in an area");
        previousFinding = finding.offset;
    }
}

void CheckPicture(const GameFont& font, std::string_view text, TextArea area, int scale, const TextLayout& layout)
{
    std::vector<PreviewRow> rows;
    AppendRows(text, layout, rows);
    const PreviewPicture picture(font, std::move(rows), area);
    KRLC_FUZZ_CHECK(picture.Width() >= 2 * PreviewMargin && picture.Height() >= 2 * PreviewMargin,
                    "a picture has its margins");
    if (picture.Width() * picture.Height() * scale * scale > MaxDrawnPixels)
        return;
    const std::vector<std::uint8_t> rgb = ScaledRgb(picture, scale);
    std::string png;
    const auto error = WritePreviewPng(picture, scale, [&](std::string_view bytes) {
        png.append(bytes);
        return true;
    });
    KRLC_FUZZ_CHECK(!error, "a picture that fits is written");
    int width = 0, height = 0, channels = 0;
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()),
                                             &width, &height, &channels, 3);
    KRLC_FUZZ_CHECK(decoded != nullptr, "the PNG reads back");
    KRLC_FUZZ_CHECK(width == picture.Width() * scale && height == picture.Height() * scale, "the PNG's size");
    const bool same = std::equal(rgb.begin(), rgb.end(), decoded, decoded + rgb.size());
    stbi_image_free(decoded);
    KRLC_FUZZ_CHECK(same, "the PNG holds the picture's pixels");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    {
        const FontReadResult whole = ReadGameFont(input);
        KRLC_FUZZ_CHECK(whole.font.has_value() != whole.error.has_value(), "a font or an error");
    }
    if (size < 3)
        return 0;
    const auto area = TextArea(data[0] % 3);
    const int scale = 1 + data[0] / 3 % 3;
    const std::size_t fontSize = std::min<std::size_t>(data[1] | std::size_t(data[2]) << 8, size - 3);
    const std::string_view fontBytes = input.substr(3, fontSize);
    const std::string_view text = input.substr(3 + fontSize);

    const FontReadResult read = ReadGameFont(fontBytes);
    KRLC_FUZZ_CHECK(read.font.has_value() != read.error.has_value(), "a font or an error");
    if (!read.font) {
        KRLC_FUZZ_CHECK(!read.error->message.empty(), "an error says what is wrong");
        return 0;
    }
    const GameFont& font = *read.font;
    const std::size_t record = std::size_t(font.BitmapBytes()) + 1;
    KRLC_FUZZ_CHECK(record <= MaxFontRecordBytes && FontHeaderBytes + font.RecordCount() * record == fontBytes.size(),
                    "a font is the header and whole records");

    const TextLayout layout = LayOutText(font, text, area);
    CheckLayout(font, text, area, layout);
    CheckPicture(font, text, area, scale, layout);
    return 0;
}
