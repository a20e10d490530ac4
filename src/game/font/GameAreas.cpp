#include "GameAreas.h"

#include "i18n/Translate.h"

#include <algorithm>
#include <array>

namespace krlc::game {
namespace {

// The figures come from the public reconstruction of the game's program in C
// (file names below) and from the published format notes (uw-formats.txt).
// The names and what happens past an area are in English here (the preview
// picture draws them with the game's font); findings translate them.
constexpr std::array<GameArea, 6> Areas{{
    // SCROLLIO.C, main_scroll: text from x 15 to the right edge 305; 5 rows of 6 pixels.
    {i18n::N_("the message scroll"), "FONT5X6P.SYS", 290, 5, i18n::N_("[MORE], then the next lines"), AreaFit::Wrapped,
     TextArea::Scroll, false},
    // SCROLLIO.C, npc_scroll: text from x 59 to 219. The player's answers, in the
    // same blocks, go to the wider message scroll: a block is judged in the panel.
    {i18n::N_("the conversation panel"), "FONT5X6P.SYS", 160, 13, i18n::N_("[MORE], then the next lines"), AreaFit::Wrapped,
     TextArea::Conversation, false},
    // CONVERSE.C, strt_converse: plates 94 pixels wide at x 43 and 139, the
    // names drawn from x 48 and 144, 89 pixels before the plate ends.
    {i18n::N_("the conversation's name plates"), "FONT5X6P.SYS", 89, 1, i18n::N_("the name runs off the plate"), AreaFit::OneLine,
     TextArea::None, false},
    // CHARGEN.C, drawopt: a question centred in 145 (0x91) pixels from x 164.
    {i18n::N_("character creation"), "FONTCHAR.SYS", 145, 1, i18n::N_("the game draws it past the page"), AreaFit::OneLine, TextArea::None,
     false},
    // STATS.C, sp_hdr and sp_skill: names upper-cased, from x 242, the figures
    // right-aligned at x 312.
    {i18n::N_("the statistics page"), "FONT5X6I.SYS", 70, 1, i18n::N_("it runs into the figures"), AreaFit::OneLine, TextArea::None,
     true},
    // CUTS.C, cutsop_txt and runcutscene: FONTBIG, split at line breaks, then
    // into lines of at most 320 pixels; at most 6 are drawn.
    {i18n::N_("the cutscene subtitles"), "FONTBIG.SYS", 320, 6, i18n::N_("never drawn"), AreaFit::Subtitle, TextArea::None, false},
}};

enum AreaIndex : std::size_t { MessageScroll, ConversationPanel, NamePlates, CharacterCreation, Statistics, Subtitles };

// STATS.C: the class names are strings 0x17 on of block 2, the skill names 0x1F on (20 skills).
constexpr std::size_t FirstClassName = 0x17;
constexpr std::size_t LastSkillName = 0x1F + 19;

} // namespace

std::span<const GameArea> GameAreas() noexcept
{
    return Areas;
}

const GameArea* AreaOfString(std::uint16_t block, std::size_t number) noexcept
{
    switch (block) {
    case 0x0001: // general messages
    case 0x0003: // books and scrolls
    case 0x0004: // item names
    case 0x0005:
    case 0x0006:
    case 0x0008:
    case 0x0009:
    case 0x000A:
        return &Areas[MessageScroll];
    case 0x0002: // character creation; its class and skill names on the statistics page too
        return number >= FirstClassName && number <= LastSkillName ? &Areas[Statistics]
                                                                  : &Areas[CharacterCreation];
    case 0x0007: // the names of the characters one talks to
        return &Areas[NamePlates];
    default:
        break;
    }
    // CUTS.C, runcutscene: cutscene n shows block 0x0C00 + n, n below 0x200.
    if (block >= 0x0C00 && block <= 0x0DFF)
        return &Areas[Subtitles];
    if (block >= 0x0E00)
        return &Areas[ConversationPanel];
    return nullptr;
}

std::string AreaLabel(const GameArea& area)
{
    return std::string(area.name) + ", " + std::to_string(area.width) + " pixels";
}

std::vector<std::size_t> SubtitleLineStarts(const GameFont& font, std::string_view text, int width)
{
    // The game measures each word with the space after it, and starts a new line
    // before a word that would take the line past the width. A word wider than
    // a whole line is a line of its own here (the game cannot lay it out).
    std::vector<std::size_t> starts;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        starts.push_back(at);
        std::int64_t used = 0;
        for (std::size_t word = at; word < end;) {
            std::size_t next = text.find(' ', word);
            next = next == std::string_view::npos || next >= end ? end : next + 1;
            std::int64_t wordWidth = 0;
            for (std::size_t i = word; i < next; ++i)
                wordWidth += font.Advance(std::uint8_t(text[i]));
            if (used > 0 && used + wordWidth > width) {
                starts.push_back(word);
                used = 0;
            }
            used += wordWidth;
            word = next;
        }
        if (end == text.size())
            break;
        at = end + 1;
    }
    return starts;
}

std::optional<std::string> FindNamed(std::span<const std::string> listing, std::string_view name)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    for (const std::string& entry : listing)
        if (entry.size() == name.size() &&
            std::equal(entry.begin(), entry.end(), name.begin(),
                       [&](char a, char b) { return upper(a) == upper(b); }))
            return entry;
    return std::nullopt;
}

std::string UpperCased(std::string_view latin)
{
    std::string upper(latin);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return upper;
}

} // namespace krlc::game
