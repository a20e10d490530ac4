/*
 * Compares each kernel byte for byte with Expected(), a plain table look-up, and then checks how a
 * kernel becomes the active one. The parameterized tests pass GetParam() to RecodeBytesWith(),
 * naming their kernel outright, while the selection tests work on state shared by the whole
 * process and must leave it as they found it. Tables(), Lengths() and Offsets supply the
 * combinations that the alignment tests walk through. The random input comes from generators with
 * fixed seeds, so a failure repeats with the same bytes.
 */
#include "recoding/RecodeKernel.h"

#include "recoding/BulkRecode.h"

#include "HexDiff.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace krlc {

// GoogleTest finds this by argument-dependent lookup and then prints a kernel's name in its
// messages. It has to stay in krlc itself: inside the unnamed namespace below, that lookup would
// not see it.
void PrintTo(RecodeKernel kernel, std::ostream* out)
{
    *out << RecodeKernelName(kernel);
}

namespace {

// Read before any test can change it.
const RecodeKernel KernelAtStart = ActiveRecodeKernel();

struct NamedTable {
    const char* name;
    RecodeTable table;
};

// Built on the first call and shared by all tests after that. The order matters: two tests take
// the random table as Tables()[2], so a new table belongs at the end.
const std::vector<NamedTable>& Tables()
{
    static const std::vector<NamedTable> tables = [] {
        RecodeTable random{};
        // The standard fixes the output of mt19937 for a given seed, so this table is the same in
        // every run.
        std::mt19937 generator(6);
        for (auto& entry : random)
            entry = std::uint8_t(generator());
        RecodeTable reversed{};
        for (unsigned v = 0; v < 256; ++v)
            reversed[v] = std::uint8_t(255 - v);
        return std::vector<NamedTable>{
            {"CyrillicToLatin", TableFor(RecodeDirection::CyrillicToLatin)},
            {"LatinToCyrillic", TableFor(RecodeDirection::LatinToCyrillic)},
            {"random", random},
            {"reversed", reversed},
        };
    }();
    return tables;
}

// The reference: one look-up per byte, written apart from every kernel.
std::string Expected(const RecodeTable& table, std::string_view source)
{
    std::string result(source);
    // The cast keeps the index within 0 to 255. Where char is signed, the byte 0xE0 would
    // otherwise index the table with -32.
    for (char& c : result)
        c = char(table[static_cast<unsigned char>(c)]);
    return result;
}

std::string RandomBytes(std::size_t length, unsigned seed)
{
    std::mt19937 generator(seed);
    std::string bytes(length, '\0');
    // Each generator word fills four bytes and the last copy is cut to what is left: for length 6,
    // four bytes at 0 and two at 4. Length 0 never enters the loop.
    for (std::size_t i = 0; i < length; i += 4) {
        const std::uint32_t word = generator();
        std::memcpy(bytes.data() + i, &word, std::min<std::size_t>(4, length - i));
    }
    return bytes;
}

// Lengths around every vector and loop width, then a few up to 5 KiB.
std::vector<std::size_t> Lengths()
{
    // 316 lengths, 0 and 5000 among them. A longer one has to fit the sources cut from these: the
    // out-of-place test reads up to 63 + 5000 bytes of its 6000, and the fenced test has 8192.
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (std::size_t n : {383, 384, 385, 511, 512, 513, 1000, 1023, 1024, 1025, 2047, 4095, 4096,
                          4097, 5000})
        lengths.push_back(n);
    return lengths;
}

constexpr std::size_t Offsets[] = {0, 1, 7, 31, 32, 33, 63};
constexpr char Guard = char(0xA5); // around the destination: no kernel may write there
// As wide as a 512-bit register, so one whole vector stored just past the text still lands inside
// the buffer, where the comparison sees it.
constexpr std::size_t GuardLength = 64;

// The instruction set a kernel needs, as a processor's data sheet names it.
const char* InstructionSetOf(RecodeKernel kernel)
{
    switch (kernel) {
    case RecodeKernel::Avx512Vbmi:
        return "AVX-512 VBMI";
    case RecodeKernel::Avx2:
        return "AVX2";
    default:
        return "nothing beyond the base instruction set";
    }
}

// Every kernel is a case of its own, skipped by name where the processor
// cannot run it: a kernel that was never run is then seen, not hidden.
class RecodeKernelTest : public ::testing::TestWithParam<RecodeKernel> {
protected:
    // GTEST_SKIP() in SetUp() keeps the test body from running, so the bodies may call
    // RecodeBytesWith() without asking for support themselves.
    void SetUp() override
    {
        if (!IsRecodeKernelSupported(GetParam()))
            GTEST_SKIP() << "skipped: this processor lacks " << InstructionSetOf(GetParam());
    }
};

TEST_P(RecodeKernelTest, EveryByteValueMatchesTheTable)
{
    std::string source;
    // Even rounds count up and odd ones down, which puts a value at different places within a
    // vector: byte 0 stands at 0, 511, 512 and 1023 of the 1024.
    for (int round = 0; round < 4; ++round)
        for (unsigned v = 0; v < 256; ++v)
            source += char(round % 2 ? 255 - v : v);
    for (const auto& [name, table] : Tables()) {
        std::string actual(source.size(), '\0');
        RecodeBytesWith(GetParam(), table, source.data(), actual.data(), source.size());
        EXPECT_TRUE(test::SameBytes(Expected(table, source), actual)) << "table " << name;
    }
}

TEST_P(RecodeKernelTest, OutOfPlaceAtEveryLengthAndAlignment)
{
    const std::string source = RandomBytes(6000, 1);
    for (const auto& [name, table] : Tables())
        for (std::size_t length : Lengths())
            for (std::size_t sourceOffset : Offsets)
                for (std::size_t destinationOffset : Offsets) {
                    const std::string_view input(source.data() + sourceOffset, length);
                    std::string buffer(destinationOffset + length + GuardLength, Guard);
                    RecodeBytesWith(GetParam(), table, input.data(),
                                    buffer.data() + destinationOffset, length);
                    // The guards are part of the expected text, so one comparison covers both the
                    // recoded bytes and stray writes on either side. With offset 7 and length 3
                    // the buffer has 74 bytes, and only 7 to 9 may change.
                    const std::string expected = std::string(destinationOffset, Guard) +
                                                 Expected(table, input) +
                                                 std::string(GuardLength, Guard);
                    if (auto same = test::SameBytes(expected, buffer); !same) {
                        // ADD_FAILURE() does not end the test by itself. The return after it does,
                        // or a broken kernel could report up to 61,936 combinations (4 tables, 316
                        // lengths, 49 pairs of offsets).
                        ADD_FAILURE() << "table " << name << ", length " << length
                                      << ", source offset " << sourceOffset
                                      << ", destination offset " << destinationOffset << ": "
                                      << same.message();
                        return;
                    }
                }
}

TEST_P(RecodeKernelTest, InPlaceAtEveryLengthAndAlignment)
{
    const std::string source = RandomBytes(6000, 2);
    for (const auto& [name, table] : Tables())
        for (std::size_t length : Lengths())
            for (std::size_t offset : Offsets) {
                // Points into the untouched source, not into the buffer: the expected text is
                // worked out after the kernel has overwritten its input.
                const std::string_view input(source.data(), length);
                std::string buffer = std::string(offset, Guard) + std::string(input) +
                                     std::string(GuardLength, Guard);
                char* text = buffer.data() + offset;
                RecodeBytesWith(GetParam(), table, text, text, length);
                const std::string expected = std::string(offset, Guard) + Expected(table, input) +
                                             std::string(GuardLength, Guard);
                if (auto same = test::SameBytes(expected, buffer); !same) {
                    ADD_FAILURE() << "table " << name << ", length " << length << ", offset "
                                  << offset << ": " << same.message();
                    return;
                }
            }
}

// Long enough for the streaming stores, at an odd length and alignment.
TEST_P(RecodeKernelTest, LongOutOfPlaceBuffer)
{
    const std::size_t length = RecodeStreamingThreshold + 333;
    // One byte more than the length, because the text starts at offset 1; substr(1) below is then
    // exactly the recoded span.
    const std::string source = RandomBytes(length + 1, 3);
    const RecodeTable& table = Tables()[2].table;
    std::string buffer(length + 5 + GuardLength, Guard);
    RecodeBytesWith(GetParam(), table, source.data() + 1, buffer.data() + 5, length);
    EXPECT_TRUE(test::SameBytes(std::string(5, Guard) +
                                    Expected(table, std::string_view(source).substr(1)) +
                                    std::string(GuardLength, Guard),
                                buffer));
}

// Pages that cannot be read or written on both sides of a span of memory:
// a kernel that touches one byte outside a text placed against them crashes.
class FencedPages {
public:
    // Reserves everything as inaccessible and then opens only the middle, so the fences are simply
    // the pages left closed. With pages = 2 and 4096-byte pages, 16384 bytes are mapped, Begin()
    // is at 4096 and End() at 12288. The page size is asked for at run time because mprotect()
    // works on whole pages.
    explicit FencedPages(std::size_t pages) : pageSize_(std::size_t(sysconf(_SC_PAGESIZE)))
    {
        size_ = (pages + 2) * pageSize_;
        void* mapped = mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::runtime_error("mmap failed");
        base_ = static_cast<char*>(mapped);
        if (mprotect(Begin(), pages * pageSize_, PROT_READ | PROT_WRITE) != 0)
            throw std::runtime_error("mprotect failed");
        end_ = Begin() + pages * pageSize_;
    }
    ~FencedPages() { munmap(base_, size_); }
    // The object owns its mapping; a copy would unmap the same range a second time.
    FencedPages(const FencedPages&) = delete;
    FencedPages& operator=(const FencedPages&) = delete;

