// Whole files read into memory under a size cap. The failures are told apart
// so that each caller words them its own way.
#pragma once

#include "files/SystemFile.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace krlc::files {

struct WholeFile {
    enum class Outcome {
        Read,
        CannotOpen, // `error` says why: also a folder, a FIFO or device, a file locked by a writer
        TooLarge,   // `size` is its size on disk
        ReadFailed, // an error, or fewer bytes than its size
    };
    Outcome outcome = Outcome::Read;
    SystemError error;
    std::uint64_t size = 0;
    std::string bytes; // the file, when it was read
};

// A regular file as the windows read the files they are given: opened
// without waiting (a FIFO without a writer must not hang a window), anything
// but a regular file refused, one over `maxSize` refused before a byte is
// read, then read in one go of its size: a file that gives less is a failed
// read, never a shorter text. With `sharedLock`, a file that a writer holds
// locked is refused (WouldBlockError()).
WholeFile ReadWholeRegularFile(const Path& path, std::uint64_t maxSize, bool sharedLock);

struct StreamRead {
    std::string bytes;
    SystemError error;     // reading failed
    bool tooLarge = false; // more than the limit arrived
};

// The rest of an open file, FIFO or stream, to its end, as long as it is at
// most `limit` bytes; read `pieceSize` bytes at a time, or all at once when
// it is a regular file of a known size.
StreamRead ReadToEnd(SystemFile& file, std::size_t limit, std::size_t pieceSize);

} // namespace krlc::files
