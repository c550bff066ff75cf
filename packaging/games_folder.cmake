# Run by CPack on the staged tree of the Debian package: Debian keeps games in /usr/games. The
# program finds its data as ../share/chessrec from there as well.
set(_usr ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(EXISTS ${_usr}/bin)
  file(RENAME ${_usr}/bin ${_usr}/games)
endif()
