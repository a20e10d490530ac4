// Text between the program's UTF-8 (the form's texts, file names for the file
// layer) and the UTF-16 of Windows' W calls.
#pragma once

#include <string>
#include <string_view>

namespace krlc::win32 {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);

} // namespace krlc::win32
