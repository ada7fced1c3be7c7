# Warnings for our own targets only; third-party headers come in as system includes.
function(ixo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  # In a batch GCC takes a class of one source's anonymous namespace for one
  # declared in a header, and warns of what is derived from it or holds it.
  # Only GCC knows the option; clang stops on it as an unknown warning.
  if(IXO_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(IXO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# The library's code is compiled with hidden visibility: a shared library
# exports only what its export macro marks (framework/IxoCoreExport.h), so
# that its ABI is what the installed headers show. The developer build
# (IXO_DEVELOPER_BUILD) also exports what the tree's own tests reach behind
# them (the *_AUTOTEST_EXPORT macros).
function(ixo_hidden_visibility target)
  set_target_properties(${target} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
  if(IXO_DEVELOPER_BUILD)
    target_compile_definitions(${target} PRIVATE IXO_DEVELOPER_EXPORTS)
  endif()
endfunction()

# The include root of one layer: a folder of the build tree that holds only a
# link named like the layer to the layer's source folder. Sources spell their
# includes from the repository root ("output/IxoFile.h"); a target given the
# roots of some layers finds the headers of those layers and of no other, so
# an include the wrong way fails to compile.
function(ixo_layer_root layer out)
  set(root ${PROJECT_BINARY_DIR}/roots/${layer})
  if(NOT IS_SYMLINK ${root}/${layer})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${layer} ${root}/${layer} SYMBOLIC)
  endif()
  set(${out} ${root} PARENT_SCOPE)
endfunction()

# ixo_layer(target dir [USES lower-layer-target] [ROOT layer-dir] [EXCLUDE files-or-folders...]
#           [PRIVATE_HEADERS files...])
#
# One layer of the library as an object library: every .cpp below dir
# (recursively) is a source, so adding a unit needs no edit here. It sees its
# own include root and, through USES, those of the layers below it. Paths in
# EXCLUDE (sources, headers or whole folders built elsewhere) and
# PRIVATE_HEADERS (what the library adds behind its interface: not
# installed, not in the header check; README.md, "Layout", has the rule) are
# relative to dir. A
# part of a layer built as a target of its own (the design host in
# framework/designer) names the layer's folder as ROOT: it shares that
# layer's include root instead of having one. The layer's public and private
# headers are kept in the target properties IXO_PUBLIC_HEADERS and
# IXO_PRIVATE_HEADERS (relative to the repository root) for the install, the
# header check and the check of the public surface.
function(ixo_layer target dir)
  cmake_parse_arguments(PARSE_ARGV 2 A "" "USES;ROOT" "EXCLUDE;PRIVATE_HEADERS")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  file(GLOB_RECURSE hdrs CONFIGURE_DEPENDS RELATIVE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  foreach(x ${A_EXCLUDE})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/${x})
      list(FILTER srcs EXCLUDE REGEX "^${PROJECT_SOURCE_DIR}/${dir}/${x}/")
      list(FILTER hdrs EXCLUDE REGEX "^${dir}/${x}/")
    else()
      list(REMOVE_ITEM srcs ${PROJECT_SOURCE_DIR}/${dir}/${x})
      list(REMOVE_ITEM hdrs ${dir}/${x})
    endif()
  endforeach()
  set(public ${hdrs})
  set(private)
  foreach(x ${A_PRIVATE_HEADERS})
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${dir}/${x})
      message(FATAL_ERROR "${dir}: the private header ${x} does not exist")
    endif()
    list(REMOVE_ITEM public ${dir}/${x})
    list(APPEND private ${dir}/${x})
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(CONFIGURE OUTPUT ${stub} CONTENT "namespace ixo { void ${target}_anchor() {} }\n")
    set(srcs ${stub})
  endif()
  list(TRANSFORM hdrs PREPEND ${PROJECT_SOURCE_DIR}/)
  add_library(${target} OBJECT ${srcs} ${hdrs})
  if(A_ROOT)
    ixo_layer_root(${A_ROOT} root)
  else()
    ixo_layer_root(${dir} root)
  endif()
  target_include_directories(${target} PUBLIC ${root})
  if(A_USES)
    target_link_libraries(${target} PUBLIC ${A_USES})
  endif()
  set_target_properties(${target} PROPERTIES IXO_PUBLIC_HEADERS "${public}" IXO_PRIVATE_HEADERS "${private}"
                                             IXO_LAYER_DIR ${dir})
  ixo_hidden_visibility(${target})
  ixo_warnings(${target})
  # Calls inside the library bind to its own functions, so they can be inlined
  # and skip the procedure linkage table (with -Bsymbolic-functions where the
  # package library is linked): recording and playing a page make a few
  # small calls per record.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
endfunction()

# Installs headers given relative to the repository root under
# include/IxoReport with their paths, so an application spells its includes
# as the library does ("output/IxoFile.h").
function(ixo_install_headers)
  foreach(h ${ARGN})
    get_filename_component(d ${h} DIRECTORY)
    install(FILES ${PROJECT_SOURCE_DIR}/${h} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/IxoReport/${d})
  endforeach()
endfunction()

# A shared library of the package: versioned, exported, and finding the
# libraries beside it once installed.
function(ixo_package_library target)
  add_library(IxoReport::${target} ALIAS ${target})
  set_target_properties(${target} PROPERTIES
    VERSION ${PROJECT_VERSION}
    SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN")
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/IxoReport>)
  # The public headers need C++20: a consumer gets it with the target.
  target_compile_features(${target} PUBLIC cxx_std_20)
  ixo_hidden_visibility(${target})
  ixo_warnings(${target})
  # Calls inside the library bind to its own functions (see ixo_layer).
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  install(TARGETS ${target} EXPORT IxoReportTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# Test code: warnings as everywhere, and in the optimised configurations
# -O1: what the tests check runs in the library, and test code at -O2 costs
# far more compile time for nothing. (A precompiled header does not pay for
# itself here: a test source's time goes to code generation, and loading the
# header of everything a test may include costs more than parsing its own.)
function(ixo_test_code target)
  ixo_warnings(${target})
  target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo,Release,MinSizeRel>:-O1>)
endfunction()

# A program of the package, installed into bin/ and finding the package's
# libraries in the lib/ beside it, wherever the tree is moved.
function(ixo_install_program target)
  file(RELATIVE_PATH libdir ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_LIBDIR})
  set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${libdir}")
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# One GoogleTest executable per folder of tests/: every .cpp in DIR.
function(ixo_test_folder name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ixo_test_main ${ARGN})
  ixo_test_code(${name})
  # One ctest test per program, running all of its tests in one process:
  # a process per test paid the start of Qt, the libraries and (in the
  # sanitizer build) the sanitizers' runtime and leak scan a thousand times,
  # nine tenths of the test time. `<program> --gtest_filter=...` runs one.
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 1200)
endfunction()

