// Data for bench/whole-process.sh:
//   krlc-bench-data text BYTES [SEED]   Russian prose in Windows-1251 on stdout
//   krlc-bench-data tr-sets to-latin|to-cyrillic
//        the two sets for `tr` (octal escapes) that make the same mapping as
//        the table: every byte the table changes, and what it becomes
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
               "       krlc-bench-data tr-sets to-latin|to-cyrillic\n",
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

} // namespace

int main(int argc, char** argv)
{
    const std::string_view command = argc > 1 ? argv[1] : "";
    if (command == "text" && (argc == 3 || argc == 4))
        return WriteText(argv[2], argc == 4 ? argv[3] : nullptr);
    if (command == "tr-sets" && argc == 3)
        return WriteTrSets(argv[2]);
    return Usage();
}
