# Fails when PROGRAM imports a call that Windows 7 lacks, so that the loader would refuse the file
# there before the program could say what it needs. Reads the import table with OBJDUMP, as the
# loader reads it, and takes every imported call to be one of ALLOWED ("module call" a line, the
# calls known to be in Windows 7): a list of the newer calls would pass any that nobody thought
# of, such as one that the compiler's own libraries begin to import.
#   cmake -DPROGRAM=... -DOBJDUMP=... -DALLOWED=... -P CheckImports.cmake
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(FIND "${table}" "DLL Name: USER32.dll" user32)
if(user32 EQUAL -1)
  message(FATAL_ERROR "no import table of user32.dll in ${PROGRAM}: the check reads nothing")
endif()

# The calls that came later and that the program looks up instead, named for a clearer failure.
foreach(call GetDpiForSystem GetDpiForWindow GetSystemMetricsForDpi AdjustWindowRectExForDpi
    SetProcessDpiAwarenessContext GetCurrentThreadStackLimits)
  string(REGEX MATCH "[ \t]${call}\n" found "${table}")
  if(found)
    message(FATAL_ERROR "${PROGRAM} imports ${call}, which Windows 7 lacks: look it up instead")
  endif()
endforeach()

file(STRINGS ${ALLOWED} allowed REGEX "^[^#]")
# Each module's part of the table: its name, then a line for each call, by name or by number.
string(REPLACE ";" "\\;" table "${table}")
string(REGEX REPLACE "\n" ";" lines "${table}")
set(module "")
set(imports "")
set(unknown "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\tDLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" module)
  elseif(module AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+  ([^ ]+)")
    list(APPEND imports "${module} ${CMAKE_MATCH_1}")
    list(FIND allowed "${module} ${CMAKE_MATCH_1}" at)
    if(at EQUAL -1)
      list(APPEND unknown "${module} ${CMAKE_MATCH_1}")
    endif()
  elseif(module AND line MATCHES "^\t[0-9a-f]+\t +<none>")
    list(APPEND unknown "${module} by number: ${line}")
  elseif(line MATCHES "^$")
    set(module "")
  endif()
endforeach()
list(LENGTH imports count)
if(count EQUAL 0)
  message(FATAL_ERROR "no imported call read from ${PROGRAM}: the check reads nothing")
endif()
if(unknown)
  list(JOIN unknown "\n  " named)
  message(FATAL_ERROR "${PROGRAM} imports calls that are not known to be in Windows 7 "
    "(${ALLOWED}):\n  ${named}")
endif()
message(STATUS "${PROGRAM}: all ${count} imported calls are in Windows 7")
