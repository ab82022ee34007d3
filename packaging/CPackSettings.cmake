# The Debian package: `cpack -G DEB` in the build folder makes tickwell_<version>_<arch>.deb.

set(CPACK_PACKAGE_NAME tickwell)
set(CPACK_PACKAGE_VENDOR "The Tickwell team")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count the time you spend at the computer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_NAME tickwell)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Tickwell team <tickwell@users.noreply.github.com>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the program links come from dpkg-shlibdeps; the Qt plugins it loads at run
# time are no link, so they are named here: the SQLite driver of the data file, the PostgreSQL
# driver of a team database (with libpq, which the program loads itself), the SVG engine of its
# icons, and the X11 and Wayland platforms.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, libqt6svg6, qt6-qpa-plugins, qt6-wayland")
# The long description below the summary; CPack indents its lines as the control file wants.
set(CPACK_PACKAGE_DESCRIPTION "\
Tickwell counts how much time you really spend at the computer: the total
running time, and the active time, in which keyboard or mouse input came
within the idle period. It runs from log-on to log-off, mostly as an icon in
the notification area, keeps a custom timer and any number of named
stopwatches, and writes the seconds of every hour into a data file that any
SQLite reader can open.")

include(CPack)
