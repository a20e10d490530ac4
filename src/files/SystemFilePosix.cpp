// The file calls on POSIX systems.
#include "files/SystemFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <charconv>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <random>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krlc::files {
namespace {

constexpr int NoHandle = -1;

// Call it straight after the failed call, before another one can change errno.
SystemError LastError() noexcept
{
    return SystemError{static_cast<unsigned long>(errno)};
}

// Describes a file that was found, so it never sets Missing; StatusOf leaves that kind by not
// calling this.
void Fill(FileStatus& status, const struct stat& info) noexcept
{
    if (S_ISREG(info.st_mode))
        status.kind = FileKind::Regular;
    else if (S_ISDIR(info.st_mode))
        status.kind = FileKind::Directory;
    else
        status.kind = FileKind::Other;
    status.identity = {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino)};
    status.size = S_ISREG(info.st_mode) ? std::uint64_t(info.st_size) : 0;
    // Keeps the set-ID and sticky bits with the nine access bits and drops the file type: 0100644
    // becomes 0644.
    status.permissions = info.st_mode & 07777;
    status.owner = info.st_uid;
    status.group = info.st_gid;
}

// Indexed by descriptor number; PrepareStandardStreams fills it.
bool closedAtStart[3] = {};

// The temporary file a signal removes; read by the signal handler, which may
// run on any thread.
char interruptedTemporary[4096];
// Guards interruptedTemporary: the handler reads the name only while this is true, and the name is
// changed only while it is false.
std::atomic<bool> removeTemporary{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

// Keeps to unlink, signal and raise, which POSIX allows in a handler. Anything that allocates
// could deadlock when the signal lands inside malloc.
extern "C" void RemoveTemporaryAndEnd(int signal)
{
    if (removeTemporary)
        ::unlink(interruptedTemporary);
    // Ended as the signal says, also with a core where it makes one: the
    // signal stays blocked until the handler returns, then acts by default.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

// Every signal whose default action ends the process and that can be caught.
// SIGXFSZ is among them for a program that does not ignore it (see
// FailWritesBeyondSizeLimit).
sigset_t EndingSignals() noexcept
{
    sigset_t signals;
    sigemptyset(&signals);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGUSR1, SIGSEGV,
                             SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS})
        sigaddset(&signals, signal);
#ifdef SIGPOLL
    sigaddset(&signals, SIGPOLL); // SIGIO on Linux; ignored by default where there is only SIGIO
#endif
#ifdef __linux__
    sigaddset(&signals, SIGSTKFLT);
    sigaddset(&signals, SIGPWR);
    // SIGRTMIN and SIGRTMAX need not be constants, hence a loop at run time; these signals too end
    // the process by default.
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal)
        sigaddset(&signals, signal);
#endif
    return signals;
}

void RemoveTemporaryOnEndingSignals() noexcept
{
    // The initializer of a function's static runs once, so CreateTemporary and RemoveOnInterrupt
    // can both call this without installing the handler twice.
    static const bool installed = [] {
        const sigset_t signals = EndingSignals();
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryAndEnd;
        action.sa_mask = signals; // one cleanup at a time
        action.sa_flags = SA_RESTART;
        for (int signal = 1; signal < NSIG; ++signal) {
            struct sigaction current {};
            // A signal the caller ignores (nohup) stays ignored, and one that
            // has a handler (a sanitizer's, a profiler's) keeps it.
            if (sigismember(&signals, signal) == 1 && ::sigaction(signal, nullptr, &current) == 0 &&
                current.sa_handler == SIG_DFL)
                ::sigaction(signal, &action, nullptr);
        }
        return true;
    }();
    (void)installed;
}

