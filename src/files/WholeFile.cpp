#include "files/WholeFile.h"

#include <algorithm>

namespace krlc::files {

WholeFile ReadWholeRegularFile(const Path& path, std::uint64_t maxSize, bool sharedLock)
{
    WholeFile whole;
    const auto cannotOpen = [&](SystemError error) {
        whole.outcome = WholeFile::Outcome::CannotOpen;
        whole.error = error;
        return std::move(whole);
    };
    SystemFile file;
    if (const SystemError error = OpenForReading(path, OpenWait::NoWait, file))
        return cannotOpen(error);
    FileStatus status;
    if (const SystemError error = file.Status(status))
        return cannotOpen(error);
    // Only a regular file has a size to read whole; a FIFO or device could block or never end.
    if (status.kind != FileKind::Regular)
        return cannotOpen(status.kind == FileKind::Directory ? IsADirectoryError() : NotARegularFileError());
    // Readers share; a program holding the exclusive lock is writing.
    if (sharedLock) {
        if (const SystemError error = file.LockShared())
            return cannotOpen(error);
    }
    if (status.size > maxSize) {
        whole.outcome = WholeFile::Outcome::TooLarge;
        whole.size = status.size;
        return whole;
    }
    whole.bytes.assign(std::size_t(status.size), '\0');
    const IoResult read = file.Read(whole.bytes);
    if (read.error || read.bytes != whole.bytes.size()) {
        whole.outcome = WholeFile::Outcome::ReadFailed;
        whole.error = read.error;
        whole.bytes.clear();
    }
    return whole;
}

StreamRead ReadToEnd(SystemFile& file, std::size_t limit, std::size_t pieceSize)
{
    StreamRead read;
    std::string& all = read.bytes;
    // A regular file is read into room for all of it (and one more byte, to
    // see its end): growing the text piece by piece would copy it and touch
    // fresh memory again at every step, and so would a whole piece of room
    // past its end (a font of 1 kB would touch 256 kB).
    FileStatus status;
    if (!file.Status(status) && status.kind == FileKind::Regular && status.size <= limit)
        all.reserve(std::size_t(status.size) + 1);
    for (;;) {
        const std::size_t at = all.size();
        const std::size_t room = all.capacity() > at ? all.capacity() - at : pieceSize;
        all.resize(at + room);
        const IoResult piece = file.Read({all.data() + at, room});
        if (piece.error) {
            read.error = piece.error;
            all.clear();
            return read;
        }
        all.resize(at + piece.bytes);
        if (piece.bytes == 0)
            return read;
        if (all.size() > limit) {
            read.tooLarge = true;
            all.clear();
            return read;
        }
    }
}

} // namespace krlc::files
