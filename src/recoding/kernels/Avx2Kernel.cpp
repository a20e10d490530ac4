// vpshufb looks up 16 entries, so a 256-entry table takes sixteen rows of 16.
// Row h of a half is looked up with index x - 16h (signed saturation; the high
// half first flips bit 7 of x). vpshufb gives zero where bit 7 of the index is
// set, which leaves exactly the bytes of the same half in rows h and above.
// So a byte in row H receives the XOR of what rows 0..H of its half hold;
// with row h holding delta(h) ^ delta(h-1), where delta(h) is table row h XOR
// the identity, that XOR is delta(H), and x ^ delta(H) is the table's entry.
// A row that holds only zeros is skipped: both recoding tables cost four or
// six rows, and no table more than sixteen. The scalar kernel does the ends.
#if defined(__x86_64__)

#include "Kernels.h"

#include <immintrin.h>

#include <cstdint>

#define KRLC_TARGET_AVX2 __attribute__((target("avx2")))

namespace krlc::kernels {
namespace {

constexpr int RowsPerHalf = 8;

struct RowPlan {
    __m256i entries[2 * RowsPerHalf]; // the row entry in both 128-bit lanes
    __m256i offsets[2 * RowsPerHalf]; // 16 * (row within its half)
    int lowRows = 0;                  // entries[0, lowRows): bytes 0x00-0x7F
    int highRows = 0;                 // entries[lowRows, lowRows + highRows): 0x80-0xFF
};

KRLC_TARGET_AVX2 void PlanRows(const RecodeTable& table, RowPlan& plan)
{
    const __m128i firstRow = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    int count = 0;
    for (int half = 0; half < 2; ++half) {
        __m128i previousDelta = _mm_setzero_si128();
        for (int h = 0; h < RowsPerHalf; ++h) {
            const int row = half * RowsPerHalf + h;
            const __m128i identity = _mm_add_epi8(firstRow, _mm_set1_epi8(char(16 * row)));
            const __m128i entries =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(table.data() + 16 * row));
            const __m128i delta = _mm_xor_si128(entries, identity);
            const __m128i entry = _mm_xor_si128(delta, previousDelta);
            previousDelta = delta;
            if (_mm_testz_si128(entry, entry))
                continue;
            plan.entries[count] = _mm256_broadcastsi128_si256(entry);
            plan.offsets[count] = _mm256_set1_epi8(char(16 * h));
            ++count;
        }
        (half == 0 ? plan.lowRows : plan.highRows) = count - plan.lowRows;
    }
}

KRLC_TARGET_AVX2 inline __m256i LookUpRow(const RowPlan& plan, int k, __m256i base)
{
    return _mm256_shuffle_epi8(plan.entries[k], _mm256_subs_epi8(base, plan.offsets[k]));
}

// Four vectors at a time: each row's entry and offset are loaded once for
// them. Written out by hand: at -O2 the compiler keeps arrays in memory.
KRLC_TARGET_AVX2 inline void Recode4(const RowPlan& plan, const unsigned char* in, __m256i& r0,
                                     __m256i& r1, __m256i& r2, __m256i& r3)
{
    __m256i x0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    __m256i x1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 32));
    __m256i x2 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 64));
    __m256i x3 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 96));
    r0 = x0;
    r1 = x1;
    r2 = x2;
    r3 = x3;
    int k = 0;
    for (; k < plan.lowRows; ++k) {
        const __m256i entry = plan.entries[k];
        const __m256i offset = plan.offsets[k];
        r0 = _mm256_xor_si256(r0, _mm256_shuffle_epi8(entry, _mm256_subs_epi8(x0, offset)));
        r1 = _mm256_xor_si256(r1, _mm256_shuffle_epi8(entry, _mm256_subs_epi8(x1, offset)));
        r2 = _mm256_xor_si256(r2, _mm256_shuffle_epi8(entry, _mm256_subs_epi8(x2, offset)));
        r3 = _mm256_xor_si256(r3, _mm256_shuffle_epi8(entry, _mm256_subs_epi8(x3, offset)));
    }
    if (plan.highRows == 0)
        return;
    const __m256i bit7 = _mm256_set1_epi8(char(0x80)); // the high half as 0x00-0x7F
    x0 = _mm256_xor_si256(x0, bit7);
    x1 = _mm256_xor_si256(x1, bit7);
    x2 = _mm256_xor_si256(x2, bit7);
    x3 = _mm256_xor_si256(x3, bit7);
    for (; k < plan.lowRows + plan.highRows; ++k) {
        const __m256i entry = plan.entries[k];
        const __m256i offset = plan.offsets[k];
        r0 = _mm256_xor_si256(r0, _mm256_shuffle_epi8(entry, _mm256_subs_epi8(x0, offset)));
        r1 = _mm256_xor_si256(r1, _mm256_shuffle_epi8(entry, _mm256_subs_epi8(x1, offset)));
        r2 = _mm256_xor_si256(r2, _mm256_shuffle_epi8(entry, _mm256_subs_epi8(x2, offset)));
        r3 = _mm256_xor_si256(r3, _mm256_shuffle_epi8(entry, _mm256_subs_epi8(x3, offset)));
    }
}

