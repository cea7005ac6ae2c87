# The version that `kvadron --version` and `ymtool --version` print, from the one place that
# holds it (the newest entry of debian/changelog), as the header <kvadron/Version.h>
# of the interface library kvadron_version.
include(${PROJECT_SOURCE_DIR}/packaging/Release.cmake)
set(KVADRON_VERSION_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in
               ${KVADRON_VERSION_INCLUDE_DIR}/kvadron/Version.h @ONLY)
add_library(kvadron_version INTERFACE)
target_include_directories(kvadron_version INTERFACE ${KVADRON_VERSION_INCLUDE_DIR})

# The library's version macros (<kvadron/ym_version.h>) come from the same version, and its
# SONAME from the major number of its interface, which changes only with an incompatible change.
if(NOT KVADRON_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)")
    message(FATAL_ERROR "debian/changelog: version ${KVADRON_VERSION} is not MAJOR.MINOR.PATCH")
endif()
set(KVYM_VERSION_MAJOR ${CMAKE_MATCH_1})
set(KVYM_VERSION_MINOR ${CMAKE_MATCH_2})
set(KVYM_VERSION_PATCH ${CMAKE_MATCH_3})
set(KVYM_SOVERSION 0)
configure_file(${PROJECT_SOURCE_DIR}/include/kvadron/ym_version.h.in
               ${KVADRON_VERSION_INCLUDE_DIR}/kvadron/ym_version.h @ONLY)
