# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack on its staging folder before it packs: the binaries stripped as Debian's
# own tools strip them (debug symbols and the .comment and .note sections), and every
# file dated from SOURCE_DATE_EPOCH so a rebuild packs the same bytes.
set(epoch "$ENV{SOURCE_DATE_EPOCH}")
if(NOT epoch)
    set(epoch ${CPACK_RUVELTA_SOURCE_DATE_EPOCH})
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(file ${staged})
    if(IS_SYMLINK "${file}" OR IS_DIRECTORY "${file}")
        continue()
    endif()
    file(READ "${file}" magic LIMIT 4 HEX)
    if(magic STREQUAL "7f454c46")
        set(unneeded)
        if(file MATCHES "\\.so$")
            set(unneeded --strip-unneeded)
        endif()
        execute_process(COMMAND ${CPACK_RUVELTA_STRIP} --remove-section=.comment
                                --remove-section=.note ${unneeded} "${file}"
                        RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "cannot strip ${file}")
        endif()
    endif()
endforeach()
execute_process(COMMAND touch --no-dereference --date=@${epoch} ${staged}
                RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cannot date the staged files from SOURCE_DATE_EPOCH ${epoch}")
endif()
