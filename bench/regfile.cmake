# Registry file export and import: the whole uninstall key with 20,000
# entries of seven values, exported and imported into an empty store, in
# process and through orvintale-reg. Run: <build>/bench/bench_regfile
# [--entries N] [--runs R]. Goals, as whole processes: export < 0.25 s,
# import < 0.45 s.
add_executable(bench_regfile ${CMAKE_CURRENT_LIST_DIR}/bench_regfile.cpp)
target_link_libraries(bench_regfile PRIVATE orv_regfile orv_regapi Qt6::Core orv_warnings)
target_compile_definitions(bench_regfile PRIVATE ORV_REG_TOOL="$<TARGET_FILE:orvintale-reg>")
add_dependencies(bench_regfile orvintale-reg)
if(ORV_BUILD_TESTS)
  # A small run as a test, so that the benchmark keeps working.
  orv_add_smoke_test(bench_regfile_smoke COMMAND bench_regfile --entries 200 --runs 1)
endif()
