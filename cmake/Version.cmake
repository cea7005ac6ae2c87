# The version that `kvadron --version` and `ymtool --version` print, from the one place that
# holds it (the newest entry of packaging/debian/changelog), as the header <kvadron/Version.h>
# of the interface library kvadron_version.
include(${PROJECT_SOURCE_DIR}/packaging/Release.cmake)
set(KVADRON_VERSION_INCLUDE_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in
               ${KVADRON_VERSION_INCLUDE_DIR}/kvadron/Version.h @ONLY)
add_library(kvadron_version INTERFACE)
target_include_directories(kvadron_version INTERFACE ${KVADRON_VERSION_INCLUDE_DIR})
