// How GoogleTest shows the module's values in failures.
#pragma once

#include "game/strings/StringDump.h"

#include <ostream>

namespace krlc::game {

inline void PrintTo(const DumpPosition& position, std::ostream* out)
{
    *out << position.line << ':' << position.column;
}

} // namespace krlc::game
