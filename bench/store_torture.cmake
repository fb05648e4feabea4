# The store torture of tests/store (StoreTorture.h) run for as long as
# wanted: worker processes writing, deleting, reading and closing at random,
# some killed, beside one long-lived connection; every announced change must
# be kept and both files intact. Not a timing: its figures are how much was
# done and checked. Run: <build>/bench/bench_store_torture [--seconds S]
# [--workers W] [--kill-every MS] [--seed N] [--folder DIR].
include(${CMAKE_SOURCE_DIR}/tests/store/StoreTorture.cmake)  # orv_store_torture, store_worker
add_executable(bench_store_torture ${CMAKE_CURRENT_LIST_DIR}/bench_store_torture.cpp)
target_link_libraries(bench_store_torture PRIVATE orv_store_torture orv_warnings)
target_compile_definitions(bench_store_torture PRIVATE STORE_WORKER="$<TARGET_FILE:store_worker>")
add_dependencies(bench_store_torture store_worker)
