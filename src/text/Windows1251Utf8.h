// Windows-1251 bytes as UTF-8, each byte its character (0x98, which the code
// page leaves undefined, as U+0098). The other way is CharacterReader's.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace krlc::text {

// The UTF-8 form of one byte: 1 to 3 bytes, in room for any character.
struct Utf8Form {
    std::array<char, 4> bytes;
    std::size_t length;

    std::string_view View() const noexcept { return {bytes.data(), length}; }
};

// The forms of all 256 bytes, for a loop that looks one up for each byte.
const std::array<Utf8Form, 256>& Windows1251Utf8Forms() noexcept;

inline std::string_view Utf8FormOf(std::uint8_t byte) noexcept
{
    return Windows1251Utf8Forms()[byte].View();
}

std::string Windows1251ToUtf8(std::string_view bytes);

} // namespace krlc::text
