# The asset test decodes the generated tracks itself.
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile vorbis)
target_link_libraries(${name} PRIVATE PkgConfig::VORBISFILE)
