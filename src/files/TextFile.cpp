#include "files/TextFile.h"

#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace krlc::files {

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor() { ::close(fd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd; }

private:
    int fd;
};

} // namespace

QByteArray MakeLineBreaksCrLf(QByteArrayView raw)
{
    // Cutting before the scan gives the same: a CR before the zero byte is
    // "not followed by LF" either way.
    const qsizetype zero = raw.indexOf('\0');
    if (zero >= 0)
        raw = raw.first(zero);

    // Count the breaks that grow by one byte first, so the result is allocated once.
    qsizetype added = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == CR && i + 1 < raw.size() && raw[i + 1] == LF)
            ++i;
        else if (raw[i] == CR || raw[i] == LF)
            ++added;
    }

    QByteArray result(raw.size() + added, Qt::Uninitialized);
    char* out = result.data();
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] == CR || raw[i] == LF) {
            *out++ = CR;
            *out++ = LF;
            if (raw[i] == CR && i + 1 < raw.size() && raw[i + 1] == LF)
                ++i;
        } else {
            *out++ = raw[i];
        }
    }
    return result;
}

QByteArray LoadText(const QString& fileName)
{
    // POSIX rather than QFile: QFile blocks opening a FIFO, and the message
    // needs the error number of the open.
    const int fd = ::open(QFile::encodeName(fileName).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw EFOpenError(fileName, SystemText(errno));
    const FileDescriptor file(fd);

    struct stat info {};
    if (::fstat(file.Get(), &info) != 0)
        throw EFOpenError(fileName, SystemText(errno));
    // Only a regular file has a size to read whole; a FIFO or device could block or never end.
    if (!S_ISREG(info.st_mode))
        throw EFOpenError(fileName, SystemText(S_ISDIR(info.st_mode) ? EISDIR : EINVAL));
    // Readers share; a program holding the exclusive lock is writing. A file
    // system without locks is read all the same.
    if (::flock(file.Get(), LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK)
        throw EFOpenError(fileName, SystemText(EWOULDBLOCK));

    if (info.st_size > MaxTextSize)
        throw EInvalidOperation();
    QByteArray raw(info.st_size, Qt::Uninitialized);
    if (::read(file.Get(), raw.data(), raw.size()) != raw.size())
        throw EReadError();

    QByteArray text = MakeLineBreaksCrLf(raw);
    if (text.size() > MaxTextSize || text.count(LF) > MaxLineCount)
        throw EInvalidOperation();
    return text;
}

void SaveText(const QString& fileName, QByteArrayView text)
{
    // QSaveFile refuses these two itself, but with texts of its own; the
    // messages give the system's text as for every other failure.
    const QFileInfo existing(fileName);
    if (existing.isDir())
        throw EFCreateError(fileName, SystemText(EISDIR));
    if (existing.exists() && !existing.isWritable())
        throw EFCreateError(fileName, SystemText(EACCES));

    // The text goes to a temporary file in the same folder, which replaces the
    // named file on commit; the destructor discards it after a failure.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw EFCreateError(fileName, file.errorString());
    if (!text.isEmpty() && file.write(text.data(), text.size()) != text.size())
        throw EWriteError();
    if (!file.commit()) {
        if (file.error() == QFileDevice::RenameError)
            throw EFCreateError(fileName, file.errorString());
        throw EWriteError();
    }
}

QString OutputFileName(const QString& loadedFileName)
{
    return loadedFileName + u'2';
}

} // namespace krlc::files
