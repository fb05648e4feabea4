# bench_login [runs=10]: one login check of the gate, the stored password
# verified against its Argon2id hash (goal: 0.05 s to 0.5 s, slow enough to
# make guessing expensive, fast enough to feel instant).
add_executable(bench_login ${CMAKE_CURRENT_LIST_DIR}/bench_login.cpp)
target_link_libraries(bench_login PRIVATE orv_protection orv_registry orv_regapi Qt6::Core orv_warnings)
if(ORV_BUILD_TESTS)
  # One run as a test, so that the benchmark keeps working.
  orv_add_smoke_test(bench_login_smoke COMMAND bench_login 1)
endif()
