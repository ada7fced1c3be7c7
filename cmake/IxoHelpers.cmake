# Warnings for our own targets only; third-party headers come in as system includes.
function(ixo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(IXO_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library of this project: every .cpp below the given folders (recursively) is a source, so
# adding a unit needs no edit here. Headers install under include/IxoReport/<dir>.
function(ixo_library target type)
  set(srcs)
  set(hdrs)
  foreach(dir ${ARGN})
    file(GLOB_RECURSE s CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
    file(GLOB_RECURSE h CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.h)
    list(APPEND srcs ${s})
    list(APPEND hdrs ${h})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/ DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/IxoReport/${dir}
      FILES_MATCHING PATTERN "*.h")
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_CURRENT_BINARY_DIR}/${target}_empty.cpp)
    file(WRITE ${stub} "namespace ixo { void ${target}_anchor() {} }\n")
    set(srcs ${stub})
  endif()
  add_library(${target} ${type} ${srcs} ${hdrs})
  add_library(IxoReport::${target} ALIAS ${target})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>
    $<BUILD_INTERFACE:${PROJECT_BINARY_DIR}/generated>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}/IxoReport>)
  ixo_warnings(${target})
  # Calls inside the library bind to its own functions, so they can be inlined
  # and skip the procedure linkage table: recording and playing a page make a
  # few small calls per record.
  target_compile_options(${target} PRIVATE -fno-semantic-interposition)
  if(type STREQUAL "SHARED")
    target_link_options(${target} PRIVATE -Wl,-Bsymbolic-functions)
  endif()
  install(TARGETS ${target} EXPORT IxoReportTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endfunction()

# One GoogleTest executable per folder of tests/: every .cpp in DIR.
function(ixo_test_folder name dir)
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ixo_test_main ${ARGN})
  ixo_warnings(${name})
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen TIMEOUT 120)
endfunction()
