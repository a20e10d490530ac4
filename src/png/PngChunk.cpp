/*
 * Builds PNG chunks as strings, with the numbers and the checksum that frame the data.
 */
#include "PngChunk.h"

namespace krlc::png {
void AppendPngU32(std::string& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(char(value >> shift & 0xFF));
}

std::uint32_t PngCrc(const ZlibCalls& zlib, std::string_view typeAndData)
{
    return std::uint32_t(zlib.crc32(zlib.crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(typeAndData.data()),
                                    uInt(typeAndData.size())));
}

std::string PngChunk(const ZlibCalls& zlib, std::string_view type, std::string_view data)
{
    std::string chunk;
    // The 12 bytes are length, type and CRC, four each.
    chunk.reserve(12 + data.size());
    AppendPngU32(chunk, std::uint32_t(data.size()));
    chunk.append(type);
    chunk.append(data);
    // Skips the length field, which PNG's CRC leaves out.
    AppendPngU32(chunk, PngCrc(zlib, std::string_view(chunk).substr(4)));
    return chunk;
}

} // namespace krlc::png
