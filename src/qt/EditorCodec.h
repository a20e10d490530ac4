// The editor's codec (form/EditorCodec.h) on Qt's strings: bytes of the
// Windows-1251 document <-> the characters QPlainTextEdit shows.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <string_view>

namespace krlc::editor {

inline std::u16string_view Utf16(QStringView text)
{
    return {text.utf16(), std::size_t(text.size())};
}

QString BytesToText(QByteArrayView bytes);
QByteArray TextToBytes(QStringView text);
QString FilterEntered(QStringView text);

} // namespace krlc::editor
