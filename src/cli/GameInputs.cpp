#include "GameInputs.h"

#include "InputOutput.h"
#include "StandardStreams.h"
#include "game/strings/Markup.h"
#include "game/strings/StringDump.h"
#include "text/CharacterNames.h"

namespace krlc::cli {

bool PakInput::Open(const std::string& name)
{
    InputStream input(name);
    source_ = input.SourceName();
    std::optional<std::string> bytes = ReadWholeInput(input, MaxWholeInputSize);
    if (!bytes)
        return false;
    bytes_ = std::move(*bytes);
    file_.emplace(bytes_);
    if (file_->Error()) {
        Report("cannot read " + input.Label() + " as the game's string file: " + file_->Error()->message);
        return false;
    }
    return true;
}

game::StringBlock PakInput::Block(std::size_t index, bool recoded)
{
    std::vector<game::StringCut> cuts;
    game::StringBlock block = file_->ReadBlock(index, cuts);
    for (const game::StringCut& cut : cuts) {
        std::string message = source_ + ": warning: " + game::DescribeCut(cut);
        const std::string dropped =
            recoded ? game::RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, cut.dropped) : cut.dropped;
        if (!dropped.empty())
            message += ": " + text::QuoteWindows1251(game::EscapeDumpText(dropped));
        Report(message);
        cut_ = true;
    }
    return block;
}

game::StringFile PakInput::Whole(bool recoded)
{
    game::StringFile file;
    file.blocks.reserve(file_->BlockCount());
    for (std::size_t i = 0; i < file_->BlockCount(); ++i)
        file.blocks.push_back(Block(i, recoded));
    return file;
}

std::optional<game::GameFont> LoadGameFont(const std::string& name)
{
    InputStream input(name);
    const std::optional<std::string> bytes = ReadWholeInput(input, game::MaxFontFileSize);
    if (!bytes)
        return std::nullopt;
    game::FontReadResult read = game::ReadGameFont(*bytes);
    if (read.error) {
        Report("cannot use " + input.Label() + " as the game's font: " + read.error->message);
        return std::nullopt;
    }
    return std::move(read.font);
}

} // namespace krlc::cli
