#include "StandardStreams.h"

#include "files/SystemFile.h"

#include <string>

namespace krlc::cli {

void Report(std::string_view message)
{
    // One write, so that messages of programs sharing the terminal do not interleave mid-line.
    std::string line = "krlc-cli: ";
    line += message;
    line += '\n';
    Note(line);
}

void Note(std::string_view text)
{
    // Nothing is left to tell about a failure to write standard error.
    files::StandardError().WriteText(text);
}

} // namespace krlc::cli
