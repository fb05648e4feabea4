# The backup manager with 20,000 uninstall entries and 1,000 backups: the
# all-entries export and its LoadText (goal < 0.5 s), panggil_Nodes (goal
# < 0.2 s). Run: <build>/bench/bench_backups [--entries N] [--files F] [--runs R].
add_executable(bench_backups ${CMAKE_CURRENT_LIST_DIR}/bench_backups.cpp)
target_link_libraries(bench_backups PRIVATE orv_backups orv_controls orv_product orv_ui orv_regapi orv_platform orv_warnings)
if(ORV_BUILD_TESTS)
  # A small run as a test, so that the benchmark keeps working.
  orv_add_smoke_test(bench_backups_smoke COMMAND bench_backups --entries 200 --files 20 --runs 1 LABELS gui)
endif()
