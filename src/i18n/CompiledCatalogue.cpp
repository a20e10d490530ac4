/*
 * Looks messages up in a compiled catalogue held in memory. The constructor checks the header and
 * both tables and sets the message count last, so a layout it refuses leaves the count at zero and
 * every lookup empty. Find searches the sorted originals by halves and reads the translation at
 * the same index; each byte goes through the bounds checks of Word and String.
 */
#include "CompiledCatalogue.h"

namespace krlc::i18n {

CompiledCatalogue::CompiledCatalogue(std::span<const unsigned char> mo) : mo_(mo)
{
    if (Word(0) != 0x950412de || Word(4) != 0)
        return;
    const std::uint32_t count = Word(8);
    originals_ = Word(12);
    translations_ = Word(16);
    // Eight bytes an entry, summed in 64 bits so that a huge count cannot wrap round and pass.
    if (std::uint64_t(originals_) + 8 * std::uint64_t(count) <= mo_.size() &&
        std::uint64_t(translations_) + 8 * std::uint64_t(count) <= mo_.size())
        count_ = count;
}

std::optional<std::string_view> CompiledCatalogue::Find(std::string_view english, std::size_t form) const
{
    // msgfmt sorts the originals as strcmp does.
    std::uint32_t low = 0;
    std::uint32_t high = count_;
    while (low < high) {
        const std::uint32_t middle = low + (high - low) / 2;
        const std::optional<std::string_view> original = String(originals_, middle);
        if (!original)
            return std::nullopt;
        // An original with a plural is singular, NUL, plural; only the singular is compared.
        const int order = original->substr(0, original->find('\0')).compare(english);
        if (order < 0) {
            low = middle + 1;
        } else if (order > 0) {
            high = middle;
        } else {
            std::optional<std::string_view> forms = String(translations_, middle);
            // The forms one after another, each ended by a NUL but the last.
            for (; forms && form > 0; --form) {
                const std::size_t end = forms->find('\0');
                forms = end == std::string_view::npos ? std::nullopt : std::optional(forms->substr(end + 1));
            }
            if (!forms)
                return std::nullopt;
            const std::string_view translation = forms->substr(0, forms->find('\0'));
            // An empty translation counts as none, so the caller falls back to English.
            return translation.empty() ? std::nullopt : std::optional(translation);
        }
    }
    return std::nullopt;
}

std::uint32_t CompiledCatalogue::Word(std::uint64_t at) const
{
    if (at + 4 > mo_.size())
        return 0;
    return std::uint32_t(mo_[at]) | std::uint32_t(mo_[at + 1]) << 8 | std::uint32_t(mo_[at + 2]) << 16 |
           std::uint32_t(mo_[at + 3]) << 24;
}

std::optional<std::string_view> CompiledCatalogue::String(std::uint32_t table, std::uint32_t index) const
{
    const std::uint64_t entry = table + 8 * std::uint64_t(index);
    const std::uint32_t length = Word(entry);
    const std::uint32_t offset = Word(entry + 4);
    if (std::uint64_t(offset) + length > mo_.size())
        return std::nullopt;
    return std::string_view(reinterpret_cast<const char*>(mo_.data()) + offset, length);
}

std::size_t RussianPluralForm(std::uint64_t n)
{
    // 1, 21 and 101 take form 0, but 11 and 111 go on to form 2.
    if (n % 10 == 1 && n % 100 != 11)
        return 0;
    // 2 and 24 take form 1; 12 to 14 do not.
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20))
        return 1;
    return 2;
}

} // namespace krlc::i18n
