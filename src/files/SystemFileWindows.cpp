// The file layer's system calls on Windows: the wide (*W) API only, every
// name turned from UTF-8 into UTF-16 at the call.
#include "files/SystemFile.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// After windows.h: RtlGenRandom, CommandLineToArgvW.
#include <ntsecapi.h>
#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstring>

// windows.h names ReplaceFileW so; ours is the one in the header.
#undef ReplaceFile

namespace krlc::files {
namespace {

// Missing from MinGW's winerror.h.
constexpr DWORD ErrorDirectoryNotSupported = 336; // ERROR_DIRECTORY_NOT_SUPPORTED

// One system call moves at most this much; the Windows calls count in DWORDs.
constexpr DWORD LargestTransfer = DWORD(1) << 30;

bool IsSeparator(char c)
{
    return c == '/' || c == '\\';
}

SystemError LastError()
{
    return {GetLastError()};
}

} // namespace

// UTF-8 as UTF-16. Bytes that are no UTF-8 are refused rather than turned
// into U+FFFD, which could name another file; so is a NUL, which would cut
// the name short.
SystemError Widen(std::string_view text, std::wstring& wide)
{
    wide.clear();
    if (text.empty())
        return {};
    if (text.find('\0') != std::string_view::npos)
        return {ERROR_INVALID_NAME};
    if (text.size() > std::size_t(INT_MAX))
        return {ERROR_FILENAME_EXCED_RANGE};
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()),
                                           nullptr, 0);
    if (length == 0)
        return LastError();
    wide.resize(std::size_t(length));
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), int(text.size()), wide.data(), length);
    return {};
}

std::string Narrow(std::wstring_view wide)
{
    if (wide.empty() || wide.size() > std::size_t(INT_MAX))
        return {};
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string text(std::size_t(std::max(length, 0)), '\0');
    if (length > 0)
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), text.data(), length, nullptr, nullptr);
    return text;
}

namespace {

std::wstring FullName(const std::wstring& name)
{
    const DWORD size = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return name;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(name.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return name;
    full.resize(length);
    return full;
}

// The name for a system call. A long one (MAX_PATH and more) is made absolute
// and given the \\?\ prefix, under which Windows takes names of any length.
SystemError SystemName(const Path& path, std::wstring& name)
{
    if (const auto error = Widen(path, name))
        return error;
    constexpr std::size_t ShortEnough = MAX_PATH - 12; // room for an 8.3 name, as CreateDirectoryW wants
    if (name.size() < ShortEnough || name.starts_with(L"\\\\?\\") || name.starts_with(L"\\\\.\\"))
        return {};
    const std::wstring full = FullName(name);
    if (full.size() < ShortEnough)
        name = full;
    else if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        name = full;
    else if (full.starts_with(L"\\\\"))
        name = L"\\\\?\\UNC\\" + full.substr(2);
    else
        name = L"\\\\?\\" + full;
    return {};
}

bool RunningUnderWine()
{
    static const bool wine = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return wine;
}

// Volume and file number. Asked in ways that need no access right, so that a
// write-only handle (standard output sent to a file) has its identity too.
SystemError IdentityOfHandle(HANDLE handle, FileIdentity& identity)
{
    FILE_ID_INFO id;
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        std::uint64_t parts[2];
        static_assert(sizeof parts == sizeof id.FileId.Identifier);
        std::memcpy(parts, id.FileId.Identifier, sizeof parts);
        identity.device = id.VolumeSerialNumber;
        identity.inode = parts[0] ^ parts[1]; // NTFS numbers fit the first half
    } else {
        // Windows 7 has no FileIdInfo; this asks for FILE_READ_ATTRIBUTES.
        BY_HANDLE_FILE_INFORMATION information;
        if (!GetFileInformationByHandle(handle, &information))
            return LastError();
        identity.device = information.dwVolumeSerialNumber;
        identity.inode = std::uint64_t(information.nFileIndexHigh) << 32 | information.nFileIndexLow;
    }
    // Wine cannot name the volume of a handle made from a Unix descriptor (the
    // standard streams), and its file number is the Unix inode: there the
    // inode alone tells files apart.
    if (RunningUnderWine())
        identity.device = 0;
    return {};
}

// Every byte, also when the system takes them in parts.
IoResult WriteBytes(HANDLE handle, std::string_view bytes) noexcept
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD put = 0;
        const DWORD wanted = DWORD(std::min<std::size_t>(bytes.size() - done, LargestTransfer));
        if (!WriteFile(handle, bytes.data() + done, wanted, &put, nullptr))
            return {done, LastError()};
        if (put == 0)
            return {done, {ERROR_WRITE_FAULT}};
        done += put;
    }
    return {done, {}};
}

