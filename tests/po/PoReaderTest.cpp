// The PO reader on files written by hand: what it reads, where each byte
// came from, and what it refuses (with the line and column).
#include "po/Po.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace krlc::po;
using krlc::text::TextPosition;

// Gives PO text straight to ReadPo and checks the decoded entries, the position of each piece and
// the place and wording of errors, with no outside tools or files. Tests of good input go through
// Read, which reports an unexpected error with its place; tests of bad input call ReadPo
// themselves. Lines and columns count from 1, and a column is a character, not a byte. A read that
// fails gives an error and no entries.
PoFile Read(std::string_view text)
{
    const PoReadResult read = ReadPo(text);
    // An EXPECT, because ASSERT cannot be used in a function that returns a value. After an error
    // the test goes on with the returned file, so callers assert the number of entries before they
    // index into them.
    EXPECT_FALSE(read.error) << read.error->where.line << ":" << read.error->where.column << ": "
                             << read.error->message;
    return read.file;
}

TEST(PoReader, ReadsEveryKindOfComment)
{
    const PoFile file = Read("# translator\n"
                             "#\n"
                             "#x\n"
                             "#. extracted\n"
                             "#: a.txt:1 b.txt:2\n"
                             "#, fuzzy, c-format\n"
                             "#| msgid \"old\"\n"
                             "msgctxt \"ctx\"\n"
                             "msgid \"id\"\n"
                             "msgstr \"tr\"\n");
    ASSERT_EQ(file.entries.size(), 1u);
    const PoEntry& entry = file.entries[0];
    // The space after "#" is dropped when there is one and is not required: "#x" gives "x", and a
    // bare "#" gives an empty line that is kept.
    EXPECT_EQ(entry.translatorComments, (std::vector<std::string>{"translator", "", "x"}));
    EXPECT_EQ(entry.extractedComments, (std::vector<std::string>{"extracted"}));
    // A references line stays one string however many places it names, while the flags line below
    // is split at its commas.
    EXPECT_EQ(entry.references, (std::vector<std::string>{"a.txt:1 b.txt:2"}));
    EXPECT_EQ(entry.flags, (std::vector<std::string>{"fuzzy", "c-format"}));
    EXPECT_TRUE(entry.Fuzzy());
    ASSERT_TRUE(entry.context);
    EXPECT_EQ(entry.context->text, "ctx");
    EXPECT_EQ(entry.id.text, "id");
    EXPECT_EQ(entry.translation.text, "tr");
    EXPECT_EQ(entry.line, 1u);
}

TEST(PoReader, TheLastFlagsLineCountsAsInGettext)
{
    // A later flags line replaces the earlier one instead of adding to it, so this entry is not
    // fuzzy.
    const PoFile file = Read("#, fuzzy\n#, c-format\nmsgid \"a\"\nmsgstr \"b\"\n");
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].flags, (std::vector<std::string>{"c-format"}));
    EXPECT_FALSE(file.entries[0].Fuzzy());
}

// Found by po_fuzzer: a flag that kept a lone CR lost it when written and
// read again, since a CR before the line's end belongs to the line end.
TEST(PoReader, FlagsEndAtWhiteSpaceAndCarriageReturns)
{
    // The bytes between the flags differ: a CR alone, a comma with a vertical tab, and a form
    // feed. The space and CR before the line feed must not end up in "x".
    const PoFile file = Read("#, fuzzy\rc-format,\vno-wrap\fx \r\nmsgid \"a\"\nmsgstr \"b\"\n");
    ASSERT_EQ(file.entries.size(), 1u);
    EXPECT_EQ(file.entries[0].flags, (std::vector<std::string>{"fuzzy", "c-format", "no-wrap", "x"}));
    // Writing and reading again must give the same four flags, which fails if one of them has kept
    // a separator.
    const PoReadResult again = ReadPo(WritePo(file));
    ASSERT_FALSE(again.error);
    EXPECT_EQ(again.file.entries[0].flags, file.entries[0].flags);
}

