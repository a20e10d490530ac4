#include "CommandLine.h"

#include "files/ShownName.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string_view>

namespace krlc::cli {
namespace {

constexpr std::string_view ProgramName = "krlc-cli";
constexpr std::size_t HelpWidth = 80;

const std::string FileNote =
    "Each FILE's result goes to FILE2, in the same folder; FILE itself is never\n"
    "written, and an earlier FILE2 is replaced only once all of the new one is\n"
    "written. Without FILE, or with -, standard input goes to standard output.\n";

// The options a command takes besides -h.
void AddOutputOption(CLI::App& app)
{
    app.add_option("-o,--output", "Write to OUT instead of FILE2 (one FILE only; - is standard output).")
        ->type_name("OUT");
}

void AddEncodingOption(CLI::App& app, const std::string& help)
{
    app.add_option("-e,--encoding", help)->type_name("ENCODING");
}

const std::string ReadEncodingHelp =
    "Encoding of the Cyrillic text: cp1251 (default) or utf-8. A leading UTF-8 byte-order mark is dropped.";
const std::string WrittenEncodingHelp = "Encoding of the Cyrillic text written: cp1251 (default) or utf-8.";
const std::string FoldHelp = "First replace what the game cannot show by its nearest drawable form.";

void AddFoldOption(CLI::App& app)
{
    app.add_flag("-f,--fold", FoldHelp);
}

// One row per command, in the order of the program's help.
struct CommandInfo {
    Command command;
    std::string name;
    std::string summary;     // one line for the program's help
    std::string description; // the command's help
    std::string fileHelp;    // what FILE is
    std::string epilogue;    // examples and notes after the options
    void (*addOptions)(CLI::App&);
    // The files it takes: many FILEs, or exactly `count` named so in the usage.
    std::string single = {};
    std::size_t count = 1;
};

void AddRawOption(CLI::App& app, const std::string& help)
{
    app.add_flag("-r,--raw", help);
}

void AddFontOptions(CLI::App& app)
{
    app.add_option("--font", "The game's font file (FONT5X6P.SYS for the scroll): also find words too wide "
                             "for a line, and what the font has no glyph for.")
        ->type_name("FONT");
    app.add_option("--area", "Where the game shows the text: scroll (default), conversation or none.")
        ->type_name("AREA");
}

const std::string StringFileNote =
    "The dump has a line \"block: 0001; 512 strings.\" for each block and one line\n"
    "\"N: text\" for each string; inside a string \\n is a line break, \\r a CR, \\t\n"
    "a tab, \\xHH the byte HH as it is (for a byte of a Russian file that the\n"
    "Cyrillic text cannot carry) and \\\\ a backslash before one of them; the\n"
    "game's own \\m, \\0 and @GS8 stay as they are and are never recoded.\n";

const std::string DumpHelp = "FILE is a dump of the game's string file even when its first line does not say "
                             "so (--dump=no: it is plain text).";

const std::vector<CommandInfo>& Commands()
{
    static const std::vector<CommandInfo> commands{
        {Command::ToLatin, "to-latin", "Recode Cyrillic text into the game's Latin coding.",
         "Recodes Cyrillic text into the game's Latin coding: each letter that the\n"
         "coding knows becomes its one ASCII character; every other byte passes\n"
         "unchanged.",
         "Text to recode; - is standard input.",
         FileNote +
             "\n--fold replaces, before recoding: Ё→Е ё→е Й→И Ъ→ъ Ы→ы Ь→ь; « » „ “ ” → \";\n"
             "– — → -; … → ...; no-break space → space. ‘ and ’ stay: an apostrophe\n"
             "would read as ы in the game.\n"
             "\n"
             "Examples:\n"
             "  krlc-cli to-latin dialog.txt             writes dialog.txt2\n"
             "  krlc-cli to-latin -e utf-8 -f *.txt      UTF-8 texts, folded, each to FILE2\n"
             "  krlc-cli to-latin -o game/dialog.dat dialog.txt\n"
             "  krlc-cli to-latin < dialog.txt > dialog.dat\n"
             "\n"
             "A character that Windows-1251 lacks, or invalid UTF-8, is an error that\n"
             "names FILE:LINE:COLUMN; nothing is written for that file. On standard\n"
             "output the text before the error has been written already.\n"
             "Exit status: 0 success, 2 usage, input/output or text error.\n",
         [](CLI::App& app) {
             AddOutputOption(app);
             AddEncodingOption(app, ReadEncodingHelp);
             AddFoldOption(app);
         }},
        {Command::ToCyrillic, "to-cyrillic", "Recode the game's Latin coding back into Cyrillic text.",
         "Recodes text in the game's Latin coding back into Cyrillic: each character\n"
         "that serves as a code becomes its letter; every other byte passes unchanged.",
         "Text to recode; - is standard input.",
         FileNote + "\n"
                    "Examples:\n"
                    "  krlc-cli to-cyrillic dialog.dat             writes dialog.dat2\n"
                    "  krlc-cli to-cyrillic -e utf-8 -o dialog-ru.txt dialog.dat\n"
                    "  krlc-cli to-cyrillic < dialog.dat | less\n"
                    "\n"
                    "Exit status: 0 success, 2 usage or input/output error.\n",
         [](CLI::App& app) {
             AddOutputOption(app);
             AddEncodingOption(app, WrittenEncodingHelp);
         }},
        {Command::Check, "check", "Report what will not come out right in the game.",
         "Reports what in a Cyrillic text will not come out right in the game, one\n"
         "line per finding on standard output: FILE:LINE:COLUMN: KIND: message.\n"
         "  no-code     a letter the Latin coding lacks (Й Ъ Ы Ь Ё ё): shows as '?'\n"
         "  undrawable  anything else the game does not draw (tab, « », №, ...)\n"
         "  ambiguous   a Latin letter, 0 3 4 ' ( ) * or `: the game shows it as a\n"
         "              Cyrillic letter, and to-cyrillic turns it into one\n"
         "  markup      a letter that recoding would make part of the game's markup:\n"
         "              \\н becomes \\m, @GS8О becomes @GS80\n"
         "With --font, each line laid out as the game lays out a string:\n"
         "  too-wide    a word longer than a line of the area: the game cuts it\n"
         "  no-glyph    a code the font has no glyph for (or, with --raw, a byte the\n"
         "              game draws as '?')\n"
         "A summary \"N findings in M files\" goes to standard error.\n"
         "A dump of the game's string file (what unpack writes: its first line\n"
         "\"strings.pak: N string blocks.\" or a block line) is checked string by\n"
         "string as pack takes it: the escapes \\n \\r \\t \\\\ undone, the markup left to\n"
         "the game, each string laid out whole; findings stand where the dump has\n"
         "them, and a fault of the dump's own layout is one of kind layout.\n"
         "With --po, each translation (msgstr) of a catalogue is checked, and also its\n"
         "markup against its English: a code (\\m, @GS8) missing, added or changed, or\n"
         "a line break at the start or end that one has and the other lacks. What\n"
         "pack --po refuses that the catalogue alone shows is found too, in its words:\n"
         "  too-long    a translation longer than the game shows (511 characters)\n"
         "  msgctxt     an entry whose msgctxt names no string, or a second entry\n"
         "              for one",
         "Cyrillic text to check; - is standard input.",
         "Without FILE, or with -, standard input is checked (named <stdin>).\n"
         "\n"
         "Examples:\n"
         "  krlc-cli check dialog.txt\n"
         "  krlc-cli check -e utf-8 texts/*.txt\n"
         "  krlc-cli check -e utf-8 --font FONT5X6P.SYS russian.txt   a dump\n"
         "  krlc-cli check --po ru.po --font FONT5X6P.SYS\n"
         "\n"
         "Exit status: 0 nothing found, 1 findings, 2 usage or input/output error\n"
         "or invalid UTF-8.\n",
         [](CLI::App& app) {
             AddEncodingOption(app, ReadEncodingHelp);
             AddFontOptions(app);
             AddRawOption(app, "With --font: the text is in the Latin coding already, as the game gets it; only "
                               "what the font shows is checked.");
             app.add_flag("--dump", DumpHelp);
             app.add_option("--po", "Check the translations of this catalogue (UTF-8) instead of FILE.")
                 ->type_name("PO");
         }},
        {Command::Unpack, "unpack", "Write the game's string file (STRINGS.PAK) as an editable text.",
         "Writes every string of the game's string file (STRINGS.PAK) as one line of\n"
         "a text, recoded from the Latin coding into Cyrillic: the markup stays as it\n"
         "is. --raw keeps the bytes: the English original, where a translation starts.",
         "The string file; without it, or with -, standard input.",
         StringFileNote + "\n"
                          "Without -o the text goes to standard output.\n"
                          "\n"
                          "Examples:\n"
                          "  krlc-cli unpack --raw -e utf-8 -o english.txt STRINGS.PAK\n"
                          "  krlc-cli unpack -e utf-8 STRINGS.PAK | less\n"
                          "\n"
                          "Exit status: 0 success, 1 a string cut at byte 0xFF (written as the game\n"
                          "shows it, up to the 0xFF), 2 usage, input/output error or a damaged file.\n",
         [](CLI::App& app) {
             app.add_option("-o,--output", "Write the text to OUT instead of standard output (- is standard output).")
                 ->type_name("OUT");
             AddEncodingOption(app, "Encoding of the text written: cp1251 (default) or utf-8.");
             AddRawOption(app, "Keep the game's bytes: recode nothing.");
         },
         "PAK"},
        {Command::Pack, "pack", "Build the game's string file from such a text.",
         "Builds the game's string file from a text that unpack wrote (or another\n"
         "dump tool's), recoding Cyrillic into the Latin coding with the markup left\n"
         "as it is. Nothing is written when anything is wrong: every fault is\n"
         "reported as TEXT:LINE:COLUMN, and an earlier PAK stays as it was.\n"
         "With --po, from a translation catalogue instead: each string of the\n"
         "English file takes its translation when there is one and it is not fuzzy,\n"
         "recoded; the others stay English. Faults are reported as PO:LINE:COLUMN.",
         "The text; without it, or with -, standard input.",
         StringFileNote + "\n"
                          "Refused: '|', a NUL or byte 0xFF in a string, a string over 511\n"
                          "characters, more than 128 distinct characters, a block of more than\n"
                          "65,535 bytes, string numbers out of order or twice, and letters that would\n"
                          "change the markup once recoded (\\н would read as \\m). Packed as it is,\n"
                          "with a warning: what the game shows as '?', such as a letter the Latin\n"
                          "coding lacks (-f folds what it can). Warned too: string numbers above 511,\n"
                          "which the game cannot reach, and blocks of 32 KiB or more.\n"
                          "\n"
                          "Examples:\n"
                          "  krlc-cli pack -e utf-8 -f -o DATA/STRINGS.PAK russian.txt\n"
                          "  krlc-cli pack --raw -o STRINGS.PAK english.txt\n"
                          "  krlc-cli pack --po ru.po --source english/STRINGS.PAK -o DATA/STRINGS.PAK\n"
                          "\n"
                          "Exit status: 0 success (also with warnings of string numbers or block sizes),\n"
                          "1 written with what the game shows as '?' or, with --po, a string of the\n"
                          "English file cut at byte 0xFF, 2 usage, input/output error or a fault in\n"
                          "the text.\n",
         [](CLI::App& app) {
             app.add_option("-o,--output", "The string file to write (required).")->type_name("PAK");
             AddEncodingOption(app, ReadEncodingHelp);
             AddRawOption(app, "Pack the text's bytes as they are: recode nothing.");
             AddFoldOption(app);
             app.add_option("--po", "Take the translations from this catalogue (UTF-8) instead of TEXT.")
                 ->type_name("PO");
             app.add_option("--source", "With --po: the English string file whose strings are translated.")
                 ->type_name("PAK");
         },
         "TEXT"},
        {Command::Preview, "preview", "Draw a text as the game shows it, in the game's own font (PNG).",
         "Draws each line of FILE in the game's font as the game lays it out in the\n"
         "area, Cyrillic recoded to the Latin coding first (--raw: the text is in it\n"
         "already), on the scroll's parchment: the area's right edge is a red line,\n"
         "[MORE] prompts are red ticks on the left, and lines past the area's\n"
         "visible lines are shaded.",
         "The text; without it, or with -, standard input.",
         "Without -o the picture goes to FILE.png (- is standard output).\n"
         "\n"
         "Examples:\n"
         "  krlc-cli preview --font FONT5X6P.SYS -e utf-8 dialog.txt   writes dialog.txt.png\n"
         "  krlc-cli preview --font FONT5X6P.SYS --area conversation --scale 2 -o a.png a.txt\n"
         "\n"
         "Exit status: 0 success, 2 usage, input/output or text error, or a font that\n"
         "cannot be read.\n",
         [](CLI::App& app) {
             AddFontOptions(app);
             app.add_option("--scale", "Every pixel of the game as an N x N square (1 to 16; default 3).")
                 ->type_name("N");
             app.add_option("-o,--output", "Write the PNG to OUT instead of FILE.png (- is standard output).")
                 ->type_name("OUT");
             AddEncodingOption(app, ReadEncodingHelp);
             AddRawOption(app, "The text is in the Latin coding already: recode nothing.");
         },
         "FILE"},
        {Command::PoTemplate, "po-template", "Write a translation template (POT) of the game's string file.",
         "Writes a gettext translation template of the English string file: one\n"
         "entry per string that is not empty, named by msgctxt BBBB:N (block, string\n"
         "number), the English as msgid, where the game shows it as a comment.\n"
         "Translate it in any PO editor (Poedit, Lokalize, Weblate), then build the\n"
         "game's file with 'pack --po'.",
         "The English string file; without it, or with -, standard input.",
         "Without -o the template goes to standard output.\n"
         "\n"
         "Examples:\n"
         "  krlc-cli po-template -o strings.pot english/STRINGS.PAK\n"
         "  msgmerge --update ru.po strings.pot      when the English changes\n"
         "\n"
         "Exit status: 0 success, 1 a string cut at byte 0xFF, 2 usage, input/output\n"
         "error or a damaged file.\n",
         [](CLI::App& app) {
             app.add_option("-o,--output", "Write the template to OUT instead of standard output.")->type_name("OUT");
         },
         "PAK"},
        {Command::PoImport, "po-import", "Make a translation catalogue (PO) of an existing Russian string file.",
         "Makes a gettext translation catalogue from the English string file and a\n"
         "Russian one, string by string: the Russian recoded from the Latin coding\n"
         "into Cyrillic (the markup untouched) as msgstr. A Russian string equal to\n"
         "its English is left untranslated; one whose English is empty keeps its\n"
         "entry. One that begins or ends with a line break where its English does\n"
         "not, or the other way round, is kept fuzzy, with a comment that says so:\n"
         "gettext refuses it finished. Blocks and strings that only one of the files\n"
         "has are reported and left out; an empty Russian string is reported and\n"
         "left untranslated (a catalogue has no empty translation).",
         "The English and the Russian string file.",
         "Without -o the catalogue goes to standard output.\n"
         "\n"
         "Examples:\n"
         "  krlc-cli po-import -o ru.po english/STRINGS.PAK russian/STRINGS.PAK\n"
         "\n"
         "Exit status: 0 success, 1 strings that only one file has, that are empty in\n"
         "the Russian one or cut at byte 0xFF, 2 usage, input/output error or a\n"
         "damaged file.\n",
         [](CLI::App& app) {
             app.add_option("-o,--output", "Write the catalogue to OUT instead of standard output.")
                 ->type_name("OUT");
         },
         "PAK", 2},
    };
    return commands;
}

const CommandInfo* FindCommand(std::string_view name)
{
    for (const CommandInfo& info : Commands())
        if (info.name == name)
            return &info;
    return nullptr;
}

// Columns a UTF-8 text takes (one per character).
std::size_t Columns(std::string_view text)
{
    return std::count_if(text.begin(), text.end(), [](char c) { return (std::uint8_t(c) & 0xC0) != 0x80; });
}

// `text` (one paragraph) broken at spaces into lines of at most `width` columns:
// CLI11 2.1 prints an option's help on one line, however long.
std::string Wrapped(std::string_view text, std::size_t width)
{
    std::string wrapped;
    std::size_t column = 0;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, end);
        if (column > 0 && column + 1 + Columns(word) > width) {
            wrapped += '\n';
            column = 0;
        } else if (column > 0) {
            wrapped += ' ';
            ++column;
        }
        wrapped += word;
        column += Columns(word);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return wrapped;
}

// CLI11's help, laid out as GNU tools do: the usage line first, "-o, --output OUT",
// one column wide enough for every name, help wrapped to 80 columns, "Commands:"
// for the program, then the examples.
class HelpFormatter final : public CLI::Formatter {
public:
    explicit HelpFormatter(std::string usage) : usage_(std::move(usage))
    {
        label("Positionals", "Arguments");
    }

