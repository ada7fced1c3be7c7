# Builds every layer probe (lib/CMakeLists.txt) and checks the outcome: a
# probe marked "found" compiles; one marked "missing" fails because the
# compiler does not find the header of the layer above. Any other failure of
# a "missing" probe counts as a failure of this check, so a probe broken for
# another reason cannot pass it.
# Usage: cmake -DBUILD_DIR=<build tree> -DPROBES=<list file> -P CheckLayers.cmake
file(STRINGS ${PROBES} probes)
set(failures 0)
set(count 0)
foreach(line ${probes})
  string(REPLACE "|" ";" fields "${line}")
  list(GET fields 0 target)
  list(GET fields 1 expect)
  list(GET fields 2 header)
  math(EXPR count "${count} + 1")
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${target}
    INPUT_FILE /dev/null RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  string(REPLACE "." "\\." pattern "${header}: No such file or directory")
  if(expect STREQUAL "found" AND NOT rc EQUAL 0)
    message("FAIL ${target}: ${header} should compile here\n${out}")
    math(EXPR failures "${failures} + 1")
  elseif(expect STREQUAL "missing" AND (rc EQUAL 0 OR NOT out MATCHES "${pattern}"))
    message("FAIL ${target}: ${header} must not be found here\n${out}")
    math(EXPR failures "${failures} + 1")
  else()
    message("ok   ${target}: ${header} ${expect}")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no layer probes")
endif()
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} of ${count} layer probes failed")
endif()
