# Fails when PROGRAM imports a call that Windows 10 before version 1607 lacks. Reads the import
# table with OBJDUMP, as the loader reads it.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE table RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} could not read ${PROGRAM}")
endif()
string(FIND "${table}" "DLL Name: USER32.dll" user32)
if(user32 EQUAL -1)
  message(FATAL_ERROR "no import table of user32.dll in ${PROGRAM}: the check reads nothing")
endif()
foreach(call GetDpiForSystem GetDpiForWindow GetSystemMetricsForDpi AdjustWindowRectExForDpi
    SetProcessDpiAwarenessContext)
  string(REGEX MATCH "[ \t]${call}\n" found "${table}")
  if(found)
    message(FATAL_ERROR "${PROGRAM} imports ${call}, which Windows 10 before 1607 lacks")
  endif()
endforeach()
message(STATUS "${PROGRAM} imports none of the calls for each screen's resolution")
