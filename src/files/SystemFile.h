// The operating system's file calls, behind one small interface: POSIX in
// SystemFilePosix.cpp, the Windows API in SystemFileWindows.cpp. Everything
// above this header is the same on both.
//
// Paths are bytes as the user gave them (argv as it came, no conversion); on
// Windows they are UTF-8 and become UTF-16 only at the system call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krlc::files {

using Path = std::string;

// An error as the system numbers it: errno here, GetLastError() on Windows.
// Zero is no error.
struct SystemError {
    unsigned long code = 0;

    explicit operator bool() const noexcept { return code != 0; }
};

// Conditions the program finds itself, in the system's numbering, so that
// their text is the system's too.
SystemError IsADirectoryError() noexcept;   // "Is a directory"
SystemError NotARegularFileError() noexcept; // a FIFO or device where a whole file is read
SystemError WouldBlockError() noexcept;     // locked by a writer
SystemError ClosedStreamError() noexcept;   // a standard stream closed when the program started

// The system's own text for an error, as it gives it (strerror, FormatMessageW
// in UTF-8); empty for a code without a text.
std::string SystemText(SystemError error);

enum class FileKind {
    Missing,   // no such name (or a link to nothing)
    Regular,
    Directory,
    Other,     // character or block device, FIFO, socket, terminal
};

// Which file a name or handle leads to: equal identities are the same file.
// Device and inode here; volume and file id on Windows (the file id alone
// under Wine, which cannot name the volume of a stream it made).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

struct FileStatus {
    FileKind kind = FileKind::Missing;
    FileIdentity identity;
    std::uint64_t size = 0;      // regular files
    std::uint32_t permissions = 0; // POSIX mode bits; unused on Windows
    std::uint32_t owner = 0, group = 0;
};

#ifdef _WIN32
using NativeHandle = void*; // HANDLE
#else
using NativeHandle = int;   // file descriptor
#endif

struct IoResult {
    std::size_t bytes = 0;
    SystemError error;
};

// An open file. Owns its handle and closes it, unless it was borrowed (the
// standard streams).
class SystemFile {
public:
    SystemFile() noexcept;
    static SystemFile Own(NativeHandle handle) noexcept { return SystemFile(handle, true); }
    static SystemFile Borrow(NativeHandle handle) noexcept { return SystemFile(handle, false); }
    SystemFile(SystemFile&& other) noexcept : SystemFile() { Swap(other); }
    SystemFile& operator=(SystemFile&& other) noexcept
    {
        SystemFile taken(std::move(other));
        Swap(taken);
        return *this; // the handle held before closes with `taken`
    }
    SystemFile(const SystemFile&) = delete;
    SystemFile& operator=(const SystemFile&) = delete;
    ~SystemFile();

    bool IsOpen() const noexcept;
    NativeHandle Handle() const noexcept { return handle_; }

    // Up to buffer.size() bytes, whatever has arrived; 0 bytes at the end.
    // An interrupted call is repeated.
    IoResult Read(std::span<char> buffer) noexcept;
    // Every byte, also when the system takes them in parts; `bytes` says how
    // many got through before an error.
    IoResult WriteAll(std::string_view bytes) noexcept;
    // Human text, UTF-8 here, in the encoding TextEncodingFor chooses for
    // this file; bytes that are no UTF-8 go as they are. Data (recoded
    // text, dumps, fonts, pictures) goes through WriteAll, byte for byte.
    IoResult WriteText(std::string_view text) noexcept;

    SystemError Status(FileStatus& status) const noexcept;
    // A shared lock that fails with WouldBlockError() while a writer holds the
    // file; a file system without locks counts as unlocked. (Windows: the
    // sharing mode of the open does this; nothing to do.)
    SystemError LockShared() noexcept;
    // Flushed to the disk.
    SystemError Sync() noexcept;
    // Gives the file the permissions and owner of another (best effort for
    // the owner). Windows: nothing.
    void CopyOwnerAndPermissions(const FileStatus& from) noexcept;
    // Closes an owned handle and reports what the close reported (a network
    // file system may only then say the disk is full); forgets a borrowed one.
    SystemError Close() noexcept;

private:
    SystemFile(NativeHandle handle, bool owned) noexcept : handle_(handle), owned_(owned) {}
    void Swap(SystemFile& other) noexcept
    {
        std::swap(handle_, other.handle_);
        std::swap(owned_, other.owned_);
    }

    NativeHandle handle_;
    bool owned_ = false;
};

// Where human text goes, as far as its encoding is concerned.
enum class TextDestination {
    Console,  // Windows' console itself
    Pipe,
    DiskFile,
    Other,    // the null device, a serial port, a POSIX terminal, ...
};

// How human text reaches a destination. The program's text is UTF-8, and
// so is what goes to a file or a pipe (Notepad reads UTF-8, and a program
// reading a pipe gets the same bytes on every system). Only on Windows:
// the console shows UTF-16 (WriteConsoleW), and `more`, `findstr` and
// `for /f` reading a pipe in a console show its bytes in the console's
// output code page (866 on a Russian Windows).
struct StreamEncoding {
    enum class Kind {
        Utf8,
        Console,  // UTF-16 through the console's own call
        CodePage, // `codePage`, characters it lacks as '?'
    };
    Kind kind = Kind::Utf8;
    unsigned codePage = 0;

    friend bool operator==(const StreamEncoding&, const StreamEncoding&) = default;
};

