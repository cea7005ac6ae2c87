# Read by cpack as it packs (CPACK_PROJECT_CONFIG_FILE): the DEB generator stamps every file,
# folder and member of the package with SOURCE_DATE_EPOCH when it is set.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} ${CPACK_KVADRON_SOURCE_DATE_EPOCH})
endif()
