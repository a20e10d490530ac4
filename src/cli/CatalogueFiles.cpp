/*
 * Reads a catalogue into memory and writes one piece by piece. Reading takes the whole input at
 * once, parses it and reports a fault with its place. Writing must begin with Open, which puts out
 * the header; Write then adds batches of entries to the same output, and Commit ends it.
 */
#include "CatalogueFiles.h"

#include "StandardStreams.h"
#include "files/ShownName.h"
#include "translation/Template.h"

#include <chrono>
#include <cstdlib>

namespace krlc::cli {
namespace {

// Now, or SOURCE_DATE_EPOCH when it is set, so that builds that want the same
// bytes every time get them.
std::chrono::sys_seconds CatalogueTime()
{
    using namespace std::chrono;
    if (const char* epoch = std::getenv("SOURCE_DATE_EPOCH")) {
        char* end = nullptr;
        const long long seconds = std::strtoll(epoch, &end, 10);
        // The whole value has to be a number: "12x" stops at the x, so the clock is used instead.
        if (end != epoch && *end == '\0')
            return sys_seconds(std::chrono::seconds(seconds));
    }
    return floor<seconds>(system_clock::now());
}

translation::CatalogueHeader HeaderFor(const std::string& englishName, std::string_view standardInputName)
{
    std::string project = englishName == StandardStreamName ? std::string(standardInputName) : englishName;
    // Drops the folders: "DATA/strings.pak" gives "strings.pak". Both separators count, on every
    // platform.
    if (const std::size_t slash = project.find_last_of("/\\"); slash != std::string::npos)
        project.erase(0, slash + 1);
    return {files::ShownName(project), translation::CatalogueDate(CatalogueTime()), "krlc-cli " KRLC_CLI_VERSION};
}

} // namespace

std::optional<po::PoFile> ReadCatalogue(const std::string& name, std::string& source)
{
    InputStream input(name);
    source = input.SourceName();
    const std::optional<std::string> bytes = ReadWholeInput(input, MaxWholeInputSize);
    if (!bytes)
        return std::nullopt;
    po::PoReadResult read = po::ReadPo(*bytes);
    if (read.error) {
        Report(text::FormatPosition(source, read.error->where) + ": " + read.error->message);
        return std::nullopt;
    }
    return std::move(read.file);
}

bool CatalogueOutput::Open(const CommandOptions& options, const std::string& englishName,
                           std::string_view standardInputName)
{
    // The header is written only once the output has opened, because of the short circuit.
    return output_.Open(options.output, options.inputs, englishName) &&
           output_.Write(po::WritePo({{translation::HeaderEntry(HeaderFor(englishName, standardInputName))}}));
}

bool CatalogueOutput::Write(std::vector<po::PoEntry> entries)
{
    // The leading newline puts a blank line between this batch and what was written before; an
    // empty batch writes nothing and succeeds.
    return entries.empty() || output_.Write("\n" + po::WritePo({std::move(entries)}));
}

} // namespace krlc::cli
