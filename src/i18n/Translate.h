// krlc's own messages in the user's language: Russian where the user's
// language is Russian, English otherwise. What scripts parse (FILE:LINE:COLUMN:,
// the finding kinds, exit statuses) never goes through here.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace krlc::i18n {

// Picks the language and finds the catalogue, once; Tr and TrN do it first,
// and so must whatever asks the system for an error's text (which follows
// the language too) before a message is translated.
void SetUpTranslation();

// English from here on, whatever the user's language, the system's error
// texts too: for the tests, whose expected texts are English. Before the
// first message.
void SpeakEnglish();

// The message in the user's language; the English as it is when there is no
// translation.
std::string Tr(const char* message);

// The form of a message that goes with `count`, as the user's language
// forms it (Russian has three: 1 находка, 2 находки, 5 находок).
std::string TrN(const char* singular, const char* plural, std::uint64_t count);

// `pattern` with %1, %2, ... replaced by `arguments` in order: a translation
// may put them where its language needs them.
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments);

// Marks a message for the catalogue where it is written down, in a table,
// so that Tr can translate it where it is shown.
constexpr const char* N_(const char* message) { return message; }

} // namespace krlc::i18n
