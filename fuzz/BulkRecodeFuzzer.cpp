// Every bulk recode path (each kernel this processor runs, the active one
// behind RecodeBytes, in place and out of place) against one table look-up per
// byte, with tables, lengths and buffer offsets taken from the input.
//
// Input: a header, then the bytes that fill the text (repeated as needed).
//   byte 0     table (bits 0-1: Cyrillic-to-Latin, Latin-to-Cyrillic, 256 bytes
//              from the input, the identity with edits from the input);
//              bit 7 with bit 6: a text past the streaming-store threshold
//   bytes 1-2  length of the text, little-endian
//   byte 3, 4  offset of the source and of the destination in their buffers
//   then       the table's 256 bytes, or a count and that many (index, value)
//              edits, when the table comes from the input
// Every buffer is allocated to its exact size, so AddressSanitizer sees any
// access past the text; bytes before the text are checked by hand.
#include "FuzzCheck.h"

#include "recoding/BulkRecode.h"
#include "recoding/RecodeKernel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>

namespace {

using krlc::RecodeDirection;
using krlc::RecodeKernel;
using krlc::RecodeTable;

constexpr char Guard = char(0xA5);

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::span<const std::uint8_t> Rest() const { return {data_ + at_, size_ - at_}; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Case {
    RecodeTable table{};
    std::optional<RecodeDirection> direction; // when the table is one of the two
    std::size_t length = 0;
    std::size_t sourceOffset = 0;
    std::size_t destinationOffset = 0;
};

Case ReadCase(Input& input)
{
    Case c;
    const std::uint8_t flags = input.Byte();
    const unsigned lengthLow = input.Byte();
    c.length = lengthLow | unsigned(input.Byte()) << 8;
    if ((flags & 0xC0) == 0xC0)
        c.length += krlc::RecodeStreamingThreshold;
    c.sourceOffset = input.Byte();
    c.destinationOffset = input.Byte();
    switch (flags & 3) {
    case 0:
    case 1:
        c.direction = (flags & 3) == 0 ? RecodeDirection::CyrillicToLatin
                                       : RecodeDirection::LatinToCyrillic;
        c.table = krlc::TableFor(*c.direction);
        break;
    case 2:
        for (auto& entry : c.table)
            entry = input.Byte();
        break;
    default: {
        // Few changed entries: the kernels' paths for tables that leave whole
        // rows or halves alone.
        for (unsigned v = 0; v < 256; ++v)
            c.table[v] = std::uint8_t(v);
        const unsigned edits = input.Byte();
        for (unsigned i = 0; i < edits; ++i) {
            const std::uint8_t index = input.Byte();
            c.table[index] = input.Byte();
        }
        break;
    }
    }
    return c;
}

std::unique_ptr<char[]> Allocate(std::size_t size)
{
    return std::unique_ptr<char[]>(new char[size]);
}

bool GuardIntact(const char* begin, std::size_t length)
{
    return std::all_of(begin, begin + length, [](char c) { return c == Guard; });
}

// One recode path, out of place: the destination holds the expected bytes,
// nothing before it changed, the source is untouched.
template <class Recode>
void CheckOutOfPlace(const Case& c, const char* source, const char* expected, Recode&& recode)
{
    auto destination = Allocate(c.destinationOffset + c.length);
    std::memset(destination.get(), Guard, c.destinationOffset + c.length);
    const auto sourceBefore = Allocate(c.length);
    std::memcpy(sourceBefore.get(), source, c.length);

    recode(source, destination.get() + c.destinationOffset);

    KRLC_FUZZ_CHECK(std::memcmp(destination.get() + c.destinationOffset, expected, c.length) == 0,
                    "out of place: every byte as the table says");
    KRLC_FUZZ_CHECK(GuardIntact(destination.get(), c.destinationOffset),
                    "out of place: nothing written before the destination");
    KRLC_FUZZ_CHECK(std::memcmp(source, sourceBefore.get(), c.length) == 0,
                    "out of place: the source unchanged");
}

template <class Recode>
void CheckInPlace(const Case& c, const char* source, const char* expected, Recode&& recode)
{
    auto buffer = Allocate(c.sourceOffset + c.length);
    std::memset(buffer.get(), Guard, c.sourceOffset);
    char* text = buffer.get() + c.sourceOffset;
    std::memcpy(text, source, c.length);

    recode(text);

    KRLC_FUZZ_CHECK(std::memcmp(text, expected, c.length) == 0, "in place: every byte as the table says");
    KRLC_FUZZ_CHECK(GuardIntact(buffer.get(), c.sourceOffset), "in place: nothing written before the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    const Case c = ReadCase(input);

    const auto pattern = input.Rest();
    const auto sourceBuffer = Allocate(c.sourceOffset + c.length);
    char* source = sourceBuffer.get() + c.sourceOffset;
    std::memset(sourceBuffer.get(), Guard, c.sourceOffset);
    for (std::size_t i = 0; i < c.length; ++i)
        source[i] = char(pattern.empty() ? std::uint8_t(i) : pattern[i % pattern.size()]);

    // The reference: one look-up per byte.
    const auto expected = Allocate(c.length);
    for (std::size_t i = 0; i < c.length; ++i)
        expected[i] = char(c.table[std::uint8_t(source[i])]);

    for (const RecodeKernel kernel : krlc::SupportedRecodeKernels()) {
        CheckOutOfPlace(c, source, expected.get(), [&](const char* in, char* out) {
            KRLC_FUZZ_CHECK(krlc::RecodeBytesWith(kernel, c.table, in, out, c.length) == c.length,
                            "returns the length");
        });
        CheckInPlace(c, source, expected.get(), [&](char* text) {
            krlc::RecodeBytesWith(kernel, c.table, text, text, c.length);
        });
    }

    // The entry points the program calls, through the kernel chosen at start.
    CheckOutOfPlace(c, source, expected.get(), [&](const char* in, char* out) {
        KRLC_FUZZ_CHECK(krlc::RecodeBytes(c.table, in, out, c.length) == c.length, "returns the length");
    });
    if (c.direction) {
        CheckOutOfPlace(c, source, expected.get(), [&](const char* in, char* out) {
            krlc::RecodeBytes(*c.direction, in, out, c.length);
        });
        CheckInPlace(c, source, expected.get(), [&](char* text) {
            krlc::RecodeInPlace(*c.direction, std::span<char>(text, c.length));
        });
    }
    KRLC_FUZZ_CHECK(GuardIntact(sourceBuffer.get(), c.sourceOffset), "nothing written before the source");
    return 0;
}