// The encoding for a destination; `consoleOutputCodePage` is the output code
// page of the process's console, 0 when it has none (a program started by
// another program without a console, or any POSIX process).
StreamEncoding ChooseTextEncoding(TextDestination destination, unsigned consoleOutputCodePage) noexcept;

// The encoding for the human text written to `file`: always UTF-8 on POSIX.
StreamEncoding TextEncodingFor(const SystemFile& file) noexcept;

enum class OpenWait {
    Wait,   // a FIFO waits for its writer, as a command-line filter expects
    NoWait, // never blocks in the open (the window, which reads regular files only)
};

// An existing file, read-only. Windows: other programs may read it but not write it.
SystemError OpenForReading(const Path& path, OpenWait wait, SystemFile& file);

// An existing file that is not regular (a device, a FIFO, a terminal),
// opened for writing in place: never created, truncated or replaced. With
// NoWait, a FIFO that nobody reads is an error instead of a wait.
SystemError OpenForWritingInPlace(const Path& path, OpenWait wait, SystemFile& file);

// What the name leads to, links followed. A missing name is FileKind::Missing
// with no error; an error means the name could not be looked at (a missing
// folder on the way is also Missing).
SystemError StatusOf(const Path& path, FileStatus& status);

// The name a symbolic link holds, or nothing when `path` is no link (always
// nothing on Windows).
std::optional<Path> LinkTarget(const Path& path);

// False when an existing file may not be written (read-only); the error says why.
SystemError CheckWritable(const Path& path);

// A new, empty file named `start`, a dot and a random part; `name` receives
// that name. From its making on, a signal that ends the program removes it
// (see RemoveOnInterrupt).
SystemError CreateTemporary(const Path& start, Path& name, SystemFile& file);

// Renames `from` over `to`, atomically where the system can (rename;
// MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH).
SystemError ReplaceFile(const Path& from, const Path& to);

SystemError RemoveFile(const Path& path);

// While a temporary file is written: a signal whose default is to end the
// program (Ctrl+C, a hang-up, kill, SIGQUIT, SIGUSR1, SIGALRM, ...; on
// Windows the console's Ctrl+C and close) removes it before the program ends
// as the signal says, so no half-written file is left. A signal ignored when
// the program started stays ignored. One at a time; a name too long to keep
// is not watched.
void RemoveOnInterrupt(const Path& temporary) noexcept;
void StopRemovingOnInterrupt() noexcept;

// Run once at start: a write beyond the limit on file sizes (ulimit -f)
// fails as other writes fail, with "File too large", instead of ending the
// program with SIGXFSZ. Windows has no such limit: nothing.
void FailWritesBeyondSizeLimit() noexcept;

// The name made absolute against the current folder and cleaned of "." and
// ".." parts and doubled separators; an empty name stays empty.
Path AbsoluteName(const Path& path);

// The folder part of a path ("" for a bare name) and whether it is absolute.
Path FolderOf(const Path& path);
bool IsAbsolute(const Path& path);

// The folder and a name in it as one path ("" folder: the name alone).
Path JoinedPath(const Path& folder, const Path& name);

// The last part of a path, after its folder.
Path LastPartOf(const Path& path);

// The file of `folder` ("" for the current one) named `name` in any case of
// its ASCII letters, as JoinedPath gives it; nothing when there is none. A
// game's files are named in capitals on CD and often in small letters after
// a copy.
std::optional<Path> FindAnyCase(const Path& folder, std::string_view name);

// Run once at start, before any file is opened: a standard stream (0, 1, 2)
// that is closed is opened on the null device, so that no file opened later
// takes its place, and remembered; Windows also puts the streams in binary
// mode, or every LF written would become CR LF.
void PrepareStandardStreams() noexcept;
// Whether standard stream 0, 1 or 2 was closed when the program started.
bool StandardStreamWasClosed(int stream) noexcept;

// The standard streams, borrowed.
SystemFile StandardInput() noexcept;
SystemFile StandardOutput() noexcept;
SystemFile StandardError() noexcept;

// A name that stands for an open descriptor of this process, to be written
// as it is: /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N. Nothing
// for any other name (always nothing on Windows).
std::optional<NativeHandle> DescriptorNamed(const Path& path);

// The program's arguments as bytes, its name first: argv as given here; on
// Windows the wide command line turned into UTF-8.
std::vector<std::string> ProgramArguments(int argc, char** argv);

// What a FILE argument stands for. On Windows, where each program expands
// its own wildcards, a last part with '*' or '?' stands for the files (not
// folders) whose names match it, case ignored, the folder part kept as
// typed, sorted as Windows sorts names; none when nothing matches. Any other
// argument, and every argument on POSIX, where the shell has expanded them,
// stands for itself.
std::vector<Path> ExpandWildcards(const Path& argument);

// The names of the entries of `folder` (not its subfolders' entries), for
// finding a file whose case is not known; nothing, with `error` telling why,
// when it cannot be read.
std::optional<std::vector<Path>> ListFolder(const Path& folder, SystemError& error);

#ifdef _WIN32
// UTF-8 as the UTF-16 of Windows' W calls, and back. Widen refuses bytes that
// are no UTF-8 and a NUL, which could name another file.
SystemError Widen(std::string_view text, std::wstring& wide);
std::string Narrow(std::wstring_view wide);
#endif

} // namespace krlc::files
