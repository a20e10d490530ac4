// The whole 256-entry table in four zmm registers. vpermi2b looks up 64 bytes
// at once in a 128-entry table held in two registers, using the low seven bits
// of each byte; two look-ups cover both halves of the table and bit 7 of each
// byte picks between them. When one half of the table leaves its bytes alone
// (the Cyrillic-to-Latin table changes only 0x80-0xFF, the other only
// 0x00-0x7F) one look-up does, merged into the bytes under a mask. A text
// shorter than 64 bytes (a line of the editor) takes one masked load and
// store.
#if defined(__x86_64__)

#include "Kernels.h"

#include <immintrin.h>

#include <array>
#include <cstdint>

#define KRLC_TARGET_AVX512VBMI __attribute__((target("avx512vbmi,avx512bw,avx512f")))

namespace krlc::kernels {
namespace {

struct Zmm256Table {
    __m512i quarter0, quarter1, quarter2, quarter3;
};

enum class Changes { BothHalves, LowHalfOnly, HighHalfOnly };

template <Changes changes>
KRLC_TARGET_AVX512VBMI inline __m512i Recode(const Zmm256Table& table, __m512i bytes)
{
    if constexpr (changes == Changes::HighHalfOnly) {
        const __mmask64 high = _mm512_movepi8_mask(bytes);
        return _mm512_mask2_permutex2var_epi8(table.quarter2, bytes, high, table.quarter3);
    } else if constexpr (changes == Changes::LowHalfOnly) {
        const __mmask64 low = _mm512_testn_epi8_mask(bytes, _mm512_set1_epi8(char(0x80)));
        return _mm512_mask2_permutex2var_epi8(table.quarter0, bytes, low, table.quarter1);
    } else {
        const __m512i low = _mm512_permutex2var_epi8(table.quarter0, bytes, table.quarter1);
        const __m512i high = _mm512_permutex2var_epi8(table.quarter2, bytes, table.quarter3);
        return _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), low, high);
    }
}

// How a run puts its results: through the cache, or around it with a
// streaming store (the destination then needs no read before the write).
struct CachedStore {
    KRLC_TARGET_AVX512VBMI static void Put(unsigned char* to, __m512i value) { _mm512_store_si512(to, value); }
};
struct StreamStore {
    KRLC_TARGET_AVX512VBMI static void Put(unsigned char* to, __m512i value)
    {
        _mm512_stream_si512(reinterpret_cast<__m512i*>(to), value);
    }
};

// 256 bytes; `out` aligned to 64.
template <Changes changes, class Store>
KRLC_TARGET_AVX512VBMI inline void Recode256(const Zmm256Table& table, const unsigned char* in,
                                             unsigned char* out)
{
    const __m512i a = _mm512_loadu_si512(in);
    const __m512i b = _mm512_loadu_si512(in + 64);
    const __m512i c = _mm512_loadu_si512(in + 128);
    const __m512i d = _mm512_loadu_si512(in + 192);
    Store::Put(out, Recode<changes>(table, a));
    Store::Put(out + 64, Recode<changes>(table, b));
    Store::Put(out + 128, Recode<changes>(table, c));
    Store::Put(out + 192, Recode<changes>(table, d));
}

bool WithinOnePage(const unsigned char* p)
{
    return (reinterpret_cast<std::uintptr_t>(p) & 4095) <= 4096 - 64;
}

// Fewer than 64 bytes: one masked load and store, unless the 64 bytes under
// the mask reach into the next page. Bytes under a clear mask bit are never
// touched, but a page that is not mapped still costs a microcode assist of
// hundreds of cycles, so those few cases take the scalar loop.
template <Changes changes>
KRLC_TARGET_AVX512VBMI void RecodeShort(const Zmm256Table& table, const RecodeTable& recodeTable,
                                        const unsigned char* in, unsigned char* out,
                                        std::size_t length)
{
    if (!WithinOnePage(in) || !WithinOnePage(out)) {
        RecodeScalar(recodeTable, in, out, length);
        return;
    }
    const __mmask64 mask = (__mmask64(1) << length) - 1;
    _mm512_mask_storeu_epi8(out, mask, Recode<changes>(table, _mm512_maskz_loadu_epi8(mask, in)));
}

