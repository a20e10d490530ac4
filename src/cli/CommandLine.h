// The command line: the commands, the options each takes, and the parse.
#pragma once

#include "game/font/TextLayout.h"
#include "text/CharacterReader.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace CLI {
class App;
}

namespace krlc::cli {

inline constexpr std::string_view ProgramName = "krlc-cli";

// What the options of a command said, once read.
struct CommandOptions {
    text::TextEncoding encoding = text::TextEncoding::Cp1251;
    bool fold = false;
    bool raw = false; // the game's bytes as they are, nothing recoded (unpack, pack, check, preview)
    std::optional<std::string> font; // check, preview: the game's font file
    game::TextArea area = game::TextArea::Scroll;
    std::optional<std::string> game; // check, preview: the game's data folder, for its fonts
    int scale = 3; // preview
    std::optional<bool> dump;          // check: FILE is a dump (unpack's text), or not; unset: by its first line
    std::optional<std::string> po;     // pack, check: a translation catalogue (PO) instead of TEXT/FILE
    std::optional<std::string> source; // pack --po: the English string file
    std::optional<std::string> like;   // font import: the font whose header the sheet takes
    std::size_t minimum = 3;           // exe template, exe import: the shortest string that counts
    std::optional<int> palette;         // picture export, import: the palette, not the one by FILE's name
    std::optional<std::string> palettes; // picture export, import: PALS.DAT, not the one beside FILE
    std::optional<std::string> aux;      // picture export, import: ALLPALS.DAT, not the one beside FILE
    std::optional<std::size_t> index;    // picture import: the picture a lone PNG replaces
    std::optional<std::string> output; // -o, bytes as given; "-" is standard output
    std::vector<std::string> inputs;   // bytes as given, never empty: "-" is standard input
                                       // (unpack, po-template: one PAK; pack: one TEXT; preview: one FILE;
                                       // po-import: two PAKs; font commands: one FONT or SHEET;
                                       // picture info, export: one FILE; picture import: FILE, then
                                       // PNGs; exe commands: one or two PROGRAMs; none with --po,
                                       // except where --po goes beside the files)
};

// A command: its help, the options it declares, and its run.
struct CommandInfo {
    std::string name;
    std::string summary;     // one line for the program's help
    std::string description; // the command's help
    std::string fileHelp;    // what FILE is
    std::vector<const char*> epilogue; // examples and notes after the options, in pieces
    // The texts above are English, marked with N_: the help translates them.
    void (*addOptions)(CLI::App& app);
    // Once the options that several commands take are read: reads those that
    // only this one takes and says what they cannot be together (a usage
    // error's message), or "". None: nothing to read or refuse.
    std::string (*finishOptions)(const CLI::App& app, CommandOptions& options) = nullptr;
    int (*run)(const CommandOptions& options);
    // The files it takes: many FILEs, or exactly `count` named so in the usage;
    // with a `laterFileName`, one `fileName` and then one or more of those,
    // all going to one output.
    std::string fileName = {};
    std::size_t count = 1;
    std::string laterFileName = {};
    // The names of the two files in the usage, where `count` is 2.
    std::string firstFile = "ENGLISH.PAK", secondFile = "RUSSIAN.PAK";
    // --po names one more input beside the files, not one in their place.
    bool poBesideFiles = false;
};

struct ParsedCommandLine {
    enum class Action {
        Run,        // run `command` with `options`
        ShowText,   // print `text` on standard output: help or version
        UsageError, // report `text` (UTF-8, names shown with files::ShownName) and exit with status 2
    };
    Action action = Action::UsageError;
    const CommandInfo* command = nullptr;
    CommandOptions options;
    std::string text;
};

// `arguments` as the program got them (bytes, no conversion), the program's
// name first; `commands` in the order of the program's help.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                                   const std::vector<CommandInfo>& commands);

} // namespace krlc::cli
