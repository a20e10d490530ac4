// Opening inputs and outputs by name, with the messages users see when that fails.
#pragma once

#include <QFile>
#include <QString>

#include <memory>

namespace krlc::cli {

// The size of the pieces inputs are read in; memory use follows it, not the
// size of the input.
inline constexpr qint64 ChunkSize = 256 * 1024;

// Opens a named input for reading as a stream. On failure returns nothing
// and sets `error` ("cannot open 'x.txt': No such file or directory").
std::unique_ptr<QFile> OpenInput(const QString& name, QString& error);

// How messages name a file: in single quotes.
QString Quoted(const QString& name);

// True when both names lead to the same existing file (also through links).
bool SameFile(const QString& a, const QString& b);

// The system's text for an error number ("Is a directory").
QString SystemErrorText(int errorNumber);

} // namespace krlc::cli
