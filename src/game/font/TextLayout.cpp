/*
 * Breaks a game string into the lines an area shows and notes the words and bytes that will not
 * come out as written. Run walks the text once: spaces are only counted as pending, and Word
 * measures a whole word, reports its problems and places it, in pieces when the area wraps.
 * Pending spaces join the line when the next word is placed on it and are dropped when the line
 * ends first. FinishLine stores the current line and StartLine resets the state for the next, so
 * they are called as a pair except at the end of the text. EscapeLength is the one test for
 * escapes, shared by layout and LineWidth.
 */
#include "TextLayout.h"

#include "text/Hex.h"

#include <array>

namespace krlc::game {
namespace {

// Adds the character itself for printable ASCII only, so that the messages stay ASCII whatever
// byte the text holds.
std::string ByteName(std::uint8_t byte)
{
    if (byte >= 0x20 && byte < 0x7F)
        return text::HexByte(byte) + " ('" + char(byte) + "')";
    return text::HexByte(byte);
}

// Good for one Run, which moves the result out. The font and the text are held by reference and
// view and must stay alive until then.
class Layout {
public:
    Layout(const GameFont& font, std::string_view text, TextArea area)
        : font_(font), text_(text), area_(area), shape_(ShapeOf(area)), wraps_(shape_.limit > 0)
    {
    }

    TextLayout Run()
    {
        const std::size_t size = text_.size();
        std::size_t i = 0;
        while (i < size) {
            const char c = text_[i];
            if (c == '\n') {
                FinishLine();
                StartLine(i + 1, false);
            } else if (wraps_ && c == '\\' && EscapeLength(text_, i) == 2 && text_[i + 1] == 'm') {
                ForceMore(i + 2);
                i += 2;
                continue;
            } else if (c == ' ') {
                // Only the first space of a run sets the start, which PlaceWrapped needs when it
                // has to cut the spaces too.
                if (!pendingSpaces_)
                    pendingBegin_ = i;
                pendingSpace_ += font_.Advance(' ');
                pendingSpaces_ = true;
            } else {
                i = Word(i);
                continue;
            }
            ++i;
        }
        // The last line has no line break to end it; this also gives an empty text its one line.
        // Spaces still pending are left out of it.
        FinishLine();
        return std::move(out_);
    }

private:
    // Units are escapes (2 bytes) and single bytes.
    std::size_t UnitLength(std::size_t at) const
    {
        const std::size_t escape = EscapeLength(text_, at);
        return escape ? escape : 1;
    }
    int UnitAdvance(std::size_t at) const
    {
        // The cast keeps bytes from 0x80 up from turning into negative codes where char is signed.
        return EscapeLength(text_, at) ? 0 : font_.Advance(std::uint8_t(text_[at]));
    }
    bool EndsWord(std::size_t at) const
    {
        const char c = text_[at];
        return c == ' ' || c == '\n' || (wraps_ && c == '\\' && EscapeLength(text_, at) == 2 && text_[at + 1] == 'm');
    }

    // Lays out the word starting at `begin`; returns where it ends.
    std::size_t Word(std::size_t begin)
    {
        std::size_t end = begin;
        std::int64_t width = 0;
        while (end < text_.size() && !EndsWord(end)) {
            width += UnitAdvance(end);
            end += UnitLength(end);
        }
        // Measured over the whole word before it is cut, and reported ahead of its bytes'
        // findings, which keeps the findings in text order.
        if (wraps_ && (width >= shape_.limit || end - begin > MaxPieceCharacters))
            AddTooWide(begin, end, width);
        for (std::size_t at = begin; at < end; at += UnitLength(at))
            if (!EscapeLength(text_, at))
                CheckCode(at);
        if (!wraps_) {
            PlaceSpaces(begin);
            Place(begin, end, width);
            return end;
        }
        // Pieces of at most 49 characters, never ending inside an escape.
        std::size_t piece = begin;
        while (piece < end) {
            std::size_t pieceEnd = piece;
            std::int64_t pieceWidth = 0;
            // Lengths count bytes, so an escape counts as 2. A plain word of 120 characters gives
            // pieces of 49, 49 and 22; when an escape would take bytes 49 and 50, the first piece
            // stops at 48.
            while (pieceEnd < end && pieceEnd - piece + UnitLength(pieceEnd) <= MaxPieceCharacters) {
                pieceWidth += UnitAdvance(pieceEnd);
                pieceEnd += UnitLength(pieceEnd);
            }
            if (pieceEnd == piece) // an escape straddling a piece of one character
                pieceEnd += UnitLength(pieceEnd);
            PlaceWrapped(piece, pieceEnd, pieceWidth);
            piece = pieceEnd;
        }
        return end;
    }

