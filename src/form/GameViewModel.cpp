#include "form/GameViewModel.h"

#include "files/Failures.h"
#include "files/ShownName.h"
#include "files/WholeFile.h"
#include "game/strings/Markup.h"
#include "i18n/Translate.h"

#include <algorithm>
#include <utility>

namespace krlc::form {
namespace {

// Pixels at scale 1; past this (an odd font, long unwrapped lines) nothing is
// drawn rather than a picture of hundreds of MB.
constexpr std::int64_t MaxPicturePixels = 1'000'000;

} // namespace

game::GameFont LoadGameFontFile(const files::Path& path)
{
    // The frame is the open failure's, as the window shows it for any file;
    // what is wrong with the font is said in the user's language.
    const auto notAFont = [&](const std::string& what) {
        return files::Failure("Cannot open file \"" + files::ShownName(files::AbsoluteName(path)) + "\". " +
                              i18n::Fill(i18n::Tr("Not a game font: %1"), {what}));
    };
    const files::WholeFile bytes = files::ReadWholeRegularFile(path, game::MaxFontFileSize, /*sharedLock=*/false);
    switch (bytes.outcome) {
    case files::WholeFile::Outcome::Read:
        break;
    case files::WholeFile::Outcome::CannotOpen:
        throw files::EFOpenError(path, bytes.error);
    case files::WholeFile::Outcome::TooLarge:
        throw notAFont(i18n::Fill(i18n::TrN("a file of %1 byte is too large", "a file of %1 bytes is too large",
                                            bytes.size),
                                  {std::to_string(bytes.size)}));
    case files::WholeFile::Outcome::ReadFailed:
        throw files::EReadError();
    }
    game::FontReadResult font = game::ReadGameFont(bytes.bytes);
    if (font.error)
        throw notAFont(font.error->message);
    return std::move(*font.font);
}

Rect GameViewPlace(const Rect& ownerFrame, Size content, const Rect& workArea)
{
    constexpr int Gap = 7;
    // Room for the controls above and the width text below the picture; never
    // larger than the work area.
    const int width = std::min(std::max(std::min(content.width + 24, workArea.width / 2), 400), workArea.width);
    const int height = std::min(std::clamp(content.height + 120, 240, 600), workArea.height);
    int left = ownerFrame.Right() + Gap;
    if (left + width > workArea.Right()) {
        const int leftOfOwner = ownerFrame.left - Gap - width;
        left = leftOfOwner >= workArea.left ? leftOfOwner : workArea.Right() - width;
    }
    const int top = std::clamp(ownerFrame.top, workArea.top, workArea.Bottom() - height);
    return {std::max(left, workArea.left), top, width, height};
}

void EditorLine::AppendPiece(std::string_view start, std::size_t length)
{
    const std::size_t room = Room();
    bytes.append(start.substr(0, std::min(room, length)));
    cut = cut || length > room;
}

void GameViewModel::SetLines(CaretLines read)
{
    lines.clear();
    if (read.caret >= read.lines.size())
        return;
    const std::size_t first = read.caret > std::size_t(LinesAround) ? read.caret - LinesAround : 0;
    std::size_t end = std::min(read.lines.size(), read.caret + 1 + LinesAround);
    // An editor shows an empty last line after a final line break.
    const EditorLine& last = read.lines[end - 1];
    if (read.endsText && end == read.lines.size() && end - 1 > read.caret && last.bytes.empty() && !last.cut)
        --end;
    for (std::size_t index = first; index < end; ++index) {
        // The game gets the Latin coding, its markup untouched; Latin text
        // stays as it is.
        lines.push_back(game::RecodedOutsideMarkup(RecodeDirection::CyrillicToLatin, read.lines[index].bytes));
    }
    caretLine = read.caret - first;
    caretLineCut = read.lines[read.caret].cut;
}

std::optional<GameViewDrawing> GameViewModel::Draw() const
{
    if (!font || lines.empty())
        return std::nullopt;
    std::vector<game::PreviewRow> rows;
    std::size_t caretFirstRow = 0;
    std::size_t caretEndRow = 0;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        if (index == caretLine)
            caretFirstRow = rows.size();
        game::AppendRows(lines[index], game::LayOutText(*font, lines[index], area), rows);
        if (index == caretLine)
            caretEndRow = rows.size();
    }
    const game::PreviewPicture picture(*font, std::move(rows), area);
    GameViewDrawing drawing;
    if (picture.Width() * picture.Height() <= MaxPicturePixels) {
        drawing.rgb = game::ScaledRgb(picture, Scale);
        drawing.width = int(picture.Width()) * Scale;
        drawing.height = int(picture.Height()) * Scale;
    }
    drawing.caretTop = int(picture.RowTop(caretFirstRow)) * Scale;
    drawing.caretBottom = int(picture.RowTop(caretEndRow)) * Scale;

    const std::int64_t width = game::LineWidth(*font, lines[caretLine]);
    const int limit = game::ShapeOf(area).limit;
    drawing.widthOver = limit > 0 && width >= limit;
    const std::string pixels = (caretLineCut ? "не менее " : "") + std::to_string(width);
    drawing.widthText = limit > 0 ? "Ширина строки: " + pixels + " из " + std::to_string(limit) + " пикс."
                                  : "Ширина строки: " + pixels + " пикс.";
    return drawing;
}

} // namespace krlc::form
