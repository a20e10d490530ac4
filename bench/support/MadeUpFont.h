// The font the window benchmarks open in the game view.
#pragma once

#include <string>

namespace krlc::bench {

// A made-up font of the game's layout: 127 records of 6 rows, 5 pixels wide.
inline std::string MadeUpFont()
{
    std::string font;
    for (const int value : {1, 6, 4, 6, 1, 8}) {
        font += char(value & 0xFF);
        font += char(value >> 8);
    }
    for (int code = 0; code < 127; ++code) {
        for (const int row : {0x70, 0x88, 0xF8, 0x88, 0x88, 0x00})
            font += char(row);
        font += char(5);
    }
    return font;
}

} // namespace krlc::bench
