// Where both programs write their results, by one rule:
// - a regular file, or a name that does not exist yet, is replaced whole and
//   atomically: the bytes go to a temporary file beside it, which is flushed
//   to the disk and renamed over it only once everything is written; after
//   any failure the earlier file is as it was and no temporary is left;
// - anything else that exists (a device, a FIFO, a terminal) is written in
//   place, never replaced or removed;
// - a name for one of the program's own descriptors (/dev/stdout,
//   /dev/fd/N, ...) writes to that descriptor as it is, appending where it
//   appends;
// - an output is never one of the inputs it is given.
// A symbolic link is followed: the file it leads to is replaced, the link stays.
#pragma once

#include "files/SystemFile.h"

#include <span>

namespace krlc::files {

struct OutputProblem {
    enum class Kind {
        None,
        System,       // the system refused: `error` says why
        ClosedStream, // a standard stream that was closed when the program started
        IsAnInput,    // the same file as inputs[input]
    };
    Kind kind = Kind::None;
    SystemError error;
    std::size_t input = 0;
    // The name was a link, to this: a message can say where it led.
    std::optional<Path> linkTarget;

    explicit operator bool() const noexcept { return kind != Kind::None; }
};

class OutputFile {
public:
    OutputFile() = default;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    // An output that was not committed is discarded.
    ~OutputFile();

    // Opens the named output by the rule above. `inputs` are the files it
    // may not be. With NoWait, a FIFO that nobody reads is refused instead
    // of waited for.
    OutputProblem Open(const Path& name, std::span<const FileIdentity> inputs = {},
                       OpenWait wait = OpenWait::Wait);
    // Standard output, as it is.
    OutputProblem OpenStandardOutput(std::span<const FileIdentity> inputs = {});

    SystemError Write(std::string_view bytes);
    // Human text (messages, findings, listings) in the encoding its
    // destination reads (see TextEncodingFor); Write leaves bytes as they are.
    SystemError WriteText(std::string_view text);

    // Finishes the output: a replacement is flushed, closed and renamed over
    // the name; anything else is closed (a descriptor is left open).
    // `ReplaceFailed()` then tells whether the rename itself failed.
    SystemError Commit();
    bool ReplaceFailed() const noexcept { return replaceFailed_; }

    // Drops a replacement that was not committed; the earlier file stays.
    void Discard() noexcept;

private:
    OutputProblem OpenDescriptor(NativeHandle handle, std::span<const FileIdentity> inputs);

    SystemFile file_;
    Path temporary_; // set while a replacement is being written
    Path target_;    // what the temporary replaces
    bool replaceFailed_ = false;
};

// The identity of what a name leads to now, if it exists.
std::optional<FileIdentity> IdentityOf(const Path& name);
// The identity of an open file, if it is a regular file.
std::optional<FileIdentity> RegularFileIdentity(const SystemFile& file);

} // namespace krlc::files
