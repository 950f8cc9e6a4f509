# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts where, and the Debian package CPack builds
# from it. The version the game prints, the manual page shows and the package
# carries is the project's version above; the packaged changelog must agree.

# Debian keeps games in games/ beside bin/; a personal install under
# ~/.local may prefer -DKORVANTH_INSTALL_GAMESDIR=bin.
set(KORVANTH_INSTALL_GAMESDIR "games" CACHE STRING "Folder under the prefix for the korvanth program")
set(KORVANTH_INSTALL_SHAREDIR "${CMAKE_INSTALL_DATADIR}/korvanth")

install(FILES data/VAELNAME.txt data/DRGNNAME.txt data/placname.dat data/BALLADS.TXT
        DESTINATION ${KORVANTH_INSTALL_SHAREDIR})

file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog KORVANTH_CHANGELOG_TOP LIMIT_COUNT 1)
if(NOT KORVANTH_CHANGELOG_TOP MATCHES "^korvanth \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with '${KORVANTH_CHANGELOG_TOP}': "
                      "give version ${PROJECT_VERSION} an entry at its top")
endif()

# The manual page carries the version and its release's date (from the
# changelog's sign-off), so two builds of one version make the same page.
file(STRINGS ${PROJECT_SOURCE_DIR}/packaging/changelog KORVANTH_CHANGELOG_SIGNOFF REGEX "^ -- " LIMIT_COUNT 1)
if(NOT KORVANTH_CHANGELOG_SIGNOFF MATCHES ", ([0-9]+) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
  message(FATAL_ERROR "packaging/changelog: no dated sign-off line in its top entry")
endif()
set(KORVANTH_MONTHS Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
list(FIND KORVANTH_MONTHS "${CMAKE_MATCH_2}" KORVANTH_MONTH)
math(EXPR KORVANTH_MONTH "${KORVANTH_MONTH} + 1")
string(LENGTH "${CMAKE_MATCH_1}" KORVANTH_DAY_DIGITS)
set(KORVANTH_DAY "${CMAKE_MATCH_1}")
if(KORVANTH_DAY_DIGITS EQUAL 1)
  set(KORVANTH_DAY "0${KORVANTH_DAY}")
endif()
if(KORVANTH_MONTH LESS 10)
  set(KORVANTH_MONTH "0${KORVANTH_MONTH}")
endif()
set(KORVANTH_MAN_DATE "${CMAKE_MATCH_3}-${KORVANTH_MONTH}-${KORVANTH_DAY}")
configure_file(man/korvanth.6.in ${PROJECT_BINARY_DIR}/man/korvanth.6 @ONLY)

# Debian wants manual pages and changelogs compressed, without a timestamp.
function(korvanth_gzip source output)
  add_custom_command(
    OUTPUT ${output}
    COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${source} ${output}
    DEPENDS ${source}
    VERBATIM)
endfunction()
korvanth_gzip(${PROJECT_BINARY_DIR}/man/korvanth.6 ${PROJECT_BINARY_DIR}/man/korvanth.6.gz)
korvanth_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
file(MAKE_DIRECTORY ${PROJECT_BINARY_DIR}/packaging)
add_custom_target(korvanth_compressed_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/man/korvanth.6.gz
                                                       ${PROJECT_BINARY_DIR}/packaging/changelog.gz)

install(FILES ${PROJECT_BINARY_DIR}/man/korvanth.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES packaging/copyright ${PROJECT_BINARY_DIR}/packaging/changelog.gz docs/GUIDE.md
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvanth)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KORVANTH developers")
set(CPACK_PACKAGE_CONTACT "KORVANTH developers <korvanth@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "strategy game of a weyr of dragonriders")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
       "KORVANTH is a single-player strategy and management game on a text screen.\n"
       "You lead a weyr of dragonriders on the world of Vael: its ten wings, its\n"
       "weyrlings, its queen riders and its craftsmen. Keep the regard of the\n"
       "other weyrs, the Craftmasters and the holders, win the queen's mating\n"
       "flights, and defend the holds when Thread falls. Game time runs while\n"
       "you read. It plays in a terminal of 40 by 25 characters or more, with\n"
       "sound through SDL2 where there is a sound device.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps names the runtime libraries the program links (ncursesw,
# SDL2, the C and C++ libraries), never their -dev packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
