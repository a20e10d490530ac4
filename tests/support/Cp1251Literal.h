// Test literals: write Russian text in the source (UTF-8) and get the
// Windows-1251 bytes, converted by the C library's iconv so that no code of
// the program under test takes part.
#pragma once

#include <iconv.h>

#include <stdexcept>
#include <string>
#include <string_view>

namespace krlc::test {

inline std::string Convert(std::string_view text, const char* from, const char* to)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        throw std::runtime_error("iconv_open failed");
    std::string in(text);
    std::string out(in.size() * 4 + 4, '\0');
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    const size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (rc == size_t(-1))
        throw std::runtime_error("iconv: not convertible: " + std::string(text));
    out.resize(out.size() - outLeft);
    return out;
}

// "Привет" -> the six Windows-1251 bytes.
inline std::string Cp1251(std::string_view utf8)
{
    return Convert(utf8, "UTF-8", "CP1251");
}

inline std::string Utf8(std::string_view cp1251)
{
    return Convert(cp1251, "CP1251", "UTF-8");
}

} // namespace krlc::test
