#include "InputOutput.h"

#include <QFileInfo>

#include <cerrno>
#include <system_error>

namespace krlc::cli {

using namespace Qt::StringLiterals;

std::unique_ptr<QFile> OpenInput(const QString& name, QString& error)
{
    // Checked first so that the message reads like the system's.
    if (QFileInfo(name).isDir()) {
        error = u"cannot open "_s + Quoted(name) + u": "_s + SystemErrorText(EISDIR);
        return nullptr;
    }
    auto file = std::make_unique<QFile>(name);
    // Unbuffered: we read in large pieces ourselves. A FIFO is read like a pipe.
    if (!file->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = u"cannot open "_s + Quoted(name) + u": "_s + file->errorString();
        return nullptr;
    }
    return file;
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
