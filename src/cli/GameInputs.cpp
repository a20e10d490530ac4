#include "GameInputs.h"

#include "InputOutput.h"
#include "StandardStreams.h"

namespace krlc::cli {

std::optional<game::GameFont> LoadGameFont(const std::string& name)
{
    // The game's fonts are a few kB; this keeps a wrong file from filling memory.
    constexpr std::size_t MaxFontSize = std::size_t(1) << 20;
    InputStream input(name);
    const std::optional<std::string> bytes = ReadWholeInput(input, MaxFontSize);
    if (!bytes)
        return std::nullopt;
    game::FontReadResult read = game::ReadGameFont(*bytes);
    if (read.error) {
        Report("cannot use " + input.Label() + " as the game's font: " + read.error->message);
        return std::nullopt;
    }
    return std::move(read.font);
}

game::TextArea TextAreaOf(GameArea area) noexcept
{
    switch (area) {
    case GameArea::Scroll:
        return game::TextArea::Scroll;
    case GameArea::Conversation:
        return game::TextArea::Conversation;
    case GameArea::None:
        break;
    }
    return game::TextArea::None;
}

} // namespace krlc::cli
