#include "EditorCodec.h"

#include "recoding/Windows1251.h"

#include <array>
#include <cstdint>

namespace krlc::editor {
namespace {

constexpr std::int16_t NoByte = -1;

struct Tables {
    std::array<char16_t, 256> toCharacter{};
    std::array<std::int16_t, 65536> toByte{}; // one entry per UTF-16 code unit

    Tables()
    {
        toByte.fill(NoByte);
        for (unsigned byte = 0; byte < 256; ++byte) {
            const auto character = char16_t(windows1251::ToUnicode(std::uint8_t(byte)));
            toCharacter[byte] = character;
            toByte[character] = std::int16_t(byte);
        }
    }
};

const Tables& CodePage()
{
    static const Tables tables;
    return tables;
}

} // namespace

QString BytesToText(QByteArrayView bytes)
{
    const auto& table = CodePage().toCharacter;
    QString text(bytes.size(), Qt::Uninitialized);
    auto* out = reinterpret_cast<char16_t*>(text.data());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = table[std::uint8_t(bytes[i])];
    return text;
}

QByteArray TextToBytes(QStringView text)
{
    const auto& table = CodePage().toByte;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const std::int16_t byte = table[text[i].unicode()];
        bytes[i] = byte == NoByte ? '?' : char(byte);
    }
    return bytes;
}

bool IsEncodable(QChar character)
{
    return CodePage().toByte[character.unicode()] != NoByte;
}

QString FilterEntered(QStringView text)
{
    QString filtered;
    filtered.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i; // one character, one '?'
        filtered += IsEncodable(c) ? c : QChar(u'?');
    }
    return filtered;
}

} // namespace krlc::editor
