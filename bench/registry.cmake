# bench_registry: the list fill's registry reads and the creation of 20,000
# uninstall entries. Run: <build>/bench/bench_registry [entries].
add_executable(bench_registry ${CMAKE_CURRENT_LIST_DIR}/bench_registry.cpp)
target_link_libraries(bench_registry PRIVATE orv_registry orv_regapi Qt6::Core orv_warnings)
if(ORV_BUILD_TESTS)
  # A small run as a test, so that the benchmark and its checks keep working.
  orv_add_smoke_test(bench_registry_smoke COMMAND bench_registry 200)
endif()
