// The options that several commands take, each with its help.
#pragma once

#include "CommandLine.h"
#include "Translate.h"

#include <string>
#include <string_view>

namespace krlc::cli {

// What becomes of FILE: the program's help and the recoding commands' say it.
inline constexpr const char* FileNote =
    N_(R"(Each FILE's result goes to FILE2, in the same folder; FILE itself is never
written, and an earlier FILE2 is replaced only once all of the new one is
written. Without FILE, or with -, standard input goes to standard output.
)");

inline constexpr const char* ReadEncodingHelp =
    N_("Encoding of the Cyrillic text: cp1251 (default) or utf-8. A leading UTF-8 byte-order mark is dropped.");

// -o, --output OUT (or another name for OUT).
void AddOutputOption(CLI::App& app, const std::string& help, const std::string& typeName = "OUT");

// -e, --encoding ENCODING.
void AddEncodingOption(CLI::App& app, std::string_view help);

// -f, --fold.
void AddFoldOption(CLI::App& app);

// -r, --raw.
void AddRawOption(CLI::App& app, const std::string& help);

// --font FONT and --area AREA.
void AddFontOptions(CLI::App& app);

// --po PO: a translation catalogue in place of the command's files.
void AddPoOption(CLI::App& app, const std::string& help);

// A yes-or-no flag's value (--fold=no too), when it is given; "", or a usage
// error's message when the value is neither.
std::string ReadFlag(const CLI::App& app, const std::string& name, bool& value);

// What --po refuses beside it ("" when nothing): a catalogue is UTF-8 and in
// Cyrillic.
std::string RefusedWithPo(const CLI::App& app, const CommandOptions& options);

} // namespace krlc::cli
