// The commands, each run over all of its inputs.
#pragma once

#include "CommandLine.h"
#include "StandardStreams.h"

#include <string>
#include <vector>

namespace krlc::cli {

// to-latin and to-cyrillic: each input recoded into its own output.
// Returns Success, or Failure when any input failed (the others are done).
int RunRecode(const CommandOptions& options);

// check: the findings of every input on standard output, a summary on
// standard error. Returns Success, FindingsReported or Failure.
int RunCheck(const CommandOptions& options);

// unpack: the game's string file as a text, to standard output or -o.
int RunUnpack(const CommandOptions& options);

// pack: the game's string file from such a text, written only when the text
// has no fault. Returns FindingsReported when it is written with text that
// the game shows as '?'.
int RunPack(const CommandOptions& options);

// po-template: a translation catalogue of every string of the English file.
int RunPoTemplate(const CommandOptions& options);

// po-import: a catalogue from the English file and a Russian one; strings
// that only one file has are reported (FindingsReported) and left out.
int RunPoImport(const CommandOptions& options);

// pack --po: the game's string file from a catalogue and the English file.
int RunPackPo(const CommandOptions& options);

// check --po: what the game will get wrong in each translation of a catalogue.
int RunCheckPo(const CommandOptions& options);

// preview: a text drawn in the game's font as the game lays it out, as a PNG.
int RunPreview(const CommandOptions& options);

// The whole program: parses `arguments` (the program's name first) and runs.
int RunCli(const std::vector<std::string>& arguments);

} // namespace krlc::cli
