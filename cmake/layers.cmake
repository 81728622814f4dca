# The layers of the game's code, from the bottom up. Each layer is one library that links only the
# layers below it, and a source may include headers of its own layer and of the layers below
# (tests/layout_check.cmake fails otherwise). Read by the build and by the layout check alike.
set(TV_LAYERS platform engine shared simulation globals scenes)

# Path prefixes from the repository root; the longest prefix that matches decides, so that game/
# holds the shared records and services, above the simulation the file that defines the game's
# global objects, and above that the battle scenes and the start-up (the game's entry, InitGame
# and ShutdownGame).
set(TV_LAYER_PATHS_platform "platform/")
set(TV_LAYER_PATHS_engine "engine/")
set(TV_LAYER_PATHS_shared "game/")
set(TV_LAYER_PATHS_simulation "robot/;weapons/;kits/")
set(TV_LAYER_PATHS_globals "game/globals.cpp")
set(TV_LAYER_PATHS_scenes "game/battle;game/game_main.;frontend/;net/")

# System headers that belong to one folder: only the files under it include them. The lobby
# server's libraries belong to tools/lobby, outside the layers, so no file of the game may.
# Pairs of a header pattern (a regular expression, as the layout check's) and the owning folder.
set(TV_HEADER_OWNERS
  "curl/" "platform/http/"
  "httplib" "tools/lobby/"
  "sqlite3" "tools/lobby/"
  "libpq" "tools/lobby/")

# The folders the layers are made of.
set(TV_LAYER_FOLDERS platform engine game robot weapons kits frontend net)

# Sets out_layer to the layer of a path relative to the repository root ("" when it is in none).
function(tv_layer_of path out_layer)
  set(best "")
  set(best_length 0)
  foreach(layer ${TV_LAYERS})
    foreach(prefix ${TV_LAYER_PATHS_${layer}})
      string(LENGTH "${prefix}" length)
      string(SUBSTRING "${path}" 0 ${length} head)
      if(head STREQUAL prefix AND length GREATER best_length)
        set(best ${layer})
        set(best_length ${length})
      endif()
    endforeach()
  endforeach()
  set(${out_layer} "${best}" PARENT_SCOPE)
endfunction()

# Sets out_index to the position of a layer from the bottom (-1 for none).
function(tv_layer_index layer out_index)
  list(FIND TV_LAYERS "${layer}" index)
  set(${out_index} ${index} PARENT_SCOPE)
endfunction()

# Every file of the layer's folders with one of the given extensions (absolute paths) that
# belongs to the layer.
function(tv_layer_files root layer out_files)
  set(result "")
  foreach(folder ${TV_LAYER_FOLDERS})
    set(patterns "")
    foreach(ext ${ARGN})
      list(APPEND patterns ${root}/${folder}/*.${ext})
    endforeach()
    if(CMAKE_SCRIPT_MODE_FILE)
      file(GLOB_RECURSE files ${patterns})
    else()
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${patterns})
    endif()
    foreach(f ${files})
      file(RELATIVE_PATH rel ${root} ${f})
      tv_layer_of(${rel} owner)
      if(owner STREQUAL layer)
        list(APPEND result ${f})
      endif()
    endforeach()
  endforeach()
  list(SORT result)
  set(${out_files} ${result} PARENT_SCOPE)
endfunction()
