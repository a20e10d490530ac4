// The font the checker's tests measure with.
#pragma once

#include "FontBytes.h"
#include "game/font/GameFont.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

namespace krlc::check {

// Every code below 0x7F drawn 5 pixels wide, a space 4 wide: 58 letters are
// wider than a line of the scroll (290).
inline game::GameFont FiveWideFont()
{
    std::map<unsigned, game::test::TestGlyph> glyphs;
    for (unsigned code = 0; code < 0x7F; ++code)
        glyphs[code] = {{0xF8}, 5};
    game::FontReadResult read = game::ReadGameFont(game::test::FontFile(1, 1, 4, 0x7F, glyphs));
    EXPECT_FALSE(read.error);
    return std::move(*read.font);
}

} // namespace krlc::check
