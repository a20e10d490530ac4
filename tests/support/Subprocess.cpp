/*
 * Runs one child process from start to collected status. Start prepares arguments, environment and
 * streams, forks, and learns through an extra close-on-exec pipe whether execve worked. Pump is
 * the single poll loop behind both PumpUntil and Finish: it writes pending_ to the child and
 * passes what it reads to Keep, which fills result_. The three pipe ends hold -1 when closed or
 * not a pipe, and the loop relies on that to see when nothing is left to move. Reap collects the
 * status once and sets reaped_, which keeps later calls from waiting for or signalling a pid the
 * system may have given to another process.
 */
#include "Subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <thread>

extern char** environ;

namespace krlc::test {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What the child sends back through its report pipe when it cannot exec.
struct ChildFailure {
    // Sent as raw bytes through the pipe, so it holds a fixed array and no pointer: filling it
    // allocates nothing, which matters in a forked child.
    int error;
    char what[60];
};

// Set in the child only, for ReportChildFailure.
int childReportFd = -1;

// Moves a descriptor above 0..2, so that setting up the child's standard
// streams with dup2 can never overwrite one still to be used.
int AboveStandardStreams(int fd)
{
    // A negative descriptor passes through, so a failed open or pipe2 can be wrapped directly and
    // tested afterwards.
    if (fd < 0 || fd > 2)
        return fd;
    // The lowest free number from 3 up. The old descriptor is closed even if this fails, and the
    // caller then gets -1.
    const int moved = fcntl(fd, F_DUPFD_CLOEXEC, 3);
    close(fd);
    return moved;
}

std::string ErrorText(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// Resolved in the parent, because the search builds strings and so may not run between fork and
// execve.
std::string FindProgram(const std::string& name)
{
    // A name with a slash is a path already and skips the search, as in a shell.
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string_view folders = path ? path : "/usr/bin:/bin";
    while (!folders.empty()) {
        const std::size_t colon = folders.find(':');
        std::string candidate(folders.substr(0, colon));
        // An empty PATH entry means the current folder: "/bin::/opt" tries /bin/name, ./name and
        // /opt/name.
        candidate = (candidate.empty() ? "." : candidate) + '/' + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
        folders = colon == std::string_view::npos ? std::string_view{} : folders.substr(colon + 1);
    }
    // Not found: the bare name goes on to execve, whose failure then becomes the start error.
    return name;
}

// Builds "NAME=value" strings in name order, our own variables first and the options' changes over
// them. Entries of ours without '=' are dropped.
std::vector<std::string> ChildEnvironment(const SubprocessOptions& options)
{
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        // The first '=' splits the entry, so a value such as "a=b" stays whole.
        const std::size_t equals = text.find('=');
        if (equals != std::string_view::npos)
            variables.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    for (const auto& [name, value] : options.environment) {
        if (value)
            variables[name] = *value;
        else
            variables.erase(name);
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables)
        result.push_back(name + '=' + value);
    return result;
}

// The descriptor the child gets as standard stream `target` (our copy, closed
// in the parent after the fork), -1 for a closed one. For a pipe, `ours` gets
// our end.
int OpenChildStream(const ChildStream& stream, int target, int& ours, std::string& error)
{
    switch (stream.kind) {
    case ChildStream::Kind::Pipe:
    case ChildStream::Kind::Discard: {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            error = ErrorText("pipe", errno);
            return -1;
        }
        // Standard input is the one stream the child reads: there we keep the write end, ends[1],
        // and the child gets ends[0]. For the two outputs it is the other way round.
        const bool childReads = target == STDIN_FILENO;
        ours = AboveStandardStreams(ends[childReads ? 1 : 0]);
        // Only our end becomes non-blocking; the child's end keeps the blocking behaviour programs
        // expect. Pump needs this so that a large write or a drained pipe returns EAGAIN and does
        // not stall the loop.
        fcntl(ours, F_SETFL, fcntl(ours, F_GETFL) | O_NONBLOCK);
        // Room for a whole piece of a program that writes large ones: fewer
        // rounds of the loop (a wish; the system may refuse it).
        fcntl(ours, F_SETPIPE_SZ, 1 << 20);
        return AboveStandardStreams(ends[childReads ? 0 : 1]);
    }
    case ChildStream::Kind::Closed:
        return -1;
    case ChildStream::Kind::Descriptor: {
        // A copy, so that closing it after the fork leaves the caller's own descriptor open.
        const int copy = fcntl(stream.descriptor, F_DUPFD_CLOEXEC, 3);
        if (copy < 0)
            error = ErrorText("descriptor " + std::to_string(stream.descriptor), errno);
        return copy;
    }
    case ChildStream::Kind::ReadFile:
    case ChildStream::Kind::WriteFile:
    case ChildStream::Kind::AppendFile: {
        const int flags = stream.kind == ChildStream::Kind::ReadFile  ? O_RDONLY
                          : stream.kind == ChildStream::Kind::WriteFile ? O_WRONLY | O_CREAT | O_TRUNC
                                                                        : O_WRONLY | O_CREAT | O_APPEND;
        const int fd = AboveStandardStreams(open(stream.path.c_str(), flags | O_CLOEXEC, 0644));
        if (fd < 0)
            error = ErrorText(stream.path.string(), errno);
        return fd;
    }
    }
    return -1;
}

bool IsOpened(const ChildStream& stream)
{
    return stream.kind != ChildStream::Kind::Closed;
}

// Resetting to -1 makes a second call do nothing, so the error paths and CloseAll can overlap.
void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

void ReportChildFailure(const char* what)
{
    // errno is read first, before another call can change it.
    ChildFailure failure{errno, {}};
    std::strncpy(failure.what, what, sizeof failure.what - 1);
    if (childReportFd >= 0) {
        [[maybe_unused]] const ssize_t written = write(childReportFd, &failure, sizeof failure);
    }
    // _exit and not exit: the child must not run the parent's exit handlers or flush its copy of
    // the parent's buffered output.
    _exit(127);
}

std::string SubprocessResult::Describe() const
{
    // Checked first, because a child that failed before execve was reaped too and left status 127.
    if (!startError.empty())
        return "not started: " + startError;
    std::string text = status >= 0 ? "exit " + std::to_string(status)
                                   : "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
    return timedOut ? text + " (timed out)" : text;
}

Subprocess::Subprocess(SubprocessOptions options) : options_(std::move(options))
{
    // Input from the options goes ahead of whatever Send appends later. It stays here unwritten
    // when standard input is not a pipe.
    pending_ = std::move(options_.input);
}

Subprocess::~Subprocess()
{
    if (pid_ > 0 && !reaped_) {
        Kill();
        Reap(true);
    }
    CloseAll();
}

bool Subprocess::Start()
{
    // A child that stops reading must show as EPIPE here, not end the tests.
    signal(SIGPIPE, SIG_IGN);
    // Set before the child exists, so the time spent starting it counts against the timeout.
    deadline_ = Clock::now() + options_.timeout;

    // Everything the child needs is made before the fork: after it, only
    // async-signal-safe calls.
    if (options_.arguments.empty()) {
        result_.startError = "no program given";
        return false;
    }
    const std::string program = FindProgram(options_.arguments[0]);
    // argv and envp only point into options_.arguments and `environment`; neither may change or go
    // away before the fork has copied them.
    std::vector<char*> argv;
    for (std::string& argument : options_.arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = ChildEnvironment(options_);
    std::vector<char*> envp;
    for (std::string& entry : environment)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    const ChildStream* streams[3] = {&options_.standardInput, &options_.standardOutput, &options_.standardError};
    int* ours[3] = {&input_, &output_, &errors_};
    int theirs[3] = {-1, -1, -1};
    std::string error;
    // Stops at the first failure; streams not reached keep -1, which the cleanup below skips.
    for (int target = 0; target < 3 && error.empty(); ++target)
        theirs[target] = OpenChildStream(*streams[target], target, *ours[target], error);
    int report[2] = {-1, -1};
    if (error.empty() && pipe2(report, O_CLOEXEC) != 0)
        error = ErrorText("pipe", errno);
    // These may also have landed on 0..2 if this process runs with a standard stream closed, and
    // dup2 in the child would overwrite them.
    report[0] = AboveStandardStreams(report[0]);
    report[1] = AboveStandardStreams(report[1]);
    const auto closeTheirs = [&] {
        for (int& fd : theirs)
            CloseFd(fd);
        CloseFd(report[1]);
    };
    if (!error.empty()) {
        closeTheirs();
        CloseFd(report[0]);
        CloseAll();
        result_.startError = error;
        return false;
    }
    const char* folder = options_.workingDirectory.empty() ? nullptr : options_.workingDirectory.c_str();

    pid_ = fork();
    if (pid_ == 0) {
        childReportFd = report[1];
        sigset_t none;
        sigemptyset(&none);
        // The signal mask survives execve, so signals blocked in the test process would stay
        // blocked in the program.
        sigprocmask(SIG_SETMASK, &none, nullptr);
        signal(SIGPIPE, SIG_DFL); // an ignored signal would stay ignored across execve
        if (folder && chdir(folder) != 0)
            ReportChildFailure("chdir");
        for (int target = 0; target < 3; ++target) {
            if (!IsOpened(*streams[target]))
                close(target);
            else if (dup2(theirs[target], target) < 0) // dup2 clears close-on-exec
                ReportChildFailure("dup2");
        }
        // Nothing else of ours, nor of whoever started us, reaches the program.
        if (close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) != 0)
            for (int fd = 3; fd < 1024; ++fd)
                fcntl(fd, F_SETFD, FD_CLOEXEC);
        // The descriptors above 2 are only marked close-on-exec, so the report pipe is still open
        // here and ReportChildFailure works from the callback.
        if (options_.beforeExec)
            options_.beforeExec();
        execve(program.c_str(), argv.data(), envp.data());
        // Reached only when execve fails, since on success it does not return.
        ReportChildFailure("execve");
    }
    // Saved before the closes below can overwrite errno.
    const int forkError = errno;
    // Must come before the read below: while the parent held a write end of the report pipe, that
    // read would never see its end. The same goes for the output pipes in Pump.
    closeTheirs();
    if (pid_ < 0) {
        CloseFd(report[0]);
        CloseAll();
        result_.startError = ErrorText("fork", forkError);
        return false;
    }
    // Closed by execve, or holding why the child gave up.
    ChildFailure failure{};
    ssize_t length;
    do
        length = read(report[0], &failure, sizeof failure);
    while (length < 0 && errno == EINTR);
    CloseFd(report[0]);
    // Zero bytes mean the pipe was closed without a report, as a successful execve does. Otherwise
    // the child is on its way out through _exit, so the blocking Reap is short.
    if (length > 0) {
        Reap(true);
        CloseAll();
        failure.what[sizeof failure.what - 1] = '\0';
        result_.startError = ErrorText(std::string(failure.what) + " " + program, failure.error);
        return false;
    }
    return true;
}

void Subprocess::Send(std::string_view bytes)
{
    pending_ += bytes;
}

void Subprocess::CloseInput()
{
    closeInput_ = true;
}

bool Subprocess::PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout)
{
    // The caller's timeout can shorten the wait but not extend it past the deadline of the whole
    // run.
    Pump(std::min(deadline_, Clock::now() + timeout), done);
    return done();
}

