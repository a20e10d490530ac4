// The zlib calls that the PNG writer and reader make. On Linux, zlib is loaded
// when the first picture is written or read: the other commands (nearly every run) start
// without it, since loading it costs about as much as recoding a page of text.
// Elsewhere the library is linked in and this is a table of its functions.
#pragma once

#include <zlib.h>

#include <string>

namespace krlc::png {

struct ZlibCalls {
    decltype(&::crc32) crc32;
    decltype(&::deflateInit_) deflateInit_;
    decltype(&::deflate) deflate;
    decltype(&::deflateEnd) deflateEnd;
    decltype(&::inflateInit_) inflateInit_;
    decltype(&::inflate) inflate;
    decltype(&::inflateEnd) inflateEnd;
};

// The calls, or nullptr with the reason in `why` when zlib cannot be loaded.
const ZlibCalls* Zlib(std::string& why);

} // namespace krlc::png
