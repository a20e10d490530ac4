// The catalogue the Windows build carries, looked up as it looks it up: the
// same .mo that gettext reads on Linux.
#include "i18n/CompiledCatalogue.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace krlc::i18n {
namespace {

std::vector<unsigned char> RussianMo()
{
    std::ifstream file(KRLC_RUSSIAN_MO, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

struct PluralRow {
    std::uint64_t count;
    const char* russian;
};

class RussianPlural : public testing::TestWithParam<PluralRow> {};

TEST_P(RussianPlural, TakesTheFormRussianNeeds)
{
    const std::vector<unsigned char> mo = RussianMo();
    ASSERT_FALSE(mo.empty()) << KRLC_RUSSIAN_MO;
    const CompiledCatalogue catalogue(mo);
    EXPECT_EQ(catalogue.Find("%1 finding in %2", RussianPluralForm(GetParam().count)), GetParam().russian);
}

INSTANTIATE_TEST_SUITE_P(Counts, RussianPlural,
                         testing::Values(PluralRow{1, "%1 находка в %2"}, PluralRow{2, "%1 находки в %2"},
                                         PluralRow{4, "%1 находки в %2"}, PluralRow{5, "%1 находок в %2"},
                                         PluralRow{0, "%1 находок в %2"}, PluralRow{11, "%1 находок в %2"},
                                         PluralRow{12, "%1 находок в %2"}, PluralRow{21, "%1 находка в %2"},
                                         PluralRow{22, "%1 находки в %2"}, PluralRow{111, "%1 находок в %2"},
                                         PluralRow{1001, "%1 находка в %2"}));

TEST(CompiledCatalogue, FindsEachMessageAndNothingElse)
{
    const std::vector<unsigned char> mo = RussianMo();
    const CompiledCatalogue catalogue(mo);
    EXPECT_EQ(catalogue.Find("out of memory"), "недостаточно памяти");
    EXPECT_EQ(catalogue.Find("cannot open %1: %2"), "не удаётся открыть %1: %2");
    EXPECT_EQ(catalogue.Find("out of memor"), std::nullopt);
    EXPECT_EQ(catalogue.Find("no such message"), std::nullopt);
    EXPECT_EQ(catalogue.Find("out of memory", 1), std::nullopt) << "a message without plural forms has one";
}

// Every cut of the file, and a count that claims more than it holds: no
// read beyond what is there (the sanitizers' build says so), no translation
// made of what is not.
TEST(CompiledCatalogue, TakesACutOrLyingFileForNoMessages)
{
    const std::vector<unsigned char> mo = RussianMo();
    ASSERT_GT(mo.size(), 28u);
    for (std::size_t size = 0; size < mo.size(); ++size) {
        const std::vector<unsigned char> cut(mo.begin(), mo.begin() + std::ptrdiff_t(size));
        const std::optional<std::string_view> found = CompiledCatalogue(cut).Find("out of memory");
        if (found) {
            EXPECT_EQ(*found, "недостаточно памяти") << size;
        }
    }
    std::vector<unsigned char> lying = mo;
    lying[8] = lying[9] = lying[10] = 0xFF; // the count of messages
    EXPECT_EQ(CompiledCatalogue(lying).Find("out of memory"), std::nullopt);
    std::vector<unsigned char> swapped = mo;
    swapped[0] = 0x95; // another byte order's magic
    EXPECT_EQ(CompiledCatalogue(swapped).Find("out of memory"), std::nullopt);
}

} // namespace
} // namespace krlc::i18n
