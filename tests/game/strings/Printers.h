// How GoogleTest shows a place in the dump in failures.
#pragma once

#include "text/TextPosition.h"

#include <ostream>

namespace krlc::text {

inline void PrintTo(const TextPosition& position, std::ostream* out)
{
    *out << position.line << ':' << position.column;
}

} // namespace krlc::text
