# Fails when game code includes a system library header (those belong to platform/ alone), or one
# that a single folder owns from another folder (TV_HEADER_OWNERS), or when a source includes a
# header of a layer above its own (cmake/layers.cmake), tools/ or tests/.
# Run as: cmake -DSOURCE_DIR=<tree> [-DLAYERS_FILE=<layers.cmake>] -P layout_check.cmake
if(NOT LAYERS_FILE)
  set(LAYERS_FILE ${CMAKE_CURRENT_LIST_DIR}/../cmake/layers.cmake)
endif()
include(${LAYERS_FILE})
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)

# System and library headers game code must not include: the libraries DESIGN names and every
# POSIX or Linux header (sys/, unistd, pthread, dlfcn, iconv, sockets and the like).
set(forbidden_headers
  "SDL[^/]*\\.h" "SDL2/" "GL/" "AL/" "fluidsynth" "mpg123" "enet/" "curl/" "ft2build" "freetype"
  "fontconfig" "png\\.h" "pngconf\\.h" "jpeglib" "jerror" "zlib" "httplib" "sqlite3"
  "sys/" "unistd\\.h" "pthread\\.h" "dlfcn\\.h" "iconv\\.h" "fcntl\\.h" "dirent\\.h" "signal\\.h"
  "poll\\.h" "sched\\.h" "semaphore\\.h" "spawn\\.h" "termios\\.h" "pwd\\.h" "grp\\.h" "glob\\.h"
  "fnmatch\\.h" "syslog\\.h" "netdb\\.h" "ifaddrs\\.h" "netinet/" "arpa/" "linux/" "asm/"
  "execinfo\\.h" "langinfo\\.h" "link\\.h" "elf\\.h" "utime\\.h" "libgen\\.h" "wordexp\\.h"
  "X11/" "EGL/" "GLES[0-9]*/" "KHR/" "alsa/" "pulse/")
string(REPLACE ";" "|" forbidden_alternatives "${forbidden_headers}")
set(forbidden "^[ \t]*#[ \t]*include[ \t]*[<\"](${forbidden_alternatives})")
# The game's own headers are included with quotes from the repository root (<net/if.h> is not ours).
set(include_line "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")

set(bad "")
foreach(layer ${TV_LAYERS})
  tv_layer_index(${layer} own_index)
  tv_layer_files(${SOURCE_DIR} ${layer} files cpp h)
  foreach(f ${files})
    file(RELATIVE_PATH rel ${SOURCE_DIR} ${f})
    file(STRINGS ${f} includes REGEX "^[ \t]*#[ \t]*include")
    foreach(line ${includes})
      if(NOT layer STREQUAL "platform" AND line MATCHES "${forbidden}")
        list(APPEND bad "${rel}: system header outside platform/: ${line}")
        continue()
      endif()
      set(owned_elsewhere "")
      set(rest ${TV_HEADER_OWNERS})
      while(rest)
        list(POP_FRONT rest header owner)
        string(FIND "${rel}" "${owner}" at)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[<\"](${header})" AND NOT at EQUAL 0)
          set(owned_elsewhere "${owner}")
        endif()
      endwhile()
      if(owned_elsewhere)
        list(APPEND bad "${rel}: header of ${owned_elsewhere} included elsewhere: ${line}")
        continue()
      endif()
      if(NOT line MATCHES "${include_line}")
        continue()
      endif()
      set(target "${CMAKE_MATCH_1}")
      if(target MATCHES "^(tools|tests)/")
        list(APPEND bad "${rel}: game code includes ${target}")
        continue()
      endif()
      tv_layer_of("${target}" target_layer)
      if(target_layer STREQUAL "")
        continue()  # beside the including file, or not a file of the game
      endif()
      tv_layer_index(${target_layer} target_index)
      if(target_index GREATER own_index)
        list(APPEND bad "${rel} (${layer}) includes ${target} of the layer above (${target_layer})")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "layout broken:\n${bad}")
endif()
