# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian packages of the install (cmake --build --preset release --target package):
# ruvelta, the game for one architecture, and ruvelta-data, its sounds and music for all.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ruvelta)
set(CPACK_PACKAGE_VENDOR "Ruvelta")
set(CPACK_PACKAGE_CONTACT "${RUVELTA_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_INSTALL_DIRECTORY ruvelta)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${RUVELTA_HOMEPAGE}")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ruvelta data)
set(CPACK_DEBIAN_RUVELTA_PACKAGE_NAME ruvelta)
set(CPACK_DEBIAN_DATA_PACKAGE_NAME ruvelta-data)
set(CPACK_DEBIAN_DATA_PACKAGE_ARCHITECTURE all)

# Control files wrap their long descriptions themselves: CPack keeps the lines as given.
set(CPACK_DEBIAN_RUVELTA_DESCRIPTION "music-driven neon arcade driving game
Ruvelta is an arcade driving game on a neon road at night, where the music
sets the pace: traffic, gems, boosters and road blocks arrive with the beat of
the track that plays, one of the six built-in synthwave tracks or a song from
a folder of your own music.
.
Steer between the lanes with the mouse, a touch screen, the keyboard or a
gamepad; pass close to traffic to build a combo that speeds the road up and
shields the car, fill the power-up bar to boost, and clear forty levels. Gems
buy upgrades in the shop and cars in the garage, and a daily challenge gives
every player the same road each day.")
set(CPACK_DEBIAN_DATA_DESCRIPTION "music-driven neon arcade driving game - sounds and music
This package holds the built-in sound effects and the six synthwave music
tracks of Ruvelta, an arcade driving game on a neon road at night where the
music sets the pace. They are the same on every architecture.")

# Depends are what dpkg-shlibdeps finds in the binaries plus what the game opens by name:
# aubio for the beat analysis (opened on first use, so shlibdeps cannot see it) and the
# fonts, through fontconfig. The GL and EGL libraries and Mesa's drivers are opened at run
# time, and the desktop tools are run only for the reminder and a web page: a system may
# bring its own (another GL vendor) or go without, and the game says so when one is missing.
set(CPACK_DEBIAN_RUVELTA_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_RUVELTA_PACKAGE_DEPENDS
    "ruvelta-data (= ${PROJECT_VERSION}), libaubio5, fonts-league-spartan, fonts-lato, fonts-dejavu-core, fonts-droid-fallback")
# Faces for the scripts the interface faces lack, found through fontconfig when a title needs
# them: Noto for most scripts, a small face with Korean, a monochrome emoji face. The Noto
# Chinese, Japanese and Korean set is large, so it is only suggested.
set(CPACK_DEBIAN_RUVELTA_PACKAGE_RECOMMENDS
    "libgl1, libegl1, libgl1-mesa-dri, libegl-mesa0, systemd, libglib2.0-bin, xdg-utils, fonts-noto-core, fonts-noto-ui-core, fonts-wqy-microhei, fonts-symbola")
set(CPACK_DEBIAN_RUVELTA_PACKAGE_SUGGESTS "fonts-noto-cjk")

# After CPack's staging install: Debian's stripping of the binaries and file dates from
# SOURCE_DATE_EPOCH, taken from the environment at packaging time or else from the last
# commit as configured.
set(RUVELTA_SOURCE_DATE_EPOCH "$ENV{SOURCE_DATE_EPOCH}")
if(NOT RUVELTA_SOURCE_DATE_EPOCH)
    execute_process(COMMAND git log -1 --format=%ct WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                    OUTPUT_VARIABLE RUVELTA_SOURCE_DATE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE
                    ERROR_QUIET)
endif()
if(NOT RUVELTA_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
    string(TIMESTAMP RUVELTA_SOURCE_DATE_EPOCH "%s" UTC)
endif()
set(CPACK_RUVELTA_SOURCE_DATE_EPOCH ${RUVELTA_SOURCE_DATE_EPOCH})
find_program(CPACK_RUVELTA_STRIP NAMES strip REQUIRED)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStaging.cmake)
include(CPack)
