# SPDX-License-Identifier: GPL-3.0-or-later
# The disk steps of a save as POSIX calls; the game's saves and the copies of
# the name lists reach them through SystemSaveDisk().
add_library(korvanth_save_disk STATIC ${CMAKE_CURRENT_LIST_DIR}/save_disk.cpp)
korvanth_layer(korvanth_save_disk platform)