# ixo_embed_images(target UNIT name [ORDER n] FILES images...)
#
# Embeds the image files in the target as image resources of the design host
# (palette pictures among them), registered by a unit of the target while
# it is loaded; see cmake/EmbedImages.cmake. ORDER is the unit's order
# (default 1000: after the target's other units).
function(ixo_embed_images target)
  cmake_parse_arguments(PARSE_ARGV 1 A "" "UNIT;ORDER" "FILES")
  if(NOT A_ORDER)
    set(A_ORDER 1000)
  endif()
  string(MAKE_C_IDENTIFIER ${A_UNIT} id)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${id}_images.cpp)
  # The list goes to the script as one argument, its separators kept.
  string(REPLACE ";" "$<SEMICOLON>" files "${A_FILES}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DUNIT=${A_UNIT} -DORDER=${A_ORDER} "-DFILES=${files}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedImages.cmake
    DEPENDS ${A_FILES} ${PROJECT_SOURCE_DIR}/cmake/EmbedImages.cmake ${PROJECT_SOURCE_DIR}/cmake/EmbedArrays.cmake
    COMMENT "Embedding the images of ${A_UNIT}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  # The generated arrays share their names from unit to unit: each file is
  # a translation unit of its own.
  set_source_files_properties(${out} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()

# ixo_embed_texts(target FUNCTION name HEADER include FILES files...)
#
# Embeds text files in the target: the function `ixo::<name>`, declared in
# HEADER, answers a file's bytes by its name without extension; see
# cmake/EmbedTexts.cmake.
function(ixo_embed_texts target)
  cmake_parse_arguments(PARSE_ARGV 1 A "" "FUNCTION;HEADER" "FILES")
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_${A_FUNCTION}_texts.cpp)
  string(REPLACE ";" "$<SEMICOLON>" files "${A_FILES}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DHEADER=${A_HEADER} -DFUNCTION=${A_FUNCTION} "-DFILES=${files}"
            -P ${PROJECT_SOURCE_DIR}/cmake/EmbedTexts.cmake
    DEPENDS ${A_FILES} ${PROJECT_SOURCE_DIR}/cmake/EmbedTexts.cmake ${PROJECT_SOURCE_DIR}/cmake/EmbedArrays.cmake
    COMMENT "Embedding the texts of ${A_FUNCTION}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  set_source_files_properties(${out} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
endfunction()
