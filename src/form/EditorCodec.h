// The editor shows UTF-16 characters; the document is Windows-1251 bytes.
// Every byte has exactly one character and back, so a text survives the
// editor intact. Both windows' editors hold UTF-16 (QString, Win32's WCHAR),
// so each writes straight into its own buffer: no copy of a large text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace krlc::form {

// One character per byte into `text`, which has room for bytes.size().
void BytesToText(std::string_view bytes, char16_t* text) noexcept;

// One byte per UTF-16 code unit into `bytes`, which has room for
// text.size(); a code unit that Windows-1251 lacks becomes '?' (the editor
// never holds one).
void TextToBytes(std::u16string_view text, char* bytes) noexcept;
std::string TextToBytes(std::u16string_view text);

bool IsEncodable(char16_t character) noexcept;

// What an entered text (typed, pasted, dropped, composed) becomes: each
// character itself when Windows-1251 holds it, '?' otherwise, a surrogate
// pair one '?'. This stands in for the OEM conversion of a Windows edit
// control, which has no counterpart here. Writes into `filtered`, which has
// room for text.size(), and returns the length written.
std::size_t FilterEntered(std::u16string_view text, char16_t* filtered) noexcept;
std::u16string FilterEntered(std::u16string_view text);

} // namespace krlc::form
