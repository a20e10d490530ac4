/*
 * Hands out one table of zlib function pointers, filled in a way chosen at compile time by
 * KRLC_ZLIB_AT_RUNTIME. With the macro, the first call to Zlib builds a static LoadedZlib that
 * opens the library and looks up each function, and later calls get that same outcome, success or
 * failure. Without it, the table is a constant of linked addresses and there is no failure to
 * report.
 */
#include "Zlib.h"

#include "i18n/Translate.h"

#if defined(KRLC_ZLIB_AT_RUNTIME)
#include <dlfcn.h>
#endif

namespace krlc::png {

#if defined(KRLC_ZLIB_AT_RUNTIME)

namespace {

// The name every zlib since 1.0 has as its soname.
constexpr const char* ZlibName = "libz.so.1";

template <typename Function>
bool Find(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

struct LoadedZlib {
    ZlibCalls calls{};
    std::string why;
    bool loaded = false;

    LoadedZlib()
    {
        // Kept for the whole run: the process ends long before it would matter.
        void* library = dlopen(ZlibName, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* error = dlerror();
            why = i18n::Fill(i18n::Tr("cannot load zlib: %1"), {error != nullptr ? error : ZlibName});
            return;
        }
        // The chain stops at the first name not found and leaves the later pointers null, so Zlib
        // hands out the table only when all were found.
        loaded = Find(library, "crc32", calls.crc32) && Find(library, "deflateInit_", calls.deflateInit_) &&
                 Find(library, "deflate", calls.deflate) && Find(library, "deflateEnd", calls.deflateEnd) && Find(library, "inflateInit_", calls.inflateInit_) &&
                 Find(library, "inflate", calls.inflate) && Find(library, "inflateEnd", calls.inflateEnd);
        if (!loaded)
            why = i18n::Fill(i18n::Tr("cannot use zlib: %1 lacks a function the PNG writer or reader needs"), {ZlibName});
    }
};

} // namespace

const ZlibCalls* Zlib(std::string& why)
{
    static const LoadedZlib zlib;
    if (!zlib.loaded) {
        why = zlib.why;
        return nullptr;
    }
    return &zlib.calls;
}

#else

const ZlibCalls* Zlib(std::string&)
{
    static constexpr ZlibCalls linked{&::crc32,        &::deflateInit_, &::deflate,   &::deflateEnd,
                                         &::inflateInit_, &::inflate,      &::inflateEnd};
    return &linked;
}

#endif

} // namespace krlc::png
