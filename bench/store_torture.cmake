# The store torture of tests/store (StoreTorture.h) run for as long as
# wanted: worker processes writing, deleting, reading and closing at random,
# some killed, beside one long-lived connection; every announced change must
# be kept and both files intact. Not a timing: its figures are how much was
# done and checked. Run: <build>/bench/bench_store_torture [--seconds S]
# [--workers W] [--kill-every MS] [--seed N] [--folder DIR].
set(torture_dir ${CMAKE_SOURCE_DIR}/tests/store)
add_executable(bench_store_worker ${torture_dir}/store_worker.cpp ${torture_dir}/StoreTorture.cpp)
add_executable(bench_store_torture ${CMAKE_CURRENT_LIST_DIR}/bench_store_torture.cpp ${torture_dir}/StoreTorture.cpp)
foreach(target bench_store_worker bench_store_torture)
  target_include_directories(${target} PRIVATE ${torture_dir} ${PROJECT_SOURCE_DIR}/tests)  # "support/..."
  target_link_libraries(${target} PRIVATE orv_store orv_regapi Qt6::Core orv_warnings)
endforeach()
target_compile_definitions(bench_store_torture PRIVATE STORE_WORKER="$<TARGET_FILE:bench_store_worker>")
add_dependencies(bench_store_torture bench_store_worker)
