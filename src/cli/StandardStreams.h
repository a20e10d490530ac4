// The standard streams of a run, passed in so that tests can use buffers.
#pragma once

#include <QIODevice>
#include <QString>

#include <string_view>

namespace krlc::cli {

// Exit statuses.
enum ExitStatus : int {
    Success = 0,
    FindingsReported = 1, // check only
    Failure = 2,          // usage, input/output or text error
};

class StandardStreams {
public:
    StandardStreams(QIODevice& input, QIODevice& output, QIODevice& errors)
        : input_(input), output_(output), errors_(errors)
    {
    }

    QIODevice& Input() const { return input_; }
    QIODevice& Output() const { return output_; }

    // "krlc-cli: message" on standard error.
    void Report(const QString& message) const;

    // Plain text on standard error, such as a summary.
    void Note(const QString& text) const;

private:
    QIODevice& input_;
    QIODevice& output_;
    QIODevice& errors_;
};

// Writes all of `bytes`, also when the device takes them in parts. On
// failure returns false; the device's errorString() tells why.
bool WriteAll(QIODevice& device, std::string_view bytes);

} // namespace krlc::cli
