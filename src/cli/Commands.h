// The commands, by group: each group's declarations and runs live in one file.
#pragma once

#include "CommandLine.h"
#include "StandardStreams.h"

#include <string>
#include <vector>

namespace krlc::cli {

// to-latin and to-cyrillic: each input recoded into its own output.
std::vector<CommandInfo> RecodeCommands();

// check: the findings of every input on standard output, a summary on
// standard error; check --po is RunCheckPo's.
CommandInfo CheckCommand();

// unpack and pack: the game's string file to an editable text and back; pack
// --po is RunPackPo's.
std::vector<CommandInfo> StringFileCommands();

// preview: a text drawn in the game's font as the game lays it out, as a PNG.
CommandInfo PreviewCommand();

// po-template and po-import: the game's string file as translation catalogues;
// pack --po and check --po run here too.
std::vector<CommandInfo> CatalogueCommands();

// pack --po: the game's string file from a catalogue and the English file.
int RunPackPo(const CommandOptions& options);

// check --po: what the game will get wrong in each translation of a catalogue.
int RunCheckPo(const CommandOptions& options);
// check's last line on standard error, "N findings in M files", in the user's language.
std::string CheckSummary(std::uint64_t findings, std::uint64_t files);
// pack --po's and exe patch's last line, "ru.po: N translated, N fuzzy, N untranslated strings".
std::string TranslationSummary(const std::string& source, std::uint64_t translated, std::uint64_t fuzzy,
                               std::uint64_t untranslated);
// Why a catalogue's faults left `label` unwritten.
std::string NothingWritten(const std::string& label, std::uint64_t faults);

// font info, font export and font import: the game's fonts as pictures to
// edit and back.
std::vector<CommandInfo> FontCommands();

// picture info, picture export and picture import: the game's pictures as
// PNGs to edit and back.
std::vector<CommandInfo> PictureCommands();

// exe template, exe import and exe patch: the English words inside the
// game's program as catalogues, and a copy of it with their translations.
std::vector<CommandInfo> ExeCommands();

// The whole program: parses `arguments` (the program's name first) and runs.
int RunCli(const std::vector<std::string>& arguments);

} // namespace krlc::cli
