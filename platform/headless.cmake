# SPDX-License-Identifier: GPL-3.0-or-later
add_library(korvanth_headless STATIC ${CMAKE_CURRENT_LIST_DIR}/script.cpp ${CMAKE_CURRENT_LIST_DIR}/headless_host.cpp ${CMAKE_CURRENT_LIST_DIR}/recording_host.cpp ${CMAKE_CURRENT_LIST_DIR}/replay_host.cpp)
korvanth_layer(korvanth_headless platform)
target_link_libraries(korvanth_headless PUBLIC korvanth_console)
