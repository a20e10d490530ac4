# CLI11 for a cross build. It is headers only, so the build machine's copy
# (Debian's libcli11-dev) serves any target; but its own package file would
# hand the compiler all of /usr/include, whose C library headers would then
# take the place of the target's. Only CLI11's folder is shown here.
find_path(KRLC_HOST_CLI11_INCLUDE CLI/CLI.hpp
    PATHS /usr/include /usr/local/include
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(NOT KRLC_HOST_CLI11_INCLUDE)
  set(CLI11_FOUND FALSE)
  set(CLI11_NOT_FOUND_MESSAGE "CLI/CLI.hpp not found on the build machine (libcli11-dev)")
  return()
endif()

if(NOT TARGET CLI11::CLI11)
  set(_krlc_cli11_folder ${CMAKE_BINARY_DIR}/host-headers)
  file(MAKE_DIRECTORY ${_krlc_cli11_folder})
  file(CREATE_LINK ${KRLC_HOST_CLI11_INCLUDE}/CLI ${_krlc_cli11_folder}/CLI SYMBOLIC)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
  set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${_krlc_cli11_folder})
  unset(_krlc_cli11_folder)
endif()
set(CLI11_FOUND TRUE)
