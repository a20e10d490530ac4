#include "HelpFormatter.h"

#include "CommandLine.h"
#include "Translate.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace krlc::cli {
namespace {

constexpr std::size_t HelpWidth = 80;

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

// The headings CLI11 gives its groups of options, for the catalogue.
// TRANSLATORS: the heading over a command's options in its help.
[[maybe_unused]] constexpr const char* OptionsHeading = N_("Options");
// TRANSLATORS: the heading over a command's files (FILE, FONT...) in its help.
constexpr const char* ArgumentsHeading = N_("Arguments");

// CLI11's help, laid out as GNU tools do: the usage line first, "-o, --output OUT",
// one column wide enough for every name, help wrapped to 80 columns, "Commands:"
// for the program, then the examples. Every text is given to CLI11 in English
// and translated here: a run that shows no help never looks for a catalogue.
class HelpFormatter final : public CLI::Formatter {
public:
    HelpFormatter(HelpUsage usage, std::vector<const char*> footer,
                  std::vector<std::pair<std::string, std::string>> commands)
        : usage_(std::move(usage)), footer_(std::move(footer)), commands_(std::move(commands))
    {
        label("Positionals", ArgumentsHeading);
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

        // TRANSLATORS: the first line of the help; %1 is the program and the
        // command (krlc-cli to-latin), %2 its files (FILE...). [options] is
        // what the user replaces by the options.
        std::string text = Fill(Tr("Usage: %1 [options] %2"), {usage_.command, usage_.files}) + '\n' +
                           make_description(app);
        text += laidOut.make_groups(app, CLI::AppFormatMode::Normal);
        text += laidOut.make_positionals(app);
        if (!commands_.empty()) {
            text += '\n' + Fill(Tr("Commands ('%1 COMMAND --help' shows its options):"), {ProgramName}) + '\n';
            for (const auto& [name, summary] : commands_)
                text += laidOut.Row(name, Tr(summary.c_str()));
        }
        text += '\n';
        for (const char* piece : footer_)
            text += Tr(piece);
        return text;
    }

    std::string make_description(const CLI::App* app) const override
    {
        const std::string& description = app->get_description();
        return description.empty() ? std::string() : Tr(description.c_str()) + '\n';
    }

    std::string make_group(std::string group, bool positional, std::vector<const CLI::Option*> options) const override
    {
        return CLI::Formatter::make_group(Tr(group.c_str()), positional, std::move(options));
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
        const std::string& help = option->get_description();
        return Row(make_option_name(option, positional) + make_option_opts(option),
                   help.empty() ? help : Tr(help.c_str()));
    }

private:
    std::string Row(const std::string& name, const std::string& help) const
    {
        std::ostringstream row;
        CLI::detail::format_help(row, name, Wrapped(help, HelpWidth - column_width_), column_width_);
        return row.str();
    }

    HelpUsage usage_;
    std::vector<const char*> footer_;
    std::vector<std::pair<std::string, std::string>> commands_;
};

} // namespace

void SetUpHelp(CLI::App& app, HelpUsage usage, std::vector<const char*> footer,
               std::vector<std::pair<std::string, std::string>> commands)
{
    app.formatter(std::make_shared<HelpFormatter>(std::move(usage), std::move(footer), std::move(commands)));
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void AddHelpFlag(CLI::App& app)
{
    app.set_help_flag("-h,--help", N_("Show this help and exit."));
}

} // namespace krlc::cli
