// The kernels behind RecodeBytesWith; only RecodeKernel.cpp calls them.
// Each recodes `length` bytes from `in` to `out` (the same pointer for in
// place, otherwise not overlapping). The SIMD kernels are compiled for their
// instruction set by function attributes, so the library itself builds for
// plain x86-64; they must only be called when the processor has the set.
#pragma once

#include "recoding/RecodeKernel.h"

#include <cstddef>

namespace krlc::kernels {

void RecodeScalar(const RecodeTable& table, const unsigned char* in, unsigned char* out,
                  std::size_t length) noexcept;

#if defined(__x86_64__)
void RecodeAvx2(const RecodeTable& table, const unsigned char* in, unsigned char* out,
                std::size_t length) noexcept;
void RecodeAvx512Vbmi(const RecodeTable& table, const unsigned char* in, unsigned char* out,
                      std::size_t length) noexcept;
#endif

} // namespace krlc::kernels
