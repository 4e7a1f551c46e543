# The Debian package: `cpack -G DEB` in a build folder writes
# korvandelix_VERSION_ARCH.deb holding both programs, their manual pages and
# their bash completions, under /usr. scripts/package_test.sh builds
# it in a scratch folder and checks it.
set(CPACK_PACKAGE_NAME korvandelix)
set(CPACK_PACKAGE_VENDOR korvandelix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "true dip and strike from apparent dips, and stereonets")
set(CPACK_PACKAGE_DESCRIPTION
    "korvandelix is an interactive terminal program for structural geologists: a plane\n"
    "measured as two apparent dips, or as an apparent dip and a strike, is turned into\n"
    "its true dip and strike (binary32 arithmetic), from a file or the keyboard to a\n"
    "tab-separated results file or the screen.\n"
    "korvanplot draws the planes of results files, and the planes and lines of tables\n"
    "exported by field apps and spreadsheets, on a lower-hemisphere stereonet (SVG),\n"
    "with pole density contours, a rose diagram and orientation statistics.")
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
set(CPACK_GENERATOR DEB)
include(CPack)
