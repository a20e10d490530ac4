#include "files/OutputFile.h"

#include <algorithm>

namespace krlc::files {
namespace {

OutputProblem SystemProblem(SystemError error, std::optional<Path> linkTarget = std::nullopt)
{
    return {OutputProblem::Kind::System, error, 0, std::move(linkTarget)};
}

std::optional<std::size_t> FindInput(const FileIdentity& identity, std::span<const FileIdentity> inputs)
{
    const auto found = std::find(inputs.begin(), inputs.end(), identity);
    if (found == inputs.end())
        return std::nullopt;
    return std::size_t(found - inputs.begin());
}

// The name a chain of links ends in, relative targets taken from the folder
// of their link; the name itself when it is no link. Stops after as many
// links as the system follows, where the open would fail anyway.
Path FinalName(const Path& name)
{
    Path current = name;
    for (int depth = 0; depth < 40; ++depth) {
        const std::optional<Path> target = LinkTarget(current);
        if (!target)
            return current;
        const Path folder = FolderOf(current);
        current = IsAbsolute(*target) || folder.empty() ? *target : folder + "/" + *target;
    }
    return current;
}

// The start of the temporary's name: the output's folder and at most 32
// bytes of its own name, so that with the random end it fits wherever the
// output's name fits, however long that is; cut between characters, as a
// file system may take only UTF-8 names.
Path TemporaryNameStart(const Path& target)
{
    constexpr std::size_t Kept = 32;
    std::size_t own = FolderOf(target).size();
#ifdef _WIN32
    while (own < target.size() && (target[own] == '/' || target[own] == '\\'))
#else
    while (own < target.size() && target[own] == '/')
#endif
        ++own;
    std::size_t end = std::min(target.size(), own + Kept);
    // Back to the lead byte of a UTF-8 sequence; other bytes are cut where they are.
    const auto continues = [&](std::size_t at) { return (static_cast<unsigned char>(target[at]) & 0xC0) == 0x80; };
    for (int step = 0; step < 3 && end > own && end < target.size() && continues(end); ++step)
        --end;
    return target.substr(0, end);
}

} // namespace

std::optional<FileIdentity> IdentityOf(const Path& name)
{
    FileStatus status;
    if (StatusOf(name, status) || status.kind == FileKind::Missing)
        return std::nullopt;
    return status.identity;
}

std::optional<FileIdentity> RegularFileIdentity(const SystemFile& file)
{
    FileStatus status;
    if (file.Status(status) || status.kind != FileKind::Regular)
        return std::nullopt;
    return status.identity;
}

OutputFile::~OutputFile()
{
    Discard();
}

OutputProblem OutputFile::Open(const Path& name, std::span<const FileIdentity> inputs, OpenWait wait)
{
    Discard();
    if (const std::optional<NativeHandle> handle = DescriptorNamed(name))
        return OpenDescriptor(*handle, inputs);

    const std::optional<Path> link = LinkTarget(name);
    FileStatus status;
    if (const SystemError error = StatusOf(name, status))
        return SystemProblem(error, link);
    if (status.kind != FileKind::Missing) {
        if (const std::optional<std::size_t> input = FindInput(status.identity, inputs))
            return {OutputProblem::Kind::IsAnInput, {}, *input, link};
    }

    switch (status.kind) {
    case FileKind::Directory:
        return SystemProblem(IsADirectoryError(), link);
    case FileKind::Other:
        if (const SystemError error = OpenForWritingInPlace(name, wait, file_))
            return SystemProblem(error, link);
        return {};
    case FileKind::Regular:
        // Renaming over it would succeed; a read-only file says it is not to be written.
        if (const SystemError error = CheckWritable(name))
            return SystemProblem(error, link);
        break;
    case FileKind::Missing:
        break;
    }

    const Path target = FinalName(name);
    Path temporary;
    if (const SystemError error = CreateTemporary(TemporaryNameStart(target), temporary, file_))
        return SystemProblem(error, link);
    temporary_ = std::move(temporary);
    target_ = target;
    if (status.kind == FileKind::Regular)
        file_.CopyOwnerAndPermissions(status);
    return {};
}

OutputProblem OutputFile::OpenStandardOutput(std::span<const FileIdentity> inputs)
{
    Discard();
    return OpenDescriptor(StandardOutput().Handle(), inputs);
}

OutputProblem OutputFile::OpenDescriptor(NativeHandle handle, std::span<const FileIdentity> inputs)
{
    file_ = SystemFile::Borrow(handle);
    OutputProblem problem;
    const bool closed = (handle == StandardInput().Handle() && StandardStreamWasClosed(0)) ||
                        (handle == StandardOutput().Handle() && StandardStreamWasClosed(1)) ||
                        (handle == StandardError().Handle() && StandardStreamWasClosed(2));
    if (closed) {
        problem.kind = OutputProblem::Kind::ClosedStream;
        problem.error = ClosedStreamError();
    } else if (const std::optional<FileIdentity> identity = RegularFileIdentity(file_)) {
        if (const std::optional<std::size_t> input = FindInput(*identity, inputs)) {
            problem.kind = OutputProblem::Kind::IsAnInput;
            problem.input = *input;
        }
    }
    return problem;
}

SystemError OutputFile::Write(std::string_view bytes)
{
    return file_.WriteAll(bytes).error;
}

SystemError OutputFile::WriteText(std::string_view text)
{
    return file_.WriteText(text).error;
}

SystemError OutputFile::Commit()
{
    replaceFailed_ = false;
    if (temporary_.empty())
        return file_.Close();
    if (const SystemError error = file_.Sync()) {
        Discard();
        return error;
    }
    if (const SystemError error = file_.Close()) {
        Discard();
        return error;
    }
    if (const SystemError error = ReplaceFile(temporary_, target_)) {
        replaceFailed_ = true;
        Discard();
        return error;
    }
    StopRemovingOnInterrupt();
    temporary_.clear();
    return {};
}

void OutputFile::Discard() noexcept
{
    file_.Close();
    if (!temporary_.empty()) {
        // Watched until it is gone: a signal in between removes it too.
        RemoveFile(temporary_);
        StopRemovingOnInterrupt();
        temporary_.clear();
    }
}

} // namespace krlc::files
