/*
 * Turns the arguments into a command to run with its options, a text to show, or a usage error.
 * Parsing goes in two stages: the program's own App takes what stands before the command's name,
 * then the command, found by its full name or through its group, parses the rest with an App of
 * its own. After that the wildcards are expanded, the options shared by commands are read and
 * checked, and the command's own finishing step has its say. The checks return a message, empty
 * when all is well, and the first one that is not empty becomes the usage error.
 */
#include "CommandLine.h"
#include "Translate.h"

#include "CommonOptions.h"
#include "HelpFormatter.h"
#include "files/ShownName.h"
#include "files/SystemFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <utility>

namespace krlc::cli {
namespace {

ParsedCommandLine Usage(const std::string& message, const std::string& helpCommand)
{
    return {ParsedCommandLine::Action::UsageError, nullptr, {}, Fill(Tr("%1 (see '%2 --help')"), {message, helpCommand})};
}

ParsedCommandLine Text(std::string text)
{
    return {ParsedCommandLine::Action::ShowText, nullptr, {}, std::move(text)};
}

// An unknown option as typed: a long one without its value, a short one without
// what follows its letter.
std::string OptionTyped(std::string_view argument)
{
    // "--scale=3" gives "--scale"; without a "=" find returns npos and the whole argument is kept.
    if (argument.starts_with("--"))
        return files::ShownName(argument.substr(0, argument.find('=')));
    // Starts after the dash and the first byte of the letter. Bytes of the form 10xxxxxx continue
    // a UTF-8 sequence, so a letter of two bytes moves `end` to 3, while "-xfoo" stops at 2 and
    // gives "-x".
    std::size_t end = 2; // the whole UTF-8 sequence of the letter
    while (end < argument.size() && (std::uint8_t(argument[end]) & 0xC0) == 0x80)
        ++end;
    return files::ShownName(argument.substr(0, end));
}

// A CLI11 error in words of ours: CLI11 builds its messages in English. The
// option it names is kept as it is written there.
std::string InCliWords(const CLI::Error& error)
{
    const std::string message = error.what();
    std::string option;
    // A dash counts as the start of an option at the beginning of the message, after a space or
    // after a quote; one inside a word is passed over.
    for (std::size_t at = message.find('-'); at != std::string::npos; at = message.find('-', at + 1))
        if (at == 0 || message[at - 1] == ' ' || message[at - 1] == '\'') {
            // The name ends at a space, quote, comma or colon, or with the message: from "--scale:
            // ..." it takes "--scale".
            const std::size_t end = message.find_first_of(" ',:", at);
            option = "'" + files::ShownName(message.substr(at, end == std::string::npos ? end : end - at)) + "'";
            break;
        }
    // The type of the error picks the sentence, and each has a form without an option for messages
    // in which none was found.
    if (dynamic_cast<const CLI::ConversionError*>(&error) || dynamic_cast<const CLI::ValidationError*>(&error))
        // TRANSLATORS: %1 is an option as typed, such as '--scale'.
        return option.empty() ? Tr("a value on the command line is wrong") : Fill(Tr("wrong value for %1"), {option});
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error))
        return option.empty() ? Tr("an option has the wrong number of values")
                              : Fill(Tr("wrong number of values for %1"), {option});
    if (dynamic_cast<const CLI::RequiredError*>(&error))
        return option.empty() ? Tr("an argument is missing") : Fill(Tr("%1 is missing"), {option});
    if (dynamic_cast<const CLI::ExtrasError*>(&error))
        return Tr("too many arguments");
    if (dynamic_cast<const CLI::ExcludesError*>(&error) || dynamic_cast<const CLI::RequiresError*>(&error))
        return option.empty() ? Tr("options that do not go together")
                              : Fill(Tr("%1 does not go with the other options given"), {option});
    // Any other kind of error ends up here, so a CLI11 message is not shown in its own words.
    return Tr("the command line cannot be read");
}

