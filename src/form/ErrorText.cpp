/*
 * Turns a failure that leaves a handler into error box text, and a program path into the box's
 * caption. RunHandler catches the exception, FailureMessage picks the words by its dynamic type,
 * and ErrorBoxText finishes them before showError gets them. No state is kept between calls.
 */
#include "form/ErrorText.h"

#include "files/Failures.h"
#include "text/LowerCase.h"
#include "text/Utf8.h"

#include <cstdint>
#include <new>

namespace krlc::form {
namespace {

// The name's separators: Windows takes either slash.
#ifdef _WIN32
constexpr std::string_view FolderSeparators = "/\\";
#else
constexpr std::string_view FolderSeparators = "/";
#endif

} // namespace

std::string ErrorBoxText(std::string message)
{
    // Compared unsigned: where char is signed, the last byte of a Cyrillic letter is negative and
    // would sort before '.'.
    if (!message.empty() && std::uint8_t(message.back()) > '.')
        message += '.';
    return message;
}

std::string ApplicationTitle(std::string_view programPath)
{
    std::string_view name = programPath;
    if (const std::size_t slash = name.find_last_of(FolderSeparators); slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    // Without a '.', find gives npos and the whole name stays; "/opt/KRLC.1.exe" gives "KRLC",
    // then "Krlc".
    name = name.substr(0, name.find('.'));

    // A byte that starts no well-formed character stays as it is.
    std::string title;
    for (std::size_t at = 0; at < name.size();) {
        const std::size_t length = text::Utf8SequenceLength(name, at);
        // A malformed byte counts as one, so the loop still advances.
        const std::string_view character = name.substr(at, length == 0 ? 1 : length);
        std::string_view lower;
        if (length != 0 && at > 0)
            text::Utf8Decoder().Decode(character, [&](char32_t c) {
                lower = text::LowerCaseOf(c);
                return true;
            });
        title += lower.empty() ? character : lower;
        at += character.size();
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
        // An exception not derived from std::exception passes on to the caller.
        showError(ErrorBoxText(FailureMessage(failure)));
    }
}

} // namespace krlc::form
