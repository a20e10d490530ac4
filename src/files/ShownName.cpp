/*
 * Walks the bytes one UTF-8 sequence at a time, copying the printable ones and escaping the rest
 * byte by byte.
 */
#include "files/ShownName.h"

#include "text/Hex.h"
#include "text/Utf8.h"

#include <cstdint>

namespace krlc::files {

std::string ShownName(std::string_view bytes)
{
    std::string shown;
    shown.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = text::Utf8SequenceLength(bytes, at);
        const auto first = std::uint8_t(bytes[at]);
        // Length 0 means no valid sequence starts here; the next byte is then tried afresh.
        if (length == 0 || first < 0x20 || first == 0x7F) {
            shown += text::HexEscape(first);
            ++at;
        } else {
            shown.append(bytes.substr(at, length));
            at += length;
        }
    }
    return shown;
}

} // namespace krlc::files
