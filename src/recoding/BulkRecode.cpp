/*
 * Recodes a buffer by asking for the active kernel on each call and running that one.
 */
#include "BulkRecode.h"

#include "RecodeKernel.h"

namespace krlc {

std::size_t RecodeBytes(const RecodeTable& table, const char* source, char* destination,
                        std::size_t length) noexcept
{
    return RecodeBytesWith(ActiveRecodeKernel(), table, source, destination, length);
}

} // namespace krlc
