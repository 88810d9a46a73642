# What the shipped texts say of the release, derived from the two facts that stand by hand: the
# version in project() and KORVANE_RELEASE_DATE, both in the top CMakeLists.txt, and the
# copyright notice, which stands in LICENSE. The manual page, the software centres' listing, the
# changelog, the Debian copyright file and the Windows version resource are generated from what
# this sets, so that none of them can fall behind.
#
#   korvane_release_facts(DATE <YYYY-MM-DD> LICENSE <file>)
#
# sets, in the caller's scope:
#   KORVANE_RELEASE_DATE_RFC2822  the date as Debian's changelog writes it, at midnight UTC
#   KORVANE_COPYRIGHT             the years and the holder of LICENSE's notice, "2026 the ..."
#   KORVANE_VENDOR                the holder alone, "the Korvane developers": whom the packages,
#                                 the installer and the version resource name as vendor,
#                                 publisher and company

# The day of the week, 0 for Sunday, by the Gregorian calendar (Sakamoto's method).
function(korvane_weekday year month day out)
  set(offsets 0 3 2 5 0 3 5 1 4 6 2 4)
  math(EXPR index "${month} - 1")
  list(GET offsets ${index} offset)
  if(month LESS 3)
    math(EXPR year "${year} - 1")
  endif()
  math(EXPR weekday "(${year} + ${year} / 4 - ${year} / 100 + ${year} / 400 + ${offset} + ${day}) % 7")
  set(${out} ${weekday} PARENT_SCOPE)
endfunction()

function(korvane_rfc2822_date date out)
  if(NOT date MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "The release date \"${date}\" is not written YYYY-MM-DD")
  endif()
  set(year ${CMAKE_MATCH_1})
  # Without the leading zero, which math() would not read as decimal otherwise.
  math(EXPR month "1${CMAKE_MATCH_2} - 100")
  math(EXPR day "1${CMAKE_MATCH_3} - 100")
  math(EXPR by4 "${year} % 4")
  math(EXPR by100 "${year} % 100")
  math(EXPR by400 "${year} % 400")
  set(february 28)
  if((by4 EQUAL 0 AND NOT by100 EQUAL 0) OR by400 EQUAL 0)
    set(february 29)
  endif()
  set(lengths 31 ${february} 31 30 31 30 31 31 30 31 30 31)
  if(month LESS 1 OR month GREATER 12)
    message(FATAL_ERROR "The release date \"${date}\" has no month ${month}")
  endif()
  math(EXPR index "${month} - 1")
  list(GET lengths ${index} length)
  if(day LESS 1 OR day GREATER length)
    message(FATAL_ERROR "The release date \"${date}\" has no day ${day} in its month")
  endif()
  korvane_weekday(${year} ${month} ${day} weekday)
  set(weekdays Sun Mon Tue Wed Thu Fri Sat)
  set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
  list(GET weekdays ${weekday} weekday_name)
  list(GET months ${index} month_name)
  set(${out} "${weekday_name}, ${CMAKE_MATCH_3} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

# The notice as LICENSE gives it, "Copyright (c) <years> <holder>": the years and the holder,
# and the holder alone.
function(korvane_copyright_notice license out holder)
  file(STRINGS ${license} notice REGEX "^Copyright \\([cC]\\) " LIMIT_COUNT 1)
  if(NOT notice MATCHES "^Copyright \\([cC]\\) ([0-9][0-9, -]*[0-9]) (.+)$")
    message(FATAL_ERROR "${license} has no line \"Copyright (c) <years> <holder>\"")
  endif()
  set(${out} "${CMAKE_MATCH_1} ${CMAKE_MATCH_2}" PARENT_SCOPE)
  set(${holder} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

function(korvane_release_facts)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "DATE;LICENSE" "")
  korvane_rfc2822_date("${arg_DATE}" rfc2822)
  korvane_copyright_notice(${arg_LICENSE} notice holder)
  set(KORVANE_RELEASE_DATE_RFC2822 "${rfc2822}" PARENT_SCOPE)
  set(KORVANE_COPYRIGHT "${notice}" PARENT_SCOPE)
  set(KORVANE_VENDOR "${holder}" PARENT_SCOPE)
  # A new configure when LICENSE's notice changes.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_LICENSE})
endfunction()
