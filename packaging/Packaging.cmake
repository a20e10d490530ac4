# Packaging: what a Debian package holds beyond the programs (manual pages,
# AppStream data, the scalable icon, copyright and changelog) and CPack's
# settings for it; for Windows, a zip of krlc.exe and krlc-cli.exe with a
# README and the licence, and a setup that installs the same.
#   make package           build/krlc_<version>_<arch>.deb
#   make package-windows   build-windows/krlc-<version>-windows-x64.zip and
#                          build-windows/krlc-<version>-setup.exe
# The programs, the .desktop entry and the 32 x 32 icon are installed by
# src/qt and src/cli. The version is the one of project() in CMakeLists.txt.

# Who answers for the package. The project has no public address yet:
# .invalid is a name reserved never to exist, so nobody's mail is taken.
set(KRLC_MAINTAINER "krlc developers <krlc@krlc.invalid>")
# The AppStream id stays the same for the program's whole life: software
# centres know it by this name.
set(KRLC_APPSTREAM_ID "invalid.krlc.krlc")
set(KRLC_SCREENSHOT_URL "" CACHE STRING
    "Address on the web of docs/screenshot.png for the AppStream data (none: no screenshot)")

set(CPACK_PACKAGE_NAME krlc)
set(CPACK_PACKAGE_VENDOR "krlc developers")
set(CPACK_PACKAGE_CONTACT "${KRLC_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The translators' guide, also as one HTML page with its pictures inside
# (python3-markdown): Windows opens no .md, and the page needs no files beside it.
set(KRLC_GUIDE ${PROJECT_SOURCE_DIR}/docs/guide-ru.md)
set(KRLC_GUIDE_HTML ${PROJECT_BINARY_DIR}/packaging/guide-ru.html)
# Debian's python3 first: python3-markdown is installed for it.
find_program(KRLC_PYTHON3 python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(KRLC_PYTHON3 python3)
set(KRLC_GUIDE_RENDERED OFF)
if(KRLC_PYTHON3)
  execute_process(COMMAND ${KRLC_PYTHON3} -c "import markdown"
                  RESULT_VARIABLE markdown_missing OUTPUT_QUIET ERROR_QUIET)
  if(markdown_missing EQUAL 0)
    set(KRLC_GUIDE_RENDERED ON)
  endif()
endif()
if(KRLC_GUIDE_RENDERED)
  file(GLOB guide_pictures ${PROJECT_SOURCE_DIR}/docs/*.png)
  add_custom_command(OUTPUT ${KRLC_GUIDE_HTML}
    COMMAND ${KRLC_PYTHON3} ${PROJECT_SOURCE_DIR}/tools/render-guide.py ${KRLC_GUIDE} ${KRLC_GUIDE_HTML}
    DEPENDS ${KRLC_GUIDE} ${guide_pictures} ${PROJECT_SOURCE_DIR}/tools/render-guide.py
    VERBATIM)
  add_custom_target(krlc_guide ALL DEPENDS ${KRLC_GUIDE_HTML})
else()
  # The Windows build asks for it by name (CMakePresets.json): it fails there.
  add_custom_target(krlc_guide
    COMMAND ${CMAKE_COMMAND} -E echo "guide-ru.html needs python3-markdown (make windows installs it)"
    COMMAND ${CMAKE_COMMAND} -E false)
  if(NOT WIN32)
    message(WARNING "python3-markdown is missing: the package is made without guide-ru.html "
                    "(make installs it)")
  endif()
endif()

if(WIN32)
  # One folder: the programs beside the README and the licence, no bin\.
  # A plain variable, so that a cache made before (with bin) does not win.
  # Notepad takes the README's Russian for UTF-8 by its byte order mark.
  set(CMAKE_INSTALL_BINDIR .)
  string(ASCII 239 187 191 KRLC_UTF8_BOM)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt.in
                 ${PROJECT_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE CRLF)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright
                 ${PROJECT_BINARY_DIR}/packaging/copyright.txt @ONLY NEWLINE_STYLE CRLF)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/README.txt
                ${PROJECT_BINARY_DIR}/packaging/copyright.txt DESTINATION .)
  install(FILES ${KRLC_GUIDE_HTML} DESTINATION .)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "krlc-${PROJECT_VERSION}-windows-x64")
  include(CPack)

  # The setup (NSIS, Debian's nsis) installs what the zip holds: the install
  # rules put it into setup-files first.
  find_program(KRLC_MAKENSIS makensis)
  if(KRLC_MAKENSIS)
    set(KRLC_SETUP ${PROJECT_BINARY_DIR}/krlc-${PROJECT_VERSION}-setup.exe)
    set(KRLC_SETUP_FILES ${PROJECT_BINARY_DIR}/setup-files)
    set(KRLC_ICON ${PROJECT_BINARY_DIR}/src/win32/krlc.ico)
    set(KRLC_VERSION_QUAD ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
    set(setup_script ${PROJECT_BINARY_DIR}/packaging/setup.nsi)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/setup.nsi.in ${setup_script} @ONLY)
    add_custom_target(krlc_setup
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${KRLC_SETUP_FILES}
      COMMAND ${CMAKE_COMMAND} --install ${PROJECT_BINARY_DIR} --prefix ${KRLC_SETUP_FILES}
      COMMAND ${KRLC_MAKENSIS} -V2 -INPUTCHARSET UTF8 ${setup_script}
      COMMENT "krlc-${PROJECT_VERSION}-setup.exe"
      VERBATIM)
    add_dependencies(krlc_setup krlc krlc-cli krlc_guide)
  endif()
  return()
endif()

include(GNUInstallDirs)
include(${CMAKE_CURRENT_LIST_DIR}/Changelog.cmake)
set(packaging_source ${CMAKE_CURRENT_LIST_DIR})
set(packaging_build ${PROJECT_BINARY_DIR}/packaging)

# The manual pages carry the date of the newest changelog entry.
krlc_read_changelog(${packaging_source}/changelog changelog_versions changelog_dates)
list(GET changelog_dates 0 KRLC_RELEASE_DATE)

# gzip -n: no name or time stamp inside, so the same text gives the same file.
find_program(KRLC_GZIP gzip REQUIRED)
set(packaging_outputs)
function(krlc_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${KRLC_GZIP} -9n -c ${source} > ${target}
    DEPENDS ${source} VERBATIM)
  set(packaging_outputs ${packaging_outputs} ${target} PARENT_SCOPE)
endfunction()

set(man_pages krlc-cli)
if(KRLC_BUILD_WINDOW)
  list(APPEND man_pages krlc)
endif()
foreach(page IN LISTS man_pages)
  configure_file(${packaging_source}/man/${page}.1.in ${packaging_build}/${page}.1 @ONLY)
  krlc_gzip(${packaging_build}/${page}.1 ${packaging_build}/${page}.1.gz)
  install(FILES ${packaging_build}/${page}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
# krlc-cli's page in Russian (UTF-8, as man-db reads pages under ru), made
# from the same help run in Russian.
configure_file(${packaging_source}/man/krlc-cli.ru.1.in ${packaging_build}/ru/krlc-cli.1 @ONLY)
krlc_gzip(${packaging_build}/ru/krlc-cli.1 ${packaging_build}/ru/krlc-cli.1.gz)
install(FILES ${packaging_build}/ru/krlc-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/ru/man1)

krlc_gzip(${packaging_source}/changelog ${packaging_build}/changelog.gz)
install(FILES ${packaging_build}/changelog.gz ${packaging_source}/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${KRLC_GUIDE} DESTINATION ${CMAKE_INSTALL_DOCDIR})
if(KRLC_GUIDE_RENDERED)
  install(FILES ${KRLC_GUIDE_HTML} DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

if(KRLC_BUILD_WINDOW)
  set(metainfo ${packaging_build}/${KRLC_APPSTREAM_ID}.metainfo.xml)
  add_custom_command(OUTPUT ${metainfo}
    COMMAND ${CMAKE_COMMAND} -DTEMPLATE=${packaging_source}/krlc.metainfo.xml.in
            -DCHANGELOG=${packaging_source}/changelog -DOUTPUT=${metainfo}
            -DID=${KRLC_APPSTREAM_ID} -DHOMEPAGE=${PROJECT_HOMEPAGE_URL}
            -DSCREENSHOT_URL=${KRLC_SCREENSHOT_URL}
            -P ${packaging_source}/Metainfo.cmake
    DEPENDS ${packaging_source}/krlc.metainfo.xml.in ${packaging_source}/changelog
            ${packaging_source}/Metainfo.cmake ${packaging_source}/Changelog.cmake
    VERBATIM)
  list(APPEND packaging_outputs ${metainfo})
  install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${packaging_source}/icons/krlc.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

add_custom_target(krlc_packaging_files ALL DEPENDS ${packaging_outputs})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION [=[
krlc helps translate Ultima Underworld 1 into Russian. The Russian font of
the game's floppy version (Font5x6p.sys) stores each Cyrillic letter as one
ASCII character: krlc recodes Windows-1251 text into that coding to put it
into the game, and recodes game text back to Cyrillic to read it.

 * krlc, the window: open a file, recode every line with one button, edit
   by hand, see the line as the game draws it, and save the text next to
   the file.
 * krlc-cli, the same coding from the command line, for many files, scripts
   and build steps: UTF-8 or Windows-1251 text, a check of what the game
   cannot show, a picture of a text as the game lays it out in its own
   font, and the game's string file (STRINGS.PAK) unpacked to an editable
   text and packed back.

Neither program writes the file it reads: the result goes to the file's
name with 2 appended, replaced only once it is written whole.]=])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# krlc-cli loads zlib only when it writes a picture, so the search for linked
# libraries does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "zlib1g (>= 1:1.2.0)")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The homepage, when project() has one, is taken from it.
# A changelog whose newest entry is not this version stops the package.
set(KRLC_CHANGELOG ${packaging_source}/changelog)
configure_file(${packaging_source}/CheckChangelog.cmake.in ${packaging_build}/CheckChangelog.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${packaging_build}/CheckChangelog.cmake)
include(CPack)
