# The Debian package: `cpack -G DEB` in a build folder writes
# korvandelix_VERSION_ARCH.deb holding both programs, their manual pages and
# their bash completions, under /usr. scripts/package_test.sh builds
# it in a scratch folder and checks it.
set(CPACK_PACKAGE_NAME korvandelix)
set(CPACK_PACKAGE_VENDOR korvandelix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "true dip and strike from apparent dips, and stereonets")
# The extended description, its lines at most 72 characters (Debian's
# policy: under 80 once indented), joined by line feeds.
set(CPACK_PACKAGE_DESCRIPTION
    "korvandelix is an interactive terminal program for structural\n"
    "geologists: a plane measured as two apparent dips, or as an apparent\n"
    "dip and a strike, is turned into its true dip and strike (binary32\n"
    "arithmetic), from a file or the keyboard to a tab-separated results\n"
    "file or the screen.\n"
    "korvanplot draws the planes of results files, and the planes and\n"
    "lines of tables exported by field apps and spreadsheets, on a\n"
    "lower-hemisphere stereonet written as SVG, PDF or PNG, with pole\n"
    "density contours, sets, a rose diagram and orientation statistics.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
# Whoever builds the package for others puts their name and address here.
set(KVX_PACKAGE_MAINTAINER "korvandelix maintainers <maintainers@korvandelix.invalid>"
    CACHE STRING "The Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${KVX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KVX_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The libraries the programs are linked to (the C library, the C++ runtime
# of korvanplot, libedit or readline, whatever else a build links) become
# the package's dependencies through dpkg-shlibdeps (Debian: dpkg-dev);
# without it they are declared here for the usual build.
find_program(KVX_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(KVX_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1")
  if(_kvx_editor)
    string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", libedit2 | libreadline8")
  endif()
endif()
# The package's documents, where Debian's policy wants them: the copyright
# file, and the changelog (a native package's changelog.gz, compressed as
# the manual pages are) with the version and maintainer of this build.
include(GNUInstallDirs)
set(_kvx_docdir ${CMAKE_INSTALL_DATADIR}/doc/${CPACK_PACKAGE_NAME})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${_kvx_docdir})
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog
               @ONLY)
if(KVX_GZIP)
  add_custom_command(
    OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND ${KVX_GZIP} -9n -c ${CMAKE_BINARY_DIR}/debian/changelog >
            ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog
    COMMENT "Compressing the package's changelog")
  add_custom_target(kvx_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${_kvx_docdir})
else()
  install(FILES ${CMAKE_BINARY_DIR}/debian/changelog DESTINATION ${_kvx_docdir})
endif()
set(CPACK_GENERATOR DEB)
include(CPack)
