// Inputs and outputs by name, with the messages users see when they fail.
#pragma once

#include "text/TextPosition.h"

#include <QFile>
#include <QString>

#include <memory>

namespace krlc::cli {

// The size of the pieces inputs are read in; memory use follows it, not the
// size of the input.
inline constexpr qint64 ChunkSize = 256 * 1024;

// One input of a command: a named file, or standard input for "-".
class InputStream {
public:
    InputStream(const QString& name, QIODevice& standardInput);

    bool IsStandardInput() const { return standardInput_ != nullptr; }

    // Opens a named file (standard input is open already). On failure sets
    // `error`: "cannot open 'x.txt': No such file or directory".
    bool Open(QString& error);

    // Reads the next piece into `buffer` (ChunkSize bytes): its length, 0 at
    // the end, or -1 with `error` set.
    qint64 ReadPiece(char* buffer, QString& error);

    // How messages name it: "'x.txt'" or "standard input".
    QString Label() const;
    // How positions name it: "x.txt" or "<stdin>", as compilers do.
    QString SourceName() const;
    // "x.txt:3:5".
    QString Where(const TextPosition& position) const;

private:
    QString name_;
    QIODevice* standardInput_ = nullptr;
    std::unique_ptr<QFile> file_;
};

// A file name in single quotes, as messages show it.
QString Quoted(const QString& name);

// True when both names lead to the same existing file (also through links).
bool SameFile(const QString& a, const QString& b);

// The system's text for an error number ("Is a directory").
QString SystemErrorText(int errorNumber);

} // namespace krlc::cli