std::optional<text::TextEncoding> EncodingNamed(std::string name)
{
    // Lowers A to Z alone, whatever the locale: "UTF-8" becomes "utf-8", and other bytes stay as
    // they are.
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
void SetUpProgram(CLI::App& app, const std::vector<CommandInfo>& commands)
{
    std::vector<std::pair<std::string, std::string>> listed;
    for (const CommandInfo& command : commands)
        listed.emplace_back(command.name, command.summary);
    SetUpHelp(app, {std::string(ProgramName) + " COMMAND", "[FILE...]"}, {FileNote, N_(R"(
Examples:
  krlc-cli to-latin dialog.txt          writes dialog.txt2
  krlc-cli to-cyrillic dialog.dat       writes dialog.dat2
  krlc-cli check -e utf-8 texts/*.txt   lists what the game cannot show

Exit status: 0 success, 1 check found something, 2 usage, input/output
or text error.
)")},
              std::move(listed));
    AddHelpFlag(app);
    // The version text is empty because ParseCommandLine catches CallForVersion and builds the
    // text itself.
    app.set_version_flag("-V,--version", "", N_("Show the version and exit."));
    // Makes CLI11 stop at the first argument it does not know and leave it and all that follow in
    // remaining(), where ParseCommandLine looks for the command.
    app.prefix_command();
}

// The options that several commands take, in the order their faults are reported.
std::string ReadCommonOptions(const CLI::App& app, const CommandInfo& info, CommandOptions& options)
{
    // Comes first because later rules depend on `options.po` and on the inputs it may add. A null
    // pointer here, as in the lookups below, means that the command does not have the option.
    if (const CLI::Option* po = app.get_option_no_throw("--po"); po && po->count() > 0) {
        options.po = po->as<std::string>();
        if (options.po->empty())
            return Fill(Tr("%1 needs a file name"), {"--po"});
        // For a command that does not take files beside the catalogue, the catalogue becomes the
        // sole input, so that the rules on the number of files and on "-" apply to it as well.
        if (!info.poBesideFiles) {
            if (!options.inputs.empty())
                return Fill(Tr("with --po, %1 takes no %2"), {info.name, info.fileName.empty() ? "FILE" : info.fileName});
            options.inputs.push_back(*options.po);
        }
    }
    if (const CLI::Option* source = app.get_option_no_throw("--source")) {
        // The two options are checked both ways: --source without --po is refused, and so is --po
        // without --source in a command that has both.
        if (source->count() > 0) {
            if (!options.po)
                return Fill(Tr("%1 goes with %2"), {"--source", "--po"});
            options.source = source->as<std::string>();
            if (options.source->empty())
                return Fill(Tr("%1 needs a file name"), {"--source"});
            if (*options.source == "-" && *options.po == "-")
                return Tr("standard input (-) can be read only once");
        } else if (options.po) {
            return Fill(Tr("%1 --po needs --source PAK, the English string file"), {info.name});
        }
    }
    // The counts are checked before standard input is filled in below, so the message gives the
    // number of files typed: a command that takes two files and got none says "not 0".
    if (info.count == 2 && options.inputs.size() != 2)
        return Fill(Tr("%1 takes two files, %2 and %3, not %4"),
                    {info.name, info.firstFile, info.secondFile, std::to_string(options.inputs.size())});
    if (!info.laterFileName.empty() && options.inputs.size() < 2)
        return Fill(Tr("%1 takes %2 and at least one %3"), {info.name, info.fileName, info.laterFileName});
    // Refuses more than one file, but not none: standard input then takes its place.
    if (!info.fileName.empty() && info.count == 1 && info.laterFileName.empty() && options.inputs.size() > 1)
        return Fill(Tr("%1 takes exactly one %2, not %3"), {info.name, info.fileName, std::to_string(options.inputs.size())});
    // From here on there is at least one input. It has to come before the check of --output, which
    // then counts the implied standard input as its one file.
    if (options.inputs.empty())
        options.inputs.emplace_back("-");
    // The comparison in parentheses adds 1 when the catalogue, read beside the files, is standard
    // input too: one "-" among the files and "--po -" make 2 and are refused.
    if (std::count(options.inputs.begin(), options.inputs.end(), "-") +
            (info.poBesideFiles && options.po && *options.po == "-") >
        1)
        return Tr("standard input (-) can be read only once");
    if (std::string refused = ReadFlag(app, "--fold", options.fold); !refused.empty())
        return refused;
    if (const CLI::Option* encoding = app.get_option_no_throw("--encoding"); encoding && encoding->count() > 0) {
        const std::string name = encoding->as<std::string>();
        // Looked up here, not by a CLI11 validator: that one would answer in its
        // own words, and before --help.
        const std::optional<text::TextEncoding> named = EncodingNamed(name);
        if (!named)
            return Fill(Tr("unknown encoding %1; use cp1251 or utf-8"), {"'" + files::ShownName(name) + "'"});
        options.encoding = *named;
    }
    if (std::string refused = ReadFlag(app, "--raw", options.raw); !refused.empty())
        return refused;
    if (const CLI::Option* output = app.get_option_no_throw("--output"); output && output->count() > 0) {
        // One output cannot hold the results of several separate inputs. Commands that take a
        // pair, or a first file and later ones, are exempt: their files are arguments of a single
        // job.
        if (options.inputs.size() != 1 && info.count != 2 && info.laterFileName.empty())
            return Fill(Tr("%1 takes exactly one %2, not %3"), {"--output", "FILE", std::to_string(options.inputs.size())});
        options.output = output->as<std::string>();
        if (options.output->empty())
            return Fill(Tr("%1 needs a file name"), {"--output"});
    }
    if (const CLI::Option* font = app.get_option_no_throw("--font"); font && font->count() > 0) {
        options.font = font->as<std::string>();
        if (options.font->empty())
            return Fill(Tr("%1 needs a file name"), {"--font"});
    }
    if (const CLI::Option* game = app.get_option_no_throw("--game"); game && game->count() > 0) {
        options.game = game->as<std::string>();
        if (options.game->empty())
            return Fill(Tr("%1 needs a folder"), {"--game"});
    }
    // Without --area, `options.area` keeps its default. The names are compared as typed, so
    // "Scroll" is unknown.
    if (const CLI::Option* area = app.get_option_no_throw("--area"); area && area->count() > 0) {
        const std::string name = area->as<std::string>();
        if (name == "scroll")
            options.area = game::TextArea::Scroll;
        else if (name == "conversation")
            options.area = game::TextArea::Conversation;
        else if (name == "none")
            options.area = game::TextArea::None;
        else
            return Fill(Tr("unknown area %1; use scroll, conversation or none"), {"'" + files::ShownName(name) + "'"});
    }
    return {};
}

// The command's arguments, given after its name.
ParsedCommandLine ParseCommand(const CommandInfo& info, std::vector<std::string> arguments)
{
    const std::string helpCommand = std::string(ProgramName) + ' ' + info.name;
    CLI::App app(info.description, info.name);
    SetUpHelp(app,
              {helpCommand, info.fileName.empty()          ? "[FILE...]"
                            : info.count == 2              ? info.firstFile + ' ' + info.secondFile
                            : info.laterFileName.empty()   ? info.fileName
                                                           : info.fileName + ' ' + info.laterFileName + "..."},
              info.epilogue);
    // The command's options have to be there before the arguments are parsed and before the
    // "--output=" step looks them up.
    info.addOptions(app);
    AddHelpFlag(app);
    // Every argument as it stands: CLI11 would split "[a,b]" for a list that
    // allows extra arguments, so FILE asks for "all of them" instead.
    CLI::Option* const files = app.add_option(info.fileName.empty() ? "FILE" : info.fileName, info.fileHelp)
                             ->expected(CLI::detail::expected_max_vector_size, CLI::detail::expected_max_vector_size)
                             ->allow_extra_args(false)
                             ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    app.allow_extras(); // unknown options, reported below in our words and order

    // CLI11 reads "--output=" as "--output" and takes the next argument as its
    // value: split it so that the value stays empty.
    for (auto it = arguments.begin(); it != arguments.end() && *it != "--"; ++it)
        if (it->size() > 3 && it->starts_with("--") && it->ends_with('=')) {
            // The name without its "=": "--output=" looks up "--output".
            const CLI::Option* option = app.get_option_no_throw(it->substr(0, it->size() - 1));
            // Only an option that needs a value is split: "--output=" becomes "--output" and an
            // empty argument, which ReadCommonOptions then refuses. A plain flag is left as typed
            // for CLI11 to judge.
            if (option && option->get_expected_min() > 0) {
                it->pop_back();
                // insert may move the vector's storage, so `it` is taken from its result. It then
                // stands on the empty value, and the loop's step goes past it.
                it = arguments.insert(it + 1, std::string());
            }
        }

    try {
        // CLI11 expects the vector in reverse order and takes arguments from its back.
        app.parse(std::vector<std::string>(arguments.rbegin(), arguments.rend()));
    } catch (const CLI::CallForHelp&) {
        // Help wins over the checks further down, such as those for unknown options and file
        // counts.
        return Text(app.help());
    } catch (const CLI::ArgumentMismatch&) {
        // A value is missing only after the last argument; CLI11 names the
        // option, but not as it was typed.
        const std::string& last = arguments.back();
        return Usage(Fill(Tr("missing value after %1"),
                          {"'" + files::ShownName(last.starts_with("--") ? last : "-" + last.substr(last.size() - 1)) +
                           "'"}),
                     helpCommand);
    } catch (const CLI::ParseError& error) {
        return Usage(InCliWords(error), helpCommand); // such as "--fold=maybe"
    }
    // The first unknown option ends the parse, before any file name is expanded.
    for (const std::string& unknown : app.remaining())
        if (unknown != "--") // left there by CLI11 when it ends the options
            return Usage(Fill(Tr("unknown option %1"), {"'" + OptionTyped(unknown) + "'"}), helpCommand);

    // Keeps a pointer to `info`, an element of the caller's list, which therefore has to outlive
    // the result.
    ParsedCommandLine result{ParsedCommandLine::Action::Run, &info, {}, {}};
    // Windows leaves wildcards to the program; on POSIX the shell has expanded them.
    for (const std::string& argument : files->results()) {
        // One argument may become several inputs, added in the order of the arguments. A pattern
        // that matches nothing is an error, since an empty list would later be taken for standard
        // input.
        std::vector<files::Path> expanded = files::ExpandWildcards(argument);
        if (expanded.empty())
            return {ParsedCommandLine::Action::UsageError, nullptr, {},
                    Fill(Tr("no file matches %1"), {"'" + files::ShownName(argument) + "'"})};
        std::move(expanded.begin(), expanded.end(), std::back_inserter(result.options.inputs));
    }
    std::string refused = ReadCommonOptions(app, info, result.options);
    // The command's own step runs only when the common options were accepted, and can rely on what
    // they filled in, such as `options.po`.
    if (refused.empty() && info.finishOptions)
        refused = info.finishOptions(app, result.options);
    return refused.empty() ? result : Usage(refused, helpCommand);
}

// A group of commands, such as "font info" and "font export": the group's
// name, then the command's. Nothing when `rest` names no group.
std::optional<ParsedCommandLine> ParseGroup(const std::vector<std::string>& rest,
                                            const std::vector<CommandInfo>& commands)
{
    // The space makes the group's name match as a whole word: "font" finds "font info", while
    // "fon" finds nothing.
    const std::string prefix = rest.front() + ' ';
    std::vector<std::pair<std::string, std::string>> members;
    for (const CommandInfo& info : commands)
        if (info.name.starts_with(prefix))
            members.emplace_back(info.name, info.summary);
    if (members.empty())
        return std::nullopt;
    const std::string helpCommand = std::string(ProgramName) + ' ' + rest.front();
    std::string names;
    // Builds the list for the messages: nothing before the first name, " or " before the last, a
    // comma between the others, as in "a, b or c". The prefix is cut off, so only the second word
    // shows.
    for (std::size_t i = 0; i < members.size(); ++i)
        names += (i == 0 ? "" : i + 1 == members.size() ? Tr(" or ") : ", ") + members[i].first.substr(prefix.size());
    if (rest.size() < 2 || rest[1] == "-h" || rest[1] == "--help") {
        // A group without a command is a usage error, while asking for help is a text to show, and
        // the two give different exit statuses.
        if (rest.size() < 2)
            return Usage(Fill(Tr("%1 needs a command: %2"), {rest.front(), names}), helpCommand);
        // This App parses nothing; it exists to lay out the group's help.
        CLI::App app("", helpCommand);
        SetUpHelp(app, {helpCommand + " COMMAND", "FILE"}, {}, std::move(members));
        AddHelpFlag(app);
        return Text(app.help());
    }
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const CommandInfo& info) { return info.name == prefix + rest[1]; });
    if (command == commands.end())
        return Usage(Fill(Tr("unknown command %1; %2 has %3"),
                          {"'" + files::ShownName(prefix + rest[1]) + "'", rest.front(), names}),
                     helpCommand);
    // Skips both words of the name; the command sees just its own arguments.
    return ParseCommand(*command, std::vector<std::string>(rest.begin() + 2, rest.end()));
}

} // namespace

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments, const std::vector<CommandInfo>& commands)
{
    const std::string helpCommand(ProgramName);
    CLI::App app(N_(R"(Recodes text between Windows-1251 Cyrillic and the Latin coding of the game
font, and checks what the game cannot show.)"),
                 helpCommand);
    SetUpProgram(app, commands);
    try {
        // The first argument is the program's name. Reversed, it comes last, so ending one short
        // of rend() drops it: "krlc-cli check a.txt" is passed as "a.txt", "check". On an empty
        // vector that position would not exist, hence the test.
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
        return Usage(Tr("no command given"), helpCommand);
    // Full names are tried before groups, so a command of one word wins over a group that begins
    // with the same word.
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const CommandInfo& info) { return info.name == rest.front(); });
    if (command != commands.end())
        return ParseCommand(*command, std::vector<std::string>(rest.begin() + 1, rest.end()));
    // Nothing means that no such group exists. A known group with a wrong or missing command
    // returns its own error, so the general messages below are not reached.
    if (std::optional<ParsedCommandLine> group = ParseGroup(rest, commands))
        return std::move(*group);
    // A lone "-" is no option, so it is reported as an unknown command.
    if (rest.front().starts_with('-') && rest.front() != "-")
        return Usage(Fill(Tr("unknown option %1 before the command"), {"'" + OptionTyped(rest.front()) + "'"}), helpCommand);
    return Usage(Fill(Tr("unknown command %1"), {"'" + files::ShownName(rest.front()) + "'"}), helpCommand);
}

} // namespace krlc::cli
