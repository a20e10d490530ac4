# Writes the AppStream metainfo from packaging/krlc.metainfo.xml.in:
#   cmake -DTEMPLATE=... -DCHANGELOG=... -DOUTPUT=... -DID=...
#         [-DHOMEPAGE=URL] [-DSCREENSHOT_URL=URL] -P Metainfo.cmake
# The releases come from the changelog. A screenshot needs an address on the
# web (AppStream takes no file), so without SCREENSHOT_URL there is none.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)

foreach(required TEMPLATE CHANGELOG OUTPUT ID)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "Metainfo.cmake: -D${required}=... is missing")
  endif()
endforeach()

krlc_read_changelog("${CHANGELOG}" versions dates)
set(RELEASES "")
foreach(version date IN ZIP_LISTS versions dates)
  string(APPEND RELEASES "    <release version=\"${version}\" date=\"${date}\"/>\n")
endforeach()
string(REGEX REPLACE "\n$" "" RELEASES "${RELEASES}")

set(URLS "")
if(HOMEPAGE)
  set(URLS "  <url type=\"homepage\">${HOMEPAGE}</url>")
endif()

set(SCREENSHOTS "")
if(SCREENSHOT_URL)
  string(CONCAT SCREENSHOTS
    "  <screenshots>\n"
    "    <screenshot type=\"default\">\n"
    "      <caption>The window with a Russian text recoded to the game's Latin coding</caption>\n"
    "      <image>${SCREENSHOT_URL}</image>\n"
    "    </screenshot>\n"
    "  </screenshots>")
endif()

file(READ "${TEMPLATE}" text)
string(CONFIGURE "${text}" text @ONLY)
# An empty block leaves no empty line behind.
string(REGEX REPLACE "\n\n+" "\n" text "${text}")
file(WRITE "${OUTPUT}" "${text}")
