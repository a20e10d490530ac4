// The PO writer on entries made here: its layout, escapes and wrapping
// written out as expected text, and what it writes reads back the same.
#include "po/Po.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace krlc::po;

// Sets the two texts and leaves the other fields at their defaults; the tests fill in flags,
// references or comments on the returned entry before writing it.
PoEntry Entry(std::string id, std::string translation)
{
    PoEntry entry;
    entry.id.text = std::move(id);
    entry.translation.text = std::move(translation);
    return entry;
}

TEST(PoWriter, CommentsInGettextsOrderAndEntriesApart)
{
    PoEntry header = Entry("", "Language: ru\nContent-Type: text/plain; charset=UTF-8\n");
    // These bytes are "Привет" in UTF-8. The expected text holds the same bytes, so non-ASCII text
    // goes out as it is, without escapes.
    PoEntry entry = Entry("Hello", "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82");
    entry.flags = {"fuzzy"};
    entry.references = {"strings.pak:3"};
    entry.extractedComments = {"block 1"};
    // The empty comment must come out as a bare "#", with no space after it.
    entry.translatorComments = {"checked", ""};
    entry.context = PoString{"menu", {}, {}};
    const std::string expected = "msgid \"\"\n"
                                 "msgstr \"\"\n"
                                 "\"Language: ru\\n\"\n"
                                 "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                 "\n"
                                 "# checked\n"
                                 "#\n"
                                 "#. block 1\n"
                                 "#: strings.pak:3\n"
                                 "#, fuzzy\n"
                                 "msgctxt \"menu\"\n"
                                 "msgid \"Hello\"\n"
                                 "msgstr \"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\"\n";
    EXPECT_EQ(WritePo(PoFile{{header, entry}}), expected);
}

TEST(PoWriter, EscapesAndLineBreaks)
{
    // The first id holds a CR but no LF, so it stays on one line. An LF is what splits a text: the
    // keyword line gets an empty string, and "one\ntwo\n" follows as two lines that each end in
    // their own \n.
    const PoFile file{{Entry("a\"b\\c\td\re\af\bg\fh\vi", "one\ntwo\n"), Entry("\nx", "")}};
    EXPECT_EQ(WritePo(file), "msgid \"a\\\"b\\\\c\\td\\re\\af\\bg\\fh\\vi\"\n"
                             "msgstr \"\"\n"
                             "\"one\\n\"\n"
                             "\"two\\n\"\n"
                             "\n"
                             "msgid \"\"\n"
                             "\"\\n\"\n"
                             "\"x\"\n"
                             "msgstr \"\"\n");
}

TEST(PoWriter, WrapsAfterSpacesWithinTheWidth)
{
    // 71 columns after `msgid "` fit, 72 do not; further lines hold 77.
    const std::string fits(71, 'a');
    EXPECT_EQ(WritePo(PoFile{{Entry(fits, "")}}), "msgid \"" + fits + "\"\nmsgstr \"\"\n");
    // 60 + 1 + 20 + 2 makes 83 characters, too many for the keyword line, which therefore stays
    // empty. The first further line takes the 60 and the space; the next word would bring it to
    // 81, over 77, so it starts a new line.
    const std::string words = std::string(60, 'a') + " " + std::string(20, 'b') + " c";
    EXPECT_EQ(WritePo(PoFile{{Entry(words, "")}}),
              "msgid \"\"\n\"" + std::string(60, 'a') + " \"\n\"" + std::string(20, 'b') + " c\"\nmsgstr \"\"\n");
    const std::string word(500, 'w'); // nowhere to break: one line
    EXPECT_EQ(WritePo(PoFile{{Entry(word, "")}}), "msgid \"" + word + "\"\nmsgstr \"\"\n");
}

TEST(PoWriter, AnUntranslatedEntryIsNotFuzzy)
{
    PoEntry entry = Entry("a", "");
    // With no translation the writer drops "fuzzy" but has to keep the other flag, so the "#,"
    // line remains.
    entry.flags = {"fuzzy", "c-format"};
    EXPECT_EQ(WritePo(PoFile{{entry}}), "#, c-format\nmsgid \"a\"\nmsgstr \"\"\n");
}

TEST(PoWriter, ReferencesShareLinesUpToTheWidth)
{
    PoEntry entry = Entry("a", "b");
    // Each reference has 17 characters. "#:" and four of them with their spaces make 2 + 4 * 18 =
    // 74 columns; a fifth would make 92.
    for (int i = 0; i < 8; ++i)
        entry.references.push_back("strings" + std::to_string(i) + ".pak:" + std::to_string(1000 + i));
    EXPECT_EQ(WritePo(PoFile{{entry}}),
              "#: strings0.pak:1000 strings1.pak:1001 strings2.pak:1002 strings3.pak:1003\n"
              "#: strings4.pak:1004 strings5.pak:1005 strings6.pak:1006 strings7.pak:1007\n"
              "msgid \"a\"\nmsgstr \"b\"\n");
}

// Found by po_fuzzer: a CR between references is white space, or one left
// before a line end would be read as part of that line end.
TEST(PoWriter, ACarriageReturnSeparatesReferences)
{
    PoEntry entry = Entry("a", "b");
    // One string with two references in it: the writer splits it at white space and drops what
    // trails.
    entry.references = {"one.pak:1\rtwo.pak:2 \r"};
    EXPECT_EQ(WritePo(PoFile{{entry}}), "#: one.pak:1 two.pak:2\nmsgid \"a\"\nmsgstr \"b\"\n");
}

TEST(PoWriter, ReadsBackTheSame)
{
    // The id is long enough to wrap and ends in two line breaks. The translation has a backslash
    // followed by the digit 0, which must come back as two characters and not as one octal escape.
    PoEntry entry = Entry(std::string(100, 'x') + " \"quoted\" \\m @GS8\n\n",
                          "\xD0\xB4\xD0\xBB\xD0\xB8\xD0\xBD\xD0\xBD\xD0\xB0\xD1\x8F "
                          "\xD1\x81\xD1\x82\xD1\x80\xD0\xBE\xD0\xBA\xD0\xB0 \t\\0\n");
    entry.translatorComments = {"a comment"};
    entry.flags = {"fuzzy"};
    const PoFile file{{Entry("", "Content-Type: text/plain; charset=UTF-8\n"), entry}};
    const PoReadResult read = ReadPo(WritePo(file));
    ASSERT_FALSE(read.error) << read.error->message;
    // Stops the test here if the count is wrong, since the checks below index the second entry;
    // the first is the header.
    ASSERT_EQ(read.file.entries.size(), 2u);
    EXPECT_EQ(read.file.entries[1].id, entry.id);
    EXPECT_EQ(read.file.entries[1].translation, entry.translation);
    EXPECT_EQ(read.file.entries[1].translatorComments, entry.translatorComments);
    EXPECT_EQ(read.file.entries[1].flags, entry.flags);
}

} // namespace