    char* Begin() const { return base_ + pageSize_; }
    // One past the last usable byte, which is the first byte of the upper fence. A text that ends
    // here has no slack behind it.
    char* End() const { return end_; }

private:
    std::size_t pageSize_;
    std::size_t size_;
    // Start of the whole mapping and so of the lower fence: it serves for munmap() and address
    // arithmetic, never for access.
    char* base_;
    char* end_;
};

TEST_P(RecodeKernelTest, TouchesNothingOutsideTheText)
{
    const FencedPages source(2);
    const FencedPages destination(2);
    const std::string bytes = RandomBytes(2 * 4096, 5);
    const RecodeTable& table = Tables()[2].table;
    for (std::size_t length : Lengths()) {
        // Against the fence after the text, then against the fence before it.
        for (bool atEnd : {true, false}) {
            // At length 0 with atEnd, both pointers lie on the fence itself, so a kernel that
            // touches even one byte of an empty text crashes.
            char* in = atEnd ? source.End() - length : source.Begin();
            char* out = atEnd ? destination.End() - length : destination.Begin();
            // Copied afresh in each round, since the in-place run below overwrites it. The
            // expected text must likewise be computed before that run.
            std::memcpy(in, bytes.data(), length);
            const std::string expected = Expected(table, std::string_view(in, length));

            RecodeBytesWith(GetParam(), table, in, out, length);
            ASSERT_TRUE(test::SameBytes(expected, std::string_view(out, length)))
                << "out of place, length " << length << (atEnd ? " at the end" : " at the start");
            RecodeBytesWith(GetParam(), table, in, in, length);
            ASSERT_TRUE(test::SameBytes(expected, std::string_view(in, length)))
                << "in place, length " << length << (atEnd ? " at the end" : " at the start");
        }
    }
}

// Feeds both the parameterized suite and the selection tests; a kernel left out of this list is
// not tested here.
constexpr RecodeKernel AllKernels[] = {RecodeKernel::Scalar, RecodeKernel::Avx2,
                                       RecodeKernel::Avx512Vbmi};

// The kernel's name becomes part of the test's name, so it has to be unique and made only of
// letters, digits and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(Every, RecodeKernelTest, ::testing::ValuesIn(AllKernels),
                         [](const auto& info) {
                             return std::string(RecodeKernelName(info.param));
                         });

