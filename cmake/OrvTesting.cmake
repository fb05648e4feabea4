# orv_add_test(<name> SOURCES <files...> LIBS <targets...>)
# Builds one QtTest executable and registers it with CTest. Every test runs
# offscreen and against a registry store and program folder of its own, so
# tests never touch the user's data and can run in parallel.
function(orv_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${ARG_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set(scratch "${CMAKE_BINARY_DIR}/test-scratch/${name}")
  file(MAKE_DIRECTORY "${scratch}")  # Qt creates the runtime folder only inside an existing one
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVINTALE_REGISTRY=${scratch}/registry;ORVINTALE_HOME=${scratch}/home;XDG_DATA_HOME=${scratch}/xdg-data;XDG_CONFIG_HOME=${scratch}/xdg-config;XDG_RUNTIME_DIR=${scratch}/runtime"
    TIMEOUT 300)
endfunction()

# Qt's test library adds the absolute source and build folders of every test
# to its compile definitions (for QFINDTESTDATA). They would make the same
# file compile differently in each clone and defeat the compiler cache in CI,
# which builds a fresh clone each time; the tests name their data through
# definitions of their own, so these two are dropped.
get_target_property(orv_qt_test_definitions Qt6::Test INTERFACE_COMPILE_DEFINITIONS)
list(FILTER orv_qt_test_definitions EXCLUDE REGEX "^QT_TESTCASE_(BUILD|SOURCE)DIR=")
set_target_properties(Qt6::Test PROPERTIES INTERFACE_COMPILE_DEFINITIONS "${orv_qt_test_definitions}")
