// Loading a text file into the editor and saving the editor's text.
// Bytes are Windows-1251 characters: nothing is converted, except a file that
// starts with UTF-8's byte-order mark, as Notepad saves one, which is read as
// UTF-8.
#pragma once

#include "files/Failures.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace krlc::files {

// The largest file loaded, by its size on disk: a larger one is refused
// before it is read. Made CR LF, its text may grow by one byte a line.
inline constexpr std::int64_t MaxTextSize = std::int64_t(32) << 20;

// The most lines a loaded text may have, counted as the editor's line list
// counts them (LineCount); the editor's time grows with the lines, so a text
// of many short lines is refused too.
inline constexpr std::int64_t MaxLineCount = 1'000'000;

// Every line break (CR LF, a CR alone, an LF alone) made CR LF in one scan,
// the text cut at the first zero byte. So LF CR, CR CR LF and LF LF each give
// two breaks, and the result is never shorter than the text before the zero.
std::string MakeLineBreaksCrLf(std::string_view raw);

// The lines of a text whose breaks are CR LF: every break ends one, and the
// text after the last break is one more unless it is empty. So "" has none,
// "a" one, "a\r\n" one, "\r\n" one and "a\r\nb" two.
std::size_t LineCount(std::string_view crLfText);

// The bytes of a file as Windows-1251 text: after UTF-8's byte-order mark,
// the rest decoded as UTF-8 with the mark dropped, each character that
// Windows-1251 lacks and each byte that starts no well-formed character made
// '?', as the editor makes a typed one; any other bytes as they are.
std::string Windows1251FromFileBytes(std::string raw);

// The whole file as the editor takes it: read-only with a shared lock, in one
// read of its size, as Windows1251FromFileBytes makes it, line breaks made
// CR LF, cut at the first zero byte.
// Throws EFOpenError (missing, not a regular file, locked by a writer),
// EInvalidOperation (a file over MaxTextSize, a text over MaxLineCount),
// EReadError.
std::string LoadText(const Path& fileName);

// Writes the text byte for byte by the output rule (OutputFile.h): a regular
// file is replaced only when every byte is written, a device or FIFO written
// in place. Throws EFCreateError (cannot create or replace), EWriteError (not
// every byte written).
void SaveText(const Path& fileName, std::string_view text);

// Where the text of a loaded file is saved: the name with "2" appended after
// any extension, so the loaded file itself is never written.
Path OutputFileName(const Path& loadedFileName);

} // namespace krlc::files
