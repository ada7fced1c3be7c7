# Checks the line between the installed headers and the private ones
# (README.md, "Layout"):
# - no public header marks a name with an autotest export macro: what an
#   installed header declares is exported in every build, the one a
#   distribution ships (-DIXO_BUILD_TESTS=OFF) too, not only in the
#   developer build;
# - no public header names a type that only a private header defines, but in
#   the private sections of its classes (and forward or friend declarations):
#   a caller given such a type could not use it.
# Usage: cmake -DSOURCE_DIR=<repository> -DPUBLIC=<list file> -DPRIVATE=<list file> -P CheckPublicSurface.cmake
# (each list file: one header a line, relative to the repository).
cmake_minimum_required(VERSION 3.25)
file(STRINGS ${PUBLIC} public)
file(STRINGS ${PRIVATE} private)
if(NOT public OR NOT private)
  message(FATAL_ERROR "no headers to check")
endif()

# The text of a header without its comments; the characters that a CMake
# list would take for its own are put out of the way.
function(read_code header out)
  file(READ ${SOURCE_DIR}/${header} text)
  string(REGEX REPLACE "//[^\n]*" "" text "${text}")
  string(REPLACE ";" "<semicolon>" text "${text}")
  string(REGEX REPLACE "[][\\]" " " text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The types a header defines at namespace scope (written from the first
# column, as the sources do): classes, structures, enumerations and aliases.
function(defined_types header out)
  read_code(${header} text)
  string(REPLACE "\n" ";" lines "${text}")
  set(names)
  foreach(line IN LISTS lines)
    if(line MATCHES "^(class|struct|enum|enum class|enum struct) ([A-Z_]+_EXPORT )?([A-Za-z_][A-Za-z_0-9]*)( final)? *(:.*)?[{]? *$")
      list(APPEND names ${CMAKE_MATCH_3})
    elseif(line MATCHES "^using ([A-Za-z_][A-Za-z_0-9]*) =")
      list(APPEND names ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# What a header shows its callers: the header less the private sections of
# its classes (access written from the first column, as the sources do),
# forward declarations and friend declarations.
function(interface_text header out)
  read_code(${header} text)
  string(REPLACE "\n" ";" lines "${text}")
  set(kept)
  set(hidden FALSE)
  foreach(line IN LISTS lines)
    if(line MATCHES "^class [^<]*[{] *$")
      set(hidden FALSE)
    elseif(line MATCHES "^(public|protected):")
      set(hidden FALSE)
    elseif(line MATCHES "^private:")
      set(hidden TRUE)
    elseif(line MATCHES "^}")
      set(hidden FALSE)
    elseif(hidden OR line MATCHES "^ *(class|struct) [A-Za-z_0-9:]+<semicolon> *$" OR line MATCHES "^ *friend ")
    else()
      list(APPEND kept "${line}")
    endif()
  endforeach()
  string(JOIN "\n" text ${kept})
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

set(failures 0)
set(public_types)
foreach(h IN LISTS public)
  defined_types(${h} names)
  list(APPEND public_types ${names})
endforeach()
set(private_types)
foreach(h IN LISTS private)
  defined_types(${h} names)
  foreach(n IN LISTS names)
    # A name a public header defines as well is that header's.
    if(NOT n IN_LIST public_types)
      list(APPEND private_types "${n}|${h}")
    endif()
  endforeach()
endforeach()

foreach(h IN LISTS public)
  # The export headers define the macros; every other public header uses
  # only the exporting ones.
  if(h MATCHES "Export\\.h$")
    continue()
  endif()
  read_code(${h} text)
  string(REGEX MATCHALL "[^\n]*[A-Z]+_AUTOTEST_EXPORT[^\n]*" lines "${text}")
  foreach(line IN LISTS lines)
    string(STRIP "${line}" line)
    string(REPLACE "<semicolon>" "" line "${line}")
    message("FAIL ${h}: a name of an installed header exported only in the developer build: ${line}")
    math(EXPR failures "${failures} + 1")
  endforeach()
  interface_text(${h} text)
  foreach(entry IN LISTS private_types)
    string(REPLACE "|" ";" entry "${entry}")
    list(GET entry 0 type)
    list(GET entry 1 owner)
    if(text MATCHES "(^|[^A-Za-z_0-9])${type}([^A-Za-z_0-9]|$)")
      message("FAIL ${h}: names ${type}, which only the private header ${owner} defines")
      math(EXPR failures "${failures} + 1")
    endif()
  endforeach()
endforeach()

list(LENGTH public public_count)
list(LENGTH private private_count)
list(LENGTH private_types type_count)
if(failures GREATER 0)
  message(FATAL_ERROR "${failures} faults in ${public_count} public headers")
endif()
message("ok   ${public_count} public headers: no autotest export, none of the ${type_count} types of the ${private_count} private headers")
