// What the program says on standard error, and its exit statuses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace krlc::cli {

// Exit statuses.
enum ExitStatus : int {
    Success = 0,
    FindingsReported = 1, // check's findings; what a game file loses or lacks
    Failure = 2,          // usage, input/output or text error
};

// "krlc-cli: message" on standard error.
void Report(std::string_view message);

// Plain text on standard error, such as a summary.
void Note(std::string_view text);

} // namespace krlc::cli
