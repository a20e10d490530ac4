#include "Translate.h"

#include "files/SystemFile.h"

#ifdef _WIN32
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <span>
#else
#include <clocale>
#include <filesystem>
#include <libintl.h>
#endif

namespace krlc::cli {
namespace {

#ifdef _WIN32
} // namespace
} // namespace krlc::cli

// The Russian catalogue, compiled in (RussianCatalogue.cpp, made from ru.po).
extern const unsigned char krlcRussianCatalogue[];
extern const std::size_t krlcRussianCatalogueSize;

namespace krlc::cli {
namespace {

// A static Windows build has no gettext runtime and no folder of catalogues
// beside it, so it looks up the .mo that msgfmt made, carried as data.
class CompiledCatalogue {
public:
    explicit CompiledCatalogue(std::span<const unsigned char> mo) : mo_(mo)
    {
        if (Word(0) != 0x950412de || Word(4) != 0)
            return; // only the layout msgfmt writes on a little-endian build host
        count_ = Word(8);
        originals_ = Word(12);
        translations_ = Word(16);
        if (std::uint64_t(originals_) + 8ull * count_ > mo_.size() ||
            std::uint64_t(translations_) + 8ull * count_ > mo_.size())
            count_ = 0;
    }

    // The translation's forms, NUL-separated, for an English message (its
    // singular); nothing when the catalogue lacks it.
    std::optional<std::string_view> Find(std::string_view english) const
    {
        // msgfmt sorts the originals as strcmp does.
        std::uint32_t low = 0;
        std::uint32_t high = count_;
        while (low < high) {
            const std::uint32_t middle = low + (high - low) / 2;
            const std::optional<std::string_view> original = String(originals_, middle);
            if (!original)
                return std::nullopt;
            const std::string_view singular = original->substr(0, original->find('\0'));
            const int order = singular.compare(english);
            if (order == 0)
                return String(translations_, middle);
            if (order < 0)
                low = middle + 1;
            else
                high = middle;
        }
        return std::nullopt;
    }

private:
    std::uint32_t Word(std::size_t at) const
    {
        if (at + 4 > mo_.size())
            return 0;
        return std::uint32_t(mo_[at]) | std::uint32_t(mo_[at + 1]) << 8 | std::uint32_t(mo_[at + 2]) << 16 |
               std::uint32_t(mo_[at + 3]) << 24;
    }

    std::optional<std::string_view> String(std::uint32_t table, std::uint32_t index) const
    {
        const std::uint32_t length = Word(table + 8 * std::size_t(index));
        const std::uint32_t offset = Word(table + 8 * std::size_t(index) + 4);
        if (std::uint64_t(offset) + length > mo_.size())
            return std::nullopt;
        return std::string_view(reinterpret_cast<const char*>(mo_.data()) + offset, length);
    }

    std::span<const unsigned char> mo_;
    std::uint32_t count_ = 0;
    std::uint32_t originals_ = 0;
    std::uint32_t translations_ = 0;
};

const CompiledCatalogue* russian = nullptr;

// ru.po's Plural-Forms, the one rule a catalogue carried here needs.
std::size_t RussianForm(std::uint64_t n)
{
    if (n % 10 == 1 && n % 100 != 11)
        return 0;
    if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20))
        return 1;
    return 2;
}

// The `index`th of the NUL-separated forms; the last when there are fewer.
std::string_view Form(std::string_view forms, std::size_t index)
{
    for (; index > 0; --index) {
        const std::size_t end = forms.find('\0');
        if (end == std::string_view::npos)
            break;
        forms.remove_prefix(end + 1);
    }
    return forms.substr(0, forms.find('\0'));
}
#else
constexpr const char* Domain = "krlc-cli";
#endif

} // namespace

void SetUpTranslation()
{
#ifdef _WIN32
    if (files::UserInterfaceLanguage() == "ru") {
        static const CompiledCatalogue catalogue({krlcRussianCatalogue, krlcRussianCatalogueSize});
        russian = &catalogue;
    }
#else
    // The messages' language only: the rest of the program keeps the C locale.
    std::setlocale(LC_MESSAGES, "");
    // The catalogues lie where the program's folder has them: share/locale
    // beside bin, installed or in the build folder alike.
    const files::Path program = files::ProgramFile();
    std::string folder = KRLC_CLI_LOCALE_DIR;
    if (!program.empty()) {
        std::error_code error;
        const std::filesystem::path beside =
            std::filesystem::path(program).parent_path() / KRLC_CLI_LOCALE_FROM_PROGRAM;
        if (std::filesystem::is_directory(beside, error))
            folder = beside.string();
    }
    bindtextdomain(Domain, folder.c_str());
    // Messages are UTF-8 whatever the locale's own character set; the
    // system's error texts (strerror's, in glibc's domain) too, so that the
    // C character set kept for the rest does not make them ASCII.
    bind_textdomain_codeset(Domain, "UTF-8");
    bind_textdomain_codeset("libc", "UTF-8");
#endif
}

std::string Tr(const char* message)
{
#ifdef _WIN32
    if (russian)
        if (const std::optional<std::string_view> forms = russian->Find(message); forms && !forms->empty())
            return std::string(Form(*forms, 0));
    return message;
#else
    return dgettext(Domain, message);
#endif
}

std::string TrN(const char* singular, const char* plural, std::uint64_t count)
{
#ifdef _WIN32
    if (russian)
        if (const std::optional<std::string_view> forms = russian->Find(singular); forms && !forms->empty())
            return std::string(Form(*forms, RussianForm(count)));
    return count == 1 ? singular : plural;
#else
    return dngettext(Domain, singular, plural, static_cast<unsigned long>(count));
#endif
}

std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> arguments)
{
    std::string filled;
    filled.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        const std::size_t index = std::size_t(next - '1');
        if (pattern[i] == '%' && next >= '1' && next <= '9' && index < arguments.size()) {
            filled += arguments.begin()[index];
            ++i;
        } else {
            filled += pattern[i];
        }
    }
    return filled;
}

} // namespace krlc::cli
