/*
 * Declares the options that several commands share on a command's CLI11 app, and reads or checks
 * some of them after the parse. The Add functions register names, help and a type name but bind no
 * variable, so a value stays in the app until a reader asks for it by option name.
 */
#include "CommonOptions.h"
#include "Translate.h"

#include "files/ShownName.h"

#include <CLI/CLI.hpp>

namespace krlc::cli {

void AddOutputOption(CLI::App& app, const std::string& help, const std::string& typeName)
{
    app.add_option("-o,--output", help)->type_name(typeName);
}

void AddEncodingOption(CLI::App& app, std::string_view help)
{
    const std::string description(help); // CLI11 2.1 takes a description only as a const string
    app.add_option("-e,--encoding", description)->type_name("ENCODING");
}

void AddFoldOption(CLI::App& app)
{
    const std::string description = N_("First replace what the game cannot show by its nearest drawable form.");
    app.add_flag("-f,--fold", description);
}

void AddRawOption(CLI::App& app, const std::string& help)
{
    app.add_flag("-r,--raw", help);
}

void AddFontOptions(CLI::App& app)
{
    app.add_option("--font")->description(N_("The game's font file (FONT5X6P.SYS for the scroll): also find words too wide "
                             "for a line, and what the font has no glyph for."))
        ->type_name("FONT");
    app.add_option("--area")->description(N_("Where the game shows the text: scroll (default), conversation or none."))
        ->type_name("AREA");
    app.add_option("--game")->description(N_("The game's data folder: each string is judged where the game shows its block, "
                             "in that place's font (found here in any case); --font and --area force one place."))
        ->type_name("DIR");
}

void AddPoOption(CLI::App& app, const std::string& help)
{
    app.add_option("--po", help)->type_name("PO");
}

std::string ReadFlag(const CLI::App& app, const std::string& name, bool& value)
{
    // A command that never declared the flag gives null here, and one not given has count 0; both
    // leave `value` as the caller set it.
    const CLI::Option* flag = app.get_option_no_throw(name);
    if (!flag || flag->count() == 0)
        return {};
    try {
        value = flag->as<bool>();
    } catch (const CLI::ConversionError&) {
        return Fill(Tr("unknown value %1 for %2; use yes or no"), {"'" + files::ShownName(flag->results().back()) + "'", name});
    }
    return {};
}

std::string RefusedWithPo(const CLI::App& app, const CommandOptions& options)
{
    // Needs options.po and options.raw filled beforehand. --encoding is asked of the app instead,
    // because its field starts at Cp1251 and cannot tell a given value from the default. The
    // command must declare --encoding, since get_option throws for an unknown name.
    if (options.po && (options.raw || app.get_option("--encoding")->count() > 0))
        return Tr("a PO file is UTF-8 and in Cyrillic: --encoding and --raw do not go with --po");
    return {};
}

} // namespace krlc::cli
