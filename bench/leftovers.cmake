# bench_leftovers: the leftover scan of one removed program on a Wine prefix
# with 20,000 uninstall entries and 2,000 launchers (goal < 0.5 s).
# Run: <build>/bench/bench_leftovers [--entries N] [--launchers L] [--runs R].
add_executable(bench_leftovers ${CMAKE_CURRENT_LIST_DIR}/bench_leftovers.cpp)
target_link_libraries(bench_leftovers PRIVATE orv_leftovers)
target_include_directories(bench_leftovers PRIVATE ${CMAKE_CURRENT_LIST_DIR})
if(ORV_BUILD_TESTS)
  # A small run as a test, so that the benchmark and its checks keep working.
  add_test(NAME bench_leftovers_smoke COMMAND bench_leftovers --entries 200 --launchers 20 --runs 1)
  orv_use_test_fonts(bench_leftovers_smoke)
endif()
