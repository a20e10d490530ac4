// The reader and the writer against GNU gettext's own tools: msgcat writes
// our files back byte for byte, msgfmt --check takes them without a word,
// msgfmt and msgunfmt give the same strings our reader gives, and what
// msgfmt refuses, we refuse on the same line. Skipped where gettext is not
// installed (CI installs it).
#include "Subprocess.h"
#include "po/Po.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace krlc::po;
using krlc::test::RunSubprocess;
using krlc::test::SubprocessOptions;
using krlc::test::SubprocessResult;

// Puts the same PO text through the GNU gettext programs and through ReadPo and WritePo, and
// compares strings, verdicts and the lines of errors. The fixture gives a test its own temporary
// folder: inputs are written there, the tools run with it as their working directory, and results
// come back as captured output or as files read again. The folder exists only after SetUp has
// found the tools, so a skipped test touches no files. Entry and TableOfEntries build catalogues
// in memory for the writer, while Triples reduces a parsed catalogue to a set that can be compared
// whatever the order of entries.
bool HaveGettext()
{
    for (const char* tool : {"msgfmt", "msgunfmt", "msgcat"}) {
        SubprocessOptions options;
        options.arguments = {tool, "--version"};
        // One tool that does not answer with status 0 settles the matter, and those after it in
        // the list are not run.
        if (RunSubprocess(options).status != 0)
            return false;
    }
    return true;
}

