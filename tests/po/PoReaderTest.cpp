#include "po/Po.h"

#include <gtest/gtest.h>

namespace {

using namespace krlc::po;

TEST(PoReader, ReadsASimpleEntry)
{
    const PoReadResult read = ReadPo("msgid \"a\"\nmsgstr \"b\"\n");
    ASSERT_FALSE(read.error);
    ASSERT_EQ(read.file.entries.size(), 1u);
    EXPECT_EQ(read.file.entries[0].id.text, "a");
    EXPECT_EQ(read.file.entries[0].translation.text, "b");
}

} // namespace
