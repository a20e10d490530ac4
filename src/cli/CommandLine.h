// The command line: which command, its options and its inputs.
#pragma once

#include "text/CharacterReader.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace krlc::cli {

enum class Command { ToLatin, ToCyrillic, Check };

struct CommandOptions {
    Command command = Command::ToLatin;
    TextEncoding encoding = TextEncoding::Cp1251;
    bool fold = false;
    std::optional<QString> output; // -o; "-" is standard output
    QStringList inputs;            // never empty: "-" is standard input
};

struct ParsedCommandLine {
    enum class Action {
        Run,        // run `options`
        ShowText,   // print `text` on standard output: help or version
        UsageError, // report `text` and exit with status 2
    };
    Action action = Action::UsageError;
    CommandOptions options;
    QString text;
};

// `arguments` as the program got them, the program's name first.
ParsedCommandLine ParseCommandLine(const QStringList& arguments);

} // namespace krlc::cli
