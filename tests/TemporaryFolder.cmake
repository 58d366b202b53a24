# SPDX-License-Identifier: GPL-3.0-or-later
# The suite's temporary folder: STEP=prepare empties DIR before the tests, STEP=check fails
# when the tests left anything in it, naming what.
if(STEP STREQUAL "prepare")
    file(REMOVE_RECURSE "${DIR}")
    file(MAKE_DIRECTORY "${DIR}")
    # Open to every user as the system's own is: a test may drop to another user.
    execute_process(COMMAND chmod 1777 "${DIR}")
    return()
endif()
file(GLOB left LIST_DIRECTORIES true RELATIVE "${DIR}" "${DIR}/*" "${DIR}/.*")
if(left)
    list(JOIN left "\n  " names)
    message(FATAL_ERROR "The tests left these in the temporary folder ${DIR}:\n  ${names}")
endif()
message(STATUS "Nothing was left in ${DIR}")
