# SPDX-License-Identifier: GPL-3.0-or-later
# The start-up code sits above the game library the other tests link.
target_link_libraries(${name} PRIVATE ruvelta_app)
