// Every bulk recode path (each kernel this processor runs, the kernel behind
// RecodeBytes, in place and out of place) against one table look-up per byte,
// with tables, lengths and buffer offsets taken from the input.
//
// Input: a header, then the bytes that fill the text (repeated as needed).
//   byte 0     table, bits 0-1: Cyrillic-to-Latin, Latin-to-Cyrillic, 256 bytes
//              from the input, or the identity with edits from the input;
//              bits 2-3: the longest text, 300, 4096 or 65535 bytes;
//              bit 5: which SIMD kernel recodes a text past the streaming-store
//              threshold, which bits 6 and 7 both set ask for
//   bytes 1-2  length of the text, little-endian, within that range
//   bytes 3-4  where the source starts in its page (0-4095), little-endian
//   bytes 5-6  where the destination starts in its page
//   then       the table's 256 bytes, or a count and that many (index, value)
//              edits, when the table comes from the input
#include "FuzzCheck.h"

#include "recoding/BulkRecode.h"
#include "recoding/RecodeKernel.h"

#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace {

using krlc::RecodeDirection;
using krlc::RecodeKernel;
using krlc::RecodeTable;

constexpr std::size_t PageSize = 4096;
constexpr std::size_t LongestText = krlc::RecodeStreamingThreshold + 0xFFFF;
constexpr char Guard = char(0xA5);

class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
    unsigned Word() { return Byte() | unsigned(Byte()) << 8; }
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
    std::uint8_t flags = 0;
};