    // The program's commands, listed in its help.
    void AddCommand(std::string name, std::string summary)
    {
        commands_.emplace_back(std::move(name), std::move(summary));
    }

    std::string make_help(const CLI::App* app, std::string, CLI::AppFormatMode) const override
    {
        std::size_t nameWidth = 0;
        for (const CLI::Option* option : app->get_options())
            nameWidth = std::max(nameWidth, Columns(make_option_name(option, option->get_positional()) +
                                                    make_option_opts(option)));
        for (const auto& [name, summary] : commands_)
            nameWidth = std::max(nameWidth, Columns(name));
        HelpFormatter laidOut(*this);
        laidOut.column_width(2 + nameWidth + 2);

        std::string text = "Usage: " + usage_ + '\n' + make_description(app);
        text += laidOut.make_groups(app, CLI::AppFormatMode::Normal);
        text += laidOut.make_positionals(app);
        if (!commands_.empty()) {
            text += "\nCommands ('" + std::string(ProgramName) + " COMMAND --help' shows its options):\n";
            for (const auto& [name, summary] : commands_)
                text += laidOut.Row(name, summary);
        }
        return text + '\n' + app->get_footer();
    }

    std::string make_option_name(const CLI::Option* option, bool positional) const override
    {
        if (positional)
            return option->get_name(true);
        std::string names;
        for (const std::string& name : option->get_snames())
            names += (names.empty() ? "-" : ", -") + name;
        for (const std::string& name : option->get_lnames())
            names += (names.empty() ? "--" : ", --") + name;
        return names;
    }

