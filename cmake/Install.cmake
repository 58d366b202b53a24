# SPDX-License-Identifier: GPL-3.0-or-later
# The install (see InstallDirs.cmake for the folders): the game, its generated assets, and
# the desktop integration (entry, icons, metainfo, man page). The assets are the "data"
# component, packaged apart from the rest; everything else is the "ruvelta" component.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME ruvelta)

set(RUVELTA_APP_ID net.ruvelta.Ruvelta)
# Bump together with the project version: the metainfo lists the release with its date.
set(RUVELTA_RELEASE_DATE 2026-12-24)
set(RUVELTA_HOMEPAGE "https://ruvelta.net/" CACHE STRING "The game's home page, named in the metainfo")
set(RUVELTA_PACKAGE_CONTACT "Ruvelta <games@ruvelta.net>" CACHE STRING
    "The packages' maintainer, who signs their changelog")
set(RUVELTA_SCREENSHOT_URL "${RUVELTA_HOMEPAGE}screenshots/" CACHE STRING
    "Where the screenshots the ruvelta_screenshots target renders are published")
set(RUVELTA_ICON_SIZES 16 32 48 64 128 256 512)
set(RUVELTA_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
set(RUVELTA_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)

# The installed game finds its assets from its own location, so the whole tree can move.
file(RELATIVE_PATH installed_assets ${RUVELTA_INSTALL_FULL_GAMESDIR}
     ${RUVELTA_INSTALL_FULL_GAMEDATADIR})
target_compile_definitions(ruvelta_engine PRIVATE RUVELTA_INSTALLED_ASSETS="${installed_assets}")
target_compile_definitions(ruvelta_app PRIVATE RUVELTA_VERSION="${PROJECT_VERSION}")

target_compile_definitions(ruvelta_app PRIVATE RUVELTA_APP_ID="${RUVELTA_APP_ID}")

install(TARGETS ruvelta RUNTIME DESTINATION ${RUVELTA_INSTALL_GAMESDIR})
# Only the game's folders: the generators' stamps beside them stay in the build tree.
install(DIRECTORY ${RUVELTA_ASSET_DIR}/Sounds ${RUVELTA_ASSET_DIR}/Music
        DESTINATION ${RUVELTA_INSTALL_GAMEDATADIR} COMPONENT data)

configure_file(${CMAKE_SOURCE_DIR}/packaging/${RUVELTA_APP_ID}.desktop.in
               ${CMAKE_BINARY_DIR}/packaging/${RUVELTA_APP_ID}.desktop @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${RUVELTA_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

foreach(size ${RUVELTA_ICON_SIZES})
    install(FILES ${RUVELTA_ICON_DIR}/${size}x${size}/apps/${RUVELTA_APP_ID}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${RUVELTA_ICON_DIR}/scalable/apps/${RUVELTA_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# Screenshots for the metainfo, by file name: "name|scene|level|caption" each. The
# ruvelta_screenshots target renders them for publishing; it is not part of the build.
set(screenshots
    "run|2|1|Racing the beat down the neon road"
    "menu|1|1|The main menu with the level selector")
set(RUVELTA_METAINFO_SCREENSHOTS)
set(shot_commands)
set(kind default)
foreach(shot ${screenshots})
    string(REPLACE "|" ";" shot "${shot}")
    list(GET shot 0 name)
    list(GET shot 1 scene)
    list(GET shot 2 level)
    list(GET shot 3 caption)
    string(APPEND RUVELTA_METAINFO_SCREENSHOTS
           "    <screenshot type=\"${kind}\">\n"
           "      <caption>${caption}</caption>\n"
           "      <image type=\"source\" width=\"1080\" height=\"1920\">${RUVELTA_SCREENSHOT_URL}${name}.png</image>\n"
           "    </screenshot>\n")
    set(kind extra)
    list(APPEND shot_commands COMMAND ruvelta --screenshot ${CMAKE_BINARY_DIR}/screenshots/${name}.png
         --frames 120 --scene ${scene} --level ${level} --size 1080x1920 --seed 1
         --data-dir ${CMAKE_BINARY_DIR}/screenshots/data)
endforeach()
string(STRIP "${RUVELTA_METAINFO_SCREENSHOTS}" RUVELTA_METAINFO_SCREENSHOTS)
add_custom_target(ruvelta_screenshots ${shot_commands}
    COMMENT "Rendering the metainfo's screenshots into ${CMAKE_BINARY_DIR}/screenshots" VERBATIM)
configure_file(${CMAKE_SOURCE_DIR}/packaging/${RUVELTA_APP_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/packaging/${RUVELTA_APP_ID}.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/packaging/${RUVELTA_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The man page is the game's own --help, so the two never disagree.
find_program(RUVELTA_HELP2MAN help2man REQUIRED)
set(man_page ${CMAKE_BINARY_DIR}/man/ruvelta.6)
# The FILES section names the installed asset folder.
configure_file(${CMAKE_SOURCE_DIR}/packaging/ruvelta.h2m.in ${CMAKE_BINARY_DIR}/man/ruvelta.h2m @ONLY)
add_custom_command(
    OUTPUT ${man_page}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
    COMMAND ${RUVELTA_HELP2MAN} --no-info --section 6 --name "music-driven neon arcade driving game"
            --include ${CMAKE_BINARY_DIR}/man/ruvelta.h2m --output ${man_page} $<TARGET_FILE:ruvelta>
    COMMAND gzip -n -9 -f ${man_page}
    DEPENDS ruvelta ${CMAKE_BINARY_DIR}/man/ruvelta.h2m
    COMMENT "Writing the man page from --help"
    VERBATIM)
add_custom_target(ruvelta_man_page ALL DEPENDS ${man_page}.gz)
install(FILES ${man_page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

# Each package's documents: Debian's machine-readable copyright file and the changelog,
# where a packager and a player look for them.
# The changelog is CHANGELOG.md in Debian's own format, which lintian reads for a package
# versioned without a Debian revision.
set(changelog ${CMAKE_BINARY_DIR}/doc/changelog.gz)
add_custom_command(
    OUTPUT ${changelog}
    COMMAND ${CMAKE_COMMAND} -DIN=${CMAKE_SOURCE_DIR}/CHANGELOG.md
            -DOUT=${CMAKE_BINARY_DIR}/doc/changelog -DPACKAGE=ruvelta
            -DMAINTAINER=${RUVELTA_PACKAGE_CONTACT}
            -P ${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake
    COMMAND gzip -n -9 -f ${CMAKE_BINARY_DIR}/doc/changelog
    DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/DebianChangelog.cmake
    COMMENT "Writing the packages' changelog from CHANGELOG.md"
    VERBATIM)
add_custom_target(ruvelta_changelog ALL DEPENDS ${changelog})
foreach(package ruvelta ruvelta-data)
    set(component ruvelta)
    if(package STREQUAL "ruvelta-data")
        set(component data)
    endif()
    install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${changelog}
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package} COMPONENT ${component})
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/Package.cmake)
