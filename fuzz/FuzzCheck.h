// A property that does not hold is a crash for libFuzzer: it keeps the input
// that broke it and reports it like a sanitizer finding.
#pragma once

#include <cstdio>
#include <cstdlib>

#define KRLC_FUZZ_CHECK(condition, what)                                                    \
    do {                                                                                    \
        if (!(condition)) {                                                                 \
            std::fprintf(stderr, "%s:%d: property broken: %s\n  (%s)\n", __FILE__, __LINE__, \
                         what, #condition);                                                 \
            std::abort();                                                                   \
        }                                                                                   \
    } while (false)
