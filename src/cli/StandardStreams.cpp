#include "StandardStreams.h"

namespace krlc::cli {

void StandardStreams::Report(const QString& message) const
{
    Note(QStringLiteral("krlc-cli: ") + message + QLatin1Char('\n'));
}

void StandardStreams::Note(const QString& text) const
{
    const QByteArray bytes = text.toUtf8();
    WriteAll(errors_, {bytes.constData(), std::size_t(bytes.size())});
}

bool WriteAll(QIODevice& device, std::string_view bytes)
{
    // A full disk shows first as a short write; the next write says why.
    while (!bytes.empty()) {
        const qint64 written = device.write(bytes.data(), qint64(bytes.size()));
        if (written <= 0)
            return false;
        bytes.remove_prefix(std::size_t(written));
    }
    return true;
}

} // namespace krlc::cli