    std::string make_option_opts(const CLI::Option* option) const override
    {
        return option->get_positional() || option->get_type_name().empty() ? std::string()
                                                                            : ' ' + option->get_type_name();
    }

    std::string make_option(const CLI::Option* option, bool positional) const override
    {
        return Row(make_option_name(option, positional) + make_option_opts(option), option->get_description());
    }

private:
    std::string Row(const std::string& name, const std::string& help) const
    {
        std::ostringstream row;
        CLI::detail::format_help(row, name, Wrapped(help, HelpWidth - column_width_), column_width_);
        return row.str();
    }

    std::string usage_;
    std::vector<std::pair<std::string, std::string>> commands_;
};

// Before the options are added.
HelpFormatter& SetUp(CLI::App& app, std::string usage)
{
    auto formatter = std::make_shared<HelpFormatter>(std::move(usage));
    app.formatter(formatter);
    // A repeated option takes its last value, as getopt's do.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    return *formatter;
}

// After them, so that it comes last in the help.
void AddHelpFlag(CLI::App& app)
{
    app.set_help_flag("-h,--help", "Show this help and exit.");
}

ParsedCommandLine Usage(const std::string& message, const std::string& helpCommand)
{
    return {ParsedCommandLine::Action::UsageError, {}, message + " (see '" + helpCommand + " --help')"};
}

ParsedCommandLine Text(std::string text)
{
    return {ParsedCommandLine::Action::ShowText, {}, std::move(text)};
}

// An unknown option as typed: a long one without its value, a short one without
// what follows its letter.
std::string OptionTyped(std::string_view argument)
{
    if (argument.starts_with("--"))
        return files::ShownName(argument.substr(0, argument.find('=')));
    std::size_t end = 2; // the whole UTF-8 sequence of the letter
    while (end < argument.size() && (std::uint8_t(argument[end]) & 0xC0) == 0x80)
        ++end;
    return files::ShownName(argument.substr(0, end));
}

// A CLI11 error that has no words of ours, in the style of ours.
std::string InCliWords(const CLI::Error& error)
{
    std::string message = files::ShownName(error.what());
    if (!message.empty())
        message[0] = char(std::tolower(std::uint8_t(message[0])));
    return message;
}

std::optional<text::TextEncoding> EncodingNamed(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
    if (name == "cp1251" || name == "windows-1251")
        return text::TextEncoding::Cp1251;
    if (name == "utf-8" || name == "utf8")
        return text::TextEncoding::Utf8;
    return std::nullopt;
}

// -h and -V; the command's name and all that follows are left for the command,
// which parses them with an App of its own: as a CLI11 subcommand it would end
// at an argument "++" and give the rest back to the program.
void SetUpProgram(CLI::App& app)
{
    HelpFormatter& formatter = SetUp(app, std::string(ProgramName) + " COMMAND [options] [FILE...]");
    AddHelpFlag(app);
    app.set_version_flag("-V,--version", "", "Show the version and exit.");
    for (const CommandInfo& info : Commands())
        formatter.AddCommand(info.name, info.summary);
    app.footer(FileNote + "\n"
                          "Examples:\n"
                          "  krlc-cli to-latin dialog.txt          writes dialog.txt2\n"
                          "  krlc-cli to-cyrillic dialog.dat       writes dialog.dat2\n"
                          "  krlc-cli check -e utf-8 texts/*.txt   lists what the game cannot show\n"
                          "\n"
                          "Exit status: 0 success, 1 check found something, 2 usage, input/output\n"
                          "or text error.\n");
    app.prefix_command();
}

// The command's arguments, given after its name.
ParsedCommandLine ParseCommand(const CommandInfo& info, std::vector<std::string> arguments)
{
    const std::string helpCommand = std::string(ProgramName) + ' ' + info.name;
    CLI::App app(info.description, info.name);
    SetUp(app, helpCommand + " [options] " +
                   (info.single.empty() ? "[FILE...]"
                    : info.count == 2   ? "ENGLISH.PAK RUSSIAN.PAK"
                                        : info.single));
    info.addOptions(app);
    AddHelpFlag(app);
    // Every argument as it stands: CLI11 would split "[a,b]" for a list that
    // allows extra arguments, so FILE asks for "all of them" instead.
    CLI::Option* const files = app.add_option(info.single.empty() ? "FILE" : info.single, info.fileHelp)
                             ->expected(CLI::detail::expected_max_vector_size, CLI::detail::expected_max_vector_size)
                             ->allow_extra_args(false)
                             ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.footer(info.epilogue);
    app.allow_extras(); // unknown options, reported below in our words and order

    // CLI11 reads "--output=" as "--output" and takes the next argument as its
    // value: split it so that the value stays empty.
    for (auto it = arguments.begin(); it != arguments.end() && *it != "--"; ++it)
        if (it->size() > 3 && it->starts_with("--") && it->ends_with('=')) {
            const CLI::Option* option = app.get_option_no_throw(it->substr(0, it->size() - 1));
            if (option && option->get_expected_min() > 0) {
                it->pop_back();
                it = arguments.insert(it + 1, std::string());
            }
        }

    try {
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::CallForHelp&) {
        return Text(app.help());
    } catch (const CLI::ArgumentMismatch&) {
        // A value is missing only after the last argument; CLI11 names the
        // option, but not as it was typed.
        const std::string& last = arguments.back();
        return Usage("missing value after '" +
                         files::ShownName(last.starts_with("--") ? last : "-" + last.substr(last.size() - 1)) + "'",
                     helpCommand);
    } catch (const CLI::ParseError& error) {
        return Usage(InCliWords(error), helpCommand); // such as "--fold=maybe"
    }
    for (const std::string& unknown : app.remaining())
        if (unknown != "--") // left there by CLI11 when it ends the options
            return Usage("unknown option '" + OptionTyped(unknown) + "'", helpCommand);

    ParsedCommandLine result{ParsedCommandLine::Action::Run, {}, {}};
    CommandOptions& options = result.options;
    options.command = info.command;
    options.inputs = files->results();
    if (const CLI::Option* po = app.get_option_no_throw("--po"); po && po->count() > 0) {
        options.po = po->as<std::string>();
        if (options.po->empty())
            return Usage("--po needs a file name", helpCommand);
        if (!options.inputs.empty())
            return Usage("with --po, " + info.name + " takes no " + (info.single.empty() ? "FILE" : info.single),
                         helpCommand);
        options.inputs.push_back(*options.po);
    }
    if (const CLI::Option* source = app.get_option_no_throw("--source"); source && source->count() > 0) {
        if (!options.po)
            return Usage("--source goes with --po", helpCommand);
        options.source = source->as<std::string>();
        if (options.source->empty())
            return Usage("--source needs a file name", helpCommand);
    }
    if (info.command == Command::Pack && options.po && !options.source)
        return Usage("pack --po needs --source PAK, the English string file", helpCommand);
    if (info.count == 2 && options.inputs.size() != 2)
        return Usage(info.name + " takes two files, ENGLISH.PAK and RUSSIAN.PAK, not " +
                         std::to_string(options.inputs.size()),
                     helpCommand);
    if (!info.single.empty() && info.count == 1 && options.inputs.size() > 1)
        return Usage(info.name + " takes exactly one " + info.single + ", not " + std::to_string(options.inputs.size()),
                     helpCommand);
    if (options.inputs.empty())
        options.inputs.emplace_back("-");
    if (std::count(options.inputs.begin(), options.inputs.end(), "-") > 1)
        return Usage("standard input (-) can be read only once", helpCommand);
    if (const CLI::Option* fold = app.get_option_no_throw("--fold"); fold && fold->count() > 0) {
        try {
            options.fold = fold->as<bool>(); // CLI11 takes --fold=no too
        } catch (const CLI::ConversionError&) {
            return Usage("unknown value '" + files::ShownName(fold->results().back()) + "' for --fold; use yes or no",
                         helpCommand);
        }
    }
    if (const CLI::Option* encoding = app.get_option_no_throw("--encoding"); encoding && encoding->count() > 0) {
        const std::string name = encoding->as<std::string>();
        // Looked up here, not by a CLI11 validator: that one would answer in its
        // own words, and before --help.
        const std::optional<text::TextEncoding> named = EncodingNamed(name);
        if (!named)
            return Usage("unknown encoding '" + files::ShownName(name) + "'; use cp1251 or utf-8", helpCommand);
        options.encoding = *named;
    }
    if (const CLI::Option* raw = app.get_option_no_throw("--raw"); raw && raw->count() > 0) {
        try {
            options.raw = raw->as<bool>();
        } catch (const CLI::ConversionError&) {
            return Usage("unknown value '" + files::ShownName(raw->results().back()) + "' for --raw; use yes or no",
                         helpCommand);
        }
    }
    if (const CLI::Option* output = app.get_option_no_throw("--output"); output && output->count() > 0) {
        if (options.inputs.size() != 1 && info.count != 2)
            return Usage("--output takes exactly one FILE, not " + std::to_string(options.inputs.size()),
                         helpCommand);
        options.output = output->as<std::string>();
        if (options.output->empty())
            return Usage("--output needs a file name", helpCommand);
    }
    if (info.command == Command::Pack && !options.output)
        return Usage("pack needs -o PAK, the string file to write", helpCommand);
    if (const CLI::Option* font = app.get_option_no_throw("--font"); font && font->count() > 0) {
        options.font = font->as<std::string>();
        if (options.font->empty())
            return Usage("--font needs a file name", helpCommand);
    }
    if (const CLI::Option* area = app.get_option_no_throw("--area"); area && area->count() > 0) {
        const std::string name = area->as<std::string>();
        if (name == "scroll")
            options.area = GameArea::Scroll;
        else if (name == "conversation")
            options.area = GameArea::Conversation;
        else if (name == "none")
            options.area = GameArea::None;
        else
            return Usage("unknown area '" + files::ShownName(name) + "'; use scroll, conversation or none", helpCommand);
    }
    if (const CLI::Option* scale = app.get_option_no_throw("--scale"); scale && scale->count() > 0) {
        const std::string value = scale->as<std::string>();
        const bool digits = !value.empty() && value.size() <= 2 &&
                            std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
        options.scale = digits ? std::stoi(value) : 0;
        if (options.scale < 1 || options.scale > 16)
            return Usage("--scale takes a whole number from 1 to 16, not '" + files::ShownName(value) + "'",
                         helpCommand);
    }
    if (const CLI::Option* dump = app.get_option_no_throw("--dump"); dump && dump->count() > 0) {
        try {
            options.dump = dump->as<bool>();
        } catch (const CLI::ConversionError&) {
            return Usage("unknown value '" + files::ShownName(dump->results().back()) + "' for --dump; use yes or no",
                         helpCommand);
        }
        if (options.po)
            return Usage("--dump and --po do not go together: a PO file is no dump", helpCommand);
    }
    if (options.po && (options.raw || app.get_option("--encoding")->count() > 0))
        return Usage("a PO file is UTF-8 and in Cyrillic: --encoding and --raw do not go with --po", helpCommand);
    if (info.command == Command::Preview && !options.font)
        return Usage("preview needs --font FONT, the game's font file", helpCommand);
    if (info.command == Command::Check && (options.raw || app.get_option("--area")->count() > 0) && !options.font)
        return Usage("--raw and --area go with --font", helpCommand);
    return result;
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    const std::string helpCommand(ProgramName);
    CLI::App app("Recodes text between Windows-1251 Cyrillic and the Latin coding of the game\n"
                 "font, and checks what the game cannot show.",
                 helpCommand);
    SetUpProgram(app);
    try {
        if (!arguments.empty())
            app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend() - 1));
    } catch (const CLI::CallForHelp&) {
        return Text(app.help());
    } catch (const CLI::CallForVersion&) {
        return Text(helpCommand + " " KRLC_CLI_VERSION "\n");
    } catch (const CLI::ParseError& error) {
        return Usage(InCliWords(error), helpCommand);
    }

    const std::vector<std::string> rest = app.remaining();
    if (rest.empty())
        return Usage("no command given", helpCommand);
    if (const CommandInfo* info = FindCommand(rest.front()))
        return ParseCommand(*info, std::vector<std::string>(rest.begin() + 1, rest.end()));
    if (rest.front().starts_with('-') && rest.front() != "-")
        return Usage("unknown option '" + OptionTyped(rest.front()) + "' before the command", helpCommand);
    return Usage("unknown command '" + files::ShownName(rest.front()) + "'", helpCommand);
}

} // namespace krlc::cli
