# The release facts have one place, the newest entry of the Debian changelog: the version, the
# release date (for the AppStream release and the manual pages) and the maintainer.
file(READ ${CMAKE_CURRENT_LIST_DIR}/debian/changelog _kvadron_changelog)
# A new entry reconfigures the build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_CURRENT_LIST_DIR}/debian/changelog)
if(NOT _kvadron_changelog MATCHES "^kvadron \\(([^)]+)\\)")
    message(FATAL_ERROR "packaging/debian/changelog: the first line names no version")
endif()
set(KVADRON_VERSION ${CMAKE_MATCH_1})
if(NOT _kvadron_changelog MATCHES
   "\n -- ([^\n<]+ <[^>\n]+>)  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    message(FATAL_ERROR "packaging/debian/changelog: the first entry has no trailer line")
endif()
set(KVADRON_MAINTAINER ${CMAKE_MATCH_1})
set(_kvadron_day ${CMAKE_MATCH_2})
set(_kvadron_month_name ${CMAKE_MATCH_3})
set(_kvadron_year ${CMAKE_MATCH_4})
set(_kvadron_month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _kvadron_month_names ${_kvadron_month_name} _kvadron_month)
if(_kvadron_month LESS 0)
    message(FATAL_ERROR "packaging/debian/changelog: unknown month ${_kvadron_month_name}")
endif()
math(EXPR _kvadron_month "${_kvadron_month} + 1")
if(_kvadron_month LESS 10)
    set(_kvadron_month 0${_kvadron_month})
endif()
if(_kvadron_day MATCHES "^[0-9]$")
    set(_kvadron_day 0${_kvadron_day})
endif()
# ISO 8601, as AppStream and the manual pages' header want it.
set(KVADRON_RELEASE_DATE ${_kvadron_year}-${_kvadron_month}-${_kvadron_day})

set(KVADRON_HOMEPAGE "http://kvadron.example/")
set(KVADRON_SUMMARY "falling-block puzzle game with chiptune music")
