# SPDX-License-Identifier: GPL-3.0-or-later
# A Debian package of the install (cmake --build --preset release --target package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ruvelta)
set(CPACK_PACKAGE_VENDOR "Ruvelta")
set(RUVELTA_PACKAGE_CONTACT "Ruvelta <games@ruvelta.net>" CACHE STRING "The package's maintainer")
set(CPACK_PACKAGE_CONTACT "${RUVELTA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "music-driven neon arcade driving game")
set(CPACK_PACKAGE_DESCRIPTION
    "Drive a neon road at night where the music sets the pace: gems, traffic and road blocks arrive with the beat of the built-in tracks or of a folder of your own music.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ruvelta)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${RUVELTA_HOMEPAGE}")
# The shared libraries the binary links come from dpkg-shlibdeps; what it opens at run time
# by name does not show there: the fonts (through fontconfig), the GL and EGL libraries the
# GL loader opens, and Mesa's drivers behind them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-league-spartan, fonts-lato, fonts-dejavu-core, fonts-droid-fallback, libgl1, libegl1, libgl1-mesa-dri, libegl-mesa0")
# Faces for the scripts the interface faces lack, found through fontconfig when a title needs
# them: Noto for most scripts, a small face with Korean, a monochrome emoji face. The Noto
# Chinese, Japanese and Korean set is large, so it is only suggested.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-core, fonts-noto-ui-core, fonts-wqy-microhei, fonts-symbola")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "fonts-noto-cjk")
include(CPack)