bool IsConsole(HANDLE handle) noexcept
{
    DWORD mode;
    return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

// Where UTF-8 text stops short of a whole character: the start of a
// sequence that the bytes end inside, or the end.
std::size_t WholeCharactersEnd(std::string_view text) noexcept
{
    for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
        const auto byte = static_cast<unsigned char>(text[text.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: look further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back ? text.size() - back : text.size();
    }
    return text.size();
}

// The bytes of a character that the end of one write to the console cut.
struct ConsoleCarry {
    HANDLE handle = nullptr;
    char bytes[4] = {};
    std::size_t count = 0;
};
ConsoleCarry consoleCarry;

// A console shows UTF-16, and through WriteFile it would read UTF-8 in its
// own code page (437, 866): every letter outside ASCII garbled. So UTF-8 text
// (the messages, the help, UTF-8 output) goes through WriteConsoleW. Bytes
// that are no UTF-8 (Windows-1251 output) go as they are, as to a file.
IoResult WriteToConsole(HANDLE handle, std::string_view bytes) noexcept
{
    try {
        std::string text;
        if (consoleCarry.handle == handle)
            text.assign(consoleCarry.bytes, consoleCarry.count);
        consoleCarry.count = 0;
        text += bytes;
        const std::size_t whole = WholeCharactersEnd(text);
        std::wstring wide;
        if (Widen(std::string_view(text).substr(0, whole), wide)) {
            const IoResult result = WriteBytes(handle, text);
            return {std::min(result.bytes, bytes.size()), result.error};
        }
        for (std::size_t done = 0; done < wide.size();) {
            // Small pieces: old consoles refuse a large write.
            std::size_t piece = std::min<std::size_t>(wide.size() - done, 8192);
            if (piece < wide.size() - done && IS_HIGH_SURROGATE(wide[done + piece - 1]))
                --piece;
            DWORD put = 0;
            if (!WriteConsoleW(handle, wide.data() + done, DWORD(piece), &put, nullptr))
                return {0, LastError()};
            if (put == 0)
                return {0, {ERROR_WRITE_FAULT}};
            done += put;
        }
        consoleCarry.handle = handle;
        consoleCarry.count = text.size() - whole;
        std::memcpy(consoleCarry.bytes, text.data() + whole, consoleCarry.count);
        return {bytes.size(), {}};
    } catch (...) {
        return WriteBytes(handle, bytes); // no memory for the conversion
    }
}

// Text for `more` and `findstr` in a console: they show bytes in the
// console's code page (866 on a Russian Windows), where UTF-8 would be
// garbled. A character the code page lacks becomes '?', never a look-alike
// from the "best fit" table, which could change a name's meaning.
IoResult WriteInCodePage(HANDLE handle, std::string_view text, unsigned codePage) noexcept
{
    try {
        std::wstring wide;
        if (text.empty() || Widen(text, wide))
            return WriteBytes(handle, text);
        const auto convert = [&](DWORD flags, const char* standIn, std::string* into) {
            return WideCharToMultiByte(codePage, flags, wide.data(), int(wide.size()), into ? into->data() : nullptr,
                                       into ? int(into->size()) : 0, standIn, nullptr);
        };
        DWORD flags = WC_NO_BEST_FIT_CHARS;
        const char* standIn = "?";
        int length = convert(flags, standIn, nullptr);
        if (length == 0) {
            // Code pages such as 50220 take neither the flag nor a stand-in.
            flags = 0;
            standIn = nullptr;
            length = convert(flags, standIn, nullptr);
        }
        if (length == 0)
            return WriteBytes(handle, text); // no such code page: UTF-8 rather than nothing
        std::string bytes(std::size_t(length), '\0');
        convert(flags, standIn, &bytes);
        const IoResult result = WriteBytes(handle, bytes);
        return {result.error ? 0 : text.size(), result.error};
    } catch (...) {
        return WriteBytes(handle, text); // no memory for the conversion
    }
}

SystemError StatusOfHandle(HANDLE handle, FileStatus& status)
{
    status = {};
    SetLastError(NO_ERROR);
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR)
        return LastError();
    if (type != FILE_TYPE_DISK) {
        // A console, the null device, a pipe: no file number to tell them apart.
        status.kind = FileKind::Other;
        return {};
    }
    FILE_STANDARD_INFO standard;
    if (!GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard))
        return LastError();
    if (const auto error = IdentityOfHandle(handle, status.identity))
        return error;
    if (standard.Directory) {
        status.kind = FileKind::Directory;
    } else {
        status.kind = FileKind::Regular;
        status.size = std::uint64_t(standard.EndOfFile.QuadPart);
    }
    return {};
}

