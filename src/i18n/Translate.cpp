#include "Translate.h"

#ifdef _WIN32
#include "CompiledCatalogue.h"

#include <optional>
#include <string_view>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <clocale>
#include <filesystem>
#include <libintl.h>
#include <unistd.h>
#endif

#ifdef _WIN32
// The Russian catalogue, compiled in (RussianCatalogue.cpp, made from ru.po).
extern const unsigned char krlcRussianCatalogue[];
extern const std::size_t krlcRussianCatalogueSize;
#endif

namespace krlc::i18n {
namespace {

#ifdef _WIN32
// No gettext runtime in the static build: the catalogue inside the program.
const CompiledCatalogue* russian = nullptr;
#else
constexpr const char* Domain = "krlc-cli";
#endif

bool english = false;

#ifdef _WIN32
// The user's interface language, which Windows keeps apart from the
// environment: its ISO 639 name, "ru" on a Russian Windows.
std::string InterfaceLanguage()
{
    wchar_t name[16];
    const LCID language = MAKELCID(GetUserDefaultUILanguage(), SORT_DEFAULT);
    if (GetLocaleInfoW(language, LOCALE_SISO639LANGNAME, name, int(std::size(name))) == 0)
        return {};
    std::string ascii; // ISO 639 names are ASCII letters
    for (const wchar_t* c = name; *c; ++c)
        ascii += static_cast<char>(*c);
    return ascii;
}
#else
// The running program's own file; empty when the system does not say.
std::string ProgramFile()
{
    char target[4096];
    const ssize_t length = readlink("/proc/self/exe", target, sizeof target);
    if (length <= 0 || std::size_t(length) >= sizeof target)
        return {};
    return std::string(target, std::size_t(length));
}
#endif

void SetUp()
{
    if (english)
        return;
#ifdef _WIN32
    if (InterfaceLanguage() == "ru") {
        static const CompiledCatalogue catalogue({krlcRussianCatalogue, krlcRussianCatalogueSize});
        russian = &catalogue;
    }
#else
    // The messages' language only: the rest of the program keeps the C locale.
    std::setlocale(LC_MESSAGES, "");
    // The catalogues lie where the program's folder has them: share/locale
    // beside bin, installed or in the build folder alike.
    const std::string program = ProgramFile();
    std::string folder = KRLC_LOCALE_DIR;
    if (!program.empty()) {
        std::error_code error;
        const std::filesystem::path beside =
            std::filesystem::path(program).parent_path() / KRLC_LOCALE_FROM_PROGRAM;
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

} // namespace

void SetUpTranslation()
{
    // On the first message, not at the start: a run that says nothing
    // skips the locale's files (about 20 system calls).
    [[maybe_unused]] static const bool done = (SetUp(), true);
}

void SpeakEnglish()
{
    english = true;
}

std::string Tr(const char* message)
{
    SetUpTranslation();
    if (english)
        return message;
#ifdef _WIN32
    if (russian)
        if (const std::optional<std::string_view> translation = russian->Find(message))
            return std::string(*translation);
    return message;
#else
    return dgettext(Domain, message);
#endif
}

std::string TrN(const char* singular, const char* plural, std::uint64_t count)
{
    SetUpTranslation();
    if (english)
        return count == 1 ? singular : plural;
#ifdef _WIN32
    if (russian)
        if (const std::optional<std::string_view> translation = russian->Find(singular, RussianPluralForm(count)))
            return std::string(*translation);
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

} // namespace krlc::i18n
