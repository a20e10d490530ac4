// Recoding of a text that arrives in pieces of any size, with the same
// result as recoding it whole. Memory does not grow with the text.
#pragma once

#include "CharacterReader.h"

#include "recoding/RecodeRules.h"

#include <span>
#include <string>
#include <string_view>

namespace krlc::text {

struct RecodeSettings {
    RecodeDirection direction = RecodeDirection::CyrillicToLatin;
    // The Cyrillic side's encoding: the input of CyrillicToLatin, the output
    // of LatinToCyrillic. The Latin side is always the game's 8-bit bytes.
    TextEncoding encoding = TextEncoding::Cp1251;
    // CyrillicToLatin only: replace what the game cannot show first.
    bool fold = false;
};

class StreamRecoder {
public:
    explicit StreamRecoder(const RecodeSettings& settings) noexcept;

    // Appends the recoded form of the next piece to `output`. Returns false at
    // the first character that cannot be recoded (Error() tells what and
    // where); `output` then ends just before it.
    bool Recode(std::string_view piece, std::string& output);

    // Byte-for-byte recodings (Windows-1251, nothing folded) need no second
    // buffer: RecodeInPlace recodes a piece where it lies.
    bool RecodesInPlace() const noexcept;
    void RecodeInPlace(std::span<char> piece) const noexcept;

    // After the last piece: false when the text ended inside a UTF-8 sequence.
    bool Finish();

    const TextError& Error() const noexcept { return error_; }

private:
    bool RecodeUtf8ToLatin(std::string_view piece, std::string& output);
    void FoldToLatin(std::string_view piece, std::string& output) const;
    static void LatinToUtf8(std::string_view piece, std::string& output);

    RecodeSettings settings_;
    CharacterReader reader_;
    TextError error_;
};

} // namespace krlc::text