bool IsMissingError(DWORD code)
{
    return code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
}

// Eight letters or digits from the system's random source (the clock and
// the process number if that fails; CREATE_NEW catches any repeat).
std::string RandomPart()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::array<unsigned char, 8> bytes{};
    if (!RtlGenRandom(bytes.data(), ULONG(bytes.size()))) {
        LARGE_INTEGER counter;
        QueryPerformanceCounter(&counter);
        std::uint64_t mixed = std::uint64_t(counter.QuadPart) * 0x9E3779B97F4A7C15u ^ GetCurrentProcessId();
        for (auto& byte : bytes) {
            byte = static_cast<unsigned char>(mixed);
            mixed = mixed >> 8 | mixed << 56;
        }
    }
    std::string part;
    for (const unsigned char byte : bytes)
        part += Letters[byte % (sizeof Letters - 1)];
    return part;
}

constexpr std::array<DWORD, 3> StandardHandleIds{STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
std::array<bool, 3> standardStreamClosed{};

bool HandleIsMissing(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return true;
    SetLastError(NO_ERROR);
    return GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() == ERROR_INVALID_HANDLE;
}

// The temporary that Ctrl+C removes: kept in the form the system call takes,
// since the handler runs on a thread of its own and must not allocate.
wchar_t interruptedTemporary[32768];
std::atomic<bool> removeTemporary{false};

BOOL WINAPI RemoveTemporaryOnControl(DWORD) noexcept
{
    // The handle open on it shares deletion: the file goes when the process does.
    if (removeTemporary.exchange(false))
        DeleteFileW(interruptedTemporary);
    return FALSE; // on to the default handler, which ends the process
}

// Drive and root: "C:\", "C:", "\\server\share\", "\" or "" for a relative name.
std::size_t RootLength(const Path& path)
{
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // \\server\share\ (also \\?\C:\ and \\.\device\, near enough)
        std::size_t at = 2;
        for (int part = 0; part < 2 && at < path.size(); ++part) {
            while (at < path.size() && !IsSeparator(path[at]))
                ++at;
            if (at < path.size())
                ++at;
        }
        return at;
    }
    if (path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z'))
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    if (!path.empty() && IsSeparator(path[0]))
        return 1;
    return 0;
}

} // namespace

SystemError IsADirectoryError() noexcept
{
    return {ErrorDirectoryNotSupported};
}

SystemError NotARegularFileError() noexcept
{
    return {ERROR_NOT_SUPPORTED};
}

SystemError WouldBlockError() noexcept
{
    return {ERROR_SHARING_VIOLATION};
}

SystemError ClosedStreamError() noexcept
{
    return {ERROR_INVALID_HANDLE};
}