class Gettext : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp, so folder_ stays empty and the test body does not run.
        // TearDown is still called.
        if (!HaveGettext())
            GTEST_SKIP() << "GNU gettext's msgfmt, msgunfmt and msgcat are not installed (Debian package gettext)";
        // mkdtemp writes the unique name over the six X's in place, so it needs a mutable string
        // that ends in them. folder_ is set only once the folder has been made.
        std::string path = (fs::temp_directory_path() / "krlc-po-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(path.data()), nullptr) << std::strerror(errno);
        folder_ = path;
    }
    void TearDown() override
    {
        // folder_ is empty after a skip or a failed mkdtemp, and then there is nothing to remove.
        if (!folder_.empty())
            fs::remove_all(folder_);
    }

    fs::path Write(const std::string& name, const std::string& bytes)
    {
        const fs::path path = folder_ / name;
        // The temporary stream is closed at the end of this statement, so the bytes are on disk
        // before a tool is started on the file. Opening truncates, which lets loops reuse one name
        // such as "in.po". Binary mode keeps CR and LF as given.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string Slurp(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        // The empty braces are the end-of-stream iterator. A file that cannot be opened gives an
        // empty string and not an error, so callers check the status of the tool that should have
        // written it first.
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // The tool in our folder, in the C locale so that its messages and
    // its idea of the output's charset do not depend on the machine.
    SubprocessResult Run(std::vector<std::string> arguments)
    {
        SubprocessOptions options;
        options.arguments = std::move(arguments);
        options.workingDirectory = folder_;
        // gettext prefers LANGUAGE to LC_ALL when it picks the language of its messages, so
        // setting LC_ALL alone would not be enough. The tests that search the error output for
        // msgfmt's wording depend on getting it in English.
        options.environment = {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", std::nullopt}};
        return RunSubprocess(options);
    }

    fs::path folder_;
};

// Holds the fields msgfmt --check looks for, filled in with real values. A field that is missing
// or still has its template default draws a warning, and the tests that expect empty error output
// would fail on it. The charset is what lets the Cyrillic strings through.
const std::string FullHeader = "Project-Id-Version: krlc 1.0\n"
                               "POT-Creation-Date: 2024-05-01 12:00+0000\n"
                               "PO-Revision-Date: 2024-05-02 13:30+0300\n"
                               "Last-Translator: Ivan Petrov <ivan@example.org>\n"
                               "Language-Team: Russian <ru@example.org>\n"
                               "Language: ru\n"
                               "MIME-Version: 1.0\n"
                               "Content-Type: text/plain; charset=UTF-8\n"
                               "Content-Transfer-Encoding: 8bit\n";

// Sets the two texts alone: no context, flags, comments or references. With an empty id and no
// context the result is the catalogue's header, which is how the tests make one from FullHeader.
PoEntry Entry(std::string id, std::string translation)
{
    PoEntry entry;
    entry.id.text = std::move(id);
    entry.translation.text = std::move(translation);
    return entry;
}

// Strings of the shapes a translation of the game holds.
PoFile TableOfEntries()
{
    // Much longer than a line of a PO file, so that the writer has to wrap it where msgcat does.
    const std::string english = "You have found the ancient key of the northern gate. Take it to the keeper of "
                                "the lighthouse, who waits for you on the other side of the bay, and he will "
                                "tell you what to do next.";
    // Cyrillic letters take two bytes in UTF-8 but one column on the screen. A writer that counted
    // bytes when wrapping would break these lines earlier than msgcat.
    const std::string russian = "\xD0\x92\xD1\x8B \xD0\xBD\xD0\xB0\xD1\x88\xD0\xBB\xD0\xB8 \xD0\xB4\xD1\x80\xD0\xB5"
                                "\xD0\xB2\xD0\xBD\xD0\xB8\xD0\xB9 \xD0\xBA\xD0\xBB\xD1\x8E\xD1\x87 \xD0\xBE\xD1\x82 "
                                "\xD1\x81\xD0\xB5\xD0\xB2\xD0\xB5\xD1\x80\xD0\xBD\xD1\x8B\xD1\x85 \xD0\xB2\xD0\xBE"
                                "\xD1\x80\xD0\xBE\xD1\x82.";
    std::string longRussian;
    // Copies 0, 2 and 4 are followed by two spaces and the others by one, so the wrapping also
    // meets runs of spaces.
    for (int i = 0; i < 6; ++i)
        longRussian += russian + (i % 2 ? " " : "  ");
    PoFile file;
    file.entries.push_back(Entry("", FullHeader));
    // The order matters, because the index of a pair decides its decorations below. Pair 2 has a
    // msgstr that ends in a line break while its msgid does not. msgfmt --check would refuse that
    // in a plain entry, and it passes because 2 % 5 == 2 marks the entry fuzzy. Moving pairs or
    // inserting one before it can make MsgfmtCheckTakesWhatWeWrite fail.
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"Yes", "\xD0\x94\xD0\xB0"},
        {english, longRussian},
        {english + "\n" + english, longRussian + "\n\n" + russian + "\n"},
        {"\n\nLeading line breaks", "\n\n" + russian},
        {"Trailing line breaks\n\n", russian + "\n\n"},
        {"She said \"go\" and left C:\\game\\save\\", "\xD0\x9E\xD0\xBD\xD0\xB0 \xD1\x81\xD0\xBA\xD0\xB0\xD0\xB7"
                                                      "\xD0\xB0\xD0\xBB\xD0\xB0 \"go\" C:\\game\\save\\"},
        {"\\mRed text\\m and @GS8 a sign and \\0 the end " + english, "\\m" + russian + "\\m @GS8 \\0 " + russian},
        {std::string(500, 'w'), std::string(250, 'x') + " " + std::string(250, 'y')},
        {"Tab\tseparated\tcolumns " + english, "\t" + russian + "\t"},
        {"(brackets) [and] {braces}, commas; colons: 50% $10 - dash -- well-known... ok?!", russian + "..."},
    };
    // The different moduli spread the decorations so that they also meet in one entry. Extracted
    // comments go to 0, 3, 6 and 9, translator comments to 1, 5 and 9, fuzzy to 2 and 7, and a
    // context to 3 and 7. So entry 9 has both kinds of comment, and entry 7 is fuzzy with a
    // context.
    int n = 0;
    for (const auto& [id, translation] : pairs) {
        PoEntry entry = Entry(id, translation);
        entry.references = {"strings.pak:" + std::to_string(100 + n)};
        if (n % 3 == 0)
            entry.extractedComments = {"block " + std::to_string(n)};
        // The empty second string is a comment line without text, which must come through msgcat
        // as it was written.
        if (n % 4 == 1)
            entry.translatorComments = {"checked by the team", ""};
        if (n % 5 == 2)
            entry.flags = {"fuzzy"};
        if (n % 4 == 3)
            entry.context = PoString{"menu " + std::to_string(n), {}, {}};
        file.entries.push_back(std::move(entry));
        ++n;
    }
    // Thirty references, from strings0.pak:0 to strings29.pak:28913, are too long for one line, so
    // the breaking of reference comments is compared too. This is also the table's one entry
    // without a translation.
    PoEntry many = Entry("many references", "");
    for (int i = 0; i < 30; ++i)
        many.references.push_back("strings" + std::to_string(i) + ".pak:" + std::to_string(i * 997));
    file.entries.push_back(std::move(many));
    return file;
}

