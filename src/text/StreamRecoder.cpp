/*
 * Recodes text piece by piece between the Cyrillic encodings and the game's Latin bytes, appending
 * to the caller's string. The settings choose the path for each piece: a plain byte-for-byte
 * recode, a folding one, or a conversion from or to UTF-8. The paths whose output length varies
 * first enlarge the string to the worst case, write through a raw pointer, then trim. Only UTF-8
 * input carries state between pieces, in `reader_`, so only there can Recode fail or Finish find a
 * sequence left open.
 */
#include "StreamRecoder.h"

#include "CharacterNames.h"
#include "Fold.h"
#include "Windows1251Utf8.h"

#include "i18n/Translate.h"
#include "recoding/BulkRecode.h"

#include <array>

namespace krlc::text {
namespace {

// Makes room for `extra` bytes at the end of `output` and returns where they go.
char* Extend(std::string& output, std::size_t extra)
{
    // The size is taken before the resize and the pointer after it, because growing may move the
    // buffer; a later resize can make the pointer stale.
    const std::size_t used = output.size();
    output.resize(used + extra);
    return output.data() + used;
}

} // namespace

StreamRecoder::StreamRecoder(const RecodeSettings& settings) noexcept
    : settings_(settings), reader_(settings.encoding)
{
}

bool StreamRecoder::Recode(std::string_view piece, std::string& output)
{
    if (settings_.direction == RecodeDirection::LatinToCyrillic) {
        if (settings_.encoding == TextEncoding::Utf8)
            LatinToUtf8(piece, output);
        else
            RecodeBytes(settings_.direction, piece.data(), Extend(output, piece.size()), piece.size());
        return true;
    }
    if (settings_.encoding == TextEncoding::Utf8)
        return RecodeUtf8ToLatin(piece, output);
    if (settings_.fold)
        FoldToLatin(piece, output);
    else
        RecodeBytes(settings_.direction, piece.data(), Extend(output, piece.size()), piece.size());
    return true;
}

bool StreamRecoder::RecodesInPlace() const noexcept
{
    return settings_.encoding == TextEncoding::Cp1251 && !settings_.fold;
}

void StreamRecoder::RecodeInPlace(std::span<char> piece) const noexcept
{
    // Only the direction is consulted here, so RecodesInPlace() must hold first. The qualifier
    // reaches the free function that this member's name hides.
    krlc::RecodeInPlace(settings_.direction, piece);
}

bool StreamRecoder::Finish()
{
    if (reader_.Finish())
        return true;
    error_ = reader_.Error();
    return false;
}

bool StreamRecoder::RecodeUtf8ToLatin(std::string_view piece, std::string& output)
{
    const RecodeTable& table = TableFor(RecodeDirection::CyrillicToLatin);
    // No character comes out longer than its UTF-8 form, folded or not; the
    // first may have begun in the previous piece, with up to 3 bytes there.
    const std::size_t used = output.size();
    // If the ellipsis E2 80 A6 is split before its last byte, the second piece holds 1 byte yet
    // folds to three dots; 1 + 3 leaves room for them.
    char* out = Extend(output, piece.size() + 3);
    const bool ok = reader_.Read(piece, [&](const TextCharacter& character) {
        if (!character.byte) {
            error_ = {character.where,
                      i18n::Fill(i18n::Tr("%1 is not in Windows-1251"), {NameCharacter(character.code, character.byte)})};
            // Stopping before anything is written for this character keeps the output ending just
            // before it.
            return false;
        }
        const std::string_view folded = settings_.fold ? FoldedForm(*character.byte) : std::string_view{};
        if (folded.empty()) {
            *out++ = char(table[*character.byte]);
        } else {
            for (const char c : folded)
                *out++ = char(table[std::uint8_t(c)]);
        }
        return true;
    });
    // Trims the unused room on failure as well, so the characters recoded before the fault are
    // kept.
    output.resize(used + std::size_t(out - (output.data() + used)));
    if (!ok && error_.message.empty()) // not stopped above: the UTF-8 itself is faulty
        error_ = reader_.Error();
    return ok;
}

void StreamRecoder::FoldToLatin(std::string_view piece, std::string& output) const
{
    const RecodeTable& table = TableFor(RecodeDirection::CyrillicToLatin);
    // A folded form is at most 3 bytes long.
    char* out = Extend(output, 3 * piece.size());
    for (const char c : piece) {
        const auto byte = std::uint8_t(c);
        const std::string_view folded = FoldedForm(byte);
        if (folded.empty()) {
            *out++ = char(table[byte]);
        } else {
            for (const char f : folded)
                *out++ = char(table[std::uint8_t(f)]);
        }
    }
    // For the bytes 0x61 0x85 the room was 6 and 4 are written: one for the letter, three for the
    // ellipsis.
    output.resize(std::size_t(out - output.data()));
}

void StreamRecoder::LatinToUtf8(std::string_view piece, std::string& output)
{
    const std::array<Utf8Form, 256>& utf8Forms = Windows1251Utf8Forms();
    const RecodeTable& table = TableFor(RecodeDirection::LatinToCyrillic);
    // Windows-1251 holds only characters below U+10000, so 3 UTF-8 bytes for each input byte are
    // enough.
    char* out = Extend(output, 3 * piece.size());
    for (const char c : piece) {
        const Utf8Form& form = utf8Forms[table[std::uint8_t(c)]];
        for (std::size_t i = 0; i < form.length; ++i)
            *out++ = form.bytes[i];
    }
    output.resize(std::size_t(out - output.data()));
}

} // namespace krlc::text
