// Recoding of whole byte buffers: the form the command-line tool and large
// editor texts use. Same mapping as RecodeChar, byte for byte.
#pragma once

#include "RecodeRules.h"

#include <cstddef>
#include <span>

namespace krlc {

// Recodes `length` bytes of `source` into `destination` through `table`.
// `destination` may be `source` itself (in place); otherwise the two must not
// overlap. Every byte is written.
void RecodeBytes(const RecodeTable& table, const char* source, char* destination, std::size_t length) noexcept;

inline void RecodeBytes(RecodeDirection direction, const char* source, char* destination,
                        std::size_t length) noexcept
{
    RecodeBytes(TableFor(direction), source, destination, length);
}

inline void RecodeInPlace(RecodeDirection direction, std::span<char> bytes) noexcept
{
    RecodeBytes(direction, bytes.data(), bytes.data(), bytes.size());
}

} // namespace krlc
