# The release facts have one place, the newest entry of the Debian changelog (debian/changelog):
# the version, the release date (for the AppStream release and the manual pages) and the
# maintainer. Debian's tools take the version and SOURCE_DATE_EPOCH from the same entry.
set(_kvadron_changelog_file ${PROJECT_SOURCE_DIR}/debian/changelog)
file(READ ${_kvadron_changelog_file} _kvadron_changelog)
# A new entry reconfigures the build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kvadron_changelog_file})
if(NOT _kvadron_changelog MATCHES "^kvadron \\(([^)]+)\\)")
    message(FATAL_ERROR "debian/changelog: the first line names no version")
endif()
set(KVADRON_VERSION ${CMAKE_MATCH_1})
if(NOT _kvadron_changelog MATCHES
   "\n -- ([^\n<]+ <[^>\n]+>)  [A-Z][a-z][a-z], ([0-9][0-9]?) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ([0-9][0-9]:[0-9][0-9]:[0-9][0-9]) ([-+][0-9][0-9][0-9][0-9])")
    message(FATAL_ERROR "debian/changelog: the first entry has no trailer line")
endif()
set(KVADRON_MAINTAINER ${CMAKE_MATCH_1})
set(_kvadron_day ${CMAKE_MATCH_2})
set(_kvadron_month_name ${CMAKE_MATCH_3})
set(_kvadron_year ${CMAKE_MATCH_4})
set(_kvadron_clock ${CMAKE_MATCH_5})
set(_kvadron_zone ${CMAKE_MATCH_6})
set(_kvadron_month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND _kvadron_month_names ${_kvadron_month_name} _kvadron_month)
if(_kvadron_month LESS 0)
    message(FATAL_ERROR "debian/changelog: unknown month ${_kvadron_month_name}")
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

# The release's moment in seconds since 1970, the SOURCE_DATE_EPOCH that dpkg-parsechangelog
# gives: the time of the files made at build time that keep one (the tunes' archive members), so
# that every build of a release makes the same bytes. Days from the civil date by the proleptic
# Gregorian calendar, with the year starting in March so that leap days come last.
if(_kvadron_month GREATER 2)
    set(_kvadron_march_year ${_kvadron_year})
    math(EXPR _kvadron_march_month "${_kvadron_month} - 3")
else()
    math(EXPR _kvadron_march_year "${_kvadron_year} - 1")
    math(EXPR _kvadron_march_month "${_kvadron_month} + 9")
endif()
math(EXPR _kvadron_era "${_kvadron_march_year} / 400")
math(EXPR _kvadron_year_of_era "${_kvadron_march_year} - ${_kvadron_era} * 400")
math(EXPR _kvadron_day_of_year "(153 * ${_kvadron_march_month} + 2) / 5 + ${_kvadron_day} - 1")
math(EXPR _kvadron_days
     "${_kvadron_era} * 146097 + ${_kvadron_year_of_era} * 365 + ${_kvadron_year_of_era} / 4 - ${_kvadron_year_of_era} / 100 + ${_kvadron_day_of_year} - 719468")
string(REGEX MATCH "^(..):(..):(..)$" _kvadron_clock ${_kvadron_clock})
set(_kvadron_hours ${CMAKE_MATCH_1})
set(_kvadron_minutes ${CMAKE_MATCH_2})
set(_kvadron_seconds ${CMAKE_MATCH_3})
string(REGEX MATCH "^(.)(..)(..)$" _kvadron_zone ${_kvadron_zone})
set(_kvadron_zone_sign ${CMAKE_MATCH_1})
set(_kvadron_zone_hours ${CMAKE_MATCH_2})
set(_kvadron_zone_minutes ${CMAKE_MATCH_3})
math(EXPR KVADRON_SOURCE_DATE_EPOCH
     "${_kvadron_days} * 86400 + ${_kvadron_hours} * 3600 + ${_kvadron_minutes} * 60 + ${_kvadron_seconds} - (${_kvadron_zone_sign}1) * (${_kvadron_zone_hours} * 3600 + ${_kvadron_zone_minutes} * 60)")
