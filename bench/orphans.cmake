# bench_orphans: stale Wine menu entries in a home with 20 prefixes, 200
# launchers and 2,000 icons, a quarter of the prefixes deleted and a program
# of each other one uninstalled: `--orphans` as a whole process (goal
# < 0.3 s), beside Wine's own clean-up of one prefix's menu. Run:
# <build>/bench/bench_orphans [--prefixes P] [--programs N] [--sizes S]
# [--runs R] [--template DIR] [--no-wine].
add_executable(bench_orphans ${CMAKE_CURRENT_LIST_DIR}/bench_orphans.cpp)
target_link_libraries(bench_orphans PRIVATE orv_leftovers orv_warnings)
target_compile_definitions(bench_orphans PRIVATE PROGRAM_PATH="$<TARGET_FILE:orvintale-uninstaller>"
                                                 ORV_WINE_PREFIX="${CMAKE_BINARY_DIR}/test-scratch/wine-prefix")
add_dependencies(bench_orphans orvintale-uninstaller)
if(ORV_BUILD_TESTS)
  # A small run as a test, so that the benchmark and its checks keep working.
  orv_add_smoke_test(bench_orphans_smoke COMMAND bench_orphans --prefixes 4 --programs 3 --sizes 2 --runs 1 --no-wine)
endif()
