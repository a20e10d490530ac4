// The choice of encoding for human text, apart from the system calls that
// find the destination, so that it reads the same on every system.
#include "files/SystemFile.h"

namespace krlc::files {

StreamEncoding ChooseTextEncoding(TextDestination destination, unsigned consoleOutputCodePage) noexcept
{
    constexpr unsigned Utf8CodePage = 65001; // CP_UTF8
    switch (destination) {
    case TextDestination::Console:
        return {StreamEncoding::Kind::Console};
    case TextDestination::Pipe:
        // A pipe in a console leads to `more` or `findstr`, which show bytes
        // in the console's code page. Without a console another program reads
        // it: UTF-8, as everywhere else.
        if (consoleOutputCodePage != 0 && consoleOutputCodePage != Utf8CodePage)
            return {StreamEncoding::Kind::CodePage, consoleOutputCodePage};
        return {};
    case TextDestination::DiskFile:
    case TextDestination::Other:
        break;
    }
    return {};
}

} // namespace krlc::files