// A run told to use a kernel the processor lacks would test another kernel in
// its place: it is skipped whole, and says why.
class ForcedKernelCheck : public ::testing::Environment {
public:
    void SetUp() override
    {
        const char* forced = std::getenv("KRLC_RECODE_KERNEL");
        // An unset variable and an unknown name both end as nullopt, and the run goes on. Only a
        // known kernel that the processor lacks skips it.
        const auto named = forced ? RecodeKernelNamed(forced) : std::nullopt;
        if (named && !IsRecodeKernelSupported(*named))
            GTEST_SKIP() << "skipped: this processor lacks " << InstructionSetOf(*named);
    }
};
// GoogleTest takes ownership of the environment and deletes it. The pointer exists only so that
// its initialiser registers the check before RUN_ALL_TESTS().
[[maybe_unused]] ::testing::Environment* const ForcedKernel =
    ::testing::AddGlobalTestEnvironment(new ForcedKernelCheck);

TEST(RecodeKernelSelection, NamesRoundTripAndOthersAreUnknown)
{
    for (RecodeKernel kernel : AllKernels)
        EXPECT_EQ(RecodeKernelNamed(RecodeKernelName(kernel)), kernel);
    // Only the exact name counts: "AVX2" in capitals and "scalar " with its trailing space are
    // both refused.
    for (const char* unknown : {"", "AVX2", "avx512", "sse4", "scalar "})
        EXPECT_EQ(RecodeKernelNamed(unknown), std::nullopt) << unknown;
}

