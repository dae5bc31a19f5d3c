# The Debian package of the program: `make package` (or `cpack` in the build
# folder) writes tle2amsat_<version>_<arch>.deb there, with the program, its
# manual page, the copyright file and the changelog, installed under /usr.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tle2amsat)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "convert NORAD two-line element sets to the AMSAT Keplerian format")
# The synopsis is the summary; this is the long description below it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "tle2amsat reads a file of satellite orbital elements in the two-line
format published by tracking services and writes them as AMSAT.KEP, one
labelled block per satellite, as read by amateur satellite-tracking and
antenna-rotator software. It checks the two-line checksums, flags the
satellites whose sets fail them, and can end every block with an AMSAT
checksum line. It runs in a terminal or from scripts and cron jobs.")
# The maintainer: DEBFULLNAME and DEBEMAIL from the environment when the
# build is configured or packaged (packaging/package_time.cmake), as
# Debian's tools take them; else this placeholder, which has no real address
# and which lintian therefore reports.
set(CPACK_PACKAGE_CONTACT "tle2amsat developers <tle2amsat@localhost>"
    CACHE STRING "The maintainer named in the Debian package without DEBEMAIL")
include(${CMAKE_CURRENT_LIST_DIR}/maintainer.cmake)
t2a_maintainer(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_time.cmake)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The dependencies are those dpkg-shlibdeps finds for the program (Expat's
# libexpat1 among them); building it needs nlohmann-json3-dev and
# libexpat1-dev (scripts/install_build_deps.sh).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# tle2amsat_1.0.0_amd64.deb: the name Debian's tools give a package.
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# Directories the package shares with others are not its own.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Debian packages carry their manual pages compressed, a changelog and
# programs without a .comment section.
set(CPACK_T2A_OBJCOPY ${CMAKE_OBJCOPY})
set(CPACK_T2A_CHANGELOG ${CMAKE_CURRENT_LIST_DIR}/changelog.in)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress_manual.cmake
                            ${CMAKE_CURRENT_LIST_DIR}/finish_package.cmake)
include(CPack)