std::string SystemText(SystemError error)
{
    if (!error)
        return {};
    constexpr DWORD Flags =
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    wchar_t* buffer = nullptr;
    DWORD length = 0;
    // In the language Windows shows its own reasons in: language 0 lets it
    // choose (the thread's, the user's, the system's default, then English),
    // as on a Russian Windows. US English if that fails, as it can where a
    // language pack lacks the text.
    for (const DWORD language : {DWORD(0), DWORD(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US))}) {
        length = FormatMessageW(Flags, nullptr, DWORD(error.code), language, reinterpret_cast<wchar_t*>(&buffer),
                                0, nullptr);
        if (length != 0)
            break;
    }
    if (length == 0 || buffer == nullptr) {
        // Windows before 8 and Wine have no text for the code we give a folder.
        if (error.code == ErrorDirectoryNotSupported)
            return "An operation is not supported on a directory.";
        return {};
    }
    std::wstring text(buffer, length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    // A few texts run over several lines; a message is one line.
    for (auto& c : text)
        if (c == L'\r' || c == L'\n')
            c = L' ';
    text.erase(std::unique(text.begin(), text.end(), [](wchar_t a, wchar_t b) { return a == L' ' && b == L' '; }),
               text.end());
    return Narrow(text);
}

// --- SystemFile ---

SystemFile::SystemFile() noexcept : handle_(INVALID_HANDLE_VALUE) {}

SystemFile::~SystemFile()
{
    Close();
}

bool SystemFile::IsOpen() const noexcept
{
    return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr;
}

IoResult SystemFile::Read(std::span<char> buffer) noexcept
{
    DWORD got = 0;
    const DWORD wanted = DWORD(std::min<std::size_t>(buffer.size(), LargestTransfer));
    if (ReadFile(handle_, buffer.data(), wanted, &got, nullptr))
        return {got, {}};
    const DWORD code = GetLastError();
    // The writer of a pipe has gone: the end of the input, as on POSIX.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF)
        return {0, {}};
    // A message pipe whose message is longer than the buffer: the rest follows.
    if (code == ERROR_MORE_DATA)
        return {got, {}};
    return {0, {code}};
}

IoResult SystemFile::WriteAll(std::string_view bytes) noexcept
{
    if (IsConsole(handle_))
        return WriteToConsole(handle_, bytes);
    return WriteBytes(handle_, bytes);
}

IoResult SystemFile::WriteText(std::string_view text) noexcept
{
    const StreamEncoding encoding = TextEncodingFor(*this);
    switch (encoding.kind) {
    case StreamEncoding::Kind::Console:
        return WriteToConsole(handle_, text);
    case StreamEncoding::Kind::CodePage:
        return WriteInCodePage(handle_, text, encoding.codePage);
    case StreamEncoding::Kind::Utf8:
        break;
    }
    return WriteBytes(handle_, text);
}

StreamEncoding TextEncodingFor(const SystemFile& file) noexcept
{
    const HANDLE handle = file.Handle();
    TextDestination destination = TextDestination::Other;
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK:
        destination = TextDestination::DiskFile;
        break;
    case FILE_TYPE_PIPE:
        destination = TextDestination::Pipe;
        break;
    case FILE_TYPE_CHAR:
        destination = IsConsole(handle) ? TextDestination::Console : TextDestination::Other;
        break;
    default:
        break;
    }
    // Zero when the process has no console.
    return ChooseTextEncoding(destination, GetConsoleOutputCP());
}

SystemError SystemFile::Status(FileStatus& status) const noexcept
{
    return StatusOfHandle(handle_, status);
}

SystemError SystemFile::LockShared() noexcept
{
    // OpenForReading shares the file for reading only: a writer cannot have it.
    return {};
}

SystemError SystemFile::Sync() noexcept
{
    // FlushFileBuffers on a pipe waits until the reader has read everything,
    // and a console has nothing to flush.
    if (GetFileType(handle_) != FILE_TYPE_DISK)
        return {};
    if (!FlushFileBuffers(handle_))
        return LastError();
    return {};
}

