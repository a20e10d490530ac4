/*
 * Recodes text held as lines: each line is read as a copy, recoded in that copy and written back.
 */
#include "RecodeLines.h"

#include "BulkRecode.h"

namespace krlc {

std::string RecodeLine(RecodeDirection direction, std::string line)
{
    RecodeInPlace(direction, line);
    return line;
}

void RecodeLines(RecodeDirection direction, LineList& lines, CountDisplay& display)
{
    // Taken once, so WriteLine must not change the number of lines.
    const std::size_t count = lines.LineCount();
    display.ShowCount(std::to_string(count));
    for (std::size_t index = 0; index < count; ++index) {
        std::string line = lines.ReadLine(index);
        if (line.empty())
            continue;
        lines.WriteLine(index, RecodeLine(direction, std::move(line)));
    }
}

} // namespace krlc
