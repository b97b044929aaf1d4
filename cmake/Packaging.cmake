# The Debian package: `cpack -G DEB` in the build folder makes
# quorvel-disc_<version>_<architecture>.deb from what `cmake --install`
# puts in place (cmake/Install.cmake). The dependencies are computed from
# the binaries by dpkg-shlibdeps (package dpkg-dev); Qt's X11 platform
# plug-in comes with libqt6gui6, which that computation finds.

set(QUORVEL_PACKAGE_MAINTAINER "Quorvel DISC maintainers <maintainers@quorvel-disc.example>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quorvel-disc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${QUORVEL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for the archives of the Quorvel cover disc")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Quorvel DISC shows the four dBASE archives of a games magazine's cover disc\n"
    "(game reviews, demos on the disc, game patches, software houses), each in a\n"
    "window of its own: page through the records, find the next record that\n"
    "contains a text, or list every match. It reads the archives of a folder\n"
    "named on the command line, such as a mounted disc, and comes with sample\n"
    "archives. The archives are read, never written.\n"
    "\n"
    "The package also holds quorvel-dbf, a command-line tool that checks, dumps\n"
    "and searches dBASE files as the browser reads them.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # name_version_architecture.deb
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's Italian texts for the dialogs Qt draws (shell/qt_translations.h),
# which no library dependency brings; shlibdeps adds its findings to these.
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-translations-l10n)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed programs without their debugging symbols, folders 0755.
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
# Only the build folder's own install rules, not the whole source tree.
set(CPACK_SOURCE_GENERATOR "")

include(CPack)
