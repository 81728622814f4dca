# Fails when the program defines a symbol named rand or srand (in its symbol table or its dynamic
# one), which would take the C library's place for every shared library in the process.
foreach(table "" "-D")
  execute_process(COMMAND ${NM} ${table} --defined-only ${PROGRAM}
    OUTPUT_VARIABLE symbols RESULT_VARIABLE result ERROR_QUIET)
  if(NOT result EQUAL 0 AND table STREQUAL "")
    message(FATAL_ERROR "${NM} could not read ${PROGRAM}")
  endif()
  string(REGEX MATCHALL "[ \t][A-Za-z][ \t]+s?rand(@[^\n]*)?\n" found "${symbols}\n")
  if(found)
    message(FATAL_ERROR "${PROGRAM} defines ${found}")
  endif()
endforeach()