TEST(RecodeKernelSelection, SupportedListRunsFromScalarUpwards)
{
    const auto supported = SupportedRecodeKernels();
    ASSERT_FALSE(supported.empty());
    EXPECT_EQ(supported.front(), RecodeKernel::Scalar);
    // Strictly rising, so duplicates fail too. The test below relies on this order when it takes
    // back() as the best kernel.
    for (std::size_t i = 1; i < supported.size(); ++i)
        EXPECT_LT(supported[i - 1], supported[i]);
    for (RecodeKernel kernel : AllKernels)
        EXPECT_EQ(IsRecodeKernelSupported(kernel),
                  std::find(supported.begin(), supported.end(), kernel) != supported.end());
}

// CTest also runs this with KRLC_RECODE_KERNEL set to each name and to an unknown one.
TEST(RecodeKernelSelection, StartsWithTheForcedKernelOrTheBest)
{
    const char* forced = std::getenv("KRLC_RECODE_KERNEL");
    const auto named = forced ? RecodeKernelNamed(forced) : std::nullopt;
    const RecodeKernel expected = named ? *named : SupportedRecodeKernels().back();
    EXPECT_EQ(RecodeKernelName(KernelAtStart), RecodeKernelName(expected))
        << "KRLC_RECODE_KERNEL=" << (forced ? forced : "(unset)");
}

TEST(RecodeKernelSelection, SetRecodeKernelTakesOnlySupportedKernels)
{
    // The active kernel outlives this test, so it is put back at the end. The checks in between
    // are EXPECT and not ASSERT, which would return early and skip that step.
    const RecodeKernel before = ActiveRecodeKernel();
    const std::string source = RandomBytes(1000, 4);
    const RecodeTable& table = TableFor(RecodeDirection::CyrillicToLatin);
    for (RecodeKernel kernel : AllKernels) {
        const RecodeKernel previous = ActiveRecodeKernel();
        const bool supported = IsRecodeKernelSupported(kernel);
        EXPECT_EQ(SetRecodeKernel(kernel), supported) << RecodeKernelName(kernel);
        // A refused call must leave the former kernel active, and RecodeBytes() must still recode
        // correctly with it.
        EXPECT_EQ(ActiveRecodeKernel(), supported ? kernel : previous);

        std::string actual(source.size(), '\0');
        RecodeBytes(table, source.data(), actual.data(), source.size());
        EXPECT_TRUE(test::SameBytes(Expected(table, source), actual)) << RecodeKernelName(kernel);
    }
    SetRecodeKernel(before);
}

} // namespace
} // namespace krlc
