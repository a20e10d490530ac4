#include "BulkRecode.h"

namespace krlc {

std::size_t RecodeBytes(const RecodeTable& table, const char* source, char* destination,
                        std::size_t length) noexcept
{
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    auto* out = reinterpret_cast<unsigned char*>(destination);
    for (std::size_t i = 0; i < length; ++i)
        out[i] = table[in[i]];
    return length;
}

} // namespace krlc
