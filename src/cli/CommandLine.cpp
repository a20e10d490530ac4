#include "CommandLine.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace krlc::cli {
namespace {

using namespace Qt::StringLiterals;

struct CommandInfo {
    Command command;
    QString name;
    QString summary;     // one line for the program's help
    QString description; // the command's help
    QString epilogue; // examples and notes after the options
};

const QString FileNote =
    u"Each FILE's result goes to FILE2, in the same folder; FILE itself is never\n"
    "written, and an earlier FILE2 is replaced only once all of the new one is\n"
    "written. Without FILE, or with -, standard input goes to standard output.\n"_s;

const QList<CommandInfo>& Commands()
{
    static const QList<CommandInfo> commands{
        {Command::ToLatin, u"to-latin"_s, u"Recode Cyrillic text into the game's Latin coding."_s,
         u"Recodes Cyrillic text into the game's Latin coding: each letter that the\n"
         "coding knows becomes its one ASCII character; every other byte passes\n"
         "unchanged."_s,
         FileNote +
             u"\n--fold replaces, before recoding: Ё→Е ё→е Й→И Ъ→ъ Ы→ы Ь→ь; « » „ “ ” → \";\n"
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
             "Exit status: 0 success, 2 usage, input/output or text error.\n"_s},
        {Command::ToCyrillic, u"to-cyrillic"_s,
         u"Recode the game's Latin coding back into Cyrillic text."_s,
         u"Recodes text in the game's Latin coding back into Cyrillic: each character\n"
         "that serves as a code becomes its letter; every other byte passes unchanged."_s,
         FileNote + u"\n"
                    "Examples:\n"
                    "  krlc-cli to-cyrillic dialog.dat             writes dialog.dat2\n"
                    "  krlc-cli to-cyrillic -e utf-8 -o dialog-ru.txt dialog.dat\n"
                    "  krlc-cli to-cyrillic < dialog.dat | less\n"
                    "\n"
                    "Exit status: 0 success, 2 usage or input/output error.\n"_s},
        {Command::Check, u"check"_s, u"Report what will not come out right in the game."_s,
         u"Reports what in a Cyrillic text will not come out right in the game, one\n"
         "line per finding on standard output: FILE:LINE:COLUMN: KIND: message.\n"
         "  no-code     a letter the Latin coding lacks (Й Ъ Ы Ь Ё ё): shows as '?'\n"
         "  undrawable  anything else the game does not draw (tab, « », №, ...)\n"
         "  ambiguous   a Latin letter, 0 3 4 ' ( ) * or `: the game shows it as a\n"
         "              Cyrillic letter, and to-cyrillic turns it into one\n"
         "A summary \"N findings in M files\" goes to standard error."_s,
         u"Without FILE, or with -, standard input is checked (named <stdin>).\n"
         "\n"
         "Examples:\n"
         "  krlc-cli check dialog.txt\n"
         "  krlc-cli check -e utf-8 texts/*.txt\n"
         "\n"
         "Exit status: 0 nothing found, 1 findings, 2 usage or input/output error\n"
         "or invalid UTF-8.\n"_s},
    };
    return commands;
}

const CommandInfo* FindCommand(const QString& name)
{
    for (const CommandInfo& info : Commands())
        if (info.name == name)
            return &info;
    return nullptr;
}

const QCommandLineOption HelpOption({u"h"_s, u"help"_s}, u"Show this help and exit."_s);
const QCommandLineOption VersionOption({u"V"_s, u"version"_s}, u"Show the version and exit."_s);
const QCommandLineOption OutputOption({u"o"_s, u"output"_s},
                                      u"Write to OUT instead of FILE2 (one FILE only; - is standard output)."_s,
                                      u"OUT"_s);
const QCommandLineOption EncodingOption({u"e"_s, u"encoding"_s},
                                        u"Encoding of the Cyrillic text: cp1251 (default) or utf-8. "
                                        "A leading UTF-8 byte-order mark is dropped."_s,
                                        u"ENCODING"_s);
const QCommandLineOption OutputEncodingOption({u"e"_s, u"encoding"_s},
                                              u"Encoding of the Cyrillic text written: cp1251 "
                                              "(default) or utf-8."_s,
                                              u"ENCODING"_s);
const QCommandLineOption FoldOption({u"f"_s, u"fold"_s},
                                    u"First replace what the game cannot show by its nearest drawable form."_s);

// Qt's help text, under our usage line (Qt's names the program as started).
QString HelpText(const QCommandLineParser& parser, const QString& usage, const QString& epilogue)
{
    QString text = parser.helpText();
    text.replace(0, text.indexOf(u'\n'), u"Usage: krlc-cli "_s + usage);
    return text + u'\n' + epilogue;
}

QString MainHelp()
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        u"Recodes text between Windows-1251 Cyrillic and the Latin coding of the game\n"
        "font, and checks what the game cannot show."_s);
    parser.addOption(HelpOption);
    parser.addOption(VersionOption);
    parser.addPositionalArgument(u"COMMAND"_s,
                                 u"to-latin, to-cyrillic or check; 'krlc-cli COMMAND --help' "
                                 "shows its options."_s);
    QString commands = u"Commands:\n"_s;
    for (const CommandInfo& info : Commands())
        commands += u"  "_s + info.name.leftJustified(13) + info.summary + u'\n';
    return HelpText(parser, u"COMMAND [options] [FILE...]"_s,
                    commands + u'\n' + FileNote +
                        u"\n"
                        "Examples:\n"
                        "  krlc-cli to-latin dialog.txt          writes dialog.txt2\n"
                        "  krlc-cli to-cyrillic dialog.dat       writes dialog.dat2\n"
                        "  krlc-cli check -e utf-8 texts/*.txt   lists what the game cannot show\n"
                        "\n"
                        "Exit status: 0 success, 1 check found something, 2 usage, input/output\n"
                        "or text error.\n"_s);
}

