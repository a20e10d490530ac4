// What the commands that know the game read besides the text: its font.
#pragma once

#include "CommandLine.h"

#include "game/font/GameFont.h"
#include "game/font/TextLayout.h"

#include <optional>
#include <string>

namespace krlc::cli {

// The font file, or nothing after reporting why it cannot be used.
std::optional<game::GameFont> LoadGameFont(const std::string& name);

game::TextArea TextAreaOf(GameArea area) noexcept;

} // namespace krlc::cli
