/*
 * Each function sizes an uninitialized Qt buffer to its input's length and has the form codec fill
 * it in place, so one byte and one UTF-16 unit stand for each other.
 */
#include "EditorCodec.h"

#include "form/EditorCodec.h"

namespace krlc::editor {

QString BytesToText(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    form::BytesToText({bytes.data(), std::size_t(bytes.size())}, reinterpret_cast<char16_t*>(text.data()));
    return text;
}

QByteArray TextToBytes(QStringView text)
{
    QByteArray bytes(text.size(), Qt::Uninitialized);
    form::TextToBytes(Utf16(text), bytes.data());
    return bytes;
}

QString FilterEntered(QStringView text)
{
    QString filtered(text.size(), Qt::Uninitialized);
    // The codec returns the length it wrote, and the tail beyond it was never filled, so it is cut
    // off.
    filtered.truncate(qsizetype(form::FilterEntered(Utf16(text), reinterpret_cast<char16_t*>(filtered.data()))));
    return filtered;
}

} // namespace krlc::editor
