/*
 * Scans forward from the caret to bound the text needed, then walks back to the first line shown
 * and converts each line to bytes. Both passes take only a whole CR LF pair as a break, so a lone
 * CR or LF stays inside its line.
 */
#include "form/CaretLinesInText.h"

#include "form/EditorCodec.h"

#include <algorithm>
#include <utility>

namespace krlc::form {

std::size_t CaretLinesEnd(const char16_t* text, std::size_t caret, bool& endsText)
{
    std::size_t at = caret;
    for (int breaks = 0;; ++at) {
        if (text[at] == u'\0') {
            endsText = true;
            return at;
        }
        // The first break ends the caret's own line, hence one more than LinesAround; text[at + 1]
        // is at worst the terminating NUL.
        if (text[at] == u'\r' && text[at + 1] == u'\n' && ++breaks > GameViewModel::LinesAround) {
            endsText = false;
            return at;
        }
    }
}

CaretLines CaretLinesInText(std::u16string_view text, std::size_t caret, bool textEndsThere)
{
    caret = std::min(caret, text.size());
    const auto lineStart = [&](std::size_t at) {
        // Starting at `at - 2` finds only breaks that end by `at`: in "a\r\nb", 3 gives 3, but 2,
        // inside the break, gives 0.
        const std::size_t lineFeed = at < 2 ? std::u16string_view::npos : text.rfind(u"\r\n", at - 2);
        return lineFeed == std::u16string_view::npos ? 0 : lineFeed + 2;
    };
    const auto lineEnd = [&](std::size_t start) { return std::min(text.find(u"\r\n", start), text.size()); };

    std::size_t first = lineStart(caret);
    CaretLines read;
    for (int before = 0; before < GameViewModel::LinesAround && first > 0; ++before) {
        first = lineStart(first - 2);
        ++read.caret;
    }
    std::size_t start = first;
    for (std::size_t line = 0; line <= read.caret + GameViewModel::LinesAround; ++line) {
        const std::size_t end = lineEnd(start);
        EditorLine editorLine;
        const std::size_t wanted = std::min(end - start, editorLine.Room());
        // Only what fits is converted, but the line's full length is passed along.
        editorLine.AppendPiece(TextToBytes(text.substr(start, wanted)), end - start);
        read.lines.push_back(std::move(editorLine));
        if (end == text.size()) {
            read.endsText = textEndsThere;
            break;
        }
        start = end + 2;
    }
    return read;
}

} // namespace krlc::form
