# SPDX-License-Identifier: GPL-3.0-or-later
# The window loop's tests feed it SDL events of their own.
target_link_libraries(${name} PRIVATE SDL2::SDL2)
