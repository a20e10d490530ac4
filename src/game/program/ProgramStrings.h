// The game's program holds some of its words as C strings: a run of
// printable ASCII ending in a 0 byte. A translation takes the string's place,
// up to its length (its room), the rest filled with 0 bytes; nothing else of
// the program moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace krlc::game {

// The game's program is under 1 MB, as DOS loads it; a program read whole
// beyond this is not the game's and would only fill memory.
inline constexpr std::size_t MaxProgramSize = std::size_t(16) << 20;

inline constexpr std::size_t DefaultMinimumStringLength = 3;

struct ProgramString {
    std::size_t offset = 0;
    std::size_t length = 0; // its room: the 0 byte after it stays

    friend bool operator==(const ProgramString&, const ProgramString&) = default;
};

constexpr bool IsPrintableAscii(char c) noexcept
{
    return c >= 0x20 && c <= 0x7E;
}

// Calls `found(ProgramString)` for each run of at least `minimum` (1 or more)
// printable ASCII bytes that follows a byte of another kind (or starts the
// program) and ends in a 0 byte, in file order; `found` returns false to stop.
// One pass, nothing held.
template <class Found>
void ForEachProgramString(std::string_view program, std::size_t minimum, Found&& found)
{
    std::size_t start = 0;
    for (std::size_t at = 0; at < program.size(); ++at) {
        if (IsPrintableAscii(program[at]))
            continue;
        if (program[at] == '\0' && at - start >= minimum && minimum > 0 &&
            !found(ProgramString{start, at - start}))
            return;
        start = at + 1;
    }
}

// The string that the finder sees at `offset` whatever its length: the run of
// printable ASCII from there to a 0 byte, when `offset` starts one; else
// nothing.
std::optional<ProgramString> ProgramStringAt(std::string_view program, std::size_t offset) noexcept;

// The printable ASCII from `offset` on, at most `limit` bytes, for messages
// that show what a program holds somewhere.
std::string_view PrintableFrom(std::string_view program, std::size_t offset, std::size_t limit) noexcept;

} // namespace krlc::game
