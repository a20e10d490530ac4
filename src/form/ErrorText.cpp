#include "form/ErrorText.h"

#include "files/Failures.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>

namespace krlc::form {
namespace {

struct LowerCase {
    char32_t upper;
    std::string_view lower; // UTF-8; two characters for a few
};

// From the Unicode Character Database at build time (LowerCase.inc).
constexpr LowerCase LowerCases[] = {
#include "LowerCase.inc"
};

std::string_view LowerCaseOf(char32_t character)
{
    const auto* end = std::end(LowerCases);
    const auto* found = std::lower_bound(std::begin(LowerCases), end, character,
                                         [](const LowerCase& entry, char32_t c) { return entry.upper < c; });
    return found != end && found->upper == character ? found->lower : std::string_view();
}

// The character that starts `text` and the length of its UTF-8 form; nothing
// for a byte that starts no well-formed character, which then stays as it is.
struct Decoded {
    char32_t character;
    std::size_t length;
};

std::optional<Decoded> DecodeUtf8(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return std::uint8_t(text[i]); };
    const std::uint8_t first = byte(0);
    if (first < 0x80)
        return Decoded{first, 1};
    const std::size_t length = first >= 0xC2 && first <= 0xDF ? 2 : first >= 0xE0 && first <= 0xEF ? 3
                             : first >= 0xF0 && first <= 0xF4 ? 4 : 0;
    if (length == 0 || text.size() < length)
        return std::nullopt;
    char32_t character = first & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return std::nullopt;
        character = character << 6 | (byte(i) & 0x3F);
    }
    const char32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
    if (character < shortest || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF))
        return std::nullopt;
    return Decoded{character, length};
}

// The name's separators: Windows takes either slash.
#ifdef _WIN32
constexpr std::string_view FolderSeparators = "/\\";
#else
constexpr std::string_view FolderSeparators = "/";
#endif

} // namespace

std::string ErrorBoxText(std::string message)
{
    if (!message.empty() && std::uint8_t(message.back()) > '.')
        message += '.';
    return message;
}

std::string ApplicationTitle(std::string_view programPath)
{
    std::string_view name = programPath;
    if (const std::size_t slash = name.find_last_of(FolderSeparators); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    name = name.substr(0, name.find('.'));

    std::string title;
    for (std::size_t at = 0; at < name.size();) {
        const std::optional<Decoded> decoded = DecodeUtf8(name.substr(at));
        const std::size_t length = decoded ? decoded->length : 1;
        const std::string_view lower = decoded && at > 0 ? LowerCaseOf(decoded->character) : std::string_view();
        title += lower.empty() ? name.substr(at, length) : lower;
        at += length;
    }
    return title;
}

std::string FailureMessage(const std::exception& failure)
{
    if (const auto* fileFailure = dynamic_cast<const files::Failure*>(&failure))
        return fileFailure->Message();
    if (dynamic_cast<const std::bad_alloc*>(&failure))
        return "Out of memory";
    return failure.what();
}

void RunHandler(const std::function<void()>& handler,
                const std::function<void(const std::string& text)>& showError)
{
    try {
        handler();
    } catch (const std::exception& failure) {
        showError(ErrorBoxText(FailureMessage(failure)));
    }
}

} // namespace krlc::form
