#include "Utf16.h"

#include "files/SystemFile.h"

namespace krlc::win32 {

std::wstring Widen(std::string_view utf8)
{
    // The form's texts and messages are UTF-8 without a NUL: nothing is refused.
    std::wstring wide;
    files::Widen(utf8, wide);
    return wide;
}

std::string Narrow(std::wstring_view utf16)
{
    return files::Narrow(utf16);
}

} // namespace krlc::win32
