# Fails when game code includes a system library header: those belong to platform/ alone.
file(GLOB_RECURSE sources
  ${SOURCE_DIR}/engine/*.cpp ${SOURCE_DIR}/engine/*.h
  ${SOURCE_DIR}/game/*.cpp ${SOURCE_DIR}/game/*.h
  ${SOURCE_DIR}/robot/*.cpp ${SOURCE_DIR}/robot/*.h
  ${SOURCE_DIR}/weapons/*.cpp ${SOURCE_DIR}/weapons/*.h
  ${SOURCE_DIR}/kits/*.cpp ${SOURCE_DIR}/kits/*.h
  ${SOURCE_DIR}/frontend/*.cpp ${SOURCE_DIR}/frontend/*.h
  ${SOURCE_DIR}/net/*.cpp ${SOURCE_DIR}/net/*.h)
set(forbidden "#include[ \t]*[<\"](SDL|SDL2/|GL/|AL/|fluidsynth|mpg123|enet/|curl/|ft2build|freetype|fontconfig|png\\.h|jpeglib|zlib|sys/socket|netinet/|arpa/|httplib|sqlite3)")
set(bad "")
foreach(f ${sources})
  file(STRINGS ${f} lines REGEX "${forbidden}")
  if(lines)
    list(APPEND bad "${f}: ${lines}")
  endif()
endforeach()
if(bad)
  string(REPLACE ";" "\n" bad "${bad}")
  message(FATAL_ERROR "system headers outside platform/:\n${bad}")
endif()