TEST(PoReader, DecodesStrings)
{
    struct Case {
        const char* name;
        // Includes the quotes, so that a case can hold several pieces or spread over lines.
        std::string source; // the msgstr's strings
        std::string text;
    };
    // Octal takes at most three digits, so \1011 is \101 ("A") and then "1", and \7z is a bell and
    // then "z". \501 is 0x141, whose low byte 0x41 is "A". Hex has no such limit: \x4142 is one
    // escape, and its low byte 0x42 is "B".
    const std::vector<Case> cases = {
        {"plain", "\"abc\"", "abc"},
        {"pieces", "\"ab\"\n\"c\"\n  \"\" \"d\"", "abcd"},
        {"named escapes", R"("\n\t\r\a\b\f\v\\\"")", "\n\t\r\a\b\f\v\\\""},
        {"octal", R"("\101\1011\7z")", "AA1\az"},
        {"octal beyond a byte keeps the low byte", R"("\501")", "A"},
        {"hex takes every digit", R"("\x41\x4142")", "AB"},
        {"escaped UTF-8", R"("\320\271")", "\xD0\xB9"},
        {"Cyrillic", "\"\xD0\xB9\xD1\x8F\"", "\xD0\xB9\xD1\x8F"},
        {"a backslash at the end of a line joins it", "\"ab\\\ncd\"", "abcd"},
        {"tab and CR inside a string are kept", "\"a\tb\rc\"", "a\tb\rc"},
        {"game markup", R"("\\m @GS8 \\0")", "\\m @GS8 \\0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PoFile file = Read("msgid \"x\"\nmsgstr " + c.source + "\n");
        ASSERT_EQ(file.entries.size(), 1u);
        EXPECT_EQ(file.entries[0].translation.text, c.text);
    }
}

TEST(PoReader, TakesCrLfBlankLinesAndNoFinalNewline)
{
    const PoFile file = Read("\r\n# c\r\nmsgid \"a\"\r\nmsgstr \"b\"\r\n\r\n\r\nmsgid \"c\"\r\nmsgstr \"d\"");
    ASSERT_EQ(file.entries.size(), 2u);
    EXPECT_EQ(file.entries[0].translatorComments, (std::vector<std::string>{"c"}));
    EXPECT_EQ(file.entries[0].translation.text, "b");
    EXPECT_EQ(file.entries[0].line, 2u);
    EXPECT_EQ(file.entries[1].id.text, "c");
    EXPECT_EQ(file.entries[1].translation.text, "d");
    EXPECT_EQ(file.entries[1].line, 7u);
}

TEST(PoReader, SkipsObsoleteEntriesWithTheirComments)
{
    // The obsolete entry has the same msgid as the first one, so this also shows that obsolete
    // entries take no part in the search for duplicates.
    const PoFile file = Read("msgid \"a\"\nmsgstr \"b\"\n\n"
                             "# belongs to the obsolete one\n#~ msgid \"a\"\n#~ msgstr \"old\"\n\n"
                             "msgid \"c\"\nmsgstr \"d\"\n");
    ASSERT_EQ(file.entries.size(), 2u);
    EXPECT_EQ(file.entries[0].translation.text, "b");
    EXPECT_TRUE(file.entries[1].translatorComments.empty());
    EXPECT_EQ(file.entries[1].line, 8u);
}

TEST(PoReader, PlacesPointAtTheCharacterOrEscape)
{
    // Line 2: msgstr "a\nб"   line 3:   "c\x41"
    const PoFile file = Read("msgid \"x\"\nmsgstr \"a\\n\xD0\xB1\"\n  \"c\\x41\"\n");
    ASSERT_EQ(file.entries.size(), 1u);
    const PoString& s = file.entries[0].translation;
    // The literal is split because a hex escape in C++ takes as many hex digits as follow:
    // "\xB1cA" would be read as one escape.
    EXPECT_EQ(s.text, "a\n\xD0\xB1" "cA");
    EXPECT_EQ(s.keyword, (TextPosition{2, 1}));
    const std::vector<TextPosition> expected = {{2, 9}, {2, 10}, {2, 12}, {2, 12}, {3, 4}, {3, 5}};
    std::vector<TextPosition> places;
    for (std::size_t i = 0; i < s.text.size(); ++i)
        places.push_back(s.PlaceOf(i));
    EXPECT_EQ(places, expected);
    EXPECT_EQ(file.entries[0].id.PlaceOf(0), (TextPosition{1, 8}));
    // An index equal to the length has no character of its own and gives the keyword's place, so a
    // message about the end of a string still has somewhere to point.
    EXPECT_EQ(s.PlaceOf(s.text.size()), s.keyword) << "past the end";
}

