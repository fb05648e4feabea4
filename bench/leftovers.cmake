# bench_leftovers: the leftover scan of one removed program on a Wine prefix
# with 20,000 uninstall entries and 2,000 launchers (goal < 0.5 s).
# Run: <build>/bench/bench_leftovers [--entries N] [--launchers L] [--runs R].
add_executable(bench_leftovers ${CMAKE_CURRENT_LIST_DIR}/bench_leftovers.cpp)
target_link_libraries(bench_leftovers PRIVATE orv_leftovers orv_regapi orv_wine orv_platform orv_warnings)
if(ORV_BUILD_TESTS)
  # A small run as a test, so that the benchmark and its checks keep working.
  orv_add_smoke_test(bench_leftovers_smoke COMMAND bench_leftovers --entries 200 --launchers 20 --runs 1)
endif()
