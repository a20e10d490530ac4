#include "RecodeKernel.h"

#include "kernels/Kernels.h"

#include <array>
#include <atomic>
#include <cstdlib>

namespace krlc {
namespace {

constexpr std::array<std::pair<RecodeKernel, std::string_view>, 3> KernelNames{{
    {RecodeKernel::Scalar, "scalar"},
    {RecodeKernel::Avx2, "avx2"},
    {RecodeKernel::Avx512Vbmi, "avx512vbmi"},
}};

struct KernelList {
    std::array<RecodeKernel, KernelNames.size()> kernels{};
    std::size_t count = 0;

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
    static const KernelList list = DetectKernels();
    return list;
}

RecodeKernel InitialKernel() noexcept
{
    if (const char* forced = std::getenv("KRLC_RECODE_KERNEL")) {
        const auto kernel = RecodeKernelNamed(forced);
        if (kernel && IsRecodeKernelSupported(*kernel))
            return *kernel;
    }
    return Supported().kernels[Supported().count - 1];
}

std::atomic<RecodeKernel>& Active() noexcept
{
    static std::atomic<RecodeKernel> active{InitialKernel()};
    return active;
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

RecodeKernel ActiveRecodeKernel() noexcept
{
    return Active().load(std::memory_order_relaxed);
}

bool SetRecodeKernel(RecodeKernel kernel) noexcept
{
    if (!IsRecodeKernelSupported(kernel))
        return false;
    Active().store(kernel, std::memory_order_relaxed);
    return true;
}

std::size_t RecodeBytesWith(RecodeKernel kernel, const RecodeTable& table, const char* source,
                            char* destination, std::size_t length) noexcept
{
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    auto* out = reinterpret_cast<unsigned char*>(destination);
    switch (IsRecodeKernelSupported(kernel) ? kernel : RecodeKernel::Scalar) {
#if defined(__x86_64__)
    case RecodeKernel::Avx512Vbmi:
        kernels::RecodeAvx512Vbmi(table, in, out, length);
        break;
    case RecodeKernel::Avx2:
        kernels::RecodeAvx2(table, in, out, length);
        break;
#endif
    default:
        kernels::RecodeScalar(table, in, out, length);
        break;
    }
    return length;
}

} // namespace krlc
