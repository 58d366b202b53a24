# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the LeakSanitizer suppressions file named by the asan preset into every program
# of the tree, so tests and windowed runs alike ignore the system libraries' own leaks
# without any environment set.
set(RUVELTA_LSAN_SUPPRESSIONS "" CACHE FILEPATH "LeakSanitizer suppressions built into sanitized programs")

function(ruvelta_add_leak_suppressions)
    if(NOT RUVELTA_SANITIZE OR NOT RUVELTA_LSAN_SUPPRESSIONS)
        return()
    endif()
    file(READ ${RUVELTA_LSAN_SUPPRESSIONS} suppressions)
    set(source ${CMAKE_BINARY_DIR}/lsan_suppressions.cpp)
    file(CONFIGURE OUTPUT ${source} @ONLY CONTENT
"// Generated from ${RUVELTA_LSAN_SUPPRESSIONS}.
extern \"C\" const char* __lsan_default_suppressions() {
    return R\"ruvelta(${suppressions})ruvelta\";
}

// Libraries stay loaded to the end: the leak check runs at exit, and a leak inside a
// library unloaded before then (a GL driver) would have no name to be matched by.
extern \"C\" int dlclose(void*) {
    return 0;
}
")
    set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
                 ${RUVELTA_LSAN_SUPPRESSIONS})
    set(dirs ${CMAKE_SOURCE_DIR})
    while(dirs)
        list(POP_FRONT dirs dir)
        get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
        list(APPEND dirs ${subdirs})
        get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
        foreach(target ${targets})
            get_target_property(type ${target} TYPE)
            if(type STREQUAL "EXECUTABLE")
                target_sources(${target} PRIVATE ${source})
            endif()
        endforeach()
    endwhile()
endfunction()

# Run once every folder has defined its programs.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL ruvelta_add_leak_suppressions)
