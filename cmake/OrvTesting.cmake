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
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVINTALE_REGISTRY=${scratch}/registry;ORVINTALE_HOME=${scratch}/home;XDG_DATA_HOME=${scratch}/xdg-data;XDG_CONFIG_HOME=${scratch}/xdg-config;XDG_RUNTIME_DIR=${scratch}/runtime"
    TIMEOUT 300)
endfunction()
