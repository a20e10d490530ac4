// The recoding pass: every line of a line list, one after the other, in place.
#pragma once

#include "RecodeRules.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace krlc {

// A document as a list of lines (without their line breaks), numbered from 0.
class LineList {
public:
    virtual ~LineList() = default;
    virtual std::size_t LineCount() const = 0;
    virtual std::string ReadLine(std::size_t index) const = 0;
    // Replaces the characters of one line; breaks and other lines stay.
    virtual void WriteLine(std::size_t index, std::string_view line) = 0;
};

// Where the pass reports the line count, before it reads any line.
class CountDisplay {
public:
    virtual ~CountDisplay() = default;
    virtual void ShowCount(const std::string& text) = 0;
};

// Same length; only characters of the direction's source set change.
std::string RecodeLine(RecodeDirection direction, std::string line);

// Reads the count once and shows it before any line is read, then recodes
// every line in order. Empty lines are never written back; every other line
// is, changed or not.
void RecodeLines(RecodeDirection direction, LineList& lines, CountDisplay& display);

} // namespace krlc