// Qt's parser errors ("Unknown option 'x'.") in the style of ours.
QString ParserError(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        const QString& name = unknown.constFirst();
        return u"unknown option '"_s + (name.size() == 1 ? u"-"_s : u"--"_s) + name + u'\'';
    }
    QString text = parser.errorText();
    if (!text.isEmpty())
        text[0] = text[0].toLower();
    if (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

ParsedCommandLine Usage(const QString& message, const QString& helpCommand)
{
    return {ParsedCommandLine::Action::UsageError, {},
            message + u" (see '"_s + helpCommand + u" --help')"_s};
}

std::optional<TextEncoding> EncodingNamed(const QString& name)
{
    const QString key = name.toLower();
    if (key == u"cp1251" || key == u"windows-1251")
        return TextEncoding::Cp1251;
    if (key == u"utf-8" || key == u"utf8")
        return TextEncoding::Utf8;
    return std::nullopt;
}

ParsedCommandLine ParseCommand(const CommandInfo& info, const QStringList& arguments)
{
    const QString helpCommand = u"krlc-cli "_s + info.name;
    QCommandLineParser parser;
    parser.setApplicationDescription(info.description);
    if (info.command != Command::Check)
        parser.addOption(OutputOption);
    parser.addOption(info.command == Command::ToCyrillic ? OutputEncodingOption : EncodingOption);
    if (info.command == Command::ToLatin)
        parser.addOption(FoldOption);
    parser.addOption(HelpOption);
    parser.addPositionalArgument(u"FILE"_s,
                                 info.command == Command::Check
                                     ? u"Cyrillic text to check; - is standard input."_s
                                     : u"Text to recode; - is standard input."_s,
                                 u"[FILE...]"_s);

    // The program's name, then what follows the command.
    if (!parser.parse(arguments.mid(0, 1) + arguments.mid(2)))
        return Usage(ParserError(parser), helpCommand);
    if (parser.isSet(HelpOption))
        return {ParsedCommandLine::Action::ShowText, {},
                HelpText(parser, info.name + u" [options] [FILE...]"_s, info.epilogue)};

    ParsedCommandLine result{ParsedCommandLine::Action::Run, {}, {}};
    CommandOptions& options = result.options;
    options.command = info.command;
    options.fold = info.command == Command::ToLatin && parser.isSet(FoldOption);
    options.inputs = parser.positionalArguments();
    if (options.inputs.isEmpty())
        options.inputs.append(u"-"_s);
    if (options.inputs.count(u"-"_s) > 1)
        return Usage(u"standard input (-) can be read only once"_s, helpCommand);
    if (parser.isSet(EncodingOption)) {
        const QString name = parser.value(EncodingOption);
        const std::optional<TextEncoding> encoding = EncodingNamed(name);
        if (!encoding)
            return Usage(u"unknown encoding '"_s + name + u"'; use cp1251 or utf-8"_s, helpCommand);
        options.encoding = *encoding;
    }
    if (info.command != Command::Check && parser.isSet(OutputOption)) {
        if (options.inputs.size() != 1)
            return Usage(u"--output takes exactly one FILE, not %1"_s.arg(options.inputs.size()),
                         helpCommand);
        options.output = parser.value(OutputOption);
        if (options.output->isEmpty())
            return Usage(u"--output needs a file name"_s, helpCommand);
    }
    return result;
}

} // namespace

ParsedCommandLine ParseCommandLine(const QStringList& arguments)
{
    const QString first = arguments.value(1);
    if (arguments.size() < 2)
        return Usage(u"no command given"_s, u"krlc-cli"_s);
    if (first == u"-h" || first == u"--help")
        return {ParsedCommandLine::Action::ShowText, {}, MainHelp()};
    if (first == u"-V" || first == u"--version")
        return {ParsedCommandLine::Action::ShowText, {}, u"krlc-cli " KRLC_CLI_VERSION "\n"_s};
    if (const CommandInfo* info = FindCommand(first))
        return ParseCommand(*info, arguments);
    if (first.startsWith(u'-') && first != u"-")
        return Usage(u"unknown option '"_s + first + u"' before the command"_s, u"krlc-cli"_s);
    return Usage(u"unknown command '"_s + first + u'\'', u"krlc-cli"_s);
}

} // namespace krlc::cli