void SystemFile::CopyOwnerAndPermissions(const FileStatus&) noexcept
{
    // A new file takes the folder's inherited permissions, as the one it
    // replaces did.
}

SystemError SystemFile::Close() noexcept
{
    SystemError error;
    if (owned_ && IsOpen() && !CloseHandle(handle_))
        error = LastError();
    handle_ = INVALID_HANDLE_VALUE;
    owned_ = false;
    return error;
}

// --- Names ---

SystemError OpenForReading(const Path& path, OpenWait, SystemFile& file)
{
    // Opening never waits on Windows: a pipe's server is there or the open fails.
    std::wstring name;
    if (const auto error = SystemName(path, name))
        return error;
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        // Windows refuses a folder as "Access is denied", which would send the
        // user looking at permissions.
        if (code == ERROR_ACCESS_DENIED) {
            const DWORD attributes = GetFileAttributesW(name.c_str());
            if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
                return IsADirectoryError();
        }
        return {code};
    }
    file = SystemFile::Own(handle);
    return {};
}

SystemError OpenForWritingInPlace(const Path& path, OpenWait, SystemFile& file)
{
    // Never waits either: a named pipe has its reader (the server) or fails.
    std::wstring name;
    if (const auto error = SystemName(path, name))
        return error;
    // The console's screen with read access too, which GetConsoleMode needs:
    // so it is written as standard output is, through WriteConsoleW.
    const bool console = CompareStringOrdinal(name.c_str(), -1, L"CON", -1, TRUE) == CSTR_EQUAL ||
                         CompareStringOrdinal(name.c_str(), -1, L"CONOUT$", -1, TRUE) == CSTR_EQUAL;
    const HANDLE handle =
        console ? CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)
                : CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return LastError();
    file = SystemFile::Own(handle);
    return {};
}

SystemError StatusOf(const Path& path, FileStatus& status)
{
    status = {};
    std::wstring name;
    if (const auto error = SystemName(path, name))
        return error;
    if (name.empty())
        return {};
    // Attributes only: no sharing conflict with a reader or writer, and links
    // are followed. A folder opens only with FILE_FLAG_BACKUP_SEMANTICS.
    constexpr DWORD ShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE handle = CreateFileW(name.c_str(), FILE_READ_ATTRIBUTES, ShareAll, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE && !IsMissingError(GetLastError())) {
        // The console (CON) opens only for reading or writing.
        handle = CreateFileW(name.c_str(), GENERIC_READ, ShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return IsMissingError(code) ? SystemError{} : SystemError{code};
    }
    const SystemError error = StatusOfHandle(handle, status);
    CloseHandle(handle);
    return error;
}

std::optional<Path> LinkTarget(const Path&)
{
    return std::nullopt;
}

SystemError CheckWritable(const Path& path)
{
    std::wstring name;
    if (const auto error = SystemName(path, name))
        return error;
    // Read-only stops even an administrator's rename over the file (Wine run
    // by root would let it pass, so it is asked first).
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return IsMissingError(GetLastError()) ? SystemError{} : LastError();
    if (attributes & FILE_ATTRIBUTE_READONLY)
        return {ERROR_ACCESS_DENIED};
    // The file's permissions show in an open for writing; OPEN_EXISTING
    // changes nothing in the file.
    const HANDLE handle = CreateFileW(name.c_str(), FILE_WRITE_DATA,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return IsMissingError(GetLastError()) ? SystemError{} : LastError();
    CloseHandle(handle);
    return {};
}

SystemError CreateTemporary(const Path& start, Path& name, SystemFile& file)
{
    DWORD code = ERROR_FILE_EXISTS;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const Path candidate = start + '.' + RandomPart();
        std::wstring wide;
        if (const auto error = SystemName(candidate, wide))
            return error;
        // FILE_SHARE_DELETE: the finished file is renamed, or a failed one
        // removed, while this handle may still be open.
        const HANDLE handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            name = candidate;
            file = SystemFile::Own(handle);
            RemoveOnInterrupt(name);
            return {};
        }
        code = GetLastError();
        if (code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS)
            break;
    }
    return {code};
}

