# SPDX-License-Identifier: GPL-3.0-or-later
# The browser front end's pure part builds everywhere, so its tests run with
# the others; the Host itself (web_host.cpp) is built by web/ under Emscripten.
add_library(korvanth_web_frame STATIC ${CMAKE_CURRENT_LIST_DIR}/web_frame.cpp)
korvanth_layer(korvanth_web_frame platform)
target_link_libraries(korvanth_web_frame PUBLIC korvanth_console)
