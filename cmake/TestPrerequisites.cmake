# What the tests need beyond the libraries, found or not: IXO_TEST_MISSING
# names what this machine lacks, with the package that brings it (empty
# when everything is there). scripts/setup's test profile installs it all;
# its example profile installs none of it.
set(IXO_TEST_MISSING "")
find_package(GTest QUIET)
if(NOT TARGET GTest::gtest)
  list(APPEND IXO_TEST_MISSING "GoogleTest (libgtest-dev)")
elseif(NOT TARGET GTest::gmock)
  list(APPEND IXO_TEST_MISSING "GoogleMock (libgmock-dev)")
endif()
# QTest's mouse and key events, for the tests that work the windows as a user does.
find_package(Qt6 QUIET COMPONENTS Test)
if(NOT TARGET Qt6::Test)
  list(APPEND IXO_TEST_MISSING "Qt's test library (qt6-base-dev)")
endif()
# Input given to windows as the window system gives it (tests/common/WindowSystemUtil)
# goes through Qt's platform interface, whose header is Qt's private one: Qt's
# CMake package names the folders of those headers whether they are
# installed or not.
set(ixo_private_missing "")
if(TARGET Qt6::GuiPrivate)
  get_target_property(ixo_private_dirs Qt6::GuiPrivate INTERFACE_INCLUDE_DIRECTORIES)
  foreach(d ${ixo_private_dirs})
    if(NOT d MATCHES "^\\$<" AND NOT EXISTS "${d}")
      list(APPEND ixo_private_missing "${d}")
    endif()
  endforeach()
else()
  set(ixo_private_missing "Qt6::GuiPrivate")
endif()
if(ixo_private_missing)
  list(JOIN ixo_private_missing ", " ixo_private_missing)
  list(APPEND IXO_TEST_MISSING "Qt's private headers (qt6-base-private-dev: ${ixo_private_missing})")
endif()
list(JOIN IXO_TEST_MISSING "; " IXO_TEST_MISSING)