void Subprocess::Pump(Clock::time_point deadline, const std::function<bool()>& done)
{
    buffer_.resize(1 << 20);
    char* const buffer = buffer_.data();
    for (;;) {
        // Tested before each poll, so a condition that already holds returns without waiting.
        // Finish passes an empty function, which means no early stop.
        if (done && done())
            return;
        // Closing gives the child its end of input, so it has to wait until the last pending byte
        // is written.
        if (input_ >= 0 && pending_.empty() && closeInput_)
            CloseFd(input_);
        pollfd fds[3];
        int count = 0;
        // Polled only with bytes to send; an idle pipe is nearly always writable and would turn
        // the loop into a busy one.
        if (input_ >= 0 && !pending_.empty())
            fds[count++] = {input_, POLLOUT, 0};
        if (output_ >= 0)
            fds[count++] = {output_, POLLIN, 0};
        if (errors_ >= 0)
            fds[count++] = {errors_, POLLIN, 0};
        if (count == 0)
            return;
        // Rounds down to whole milliseconds, so with less than 1 ms left the loop ends.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= 0ms)
            return;
        // Short rounds: a program that has exited while something it started
        // still holds our pipes (a server it left running) ends the loop too.
        const int ready = poll(fds, nfds_t(count), int(std::min<std::chrono::milliseconds>(left, 100ms).count()));
        // An interrupted poll falls through: revents are still 0, so nothing is read or written
        // and the next round starts.
        if (ready < 0 && errno != EINTR)
            return;
        if (ready == 0) {
            if (Reap(false)) {
                // What it wrote before exiting is in the pipes already.
                for (int* fd : {&output_, &errors_}) {
                    // Our ends do not block, so the drain stops with EAGAIN once the pipe is
                    // empty, even if another process still holds it open.
                    ssize_t length;
                    while (*fd >= 0 && (length = read(*fd, buffer, buffer_.size())) > 0)
                        Keep(*fd, buffer, std::size_t(length));
                }
                CloseAll();
                return;
            }
            continue;
        }
        for (int i = 0; i < count; ++i) {
            // Any event is handled, hang-ups and errors included: the write or read then fails or
            // returns 0, and that closes the descriptor.
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == input_) {
                const ssize_t written = write(input_, pending_.data(), pending_.size());
                // A partial write is normal here; the rest stays pending for a later round.
                if (written > 0)
                    pending_.erase(0, std::size_t(written));
                else if (written < 0 && errno != EAGAIN && errno != EINTR) {
                    pending_.clear(); // the child stopped reading (EPIPE)
                    CloseFd(input_);
                }
                continue;
            }
            int& fd = fds[i].fd == output_ ? output_ : errors_;
            const ssize_t length = read(fd, buffer, buffer_.size());
            if (length > 0)
                Keep(fd, buffer, std::size_t(length));
            else if (length == 0 || (errno != EAGAIN && errno != EINTR))
                CloseFd(fd);
        }
    }
}