TEST_F(Gettext, MsgcatWritesOurFileBackByteForByte)
{
    const std::string ours = WritePo(TableOfEntries());
    Write("ours.po", ours);
    // "-o -" sends the result to standard output, where it is captured and compared without a
    // second file.
    const SubprocessResult cat = Run({"msgcat", "-o", "-", "ours.po"});
    ASSERT_EQ(cat.status, 0) << cat.errors;
    EXPECT_EQ(cat.output, ours);
    // msgcat can warn and still return 0, so silence is checked apart from the status.
    EXPECT_EQ(cat.errors, "");
}

TEST_F(Gettext, MsgfmtCheckTakesWhatWeWrite)
{
    PoFile translation = TableOfEntries();
    PoFile template_;
    // A template's PO-Revision-Date usually holds a placeholder. A real date stands here because
    // the test expects --check to print nothing.
    template_.entries.push_back(Entry("", "Project-Id-Version: krlc 1.0\n"
                                          "POT-Creation-Date: 2024-05-01 12:00+0000\n"
                                          "PO-Revision-Date: 2024-05-01 12:00+0000\n"
                                          "Last-Translator: Ivan Petrov <ivan@example.org>\n"
                                          "Language-Team: Russian <ru@example.org>\n"
                                          "Language: ru\n"
                                          "MIME-Version: 1.0\n"
                                          "Content-Type: text/plain; charset=UTF-8\n"
                                          "Content-Transfer-Encoding: 8bit\n"));
    // Templates by gettext's custom carry a fuzzy header, so the check covers that form as well.
    template_.entries[0].flags = {"fuzzy"};
    // Starts at 1 because the template already has its own header. The copies keep their contexts,
    // comments, references and flags and lose just the msgstr.
    for (std::size_t i = 1; i < translation.entries.size(); ++i) {
        PoEntry entry = translation.entries[i];
        entry.translation.text.clear();
        template_.entries.push_back(std::move(entry));
    }
    for (const auto& [name, file] : {std::pair{"translation.po", translation}, std::pair{"template.pot", template_}}) {
        SCOPED_TRACE(name);
        Write(name, WritePo(file));
        const SubprocessResult check = Run({"msgfmt", "--check", "-o", "checked.mo", name});
        EXPECT_EQ(check.status, 0);
        EXPECT_EQ(check.errors, "");
    }
}

