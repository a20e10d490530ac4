// The failures of loading and saving a text file. Each carries the exact
// message that the window's error box shows (before its final ".").
#pragma once

#include "files/SystemFile.h"

#include <exception>
#include <string>

namespace krlc::files {

// Common base of the file failures.
class Failure : public std::exception {
public:
    explicit Failure(std::string message) : message_(std::move(message)) {}

    // The message in UTF-8.
    const std::string& Message() const noexcept { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// "Cannot open file "<absolute name>". <reason>"
class EFOpenError : public Failure {
public:
    EFOpenError(const Path& fileName, SystemError reason);
};

// "Cannot create file "<absolute name>". <reason>"
class EFCreateError : public Failure {
public:
    EFCreateError(const Path& fileName, SystemError reason);
};

// The file was opened but could not be read whole.
class EReadError : public Failure {
public:
    EReadError();
};

// Not every byte of the text reached the file.
class EWriteError : public Failure {
public:
    EWriteError();
};

// The text is more than the editor can hold.
class EInvalidOperation : public Failure {
public:
    EInvalidOperation();
};

// A reason as messages show it: trailing characters of code 32 or less and
// trailing full stops removed.
std::string TrimmedReason(std::string reason);

// The system's text for an error, trimmed as above.
std::string ReasonText(SystemError error);

} // namespace krlc::files