Case ReadCase(Input& input)
{
    Case c;
    const std::uint8_t flags = c.flags = input.Byte();
    constexpr std::size_t LongestOfRange[] = {300, 4096, 0xFFFF, 0xFFFF};
    c.length = input.Word() % (LongestOfRange[(flags >> 2) & 3] + 1);
    if ((flags & 0xC0) == 0xC0)
        c.length += krlc::RecodeStreamingThreshold;
    c.sourceOffset = input.Word() % PageSize;
    c.destinationOffset = input.Word() % PageSize;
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

// A page-aligned buffer kept from run to run: fresh megabytes for every run
// would cost more than the recoding. AddressSanitizer is told that nothing
// but the text may be touched; the bytes just before it hold Guard.
class FencedBuffer {
public:
    FencedBuffer() : bytes_(new char[Capacity + PageSize])
    {
        begin_ = bytes_.get() + (PageSize - reinterpret_cast<std::uintptr_t>(bytes_.get()) % PageSize) % PageSize;
        ASAN_POISON_MEMORY_REGION(begin_, Capacity);
    }

    char* Fence(std::size_t offset, std::size_t length)
    {
        ASAN_POISON_MEMORY_REGION(begin_, offset_ + length_); // what the last fence opened
        offset_ = offset;
        length_ = length;
        ASAN_UNPOISON_MEMORY_REGION(begin_, offset);
        std::memset(begin_, Guard, offset);
        ASAN_POISON_MEMORY_REGION(begin_, offset);
        ASAN_UNPOISON_MEMORY_REGION(begin_ + offset, length);
        return begin_ + offset;
    }

    bool GuardIntact() const
    {
        ASAN_UNPOISON_MEMORY_REGION(begin_, offset_);
        static const std::vector<char> guards(PageSize, Guard);
        const bool intact = std::memcmp(begin_, guards.data(), offset_) == 0;
        ASAN_POISON_MEMORY_REGION(begin_, offset_);
        ASAN_UNPOISON_MEMORY_REGION(begin_ + offset_, length_);
        return intact;
    }

private:
    static constexpr std::size_t Capacity = PageSize + LongestText;

    std::unique_ptr<char[]> bytes_;
    char* begin_;
    std::size_t offset_ = 0;
    std::size_t length_ = 0;
};

struct Buffers {
    FencedBuffer source, destination, expected, sourceCopy;
};

Buffers& Scratch()
{
    static Buffers buffers;
    return buffers;
}

// Fills `length` bytes with `unit` over and over, doubling what is written.
void Repeat(const std::vector<char>& unit, char* out, std::size_t length)
{
    std::size_t done = std::min(unit.size(), length);
    std::memcpy(out, unit.data(), done);
    while (done < length) {
        const std::size_t more = std::min(done, length - done);
        std::memcpy(out + done, out, more);
        done += more;
    }
}

// One recode path, out of place: the destination holds the expected bytes,
// nothing around it changed, the source is untouched.
template <class Recode>
void CheckOutOfPlace(const Case& c, const char* source, const char* expected, const char* sourceCopy,
                     Recode&& recode)
{
    FencedBuffer& destination = Scratch().destination;
    char* out = destination.Fence(c.destinationOffset, c.length);
    recode(source, out);
    KRLC_FUZZ_CHECK(destination.GuardIntact(), "out of place: nothing written before the destination");
    KRLC_FUZZ_CHECK(std::memcmp(out, expected, c.length) == 0, "out of place: every byte as the table says");
    KRLC_FUZZ_CHECK(std::memcmp(source, sourceCopy, c.length) == 0, "out of place: the source unchanged");
}

template <class Recode>
void CheckInPlace(const Case& c, const char* source, const char* expected, Recode&& recode)
{
    FencedBuffer& buffer = Scratch().destination;
    char* text = buffer.Fence(c.sourceOffset, c.length);
    std::memcpy(text, source, c.length);
    recode(text);
    KRLC_FUZZ_CHECK(buffer.GuardIntact(), "in place: nothing written before the text");
    KRLC_FUZZ_CHECK(std::memcmp(text, expected, c.length) == 0, "in place: every byte as the table says");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    Input input(data, size);
    const Case c = ReadCase(input);
    const std::uint8_t flags = c.flags;

    // The text repeats the rest of the input; the expected bytes repeat its
    // look-ups, the reference: one look-up per byte.
    std::vector<char> unit(input.Rest().begin(), input.Rest().end());
    if (unit.empty())
        for (unsigned v = 0; v < 256; ++v)
            unit.push_back(char(v));
    std::vector<char> unitExpected(unit.size());
    for (std::size_t i = 0; i < unit.size(); ++i)
        unitExpected[i] = char(c.table[std::uint8_t(unit[i])]);

    Buffers& buffers = Scratch();
    char* source = buffers.source.Fence(c.sourceOffset, c.length);
    Repeat(unit, source, c.length);
    char* sourceCopy = buffers.sourceCopy.Fence(0, c.length);
    Repeat(unit, sourceCopy, c.length);
    char* expected = buffers.expected.Fence(0, c.length);
    Repeat(unitExpected, expected, c.length);

    const auto recodeWith = [&](RecodeKernel kernel) {
        return [&c, kernel](const char* in, char* out) {
            krlc::RecodeBytesWith(kernel, c.table, in, out, c.length);
        };
    };

    // Past the streaming threshold only the SIMD kernels out of place take a
    // path of their own; one of them per run (bit 5 picks it), since every
    // run of megabytes leaves less time for the short texts.
    const auto kernels = krlc::SupportedRecodeKernels();
    if (c.length >= krlc::RecodeStreamingThreshold) {
        const RecodeKernel kernel = kernels.size() == 1 ? kernels[0] : kernels[1 + (flags >> 5 & 1) % (kernels.size() - 1)];
        CheckOutOfPlace(c, source, expected, sourceCopy, recodeWith(kernel));
        KRLC_FUZZ_CHECK(buffers.source.GuardIntact(), "nothing written before the source");
        return 0;
    }

    for (const RecodeKernel kernel : kernels) {
        CheckOutOfPlace(c, source, expected, sourceCopy, recodeWith(kernel));
        CheckInPlace(c, source, expected, [&](char* text) {
            krlc::RecodeBytesWith(kernel, c.table, text, text, c.length);
        });
    }

    // The entry points the program calls, through the kernel chosen at start.
    CheckOutOfPlace(c, source, expected, sourceCopy, [&](const char* in, char* out) {
        krlc::RecodeBytes(c.table, in, out, c.length);
    });
    if (c.direction) {
        CheckOutOfPlace(c, source, expected, sourceCopy, [&](const char* in, char* out) {
            krlc::RecodeBytes(*c.direction, in, out, c.length);
        });
        CheckInPlace(c, source, expected, [&](char* text) {
            krlc::RecodeInPlace(*c.direction, std::span<char>(text, c.length));
        });
    }
    KRLC_FUZZ_CHECK(buffers.source.GuardIntact(), "nothing written before the source");
    return 0;
}
