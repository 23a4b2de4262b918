# `make package`: one Debian package of everything `cmake --install` puts in place.
set(QUORVEL_PACKAGE_MAINTAINER "The Quorvel developers <maintainers@quorvel.org>"
  CACHE STRING "Maintainer field of the Debian package")
set(QUORVEL_HOMEPAGE "" CACHE STRING "Homepage field of the Debian package (left out when empty)")

# The copyright file Debian wants beside every package's documentation, from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license_text)
string(STRIP "${license_text}" license_text)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${license_text}")
set(copyright_holder "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" license_text "${license_text}")
string(REGEX REPLACE "\n\n" "\n.\n" license_text "${license_text}")
string(REGEX REPLACE "\n([^\n])" "\n \\1" license_text "${license_text}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
# A native package's changelog, one entry for the version built (the history is git's).
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${PROJECT_BINARY_DIR}/changelog @ONLY)
execute_process(COMMAND gzip -9nf ${PROJECT_BINARY_DIR}/changelog -c
  OUTPUT_FILE ${PROJECT_BINARY_DIR}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${PROJECT_BINARY_DIR}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel)
# Lintian warnings kept on purpose go there, each with a comment that gives its reason.
if(EXISTS ${PROJECT_SOURCE_DIR}/res/lintian-overrides)
  install(FILES ${PROJECT_SOURCE_DIR}/res/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME quorvel)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "isotope pattern calculator for mass spectrometry")
set(CPACK_PACKAGE_DESCRIPTION
"Quorvel Model computes the isotope pattern of every ion of a molecular
formula: the m/z and relative intensity of each isotope peak, for the
adducts (H+, NH4+, Na+, K+, a formula of your own, -H, Cl-) and the
charge states chosen. Formulas may hold bracket groups, group
abbreviations, amino-acid and peptide codes and a hydrate part.

The package holds the desktop program (quorvel), with a sortable peak
table, a stick spectrum, printing and export, the command line
program (quorvel-cli) for scripts and batch work, with parallel batches
and the scoring of ions against a measured spectrum (mzML, MGF or a
peak list), its companion (quorvel-render) that draws the spectrum as
SVG or PNG and prints the spectrum or the table to PDF without a
display, and the
Python module quorvel for notebooks and pipelines.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_PACKAGE_MAINTAINER}")
if(QUORVEL_HOMEPAGE)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QUORVEL_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: the X11/Wayland platform plugins.
if(QUORVEL_BUILD_GUI)
  list(APPEND quorvel_depends "qt6-qpa-plugins")
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation")
endif()
# The module is built for one interpreter's ABI, which dpkg-shlibdeps does not name.
if(TARGET quorvel_python)
  math(EXPR next_minor "${Python3_VERSION_MINOR} + 1")
  list(APPEND quorvel_depends "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~)"
    "python3 (<< ${Python3_VERSION_MAJOR}.${next_minor})")
endif()
list(JOIN quorvel_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
