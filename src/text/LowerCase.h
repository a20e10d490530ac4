// Unicode's lower-case mapping of one character.
#pragma once

#include <string_view>

namespace krlc::text {

// The UTF-8 of `character` in lower case (two characters for a few, as
// SpecialCasing.txt has them unconditionally), or "" when it has none of its own.
std::string_view LowerCaseOf(char32_t character) noexcept;

} // namespace krlc::text
