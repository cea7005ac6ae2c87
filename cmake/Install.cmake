# Where `cmake --install` puts things: the usual layout of bin/, share/ and so on
# (GNUInstallDirs), with the game itself in games/ as Debian's policy has it (ymtool, a tool,
# stays in bin/), and the game's data files in share/kvadron, where the installed game looks for
# them beside its own folder (../share/kvadron).
include(GNUInstallDirs)
set(KVADRON_INSTALL_GAMESDIR games)
set(KVADRON_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kvadron)
# The music library's reference manual (docs/), which its manual page kvym(3) names.
set(KVYM_INSTALL_MANUALDIR ${CMAKE_INSTALL_DATADIR}/doc/libkvadron-ym/html)
