// The template's header dates.
#include "translation/Template.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <utility>

namespace krlc::translation {
namespace {

TEST(CatalogueDates, AreTheMinuteInUtc)
{
    const std::pair<std::int64_t, const char*> dates[] = {
        {0, "1970-01-01 00:00+0000"},
        {1709251199, "2024-02-29 23:59+0000"}, // a leap day's last second: the seconds are dropped
        {1797465600 + 3 * 3600 + 4 * 60, "2026-12-17 03:04+0000"},
    };
    for (const auto& [seconds, text] : dates)
        EXPECT_EQ(CatalogueDate(std::chrono::sys_seconds(std::chrono::seconds(seconds))), text) << seconds;
}

} // namespace
} // namespace krlc::translation