// What a catalogue of the game's strings relies on: with msgctxt, an empty
// msgid is an entry like any other (not the header), whatever the ends of its
// msgstr; a msgstr whose line break at either end differs from its msgid is
// refused, but not in a fuzzy entry, which msgfmt leaves out unchecked.
TEST_F(Gettext, MsgfmtCheckOnEmptyMsgidsAndLineBreaksAtTheEnds)
{
    const auto entry = [](std::string id, std::string translation, bool fuzzy) {
        PoEntry made = Entry(std::move(id), std::move(translation));
        // The context sets the entry with an empty msgid apart from the header already in the
        // file. Without it both would have the same key and the file would hold a duplicate.
        made.context = PoString{"0E01:3", {}, {}};
        if (fuzzy)
            made.flags = {"fuzzy"};
        return made;
    };
    struct Case {
        const char* name;
        PoEntry entry;
        std::string refusal; // the start of msgfmt's message after the place; "" when it takes the file
    };
    const std::vector<Case> cases = {
        {"an empty msgid", entry("", "\nwith line breaks\n", false), ""},
        {"a line break at the start", entry("English", "\ntranslation", false),
         "'msgid' and 'msgstr' entries do not both begin with '\\n'"},
        {"a line break at the end", entry("English\n", "translation", false),
         "'msgid' and 'msgstr' entries do not both end with '\\n'"},
        {"both, fuzzy", entry("\nEnglish", "translation\n", true), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PoFile file;
        // With a complete header in front, whatever msgfmt reports comes from the entry under
        // test.
        file.entries.push_back(Entry("", FullHeader));
        file.entries.push_back(c.entry);
        Write("in.po", WritePo(file));
        const SubprocessResult check = Run({"msgfmt", "--check", "-o", "out.mo", "in.po"});
        if (c.refusal.empty()) {
            EXPECT_EQ(check.status, 0) << check.errors;
            EXPECT_EQ(check.errors, "");
        } else {
            EXPECT_NE(check.status, 0);
            // The leading ": " ties the text to the end of the place that msgfmt prints before its
            // message. The line number itself is not compared here.
            EXPECT_NE(check.errors.find(": " + c.refusal), std::string::npos) << check.errors;
        }
    }
}

using Triple = std::tuple<std::string, std::string, std::string>; // context ("\4" if none), id, translation

// Entries without a translation are left out because msgfmt does not compile them, and fuzzy ones
// count on request. The header counts even when it is fuzzy. "\4" marks a missing context, since
// an empty context is a different key: the "contexts" case has "Open" both ways. A set is used
// because a compiled catalogue does not keep the order of the source.
std::set<Triple> Triples(const PoFile& file, bool withFuzzy)
{
    std::set<Triple> triples;
    for (const PoEntry& entry : file.entries)
        if (!entry.translation.text.empty() && (withFuzzy || !entry.Fuzzy() || entry.IsHeader()))
            triples.emplace(entry.context ? entry.context->text : "\4", entry.id.text, entry.translation.text);
    return triples;
}

TEST_F(Gettext, WeReadTheStringsMsgfmtCompiles)
{
    // Goes before each case so that msgfmt knows the bytes are UTF-8. It ends with a blank line,
    // and its own triple is part of both sets compared.
    const std::string header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    struct Case {
        const char* name;
        std::string text;
    };
    // Some cases turn on a detail. In "concatenation" the msgid starts with an empty piece but
    // comes to "abc", so it is not the header. In "every escape" octal stops at three digits, so
    // \1011 is "A1", and \x4142 keeps its low byte, "B". In "fuzzy entries" the second flags line
    // of "e" replaces the first, so "e" is compiled even without --use-fuzzy, while "a" and "c"
    // need it.
    const std::vector<Case> cases = {
        {"comments of every kind",
         "# translator\n#\n#x\n#. extracted\n#: a.txt:1 b.txt:2\n#, c-format\n#| msgid \"old\"\n"
         "msgid \"a\"\nmsgstr \"b\"\n"},
        {"contexts", "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"1\"\n\nmsgctxt \"\"\nmsgid \"Open\"\nmsgstr \"2\"\n\n"
                     "msgid \"Open\"\nmsgstr \"3\"\n"},
        {"concatenation", "msgid \"\"\n\"a\" \"b\"\n\n\"c\"\nmsgstr\"d\"\"e\"\n  \"f\"\n"},
        {"every escape",
         "msgid \"\\ne\"\nmsgstr \"\\n\\t\\r\\a\\b\\f\\v\\\\\\\"\\101\\1011\\7x\\501\\x41\\x4142\\320\\271\"\n"},
        {"a backslash joining lines", "msgid \"a\\\nb\"\nmsgstr \"c\\\n\\\nd\"\n"},
        {"obsolete entries", "msgid \"a\"\nmsgstr \"b\"\n\n# c\n#~ msgid \"o\"\n#~ msgstr \"p\"\n\n"
                             "#~| msgid \"q\"\n#~ msgid \"r\"\n#~ msgstr \"s\"\n"},
        {"fuzzy entries", "#, fuzzy\nmsgid \"a\"\nmsgstr \"b\"\n\n#, fuzzy, c-format\nmsgid \"c\"\nmsgstr \"d\"\n\n"
                          "#, fuzzy\n#, c-format\nmsgid \"e\"\nmsgstr \"f\"\n"},
        {"an empty msgstr", "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"b\"\nmsgstr \"c\"\n"},
        {"CR LF and no final newline", "# c\r\nmsgid \"a\"\r\nmsgstr \"b\"\r\n\r\nmsgid \"c\"\r\nmsgstr \"d\""},
        {"tab and CR inside strings", "msgid \"a\tb\"\nmsgstr \"c\rd\"\n"},
        {"Cyrillic and markup", "msgid \"\\\\m @GS8 \\\\0\"\nmsgstr \"\xD0\xB4\xD0\xB0 \\\\m\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = header + c.text;
        // Read once, since ReadPo returns fuzzy entries with the rest and Triples does the
        // filtering in each round below.
        const PoReadResult ours = ReadPo(text);
        ASSERT_FALSE(ours.error) << ours.error->where.line << ":" << ours.error->where.column << ": "
                                 << ours.error->message;
        Write("in.po", text);
        for (const bool withFuzzy : {false, true}) {
            std::vector<std::string> msgfmt = {"msgfmt", "-o", "out.mo", "in.po"};
            // begin() + 1 puts the option right after the program's name.
            if (withFuzzy)
                msgfmt.insert(msgfmt.begin() + 1, "--use-fuzzy");
            const SubprocessResult compiled = Run(msgfmt);
            ASSERT_EQ(compiled.status, 0) << compiled.errors;
            const SubprocessResult back = Run({"msgunfmt", "out.mo"});
            ASSERT_EQ(back.status, 0) << back.errors;
            // msgunfmt's output goes through our reader too. It is PO text made from the compiled
            // strings, so the comparison sets our reading of the original against msgfmt's.
            const PoReadResult theirs = ReadPo(back.output);
            ASSERT_FALSE(theirs.error) << theirs.error->message << "\n" << back.output;
            // The right side always takes fuzzy entries: a compiled catalogue has no flags, and
            // what should be left out was left out when msgfmt made it.
            EXPECT_EQ(Triples(ours.file, withFuzzy), Triples(theirs.file, true)) << back.output;
        }
    }
}

TEST_F(Gettext, WeRefuseWhatMsgfmtRefusesOnItsLine)
{
    struct Case {
        const char* name;
        std::string text;
        std::uint32_t ours;
        std::uint32_t theirs; // the line of msgfmt's first message
    };
    const std::vector<Case> cases = {
        // gettext names the line after the one that ends inside the string.
        {"unterminated string", "msgid \"a\"\nmsgstr \"b\n\nmsgid \"c\"\nmsgstr \"d\"\n", 2, 3},
        {"end of file in a string", "msgid \"a\"\nmsgstr \"b", 2, 2},
        {"unknown escape", "msgid \"a\"\nmsgstr \"b\\qc\"\n", 2, 2},
        {"\\' escape", "msgid \"a\"\nmsgstr \"b\\'c\"\n", 2, 2},
        {"\\x without digits", "msgid \"a\"\nmsgstr \"b\\xg\"\n", 2, 2},
        {"text after a string", "msgid \"a\" x\nmsgstr \"b\"\n", 1, 1},
        {"msgstr without msgid", "msgid \"a\"\nmsgstr \"b\"\n\nmsgstr \"c\"\n", 4, 4},
        {"msgid without msgstr", "msgid \"a\"\n\nmsgid \"b\"\nmsgstr \"c\"\n", 1, 1},
        {"duplicate entry", "msgid \"a\"\nmsgstr \"b\"\n\n#, fuzzy\nmsgid \"a\"\nmsgstr \"c\"\n", 5, 5},
        {"invalid UTF-8", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                          "msgid \"a\"\nmsgstr \"\xD0\xB1\xFF\"\n", 5, 5},
        {"not ASCII after an ASCII header",
         "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ASCII\\n\"\n\nmsgid \"a\"\nmsgstr \"\xD0\xB1\"\n", 5, 5},
        {"byte order mark", "\xEF\xBB\xBFmsgid \"a\"\nmsgstr \"b\"\n", 1, 1},
        // gettext names the msgid that lacks its msgstr; we, the comment.
        {"comment inside an entry", "msgid \"a\"\n# c\nmsgstr \"b\"\n", 2, 1},
        {"unknown keyword", "msgid \"a\"\nmsgstr \"b\"\n\nmsgfoo \"c\"\n", 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PoReadResult ours = ReadPo(c.text);
        // Has to be an ASSERT, because the next line reads through the optional.
        ASSERT_TRUE(ours.error);
        EXPECT_EQ(ours.error->where.line, c.ours) << ours.error->message;
        Write("in.po", c.text);
        const SubprocessResult theirs = Run({"msgfmt", "-o", "out.mo", "in.po"});
        EXPECT_NE(theirs.status, 0);
        const std::string where = "in.po:" + std::to_string(c.theirs) + ":";
        EXPECT_EQ(theirs.errors.rfind(where, 0), 0u) << theirs.errors;
    }
}

// An empty translation is an empty msgstr with the translator's comment
// "translated as empty": msgmerge, msgcat and an editor's save keep it (they
// drop a flag they do not know), a translator can write it by hand, and
// msgfmt --check takes the entry as it is.
TEST_F(Gettext, TheMarkOfAnEmptyTranslationSurvivesTheTools)
{
    const std::string mark = "translated as empty";
    PoFile translated, untranslated;
    translated.entries.push_back(Entry("", FullHeader));
    untranslated.entries.push_back(Entry("", FullHeader));
    // Each key has its part: 0001:0 gets the mark from the program, 0001:1 gets it by hand, and
    // 0001:2 has an ordinary translation. The first two start out with an empty msgstr.
    for (const auto& [key, english, russian] : {std::tuple("0001:0", "a ", ""), std::tuple("0001:1", "the ", ""),
                                                std::tuple("0001:2", "Yes", "\xD0\x94\xD0\xB0")}) {
        PoEntry entry = Entry(english, russian);
        entry.context = PoString{key, {}, {}};
        entry.extractedComments = {"general messages"};
        // Copied before the mark is added, so the two catalogues differ in the comment of 0001:0
        // and nothing else.
        untranslated.entries.push_back(entry);
        // key is a const char*, and a plain == would compare addresses.
        if (std::string_view(key) == "0001:0")
            entry.translatorComments = {mark}; // as po-import writes it
        translated.entries.push_back(entry);
    }
    Write("strings.pot", WritePo(untranslated));
    Write("ru.po", WritePo(translated));
    // By hand, as Poedit writes what its comment box holds: "# " and the line.
    std::string byHand = WritePo(untranslated);
    // "#. general messages" stands above all three entries, so the search runs on into the msgctxt
    // line to hit the right one. If WritePo laid the entry out differently, find would give npos
    // and insert would throw, so the test cannot go on with an unmarked file.
    byHand.insert(byHand.find("#. general messages\nmsgctxt \"0001:1\""), "# " + mark + "\n");
    Write("by-hand.po", byHand);

    // Gives the contexts of the entries that count as translated as empty: an empty msgstr, no
    // fuzzy flag, and a translator comment line equal to the mark. A mark left on an entry that
    // has since been given a translation does not count.
    const auto marked = [&](const std::string& name) {
        const PoReadResult read = ReadPo(Slurp(folder_ / name));
        EXPECT_FALSE(read.error) << name << ": " << read.error->message;
        std::set<std::string> keys;
        for (const PoEntry& entry : read.file.entries)
            if (entry.context && entry.translation.text.empty() && !entry.Fuzzy() &&
                std::find(entry.translatorComments.begin(), entry.translatorComments.end(), mark) !=
                    entry.translatorComments.end())
                keys.insert(entry.context->text);
        return keys;
    };
    for (const auto& [name, key] : {std::pair("ru.po", "0001:0"), std::pair("by-hand.po", "0001:1")}) {
        SCOPED_TRACE(name);
        // Each command reads the file the one before it wrote, so a failed step ends the test at
        // once.
        ASSERT_EQ(Run({"msgmerge", "--quiet", "-o", "merged.po", name, "strings.pot"}).status, 0);
        ASSERT_EQ(Run({"msgcat", "-o", "joined.po", "merged.po"}).status, 0);
        // An editor's save: the header's revision rewritten, the strings no longer wrapped.
        std::string saved = Slurp(folder_ / "joined.po");
        const std::size_t revision = saved.find("PO-Revision-Date: ");
        ASSERT_NE(revision, std::string::npos);
        // "\\n" is the two characters of the escape in the PO text, not a line break. The
        // replacement stops in front of them, so the field keeps its end.
        saved.replace(revision, saved.find("\\n", revision) - revision, "PO-Revision-Date: 2026-12-18 01:00+0300");
        Write("edited.po", saved);
        ASSERT_EQ(Run({"msgcat", "--no-wrap", "-o", "saved.po", "edited.po"}).status, 0);
        for (const char* step : {name, "merged.po", "joined.po", "saved.po"}) {
            // Compares the whole set: the mark must stay on its own entry, and the other entry
            // with an empty msgstr must not gain one.
            EXPECT_EQ(marked(step), std::set<std::string>{key}) << step;
            const SubprocessResult checked = Run({"msgfmt", "--check", "-o", "out.mo", step});
            EXPECT_EQ(checked.status, 0) << step;
            EXPECT_EQ(checked.errors, "") << step;
        }
    }

    // A flag would not do: msgcat drops one it does not know.
    std::string flagged = WritePo(untranslated);
    // Puts the flags line right above the extracted comment of 0001:0, found in the same way as
    // for the file marked by hand.
    flagged.insert(flagged.find("#. general messages\nmsgctxt \"0001:0\""), "#, translated-as-empty\n");
    Write("flag.po", flagged);
    ASSERT_EQ(Run({"msgcat", "-o", "flag-joined.po", "flag.po"}).status, 0);
    EXPECT_EQ(Slurp(folder_ / "flag-joined.po").find("translated-as-empty"), std::string::npos);
}

// A catalogue that msgconv made in Windows-1251 is named by its charset,
// with the way back; msgconv's way back gives a file we read.
TEST_F(Gettext, ACatalogueMsgconvMadeInAnotherCharsetIsNamed)
{
    Write("ru.po", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                   "msgctxt \"0001:0\"\nmsgid \"Hello\"\nmsgstr \"\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\"\n");
    // msgconv changes the charset named in the header along with the bytes, so the reader gets
    // Cyrillic that is not UTF-8 under a header that says why.
    ASSERT_EQ(Run({"msgconv", "-t", "CP1251", "-o", "cp1251.po", "ru.po"}).status, 0);
    const PoReadResult read = ReadPo(Slurp(folder_ / "cp1251.po"));
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error->message, "the header's charset is \"CP1251\"; this program reads and writes UTF-8 only: "
                                   "convert the catalogue with 'msgconv -t UTF-8'");
    // Runs the very command the message recommends, which shows that the advice works.
    ASSERT_EQ(Run({"msgconv", "-t", "UTF-8", "-o", "back.po", "cp1251.po"}).status, 0);
    EXPECT_FALSE(ReadPo(Slurp(folder_ / "back.po")).error);
}

// Where we refuse on purpose what gettext takes: a game string never has
// these, and each would be lost or changed on the way back.
TEST_F(Gettext, WhatWeRefuseAndGettextTakes)
{
    struct Case {
        const char* name;
        std::string text;
    };
    // The last two look harmless to a quick check. "\377" is plain ASCII in the source and becomes
    // a byte that is not UTF-8 only when the escape is decoded. The ISO-8859-1 catalogue is ASCII
    // throughout, and it is refused for the name of its charset alone.
    const std::vector<Case> cases = {
        {"plural forms", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"b\"\nmsgstr[1] \"c\"\n"},
        {"a NUL escape (gettext cuts the string there)", "msgid \"a\"\nmsgstr \"b\\0c\"\n"},
        {"escapes that are not UTF-8", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                                       "msgid \"a\"\nmsgstr \"b\\377\"\n"},
        {"another charset", "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n\n"
                            "msgid \"a\"\nmsgstr \"b\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(ReadPo(c.text).error);
        Write("in.po", c.text);
        // Run without --check, and judged by status alone: the point is that gettext compiles
        // these files, not that it has nothing to say about them.
        EXPECT_EQ(Run({"msgfmt", "-o", "out.mo", "in.po"}).status, 0);
    }
}

} // namespace
