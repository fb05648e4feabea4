# bench_wine: a Wine prefix with 20,000 uninstall entries of seven values:
# --list as a whole process against Wine's own `wine uninstaller --list`
# (goal: at least 25 times as fast), the main window's fill, and one entry's
# removal (goal < 1 s). Run: <build>/bench/bench_wine [--entries N]
# [--runs R] [--template DIR] [--no-wine].
add_executable(bench_wine ${CMAKE_CURRENT_LIST_DIR}/bench_wine.cpp)
target_link_libraries(bench_wine PRIVATE orv_app orv_ui orv_regapi orv_warnings)
target_compile_definitions(bench_wine PRIVATE PROGRAM_PATH="$<TARGET_FILE:orvintale-uninstaller>"
                                              ORV_WINE_PREFIX="${CMAKE_BINARY_DIR}/test-scratch/wine-prefix")
add_dependencies(bench_wine orvintale-uninstaller)
if(ORV_BUILD_TESTS)
  # A small run as a test, so that the benchmark keeps working (without Wine:
  # its run alone would take longer than everything else).
  orv_add_smoke_test(bench_wine_smoke COMMAND bench_wine --entries 200 --runs 1 --no-wine LABELS gui)
endif()
