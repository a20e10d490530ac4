/*
 * Finds a character's lower-case form by binary search in a constant table generated at build
 * time.
 */
#include "text/LowerCase.h"

#include <algorithm>
#include <iterator>

namespace krlc::text {
namespace {

struct LowerCase {
    char32_t upper;
    std::string_view lower;
};

// From the Unicode Character Database at build time.
constexpr LowerCase LowerCases[] = {
#include "LowerCase.inc"
};

} // namespace

std::string_view LowerCaseOf(char32_t character) noexcept
{
    const auto* end = std::end(LowerCases);
    // The search needs the entries sorted by `upper`; it stops at the first one not below
    // `character`, hence the equality test afterwards.
    const auto* found = std::lower_bound(std::begin(LowerCases), end, character,
                                         [](const LowerCase& entry, char32_t c) { return entry.upper < c; });
    return found != end && found->upper == character ? found->lower : std::string_view();
}

} // namespace krlc::text