// Holds back the signals that end the process for as long as it lives, on
// this thread: a file is not made without its name being watched.
class EndingSignalsHeld {
public:
    // Saves the mask instead of just unblocking later, so a signal the caller had blocked itself
    // stays blocked afterwards.
    EndingSignalsHeld() noexcept
    {
        const sigset_t signals = EndingSignals();
        ::pthread_sigmask(SIG_BLOCK, &signals, &previous_);
    }
    // A signal that came in the meantime is delivered once the old mask is back.
    ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    // A copy would put the old mask back a second time.
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t previous_;
};

} // namespace

SystemError IsADirectoryError() noexcept { return SystemError{EISDIR}; }
SystemError NotARegularFileError() noexcept { return SystemError{EINVAL}; }
SystemError WouldBlockError() noexcept { return SystemError{EWOULDBLOCK}; }
SystemError ClosedStreamError() noexcept { return SystemError{EBADF}; }

std::string SystemText(SystemError error)
{
    return std::strerror(int(error.code));
}

SystemFile::SystemFile() noexcept : handle_(NoHandle) {}

// The result of this close is lost; whoever needs it calls Close first, as OutputFile::Commit
// does.
SystemFile::~SystemFile()
{
    Close();
}

bool SystemFile::IsOpen() const noexcept
{
    return handle_ != NoHandle;
}

IoResult SystemFile::Read(std::span<char> buffer) noexcept
{
    // Only EINTR repeats the call. A short read is returned as it is, so a caller that wants the
    // whole file reads on until it gets 0 bytes.
    for (;;) {
        const ssize_t got = ::read(handle_, buffer.data(), buffer.size());
        if (got >= 0)
            return {std::size_t(got), {}};
        if (errno != EINTR)
            return {0, LastError()};
    }
}

// A terminal here shows the UTF-8 of the locales the program speaks in.
StreamEncoding TextEncodingFor(const SystemFile&) noexcept
{
    return {};
}

IoResult SystemFile::WriteText(std::string_view text) noexcept
{
    return WriteAll(text);
}

IoResult SystemFile::WriteAll(std::string_view bytes) noexcept
{
    IoResult result;
    // The system may take a part: if 4096 of 10000 bytes went, the next call starts at offset 4096
    // with 5904 left. An EINTR matches no branch below and simply goes round again.
    while (result.bytes < bytes.size()) {
        const ssize_t put = ::write(handle_, bytes.data() + result.bytes, bytes.size() - result.bytes);
        if (put > 0) {
            result.bytes += std::size_t(put);
        } else if (put < 0 && errno != EINTR) {
            result.error = LastError();
            break;
        } else if (put == 0) {
            // A write that takes nothing gives no errno, and repeating it could loop forever, so
            // it is reported as a full disk.
            result.error = SystemError{ENOSPC};
            break;
        }
    }
    return result;
}

// On failure `status` keeps what it held, unlike in StatusOf, which clears it first.
SystemError SystemFile::Status(FileStatus& status) const noexcept
{
    struct stat info {};
    if (::fstat(handle_, &info) != 0)
        return LastError();
    Fill(status, info);
    return {};
}

