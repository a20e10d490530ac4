// Data for bench/whole-process.sh:
//   krlc-bench-data text BYTES [SEED]   Russian prose in Windows-1251 on stdout
//   krlc-bench-data tr-sets to-latin|to-cyrillic
//        the two sets for `tr` (octal escapes) that make the same mapping as
//        the table: every byte the table changes, and what it becomes
//   krlc-bench-data strings
//        a Russian dump of a string file of the shipped size (122 blocks,
//        about 7,000 strings, 300 kB once packed), with the game's markup
//   krlc-bench-data strings places
//        the same, in the blocks of the places the game shows them (the ten
//        general blocks, 32 cutscenes, 258 conversations: 300 blocks, about
//        4,000 strings), for check --game
//   krlc-bench-data font
//        a font in the game's layout, 6 pixels high like the message font,
//        glyphs of 3 to 5 pixels (made up: no game file)
#include "RussianText.h"

#include "recoding/RecodeRules.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

int Usage()
{
    std::fputs("usage: krlc-bench-data text BYTES [SEED]\n"
               "       krlc-bench-data tr-sets to-latin|to-cyrillic\n"
               "       krlc-bench-data strings [places]\n"
               "       krlc-bench-data font\n",
               stderr);
    return 2;
}

int WriteText(const char* bytes, const char* seed)
{
    char* end = nullptr;
    const unsigned long long length = std::strtoull(bytes, &end, 10);
    if (*bytes == '\0' || *end != '\0')
        return Usage();
    const std::string text =
        krlc::bench::RussianText(length, seed ? std::uint32_t(std::strtoul(seed, nullptr, 10)) : 1);
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

int WriteTrSets(std::string_view command)
{
    if (command != "to-latin" && command != "to-cyrillic")
        return Usage();
    const krlc::RecodeTable& table = krlc::TableFor(command == "to-latin"
                                                        ? krlc::RecodeDirection::CyrillicToLatin
                                                        : krlc::RecodeDirection::LatinToCyrillic);
    std::string from;
    std::string to;
    char escape[8];
    for (unsigned v = 0; v < 256; ++v) {
        if (table[v] == v)
            continue;
        std::snprintf(escape, sizeof escape, "\\%03o", v);
        from += escape;
        std::snprintf(escape, sizeof escape, "\\%03o", unsigned(table[v]));
        to += escape;
    }
    std::printf("%s\n%s\n", from.c_str(), to.c_str());
    return 0;
}

// Strings cut from the prose at word ends, as long as the game's (10 to 120
// characters), every fourth with markup; what the Latin coding cannot hold
// (Ё, «», dashes) made a space, so that the dump packs.
int WriteStrings(bool places)
{
    const std::string prose = krlc::bench::RussianText(600'000, 7);
    const krlc::RecodeTable& toLatin = krlc::TableFor(krlc::RecodeDirection::CyrillicToLatin);
    std::size_t at = 0;
    const int blocks = places ? 300 : 122;
    std::string dump = "strings.pak: " + std::to_string(blocks) + " string blocks.\n";
    for (int block = 0; block < blocks; ++block) {
        int count = 40 + (block * 37) % 35; // 40 to 74 strings
        unsigned blockId = unsigned(block + 1);
        if (places) {
            count = block == 1 ? 60 : 8 + (block * 37) % 12; // block 2 holds the skill names
            blockId = block < 10 ? unsigned(block + 1) : block < 42 ? 0x0C00u + unsigned(block - 10)
                                                                    : 0x0E00u + unsigned(block - 42);
        }
        char id[8];
        std::snprintf(id, sizeof id, "%04x", blockId);
        dump += "\nblock: " + std::string(id) + "; " + std::to_string(count) + " strings.\n";
        for (int n = 0; n < count; ++n) {
            const std::size_t length = 10 + (at * 7 + std::size_t(n)) % 110;
            std::size_t end = prose.find(' ', at + length);
            if (end == std::string::npos)
                at = 0, end = prose.find(' ', length);
            std::string text = prose.substr(at, end - at);
            at = end + 1;
            for (char& c : text) {
                const auto byte = std::uint8_t(c);
                if (toLatin[byte] >= 0x80 || c == '|' || c == '\r' || c == '\n' || c == '\\' || c == '@')
                    c = ' ';
            }
            if (n % 4 == 1)
                text = "@GS8, " + text + " \\m";
            dump += std::to_string(n) + ": " + text + "\n";
        }
    }
    const bool written = std::fwrite(dump.data(), 1, dump.size(), stdout) == dump.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

int WriteFont()
{
    std::string font;
    for (const unsigned value : {1u, 6u, 4u, 6u, 1u, 6u}) {
        font += char(value & 0xFF);
        font += char(value >> 8);
    }
    std::uint32_t pattern = 12345;
    for (unsigned code = 0; code < 127; ++code) {
        for (int row = 0; row < 5; ++row) {
            pattern = pattern * 1103515245u + 12345u;
            font += char(pattern >> 16 & 0xF0);
        }
        font += '\0';
        font += char(3 + code % 3);
    }
    const bool written = std::fwrite(font.data(), 1, font.size(), stdout) == font.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "text" && (argc == 3 || argc == 4))
        return WriteText(argv[2], argc == 4 ? argv[3] : nullptr);
    if (command == "tr-sets" && argc == 3)
        return WriteTrSets(argv[2]);
    if (command == "strings" && (argc == 2 || (argc == 3 && std::string_view(argv[2]) == "places")))
        return WriteStrings(argc == 3);
    if (command == "font" && argc == 2)
        return WriteFont();
    return Usage();
}
