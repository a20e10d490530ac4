#include "InputOutput.h"

#include <QFileInfo>

#include <cerrno>
#include <unistd.h>
#include <system_error>

namespace krlc::cli {

using namespace Qt::StringLiterals;

InputStream::InputStream(const QString& name, QIODevice& standardInput)
    : name_(name), standardInput_(name == u"-" ? &standardInput : nullptr)
{
}

bool InputStream::Open(QString& error)
{
    if (IsStandardInput())
        return true;
    // Checked first so that the message reads like the system's.
    if (QFileInfo(name_).isDir()) {
        error = u"cannot open "_s + Label() + u": "_s + SystemErrorText(EISDIR);
        return false;
    }
    file_ = std::make_unique<QFile>(name_);
    // Unbuffered: we read in large pieces ourselves. A FIFO is read like a pipe.
    if (!file_->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = u"cannot open "_s + Label() + u": "_s + file_->errorString();
        return false;
    }
    return true;
}

qint64 InputStream::ReadPiece(char* buffer, QString& error)
{
    QIODevice& device = IsStandardInput() ? *standardInput_ : *file_;
    const auto* file = qobject_cast<QFile*>(&device);
    if (!file || file->handle() < 0) {
        const qint64 length = device.read(buffer, ChunkSize);
        if (length < 0)
            error = u"cannot read "_s + Label() + u": "_s + device.errorString();
        return length;
    }
    // read(2) itself: QFile waits to fill the whole piece from a pipe, and a
    // filter should pass on what has arrived.
    qint64 length;
    do
        length = ::read(file->handle(), buffer, std::size_t(ChunkSize));
    while (length < 0 && errno == EINTR);
    if (length < 0)
        error = u"cannot read "_s + Label() + u": "_s + SystemErrorText(errno);
    return length;
}

QString InputStream::Label() const
{
    return IsStandardInput() ? u"standard input"_s : Quoted(name_);
}

QString InputStream::SourceName() const
{
    return IsStandardInput() ? u"<stdin>"_s : name_;
}

QString InputStream::Where(const TextPosition& position) const
{
    return SourceName() + u':' + QString::number(position.line) + u':' +
           QString::number(position.column);
}

QString Quoted(const QString& name)
{
    return u'\'' + name + u'\'';
}

bool SameFile(const QString& a, const QString& b)
{
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

QString SystemErrorText(int errorNumber)
{
    return QString::fromStdString(std::generic_category().message(errorNumber));
}

} // namespace krlc::cli