SystemError SystemFile::LockShared() noexcept
{
    // LOCK_NB makes a held lock fail at once instead of waiting. Any other failure of flock passes
    // as success.
    if (::flock(handle_, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        return WouldBlockError();
    return {};
}

SystemError SystemFile::Sync() noexcept
{
    // OutputFile::Commit does this before the rename; the other way round, a crash could leave the
    // name on a file whose bytes never reached the disk.
    if (::fsync(handle_) != 0)
        return LastError();
    return {};
}

// The owner goes first because changing it may clear the set-user-ID and set-group-ID bits, which
// the fchmod after it sets again.
void SystemFile::CopyOwnerAndPermissions(const FileStatus& from) noexcept
{
    // Root rewriting another user's file keeps it theirs; anyone else cannot
    // give a file away, and that is no reason to fail the save.
    if (::fchown(handle_, from.owner, from.group) != 0) {
        // ignored: see above
    }
    ::fchmod(handle_, from.permissions);
}

SystemError SystemFile::Close() noexcept
{
    SystemError error;
    // EINTR is neither reported nor retried: Linux has freed the number by then, and a second
    // close could hit a file another thread has just opened.
    if (owned_ && handle_ != NoHandle && ::close(handle_) != 0 && errno != EINTR)
        error = LastError();
    // Forgotten even after a failed close, so a repeated Close, as from Discard and then the
    // destructor, does nothing.
    handle_ = NoHandle;
    owned_ = false;
    return error;
}

namespace {

// Opens an existing file; NoWait: a FIFO or device without the other side
// fails at once instead of waiting.
SystemError OpenExisting(const Path& path, int access, OpenWait wait, SystemFile& file)
{
    // O_NOCTTY keeps a terminal opened here from becoming the controlling one; O_CLOEXEC keeps the
    // descriptor out of programs started later.
    int flags = access | O_NOCTTY | O_CLOEXEC;
    if (wait == OpenWait::NoWait)
        flags |= O_NONBLOCK;
    int fd;
    do
        fd = ::open(path.c_str(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return LastError();
    // Whatever `file` held before is closed here; after a failed open it is left alone.
    file = SystemFile::Own(fd);
    return {};
}

} // namespace

SystemError OpenForReading(const Path& path, OpenWait wait, SystemFile& file)
{
    return OpenExisting(path, O_RDONLY, wait, file);
}

SystemError OpenForWritingInPlace(const Path& path, OpenWait wait, SystemFile& file)
{
    // With NoWait, a FIFO without a reader fails here with ENXIO.
    if (const SystemError error = OpenExisting(path, O_WRONLY, wait, file))
        return error;
    // Only the open must not wait; the writes wait for a slow reader.
    if (wait == OpenWait::NoWait)
        ::fcntl(file.Handle(), F_SETFL, ::fcntl(file.Handle(), F_GETFL) & ~O_NONBLOCK);
    return {};
}

SystemError StatusOf(const Path& path, FileStatus& status)
{
    // Clearing sets the kind to Missing, which is what the ENOENT return below relies on.
    status = {};
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // stat follows links, so a link to nothing ends here too. Other failures, such as a folder
        // that may not be searched, are errors.
        if (errno == ENOENT)
            return {};
        return LastError();
    }
    Fill(status, info);
    return {};
}

std::optional<Path> LinkTarget(const Path& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return std::nullopt;
    // st_size is the length of the target, but /proc gives 0 for its links; 256 is then a first
    // guess.
    std::string target(std::size_t(info.st_size > 0 ? info.st_size : 256), '\0');
    for (;;) {
        const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0)
            return std::nullopt;
        // readlink does not tell when it cuts a target short, so a full buffer proves nothing and
        // is doubled. A target of 11 bytes fills the first buffer of 11 and is accepted on the
        // second call, as 11 < 22.
        if (std::size_t(length) < target.size()) {
            target.resize(std::size_t(length));
            return target;
        }
        target.resize(target.size() * 2); // the link grew since lstat
    }
}

SystemError CheckWritable(const Path& path)
{
    // A name that has vanished since it was looked at passes, because the output is then made new.
    if (::access(path.c_str(), W_OK) != 0 && errno != ENOENT)
        return LastError();
    return {};
}

SystemError CreateTemporary(const Path& start, Path& name, SystemFile& file)
{
    static std::mt19937_64 random{std::random_device{}()};
    // sizeof counts the closing NUL, hence the - 1 below: 62 characters, and six of them give
    // about 57 billion names.
    constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    RemoveTemporaryOnEndingSignals();
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = start + ".";
        for (int i = 0; i < 6; ++i)
            name += Letters[random() % (sizeof Letters - 1)];
        // Held from before the open until RemoveOnInterrupt has the name; it lives for one
        // attempt, so a waiting signal acts between tries, not after all 100.
        const EndingSignalsHeld held;
        // O_EXCL is what makes the name unique: an existing file or link is refused, never opened.
        // The umask narrows 0666.
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file = SystemFile::Own(fd);
            RemoveOnInterrupt(name);
            return {};
        }
        // A clash or an interruption deserves another name; any other error, such as a folder that
        // may not be written, would only come again.
        if (errno != EEXIST && errno != EINTR)
            return LastError();
    }
    return SystemError{EEXIST};
}

