# SPDX-License-Identifier: GPL-3.0-or-later
# The install test installs and packages this build tree itself, icons, man page and
# changelog included.
target_compile_definitions(${name} PRIVATE
    RUVELTA_CMAKE="${CMAKE_COMMAND}"
    RUVELTA_CPACK="${CMAKE_CPACK_COMMAND}"
    RUVELTA_BUILD_DIR="${CMAKE_BINARY_DIR}"
    RUVELTA_PROJECT_VERSION="${PROJECT_VERSION}"
    RUVELTA_APP_ID="${RUVELTA_APP_ID}")
add_dependencies(${name} ruvelta_icon_files ruvelta_man_page ruvelta_changelog)
