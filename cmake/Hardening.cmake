# The hardening Debian builds its packages with, for every build but the sanitizer and fuzzer
# ones (their run-time checks already guard memory, and FORTIFY's wrappers hide calls from
# them): position-independent programs, stack protector, clash and control-flow protection,
# checked string and memory functions, and read-only relocations bound at start-up.
#
# A packager's dpkg-buildflags values come on top: CMake takes CFLAGS, CXXFLAGS and LDFLAGS from
# the environment when a build folder is first configured, and CPPFLAGS, which CMake does not
# read, is added here.
if(KVADRON_SANITIZE OR KVADRON_FUZZ)
    return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -fstack-clash-protection -fcf-protection)
add_link_options(LINKER:-z,relro LINKER:-z,now)

separate_arguments(_kvadron_packager_cppflags UNIX_COMMAND "$ENV{CPPFLAGS}")
add_compile_options(${_kvadron_packager_cppflags})

# The checked functions need the optimiser (glibc warns without it, and warnings are errors);
# a packager's own level is kept.
if(NOT "${CMAKE_CXX_FLAGS} ${CMAKE_C_FLAGS} $ENV{CPPFLAGS}" MATCHES "_FORTIFY_SOURCE")
    add_compile_definitions($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:_FORTIFY_SOURCE=2>)
endif()
