// PNG chunks as both pictures (the preview, the font sheet) write them.
#pragma once

#include "Zlib.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace krlc::png {

// PNG's four-byte numbers, most significant byte first.
void AppendPngU32(std::string& out, std::uint32_t value);

// The CRC of a chunk, over its type and data.
std::uint32_t PngCrc(const ZlibCalls& zlib, std::string_view typeAndData);

// A whole chunk: length, type (4 letters), data, CRC.
std::string PngChunk(const ZlibCalls& zlib, std::string_view type, std::string_view data);

} // namespace krlc::png
