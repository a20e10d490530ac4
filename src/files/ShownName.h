// File names and other bytes from the user, made fit for a message.
#pragma once

#include <string>
#include <string_view>

namespace krlc::files {

// The bytes as UTF-8 text: valid UTF-8 as it is, every byte that is not part
// of a valid sequence, and every control character, as \xHH (so an old
// Windows-1251 name "cp\xC4\xE0.txt" shows as it stands, never raw).
std::string ShownName(std::string_view bytes);

} // namespace krlc::files
