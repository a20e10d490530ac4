// The program's strings on arbitrary bytes: the finder finds only runs of
// printable ASCII ending in a 0 byte, each where ProgramStringAt sees it; the
// patcher, given any catalogue, changes no byte outside the room of a string
// its entries name, nor the program's size; and each string translated as
// the Latin coding reads it, its letters in the other case, is patched, found
// a translation by ProgramDifference and imported back as the same text.
//
// Input:
//   byte 0     the shortest string, 1 + (byte % 8)
//   bytes 1-2  the program's length, little-endian (cut to what is there)
//   then       the program, then a catalogue for the patcher
#include "FuzzCheck.h"

#include "translation/ProgramCatalogue.h"

#include "game/program/ProgramStrings.h"
#include "game/strings/Markup.h"
#include "po/Po.h"
#include "translation/CatalogueText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace krlc;

std::vector<game::ProgramString> Strings(std::string_view program, std::size_t minimum)
{
    std::vector<game::ProgramString> strings;
    game::ForEachProgramString(program, minimum, [&](game::ProgramString string) {
        strings.push_back(string);
        return true;
    });
    return strings;
}

void CheckStrings(std::string_view program, std::size_t minimum, const std::vector<game::ProgramString>& strings)
{
    std::size_t after = 0;
    for (const game::ProgramString& string : strings) {
        KRLC_FUZZ_CHECK(string.offset >= after && string.length >= minimum, "strings in order, long enough");
        KRLC_FUZZ_CHECK(string.offset + string.length < program.size() && program[string.offset + string.length] == '\0',
                        "a string ends in a 0 byte");
        const std::string_view text = program.substr(string.offset, string.length);
        KRLC_FUZZ_CHECK(std::all_of(text.begin(), text.end(), game::IsPrintableAscii), "printable ASCII only");
        KRLC_FUZZ_CHECK(game::ProgramStringAt(program, string.offset) == string, "the same string at its offset");
        after = string.offset + string.length + 1;
    }
}

// Any catalogue: nothing outside the rooms it names changes.
void CheckPatchOfAnyCatalogue(std::string_view program, std::string_view catalogue)
{
    const po::PoReadResult read = po::ReadPo(catalogue);
    if (read.error)
        return;
    const translation::PatchedProgram patched = translation::PatchProgram(program, read.file, "'program'");
    if (!patched.faults.empty()) {
        KRLC_FUZZ_CHECK(patched.bytes.empty(), "nothing when refused");
        return;
    }
    KRLC_FUZZ_CHECK(patched.bytes.size() == program.size(), "the program's size");
    for (std::size_t at = 0; at < program.size(); ++at) {
        if (patched.bytes[at] == program[at])
            continue;
        const bool inRoom = std::any_of(read.file.entries.begin(), read.file.entries.end(), [&](const po::PoEntry& entry) {
            const std::optional<std::size_t> offset =
                entry.context ? translation::ParseOffset(entry.context->text) : std::nullopt;
            const std::optional<game::ProgramString> string =
                offset ? game::ProgramStringAt(program, *offset) : std::nullopt;
            return string && at >= string->offset && at < string->offset + string->length;
        });
        KRLC_FUZZ_CHECK(inRoom, "a changed byte lies in a named string's room");
    }
}

// Every string translated as the game would show it: patched, it is a
// translation of the program, and imported back the same.
void CheckRoundTrip(std::string_view program, std::size_t minimum, const std::vector<game::ProgramString>& strings)
{
    po::PoFile file;
    for (const game::ProgramString& string : strings) {
        po::PoEntry entry = translation::ProgramTemplateEntry(program, string);
        std::string russian = game::RecodedOutsideMarkup(
            RecodeDirection::LatinToCyrillic, program.substr(string.offset, string.length), game::MarkupSyntax::Program);
        // Each Cyrillic letter in the other case: other bytes once recoded, the markup as it was.
        for (char& c : russian)
            if (std::uint8_t(c) >= 0xC0)
                c = char(std::uint8_t(c) ^ 0x20);
        entry.translation.text = translation::CatalogueText(russian);
        file.entries.push_back(std::move(entry));
    }
    const po::PoReadResult read = po::ReadPo(po::WritePo(file));
    KRLC_FUZZ_CHECK(!read.error, "the writer's catalogue reads back");
    const translation::PatchedProgram patched = translation::PatchProgram(program, read.file, "'program'");
    if (!patched.faults.empty())
        return; // a translation the patcher refuses (a '|', a character a code would take)
    KRLC_FUZZ_CHECK(!translation::ProgramDifference(program, patched.bytes, minimum, "'en'", "'ru'"),
                    "the patched program is a translation of the program");
    for (const po::PoEntry& entry : read.file.entries) {
        const std::size_t offset = *translation::ParseOffset(entry.context->text);
        const game::ProgramString string = *game::ProgramStringAt(program, offset);
        const po::PoEntry imported = translation::ImportedProgramEntry(program, patched.bytes, string);
        // A translation the Latin coding writes as the English's bytes comes back untranslated.
        const bool same = patched.bytes.compare(string.offset, string.length, program, string.offset,
                                                string.length) == 0;
        const std::string expected = same ? std::string() : entry.translation.text;
        KRLC_FUZZ_CHECK(imported.translation.text == expected || imported.Fuzzy(), "imported back the same");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::size_t minimum = 1 + data[0] % 8;
    const std::size_t length = std::min<std::size_t>(data[1] | std::size_t(data[2]) << 8, size - 3);
    const std::string_view program(reinterpret_cast<const char*>(data) + 3, length);
    const std::string_view catalogue(reinterpret_cast<const char*>(data) + 3 + length, size - 3 - length);

    const std::vector<game::ProgramString> strings = Strings(program, minimum);
    CheckStrings(program, minimum, strings);
    CheckPatchOfAnyCatalogue(program, catalogue);
    CheckRoundTrip(program, minimum, strings);
    return 0;
}