KRLC_TARGET_AVX2 inline __m256i Recode1(const RowPlan& plan, const unsigned char* in)
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    __m256i r = x;
    for (int k = 0; k < plan.lowRows; ++k)
        r = _mm256_xor_si256(r, LookUpRow(plan, k, x));
    const __m256i high = _mm256_xor_si256(x, _mm256_set1_epi8(char(0x80)));
    for (int k = plan.lowRows; k < plan.lowRows + plan.highRows; ++k)
        r = _mm256_xor_si256(r, LookUpRow(plan, k, high));
    return r;
}

// How the loop below puts a result: through the cache, or around it with a
// streaming store (the destination then needs no read before the write).
struct CachedStore {
    KRLC_TARGET_AVX2 static void Put(__m256i* to, __m256i value) { _mm256_storeu_si256(to, value); }
};
struct StreamStore {
    KRLC_TARGET_AVX2 static void Put(__m256i* to, __m256i value) { _mm256_stream_si256(to, value); }
};

// Whole runs of 128 bytes from `i` on; returns where they end.
template <class Store>
KRLC_TARGET_AVX2 std::size_t RecodeRuns(const RowPlan& plan, const unsigned char* in, unsigned char* out,
                                        std::size_t i, std::size_t length)
{
    __m256i r0, r1, r2, r3;
    for (; i + 128 <= length; i += 128) {
        Recode4(plan, in + i, r0, r1, r2, r3);
        auto* o = reinterpret_cast<__m256i*>(out + i);
        Store::Put(o, r0);
        Store::Put(o + 1, r1);
        Store::Put(o + 2, r2);
        Store::Put(o + 3, r3);
    }
    return i;
}

} // namespace

KRLC_TARGET_AVX2
void RecodeAvx2(const RecodeTable& table, const unsigned char* in, unsigned char* out,
                std::size_t length) noexcept
{
    if (length < 32) {
        RecodeScalar(table, in, out, length);
        return;
    }
    RowPlan plan;
    PlanRows(table, plan);

    std::size_t i = 0;
    if (length >= 128) {
        // Align the destination so that no store splits a cache line.
        i = (32 - (reinterpret_cast<std::uintptr_t>(out) & 31)) & 31;
        RecodeScalar(table, in, out, i);
    }
    if (length >= RecodeStreamingThreshold && in != out) {
        i = RecodeRuns<StreamStore>(plan, in, out, i, length);
        _mm_sfence();
    } else {
        i = RecodeRuns<CachedStore>(plan, in, out, i, length);
    }
    for (; i + 32 <= length; i += 32)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), Recode1(plan, in + i));
    RecodeScalar(table, in + i, out + i, length - i);
}

} // namespace krlc::kernels

#endif
