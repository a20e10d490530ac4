// Catalogues as the commands read and write them: the string file's and the
// program's alike.
#pragma once

#include "CommandLine.h"
#include "InputOutput.h"
#include "po/Po.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::cli {

// The catalogue named on the command line ("-": standard input), or nothing
// after reporting why it cannot be read; `source` is how places name it.
std::optional<po::PoFile> ReadCatalogue(const std::string& name, std::string& source);

// A catalogue written as it is made: the header, then entries a batch at a time.
class CatalogueOutput {
public:
    // Opens the output that the command line names and writes the header,
    // whose project is the English file's name (`standardInputName` for
    // standard input); false after reporting why it cannot.
    bool Open(const CommandOptions& options, const std::string& englishName, std::string_view standardInputName);

    bool Write(std::vector<po::PoEntry> entries);

    bool Commit() { return output_.Commit(); }

private:
    PieceOutput output_;
};

} // namespace krlc::cli