// Fetching the destination's lines ahead hides the wait for their ownership
// (the read that a store needs first): out of place in the cache, about 1.1
// times faster, on a par with memcpy's rep movsb, which needs no such read.
// Beyond a few MiB the lines come from memory and the extra requests only
// compete with the loads.
constexpr std::size_t PrefetchDistance = 1024;
constexpr std::size_t PrefetchLimit = std::size_t(4) << 20;

template <Changes changes>
KRLC_TARGET_AVX512VBMI void RecodeAll(const Zmm256Table& table, const RecodeTable& recodeTable,
                                      const unsigned char* in, unsigned char* out,
                                      std::size_t length)
{
    if (length < 64) {
        if (length > 0)
            RecodeShort<changes>(table, recodeTable, in, out, length);
        return;
    }
    // The first and last 64 bytes are read before anything is written and
    // stored last, unaligned, over what the aligned loop wrote: the same
    // values, so this holds in place too. No store in the loop splits a
    // cache line.
    const __m512i first = _mm512_loadu_si512(in);
    const __m512i last = _mm512_loadu_si512(in + length - 64);
    std::size_t i = (64 - (reinterpret_cast<std::uintptr_t>(out) & 63)) & 63;

    if (length >= RecodeStreamingThreshold && in != out) {
        for (; i + 256 <= length; i += 256)
            Recode256<changes, StreamStore>(table, in + i, out + i);
        _mm_sfence();
    } else {
        const std::size_t prefetchEnd = length <= PrefetchLimit ? length : 0;
        for (; i + 256 + PrefetchDistance <= prefetchEnd; i += 256) {
            const char* ahead = reinterpret_cast<const char*>(out + i + PrefetchDistance);
            _mm_prefetch(ahead, _MM_HINT_T0);
            _mm_prefetch(ahead + 64, _MM_HINT_T0);
            _mm_prefetch(ahead + 128, _MM_HINT_T0);
            _mm_prefetch(ahead + 192, _MM_HINT_T0);
            Recode256<changes, CachedStore>(table, in + i, out + i);
        }
        for (; i + 256 <= length; i += 256)
            Recode256<changes, CachedStore>(table, in + i, out + i);
    }
    for (; i + 64 <= length; i += 64)
        _mm512_store_si512(out + i, Recode<changes>(table, _mm512_loadu_si512(in + i)));
    _mm512_storeu_si512(out + length - 64, Recode<changes>(table, last));
    _mm512_storeu_si512(out, Recode<changes>(table, first));
}

constexpr std::array<std::uint8_t, 256> Identity = [] {
    std::array<std::uint8_t, 256> identity{};
    for (unsigned v = 0; v < 256; ++v)
        identity[v] = std::uint8_t(v);
    return identity;
}();

KRLC_TARGET_AVX512VBMI bool SameHalf(__m512i quarterA, __m512i quarterB,
                                     const std::uint8_t* identity)
{
    return _mm512_cmpneq_epi8_mask(quarterA, _mm512_loadu_si512(identity)) == 0 &&
           _mm512_cmpneq_epi8_mask(quarterB, _mm512_loadu_si512(identity + 64)) == 0;
}

} // namespace

KRLC_TARGET_AVX512VBMI
void RecodeAvx512Vbmi(const RecodeTable& recodeTable, const unsigned char* in, unsigned char* out,
                      std::size_t length) noexcept
{
    const Zmm256Table table{
        _mm512_loadu_si512(recodeTable.data()),
        _mm512_loadu_si512(recodeTable.data() + 64),
        _mm512_loadu_si512(recodeTable.data() + 128),
        _mm512_loadu_si512(recodeTable.data() + 192),
    };
    if (SameHalf(table.quarter0, table.quarter1, Identity.data()))
        RecodeAll<Changes::HighHalfOnly>(table, recodeTable, in, out, length);
    else if (SameHalf(table.quarter2, table.quarter3, Identity.data() + 128))
        RecodeAll<Changes::LowHalfOnly>(table, recodeTable, in, out, length);
    else
        RecodeAll<Changes::BothHalves>(table, recodeTable, in, out, length);
}

} // namespace krlc::kernels

#endif
