// The editor shows Unicode; the document is Windows-1251 bytes. Every byte
// has exactly one character and back, so a text survives the editor intact.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace krlc::editor {

QString BytesToText(QByteArrayView bytes);

// Characters that Windows-1251 lacks become '?'; the editor never holds any.
QByteArray TextToBytes(QStringView text);

// What an entered character (typed, pasted, dropped, composed) becomes: itself
// when Windows-1251 holds it, '?' otherwise (a surrogate pair is one '?').
QString FilterEntered(QStringView text);

bool IsEncodable(QChar character);

} // namespace krlc::editor
