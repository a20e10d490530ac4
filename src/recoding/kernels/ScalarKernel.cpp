#include "Kernels.h"

namespace krlc::kernels {

void RecodeScalar(const RecodeTable& table, const unsigned char* in, unsigned char* out,
                  std::size_t length) noexcept
{
    for (std::size_t i = 0; i < length; ++i)
        out[i] = table[in[i]];
}

} // namespace krlc::kernels
