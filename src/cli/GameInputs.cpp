/*
 * Loads the game's string file and its fonts, and reports in words why one cannot be used.
 * PakInput::Open must succeed first: it fills bytes_ and builds the reader over them, and Block
 * and Whole then go through that reader. Whole is a loop over Block, so both give the same
 * warnings and set the same cut_ flag. LoadGameFonts matches the font names of the game's areas
 * against a folder listing and hands each match to LoadGameFont.
 */
#include "GameInputs.h"
#include "Translate.h"

#include "InputOutput.h"
#include "StandardStreams.h"
#include "game/strings/Markup.h"
#include "game/strings/StringDump.h"
#include "text/CharacterNames.h"
#include "files/ShownName.h"
#include "files/SystemFile.h"
#include "game/font/GameAreas.h"

#include <algorithm>

namespace krlc::cli {

bool PakInput::Open(const std::string& name)
{
    InputStream input(name);
    // Kept because the stream is gone when Open returns, while Block still names the source in its
    // warnings.
    source_ = input.SourceName();
    std::optional<std::string> bytes = ReadWholeInput(input, MaxWholeInputSize);
    if (!bytes)
        return false;
    bytes_ = std::move(*bytes);
    // Built over the member, after the move into it, because the reader goes on looking into these
    // bytes.
    file_.emplace(bytes_);
    // On this failure file_ still holds a reader, so only Open's result tells whether blocks may
    // be read.
    if (file_->Error()) {
        Report(Fill(Tr("cannot read %1 as the game's string file: %2"), {input.Label(), file_->Error()->message}));
        return false;
    }
    return true;
}

game::StringBlock PakInput::Block(std::size_t index, bool recoded)
{
    std::vector<game::StringCut> cuts;
    game::StringBlock block = file_->ReadBlock(index, cuts);
    for (const game::StringCut& cut : cuts) {
        std::string message = source_ + ": " + Tr("warning: ") + game::DescribeCut(cut);
        const std::string dropped =
            recoded ? game::RecodedOutsideMarkup(RecodeDirection::LatinToCyrillic, cut.dropped) : cut.dropped;
        // A cut that drops nothing to show is still warned about, only without the quoted text.
        if (!dropped.empty())
            message += ": " + text::QuoteWindows1251(game::EscapeDumpText(dropped));
        Report(message);
        // Never cleared, so the flag covers the blocks read so far and is final only after the
        // last one.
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
        Report(Fill(Tr("cannot use %1 as the game's font: %2"), {input.Label(), read.error->message}));
        return std::nullopt;
    }
    return std::move(read.font);
}

std::optional<check::GameFonts> LoadGameFonts(const std::string& folder)
{
    files::SystemError error;
    const std::optional<std::vector<std::string>> listing = files::ListFolder(folder, error);
    if (!listing) {
        Report(Fill(Tr("cannot read the game's folder %1: %2"),
                    {"'" + files::ShownName(folder) + "'", SystemErrorText(error)}));
        return std::nullopt;
    }
    check::GameFonts fonts;
    std::vector<std::string_view> missing;
    for (const game::GameArea& area : game::GameAreas()) {
        // Areas can share a font file: one already loaded or already reported missing is passed
        // over, so it is neither read nor warned about twice.
        if (fonts.Find(area.fontFile) ||
            std::find(missing.begin(), missing.end(), area.fontFile) != missing.end())
            continue;
        const std::optional<std::string> found = game::FindNamed(*listing, area.fontFile);
        if (!found) {
            missing.push_back(area.fontFile);
            std::string areas;
            for (const game::GameArea& user : game::GameAreas())
                if (user.fontFile == area.fontFile)
                    // TRANSLATORS: joins the names of the places that use one font.
                    areas += (areas.empty() ? std::string() : Tr(" and ")) + std::string(user.name);
            // TRANSLATORS: %1 is the game's folder, %2 a font file, %3 the places that use it.
            Report(Tr("warning: ") + Fill(Tr("%1 has no %2: the strings of %3 are not judged for width"),
                                          {"'" + files::ShownName(folder) + "'", area.fontFile, areas}));
            continue;
        }
        // Both systems take '/' between a folder and a name.
        const bool endsInSeparator = folder.ends_with('/') || folder.ends_with('\\');
        // Opens the name as the folder spells it, since the match ignores case but the file system
        // may not.
        std::optional<game::GameFont> font = LoadGameFont(folder + (endsInSeparator ? "" : "/") + *found);
        // A missing font is only skipped, but one that is there and unusable ends the whole load.
        if (!font)
            return std::nullopt;
        // Stored under the area's spelling, the one Find is asked for above.
        fonts.fonts.emplace_back(std::string(area.fontFile), std::move(*font));
    }
    return fonts;
}

} // namespace krlc::cli
