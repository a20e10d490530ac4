# Writes the table of lower-case forms that the program's title uses: every
# character with a simple lower-case mapping in UnicodeData.txt, and the
# unconditional longer ones of SpecialCasing.txt in their place, ascending.
#   cmake -DUNICODE_DATA=.../UnicodeData.txt -DSPECIAL_CASING=.../SpecialCasing.txt
#         -DOUTPUT=.../LowerCase.inc -P GenerateLowerCase.cmake
# Field 13 of UnicodeData.txt is the simple lower-case mapping.
file(STRINGS "${UNICODE_DATA}" lines
     REGEX "^[0-9A-F]+;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[0-9A-F]+;")
if(NOT lines)
  message(FATAL_ERROR "${UNICODE_DATA} holds no lower-case mapping")
endif()
# code; lower; title; upper; # comment -- no condition field.
file(STRINGS "${SPECIAL_CASING}" special REGEX "^[0-9A-F]+; [0-9A-F ]+; [0-9A-F ]*; [0-9A-F ]*; #")

# A character as an escape that the compiler writes in UTF-8.
function(escape codes result)
  set(text "")
  string(REPLACE " " ";" codes "${codes}")
  foreach(code IN LISTS codes)
    string(LENGTH "${code}" length)
    math(EXPR zeros "8 - ${length}")
    string(REPEAT "0" ${zeros} padding)
    string(APPEND text "\\U${padding}${code}")
  endforeach()
  set(${result} "${text}" PARENT_SCOPE)
endfunction()

foreach(line IN LISTS special)
  string(REGEX MATCH "^([0-9A-F]+); ([0-9A-F ]+);" match "${line}")
  string(STRIP "${CMAKE_MATCH_2}" lower)
  if(NOT lower STREQUAL CMAKE_MATCH_1)
    set(special_${CMAKE_MATCH_1} "${lower}")
  endif()
endforeach()

set(entries "")
foreach(line IN LISTS lines)
  string(REGEX MATCH "^([0-9A-F]+);[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;[^;]*;([0-9A-F]+);"
         match "${line}")
  set(code "${CMAKE_MATCH_1}")
  set(lower "${CMAKE_MATCH_2}")
  if(DEFINED special_${code})
    set(lower "${special_${code}}")
  endif()
  escape("${lower}" text)
  string(APPEND entries "    {0x${code}, \"${text}\"},\n")
endforeach()

file(WRITE "${OUTPUT}.part"
"// Made at build time from ${UNICODE_DATA} and ${SPECIAL_CASING}
// by GenerateLowerCase.cmake. Ascending by code point.
${entries}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
