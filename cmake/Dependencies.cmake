# SPDX-License-Identifier: GPL-3.0-or-later
# Every library comes from the system's packages (scripts/bootstrap installs them).
find_package(PkgConfig REQUIRED)
find_package(glm REQUIRED)
find_package(nlohmann_json 3 REQUIRED)
find_package(CLI11 REQUIRED)
find_package(SDL2 REQUIRED)
find_package(Bullet REQUIRED)
find_package(Freetype REQUIRED)
find_package(Fontconfig REQUIRED)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FRIBIDI REQUIRED IMPORTED_TARGET fribidi)
find_package(Threads REQUIRED)
pkg_check_modules(FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswresample libavutil)
pkg_check_modules(TAGLIB REQUIRED IMPORTED_TARGET taglib)
pkg_check_modules(FFTW REQUIRED IMPORTED_TARGET fftw3f)
pkg_check_modules(EPOXY REQUIRED IMPORTED_TARGET epoxy)
pkg_check_modules(EGL REQUIRED IMPORTED_TARGET egl)
pkg_check_modules(VORBIS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
pkg_check_modules(AUBIO REQUIRED IMPORTED_TARGET aubio)

# FFmpeg is linked by the media module alone (see the top CMakeLists.txt).
# Only the engine sees these; game code reaches them through engine headers.
add_library(ruvelta_thirdparty INTERFACE)
target_include_directories(ruvelta_thirdparty INTERFACE ${BULLET_INCLUDE_DIRS} /usr/include/stb)
target_link_libraries(ruvelta_thirdparty INTERFACE
    SDL2::SDL2 ${BULLET_LIBRARIES} Freetype::Freetype Fontconfig::Fontconfig Threads::Threads
    PkgConfig::TAGLIB PkgConfig::FFTW PkgConfig::EPOXY PkgConfig::EGL CLI11::CLI11
    ${CMAKE_DL_LIBS})

target_link_libraries(ruvelta_thirdparty INTERFACE PkgConfig::HARFBUZZ PkgConfig::FRIBIDI)
# aubio brings the codecs' libraries with it: its header only, the library opened when a track
# is first analysed (engine/audio/AubioLibrary).
target_include_directories(ruvelta_thirdparty INTERFACE ${AUBIO_INCLUDE_DIRS})

# On X11 the window asks the server for its real size: without a window manager a refused
# fullscreen request leaves SDL reporting the screen's size for a window that kept its own.
find_package(X11)
if(X11_FOUND)
    target_link_libraries(ruvelta_thirdparty INTERFACE X11::X11)
    target_compile_definitions(ruvelta_thirdparty INTERFACE RUVELTA_X11=1)
endif()
