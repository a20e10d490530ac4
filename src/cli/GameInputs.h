// What the commands that know the game read besides a text: its string file
// and its font.
#pragma once

#include "check/TextChecker.h"
#include "game/font/GameFont.h"
#include "game/strings/StringFile.h"
#include "game/strings/StringFileReader.h"

#include <cstddef>
#include <optional>
#include <string>

namespace krlc::cli {

// A game string file, checked whole when it is opened and then read a block
// at a time, so that memory holds one block whatever the file claims.
class PakInput {
public:
    PakInput() = default;
    PakInput(const PakInput&) = delete; // the reader looks into bytes_
    PakInput& operator=(const PakInput&) = delete;

    // Reports why the file cannot be read.
    bool Open(const std::string& name);

    const game::StringFileReader& File() const { return *file_; }

    // Block `index`, with a warning for each string the game cuts at 0xFF;
    // what it cuts off is shown in Cyrillic when the file is `recoded`.
    game::StringBlock Block(std::size_t index, bool recoded);

    // The whole file, for a command that needs it all at once.
    game::StringFile Whole(bool recoded);

    // Whether a string was cut.
    bool Cut() const { return cut_; }

private:
    std::string source_;
    std::string bytes_;
    std::optional<game::StringFileReader> file_;
    bool cut_ = false;
};

// The font file, or nothing after reporting why it cannot be used.
std::optional<game::GameFont> LoadGameFont(const std::string& name);

// The fonts of the game's data folder that its areas use, found by their
// names in any case. A font the folder lacks is said once, as a warning, and
// left out: the strings it draws are not judged for width. Nothing after
// reporting why the folder, or a font in it, cannot be used.
std::optional<check::GameFonts> LoadGameFonts(const std::string& folder);

} // namespace krlc::cli
