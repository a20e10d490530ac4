// The machine code behind RecodeBytes. Recoding is one table look-up per
// byte, so its speed is set by how many bytes one instruction can look up:
// a portable scalar loop, and on x86-64 an AVX2 and an AVX-512 VBMI kernel.
// Every kernel works for any 256-entry table and gives the same bytes.
//
// The best kernel the processor supports is chosen once, at start. The
// environment variable KRLC_RECODE_KERNEL (scalar, avx2 or avx512vbmi) forces
// one; an unknown or unsupported name is ignored. Tests and benchmarks pick
// kernels through the functions below.
#pragma once

#include "RecodeRules.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace krlc {

enum class RecodeKernel : std::uint8_t {
    Scalar,     // any processor; the reference the others must equal
    Avx2,       // x86-64 with AVX2: 16-entry look-ups, only the rows the table changes
    Avx512Vbmi, // x86-64 with AVX-512 VBMI: the whole table held in four registers
};

// "scalar", "avx2", "avx512vbmi": the names KRLC_RECODE_KERNEL takes.
std::string_view RecodeKernelName(RecodeKernel kernel) noexcept;
std::optional<RecodeKernel> RecodeKernelNamed(std::string_view name) noexcept;

// The kernels this processor runs, from the slowest (always Scalar) to the best.
std::span<const RecodeKernel> SupportedRecodeKernels() noexcept;
bool IsRecodeKernelSupported(RecodeKernel kernel) noexcept;

// The kernel RecodeBytes uses now.
RecodeKernel ActiveRecodeKernel() noexcept;

// Makes RecodeBytes use `kernel` from now on, in every thread. Returns false
// and changes nothing when the processor lacks it.
bool SetRecodeKernel(RecodeKernel kernel) noexcept;

// RecodeBytes through one given kernel, whatever is active; a kernel the
// processor lacks is replaced by Scalar. Same contract as RecodeBytes.
void RecodeBytesWith(RecodeKernel kernel, const RecodeTable& table, const char* source, char* destination,
                     std::size_t length) noexcept;

// The SIMD kernels write out-of-place recodings at least this long with
// streaming stores, as memcpy does for large copies: the destination is not
// read first and does not evict the source. Measured on a Zen 5 core, they win
// from 8 MiB on (1.2-1.4 times faster from 12 MiB). Shorter recodings (the
// command-line tool's chunks, most texts in the window) leave the result in
// the cache for whoever reads it next.
inline constexpr std::size_t RecodeStreamingThreshold = std::size_t(8) << 20;

} // namespace krlc
