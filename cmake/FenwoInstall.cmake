# SPDX-License-Identifier: GPL-3.0-or-later
# `cmake --install` (prefix /usr/local unless told, DESTDIR honoured) and the Debian
# package that `cpack -G DEB` makes of the same tree (prefix /usr).
include(GNUInstallDirs)
install(TARGETS fenwopaint RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
add_subdirectory(data)

set(CPACK_PACKAGE_NAME fenwopaint)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Fenwo Paint developers")
set(CPACK_PACKAGE_CONTACT "The Fenwo Paint developers <maintainers@fenwo-paint.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keep the computer active by moving the mouse pointer")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${FENWO_WEBSITE_URL})
# The synopsis is the summary above; CPack indents these lines and marks the empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "While a run is active, Fenwo Paint moves the real mouse pointer every few
seconds along a straight line to a random point of its window, so that the
desktop does not go idle. It can click after each move, paint shapes along
the path, stop by itself at a time of day, and keep a log of its runs.

It works on X11 desktops and on the Wayland desktops of GNOME, KDE Plasma
and wlroots compositors.")
# The libraries come from dpkg-shlibdeps; what is opened at run time is named here: Qt's
# X11 platform and SQLite driver plug-ins, and the XTest and screen-saver libraries that
# the X11 back ends open at their first use.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, libxtst6, libxss1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, fonts-liberation2")
include(CPack)
