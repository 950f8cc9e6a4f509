# SPDX-License-Identifier: GPL-3.0-or-later
# What a listener is told of the screen, and the line mode's stream of it:
# pure, built everywhere, used by the line mode and by the browser page.
add_library(korvanth_news STATIC ${CMAKE_CURRENT_LIST_DIR}/screen_news.cpp ${CMAKE_CURRENT_LIST_DIR}/line_transcript.cpp)
target_include_directories(korvanth_news PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(korvanth_news PUBLIC korvanth_console)
