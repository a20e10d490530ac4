/*
 * Builds the place prefix of a message, leaving out line and column when the line is 0.
 */
#include "TextPosition.h"

namespace krlc::text {

std::string FormatPosition(std::string_view source, const TextPosition& where)
{
    std::string text(source);
    if (where.line == 0)
        return text;
    text += ':' + std::to_string(where.line) + ':' + std::to_string(where.column);
    return text;
}

} // namespace krlc::text