SystemError ReplaceFile(const Path& from, const Path& to)
{
    // rename cannot cross file systems, which is why OutputFile puts its temporary in the target's
    // own folder.
    if (::rename(from.c_str(), to.c_str()) != 0)
        return LastError();
    return {};
}

SystemError RemoveFile(const Path& path)
{
    // Removes the name itself: for a symbolic link the link goes and its target stays.
    if (::unlink(path.c_str()) != 0)
        return LastError();
    return {};
}

void RemoveOnInterrupt(const Path& temporary) noexcept
{
    RemoveTemporaryOnEndingSignals();
    // Off during the copy, or a signal in the middle could unlink a name that is half old and half
    // new.
    removeTemporary = false;
    // The NUL needs a place, so 4095 bytes is the longest name watched. A longer one leaves the
    // watch off, since a cut name could be another file's.
    if (temporary.size() >= sizeof interruptedTemporary)
        return;
    std::memcpy(interruptedTemporary, temporary.c_str(), temporary.size() + 1);
    removeTemporary = true;
}

void StopRemovingOnInterrupt() noexcept
{
    // OutputFile calls this only after the rename or the removal, so no moment is left unwatched;
    // unlinking a name already gone does no harm.
    removeTemporary = false;
}

void FailWritesBeyondSizeLimit() noexcept
{
    ::signal(SIGXFSZ, SIG_IGN);
}

bool IsAbsolute(const Path& path)
{
    return !path.empty() && path.front() == '/';
}

Path FolderOf(const Path& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == Path::npos)
        return {};
    // "a/b" gives "a" and "/b" gives "/". Without the case for 0, a file in the root would get "",
    // which stands for the current folder.
    return slash == 0 ? Path("/") : path.substr(0, slash);
}

Path JoinedPath(const Path& folder, const Path& name)
{
    if (folder.empty())
        return name;
    // The root already ends in a slash: "/" and "x" give "/x".
    return folder.ends_with('/') ? folder + name : folder + '/' + name;
}

Path LastPartOf(const Path& path)
{
    return path.substr(path.rfind('/') + 1); // npos + 1 is 0
}

std::optional<Path> FindAnyCase(const Path& folder, std::string_view name)
{
    DIR* const listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr)
        return std::nullopt;
    // Folds only A to Z, by hand: tolower would depend on the locale, and the other bytes, UTF-8
    // letters among them, must match exactly.
    auto sameLetters = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                   return lower(x) == lower(y);
               });
    };
    std::optional<Path> found;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view entryName(entry->d_name);
        if (!sameLetters(entryName, name))
            continue;
        // A match in another case is kept while the search goes on. With "Data.txt" and "DATA.TXT"
        // in the folder, "DATA.TXT" finds itself in whatever order they come, while "data.txt"
        // gets the one listed last.
        found = JoinedPath(folder, Path(entryName));
        if (entryName == name)
            break; // the name exactly as asked comes before any other case
    }
    ::closedir(listing);
    return found;
}

std::optional<std::vector<Path>> ListFolder(const Path& folder, SystemError& error)
{
    DIR* const listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) {
        error = {static_cast<unsigned long>(errno)};
        return std::nullopt;
    }
    std::vector<Path> names;
    int failure = 0;
    for (;;) {
        errno = 0; // readdir's end and its failure differ only here
        const dirent* const entry = ::readdir(listing);
        if (entry == nullptr) {
            // Taken before closedir, which may change errno.
            failure = errno;
            break;
        }
        // A view into the entry, which the next readdir may overwrite; emplace_back makes the copy
        // that lasts.
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    ::closedir(listing);
    // A listing broken off midway is dropped whole, so a caller does not take part of the names
    // for all of them.
    if (failure != 0) {
        error = {static_cast<unsigned long>(failure)};
        return std::nullopt;
    }
    return names;
}

