// Loading a text file into the editor and saving the editor's text.
// Bytes are characters: nothing is converted and no byte-order mark is known.
#pragma once

#include "files/Failures.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace krlc::files {

// What the editor holds, measured on its plain-text editor: a text of this
// size in lines of 50 characters loads and shows in about 3.5 s; a larger
// file is refused before it is read.
inline constexpr qint64 MaxTextSize = qint64(32) << 20;

// Line breaks the editor holds; its time grows with the lines, so a text of
// many short lines is refused too (a million empty lines take about 6.5 s).
inline constexpr qint64 MaxLineCount = 1'000'000;

// Every line break (CR LF, a CR alone, an LF alone) made CR LF in one scan,
// the text cut at the first zero byte. So LF CR, CR CR LF and LF LF each give
// two breaks, and the result is never shorter than the text before the zero.
QByteArray MakeLineBreaksCrLf(QByteArrayView raw);

// The whole file as the editor takes it: read-only with a shared lock, in one
// read of its size, line breaks made CR LF, cut at the first zero byte.
// Throws EFOpenError (missing, not a regular file, locked by a writer),
// EInvalidOperation (over MaxTextSize or MaxLineCount), EReadError.
QByteArray LoadText(const QString& fileName);

// Replaces the named file with the text byte for byte, atomically: the file
// is changed only when every byte is written, and a failure leaves no
// temporary behind. Throws EFCreateError (cannot create or replace),
// EWriteError (not every byte written).
void SaveText(const QString& fileName, QByteArrayView text);

// Where the text of a loaded file is saved: the name with "2" appended after
// any extension, so the loaded file itself is never written.
QString OutputFileName(const QString& loadedFileName);

} // namespace krlc::files
