// The command line: which command, its options and its inputs.
#pragma once

#include "text/CharacterReader.h"

#include <optional>
#include <string>
#include <vector>

namespace krlc::cli {

enum class Command { ToLatin, ToCyrillic, Check, Unpack, Pack, Preview, PoTemplate, PoImport };

// Where the game shows a text (check --font, preview).
enum class GameArea { Scroll, Conversation, None };

struct CommandOptions {
    Command command = Command::ToLatin;
    text::TextEncoding encoding = text::TextEncoding::Cp1251;
    bool fold = false;
    bool raw = false; // the game's bytes as they are, nothing recoded (unpack, pack, check, preview)
    std::optional<std::string> font; // check, preview: the game's font file
    GameArea area = GameArea::Scroll;
    int scale = 3; // preview
    std::optional<bool> dump;          // check: FILE is a dump (unpack's text), or not; unset: by its first line
    std::optional<std::string> po;     // pack, check: a translation catalogue (PO) instead of TEXT/FILE
    std::optional<std::string> source; // pack --po: the English string file
    std::optional<std::string> output; // -o, bytes as given; "-" is standard output
    std::vector<std::string> inputs;   // bytes as given, never empty: "-" is standard input
                                       // (unpack, po-template: one PAK; pack: one TEXT; preview: one FILE;
                                       // po-import: two PAKs; none with --po)
};

struct ParsedCommandLine {
    enum class Action {
        Run,        // run `options`
        ShowText,   // print `text` on standard output: help or version
        UsageError, // report `text` (UTF-8, names shown with files::ShownName) and exit with status 2
    };
    Action action = Action::UsageError;
    CommandOptions options;
    std::string text;
};

// `arguments` as the program got them (bytes, no conversion), the program's name first.
ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

} // namespace krlc::cli
