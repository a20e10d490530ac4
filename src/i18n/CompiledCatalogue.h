// A catalogue that msgfmt compiled (.mo), looked up in memory: what the
// static Windows build carries in place of gettext's runtime and a folder of
// catalogues beside it. Built everywhere, so that its tests run on Linux too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace krlc::i18n {

class CompiledCatalogue {
public:
    // Refers to `mo`, which outlives it. A layout other than msgfmt's
    // little-endian one, or tables beyond its end, make a catalogue without
    // messages.
    explicit CompiledCatalogue(std::span<const unsigned char> mo);

    // The translation of an English message (of its singular), the plural
    // form `form` of it when it has several; nothing when it lacks one.
    std::optional<std::string_view> Find(std::string_view english, std::size_t form = 0) const;

private:
    std::uint32_t Word(std::uint64_t at) const;
    std::optional<std::string_view> String(std::uint32_t table, std::uint32_t index) const;

    std::span<const unsigned char> mo_;
    std::uint32_t count_ = 0;
    std::uint32_t originals_ = 0;
    std::uint32_t translations_ = 0;
};

// Which of Russian's three plural forms goes with `n`: ru.po's Plural-Forms,
// the one rule a catalogue carried in the program needs.
std::size_t RussianPluralForm(std::uint64_t n);

} // namespace krlc::i18n
