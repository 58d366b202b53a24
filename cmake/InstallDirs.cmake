# SPDX-License-Identifier: GPL-3.0-or-later
# Where the install puts the game: Debian's layout for games by default, with the binary in
# games/, its sounds and music in share/games/ruvelta and the codec module in a private
# folder of the architecture's library folder, where no ldconfig looks. A user install
# under ~/.local may want -DRUVELTA_INSTALL_GAMESDIR=bin, which is on its PATH.
include(GNUInstallDirs)

set(RUVELTA_INSTALL_GAMESDIR games CACHE STRING "The game's binary, under the prefix")
set(RUVELTA_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/games/ruvelta CACHE STRING
    "The game's built-in sounds and music, under the prefix")
if(CMAKE_LIBRARY_ARCHITECTURE)
    set(module_default lib/${CMAKE_LIBRARY_ARCHITECTURE}/ruvelta)
else()
    set(module_default lib/ruvelta)
endif()
set(RUVELTA_INSTALL_MODULEDIR ${module_default} CACHE STRING
    "The game's private codec module, under the prefix")

foreach(dir GAMESDIR GAMEDATADIR MODULEDIR)
    cmake_path(ABSOLUTE_PATH RUVELTA_INSTALL_${dir} BASE_DIRECTORY ${CMAKE_INSTALL_PREFIX}
               OUTPUT_VARIABLE RUVELTA_INSTALL_FULL_${dir})
endforeach()