TEST(PoReader, Refuses)
{
    struct Case {
        const char* name;
        std::string text;
        TextPosition where;
    };
    const std::string ok = "msgid \"a\"\nmsgstr \"b\"\n";
    const std::vector<Case> cases = {
        {"unterminated string", "msgid \"a\nmsgstr \"b\"\n", {1, 9}},
        {"end of file in a string", "msgid \"a\"\nmsgstr \"b", {2, 10}},
        {"unknown escape", "msgid \"a\"\nmsgstr \"b\\qc\"\n", {2, 10}},
        {"\\' is not an escape in gettext", "msgid \"a\"\nmsgstr \"\\'\"\n", {2, 9}},
        {"\\x without digits", "msgid \"a\"\nmsgstr \"\\xg\"\n", {2, 9}},
        {"a NUL escape", "msgid \"a\"\nmsgstr \"b\\0\"\n", {2, 10}},
        {"a NUL byte", std::string("msgid \"a\"\nmsgstr \"b\0\"\n", 21), {2, 10}},
        {"text after a string", "msgid \"a\" x\nmsgstr \"b\"\n", {1, 11}},
        {"msgstr without msgid", "msgstr \"b\"\n", {1, 1}},
        {"msgid without msgstr", "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", {1, 1}},
        {"msgid without msgstr at the end", "msgid \"a\"\n", {1, 1}},
        {"keyword without string", "msgid\nmsgstr \"b\"\n", {2, 1}},
        {"comment inside an entry", "msgid \"a\"\n# c\nmsgstr \"b\"\n", {2, 1}},
        {"two msgctxt", "msgctxt \"a\"\nmsgctxt \"b\"\nmsgid \"a\"\nmsgstr \"b\"\n", {2, 1}},
        {"duplicate entry", ok + "\n# again\nmsgid \"a\"\nmsgstr \"c\"\n", {5, 1}},
        {"duplicate context and entry",
         "msgctxt \"k\"\nmsgid \"a\"\nmsgstr \"b\"\n\nmsgctxt \"k\"\nmsgid \"a\"\nmsgstr \"c\"\n", {6, 1}},
        {"invalid UTF-8", "msgid \"a\"\nmsgstr \"\xD0\xB1\xFF\"\n", {2, 10}},
        {"invalid UTF-8 in a comment", "# \xC0\xAF\nmsgid \"a\"\nmsgstr \"b\"\n", {1, 3}},
        {"escapes that are not UTF-8", "msgid \"a\"\nmsgstr \"x\\320y\"\n", {2, 10}},
        {"plural forms", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n", {2, 1}},
        {"indexed msgstr", "msgid \"a\"\nmsgstr[0] \"b\"\n", {2, 1}},
        {"unknown keyword", "msgfoo \"a\"\n", {1, 1}},
        {"byte order mark", "\xEF\xBB\xBF" + ok, {1, 1}},
        {"another charset",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n", {2, 43}},
        {"not ASCII after an ASCII header",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ASCII\\n\"\n\nmsgid \"a\"\nmsgstr \"\xD0\xB1\"\n",
         {5, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PoReadResult read = ReadPo(c.text);
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->where, c.where) << read.error->where.line << ":" << read.error->where.column;
        EXPECT_FALSE(read.error->message.empty());
        // Nothing is returned from before the error either: in "duplicate entry" the first entry
        // was good, and the list is still empty.
        EXPECT_TRUE(read.file.entries.empty());
    }
}

TEST(PoReader, PluralFormsAreRefusedWithAReason)
{
    const PoReadResult read = ReadPo("msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\n");
    ASSERT_TRUE(read.error);
    // Looks for one word, so the message can be reworded as long as it says that plurals are the
    // reason.
    EXPECT_NE(read.error->message.find("plural"), std::string::npos);
}

// A catalogue that msgconv made in another charset is named by its charset,
// at its place, with the way back to UTF-8: also where its bytes are not
// UTF-8, which the reader meets before it has read the header.
TEST(PoReader, NamesTheCharsetOfACatalogueInAnother)
{
    struct Case {
        const char* name;
        std::string text;
        TextPosition where;
        std::string charset;
    };
    const std::string header = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=CP1251\\n\"\n\n";
    const std::vector<Case> cases = {
        {"Windows-1251 bytes in a translation", header + "msgid \"a\"\nmsgstr \"\xE4\xE0\"\n", {3, 36}, "\"CP1251\""},
        {"Windows-1251 bytes before the charset",
         "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: \xD1\xF2\xF0\xEE\xEA\xE8\\n\"\n"
         "\"Content-Type: text/plain; charset=windows-1251\\n\"\n",
         {4, 36}, "\"windows-1251\""},
        {"only ASCII after a header in another charset",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n", {2, 43}, "\"ISO-8859-1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PoReadResult read = ReadPo(c.text);
        ASSERT_TRUE(read.error);
        EXPECT_EQ(read.error->where, c.where) << read.error->where.line << ":" << read.error->where.column;
        // The whole text is compared, with the charset spelled as the file spells it.
        // GettextTest.cpp expects the same sentence for a catalogue from msgconv, so a change of
        // wording has to be made in both.
        EXPECT_EQ(read.error->message, "the header's charset is " + c.charset +
                                           "; this program reads and writes UTF-8 only: convert the catalogue "
                                           "with 'msgconv -t UTF-8'");
    }
    // Without a charset, or one that says UTF-8, such bytes are what they are.
    for (const char* charset : {"", "; charset=UTF-8"}) {
        const PoReadResult read = ReadPo(std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain") + charset +
                                         "\\n\"\n\nmsgid \"a\"\nmsgstr \"\xE4\"\n");
        ASSERT_TRUE(read.error);
        // With no foreign charset to blame, advice to convert would mislead, so the plain message
        // is expected.
        EXPECT_EQ(read.error->message, "the text is not UTF-8");
    }
}

TEST(PoReader, TakesTheCharsetsOfATemplateAndOfUtf8)
{
    // CHARSET is the placeholder gettext puts in a new template. The name is compared without
    // regard to case, and ASCII passes because the rest of the text is ASCII too.
    for (const char* charset : {"UTF-8", "utf-8", "CHARSET", "ASCII"}) {
        SCOPED_TRACE(charset);
        const PoFile file = Read(std::string("msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=") + charset +
                                 "\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n");
        ASSERT_EQ(file.entries.size(), 2u);
        EXPECT_TRUE(file.entries[0].IsHeader());
        // The value comes back as it was written, without the space after the colon or the line
        // break that ends the field.
        EXPECT_EQ(HeaderField(file, "Content-Type"), std::string("text/plain; charset=") + charset);
    }
}

TEST(PoReader, HeaderFields)
{
    const PoFile file = Read("msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: krlc 1.0\\n\"\n\"Language: ru\\n\"\n");
    EXPECT_EQ(HeaderField(file, "Language"), "ru");
    EXPECT_EQ(HeaderField(file, "Project-Id-Version"), "krlc 1.0");
    EXPECT_EQ(HeaderField(file, "Last-Translator"), std::nullopt);
    // A file without a header entry gives the same answer as a header without the field, so
    // callers need not check for a header first.
    EXPECT_EQ(HeaderField(PoFile{}, "Language"), std::nullopt);
}

TEST(PoReader, EmptyFileAndCommentsAlone)
{
    EXPECT_TRUE(Read("").entries.empty());
    // Comments that no entry follows are dropped without an error, unlike a comment between a
    // msgid and its msgstr.
    EXPECT_TRUE(Read("# only a comment\n").entries.empty());
}

} // namespace
