# What the Windows release says of itself, beside the program's version resource
# (platform/win32/korvane.rc.in): the README that lies beside korvane.exe, Windows' own text in
# its line ends, written to KORVANE_WINDOWS_README; and the CPack values that name the zip and
# the installer and that the installer shows (nsis/NSIS.template.in), set in the includer's
# scope. The version is project()'s, the notice and the vendor are LICENSE's, through
# cmake/ReleaseFacts.cmake.
#
# packaging/CMakeLists.txt includes it in the Windows build; the release texts' test
# (tests/ReleaseTexts.cmake) includes it in a script, with another release stood in, since it
# has no cross compiler to configure that build with.

configure_file(${CMAKE_CURRENT_LIST_DIR}/windows-readme.txt.in ${KORVANE_WINDOWS_README} @ONLY
  NEWLINE_STYLE CRLF)
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME korvane)
set(CPACK_PACKAGE_VENDOR "${KORVANE_VENDOR}")
set(CPACK_PACKAGE_FILE_NAME korvane-${PROJECT_VERSION}-windows-x64)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Korvane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Korvane)
set(CPACK_NSIS_PACKAGE_NAME Korvane)
set(CPACK_NSIS_DISPLAY_NAME Korvane)
set(CPACK_NSIS_INSTALLED_ICON_NAME korvane.exe)
set(CPACK_NSIS_COPYRIGHT "Copyright (c) ${KORVANE_COPYRIGHT}")
