// The preview of a 300 kB text (Russian prose in the Latin coding, lines of
// about 70 characters) in a 5 x 6 font like the game's: the layout of every
// line, the picture and its PNG at scale 3, each beside the whole.
#include "FontBytes.h"
#include "RussianText.h"

#include "game/font/GameFont.h"
#include "game/font/Preview.h"
#include "game/font/PreviewPng.h"
#include "game/font/TextLayout.h"
#include "recoding/BulkRecode.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace krlc::game;

constexpr std::size_t TextBytes = 300 * 1000;
constexpr int Scale = 3;

// Glyphs of random pixels, 3 to 5 wide.
std::string FontFile()
{
    // The fixed seed gives the same glyphs on every run, so results stay comparable.
    std::mt19937 random(5);
    std::map<unsigned, test::TestGlyph> glyphs;
    for (unsigned code = 0; code < 127; ++code) {
        test::TestGlyph& glyph = glyphs[code];
        for (int row = 0; row < 5; ++row)
            glyph.bitmap.push_back(std::uint8_t(random() & 0xF0));
        // Widths cycle with the code: 0 gives 3, 1 gives 4, 2 gives 5, 3 gives 3 again.
        glyph.width = std::uint8_t(3 + code % 3);
    }
    return test::FontFile(6, 1, 4, 127, glyphs);
}

// The lines are views into text, so text must not change once they are cut, and a copied Input
// would still point into the first one's text.
struct Input {
    GameFont font = *ReadGameFont(FontFile()).font;
    std::string text = krlc::bench::RussianText(TextBytes);
    std::vector<std::string_view> lines;

    Input()
    {
        // Comes before the cutting, as the views taken below must see the recoded bytes.
        krlc::RecodeInPlace(krlc::RecodeDirection::CyrillicToLatin, text);
        std::string_view rest = text;
        while (!rest.empty()) {
            // With no line feed left, find gives npos and the minimum takes the whole rest. For
            // "ab\r\ncd" end is 3, the line becomes "ab" and 4 bytes go; then end is 2 and min(3,
            // 2) empties the rest. Blank lines stay as empty views.
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            std::string_view line = rest.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            lines.push_back(line);
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
};

// Built on the first call, which the benchmarks make before their timed loops, and shared by them.
const Input& TheInput()
{
    static const Input input;
    return input;
}

std::vector<PreviewRow> Rows(const Input& input)
{
    std::vector<PreviewRow> rows;
    for (const std::string_view line : input.lines)
        AppendRows(line, LayOutText(input.font, line, TextArea::Scroll), rows);
    return rows;
}

// Counts the PNG's bytes and drops them, so no file writing enters the time.
std::size_t Png(const PreviewPicture& picture)
{
    std::size_t size = 0;
    WritePreviewPng(picture, Scale, [&](std::string_view bytes) {
        size += bytes.size();
        return true;
    });
    return size;
}

void Layout(benchmark::State& state)
{
    const Input& input = TheInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(Rows(input));
    // The rate counts text bytes, as in the other two benchmarks, so the three compare directly.
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.text.size()));
}

void PictureAndPng(benchmark::State& state)
{
    const Input& input = TheInput();
    // Laid out and constructed once before the loop, which therefore times Png alone.
    const PreviewPicture picture(input.font, Rows(input), TextArea::Scroll);
    std::size_t size = 0;
    for (auto _ : state)
        size = Png(picture);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.text.size()));
    state.counters["png_bytes"] = double(size);
    // Scale applies to both sides, so this is 9 times the unscaled pixel count.
    state.counters["pixels"] = double(picture.Width() * Scale) * double(picture.Height() * Scale);
}

void WholePreview(benchmark::State& state)
{
    const Input& input = TheInput();
    for (auto _ : state) {
        const PreviewPicture picture(input.font, Rows(input), TextArea::Scroll);
        benchmark::DoNotOptimize(Png(picture));
    }
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(input.text.size()));
}

BENCHMARK(Layout)->Unit(benchmark::kMillisecond);
BENCHMARK(PictureAndPng)->Unit(benchmark::kMillisecond);
BENCHMARK(WholePreview)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
