# SPDX-License-Identifier: GPL-3.0-or-later
# The controls screen's test presses keys as SDL events.
target_link_libraries(${name} PRIVATE SDL2::SDL2)
