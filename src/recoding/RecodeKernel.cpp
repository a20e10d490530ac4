/*
 * Finds out which kernels the processor runs, settles on one and routes recodings to it. The
 * choice lives in two atomics, the kernel's number and its function. RecodeBytes calls through the
 * function pointer, which at first leads to ResolveThenRecode: that makes the choice, stores the
 * real function and does the first recoding itself. SetRecodeKernel overwrites both atomics, while
 * RecodeBytesWith leaves them alone.
 */
#include "RecodeKernel.h"

#include "BulkRecode.h"
#include "kernels/Kernels.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace krlc {
namespace {

// Also sets the capacity of KernelList, so a new kernel needs its row here before DetectKernels
// may add it.
constexpr std::array<std::pair<RecodeKernel, std::string_view>, 3> KernelNames{{
    {RecodeKernel::Scalar, "scalar"},
    {RecodeKernel::Avx2, "avx2"},
    {RecodeKernel::Avx512Vbmi, "avx512vbmi"},
}};

struct KernelList {
    std::array<RecodeKernel, KernelNames.size()> kernels{};
    std::size_t count = 0;

    // No bounds check: the array has room for each named kernel once.
    void Add(RecodeKernel kernel) { kernels[count++] = kernel; }
    bool Contains(RecodeKernel kernel) const
    {
        for (std::size_t i = 0; i < count; ++i)
            if (kernels[i] == kernel)
                return true;
        return false;
    }
};

KernelList DetectKernels() noexcept
{
    KernelList list;
    // Added unconditionally, so the list is never empty and `count - 1` in InitialKernel cannot
    // wrap. The order of the additions matters too, as the last one becomes the default.
    list.Add(RecodeKernel::Scalar);
#if defined(__x86_64__)
    // Also checks that the operating system saves the registers involved.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        list.Add(RecodeKernel::Avx2);
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512vbmi"))
        list.Add(RecodeKernel::Avx512Vbmi);
#endif
    return list;
}

const KernelList& Supported() noexcept
{
    // Built on the first call, under the language's lock for local statics, so a caller running
    // during static initialisation still gets a filled list.
    static const KernelList list = DetectKernels();
    return list;
}

using KernelFunction = void (*)(const RecodeTable&, const unsigned char*, unsigned char*, std::size_t) noexcept;

KernelFunction FunctionOf(RecodeKernel kernel) noexcept
{
    switch (kernel) {
#if defined(__x86_64__)
    case RecodeKernel::Avx512Vbmi:
        return kernels::RecodeAvx512Vbmi;
    case RecodeKernel::Avx2:
        return kernels::RecodeAvx2;
#endif
    // Takes Scalar and, on builds for other processors, the two vector kernels, whose functions do
    // not exist there.
    default:
        return kernels::RecodeScalar;
    }
}

RecodeKernel InitialKernel() noexcept
{
    if (const char* forced = std::getenv("KRLC_RECODE_KERNEL")) {
        const auto kernel = RecodeKernelNamed(forced);
        if (kernel && IsRecodeKernelSupported(*kernel))
            return *kernel;
    }
    // With AVX2 but no VBMI the list is Scalar, Avx2: count is 2 and entry 1, Avx2, is taken.
    return Supported().kernels[Supported().count - 1];
}

void ResolveThenRecode(const RecodeTable& table, const unsigned char* in, unsigned char* out,
                       std::size_t length) noexcept;

// The kernel and its function. Constant until the first use chooses them (so
// that no order of starting up sees them unset); from then on RecodeBytes
// only calls the function.
constexpr int Unchosen = -1;
struct ActiveKernel {
    std::atomic<int> kernel{Unchosen};
    std::atomic<KernelFunction> function{ResolveThenRecode};
};
constinit ActiveKernel active;

RecodeKernel ChosenKernel() noexcept
{
    int kernel = active.kernel.load(std::memory_order_acquire);
    if (kernel == Unchosen) {
        // A kernel set meanwhile by SetRecodeKernel wins.
        active.kernel.compare_exchange_strong(kernel, int(InitialKernel()), std::memory_order_acq_rel);
        // A successful exchange leaves the local `kernel` at -1, so the value is read again; after
        // a failed one this yields the kernel that another thread stored.
        kernel = active.kernel.load(std::memory_order_acquire);
        active.function.store(FunctionOf(RecodeKernel(kernel)), std::memory_order_release);
    }
    return RecodeKernel(kernel);
}

void ResolveThenRecode(const RecodeTable& table, const unsigned char* in, unsigned char* out,
                       std::size_t length) noexcept
{
    FunctionOf(ChosenKernel())(table, in, out, length);
}

} // namespace

std::string_view RecodeKernelName(RecodeKernel kernel) noexcept
{
    for (const auto& [k, name] : KernelNames)
        if (k == kernel)
            return name;
    return {};
}

std::optional<RecodeKernel> RecodeKernelNamed(std::string_view name) noexcept
{
    for (const auto& [kernel, kernelName] : KernelNames)
        if (kernelName == name)
            return kernel;
    return std::nullopt;
}

std::span<const RecodeKernel> SupportedRecodeKernels() noexcept
{
    return {Supported().kernels.data(), Supported().count};
}

bool IsRecodeKernelSupported(RecodeKernel kernel) noexcept
{
    return Supported().Contains(kernel);
}

// Asking counts as a first use: it may read the environment and fix the choice.
RecodeKernel ActiveRecodeKernel() noexcept
{
    return ChosenKernel();
}

bool SetRecodeKernel(RecodeKernel kernel) noexcept
{
    if (!IsRecodeKernelSupported(kernel))
        return false;
    active.kernel.store(int(kernel), std::memory_order_release);
    active.function.store(FunctionOf(kernel), std::memory_order_release);
    return true;
}

void RecodeBytesWith(RecodeKernel kernel, const RecodeTable& table, const char* source, char* destination,
                     std::size_t length) noexcept
{
    // The check comes before the call because an instruction the processor lacks would end the
    // program.
    FunctionOf(IsRecodeKernelSupported(kernel) ? kernel : RecodeKernel::Scalar)(
        table, reinterpret_cast<const unsigned char*>(source), reinterpret_cast<unsigned char*>(destination), length);
}

void RecodeBytes(const RecodeTable& table, const char* source, char* destination, std::size_t length) noexcept
{
    active.function.load(std::memory_order_acquire)(table, reinterpret_cast<const unsigned char*>(source),
                                                    reinterpret_cast<unsigned char*>(destination), length);
}

} // namespace krlc
