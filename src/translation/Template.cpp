/*
 * Builds the entries of a Russian PO template: a header from the caller's project, date and
 * generator, and one untranslated entry per non-empty string of a block. TemplateEntries pairs
 * each string with its key and leaves the rest to UntranslatedEntry, which adds the place comment,
 * the context and the English. No state is kept between calls.
 */
#include "translation/Template.h"

#include "translation/CatalogueText.h"

#include <cstdio>

namespace krlc::translation {
namespace {

// Form 0 takes 1 and 21 but not 11, form 1 takes 2 to 4 and 22 but not 12, and form 2 the rest,
// such as 5, 11 and 12.
constexpr std::string_view PluralFormsOfRussian =
    "nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

} // namespace

po::PoEntry HeaderEntry(const CatalogueHeader& header)
{
    // The id stays empty: that is how gettext knows the header entry.
    po::PoEntry entry;
    entry.translation.text = "Project-Id-Version: " + header.project + "\n" +
                             "POT-Creation-Date: " + header.date + "\n" +
                             "PO-Revision-Date: " + header.date + "\n" +
                             "Last-Translator: \n"
                             "Language-Team: \n"
                             "Language: ru\n"
                             "MIME-Version: 1.0\n"
                             "Content-Type: text/plain; charset=UTF-8\n"
                             "Content-Transfer-Encoding: 8bit\n"
                             "Plural-Forms: " + std::string(PluralFormsOfRussian) + "\n" +
                             "X-Generator: " + header.generator + "\n";
    return entry;
}

std::string CatalogueDate(std::chrono::sys_seconds when)
{
    using namespace std::chrono;
    // floor goes to the earlier day, so the time of day left over is not negative even before
    // 1970.
    const sys_days day = floor<days>(when);
    const year_month_day date(day);
    const hh_mm_ss time(when - day);
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u %02d:%02d+0000", int(date.year()), unsigned(date.month()),
                  unsigned(date.day()), int(time.hours().count()), int(time.minutes().count()));
    return text;
}

po::PoEntry UntranslatedEntry(StringKey key, std::string_view english)
{
    po::PoEntry entry;
    if (const std::string where = WhereShown(key.block); !where.empty())
        entry.extractedComments.push_back(where);
    entry.context = po::PoString{KeyText(key), {}, {}};
    entry.id.text = CatalogueText(english);
    return entry;
}

std::vector<po::PoEntry> TemplateEntries(const game::StringBlock& english)
{
    std::vector<po::PoEntry> entries;
    entries.reserve(english.strings.size());
    // Empty strings are skipped but still counted, so a key's number stays the string's index in
    // the block.
    for (std::size_t number = 0; number < english.strings.size(); ++number)
        if (!english.strings[number].empty())
            entries.push_back(UntranslatedEntry({english.id, number}, english.strings[number]));
    return entries;
}

} // namespace krlc::translation
