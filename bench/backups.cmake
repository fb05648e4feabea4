# The backup manager with 20,000 uninstall entries and 1,000 backups: the
# all-entries export and its LoadText (goal < 0.5 s), panggil_Nodes (goal
# < 0.2 s). Run: <build>/bench/bench_backups [--entries N] [--files F] [--runs R].
add_executable(bench_backups ${CMAKE_CURRENT_LIST_DIR}/bench_backups.cpp)
target_link_libraries(bench_backups PRIVATE orv_backups)
if(ORV_BUILD_TESTS)
  # A small run as a test, so that the benchmark keeps working.
  add_test(NAME bench_backups_smoke COMMAND bench_backups --entries 200 --files 20 --runs 1)
  orv_use_test_fonts(bench_backups_smoke)
endif()
