# The install's other pieces (packaging/) and the Debian package made by `cpack -G DEB`.
include(${PROJECT_SOURCE_DIR}/packaging/Release.cmake)
add_subdirectory(packaging)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kvadron)
set(CPACK_PACKAGE_VERSION ${KVADRON_VERSION})
set(CPACK_PACKAGE_CONTACT ${KVADRON_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${KVADRON_SUMMARY})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed as into DESTDIR, so that the install's own code (the desktop entry's path to the
# game) sees the package's prefix rather than the staging folder.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
# The package holds the game and ymtool (the default component); libkvadron-ym's components
# (player/library/Install.cmake) are for packages of their own.
set(CPACK_COMPONENTS_ALL Unspecified)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${KVADRON_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${KVADRON_HOMEPAGE})
# The libraries' packages (Qt 6, the C++ run-time) come from dpkg-shlibdeps and are added to
# these, which the programs load by name and dpkg-shlibdeps cannot see: Qt's own Russian texts,
# and SDL2, opened when the music starts (at the version whose symbols we call).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n, libsdl2-2.0-0 (>= 2.0.12)")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The synopsis is the summary above; this is the long description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Квадрон: pieces of four cells fall into a well ten cells wide and twenty deep;
shift and turn them to fill whole rows, which vanish and score. The twenty best
results are kept as records in the player's own data folder, and a game can be
paused, saved and loaded again.
.
The music is played by the game's own emulation of a three-voice sound chip
from YM song files packed with LHA. The package also holds ymtool, which
unpacks, packs, inspects, renders and plays such songs.")

# Packing is reproducible: every time in the package is the release's (SOURCE_DATE_EPOCH from
# the changelog, unless a packager sets one), and the files go in by name, owned by root.
set(CPACK_KVADRON_SOURCE_DATE_EPOCH ${KVADRON_SOURCE_DATE_EPOCH})
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_SOURCE_DIR}/packaging/CPackReproducible.cmake)

include(CPack)
