# Checks that the shipped texts take the release's version and date from where they stand by
# hand, the top CMakeLists.txt, and its copyright notice from LICENSE: the project is configured
# with another release stood in for them, and each generated text must name that one. The
# Windows texts (the version resource, the README beside the program, the installer's values and
# the names of the zip and the installer), which only the cross build writes, are made from their
# templates here with that release and another notice, and read back the same way.
#
#   cmake -DSOURCE=<source dir> -DWORK=<scratch dir> -P ReleaseTexts.cmake
#
# With -DCHECK_DATE=<date> it only writes that date as the changelog would, for the cases below
# that a bad date must end.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ReleaseFacts.cmake)

if(DEFINED CHECK_DATE)
  korvane_rfc2822_date("${CHECK_DATE}" written)
  message("${written}")
  return()
endif()

set(failures 0)
function(expect what found wanted)
  if(NOT found STREQUAL wanted)
    message(SEND_ERROR "${what}:\n  found  \"${found}\"\n  wanted \"${wanted}\"")
  endif()
endfunction()

# The changelog's date, by what `date -u -R` says of each: the turn of a century that is a leap
# year, one that is not, the start of a year, and days either side of February.
foreach(case IN ITEMS
    "2026-12-18|Fri, 18 Dec 2026" "2000-02-29|Tue, 29 Feb 2000" "2100-03-01|Mon, 01 Mar 2100"
    "2024-01-01|Mon, 01 Jan 2024" "1999-12-31|Fri, 31 Dec 1999" "2031-03-04|Tue, 04 Mar 2031")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 date)
  list(GET case 1 wanted)
  korvane_rfc2822_date(${date} written)
  expect("the changelog's date for ${date}" "${written}" "${wanted} 00:00:00 +0000")
endforeach()

# A date that no calendar has ends the configure, saying so, rather than reach a changelog.
foreach(date IN ITEMS "18.12.2026" "2026-13-01" "2026-00-10" "2026-04-31" "2026-12-1"
    "2026-02-29" "2100-02-29")
  execute_process(COMMAND ${CMAKE_COMMAND} -DCHECK_DATE=${date} -P ${CMAKE_CURRENT_LIST_FILE}
    RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
  if(status EQUAL 0 OR NOT said MATCHES "The release date \"${date}\"")
    message(SEND_ERROR "the release date ${date} was taken (status ${status}): ${said}")
  endif()
endforeach()

# Another release, stood in where project() has set its own.
set(version 2.3.4)
set(date 2031-03-04)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
# Every name under which project() gives the version, CPack reading the top project's.
set(release "set(KORVANE_RELEASE_DATE ${date})\n")
foreach(prefix IN ITEMS PROJECT_VERSION CMAKE_PROJECT_VERSION korvane_VERSION)
  string(APPEND release "set(${prefix} ${version})\n" "set(${prefix}_MAJOR 2)\n"
    "set(${prefix}_MINOR 3)\n" "set(${prefix}_PATCH 4)\n")
endforeach()
file(WRITE ${WORK}/other-release.cmake "${release}")
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/build -DKORVANE_TESTS=OFF
    -DCMAKE_PROJECT_korvane_INCLUDE=${WORK}/other-release.cmake
  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "configuring with release ${version} of ${date} failed:\n${said}")
endif()

set(out ${WORK}/build/packaging)
function(first_line file regex out)
  file(STRINGS ${file} lines REGEX "${regex}" LIMIT_COUNT 1)
  # A semicolon in the line comes escaped, as in any list.
  string(REPLACE "\\;" ";" line "${lines}")
  set(${out} "${line}" PARENT_SCOPE)
endfunction()

first_line(${out}/korvane.1 "^\\.TH " header)
expect("the manual page's header" "${header}"
  ".TH KORVANE 1 ${date} \"Korvane ${version}\" \"User Commands\"")
first_line(${out}/org.korvane.korvane.metainfo.xml "<release " release)
string(STRIP "${release}" release)
expect("the listing's release" "${release}" "<release version=\"${version}\" date=\"${date}\"/>")
first_line(${out}/changelog "^korvane " entry)
expect("the changelog's entry" "${entry}" "korvane (${version}) unstable; urgency=medium")
first_line(${out}/changelog "^ -- " trailer)
if(NOT trailer MATCHES "  Tue, 04 Mar 2031 00:00:00 \\+0000$")
  message(SEND_ERROR "the changelog's trailer gives another date: \"${trailer}\"")
endif()
first_line(${WORK}/build/CPackConfig.cmake "CPACK_PACKAGE_VERSION " package)
expect("the package's version" "${package}" "set(CPACK_PACKAGE_VERSION \"${version}\")")

