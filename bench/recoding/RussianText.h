// Russian prose for the benchmarks, in Windows-1251: sentences of common
// words, capitals, punctuation, «quotes», dashes and numbers, in CR LF lines
// of about 70 characters with blank lines between paragraphs. The same seed
// always gives the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace krlc::bench {

std::string RussianText(std::size_t length, std::uint32_t seed = 1);

} // namespace krlc::bench
