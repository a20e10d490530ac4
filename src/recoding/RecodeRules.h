// The Latin coding of the game font Font5x6p.sys: each Cyrillic letter that
// the coding knows is stored as one ASCII character. Two constant rule lists
// define it, one for each direction; each is compiled into a 256-entry table.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace krlc {

enum class RecodeDirection : std::uint8_t {
    CyrillicToLatin, // Windows-1251 letters -> game characters
    LatinToCyrillic, // game characters -> Windows-1251 letters
};

// One rule: a contiguous source range, replaced by a fixed value or shifted by
// a signed offset.
struct RecodeRule {
    enum class Kind : std::uint8_t { Fixed, Offset };

    std::uint8_t first;
    std::uint8_t last;
    Kind kind;
    int value; // the fixed value, or the offset

    constexpr bool Matches(unsigned v) const noexcept { return v >= first && v <= last; }
    constexpr unsigned Apply(unsigned v) const noexcept
    {
        return kind == Kind::Fixed ? unsigned(value) : unsigned(int(v) + value);
    }
};

constexpr RecodeRule Range(std::uint8_t first, std::uint8_t last, int offset)
{
    return {first, last, RecodeRule::Kind::Offset, offset};
}
constexpr RecodeRule Single(std::uint8_t source, std::uint8_t replacement)
{
    return {source, source, RecodeRule::Kind::Fixed, replacement};
}

using RecodeRuleList = std::array<RecodeRule, 13>;

inline constexpr RecodeRuleList CyrillicToLatinRules{{
    Range(0xC0, 0xC6, -127),  // А-Ж -> A-G
    Single(0xC7, 0x33),       // З -> 3
    Single(0xC8, 0x48),       // И -> H
    Range(0xCA, 0xCD, -129),  // К-Н -> I-L
    Single(0xCE, 0x30),       // О -> 0
    Range(0xCF, 0xD6, -130),  // П-Ц -> M-T
    Single(0xD7, 0x34),       // Ч -> 4
    Range(0xD8, 0xD9, -131),  // Ш Щ -> U V
    Range(0xDD, 0xDF, -134),  // Э Ю Я -> W X Y
    Single(0xE0, 0x5A),       // а -> Z
    Range(0xE1, 0xFA, -128),  // б-ъ -> a-z
    Range(0xFB, 0xFE, -212),  // ы ь э ю -> ' ( ) *
    Single(0xFF, 0x60),       // я -> `
}};

inline constexpr RecodeRuleList LatinToCyrillicRules{{
    Range(0x41, 0x47, +127),  // A-G -> А-Ж
    Single(0x33, 0xC7),       // 3 -> З
    Single(0x48, 0xC8),       // H -> И
    Range(0x49, 0x4C, +129),  // I-L -> К-Н
    Single(0x30, 0xCE),       // 0 -> О
    Range(0x4D, 0x54, +130),  // M-T -> П-Ц
    Single(0x34, 0xD7),       // 4 -> Ч
    Range(0x55, 0x56, +131),  // U V -> Ш Щ
    Range(0x57, 0x59, +134),  // W X Y -> Э Ю Я
    Single(0x5A, 0xE0),       // Z -> а
    Range(0x61, 0x7A, +128),  // a-z -> б-ъ
    Range(0x27, 0x2A, +212),  // ' ( ) * -> ы ь э ю
    Single(0x60, 0xFF),       // ` -> я
}};

constexpr const RecodeRuleList& RulesFor(RecodeDirection direction) noexcept
{
    return direction == RecodeDirection::CyrillicToLatin ? CyrillicToLatinRules
                                                         : LatinToCyrillicRules;
}

// The list's algorithm as written: every rule is tried in order, each on the
// value that the rules before it left.
constexpr std::uint8_t ApplyRules(const RecodeRuleList& rules, std::uint8_t value) noexcept
{
    unsigned v = value;
    for (const RecodeRule& rule : rules)
        if (rule.Matches(v))
            v = rule.Apply(v);
    return std::uint8_t(v);
}

using RecodeTable = std::array<std::uint8_t, 256>;