void Subprocess::Keep(int fd, const char* bytes, std::size_t length)
{
    // Tells the streams apart by number, so it must be called before output_ is closed.
    if (fd != output_) {
        result_.errors.append(bytes, length);
        return;
    }
    result_.outputSize += length;
    if (options_.standardOutput.kind != ChildStream::Kind::Discard)
        result_.output.append(bytes, length);
}

// Collects the child's status once it has ended; true when it has.
bool Subprocess::Reap(bool block)
{
    if (reaped_)
        return true;
    if (pid_ <= 0)
        return false;
    int status = 0;
    rusage usage{};
    pid_t got;
    do
        got = wait4(pid_, &status, block ? 0 : WNOHANG, &usage);
    while (got < 0 && errno == EINTR);
    // With WNOHANG, 0 means the child is still running.
    if (got != pid_)
        return false;
    // From here on Kill and the destructor leave the pid alone.
    reaped_ = true;
    if (WIFEXITED(status))
        result_.status = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result_.signal = WTERMSIG(status);
    result_.maxResidentKiB = usage.ru_maxrss;
    return true;
}

void Subprocess::Kill()
{
    if (pid_ > 0 && !reaped_)
        kill(pid_, SIGKILL);
}

void Subprocess::CloseAll()
{
    CloseFd(input_);
    CloseFd(output_);
    CloseFd(errors_);
}

SubprocessResult Subprocess::Finish()
{
    if (pid_ > 0) {
        closeInput_ = true;
        // Returns when the pipes are closed, the child has exited or the time is up, so the child
        // may still be running afterwards.
        Pump(deadline_, {});
        // A child can close its outputs and go on working; with no pipe left to poll, its exit is
        // checked every 5 ms.
        while (!Reap(false) && Clock::now() < deadline_)
            std::this_thread::sleep_for(5ms);
        if (!reaped_) {
            result_.timedOut = true;
            Kill();
            // Blocking is fine after SIGKILL, and it fills in signal 9 for the result.
            Reap(true);
        }
        CloseAll();
    }
    return result_;
}

SubprocessResult RunSubprocess(SubprocessOptions options)
{
    Subprocess process(std::move(options));
    // The return value is not needed: after a failed start, Finish returns the result with
    // startError set.
    process.Start();
    return process.Finish();
}

} // namespace krlc::test
