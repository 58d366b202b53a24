# SPDX-License-Identifier: GPL-3.0-or-later
# Optimised builds take Debian's hardening flags from dpkg-buildflags (fortified functions,
# stack protector, read-only relocations bound at start, and PIE, which the compiler does
# by default), so the binary the tests run is the one the package ships. The build type
# keeps its own optimisation and debug levels; sanitizer and fuzzing builds go without.
option(RUVELTA_HARDENING "Build optimised code with dpkg-buildflags' hardening flags" ON)
find_program(RUVELTA_DPKG_BUILDFLAGS dpkg-buildflags)
if(RUVELTA_HARDENING AND RUVELTA_DPKG_BUILDFLAGS AND NOT RUVELTA_SANITIZE AND NOT RUVELTA_FUZZ
   AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(flags)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(
            COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                    ${RUVELTA_DPKG_BUILDFLAGS} --get ${kind}
            WORKING_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE value OUTPUT_STRIP_TRAILING_WHITESPACE
            RESULT_VARIABLE failed)
        if(failed)
            message(WARNING "dpkg-buildflags --get ${kind} failed; building without it")
            continue()
        endif()
        separate_arguments(value UNIX_COMMAND "${value}")
        list(FILTER value EXCLUDE REGEX "^-(O[0-9s]?|g)$")
        set(flags_${kind} ${value})
    endforeach()
    add_compile_options(${flags_CPPFLAGS} ${flags_CXXFLAGS})
    add_link_options(${flags_LDFLAGS})
endif()
