/*
 * Expands the short rule list into a 256-entry table at compile time, so folding a byte at run
 * time is one array read.
 */
#include "Fold.h"

namespace krlc::text {
namespace {

constexpr std::array<std::string_view, 256> BuildFoldTable()
{
    // Bytes without a rule keep an empty view, which callers read as "leave unchanged".
    std::array<std::string_view, 256> table{};
    for (const FoldRule& rule : FoldRules)
        table[rule.from] = rule.to;
    return table;
}

constexpr std::array<std::string_view, 256> FoldTable = BuildFoldTable();

} // namespace

std::string_view FoldedForm(std::uint8_t byte) noexcept
{
    return FoldTable[byte];
}

} // namespace krlc::text
