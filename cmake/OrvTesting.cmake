# Fonts. Every test reads a font cache of the build's own, made by the setup
# test font_cache before any test that needs it starts, so no test process
# scans font folders itself or reads a system or user cache that another
# process (a package install, fc-cache, another test) may be rewriting. The
# configuration takes the system's font folders and rules, but not the
# user's fonts or the system's cache folders.
set(ORV_FONTCONFIG_FILE "${CMAKE_BINARY_DIR}/fontconfig/fonts.conf")
if(ORV_BUILD_TESTS)
  file(CONFIGURE OUTPUT "${ORV_FONTCONFIG_FILE}" @ONLY CONTENT [[<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<!-- Written by CMake for the tests; see cmake/OrvTesting.cmake. -->
<fontconfig>
  <dir>/usr/share/fonts</dir>
  <dir>/usr/local/share/fonts</dir>
  <cachedir>@CMAKE_BINARY_DIR@/fontconfig/cache</cachedir>
  <include ignore_missing="yes">/etc/fonts/conf.d</include>
</fontconfig>
  ]])
  find_program(ORV_FC_CACHE fc-cache REQUIRED)
  add_test(NAME font_cache COMMAND "${ORV_FC_CACHE}")
  set_tests_properties(font_cache PROPERTIES
    ENVIRONMENT "FONTCONFIG_FILE=${ORV_FONTCONFIG_FILE}" FIXTURES_SETUP font_cache)
endif()

# The environment every test runs in (orv_test_environment(<var> <scratch>)):
# offscreen, the build's font cache, and the leak checker's suppressions in a
# sanitizer build.
function(orv_test_environment var scratch)
  set(env "QT_QPA_PLATFORM=offscreen" "FONTCONFIG_FILE=${ORV_FONTCONFIG_FILE}")
  if(scratch)
    list(APPEND env "ORVINTALE_REGISTRY=${scratch}/registry" "ORVINTALE_HOME=${scratch}/home"
         "XDG_DATA_HOME=${scratch}/xdg-data" "XDG_CONFIG_HOME=${scratch}/xdg-config" "XDG_RUNTIME_DIR=${scratch}/runtime")
  endif()
  if(ORV_LSAN_SUPPRESSIONS)
    # print_suppressions=0: a suppressed leak writes nothing to the log folder,
    # where any file fails the run.
    list(APPEND env "LSAN_OPTIONS=suppressions=${ORV_LSAN_SUPPRESSIONS}:print_suppressions=0")
  endif()
  set(${var} "${env}" PARENT_SCOPE)
endfunction()

# Labels. Every test carries the label of its folder (tests/<folder>, or
# ORV_TEST_FOLDER_LABEL where a folder sets one), and the labels of its kind:
#   gui    it opens windows (offscreen)
#   wine   it needs Wine installed (a real prefix and its server)
#   bench  a short run of a benchmark
# "ctest -L gui" runs one kind, "ctest -LE wine" leaves one out. CTest
# matches labels as regular expressions, so no folder label contains the
# name of a kind.
function(orv_folder_label var)
  if(ORV_TEST_FOLDER_LABEL)
    set(label "${ORV_TEST_FOLDER_LABEL}")
  else()
    file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${CMAKE_CURRENT_SOURCE_DIR}")
    string(REGEX REPLACE "^tests/" "" rel "${rel}")
    string(REGEX REPLACE "/.*$" "" label "${rel}")
  endif()
  set(${var} "${label}" PARENT_SCOPE)
endfunction()

# orv_add_smoke_test(<name> COMMAND <command...> [LABELS <labels...>]):
# a benchmark's short run as a test, in the test environment (without a
# scratch folder), labelled bench.
function(orv_add_smoke_test name)
  cmake_parse_arguments(ARG "" "" "COMMAND;LABELS" ${ARGN})
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  orv_test_environment(env "")
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" FIXTURES_REQUIRED font_cache
                                          LABELS "bench;${ARG_LABELS}")
endfunction()

# orv_add_test(<name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# Builds one QtTest executable and registers it with CTest, labelled with its
# folder and LABELS. Every test runs offscreen and against a registry store
# and program folder of its own, so tests never touch the user's data and
# can run in parallel. Every test program links Qt Widgets and is compiled
# without optimisation, so that all of them compile alike and share one
# precompiled header (OrvPrecompiled.cmake).
function(orv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test Qt6::Widgets ${ARG_LIBS} orv_warnings)
  orv_test_program_options(${name})
  orv_precompile_test(${name})
  add_test(NAME ${name} COMMAND ${name})
  set(scratch "${CMAKE_BINARY_DIR}/test-scratch/${name}")
  file(MAKE_DIRECTORY "${scratch}")  # Qt creates the runtime folder only inside an existing one
  orv_test_environment(env "${scratch}")
  orv_folder_label(folder)
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" FIXTURES_REQUIRED font_cache TIMEOUT 300
                                          LABELS "${folder};${ARG_LABELS}")
endfunction()

# Qt's test library adds the absolute source and build folders of every test
# to its compile definitions (for QFINDTESTDATA). They would make the same
# file compile differently in each clone and defeat the compiler cache in CI,
# which builds a fresh clone each time; the tests name their data through
# definitions of their own, so these two are dropped.
get_target_property(orv_qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER orv_qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${orv_qt_test_definitions}")
