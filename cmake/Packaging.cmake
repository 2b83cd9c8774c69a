# The Debian package, made by CPack from the install rules:
#   cpack -G DEB        (in the build folder)
# It holds exactly what `cmake --install` installs. dpkg-shlibdeps works out
# the libraries' packages from the program itself; what the program needs at
# run time that no linked library names is added by hand below.
set(CPACK_PACKAGE_NAME lumarest)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Lumarest developers")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://lumarest.org/")
set(LUMAREST_PACKAGE_MAINTAINER "The Lumarest developers <developers@lumarest.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUMAREST_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "browser for one movie site, in three tabs")
set(CPACK_PACKAGE_DESCRIPTION
  "Lumarest shows one movie web site, compiled in, in one window with three\n"
  "tabs: Home, Older Movies and TV SHOWS, each with a web view of its own. A\n"
  "toolbar goes back and forward, stops, reloads and prints, and an address\n"
  "box opens another page in the tab shown. Pages are shown by WebKitGTK in\n"
  "its sandbox.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the libraries bring is left to them: libwebkitgtk-6.0-4 depends on
# bubblewrap and xdg-dbus-proxy (its sandbox), on libsoup, which depends on
# glib-networking (TLS), and on the GStreamer plugins for sound and video,
# recommending the rest of them. GTK only recommends librsvg2-common, without
# which the toolbar's SVG pictures and the icon do not load, so the program
# depends on it itself.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "librsvg2-common")
# Debian ships programs stripped; a build with debug information would
# otherwise put it all in the package.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
