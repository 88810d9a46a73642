# Debian's hardening, as dpkg-buildflags gives it with hardening=+all, for the Linux build that
# the package ships: a stack protector, checked string and memory calls, refused format strings
# from data, a position-independent program and relocations made read-only before it runs.
include(CheckPIESupported)
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# The checked calls need the optimiser, which a Debug build turns off, and would hide from the
# sanitizers the faults they look for.
if(NOT KORVANE_SANITIZE)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(LINKER:-z,relro LINKER:-z,now)