    void PlaceWrapped(std::size_t begin, std::size_t end, std::int64_t width)
    {
        // With the scroll's limit of 290, a line at 200 with 4 pixels of spaces takes a word of 85
        // (289) but not one of 86 (290). StartLine also forgets the pending spaces, so the test
        // below sees an empty line.
        if (hasContent_ && x_ + pendingSpace_ + width >= shape_.limit) {
            FinishLine();
            StartLine(begin, false);
        }
        if (x_ + pendingSpace_ + width < shape_.limit) {
            PlaceSpaces(begin);
            Place(begin, end, width);
            return;
        }
        // Too long for a line: cut before the character that reaches the
        // edge. Spaces still pending here start a line, and are cut alike.
        std::size_t at = pendingSpaces_ ? pendingBegin_ : begin;
        pendingSpace_ = 0;
        pendingSpaces_ = false;
        while (at < end) {
            const std::size_t length = UnitLength(at);
            const int advance = UnitAdvance(at);
            // Content is required so that a glyph wider than the area still gets placed and the
            // loop moves on. An escape has no advance and stays at the end of the current line.
            if (hasContent_ && advance > 0 && x_ + advance >= shape_.limit) {
                FinishLine();
                StartLine(at, false);
            }
            Place(at, at + length, advance);
            at += length;
        }
    }

    void PlaceSpaces(std::size_t next)
    {
        if (!pendingSpaces_)
            return;
        x_ += pendingSpace_;
        // The line's bytes run without a gap, so its end moves up to the word and takes in the
        // spaces.
        line_.end = next;
        hasContent_ = true;
        pendingSpace_ = 0;
        pendingSpaces_ = false;
    }

    // Escapes alone are no content: a `\m` after them starts no new line.
    void Place(std::size_t begin, std::size_t end, std::int64_t width)
    {
        x_ += width;
        line_.end = end;
        for (std::size_t at = begin; at < end && !hasContent_; at += UnitLength(at))
            hasContent_ = EscapeLength(text_, at) == 0;
    }

    // Two `\m` in a row, or one right after a line break, give a single [MORE], since the second
    // finds no content and reuses the line.
    void ForceMore(std::size_t next)
    {
        if (hasContent_) {
            FinishLine();
            StartLine(next, true);
            return;
        }
        // Nothing drawn on this line yet: it becomes the first of the new screen.
        line_.begin = line_.end = next;
        pendingSpace_ = 0;
        pendingSpaces_ = false;
        screenRow_ = 0;
        line_.morePrompt = true;
        line_.pastVisible = false;
    }

    void FinishLine()
    {
        // The width leaves out pending spaces, matching the end of the line, which also stops
        // before them.
        line_.width = x_;
        out_.lines.push_back(line_);
    }

    void StartLine(std::size_t at, bool forcedMore)
    {
        screenRow_ = forcedMore ? 0 : screenRow_ + 1;
        const int visible = wraps_ ? shape_.visibleLines : 0;
        line_ = {};
        line_.begin = line_.end = at;
        // In the scroll, with 5 visible lines, rows 5, 10 and so on get a prompt, and rows from 5
        // on are past the visible ones. After `\m` the count starts again at 0.
        line_.morePrompt = forcedMore || (visible > 0 && screenRow_ > 0 && screenRow_ % std::size_t(visible) == 0);
        line_.pastVisible = visible > 0 && screenRow_ >= std::size_t(visible);
        x_ = 0;
        hasContent_ = false;
        pendingSpace_ = 0;
        pendingSpaces_ = false;
    }