SystemError ReplaceFile(const Path& from, const Path& to)
{
    std::wstring source, target;
    if (const auto error = SystemName(from, source))
        return error;
    if (const auto error = SystemName(to, target))
        return error;
    if (!MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return LastError();
    return {};
}

SystemError RemoveFile(const Path& path)
{
    std::wstring name;
    if (const auto error = SystemName(path, name))
        return error;
    if (!DeleteFileW(name.c_str()))
        return LastError();
    return {};
}

void RemoveOnInterrupt(const Path& temporary) noexcept
{
    // Ctrl+C, Ctrl+Break, the console closed, the user logging off.
    static const bool installed = SetConsoleCtrlHandler(RemoveTemporaryOnControl, TRUE) != 0;
    (void)installed;
    removeTemporary = false;
    std::wstring name;
    try {
        if (SystemName(temporary, name) || name.size() >= std::size(interruptedTemporary))
            return;
    } catch (...) {
        return; // no memory for the name: not watched
    }
    std::copy(name.begin(), name.end(), interruptedTemporary);
    interruptedTemporary[name.size()] = L'\0';
    removeTemporary = true;
}

void StopRemovingOnInterrupt() noexcept
{
    removeTemporary = false;
}

void FailWritesBeyondSizeLimit() noexcept {}

Path AbsoluteName(const Path& path)
{
    std::wstring name;
    if (path.empty() || Widen(path, name))
        return path;
    return Narrow(FullName(name));
}

Path FolderOf(const Path& path)
{
    const std::size_t root = RootLength(path);
    std::size_t end = path.size();
    while (end > root && !IsSeparator(path[end - 1]))
        --end;
    if (end > root)
        --end; // the separator before the name
    return path.substr(0, end);
}

Path JoinedPath(const Path& folder, const Path& name)
{
    if (folder.empty() || IsSeparator(folder.back()) || folder.back() == ':')
        return folder + name;
    return folder + '\\' + name;
}

Path LastPartOf(const Path& path)
{
    const std::size_t root = RootLength(path);
    std::size_t start = path.size();
    while (start > root && !IsSeparator(path[start - 1]))
        --start;
    return path.substr(start);
}

// Windows' file names are matched in any case already.
std::optional<Path> FindAnyCase(const Path& folder, std::string_view name)
{
    const Path joined = JoinedPath(folder, Path(name));
    FileStatus status;
    if (StatusOf(joined, status) || status.kind == FileKind::Missing)
        return std::nullopt;
    return joined;
}

bool IsAbsolute(const Path& path)
{
    // "\name" and "C:name" still depend on the current drive or its folder.
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return true;
    return RootLength(path) == 3;
}

// --- Standard streams ---

void PrepareStandardStreams() noexcept
{
    for (std::size_t stream = 0; stream < StandardHandleIds.size(); ++stream) {
        const DWORD id = StandardHandleIds[stream];
        if (HandleIsMissing(GetStdHandle(id))) {
            standardStreamClosed[stream] = true;
            const HANDLE null = CreateFileW(L"NUL", stream == 0 ? GENERIC_READ : GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
            if (null != INVALID_HANDLE_VALUE)
                SetStdHandle(id, null);
            continue;
        }
        // Bytes as they are, also through the C library (CR LF otherwise).
        FILE* const cStream = stream == 0 ? stdin : stream == 1 ? stdout : stderr;
        const int descriptor = _fileno(cStream);
        if (descriptor >= 0)
            _setmode(descriptor, _O_BINARY);
    }
}

bool StandardStreamWasClosed(int stream) noexcept
{
    return stream >= 0 && stream < int(standardStreamClosed.size()) && standardStreamClosed[std::size_t(stream)];
}

SystemFile StandardInput() noexcept
{
    return SystemFile::Borrow(GetStdHandle(STD_INPUT_HANDLE));
}

SystemFile StandardOutput() noexcept
{
    return SystemFile::Borrow(GetStdHandle(STD_OUTPUT_HANDLE));
}

SystemFile StandardError() noexcept
{
    return SystemFile::Borrow(GetStdHandle(STD_ERROR_HANDLE));
}

std::optional<NativeHandle> DescriptorNamed(const Path&)
{
    return std::nullopt;
}

std::vector<std::string> ProgramArguments(int argc, char** argv)
{
    int count = 0;
    if (wchar_t** const wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
        std::vector<std::string> arguments;
        arguments.reserve(std::size_t(count));
        for (int i = 0; i < count; ++i)
            arguments.push_back(Narrow(wide[i]));
        LocalFree(wide);
        return arguments;
    }
    // The C library's arguments, in the ANSI code page: better than none.
    return std::vector<std::string>(argv, argv + argc);
}

namespace {

bool SameCharacterCaseIgnored(wchar_t a, wchar_t b) noexcept
{
    return CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// '*' any run of characters, '?' any one, case ignored. The search matches
// 8.3 short names too ("*.txt" finds "a.txt2" by its "A~1.TXT"): each long
// name is matched again here. By hand: PathMatchSpecW splits the pattern at
// ';', which a name may hold.
bool MatchesPattern(std::wstring_view pattern, std::wstring_view name) noexcept
{
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starAt = std::wstring_view::npos;
    std::size_t resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == L'?' || SameCharacterCaseIgnored(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::wstring_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*')
        ++p;
    return p == pattern.size();
}

} // namespace

std::vector<Path> ExpandWildcards(const Path& argument)
{
    // By hand, not MinGW's own globbing (_dowildcard): that goes through the
    // ANSI code page and loses every name outside it.
    const std::size_t partStart = argument.find_last_of("/\\:") + 1; // npos + 1 is 0
    const std::string_view lastPart = std::string_view(argument).substr(partStart);
    const bool literal = argument.starts_with("\\\\?\\") || argument.starts_with("\\\\.\\");
    if (literal || lastPart.find_first_of("*?") == std::string_view::npos)
        return {argument};
    std::wstring search;
    std::wstring pattern;
    if (SystemName(argument, search) || Widen(lastPart, pattern))
        return {};

    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    const HANDLE handle = FindFirstFileExW(search.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (handle != INVALID_HANDLE_VALUE) {
        do {
            if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && MatchesPattern(pattern, found.cFileName))
                names.emplace_back(found.cFileName);
        } while (FindNextFileW(handle, &found));
        FindClose(handle);
    }
    std::sort(names.begin(), names.end(), [](const std::wstring& a, const std::wstring& b) {
        const int order = CompareStringOrdinal(a.data(), int(a.size()), b.data(), int(b.size()), TRUE);
        return order != CSTR_EQUAL ? order == CSTR_LESS_THAN : a < b;
    });
    std::vector<Path> expanded;
    expanded.reserve(names.size());
    for (const std::wstring& name : names)
        expanded.push_back(argument.substr(0, partStart) + Narrow(name));
    return expanded;
}

std::optional<std::vector<Path>> ListFolder(const Path& folder, SystemError& error)
{
    const Path pattern = folder.empty()                                 ? Path("*")
                         : folder.ends_with('\\') || folder.ends_with('/') ? folder + "*"
                                                                         : folder + "\\*";
    std::wstring search;
    if ((error = SystemName(pattern, search)))
        return std::nullopt;
    WIN32_FIND_DATAW found;
    const HANDLE handle = FindFirstFileExW(search.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (handle == INVALID_HANDLE_VALUE) {
        error = {GetLastError()};
        return std::nullopt;
    }
    std::vector<Path> names;
    do {
        const std::wstring_view name(found.cFileName);
        if (name != L"." && name != L"..")
            names.push_back(Narrow(name));
    } while (FindNextFileW(handle, &found));
    const DWORD last = GetLastError();
    FindClose(handle);
    if (last != ERROR_NO_MORE_FILES) {
        error = {last};
        return std::nullopt;
    }
    return names;
}

} // namespace krlc::files
