/*
 * Looks up text in a program image at a given offset, working on the caller's bytes and copying
 * none of them.
 */
#include "game/program/ProgramStrings.h"

#include <algorithm>

namespace krlc::game {

std::optional<ProgramString> ProgramStringAt(std::string_view program, std::size_t offset) noexcept
{
    // A printable byte just before puts the offset inside a longer string: offset 1 of "HELLO"
    // gives nothing.
    if (offset >= program.size() || (offset > 0 && IsPrintableAscii(program[offset - 1])))
        return std::nullopt;
    std::size_t end = offset;
    while (end < program.size() && IsPrintableAscii(program[end]))
        ++end;
    // Refuses an empty run, one cut off by the program's end, and one that stops at a byte other
    // than 0.
    if (end == offset || end == program.size() || program[end] != '\0')
        return std::nullopt;
    return ProgramString{offset, end - offset};
}

std::string_view PrintableFrom(std::string_view program, std::size_t offset, std::size_t limit) noexcept
{
    if (offset >= program.size())
        return {};
    // substr clips `limit` to what is left.
    const std::string_view rest = program.substr(offset, limit);
    const auto end = std::find_if(rest.begin(), rest.end(), [](char c) { return !IsPrintableAscii(c); });
    return rest.substr(0, std::size_t(end - rest.begin()));
}

} // namespace krlc::game
