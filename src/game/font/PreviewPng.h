// The preview picture as a PNG: 2 bits a pixel with the preview's palette,
// each pixel a scale x scale square, written row by row through zlib so that
// neither the enlarged picture nor the file is ever whole in memory (a
// 300 kB text makes a picture of some 100 million pixels at scale 3).
#pragma once

#include "Preview.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace krlc::game {

// Takes the next bytes of the file; false stops the writing.
using PngSink = std::function<bool(std::string_view bytes)>;

// PNG allows at most 2^31 - 1 pixels a side.
inline constexpr std::int64_t MaxPngSide = 0x7FFFFFFF;

// The sides at `scale`, when PNG can hold them (scale >= 1).
bool FitsPng(const PreviewPicture& picture, int scale) noexcept;

// Hands the whole PNG to `sink`, in pieces. Returns what went wrong (the
// picture too large for PNG, a scale below 1, zlib out of memory, the sink
// stopping), or nothing when the sink took every byte.
std::optional<std::string> WritePreviewPng(const PreviewPicture& picture, int scale, const PngSink& sink);

} // namespace krlc::game
