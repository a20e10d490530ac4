// The failures of loading and saving a text file. Each carries the exact
// message that the error box shows (see ErrorText.h for the final ".").
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace krlc::files {

// Common base: the window and the command-line tool catch this one.
class Failure : public std::exception {
public:
    explicit Failure(const QString& message);

    QString Message() const { return message; }
    // The message in UTF-8.
    const char* what() const noexcept override { return utf8.constData(); }

private:
    QString message;
    QByteArray utf8;
};

// "Cannot open file "<absolute name>". <reason>"
class EFOpenError : public Failure {
public:
    EFOpenError(const QString& fileName, const QString& reason);
};

// "Cannot create file "<absolute name>". <reason>"
class EFCreateError : public Failure {
public:
    EFCreateError(const QString& fileName, const QString& reason);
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

// The name made absolute against the current folder; an empty name stays empty.
QString AbsoluteName(const QString& fileName);

// A reason as messages show it: trailing characters of code 32 or less and
// trailing full stops removed.
QString TrimmedReason(QString reason);

// The system's text for an error number (errno), trimmed as above.
QString SystemText(int errorNumber);

} // namespace krlc::files
