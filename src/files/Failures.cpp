#include "files/Failures.h"

#include <QFileInfo>

#include <cstring>

namespace krlc::files {

Failure::Failure(const QString& message) : message(message), utf8(message.toUtf8()) {}

EFOpenError::EFOpenError(const QString& fileName, const QString& reason)
    : Failure(QStringLiteral("Cannot open file \"%1\". %2").arg(AbsoluteName(fileName), TrimmedReason(reason)))
{
}

EFCreateError::EFCreateError(const QString& fileName, const QString& reason)
    : Failure(QStringLiteral("Cannot create file \"%1\". %2").arg(AbsoluteName(fileName), TrimmedReason(reason)))
{
}

EReadError::EReadError() : Failure(QStringLiteral("Stream read error")) {}

EWriteError::EWriteError() : Failure(QStringLiteral("Stream write error")) {}

EInvalidOperation::EInvalidOperation() : Failure(QStringLiteral("Text exceeds memo capacity")) {}

QString AbsoluteName(const QString& fileName)
{
    return fileName.isEmpty() ? QString() : QFileInfo(fileName).absoluteFilePath();
}

QString TrimmedReason(QString reason)
{
    qsizetype length = reason.size();
    while (length > 0 && (reason[length - 1].unicode() <= 32 || reason[length - 1] == u'.'))
        --length;
    reason.truncate(length);
    return reason;
}

QString SystemText(int errorNumber)
{
    return TrimmedReason(QString::fromLocal8Bit(std::strerror(errorNumber)));
}

} // namespace krlc::files
