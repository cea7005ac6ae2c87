# What `cmake --install` puts in place of libkvadron-ym, by component, as the Debian packages of
# the library will split it:
#   kvym_runtime      the shared library (libkvadron-ym.so.0 and the file it links to)
#   kvym_development  the link libkvadron-ym.so, libkvadron-ym.a, the headers, kvadron-ym.pc,
#                     the CMake package (find_package(KvadronYm)) and the manual page kvym(3)
#   kvym_doc          the reference manual in HTML (docs/)
# The game and ymtool stay in the default component.
include(CMakePackageConfigHelpers)

set(KVYM_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/KvadronYm)

set_target_properties(kvadron_ym PROPERTIES EXPORT_NAME kvadron-ym)
set_target_properties(kvadron_ym_static PROPERTIES EXPORT_NAME kvadron-ym-static)
install(TARGETS kvadron_ym EXPORT KvadronYmTargets
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT kvym_runtime
                NAMELINK_COMPONENT kvym_development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(TARGETS kvadron_ym_static EXPORT KvadronYmTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT kvym_development
        INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(FILES ${PROJECT_SOURCE_DIR}/include/kvadron/ym.h
              ${KVADRON_VERSION_INCLUDE_DIR}/kvadron/ym_version.h
        DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kvadron COMPONENT kvym_development)

# The CMake package: the imported targets KvadronYm::kvadron-ym and KvadronYm::kvadron-ym-static,
# found by any version of the same major number.
install(EXPORT KvadronYmTargets NAMESPACE KvadronYm:: DESTINATION ${KVYM_INSTALL_CMAKEDIR}
        COMPONENT kvym_development)
set(_kvym_version_file ${CMAKE_CURRENT_BINARY_DIR}/KvadronYmConfigVersion.cmake)
write_basic_package_version_file(${_kvym_version_file} VERSION ${KVADRON_VERSION}
                                 COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/KvadronYmConfig.cmake ${_kvym_version_file}
        DESTINATION ${KVYM_INSTALL_CMAKEDIR} COMPONENT kvym_development)

# kvadron-ym.pc names the folders of the install itself, whose prefix is known only when
# installing (--prefix; /usr for the packages): it is made then, straight into its place.
foreach(_kind LIB INCLUDE)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_${_kind}DIR}")
        set(_kvym_pc_${_kind}DIR "${CMAKE_INSTALL_${_kind}DIR}")
        set(_kvym_${_kind}DIR "${CMAKE_INSTALL_${_kind}DIR}")
    else()
        set(_kvym_pc_${_kind}DIR "\${prefix}/${CMAKE_INSTALL_${_kind}DIR}")
        set(_kvym_${_kind}DIR "\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_${_kind}DIR}")
    endif()
endforeach()
install(CODE "
    set(KVYM_PC_PREFIX \"\${CMAKE_INSTALL_PREFIX}\")
    set(KVYM_PC_LIBDIR [[${_kvym_pc_LIBDIR}]])
    set(KVYM_PC_INCLUDEDIR [[${_kvym_pc_INCLUDEDIR}]])
    set(KVADRON_VERSION \"${KVADRON_VERSION}\")
    set(_pc \"\$ENV{DESTDIR}${_kvym_LIBDIR}/pkgconfig/kvadron-ym.pc\")
    message(STATUS \"Installing: \${_pc}\")
    configure_file(\"${CMAKE_CURRENT_SOURCE_DIR}/kvadron-ym.pc.in\" \"\${_pc}\" @ONLY)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${_pc}\")"
    COMPONENT kvym_development)
