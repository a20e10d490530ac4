// What the fuzzers ask of every message: one line of the terminal.
#pragma once

#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>

#include <string_view>

// Valid UTF-8 that shows nothing invisible and moves nothing: control, format
// and separator characters other than the space must be named, not written.
inline bool IsPrintableLine(std::string_view message)
{
    if (!QByteArrayView(message.data(), qsizetype(message.size())).isValidUtf8())
        return false;
    for (const char32_t c : QString::fromUtf8(message.data(), qsizetype(message.size())).toUcs4()) {
        switch (QChar::category(c)) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        case QChar::Separator_Space:
            if (c != U' ')
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}