Path AbsoluteName(const Path& path)
{
    if (path.empty())
        return {};
    Path joined;
    if (!IsAbsolute(path)) {
        std::string folder(256, '\0');
        // ERANGE means only that the buffer is too small, so it grows from 256 to 512 and on until
        // the folder's name fits.
        while (!::getcwd(folder.data(), folder.size())) {
            if (errno != ERANGE)
                return path; // no current folder to stand on: the name as given
            folder.resize(folder.size() * 2);
        }
        // Cuts at the NUL that getcwd wrote; the filler behind it would otherwise end up inside
        // the name.
        folder.resize(std::strlen(folder.c_str()));
        joined = folder + "/";
    }
    joined += path;

    // Lexically, as a user reads the name: "a/../b" is "b" even if a is a link.
    std::vector<std::string_view> parts;
    // `parts` holds views into `joined`, so `joined` must stay unchanged until `cleaned` is built.
    std::string_view rest = joined;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // The root is its own parent: in "/a/../../b" the first ".." drops "a", the second
            // finds nothing to drop, and the result is "/b".
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    Path cleaned;
    for (const std::string_view part : parts) {
        cleaned += '/';
        cleaned += part;
    }
    // "/" and "/.." leave no parts at all, and the root is still an absolute name.
    return cleaned.empty() ? Path("/") : cleaned;
}

void PrepareStandardStreams() noexcept
{
    // The order matters: by the time 1 is opened, 0 is taken, so the lowest free number is the
    // stream's own.
    for (int stream = 0; stream < 3; ++stream) {
        // F_GETFD changes nothing and fails with EBADF when the descriptor is not open.
        if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF)
            continue;
        // Remembered because the null device would swallow output without an error; OutputFile
        // asks for this and reports ClosedStream instead.
        closedAtStart[stream] = true;
        // open() takes the lowest free number, which is this one.
        const int fd = ::open("/dev/null", stream == 0 ? O_RDONLY : O_WRONLY);
        if (fd >= 0 && fd != stream) {
            ::dup2(fd, stream);
            ::close(fd);
        }
    }
}

bool StandardStreamWasClosed(int stream) noexcept
{
    return stream >= 0 && stream < 3 && closedAtStart[stream];
}

// Borrowed, so closing or destroying the returned object leaves the process's own stream open.
SystemFile StandardInput() noexcept { return SystemFile::Borrow(STDIN_FILENO); }
SystemFile StandardOutput() noexcept { return SystemFile::Borrow(STDOUT_FILENO); }
SystemFile StandardError() noexcept { return SystemFile::Borrow(STDERR_FILENO); }

std::optional<NativeHandle> DescriptorNamed(const Path& path)
{
    if (path == "/dev/stdin")
        return STDIN_FILENO;
    if (path == "/dev/stdout")
        return STDOUT_FILENO;
    if (path == "/dev/stderr")
        return STDERR_FILENO;
    for (const std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(prefix))
            continue;
        const std::string_view digits = std::string_view(path).substr(prefix.size());
        int fd = -1;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
        // The whole rest must be a number: "/dev/fd/3" gives 3, while "3x", "-1", nothing at all
        // or a number too large for int leaves the path an ordinary name.
        if (error == std::errc() && end == digits.data() + digits.size() && !digits.empty() && fd >= 0)
            return fd;
    }
    return std::nullopt;
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    return std::vector<std::string>(argv, argv + argc);
}

std::vector<Path> ExpandWildcards(const Path& argument)
{
    return {argument};
}

} // namespace krlc::files
