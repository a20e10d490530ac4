# Writes the table of invisible characters that messages name instead of
# printing: the ranges of the Unicode categories Cc (controls), Zs, Zl, Zp
# (spaces and separators) and Cf (format characters), from the Unicode
# Character Database.
#   cmake -DUNICODE_DATA=.../UnicodeData.txt -DOUTPUT=.../InvisibleCharacters.inc -P GenerateInvisibleCharacters.cmake
file(STRINGS "${UNICODE_DATA}" lines REGEX "^[0-9A-F]+;[^;]*;(Cc|Zs|Zl|Zp|Cf);")
if(NOT lines)
  message(FATAL_ERROR "${UNICODE_DATA} holds no character of the categories Cc, Zs, Zl, Zp, Cf")
endif()

set(entries "")
set(first -1)
set(last -1)
set(category "")
macro(flush)
  if(NOT first EQUAL -1)
    math(EXPR first_hex "${first}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR last_hex "${last}" OUTPUT_FORMAT HEXADECIMAL)
    string(APPEND entries "    {${first_hex}, ${last_hex}, UnicodeCategory::${category}},\n")
  endif()
endmacro()

foreach(line IN LISTS lines)
  string(REPLACE ";" "|" fields "${line}")
  string(REGEX MATCH "^([0-9A-F]+)\\|[^|]*\\|([A-Za-z]+)\\|" match "${fields}")
  math(EXPR code "0x${CMAKE_MATCH_1}")
  set(this_category "${CMAKE_MATCH_2}")
  math(EXPR next "${last} + 1")
  if(this_category STREQUAL category AND code EQUAL next)
    set(last ${code})
  else()
    flush()
    set(first ${code})
    set(last ${code})
    set(category "${this_category}")
  endif()
endforeach()
flush()

file(WRITE "${OUTPUT}.part"
"// Made at build time from ${UNICODE_DATA} by GenerateInvisibleCharacters.cmake.
// Ranges of code points, ascending, each of one category.
${entries}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
