// Runs a program as a child process for tests, with POSIX calls only:
// fork/execve, its standard streams as pipes, files, a descriptor of ours or
// closed, and one poll loop that feeds standard input while it reads standard
// output and standard error, so that neither side can block the other.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace krlc::test {

// Where one of the child's standard streams leads.
struct ChildStream {
    enum class Kind {
        Pipe,       // to and from this process (the default)
        Discard,    // a pipe whose bytes are counted, not kept
        Closed,     // the descriptor is closed in the child
        ReadFile,   // a file opened for reading
        WriteFile,  // a file created or truncated
        AppendFile, // a file opened for appending (created when missing)
        Descriptor, // a descriptor of this process, offset shared
    };
    Kind kind = Kind::Pipe;
    std::filesystem::path path;
    int descriptor = -1;

    static ChildStream Piped() { return {}; }
    static ChildStream Discarded() { return {Kind::Discard, {}, -1}; }
    static ChildStream Closed() { return {Kind::Closed, {}, -1}; }
    static ChildStream FromFile(std::filesystem::path path) { return {Kind::ReadFile, std::move(path), -1}; }
    static ChildStream ToFile(std::filesystem::path path) { return {Kind::WriteFile, std::move(path), -1}; }
    static ChildStream AppendingTo(std::filesystem::path path) { return {Kind::AppendFile, std::move(path), -1}; }
    static ChildStream Shared(int descriptor) { return {Kind::Descriptor, {}, descriptor}; }
};

struct SubprocessOptions {
    // arguments[0] is the program; without a '/' it is looked up in PATH.
    std::vector<std::string> arguments;
    std::filesystem::path workingDirectory; // empty: ours
    // Over our own environment: a value sets the variable, nullopt removes it.
    std::vector<std::pair<std::string, std::optional<std::string>>> environment;
    // Written to a piped standard input, which is then closed (see Finish).
    std::string input;
    ChildStream standardInput, standardOutput, standardError;
    // Runs in the child after the streams are set up, just before execve: only
    // async-signal-safe calls (setrlimit, signal, setuid, ...). A failure can be
    // reported with ReportChildFailure().
    std::function<void()> beforeExec;
    // From Start() to the end of Finish(): a guard against a hang only; the
    // child is killed when it is reached.
    std::chrono::milliseconds timeout{60'000};
};

struct SubprocessResult {
    std::string startError; // not empty: the child did not run
    int status = -1;        // the exit status; -1 when it did not exit by itself
    int signal = 0;         // the signal that ended it, if one did
    bool timedOut = false;  // killed by the guard
    std::string output;     // what came through a piped standard output
    std::uintmax_t outputSize = 0; // its length, also when discarded
    std::string errors;     // ... and standard error
    long maxResidentKiB = 0;

    // "exit 2", "killed by signal 9 (timed out)", "not started: ...".
    std::string Describe() const;
};

class Subprocess {
public:
    explicit Subprocess(SubprocessOptions options);
    ~Subprocess(); // kills and reaps a child that is still running
    Subprocess(const Subprocess&) = delete;
    Subprocess& operator=(const Subprocess&) = delete;

    // False when the child could not be started; Finish() then tells why.
    bool Start();
    pid_t Pid() const { return pid_; }

    // More bytes for a piped standard input, written as the child takes them.
    void Send(std::string_view bytes);
    // Closes the piped standard input once all bytes sent are written.
    void CloseInput();

    // Moves bytes until `done()` holds, all pipes are closed or `timeout`
    // passes; returns done().
    bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    const std::string& OutputSoFar() const { return result_.output; }
    const std::string& ErrorsSoFar() const { return result_.errors; }

    // Closes standard input once written, reads both outputs to their end and
    // waits for the child; kills it when the timeout is reached.
    SubprocessResult Finish();

private:
    void Pump(std::chrono::steady_clock::time_point deadline, const std::function<bool()>& done);
    void Keep(int fd, const char* bytes, std::size_t length);
    bool Reap(bool block);
    void Kill();
    void CloseAll();

    SubprocessOptions options_;
    pid_t pid_ = -1;
    bool reaped_ = false;
    int input_ = -1, output_ = -1, errors_ = -1; // our ends of the pipes
    std::string pending_;
    std::vector<char> buffer_;
    bool closeInput_ = false;
    std::chrono::steady_clock::time_point deadline_;
    SubprocessResult result_;
};

// Start() and Finish() in one.
SubprocessResult RunSubprocess(SubprocessOptions options);

// For beforeExec: ends the child with `what` and errno as the start error.
[[noreturn]] void ReportChildFailure(const char* what);

} // namespace krlc::test