# The copyright file's notice is LICENSE's, whatever its years.
first_line(${SOURCE}/LICENSE "^Copyright \\(c\\) " notice)
string(REGEX REPLACE "^Copyright \\(c\\) " "Copyright: " notice "${notice}")
first_line(${out}/copyright "^Copyright: " copyright)
expect("the copyright file's notice" "${copyright}" "${notice}")

# The Windows texts, which only the cross build writes: without its compiler they are made here
# from the same templates and values (packaging/WindowsRelease.cmake and the version resource's
# template), with the other release stood in as above, and another notice too, the facts derived
# from them as the top CMakeLists.txt derives them.
set(holder "Someone Else")
set(notice "2029-2031 ${holder}")
file(WRITE ${WORK}/LICENSE "MIT License\n\nCopyright (c) ${notice}\n")
include(${WORK}/other-release.cmake)
korvane_release_facts(DATE ${KORVANE_RELEASE_DATE} LICENSE ${WORK}/LICENSE)
set(windows ${WORK}/windows)
set(KORVANE_WINDOWS_README ${windows}/README.txt)
include(${SOURCE}/packaging/WindowsRelease.cmake)
set(KORVANE_RESOURCE_TARGET korvane)
configure_file(${SOURCE}/platform/win32/korvane.rc.in ${windows}/korvane.rc @ONLY)
# What cpack gives the installer's script: the version is project()'s, as for the Debian package.
set(CPACK_PACKAGE_VERSION ${version})
configure_file(${SOURCE}/packaging/nsis/NSIS.template.in ${windows}/project.nsi @ONLY)

string(REPLACE "." "," numbers "${version}")
first_line(${windows}/korvane.rc "^FILEVERSION " line)
expect("the version resource's file version" "${line}" "FILEVERSION ${numbers},0")
first_line(${windows}/korvane.rc "^PRODUCTVERSION " line)
expect("the version resource's product version" "${line}" "PRODUCTVERSION ${numbers},0")
foreach(case IN ITEMS "FileVersion|${version}" "ProductVersion|${version}"
    "CompanyName|${holder}" "LegalCopyright|Copyright (C) ${notice}. MIT licence.")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 key)
  list(GET case 1 wanted)
  first_line(${windows}/korvane.rc "VALUE \"${key}\"" line)
  string(STRIP "${line}" line)
  expect("the version resource's ${key}" "${line}" "VALUE \"${key}\", \"${wanted}\"")
endforeach()

file(STRINGS ${KORVANE_WINDOWS_README} title LIMIT_COUNT 1)
expect("the Windows README's title" "${title}" "Korvane ${version} for Windows")
# Read as bytes, since file(READ) would drop the carriage returns; each followed by a comma.
file(READ ${KORVANE_WINDOWS_README} bytes HEX)
string(REGEX REPLACE "(..)" "\\1," bytes "${bytes}")
string(REPLACE "0d,0a," "" bare ",${bytes}")
if(NOT bytes MATCHES "0d,0a,$" OR bare MATCHES ",0[ad],")
  message(SEND_ERROR "the Windows README's lines do not all end in CR LF")
endif()

foreach(case IN ITEMS "VIProductVersion \"${version}.0\""
    "VIAddVersionKey \"ProductVersion\" \"${version}\""
    "VIAddVersionKey \"FileVersion\" \"${version}\""
    "VIAddVersionKey \"CompanyName\" \"${holder}\""
    "VIAddVersionKey \"LegalCopyright\" \"Copyright (c) ${notice}\""
    "WriteRegStr HKLM \"\${UNINSTALL_KEY}\" \"DisplayVersion\" \"${version}\""
    "WriteRegStr HKLM \"\${UNINSTALL_KEY}\" \"Publisher\" \"${holder}\"")
  # The line that says it: all but the last of the words.
  string(REGEX REPLACE " \"[^\"]*\"$" "" start "${case}")
  string(REGEX REPLACE "[][\\\\.*^$()+?{}|]" "\\\\\\0" pattern "${start}")
  first_line(${windows}/project.nsi "^ *${pattern}" line)
  string(STRIP "${line}" line)
  expect("the installer's ${start}" "${line}" "${case}")
endforeach()

# The zip's name, and the installer's, which nsis/NsisOptions.cmake sets as cpack reads it for
# that generator.
expect("the zip's name" "${CPACK_PACKAGE_FILE_NAME}" "korvane-${version}-windows-x64")
set(CPACK_GENERATOR NSIS)
include(${SOURCE}/packaging/nsis/NsisOptions.cmake)
expect("the installer's name" "${CPACK_PACKAGE_FILE_NAME}" "korvane-${version}-windows-x64-setup")