    void AddTooWide(std::size_t begin, std::size_t end, std::int64_t width)
    {
        std::string message;
        // A word may break both limits; the pixel message then wins, so a word gets at most one
        // finding of this kind.
        if (width >= shape_.limit)
            message = "a word of " + std::to_string(width) + " pixels does not fit a line of the " +
                      std::string(NameOf(area_)) + " (below " + std::to_string(shape_.limit) +
                      "); the game cuts it";
        else
            message = "a word of " + std::to_string(end - begin) +
                      " characters; the game cuts words longer than 49";
        out_.findings.push_back(
            {LayoutProblem::TooWide, begin, end - begin, std::uint8_t(text_[begin]), std::move(message)});
    }

    void CheckCode(std::size_t at)
    {
        const auto byte = std::uint8_t(text_[at]);
        if (!GameFont::IsDrawnAsIs(byte)) {
            std::string message = "byte " + ByteName(byte) + " is drawn as '?'";
            if (!font_.HasGlyph(UndrawnStandIn))
                message += ", which the font has no glyph for";
            out_.findings.push_back({LayoutProblem::DrawnAsQuestionMark, at, 1, byte, std::move(message)});
        } else if (byte != ' ' && !font_.HasGlyph(byte)) {
            out_.findings.push_back({LayoutProblem::NoGlyph, at, 1, byte,
                                     "code " + ByteName(byte) + " has no glyph in the font (" +
                                         std::to_string(font_.RecordCount()) +
                                         " records): nothing is drawn"});
        }
    }

    const GameFont& font_;
    std::string_view text_;
    TextArea area_;
    AreaShape shape_;
    // Set from shape_ in the constructor, so it must stay declared after it.
    bool wraps_;

    TextLayout out_;
    LaidOutLine line_;
    // Counted from the start of the text or the last `\m`, not an index into out_.lines.
    std::size_t screenRow_ = 0;
    std::int64_t x_ = 0;
    bool hasContent_ = false;
    std::int64_t pendingSpace_ = 0;       // the advance of the spaces before the next word
    bool pendingSpaces_ = false; // there are such spaces (a space may be 0 wide)
    // Meaningful only while pendingSpaces_ is true.
    std::size_t pendingBegin_ = 0;
};

} // namespace

std::string_view NameOf(TextArea area) noexcept
{
    switch (area) {
    case TextArea::Scroll:
        return "scroll";
    case TextArea::Conversation:
        return "conversation";
    case TextArea::None:
        break;
    }
    return "none";
}

// Matches the exact lower-case names by asking NameOf, so the two cannot disagree; a new area has
// to be added to this list as well.
std::optional<TextArea> TextAreaNamed(std::string_view name) noexcept
{
    for (TextArea area : {TextArea::Scroll, TextArea::Conversation, TextArea::None})
        if (NameOf(area) == name)
            return area;
    return std::nullopt;
}

std::size_t EscapeLength(std::string_view text, std::size_t offset) noexcept
{
    // A backslash as the last byte has no code after it and counts as a plain character. Of two
    // backslashes before an m, the first is plain and the second starts the escape.
    if (offset + 1 >= text.size() || text[offset] != '\\')
        return 0;
    const char code = text[offset + 1];
    return (code >= '0' && code <= '6') || code == 'm' || code == 'p' || code == 'P' ? 2 : 0;
}

TextLayout LayOutText(const GameFont& font, std::string_view text, TextArea area)
{
    return Layout(font, text, area).Run();
}

// Expects the bytes of a single line: a line break in them would be measured like any other
// character.
std::int64_t LineWidth(const GameFont& font, std::string_view bytes) noexcept
{
    std::int64_t width = 0;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t escape = EscapeLength(bytes, at);
        if (escape) {
            at += escape;
            continue;
        }
        width += font.Advance(std::uint8_t(bytes[at]));
        ++at;
    }
    return width;
}

} // namespace krlc::game
