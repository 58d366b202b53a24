# SPDX-License-Identifier: GPL-3.0-or-later
# The asset test decodes the generated tracks itself and measures their loudness.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis)
pkg_check_modules(EBUR128 REQUIRED IMPORTED_TARGET libebur128)
target_link_libraries(${name} PRIVATE PkgConfig::VORBISFILE PkgConfig::EBUR128)
