// The whole 256-entry table in four zmm registers. vpermi2b looks up 64 bytes
// at once in a 128-entry table held in two registers, using the low seven bits
// of each byte; two look-ups cover both halves of the table and bit 7 of each
// byte picks between them. Heads and tails use masked loads and stores, so a
// short text (one line of the editor) is one pass of the loop body.
#if defined(__x86_64__)

#include "Kernels.h"

#include <immintrin.h>

#include <cstdint>

#define KRLC_TARGET_AVX512VBMI __attribute__((target("avx512vbmi,avx512bw,avx512f")))

namespace krlc::kernels {
namespace {

struct Zmm256Table {
    __m512i quarter0, quarter1, quarter2, quarter3;
};

KRLC_TARGET_AVX512VBMI inline __m512i Recode(const Zmm256Table& table, __m512i bytes)
{
    const __m512i low = _mm512_permutex2var_epi8(table.quarter0, bytes, table.quarter1);
    const __m512i high = _mm512_permutex2var_epi8(table.quarter2, bytes, table.quarter3);
    return _mm512_mask_blend_epi8(_mm512_movepi8_mask(bytes), low, high);
}

// Up to 64 bytes through a mask: bytes outside it are neither read nor written.
KRLC_TARGET_AVX512VBMI inline void RecodeMasked(const Zmm256Table& table, const unsigned char* in,
                                                unsigned char* out, std::size_t count)
{
    const __mmask64 mask = count >= 64 ? ~__mmask64(0) : (__mmask64(1) << count) - 1;
    _mm512_mask_storeu_epi8(out, mask, Recode(table, _mm512_maskz_loadu_epi8(mask, in)));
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

    if (length <= 64) {
        RecodeMasked(table, in, out, length);
        return;
    }

    // Align the destination so that no store splits a cache line.
    const std::size_t head = (64 - (reinterpret_cast<std::uintptr_t>(out) & 63)) & 63;
    RecodeMasked(table, in, out, head);
    std::size_t i = head;

    const bool streaming = length >= RecodeStreamingThreshold && in != out;
    if (streaming) {
        for (; i + 256 <= length; i += 256) {
            const __m512i a = _mm512_loadu_si512(in + i);
            const __m512i b = _mm512_loadu_si512(in + i + 64);
            const __m512i c = _mm512_loadu_si512(in + i + 128);
            const __m512i d = _mm512_loadu_si512(in + i + 192);
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i), Recode(table, a));
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i + 64), Recode(table, b));
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i + 128), Recode(table, c));
            _mm512_stream_si512(reinterpret_cast<__m512i*>(out + i + 192), Recode(table, d));
        }
        _mm_sfence();
    } else {
        for (; i + 256 <= length; i += 256) {
            const __m512i a = _mm512_loadu_si512(in + i);
            const __m512i b = _mm512_loadu_si512(in + i + 64);
            const __m512i c = _mm512_loadu_si512(in + i + 128);
            const __m512i d = _mm512_loadu_si512(in + i + 192);
            _mm512_store_si512(out + i, Recode(table, a));
            _mm512_store_si512(out + i + 64, Recode(table, b));
            _mm512_store_si512(out + i + 128, Recode(table, c));
            _mm512_store_si512(out + i + 192, Recode(table, d));
        }
    }
    for (; i + 64 <= length; i += 64)
        _mm512_store_si512(out + i, Recode(table, _mm512_loadu_si512(in + i)));
    RecodeMasked(table, in + i, out + i, length - i);
}

} // namespace krlc::kernels

#endif
