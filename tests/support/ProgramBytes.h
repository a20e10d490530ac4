// A small made-up DOS program for the tests of the program's own words: an
// MZ header, bytes that look like code (printable runs among them that no 0
// byte ends, and one too short to count), the planted strings each ending in
// a 0 byte, 0 bytes of padding between some of them, and the rest of the last
// 512-byte page. No game's program: its layout is only what DOS reads.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace krlc::game::test {

struct MadeUpProgram {
    std::string bytes;
    std::vector<std::size_t> offsets; // of each planted string, in order
};

// `strings` planted in order, each followed by its 0 byte and, every other
// one, by `padding` more.
inline MadeUpProgram MakeProgram(const std::vector<std::string>& strings, std::size_t padding = 3)
{
    MadeUpProgram program;
    std::string& b = program.bytes;
    const auto u16 = [&](unsigned value) {
        b.push_back(char(value & 0xFF));
        b.push_back(char(value >> 8 & 0xFF));
    };
    // The header: signature, bytes in the last page and pages (set below),
    // no relocations, 2 paragraphs of header, memory wanted, SS:SP, checksum, CS:IP.
    b = "MZ";
    for (const unsigned field : {0u, 0u, 0u, 2u, 0x10u, 0xFFFFu, 0u, 0x100u, 0u, 0u, 0u, 0x1Cu, 0u})
        u16(field);
    b.resize(32, '\0');
    // mov ax,4C00h / int 21h / call near / "PQ" (push ax, push cx) then a 0
    // byte: two printable bytes, too short for a string / "fix" before a byte
    // 0xC3 (ret), printable but not ended by a 0 byte.
    b += std::string_view("\xB8\x00\x4C\xCD\x21\xE8\x10\x00"
                          "PQ\x00"
                          "[fix\xC3\x9A\x00\x00\x34\x12",
                          21);
    for (std::size_t i = 0; i < strings.size(); ++i) {
        program.offsets.push_back(b.size());
        b += strings[i];
        b.push_back('\0');
        if (i % 2 == 1)
            b.append(padding, '\0');
    }
    b += std::string_view("\xEB\xFE\x90\x90", 4); // jmp $ and two nops: code after the strings
    b.resize((b.size() + 511) / 512 * 512, '\0');
    b[2] = 0; // the last page is full
    b[3] = 0;
    b[4] = char(b.size() / 512);
    b[5] = char(b.size() / 512 >> 8);
    return program;
}

} // namespace krlc::game::test
