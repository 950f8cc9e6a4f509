# SPDX-License-Identifier: GPL-3.0-or-later
# The layers of the game and what each may use, said once: the build gives
# each library only these folders on its include path (korvanth_layer), so an
# include of any other folder fails to compile, and the layer check that
# CTest runs (cmake/check_layers.cmake) reads the same table.
#
#   core/console   itself
#   core           core/console
#   personnel      core
#   events         core
#   battle         core
#   chronicle      core
#   platform       core/console, and the chronicle's plain values
#
# app/, run/, web/, tools/, bench/, tests/ and fuzz/ see the whole tree.
set(KORVANTH_LAYERS core/console core personnel events battle chronicle platform)
set(KORVANTH_LAYER_SEES_core/console core/console)
set(KORVANTH_LAYER_SEES_core core)  # core/console lies within it
set(KORVANTH_LAYER_SEES_personnel core personnel)
set(KORVANTH_LAYER_SEES_events core events)
set(KORVANTH_LAYER_SEES_battle core battle)
set(KORVANTH_LAYER_SEES_chronicle core chronicle)
# The terminal shows the chronicle from its values (chronicle_data.h); the
# rest of chronicle/ needs core, which platform/ cannot see, so it fails there.
set(KORVANTH_LAYER_SEES_platform core/console chronicle platform)

# Compiles `target` with only the folders its layer sees on its include path:
# a tree of links in the build folder, one to each of those folders, under the
# name it is included by ("core/clock.h" finds core/ through the link core).
function(korvanth_layer target layer)
  if(NOT DEFINED KORVANTH_LAYER_SEES_${layer})
    message(FATAL_ERROR "korvanth_layer: no layer ${layer}")
  endif()
  string(REPLACE "/" "_" name "${layer}")
  set(root "${CMAKE_BINARY_DIR}/layers/${name}")
  foreach(dir IN LISTS KORVANTH_LAYER_SEES_${layer})
    get_filename_component(parent "${root}/${dir}" DIRECTORY)
    file(MAKE_DIRECTORY "${parent}")
    if(NOT IS_SYMLINK "${root}/${dir}")
      file(CREATE_LINK "${PROJECT_SOURCE_DIR}/${dir}" "${root}/${dir}" SYMBOLIC)
    endif()
  endforeach()
  target_include_directories(${target} PRIVATE "${root}")
endfunction()
