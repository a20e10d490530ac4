# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (package
# g++-mingw-w64-x86-64). The posix thread model, so that the standard
# library's threads work; linked statically, so that the program is one .exe
# that needs only Windows' own DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KRLC_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${KRLC_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${KRLC_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${KRLC_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KRLC_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# GCC keeps the stack only 16-byte aligned on Win64 but still spills AVX
# registers with aligned moves (GCC bug 54412): the AVX2 and AVX-512 kernels
# would crash. The assembler turns every aligned vector move into the
# unaligned form, which costs nothing on aligned data.
set(CMAKE_C_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")
set(CMAKE_CXX_FLAGS_INIT "-Wa,-muse-unaligned-vector-move")

# No libstdc++, libgcc or winpthread DLL beside the program; a release keeps
# no symbols (a third of its size).
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Lets CMake run what it builds (try_run, tests) when Wine is there.
find_program(KRLC_WINE NAMES wine wine64)
if(KRLC_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KRLC_WINE})
endif()

# Libraries that are headers only come from the build machine, one folder each.
set(CLI11_DIR ${CMAKE_CURRENT_LIST_DIR}/cross CACHE PATH "CLI11 for the cross build")