constexpr RecodeTable BuildTable(const RecodeRuleList& rules) noexcept
{
    RecodeTable table{};
    for (unsigned v = 0; v < 256; ++v)
        table[v] = ApplyRules(rules, std::uint8_t(v));
    return table;
}

inline constexpr RecodeTable CyrillicToLatinTable = BuildTable(CyrillicToLatinRules);
inline constexpr RecodeTable LatinToCyrillicTable = BuildTable(LatinToCyrillicRules);

constexpr const RecodeTable& TableFor(RecodeDirection direction) noexcept
{
    return direction == RecodeDirection::CyrillicToLatin ? CyrillicToLatinTable
                                                         : LatinToCyrillicTable;
}

constexpr std::uint8_t RecodeChar(RecodeDirection direction, std::uint8_t value) noexcept
{
    return TableFor(direction)[value];
}

// The invariants that make a list equal to its table.
namespace detail {

using ValueSet = std::array<bool, 256>;

constexpr ValueSet SourceSet(const RecodeRuleList& rules)
{
    ValueSet set{};
    for (const RecodeRule& rule : rules)
        for (unsigned v = rule.first; v <= rule.last; ++v)
            set[v] = true;
    return set;
}

constexpr bool SourcesDisjoint(const RecodeRuleList& rules)
{
    std::array<int, 256> hits{};
    for (const RecodeRule& rule : rules)
        for (unsigned v = rule.first; v <= rule.last; ++v)
            if (++hits[v] > 1)
                return false;
    return true;
}

constexpr bool ResultsInRangeAndOutsideSources(const RecodeRuleList& rules)
{
    const ValueSet sources = SourceSet(rules);
    for (const RecodeRule& rule : rules)
        for (unsigned v = rule.first; v <= rule.last; ++v) {
            const int result = int(rule.Apply(v));
            if (result < 0 || result > 255 || sources[unsigned(result)])
                return false;
        }
    return true;
}

constexpr std::size_t Count(const ValueSet& set)
{
    std::size_t n = 0;
    for (bool member : set)
        n += member;
    return n;
}

constexpr bool Disjoint(const ValueSet& a, const ValueSet& b)
{
    for (unsigned v = 0; v < 256; ++v)
        if (a[v] && b[v])
            return false;
    return true;
}

// Rule k of one list undoes rule k of the other, and the tables are mutual
// inverses on the source sets (and the identity everywhere else).
constexpr bool ExactInverses(const RecodeRuleList& forward, const RecodeRuleList& backward)
{
    const RecodeTable there = BuildTable(forward);
    const RecodeTable back = BuildTable(backward);
    const ValueSet forwardSources = SourceSet(forward);
    const ValueSet backwardSources = SourceSet(backward);
    for (std::size_t k = 0; k < forward.size(); ++k)
        for (unsigned v = forward[k].first; v <= forward[k].last; ++v)
            if (!backward[k].Matches(forward[k].Apply(v)) ||
                backward[k].Apply(forward[k].Apply(v)) != v)
                return false;
    for (unsigned v = 0; v < 256; ++v) {
        if (forwardSources[v] && (!backwardSources[there[v]] || back[there[v]] != v))
            return false;
        if (!forwardSources[v] && there[v] != v)
            return false;
    }
    return true;
}

} // namespace detail

static_assert(detail::SourcesDisjoint(CyrillicToLatinRules));
static_assert(detail::SourcesDisjoint(LatinToCyrillicRules));
static_assert(detail::ResultsInRangeAndOutsideSources(CyrillicToLatinRules));
static_assert(detail::ResultsInRangeAndOutsideSources(LatinToCyrillicRules));
static_assert(detail::Count(detail::SourceSet(CyrillicToLatinRules)) == 60);
static_assert(detail::Count(detail::SourceSet(LatinToCyrillicRules)) == 60);
static_assert(detail::Disjoint(detail::SourceSet(CyrillicToLatinRules),
                               detail::SourceSet(LatinToCyrillicRules)));
static_assert(detail::ExactInverses(CyrillicToLatinRules, LatinToCyrillicRules));
static_assert(detail::ExactInverses(LatinToCyrillicRules, CyrillicToLatinRules));

} // namespace krlc
