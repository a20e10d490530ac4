// The editor's mapping between document bytes and the characters it shows,
// and its filter of entered text, on arbitrary bytes and strings. The
// reference is the code page itself (windows1251::ToUnicode/FromUnicode).
//
// Input: used three ways at once: as document bytes, as UTF-16 code units
// (lone and paired surrogates included) and as UTF-8 decoded by Qt.
#include "FuzzCheck.h"

#include "qt/EditorCodec.h"

#include "recoding/Windows1251.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

using namespace krlc::editor;

bool InCodePage(QChar c)
{
    return krlc::windows1251::FromUnicode(c.unicode()).has_value();
}

// Every byte and every UTF-16 code unit once: nothing here depends on the input.
void CheckWholeCodePage()
{
    QByteArray all(256, Qt::Uninitialized);
    for (int b = 0; b < 256; ++b)
        all[b] = char(b);
    const QString text = BytesToText(all);
    KRLC_FUZZ_CHECK(text.size() == 256, "one character per byte");
    for (int b = 0; b < 256; ++b) {
        KRLC_FUZZ_CHECK(text[b].unicode() == krlc::windows1251::ToUnicode(std::uint8_t(b)),
                        "each byte shows as its Windows-1251 character");
        KRLC_FUZZ_CHECK(IsEncodable(text[b]), "each byte's character is encodable");
    }
    KRLC_FUZZ_CHECK(TextToBytes(text) == all, "all 256 bytes survive the editor");
    for (unsigned u = 0; u < 0x10000; ++u)
        KRLC_FUZZ_CHECK(IsEncodable(QChar(char16_t(u))) == InCodePage(QChar(char16_t(u))),
                        "encodable exactly when the code page has the character");
}

void CheckDocumentBytes(QByteArrayView bytes)
{
    const QString text = BytesToText(bytes);
    KRLC_FUZZ_CHECK(text.size() == bytes.size(), "one character per byte");
    for (qsizetype i = 0; i < text.size(); ++i)
        KRLC_FUZZ_CHECK(text[i].unicode() == krlc::windows1251::ToUnicode(std::uint8_t(bytes[i])),
                        "each byte shows as its Windows-1251 character");
    KRLC_FUZZ_CHECK(TextToBytes(text) == bytes, "a document survives the editor byte for byte");
    KRLC_FUZZ_CHECK(FilterEntered(text) == text, "a document's own text passes the filter unchanged");
}

// What FilterEntered must give, spelled out: a surrogate pair is one
// character, and whatever the code page lacks is '?'.
QString ReferenceFilter(const QString& text)
{
    QString filtered;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            filtered += u'?';
            ++i;
        } else {
            filtered += InCodePage(text[i]) ? text[i] : QChar(u'?');
        }
    }
    return filtered;
}

void CheckEnteredText(const QString& entered)
{
    const QString filtered = FilterEntered(entered);
    KRLC_FUZZ_CHECK(filtered == ReferenceFilter(entered), "the filter keeps what the code page has, '?' else");
    for (QChar c : filtered)
        KRLC_FUZZ_CHECK(IsEncodable(c), "the filter lets only encodable characters through");
    KRLC_FUZZ_CHECK(FilterEntered(filtered) == filtered, "filtering twice changes nothing");
    KRLC_FUZZ_CHECK(BytesToText(TextToBytes(filtered)) == filtered, "filtered text survives the document");

    const QByteArray bytes = TextToBytes(entered);
    KRLC_FUZZ_CHECK(bytes.size() == entered.size(), "one byte per UTF-16 code unit");
    for (qsizetype i = 0; i < entered.size(); ++i) {
        const auto byte = krlc::windows1251::FromUnicode(entered[i].unicode());
        KRLC_FUZZ_CHECK(std::uint8_t(bytes[i]) == (byte ? *byte : std::uint8_t('?')),
                        "each code unit becomes its byte, or '?'");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    CheckWholeCodePage();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    CheckDocumentBytes(bytes);

    QString units(qsizetype(size / 2), Qt::Uninitialized);
    std::memcpy(units.data(), data, size / 2 * 2);
    CheckEnteredText(units);

    CheckEnteredText(QString::fromUtf8(bytes));
    return 0;
}
